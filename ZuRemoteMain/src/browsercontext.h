#pragma once
// The embedded browser's context of one pass: a profile with the client's user agent and cache folder,
// the script bridge "CallBridge" on a web channel, and the policy for camera and microphone. Pages made
// by createPage get all three and a light grey background. GUI thread only; destroyed before the
// application object.
#include <QObject>
#include <QSet>
#include <QString>

class QUrl;
class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;

// The object pages reach as "CallBridge": a page calls invoke, the host answers through notify.
class CallBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void invoke(const QString &name, const QString &arguments) { emit invoked(name, arguments); }
signals:
    void invoked(const QString &name, const QString &arguments); // to the host
    void notify(const QString &name, const QString &arguments); // to the pages
};

class ZuBrowserContext : public QObject
{
    Q_OBJECT
public:
    static constexpr char kUserAgent[] = "ZuCefView";
    static constexpr char kBridgeName[] = "CallBridge";

    // Before the application object exists: the renderer limit for the browser's command line.
    static void setChromiumFlags();

    explicit ZuBrowserContext(const QString &cacheFolder, QObject *parent = nullptr);
    ~ZuBrowserContext() override;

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
