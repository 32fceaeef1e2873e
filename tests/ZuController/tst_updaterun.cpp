// UpdateMain::runUpdate in a separate process (updaterunner): a downloaded package is started through the
// installer contract "/bin/sh <package>" as the same user, and the process ends with code 0; a file update
// whose program folder holds no root-owned "update" is refused and the client keeps running.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Both tests take the same path: store() writes the [update] group below m_folder, runner() starts
// the helper process with that folder as its argument, and the test then judges exit code, output
// and files. They share both temporary folders and the one m_runner, so each test waits for the
// process to finish before going on.
class tst_UpdateRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void packageStartsAsUserAndProcessEnds();
    void fileUpdateWithoutTrustedProgramKeepsRunning();

private:
    void store(const QVariantMap &values);
    QProcess *runner();

    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    QProcess m_runner;
};

void tst_UpdateRun::initTestCase() { QVERIFY(m_home.isValid() && m_folder.isValid()); }

void tst_UpdateRun::store(const QVariantMap &values)
{
    QDir().mkpath(m_folder.filePath("config"));
    // The settings object is local, so its destructor has written the file to disk before runner()
    // starts the process that reads it.
    QSettings settings(m_folder.filePath("config/update.ini"), QSettings::IniFormat);
    // Keys arrive without their group: "need" is stored as update/need. Nothing is cleared first,
    // so store() does not remove the downUrl of the package test when the file update test runs.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(QStringLiteral("update/") + it.key(), it.value());
}

QProcess *tst_UpdateRun::runner()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
    // The child has to look for packages below m_home, where the package test has put
    // cache/setup.sh.
    environment.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
    m_runner.setProcessEnvironment(environment);
    // Standard error stays apart from standard output, because the file update test looks for its
    // failure text in standard error alone.
    m_runner.setProcessChannelMode(QProcess::SeparateChannels);
    m_runner.start(QStringLiteral(UPDATERUNNER), { m_folder.path() });
    return &m_runner;
}

void tst_UpdateRun::packageStartsAsUserAndProcessEnds()
{
    const QString marker = m_home.filePath("installed");
    QDir().mkpath(m_home.filePath("cache"));
    QFile package(m_home.filePath("cache/setup.sh"));
    QVERIFY(package.open(QIODevice::WriteOnly)); // no exec bit: the contract runs it through /bin/sh
    package.write(QStringLiteral("id -u > '%1.tmp'; mv '%1.tmp' '%1'\n").arg(marker).toUtf8());
    package.close();
    // The last part of downUrl must equal the file name in the cache folder, here setup.sh; isDown
    // selects the package update.
    store({ { "need", 1 }, { "isDown", true }, { "downUrl", "http://127.0.0.1:9/pkg/setup.sh" } });

    QProcess *process = runner();
    QVERIFY(process->waitForFinished(30000));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    QVERIFY(!process->readAllStandardOutput().contains("kept running"));
    // The shell may still be working when the process has ended, hence the polling. The script
    // writes to a .tmp file and renames it, so the marker appears with its content complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 30000);
    QFile file(marker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed().toUInt(), uint(getuid())); // never elevated
}

void tst_UpdateRun::fileUpdateWithoutTrustedProgramKeepsRunning()
{
    store({ { "need", 1 }, { "isDown", false }, { "move", true } });
    QProcess *process = runner();
    QVERIFY(process->waitForFinished(30000));
    QCOMPARE(process->exitCode(), 3);
    const QString output = QString::fromUtf8(process->readAllStandardOutput());
    QVERIFY2(
        output.contains(QStringLiteral("box: 警告|尊敬的客户，需要管理员权限才能运行升级程序")), qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("kept running")));
    QVERIFY(QString::fromUtf8(process->readAllStandardError()).contains(QStringLiteral("run app failed:")));
    // A refused update has to stay stored: need and move still hold what store() wrote.
    QSettings settings(m_folder.filePath("config/update.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value("update/need").toInt(), 1);
    QCOMPARE(settings.value("update/move").toBool(), true);
}

QTEST_GUILESS_MAIN(tst_UpdateRun)
#include "tst_updaterun.moc"
