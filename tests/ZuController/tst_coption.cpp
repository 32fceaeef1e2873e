// The per-user setting file and the INI accessor.
#include "coption.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Checks which files getSettingFile, getVideoSettingFile and localDataFile choose, when they copy
// a file from the program's folder, and how COption reads and writes values. initTestCase turns
// XDG_DATA_HOME towards m_dir, so the user's folder of these tests is a temporary one. One test
// starts this same binary again with --setting-file, and main answers that call before any
// application object exists. The later tests run in this process, where the application object
// gives the location its name. Values pass from one step to the next through the files on disk, so
// the order of the steps inside a test matters.
class tst_COption : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void settingFileCopiedOnceNeverOverwritten_data();
    void settingFileCopiedOnceNeverOverwritten();
    void afterTheApplicationObjectTheLocationNamesIt();
    void writtenFilesLiveInTheUsersFolder();
    void isExistKeyTakesDirectKeysOnly();
    void writesReachLaterAccessorsAsUtf8();
    void controllerUsesTheSettingFile();

private:
    QTemporaryDir m_dir;
};

void tst_COption::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must come before the first call that asks for the data location, or the tests would work on
    // the tester's own files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
}

void tst_COption::settingFileCopiedOnceNeverOverwritten_data()
{
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("userFolder"); // what the program path adds below the data location
    // Expected here is data/ZuRemoteMain/config/setting.ini.
    QTest::newRow("program name added to the location") << QStringLiteral("data") << QStringLiteral("/ZuRemoteMain");
    // The name already occurs in the location, so nothing is added:
    // ZuRemoteMain-data/config/setting.ini.
    QTest::newRow("location already holds the program name") << QStringLiteral("ZuRemoteMain-data") << QString();
}

// Before the application object exists only the program path tells the program's name and folder, so
// this runs in a child process of the test that asks before it creates its application object.
void tst_COption::settingFileCopiedOnceNeverOverwritten()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, userFolder);
    // The prefix keeps the program's folder apart from the data folder of the same row, and each
    // row gets its own pair.
    const QString appFolder = m_dir.filePath(QStringLiteral("app-") + dataHome);
    const QString shipped = appFolder + QStringLiteral("/config/setting.ini");
    COption(shipped).setOption("system", "language", 1);
    // Only a path: no program is put there, as the child just takes the name and the folder from
    // it.
    const QString program = appFolder + QStringLiteral("/ZuRemoteMain");
    const QString expected = m_dir.filePath(dataHome) + userFolder + QStringLiteral("/config/setting.ini");

    // Asks a new child process and returns its answer. A child that hangs, fails or can't start
    // gives an empty string, which never equals the expected path.
    auto settingFileBeforeApp = [&] {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces the value set in initTestCase, for this child only, so each row has its own
        // data location.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(dataHome));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--setting-file"), program });
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            return QString();
        return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    };
    QVERIFY(!QFile::exists(expected));
    QCOMPARE(settingFileBeforeApp(), expected);
    // The 1 written to the shipped file has arrived, so the child's call made the copy as well as
    // naming it.
    QCOMPARE(COption(expected).getOption("system", "language").toInt(), 1);

    COption(expected).setOption("system", "language", 2);
    // The two files now differ, 2 for the user and 0 in the shipped one. A second copy would bring
    // the 0 across, so reading 2 below proves that none was made.
    COption(shipped).setOption("system", "language", 0);
    QCOMPARE(settingFileBeforeApp(), expected);
    QCOMPARE(COption(expected).getOption("system", "language").toInt(), 2);
}

void tst_COption::afterTheApplicationObjectTheLocationNamesIt()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QVERIFY(location.endsWith(QLatin1Char('/') + QCoreApplication::applicationName()));
    QCOMPARE(getSettingFile(), location + QStringLiteral("/config/setting.ini"));
    QVERIFY(QFileInfo(location + QStringLiteral("/config")).isDir());
    QCOMPARE(getLocalDataPath(), location);
}

