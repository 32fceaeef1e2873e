#pragma once

// What the room manager's tests share: own home and XDG folders, the platform stand-in with the course
// record routes, the application properties the room plug-ins read, and a hand for modal dialogs (a test
// that starts one is blocked inside its exec until something else answers it).

#include "httppeerprocess.h"
#include "roomtimings.h"
#include "zuappproperties.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace roomfixture {

inline const QString kToken = QStringLiteral("tk-u1001"); // the platform's token of its first demo account

class PlatformPeer
{
public:
    bool start()
    {
        if (!m_home.isValid())
            return false;
        for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(name, m_home.path().toUtf8());
        platform = std::make_unique<HttpPeerProcess>(QStringLiteral(PLATFORM_SCRIPT));
        return platform->start();
    }

    QString domain() const { return QStringLiteral("http://") + platform->origin(); }
    static QString gatewayPath(int service)
    {
        return service == 1 ? QStringLiteral("/gateway/device") : QStringLiteral("/gateway");
    }

    void setProperties(int service, const QString &token = kToken) const
    {
        qApp->setProperty(ZuAppProperty::kZuDomain, domain());
        qApp->setProperty(ZuAppProperty::kZuService, service);
        qApp->setProperty(ZuAppProperty::kToken, token);
    }

    static QString header(const QJsonObject &request, const QString &name)
    {
        return HttpPeerProcess::header(request, name);
    }
    static bool hasHeader(const QJsonObject &request, const QString &name)
    {
        return HttpPeerProcess::hasHeader(request, name);
    }
    static QJsonObject body(const QJsonObject &request)
    {
        return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
    }

    std::unique_ptr<HttpPeerProcess> platform;

private:
    QTemporaryDir m_home;
};

// Runs action on each modal dialog that opens from now on, until the hand is destroyed. It polls from the
// event loop, so it also runs inside the nested loop of a dialog's exec.
class ModalHand : public QObject
{
public:
    explicit ModalHand(std::function<void(QDialog *)> action)
        : m_action(std::move(action))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_seen.contains(dialog))
                return;
            m_seen.append(dialog);
            m_action(dialog);
        });
        m_poll.start(20);
    }
    int seen() const { return m_seen.size(); }

private:
    std::function<void(QDialog *)> m_action;
    QTimer m_poll;
    QList<QPointer<QDialog>> m_seen;
};

} // namespace roomfixture
