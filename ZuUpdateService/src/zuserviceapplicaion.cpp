/*
 * Wires the parts of the update service together and prepares its configuration and folders. The
 * constructor sets the port before an application object exists; start() cleans up, loads the
 * settings and creates the workers. Two paths feed one download queue: a datagram goes through
 * slotRcvMsg() to ZuUpdateCheck, whose sigTaskReady calls addTask(), while slotSelfUpdate()
 * decodes the self-updater's request and adds it directly. Finished downloads then pass by signal
 * to ZuInstallTask.
 */
#include "zuserviceapplicaion.h"

#include "qlogcontrol.h"
#include "updatetaskinfo.h"
#include "zudownloadtask.h"
#include "zuinstalltask.h"
#include "zuselfupdaterctrl.h"
#include "zuudpcontroller.h"
#include "zuupdatecheck.h"
#include "zuutility.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // No application object yet: the program's folder from the kernel, as applicationDirPath gives it later.
    const QString programDir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    setListenPort(readPort(ZuUtility::configFile(programDir)));
}

ZuServiceApplicaion::~ZuServiceApplicaion()
{
    qDebug() << "ZuServiceApplicaion::~ZuServiceApplicaion";
}

QString ZuServiceApplicaion::configPath() const
{
    return ZuUtility::configFile(QCoreApplication::applicationDirPath());
}

QString ZuServiceApplicaion::readHost(const QString &configPath)
{
    QSettings settings(configPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Default"));
    QString host = settings.value(QStringLiteral("host")).toString();
    // An empty value counts as missing. Writing the default back leaves an entry in the file that
    // can be edited, and later calls then read it from there.
    if (host.isEmpty()) {
        host = QString::fromLatin1(kDefaultHost);
        settings.setValue(QStringLiteral("host"), host);
    }
    settings.endGroup();
    return host;
}

quint16 ZuServiceApplicaion::readPort(const QString &configPath)
{
    QSettings settings(configPath, QSettings::IniFormat);
    // Kept as int until the range is tested: narrowed first, 70000 would turn into port 4464 and
    // pass. Text that is not a number gives 0 and so falls back to kPort. Unlike readHost(), this
    // writes nothing back.
    const int port = settings.value(QStringLiteral("Default/port"), ZuUdpController::kPort).toInt();
    return port > 0 && port <= 65535 ? quint16(port) : ZuUdpController::kPort;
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
        // Folders go from the tail of the sorted list until two are left, so five matching folders
        // lose the last three. Those with equal keys stay in listing order, because the sort is
        // stable.
        while (folders.size() > 2)
            QDir(folders.takeLast().absoluteFilePath()).removeRecursively();
    }
    for (const QFileInfo &file : QDir(cacheDir).entryInfoList(QDir::Files)) {
        QString owner;
        // The owner must equal appName as a whole, so a cached installer of another application
        // whose name merely contains it stays.
        if (ZuUtility::cachedInstallerName(file.fileName(), &owner, nullptr) && owner == appName)
            QFile::remove(file.absoluteFilePath());
    }
}

void ZuServiceApplicaion::loadConfig()
{
    const QString host = readHost(configPath());
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Default"));
    const bool log = settings.value(QStringLiteral("log"), false).toBool();
    // Writing the value just read puts the key into a fresh Config.ini as false, where it can be
    // found and switched on.
    settings.setValue(QStringLiteral("log"), log);
    settings.endGroup();
    // With logging off, QLog is not touched here and XDG_DATA_HOME keeps its inherited value.
    if (!log)
        return;
    // A root service has no user data folder of its own: its state folder stands in for it, so the log
    // and the crash dumps land there, never beside the program.
    qputenv("XDG_DATA_HOME", QFile::encodeName(ZuUtility::stateDir()));
    QLog::QLogControl::instance()->setShowLog(true);
    QLog::QLogControl::instance()->installLog(QString(), [](const QString &, void *) {}, nullptr);
    QLog::QLogControl::instance()->setUploadInfo(QCoreApplication::applicationName(), QStringLiteral("pc"),
        QSysInfo::productType() + QLatin1Char('_') + QSysInfo::productVersion(), QSysInfo::kernelVersion(),
        QString::fromLatin1(kVersion), host);
}

void ZuServiceApplicaion::start()
{
    const QString appName = QCoreApplication::applicationName();
    // Runs before the download task exists, so this object cannot be writing a cached installer of
    // its own while the cleanup removes it.
    cleanOldVersions(QCoreApplication::applicationDirPath(), ZuUtility::downloadCacheDir(), appName);
    loadConfig();

    ZuUdpController *endpoint = ZuUdpController::instance();
    endpoint->setPort(readPort(configPath()));
    endpoint->startListen(handedOverSocket());
    // UniqueConnection keeps a repeated start() from connecting the same endpoint to the slot
    // twice, which would handle each message twice.
    connect(endpoint, &ZuUdpController::sigRcvUpdateMsg, this, &ZuServiceApplicaion::slotRcvMsg, Qt::UniqueConnection);

    // Both workers get the same host: ZuUpdateCheck builds its queries on it, and ZuDownloadTask
    // takes only URLs with its scheme, host and port. They are given it just once, so a changed
    // Config.ini reaches them at the next start().
    const QString host = readHost(configPath());
    m_downloadTask = new ZuDownloadTask(QUrl(host), this);
    m_updateCheck = new ZuUpdateCheck(host, this);
    connect(m_updateCheck, &ZuUpdateCheck::sigTaskReady, m_downloadTask, &ZuDownloadTask::addTask);
    m_installTask = new ZuInstallTask(m_sessions, this);
    connect(m_downloadTask, &ZuDownloadTask::sigDownloadFinished, m_installTask, &ZuInstallTask::slotPrepareInstall);

    m_selfUpdater = new ZuSelfUpdaterCtrl(configPath(), appName, this);
    connect(m_selfUpdater, &ZuSelfUpdaterCtrl::sigNeedUpdate, this, &ZuServiceApplicaion::slotSelfUpdate);
    // Comes last because it sends its first query at once; by then the download queue, the
    // installer and the slot for its request are all in place.
    m_selfUpdater->start();
}

// Only logs: the workers are children of this object and are destroyed with it.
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

// m_updateCheck is null until start() has created it; a request that arrives earlier is logged and
// dropped.
void ZuServiceApplicaion::slotRcvMsg(const QJsonObject &request)
{
    qDebug() << "ZuServiceApplicaion::slotRcvMsg" << __LINE__ << request;
    // Whatever else the datagram holds (an address, a version, a digest) is not read.
    if (m_updateCheck)
        m_updateCheck->check(decodeUpdateCheckRequest(request));
}

void ZuServiceApplicaion::slotSelfUpdate(const QJsonObject &request)
{
    qDebug() << "ZuServiceApplicaion::slotSelfUpdate" << request;
    // The JSON form only carries the offer between the two objects; the queue takes the decoded
    // struct.
    if (m_downloadTask)
        m_downloadTask->addTask(decodeUpdateRequest(request));
}