// What the program folder ships is only read: the video file the settings pages write is the user's copy,
// and a file an older installation wrote beside the program is copied to the user's folder once and left.
void tst_COption::writtenFilesLiveInTheUsersFolder()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // localDataFile takes paths relative to the program's folder, so the sample must lie inside
    // it, and the build folder has to be writable. The random name keeps it clear of real files.
    QTemporaryDir inApp(QCoreApplication::applicationDirPath() + QStringLiteral("/coption-XXXXXX"));
    QVERIFY(inApp.isValid());
    const QString sub = QFileInfo(inApp.path()).fileName();

    const QString shippedVideo = QCoreApplication::applicationDirPath() + QStringLiteral("/config/video.ini");
    // A build tree may or may not contain video.ini, so the checks below compare with this state
    // instead of assuming one.
    const bool shipped = QFile::exists(shippedVideo);
    QCOMPARE(getVideoSettingFile(), location + QStringLiteral("/config/video.ini"));
    QCOMPARE(QFile::exists(getVideoSettingFile()), shipped); // a copy of the shipped file, if there is one
    COption(getVideoSettingFile()).setOption("VideoCodec", "codec", 1);
    // The write above must not have created a file beside the program where there was none.
    QCOMPARE(QFile::exists(shippedVideo), shipped);

    const QString relative = sub + QStringLiteral("/config/account.ini");
    const QString left = inApp.path() + QStringLiteral("/config/account.ini");
    QVERIFY(QDir().mkpath(QFileInfo(left).absolutePath()));
    COption(left).setOption("config", "account", "13800000001");
    const QFileInfo leftBefore(left);
    const QString moved = localDataFile(relative);
    QCOMPARE(moved, location + QLatin1Char('/') + relative);
    QVERIFY(QFile::exists(left)); // the program folder is only read
    QCOMPARE(QFileInfo(left).lastModified(), leftBefore.lastModified());
    QCOMPARE(COption(moved).getOption("config", "account").toString(), QStringLiteral("13800000001"));

    // Never over the user's own file; without a file left behind nothing is created.
    COption(left).setOption("config", "account", "13800000009");
    // The file beside the program now ends in 9, but the user's copy exists already, so the same
    // path comes back and the old value stays.
    QCOMPARE(localDataFile(relative), moved);
    QCOMPARE(COption(moved).getOption("config", "account").toString(), QStringLiteral("13800000001"));
    QVERIFY(QFile::exists(left));
    const QString absent = sub + QStringLiteral("/ZuConfig.ini");
    // The path is returned even though neither place has the file; creating it is left to the
    // caller.
    QCOMPARE(localDataFile(absent), location + QLatin1Char('/') + absent);
    QVERIFY(!QFile::exists(location + QLatin1Char('/') + absent));
}

void tst_COption::isExistKeyTakesDirectKeysOnly()
{
    COption option(m_dir.filePath(QStringLiteral("keys.ini")));
    option.setOption("system", "dpiScale", 1.5);
    // The slash makes "sub" a group inside "system" with "key" in it, so neither "sub" nor
    // "sub/key" counts as a direct key below.
    option.setOption("system", "sub/key", 1);
    QVERIFY(option.isExistKey("system", "dpiScale"));
    // The comparison respects case.
    QVERIFY(!option.isExistKey("system", "DPISCALE"));
    QVERIFY(!option.isExistKey("system", "sub"));
    QVERIFY(!option.isExistKey("system", "sub/key"));
    QVERIFY(!option.isExistKey("device", "dpiScale"));
    QCOMPARE(option.getOption("system", "absent", 42).toInt(), 42);
}

void tst_COption::writesReachLaterAccessorsAsUtf8()
{
    const QString file = m_dir.filePath(QStringLiteral("utf8.ini"));
    const QString text = QStringLiteral("退出课堂");
    COption writer;
    writer.setFile(file);
    writer.setOption("login", "name", text);
    // A second accessor reads while the first is still alive, so the value can't wait for the
    // writer's destructor.
    QCOMPARE(COption(file).getOption("login", "name").toString(), text);
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Looks at the bytes on disk, because reading back through COption would also succeed with
    // escaped characters.
    QVERIFY(raw.readAll().contains(text.toUtf8()));
}

void tst_COption::controllerUsesTheSettingFile()
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setSettings("system", "log", 3);
    QCOMPARE(COption(getSettingFile()).getOption("system", "log").toInt(), 3);
    // The other direction: the value changes without the controller's help, and it must return the
    // new one and not one it remembered.
    COption(getSettingFile()).setOption("system", "language", 2);
    QCOMPARE(controller->getSettingsValue("system", "language", 0).toInt(), 2);
    QCOMPARE(controller->getSettingsValue("system", "absent", "none").toString(), QStringLiteral("none"));
}

// Written out instead of using QTEST_MAIN, whose application object would exist before the
// arguments could be looked at.
int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--setting-file") == 0) { // the child: no application object yet
        // The path goes out in the local 8-bit encoding, and the parent test decodes it the same
        // way and trims the line end.
        std::printf("%s\n", getSettingFile(QString::fromLocal8Bit(argv[2])).toLocal8Bit().constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_COption test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_coption.moc"
