#include "zusilentupdatecontroller.h"

#include "processlist.h"
#include "silentupdateinfo.h"
#include "updatetaskinfo.h"
#include "zuudpcontroller.h"
#include "zuversion.h"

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

ZuSilentUpdateController *s_controller = nullptr;
void destroyController()
{
    delete s_controller; // the network manager must go before the application object
    s_controller = nullptr;
}
} // namespace

ZuSilentUpdateController *ZuSilentUpdateController::getInstance()
{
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
    if (appIsRunning(QLatin1String(kServiceName)))
        qDebug() << "ZuUpdateService is running";
    else
        qDebug() << "ZuUpdateService is not running; its socket unit starts it on the first request";
}

ZuSilentUpdateController::~ZuSilentUpdateController() = default;

bool ZuSilentUpdateController::appIsRunning(const QString &name) const
{
    const QList<ProcessEntry> processes = listProcesses();
    return std::any_of(
        processes.begin(), processes.end(), [&](const ProcessEntry &process) { return process.name.startsWith(name); });
}

bool ZuSilentUpdateController::isNeedUpdate(const QString &newVersion, const QString &current) const
{
    return zu::isNewerVersion(current.toStdString(), newVersion.toStdString());
}

void ZuSilentUpdateController::checkUpdate(
    const int &installType, const QString &version, const QString &appid, const QString &host)
{
    m_installType = installType;
    m_currentVersion = version;
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    if (version.split(QLatin1Char('.')).size() < 3)
        return;
    const QString url = host + QLatin1String(kUpdatePath) + QStringLiteral("?appid=") + appid;
    qDebug() << "ZuSilentUpdateController::checkUpdate" << url;
    QNetworkReply *reply = m_manager->get(QNetworkRequest(QUrl(url)));
    connect(reply, &QNetworkReply::finished, this, &ZuSilentUpdateController::slotCheckUpdateFinished);
}

void ZuSilentUpdateController::slotCheckUpdateFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "ZuSilentUpdateController: update query failed:" << reply->errorString();
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    qDebug() << "ZuSilentUpdateController: update reply" << object << "current version" << m_currentVersion;
    if (object.isEmpty() || object.value(QStringLiteral("code")).toInt() != 200)
        return;

    const QJsonObject update
        = object.value(QStringLiteral("data")).toObject().value(QStringLiteral("update_info")).toObject();
    const QString url
        = update.value(QStringLiteral("app_url")).toString().replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    const QString version = update.value(QStringLiteral("app_version")).toString();
    const int force = update.value(QStringLiteral("app_force_update")).toInt(0);
    if (force != 1 || version.isEmpty() || !isNeedUpdate(version, m_currentVersion))
        return;

    SilentUpdateInfo info;
    info.installType = m_installType;
    info.appName = QCoreApplication::applicationName();
    info.url = url;
    info.version = version;
    info.context = update.value(QStringLiteral("app_update_desc")).toString();
    info.md5 = update.value(QStringLiteral("md5")).toString();
    info.totalSize = sizeFromJson(update.value(QStringLiteral("app_size"))); // "abc" -> 0
    info.contextSaveDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    qDebug() << "ZuSilentUpdateController: forced update to" << version << ", asking the update service";
    ZuUdpController::instance()->sendMsg(info);
}
