#pragma once
#include "qtservice/qtservice.h"

#include <QJsonObject>
#include <QObject>

class SessionLookup;
class ZuDownloadTask;
class ZuInstallTask;
class ZuSelfUpdaterCtrl;
class ZuUpdateCheck;

// The update service: receives update requests on the local update protocol, downloads and runs the
// installers, and keeps itself up to date.
class ZuServiceApplicaion : public QObject, public QtService<QCoreApplication>
{
    Q_OBJECT
public:
    static constexpr char kVersion[] = "1.0.2";
    static constexpr char kDefaultHost[] = "https://127.0.0.1";

    // sessions: who installers run for; not owned, outlives the service.
    ZuServiceApplicaion(int argc, char **argv, SessionLookup *sessions);
    ~ZuServiceApplicaion() override;

    // "host" of Config.ini; the built-in default is written back when it is missing or empty.
    static QString readHost(const QString &configPath);
    // "port" of Config.ini: the local update port, 32199 when missing or out of range.
    static quint16 readPort(const QString &configPath);
    // Keeps the two newest "<appName>_<version>" folders beside appDir and removes appName's own
    // installers ("Silent_<appName>_<version>", the whole name) from the download cache.
    static void cleanOldVersions(const QString &appDir, const QString &cacheDir, const QString &appName);

public slots:
    // A datagram: asks the update server for the named application's offer (ZuUpdateCheck).
    void slotRcvMsg(const QJsonObject &request);
    // The self-updater's request, made from the server's own reply: queued as it is.
    void slotSelfUpdate(const QJsonObject &request);

protected:
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;

private:
    void loadConfig();
    QString configPath() const;

    ZuSelfUpdaterCtrl *m_selfUpdater = nullptr;
    ZuUpdateCheck *m_updateCheck = nullptr;
    ZuDownloadTask *m_downloadTask = nullptr;
    ZuInstallTask *m_installTask = nullptr;
    SessionLookup *m_sessions;
};
