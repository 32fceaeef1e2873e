#pragma once
// A browser page that stays where it was put: every navigation outside one origin is refused and
// logged, so the objects a web bridge publishes on the page are never offered to another site. The
// origin of a local (file) page is its folder. GUI thread.
#include "zuwebbridge.h"

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

class ZUWEBBRIDGE_EXPORT ZuOriginLockedPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // what: names the page in the log line of a refusal.
    ZuOriginLockedPage(QWebEngineProfile *profile, const QString &what, QObject *parent = nullptr);

    // From now on only navigation within address's origin is accepted. Until the first call every
    // navigation is refused.
    void lockTo(const QUrl &address);
    bool allows(const QUrl &url) const;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QString m_what;
    QString m_origin; // ZuWebBridge::originOf of the address, for pages with a host
    QString m_folder; // a local page's folder, with a trailing slash
};
