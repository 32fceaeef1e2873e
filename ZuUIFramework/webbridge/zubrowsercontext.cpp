/*
 * Gives the application one web engine profile, one web channel and one bridge object, shared by
 * every page made here. ofApplication() builds the context on first demand and publishes it and
 * its profile as application properties; the cache folder property must be set before that. Pages
 * come from createPage(), which also answers their permission requests: microphone and camera go
 * to listed origins, and everything else is denied.
 */
#include "zubrowsercontext.h"

#include "zuappproperties.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// Reduces a URL to scheme, host and port, so addresses that differ only in path or query share a
// key, while another port gives another key. Storing and looking up must both use it.
QString originKey(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

bool isMedia(QWebEnginePage::Feature feature)
{
    return feature == QWebEnginePage::MediaAudioCapture || feature == QWebEnginePage::MediaVideoCapture
        || feature == QWebEnginePage::MediaAudioVideoCapture;
}

// The engine starts with its first profile: the shared GL context must exist by then.
QWebEngineProfile *preparedProfile(QObject *parent)
{
    ZuWebEngine::prepare();
    return new QWebEngineProfile(QStringLiteral("ZuRemote"), parent);
}

} // namespace

CallBridge::~CallBridge() = default;

// The profile, channel and bridge are children of the context and go with it. Pages must be
// deleted before their profile, so none may outlive the context.
ZuBrowserContext::ZuBrowserContext(const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , m_profile(preparedProfile(this))
    , m_channel(new QWebChannel(this))
    , m_bridge(new CallBridge(this))
{
    QDir().mkpath(cacheFolder);
    m_profile->setCachePath(cacheFolder);
    m_profile->setPersistentStoragePath(cacheFolder + QStringLiteral("/Storage"));
    m_profile->setHttpUserAgent(QString::fromLatin1(kUserAgent));
    m_profile->setSpellCheckEnabled(false);
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // Page scripts find the bridge under this name, so both sides must agree on it.
    m_channel->registerObject(QString::fromLatin1(kBridgeName), m_bridge);
}

ZuBrowserContext::~ZuBrowserContext() = default;

// Returns null without an application object or a cache folder. Such a failure is not remembered:
// a call after the property is set succeeds.
ZuBrowserContext *ZuBrowserContext::ofApplication()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (auto *made = qobject_cast<ZuBrowserContext *>(app->property(ZuBrowserContext::kContextProperty).value<QObject *>()))
        return made;
    const QString cacheFolder = app->property(ZuBrowserContext::kCacheFolderProperty).toString();
    if (cacheFolder.isEmpty())
        return nullptr;
    auto *context = new ZuBrowserContext(cacheFolder);
    // An empty domain, or one without a scheme, yields a URL with no host, which
    // allowMediaOrigin() ignores; no origin is then allowed.
    context->allowMediaOrigin(QUrl(app->property(ZuAppProperty::kZuDomain).toString()));
    app->setProperty(ZuBrowserContext::kContextProperty, QVariant::fromValue<QObject *>(context));
    app->setProperty(ZuAppProperty::kBrowserProfile, QVariant::fromValue<QObject *>(context->profile()));
    // Clears both properties so that no dangling pointer stays behind, and the next call builds a
    // new context.
    connect(context, &QObject::destroyed, app, [app] {
        app->setProperty(ZuBrowserContext::kContextProperty, QVariant());
        app->setProperty(ZuAppProperty::kBrowserProfile, QVariant());
    });
    return context;
}

void ZuBrowserContext::allowMediaOrigin(const QUrl &origin)
{
    if (origin.isValid() && !origin.host().isEmpty())
        m_mediaOrigins.insert(originKey(origin));
}

bool ZuBrowserContext::isMediaAllowed(const QUrl &origin) const { return m_mediaOrigins.contains(originKey(origin)); }

QWebEnginePage *ZuBrowserContext::createPage(QObject *parent)
{
    auto *page = new QWebEnginePage(m_profile, parent);
    page->setBackgroundColor(QColor(Qt::lightGray));
    page->setWebChannel(m_channel);
    // The connection ends when either the page or the context is destroyed, so both captured
    // pointers are valid whenever the lambda runs.
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
        [this, page](const QUrl &origin, QWebEnginePage::Feature feature) {
            // Both tests must hold: a listed origin asking for geolocation is denied, as is an
            // unlisted one asking for the camera.
            const bool granted = isMedia(feature) && isMediaAllowed(origin);
            page->setFeaturePermission(origin, feature,
                granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
        });
    return page;
}
