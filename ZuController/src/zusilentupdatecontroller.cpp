/*
 * Asks the gateway whether a forced update exists and, if so, passes the job to the separate
 * update service by a local message. checkUpdate stores the install type, version and application
 * id and sends the query; the finished slot reads those members again when the reply arrives.
 * Nothing is downloaded or installed here. The single instance is created on first use and
 * destroyed together with the application object.
 */
#include "zusilentupdatecontroller.h"

#include "coption.h"
#include "processlist.h"
#include "silentupdateinfo.h"
#include "updatetaskinfo.h"
#include "zuudpcontroller.h"
#include "zuversion.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {
constexpr char kServiceName[] = "ZuUpdateService";
constexpr char kUpdatePath[] = "/gateway/device/brisko/classroom/v1/appmanager/getupdate";

// setting.ini [update] "servicePort": the update service's port, as its Config.ini "port" sets it.
quint16 servicePort()
{
    // Text that is not a number becomes 0 and, like 70000, falls outside 1 to 65535, so the
    // default port is used.
    const int port = COption(getSettingFile())
                         .getOption(QStringLiteral("update"), QStringLiteral("servicePort"), ZuUdpController::kPort)
                         .toInt();
    return port > 0 && port <= 65535 ? quint16(port) : ZuUdpController::kPort;
}

ZuSilentUpdateController *s_controller = nullptr;
void destroyController()
{
    delete s_controller; // the network manager must go before the application object
    s_controller = nullptr;
}
} // namespace

ZuSilentUpdateController *ZuSilentUpdateController::getInstance()
{
    // The static initialiser runs once, so the controller is not created again after
    // destroyController; from then on getInstance returns nullptr.
    static const bool created = [] {
        s_controller = new ZuSilentUpdateController;
        qAddPostRoutine(destroyController);
        return true;
    }();
    Q_UNUSED(created);
    return s_controller;
}

ZuSilentUpdateController::ZuSilentUpdateController(QObject *parent)
    : QObject(parent)
{
    ZuUdpController::instance(); // its socket stays unbound: the client only sends
    // The result is only logged; requests are sent whether or not the service is found.
    if (appIsRunning(QLatin1String(kServiceName)))
        qDebug() << "ZuUpdateService is running";
    else
        qDebug() << "ZuUpdateService is not running; its socket unit starts it on the first request";
}

ZuSilentUpdateController::~ZuSilentUpdateController() = default;

// Compares by prefix, so a process whose name merely begins with the given text also counts.
bool ZuSilentUpdateController::appIsRunning(const QString &name) const
{
    const QList<ProcessEntry> processes = listProcesses();
    return std::any_of(
        processes.begin(), processes.end(), [&](const ProcessEntry &process) { return process.name.startsWith(name); });
}

// The argument order turns round here: the comparison takes the current version first and the
// candidate second.
bool ZuSilentUpdateController::isNeedUpdate(const QString &newVersion, const QString &current) const
{
    return zu::isNewerVersion(current.toStdString(), newVersion.toStdString());
}

// The members are overwritten even when no query follows. If a second call comes before the first
// reply, both replies are judged against the newer values.
void ZuSilentUpdateController::checkUpdate(
    const int &installType, const QString &version, const QString &appid, const QString &host)
{
    m_installType = installType;
    m_currentVersion = version;
    m_appId = appid;
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    // At least three dot-separated parts are required: "1.2" gives two and ends here, "1.2.3"
    // gives three and goes on.
    if (version.split(QLatin1Char('.')).size() < 3)
        return;
    const QString url = host + QLatin1String(kUpdatePath) + QStringLiteral("?appid=") + appid;
    qDebug() << "ZuSilentUpdateController::checkUpdate" << url;
    QNetworkRequest request { QUrl(url) };
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(m_manager->get(request), ZuHttpLimit::kJsonReply);
    connect(reply, &QNetworkReply::finished, this, &ZuSilentUpdateController::slotCheckUpdateFinished);
}

void ZuSilentUpdateController::slotCheckUpdateFinished()
{
    // The sender is known only while a signal is being delivered, so a direct call of this slot
    // returns at once.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Deferred deletion, because the reply is still emitting its signal; placed here, it covers
    // each return below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "ZuSilentUpdateController: update query failed:" << reply->errorString();
        return;
    }
    const QJsonObject object = ZuJson::parse(reply->readAll()).object();
    qDebug() << "ZuSilentUpdateController: update reply" << object << "current version" << m_currentVersion;
    const UpdateOffer offer = offerFromReply(object);
    // An optional update is ignored: only a successful reply with forceUpdate 1 and a newer,
    // non-empty version goes on to the service.
    if (!offer.isSuccess || offer.forceUpdate != 1 || offer.version.isEmpty()
        || !isNeedUpdate(offer.version, m_currentVersion))
        return;

    // The service asks the update server itself: the datagram names only the application.
    SilentUpdateInfo info;
    info.installType = m_installType;
    info.appName = QCoreApplication::applicationName();
    info.appid = m_appId;
    info.contextSaveDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    qDebug() << "ZuSilentUpdateController: forced update to" << offer.version << ", asking the update service";
    // The port is read from the settings for each request and must be set before the message is
    // sent.
    ZuUdpController::instance()->setPort(servicePort());
    ZuUdpController::instance()->sendMsg(info);
}
