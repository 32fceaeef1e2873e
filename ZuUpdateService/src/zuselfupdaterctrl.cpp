/*
 * Polls the update server for a newer version of the service itself and turns a usable offer into
 * a JSON request. start() reads the interval, arms the timer and runs the first check at once.
 * checkUpdate() sends the query, and its finished signal leads to slotCheckUpdateFinished(), where
 * requestFromReply() decides whether sigNeedUpdate goes out. No result is kept between rounds, so
 * a failed query is dropped and the next timer tick asks afresh.
 */
#include "zuselfupdaterctrl.h"

#include "updatetaskinfo.h"
#include "zudownloadtask.h"
#include "zuserviceapplicaion.h"
#include "zuutility.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>

ZuSelfUpdaterCtrl::ZuSelfUpdaterCtrl(const QString &configPath, const QString &appName, QObject *parent)
    : QObject(parent)
    , m_appId(QStringLiteral("7c0b6a52-3f1e-4d8a-9b25-5e8f1c2d4a60"))
    , m_configPath(configPath)
    , m_appName(appName)
{
}

ZuSelfUpdaterCtrl::~ZuSelfUpdaterCtrl() = default;

int ZuSelfUpdaterCtrl::readCheckMinutes(QSettings &settings)
{
    settings.beginGroup(QStringLiteral("Default"));
    int minutes = settings.value(QStringLiteral("checkUpdateTime"), 0).toInt();
    // toInt() gives 0 for text it cannot parse, so this one test covers a missing key, a literal 0
    // and junk. A negative value passes through unchanged and is left to start().
    if (minutes == 0) {
        minutes = 60;
        settings.setValue(QStringLiteral("checkUpdateTime"), minutes);
    }
    settings.endGroup();
    return minutes;
}

void ZuSelfUpdaterCtrl::start()
{
    QSettings settings(m_configPath, QSettings::IniFormat);
    const int minutes = readCheckMinutes(settings);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ZuSelfUpdaterCtrl::checkUpdate);
    m_timer->start(minutes * 60000); // a negative interval is refused: only the check at start
    checkUpdate();
}

void ZuSelfUpdaterCtrl::checkUpdate()
{
    // Read again for each query, so an edited host in Config.ini is used from the next check on.
    const QString host = ZuServiceApplicaion::readHost(m_configPath);
    QNetworkRequest request(QUrl(host + QStringLiteral("/classroom/v1/appmanager/getupdate?appid=") + m_appId,
                                 QUrl::TolerantMode));
    request.setRawHeader("device_type", "client");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(ZuDownloadTask::networkManager()->get(request), ZuHttpLimit::kJsonReply);
    connect(reply, &QNetworkReply::finished, this, &ZuSelfUpdaterCtrl::slotCheckUpdateFinished);
}

// installType is 1 because ZuInstallTask holds back an entry of type 0 while a process named
// appName runs, and here that is this service. The empty contextSaveDir makes it skip the notes
// file. On false, *request is left untouched.
bool ZuSelfUpdaterCtrl::requestFromReply(const QJsonObject &reply, const QString &ownVersion, const QString &appName,
                                         QJsonObject *request)
{
    const UpdateOffer offer = offerFromReply(reply);
    if (!offer.isSuccess || !offer.hasUpdate || !ZuUtility::isNewerVersion(ownVersion, offer.version))
        return false;
    *request = QJsonObject {
        { QStringLiteral("ZuUpdaterTitle"), QStringLiteral("123213") },
        { QStringLiteral("installType"), 1 },
        { QStringLiteral("appName"), appName },
        { QStringLiteral("url"), offer.url },
        { QStringLiteral("version"), offer.version },
        { QStringLiteral("context"), offer.context },
        { QStringLiteral("md5"), offer.md5 },
        { QStringLiteral("totalSize"), offer.size },
        { QStringLiteral("contextSaveDir"), QString() },
    };
    return true;
}

void ZuSelfUpdaterCtrl::slotCheckUpdateFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Scheduled before the error test so that both ways out release the reply; deferred because
    // the reply is still emitting the signal that called this slot.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QJsonObject object = ZuJson::parse(reply->readAll()).object();
    qDebug() << "ZuSelfUpdaterCtrl::slotCheckUpdateFinished" << object << reply->url();
    QJsonObject request;
    if (requestFromReply(object, QString::fromLatin1(ZuServiceApplicaion::kVersion), m_appName, &request))
        emit sigNeedUpdate(request);
}
