// The main program with the real ZuVideoLayout.so in its plug-in folder: "runCtk" starts the plug-in
// (its start is logged with the manifest found) and still ends with exit code 0.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Builds a throwaway install tree and a private home folder, runs the client from that tree as a
// child process, then searches its stderr and log files for the plug-in's start line. The log
// check comes after the exit checks, so it reads the output of a finished run.
class tst_VideoLayoutInstall : public QObject
{
    Q_OBJECT

private slots:
    void runCtkWithThePluginInstalled();
};

void tst_VideoLayoutInstall::runCtkWithThePluginInstalled()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString bin = root.path() + "/bin";
    QVERIFY(QDir().mkpath(bin + "/wplugins"));
    QVERIFY(QFile::copy(QStringLiteral(REMOTEMAIN_PROGRAM), bin + "/ZuRemoteMain"));
    // Only a link: removing the temporary tree deletes the link and leaves the library folder it
    // points to.
    QVERIFY(QFile::link(QStringLiteral(REMOTEMAIN_LIBDIR), root.path() + "/lib"));
    QVERIFY(QFile::copy(QStringLiteral(ZUVIDEOLAYOUT_PLUGIN), bin + "/wplugins/ZuVideoLayout.so"));

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QDir().mkpath(home.path() + "/run");
    // XDG wants the runtime folder open to its owner only (0700); mkpath leaves the mode to the
    // umask.
    QFile::setPermissions(
        home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    env.remove("XDG_SESSION_ID");
    if (::geteuid() == 0)
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    // Declared after both temporary folders, so an early return destroys it first and kills a
    // running child before its folders go.
    QProcess client;
    client.setProcessEnvironment(env);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(home.path() + "/stderr.txt");
    client.start(bin + "/ZuRemoteMain", { QStringLiteral("runCtk") });
    QVERIFY(client.waitForFinished(120000));
    // Checked first because exitCode() means nothing after a crash.
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);

    QByteArray logs;
    QFile errors(home.path() + "/stderr.txt");
    if (errors.open(QIODevice::ReadOnly))
        logs += errors.readAll();
    const QDir logDir(home.path() + "/data/ZuRemoteMain/logs"); // the log file in the user's folder
    for (const QString &name : logDir.entryList(QDir::Files)) {
        QFile file(logDir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            logs += file.readAll();
    }
    // The line may come from either source; a failure prints at most the last 2000 bytes.
    QVERIFY2(logs.contains("ZuVideoLayout manifest exists: true"), logs.right(2000).constData());
}

QTEST_MAIN(tst_VideoLayoutInstall)
#include "tst_videolayoutinstall.moc"
