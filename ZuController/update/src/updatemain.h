#pragma once
// The interactive updater: asks the version service, keeps the answer in "<folder>/config/update.ini",
// downloads one package or the changed files of a file update, verifies them and starts the installer.
// Every user keeps its own instance; instances share only the state file. GUI thread only.
#include "zucontroller_global.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class Md5Check;
class QMessageBox;
class QSettings;
class UpdateDownloader;

class ZUCONTROLLER_EXPORT UpdateMain : public QObject
{
    Q_OBJECT
public:
    explicit UpdateMain(QObject *parent);
    ~UpdateMain() override;

    // State file (update.ini).
    void initSettings(const QString &folder);
    bool readUpdateState();
    bool hasReadyUpdate();
    void ignoreVersion();
    void setNeedUpdate(bool need, bool move);

    // Version queries; both answer later through checkState and updateInfo.
    int checkNewUpdate(const QString &major, const QString &minor, const QString &patch, const QString &appId);
    int checkNewUpdate(const QString &productId, int versionCode, const QString &host, const QString &mac);
    bool parseReply(const QByteArray &data, QJsonObject &object, QJsonArray &array, QString &error);
    // Percent-encoded form body, keys in ascending order.
    static QByteArray buildQuery(const QHash<QString, QString> &params);

    // File update.
    void parseCompareTree(const QVariantMap &tree);
    void downFiles();
    bool checkUpdateFiles();
    static QByteArray getFileMd5(const QString &path);
    static bool removeDir(const QString &path);
    static void makeParentDir(const QString &filePath);

    QVariantMap getUpdateInfo() const;
    bool isForceUpdate() const;
    void startDown(); // runs onStartDown
    // When connected is true, a package download that broke off on the network continues from the bytes
    // received (checked against the offer's MD5 once complete), or starts again without a digest.
    void onNetworkChanged(bool connected);
    void runUpdate();
    static bool runApplicationAsAdmin(const QString &file, const QString &parameters);

    // Where files of a file update land, and the pending update program: "<update folder>/update".
    QString updateFolder() const;
    static QString defaultUpdateFolder();
    // The platform's base address: the application property "zu-domain", else the built-in one.
    static QString serviceBase();
    static void styleBox(QMessageBox *box); // the failure boxes shown over the updater dialogs

signals:
    void checkState(int state, QString versionName, QString versionContent);
    void downloadPercent(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished(bool isSuccessed);
    void updateInfo(int size, QString content);

private slots:
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onCheckProgress(qint64 bytesChecked, qint64 bytesTotal);
    void onDownOneloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onDownOneFinished(QByteArray data, QString error);
    void onCheckedFinished(bool result);
    void onDownFinished(QByteArray data, QString error);
    void onGetNewUpdate();
    void onStartDown();
    void onCancelDown();
    void onFinishedDown();

private:
    void onGatewayReply(class QNetworkReply *reply, const QString &major, const QString &minor, const QString &patch);
    void decideGatewayState(int force, const QString &major, const QString &minor, const QString &patch);
    QString localTarget(const QString &relativePath) const; // empty when it would leave the update folder
    void failFileUpdate(bool openDownloadPage);
    static QString packageFileName(const QString &address);

    Md5Check *m_md5Check = nullptr;
    UpdateDownloader *m_downloader = nullptr;
    int m_state = 0;
    int m_currentVersionCode = 0;
    bool m_isDown = false;
    QString m_downUrl;
    QString m_versionTitle;
    QString m_versionContent;
    QString m_versionName;
    QString m_appName;
    QString m_updateDesc;
    QString m_packagePath;
    QString m_packageMd5; // the gateway offer's "md5"; empty when the offer has none
    QString m_settingsFolder;
    QVariantList m_addList;
    QVariantList m_delList;
    QString m_fileRoot;
    qint64 m_totalSize = 0;
    QString m_updateDir;
    int m_nextIndex = 0;
    qint64 m_finishedBytes = 0;
    QSettings *m_settings = nullptr;
    QString m_host;
};
