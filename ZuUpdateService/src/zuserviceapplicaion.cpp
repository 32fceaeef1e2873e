#include "zuserviceapplicaion.h"

#include "qlogcontrol.h"
#include "updatetaskinfo.h"
#include "zudownloadtask.h"
#include "zuinstalltask.h"
#include "zuselfupdaterctrl.h"
#include "zuudpcontroller.h"
#include "zuutility.h"

#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>

ZuServiceApplicaion::ZuServiceApplicaion(int argc, char **argv, SessionLookup *sessions)
    : QtService<QCoreApplication>(argc, argv, QStringLiteral("ZuUpdateService"))
    , m_sessions(sessions)
{
    setStartupType(AutoStartup);
    setServiceFlags(CanBeSuspended);
}

ZuServiceApplicaion::~ZuServiceApplicaion()
{
    qDebug() << "ZuServiceApplicaion::~ZuServiceApplicaion";
}

QString ZuServiceApplicaion::configPath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Config.ini");
}

QString ZuServiceApplicaion::readHost(const QString &configPath)
{
    QSettings settings(configPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Default"));
    QString host = settings.value(QStringLiteral("host")).toString();
    if (host.isEmpty()) {
        host = QString::fromLatin1(kDefaultHost);
        settings.setValue(QStringLiteral("host"), host);
    }
    settings.endGroup();
    return host;
}

void ZuServiceApplicaion::cleanOldVersions(const QString &appDir, const QString &cacheDir, const QString &appName)
{
    QFileInfoList folders;
    for (const QFileInfo &folder : QDir(appDir + QStringLiteral("/..")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.completeBaseName().contains(appName, Qt::CaseSensitive))
            folders.append(folder);
    }
    if (folders.size() > 2) {
        const auto key = [](const QFileInfo &folder) { return folder.completeBaseName().section(QLatin1Char('_'), -1); };
        std::stable_sort(folders.begin(), folders.end(), [&key](const QFileInfo &a, const QFileInfo &b) {
            return ZuUtility::isNewerVersion(key(b), key(a));
        });
        while (folders.size() > 2)
            QDir(folders.takeLast().absoluteFilePath()).removeRecursively();
    }
    for (const QFileInfo &file : QDir(cacheDir).entryInfoList(QDir::Files)) {
        if (file.completeBaseName().contains(appName, Qt::CaseSensitive))
            QFile::remove(file.absoluteFilePath());
    }
}

void ZuServiceApplicaion::loadConfig()
{
    const QString host = readHost(configPath());
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Default"));
    const bool log = settings.value(QStringLiteral("log"), false).toBool();
    settings.setValue(QStringLiteral("log"), log);
    settings.endGroup();
    if (!log)
        return;
    QLog::QLogControl::instance()->setShowLog(true);
    QLog::QLogControl::instance()->installLog(QString(), [](const QString &, void *) {}, nullptr);
    QLog::QLogControl::instance()->setUploadInfo(QCoreApplication::applicationName(), QStringLiteral("pc"),
        QSysInfo::productType() + QLatin1Char('_') + QSysInfo::productVersion(), QSysInfo::kernelVersion(),
        QString::fromLatin1(kVersion), host);
}

void ZuServiceApplicaion::start()
{
    const QString appName = QCoreApplication::applicationName();
    cleanOldVersions(QCoreApplication::applicationDirPath(), ZuUtility::downloadCacheDir(), appName);
    loadConfig();

    ZuUdpController *endpoint = ZuUdpController::instance();
    endpoint->startListen(handedOverSocket());
    connect(endpoint, &ZuUdpController::sigRcvUpdateMsg, this, &ZuServiceApplicaion::slotRcvMsg, Qt::UniqueConnection);

    m_downloadTask = new ZuDownloadTask(QUrl(readHost(configPath())), this);
    m_installTask = new ZuInstallTask(m_sessions, this);
    connect(m_downloadTask, &ZuDownloadTask::sigDownloadFinished, m_installTask, &ZuInstallTask::slotPrepareInstall);

    m_selfUpdater = new ZuSelfUpdaterCtrl(configPath(), appName, this);
    connect(m_selfUpdater, &ZuSelfUpdaterCtrl::sigNeedUpdate, this, &ZuServiceApplicaion::slotRcvMsg);
    m_selfUpdater->start();
}

void ZuServiceApplicaion::stop()
{
    qDebug() << "ZuServiceApplicaion::stop" << __LINE__;
}

void ZuServiceApplicaion::pause()
{
    qDebug() << "ZuServiceApplicaion::pause" << __LINE__;
}

void ZuServiceApplicaion::resume()
{
    qDebug() << "ZuServiceApplicaion::resume" << __LINE__;
}

void ZuServiceApplicaion::slotRcvMsg(const QJsonObject &request)
{
    qDebug() << "ZuServiceApplicaion::slotRcvMsg" << __LINE__ << request;
    const ZuDownloadTask::TaskInfo info = decodeUpdateRequest(request);
    if (m_downloadTask)
        m_downloadTask->addTask(info);
}
