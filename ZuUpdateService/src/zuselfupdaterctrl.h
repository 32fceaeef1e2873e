#pragma once
#include <QJsonObject>
#include <QObject>

class QSettings;
class QTimer;

// Asks the update server every "checkUpdateTime" minutes whether a newer service exists and turns an
// offer into an update request for the service's own queue. Event-loop thread only.
class ZuSelfUpdaterCtrl : public QObject
{
    Q_OBJECT
public:
    // configPath: "Config.ini"; appName: the service's application name.
    ZuSelfUpdaterCtrl(const QString &configPath, const QString &appName, QObject *parent = nullptr);
    ~ZuSelfUpdaterCtrl() override;

    void start();
    void checkUpdate();

    // Minutes from "checkUpdateTime"; 0, missing or not a number become 60, written back.
    static int readCheckMinutes(QSettings &settings);
    // The request for an offer newer than ownVersion; false when the reply offers nothing.
    static bool requestFromReply(const QJsonObject &reply, const QString &ownVersion, const QString &appName,
                                 QJsonObject *request);

signals:
    void sigNeedUpdate(const QJsonObject &request);

private slots:
    void slotCheckUpdateFinished();

private:
    QTimer *m_timer = nullptr;
    QString m_appId;
    QString m_configPath;
    QString m_appName;
};
