#pragma once
#include "zucontroller_global.h"

#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Asks the update server whether a forced update exists and, when one does, asks the update service with
// one datagram of the local update protocol to fetch it (the service asks the server itself). The service
// is a socket-activated systemd unit: the client starts nothing and never elevates. GUI thread only.
class ZUCONTROLLER_EXPORT ZuSilentUpdateController : public QObject
{
    Q_OBJECT
public:
    // Created on first use (logs whether the update service runs); destroyed with the application object.
    static ZuSilentUpdateController *getInstance();
    ~ZuSilentUpdateController() override;

    // One asynchronous check. version: the client's, at least three dot-separated numbers (else no
    // request); host: the server's base address without a trailing "/".
    void checkUpdate(const int &installType, const QString &version, const QString &appid, const QString &host);

private slots:
    void slotCheckUpdateFinished();

private:
    explicit ZuSilentUpdateController(QObject *parent = nullptr);
    // Whether a process whose executable name starts with name runs.
    bool appIsRunning(const QString &name) const;
    // Whether newVersion is newer than current by their first three parts.
    bool isNeedUpdate(const QString &newVersion, const QString &current) const;

    QNetworkAccessManager *m_manager = nullptr;
    QString m_currentVersion;
    int m_installType = 0;
    QString m_appId;
};
