#pragma once
// The embedded browser's context of one pass: a profile with the client's user agent and cache folder,
// the script bridge "CallBridge" on a web channel, and the policy for camera and microphone. Pages made
// by createPage get all three and a light grey background. GUI thread only; destroyed before the
// application object.
#include "zuwebbridge.h"

#include <QObject>
#include <QSet>
#include <QString>

class QUrl;
class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;

// The object pages reach as "CallBridge": a page calls invoke, the host answers through notify.
class ZUWEBBRIDGE_EXPORT CallBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CallBridge() override;
public slots:
    void invoke(const QString &name, const QString &arguments) { emit invoked(name, arguments); }
signals:
    void invoked(const QString &name, const QString &arguments); // to the host
    void notify(const QString &name, const QString &arguments); // to the pages
};

class ZUWEBBRIDGE_EXPORT ZuBrowserContext : public QObject
{
    Q_OBJECT
public:
    static constexpr char kUserAgent[] = "ZuCefView";
    static constexpr char kBridgeName[] = "CallBridge";
    // Application properties: the cache folder the main program names for its context (a QString), and
    // the context once made (a QObject*). Read without linking this library (the main program does).
    static constexpr char kCacheFolderProperty[] = "browserCacheFolder";
    static constexpr char kContextProperty[] = "browserContext";

    explicit ZuBrowserContext(const QString &cacheFolder, QObject *parent = nullptr);
    ~ZuBrowserContext() override;

    // The application's context, made at the first call, so the browser engine starts with the first
    // page that needs it and not with the program. Null when the main program named no cache folder
    // (application property "browserCacheFolder"; a plug-in in a test host has none). Camera and
    // microphone are allowed to the "zu-domain" origin. Kept in the property "browserContext", whose
    // owner (the main program) deletes it before the application object.
    static ZuBrowserContext *ofApplication();

    QWebEngineProfile *profile() const { return m_profile; }
    QWebChannel *channel() const { return m_channel; }
    CallBridge *bridge() const { return m_bridge; }

    // Camera and microphone are granted to these origins only (scheme, host and port).
    void allowMediaOrigin(const QUrl &origin);
    bool isMediaAllowed(const QUrl &origin) const;

    QWebEnginePage *createPage(QObject *parent);

private:
    QWebEngineProfile *m_profile;
    QWebChannel *m_channel;
    CallBridge *m_bridge;
    QSet<QString> m_mediaOrigins;
};
