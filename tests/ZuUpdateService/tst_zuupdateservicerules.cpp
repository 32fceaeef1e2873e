// The update service's rules without the network: version-folder clean-up, the self-updater's reading of
// an offer and of its interval, version comparison, the process test, chunk ranges and name checks.
#include "zudownloadtask.h"
#include "zuinstalltask.h"
#include "zuselfupdaterctrl.h"
#include "zuserviceapplicaion.h"
#include "zuutility.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class tst_ZuUpdateServiceRules : public QObject
{
    Q_OBJECT
private slots:
    void cleanOldVersions_data();
    void cleanOldVersions();
    void requestFromReply_data();
    void requestFromReply();
    void checkMinutes_data();
    void checkMinutes();
    void isNewerVersion_data();
    void isNewerVersion();
    void isProcessRunning_data();
    void isProcessRunning();
    void rangeHeaderValue_data();
    void rangeHeaderValue();
    void isSafeName_data();
    void isSafeName();
    void hungInstallerIsKilled();
};

namespace {

// The test's own account as the session user.
class OwnSessionLookup : public SessionLookup
{
public:
    explicit OwnSessionLookup(const QString &home)
        : m_home(home)
    {
    }
    bool activeUser(SessionUser *user) override
    {
        if (!ZuUtility::userFromUid(::geteuid(), user))
            return false;
        user->home = m_home;
        return true;
    }

private:
    QString m_home;
};

} // namespace

void tst_ZuUpdateServiceRules::cleanOldVersions_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("three versions keep the two newest")
        << QStringList { "ZuUpdateService_1.0.2.0", "ZuUpdateService_1.0.1.0", "ZuUpdateService_1.0.3.0", "Other" }
        << QStringList { "Other", "ZuUpdateService_1.0.2.0", "ZuUpdateService_1.0.3.0" };
    QTest::newRow("every part compared")
        << QStringList { "ZuUpdateService_1.0.9.0", "ZuUpdateService_1.0.10.0", "ZuUpdateService_1.0.8.0" }
        << QStringList { "ZuUpdateService_1.0.10.0", "ZuUpdateService_1.0.9.0" };
    QTest::newRow("two matching stay, others untouched")
        << QStringList { "ZuUpdateService_1.0.1.0", "ZuUpdateService_1.0.3.0", "ZuRemoteMain_1.0.1", "ZuRemoteMain_1.0.2",
                         "ZuRemoteMain_1.0.3" }
        << QStringList { "ZuRemoteMain_1.0.1", "ZuRemoteMain_1.0.2", "ZuRemoteMain_1.0.3", "ZuUpdateService_1.0.1.0",
                         "ZuUpdateService_1.0.3.0" };
}

void tst_ZuUpdateServiceRules::cleanOldVersions()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, remaining);
    QTemporaryDir root;
    for (const QString &folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder + QStringLiteral("/sub")));
    const QString cache = root.filePath(QStringLiteral("DownloadCache"));
    QVERIFY(QDir().mkpath(cache));
    for (const char *name : { "Silent_ZuUpdateService_1.0.3.exe", "Silent_ZuRemoteMain_1.0.7.0.exe" }) {
        QFile file(cache + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    ZuServiceApplicaion::cleanOldVersions(root.filePath(folders.first()), cache, QStringLiteral("ZuUpdateService"));

    remaining << QStringLiteral("DownloadCache");
    remaining.sort();
    QCOMPARE(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), remaining);
    QCOMPARE(QDir(cache).entryList(QDir::Files), QStringList { "Silent_ZuRemoteMain_1.0.7.0.exe" });
}

void tst_ZuUpdateServiceRules::requestFromReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("request"); // empty: no request
    const QByteArray offer = R"({"code":200,"data":{"has_update":%1,"update_info":{"app_url":"https://h/a\\\\b\\c.sh",
        "app_version":"%2","app_update_desc":"notes","md5":"abc","app_size":"%3"}}})";
    const auto reply = [&offer](const char *hasUpdate, const char *version, const char *size) {
        return QByteArray(offer).replace("%1", hasUpdate).replace("%2", version).replace("%3", size);
    };
    QTest::newRow("1.0.10 is newer than 1.0.2")
        << reply("true", "1.0.10", "3000000")
        << QByteArray(R"({"ZuUpdaterTitle":"123213","appName":"ZuUpdateService","context":"notes",)"
                      R"("contextSaveDir":"","installType":1,"md5":"abc","totalSize":3000000,)"
                      R"("url":"https://h/a\\b\\c.sh","version":"1.0.10"})");
    QTest::newRow("1.0.2.5 compares three parts") << reply("true", "1.0.2.5", "1") << QByteArray();
    QTest::newRow("1.1 has too few parts") << reply("true", "1.1", "1") << QByteArray();
    QTest::newRow("has_update false") << reply("false", "1.0.10", "1") << QByteArray();
    QTest::newRow("code other than 200") << QByteArray(reply("true", "1.0.10", "1")).replace("200", "500")
                                         << QByteArray();
    QTest::newRow("unparsable body") << QByteArray("<html>") << QByteArray();
}

void tst_ZuUpdateServiceRules::requestFromReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, request);
    QJsonObject made;
    const bool offered = ZuSelfUpdaterCtrl::requestFromReply(QJsonDocument::fromJson(reply).object(),
                                                             QStringLiteral("1.0.2"), QStringLiteral("ZuUpdateService"), &made);
    QCOMPARE(offered, !request.isEmpty());
    if (offered)
        QCOMPARE(made, QJsonDocument::fromJson(request).object());
}

