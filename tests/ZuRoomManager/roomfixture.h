#pragma once

// What the room manager's tests share: own home and XDG folders, the platform stand-in with the course
// record routes, the application properties the room plug-ins read, and a hand for modal dialogs (a test
// that starts one is blocked inside its exec until something else answers it).

#include "platformpeer.h"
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

using platformpeer::kToken;
using ::PlatformPeer;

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
