/*
 * Sets up the browser engine shared by the program's web pages: one on-disk profile, one web
 * channel with the call bridge, and a list of origins that may use microphone and camera.
 * setChromiumFlags has to run before the engine starts, as the variable is read then. Pages from
 * createPage use the shared profile and must be deleted before this object, which owns it.
 */
#include "browsercontext.h"

#include <QColor>
#include <QDir>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// Leaves scheme, host and port, so pages of one site share a key whatever their path, while
// another port is another origin.
QString originKey(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

// Other features, such as geolocation or screen capture, fail this test and are denied for every
// origin.
bool isMedia(QWebEnginePage::Feature feature)
{
    return feature == QWebEnginePage::MediaAudioCapture || feature == QWebEnginePage::MediaVideoCapture
        || feature == QWebEnginePage::MediaAudioVideoCapture;
}

} // namespace

void ZuBrowserContext::setChromiumFlags()
{
    // Switches that opened local files to pages or weakened site isolation are left out on purpose.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray ours = "--renderer-process-limit=1 --enable-aggressive-domstorage-flushing "
                            "--disable-features=BlinkGenPropertyTrees,TranslateUI";
    // A process limit already in the environment suppresses the whole set, not just that switch;
    // otherwise the set is appended to what is there.
    if (!flags.contains("--renderer-process-limit"))
        flags = flags.isEmpty() ? ours : flags + ' ' + ours;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

ZuBrowserContext::ZuBrowserContext(const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , m_profile(new QWebEngineProfile(QStringLiteral("ZuRemote"), this))
    , m_channel(new QWebChannel(this))
    , m_bridge(new CallBridge(this))
{
    QDir().mkpath(cacheFolder);
    m_profile->setCachePath(cacheFolder);
    m_profile->setPersistentStoragePath(cacheFolder + QStringLiteral("/Storage"));
    m_profile->setHttpUserAgent(QString::fromLatin1(kUserAgent));
    m_profile->setSpellCheckEnabled(false);
    // Pages loaded from local files may not read other local files; Qt allows this by default.
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_channel->registerObject(QString::fromLatin1(kBridgeName), m_bridge);
}

ZuBrowserContext::~ZuBrowserContext() = default;

void ZuBrowserContext::allowMediaOrigin(const QUrl &origin)
{
    // An origin without a host, such as a file URL, is ignored, so it never enters the list.
    if (origin.isValid() && !origin.host().isEmpty())
        m_mediaOrigins.insert(originKey(origin));
}

bool ZuBrowserContext::isMediaAllowed(const QUrl &origin) const { return m_mediaOrigins.contains(originKey(origin)); }

QWebEnginePage *ZuBrowserContext::createPage(QObject *parent)
{
    auto *page = new QWebEnginePage(m_profile, parent);
    page->setBackgroundColor(QColor(Qt::lightGray));
    page->setWebChannel(m_channel);
    // Each request is answered at once from the list, without asking the user.
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
        [this, page](const QUrl &origin, QWebEnginePage::Feature feature) {
            const bool granted = isMedia(feature) && isMediaAllowed(origin);
            page->setFeaturePermission(origin, feature,
                granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
        });
    return page;
}