void tst_ZuUpdateServiceRules::checkMinutes_data()
{
    QTest::addColumn<QString>("stored"); // empty: key missing
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("missing becomes 60") << QString() << 60 << "60";
    QTest::newRow("0 becomes 60") << "0" << 60 << "60";
    QTest::newRow("not a number becomes 60") << "soon" << 60 << "60";
    QTest::newRow("5 stays") << "5" << 5 << "5";
    QTest::newRow("negative stays") << "-3" << -3 << "-3";
}

void tst_ZuUpdateServiceRules::checkMinutes()
{
    QFETCH(QString, stored);
    QFETCH(int, minutes);
    QFETCH(QString, afterwards);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        if (!stored.isEmpty())
            settings.setValue(QStringLiteral("Default/checkUpdateTime"), stored);
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(ZuSelfUpdaterCtrl::readCheckMinutes(settings), minutes);
    }
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Default/checkUpdateTime")).toString(), afterwards);
}

void tst_ZuUpdateServiceRules::isNewerVersion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("newer");
    QTest::newRow("1.0.10 above 1.0.2") << "1.0.2" << "1.0.10" << true;
    QTest::newRow("a fourth part is not compared") << "1.0.2" << "1.0.2.9" << false;
    QTest::newRow("older minor") << "1.2.0" << "1.1.9" << false;
    QTest::newRow("older major") << "2.0.0" << "1.5.0" << false;
    QTest::newRow("current too short") << "1.0" << "2.0.0" << false;
    QTest::newRow("letters read as 0") << "1.0.2" << "a.b.c" << false;
    QTest::newRow("letters current") << "a.b.c" << "0.0.1" << true;
}

void tst_ZuUpdateServiceRules::isNewerVersion()
{
    QFETCH(QString, current);
    QFETCH(QString, candidate);
    QFETCH(bool, newer);
    QCOMPARE(ZuUtility::isNewerVersion(current, candidate), newer);
}

void tst_ZuUpdateServiceRules::isProcessRunning_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("running");
    QTest::newRow("the whole name") << "ZuRemoteMainHelper" << true;
    QTest::newRow("a prefix") << "ZuRemoteMain" << true;
    QTest::newRow("other case") << "zuremotemain" << false;
    QTest::newRow("longer than the name") << "ZuRemoteMainHelperX" << false;
}

void tst_ZuUpdateServiceRules::isProcessRunning()
{
    QFETCH(QString, name);
    QFETCH(bool, running);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("ZuRemoteMainHelper"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess process;
    process.start(program, { QStringLiteral("600") });
    QVERIFY(process.waitForStarted());
    // The exec has happened once /proc shows the copied name.
    QTRY_VERIFY_WITH_TIMEOUT(ZuUtility::isProcessRunning(QStringLiteral("ZuRemoteMainHelper")), 10000);
    QCOMPARE(ZuUtility::isProcessRunning(name), running);
    process.kill();
    process.waitForFinished();
}

void tst_ZuUpdateServiceRules::rangeHeaderValue_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("totalSize");
    QTest::addColumn<QString>("range");
    QTest::newRow("first chunk") << qint64(0) << qint64(3000000) << "bytes=0-1048576";
    QTest::newRow("second chunk") << qint64(1048577) << qint64(3000000) << "bytes=1048577-2097153";
    QTest::newRow("last chunk ends at totalSize") << qint64(2097154) << qint64(3000000) << "bytes=2097154-3000000";
    QTest::newRow("no totalSize") << qint64(0) << qint64(0) << "bytes=0-0";
}

void tst_ZuUpdateServiceRules::rangeHeaderValue()
{
    QFETCH(qint64, size);
    QFETCH(qint64, totalSize);
    QFETCH(QString, range);
    QCOMPARE(ZuDownloadTask::rangeHeaderValue(size, totalSize), range);
}

void tst_ZuUpdateServiceRules::isSafeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("application") << "ZuRemoteMain" << true;
    QTest::newRow("version") << "1.0.7-rc_2" << true;
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("climbing") << "../x" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ZuUpdateServiceRules::isSafeName()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(ZuUtility::isSafeName(name), safe);
}

void tst_ZuUpdateServiceRules::hungInstallerIsKilled()
{
    QTemporaryDir dir;
    const QString installer = dir.filePath(QStringLiteral("Silent_Hung_1.0.0.exe"));
    const QByteArray script = "exec sleep 600\n";
    {
        QFile file(installer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
    }
    OwnSessionLookup sessions(dir.path());
    ZuInstallTask task(&sessions);
    task.setInstallTimeoutMs(500);
    QSignalSpy finished(&task, &ZuInstallTask::installerFinished);
    InstallTaskInfo info;
    info.installType = 1;
    info.appName = QStringLiteral("Hung");
    info.version = QStringLiteral("1.0.0");
    info.filePath = installer;
    info.md5 = QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Md5).toHex());
    info.contextSaveDir = dir.filePath(QStringLiteral("ctx"));
    task.slotPrepareInstall(info);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.at(0).at(1).toInt(), -1);
    QVERIFY(QFile::exists(installer)); // kept for a later try
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ctx/UpdateContext.ini"))));
}

QTEST_GUILESS_MAIN(tst_ZuUpdateServiceRules)
#include "tst_zuupdateservicerules.moc"
