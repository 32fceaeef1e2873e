#pragma once
// The way scripts/run starts the client, for tests that take a new user's road: scripts/demo-platform's
// stand-ins, the built client copied beside links to the build's plug-ins and libraries, and each client
// in a fresh HOME whose settings name the stand-in platform.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <unistd.h>

// Verifies, in a test function, that expr comes to hold within ms while the client runs; the failure
// message is the client's standard error, read only on failure.
#define DEMOROAD_WAIT(client, home, expr, ms) \
    do { \
        if (!DemoRoad::waitFor(*client, [&] { return bool(expr); }, ms)) \
            QFAIL(DemoRoad::clientLog(home).constData()); \
    } while (false)

class DemoRoad
{
public:
    // program: the built ZuRemoteMain; buildDir: its build folder; demoPlatform: scripts/demo-platform.
    bool start(const QString &program, const QString &buildDir, const QString &demoPlatform, QString *failure)
    {
        if (!install.isValid())
            return fail(failure, QStringLiteral("no temporary folder"));
        const QString buildBin = QFileInfo(program).absolutePath();
        if (!QDir().mkpath(install.path() + "/bin") || !QFile::copy(program, install.path() + "/bin/ZuRemoteMain")
            || !QFile::link(buildBin + "/wplugins", install.path() + "/bin/wplugins")
            || !QFile::link(buildBin + "/h5", install.path() + "/bin/h5") // the chat page
            || !QFile::link(buildDir + "/lib", install.path() + "/lib"))
            return fail(failure, QStringLiteral("the installation did not form"));
        platform.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        platform.start(demoPlatform, { buildDir });
        if (!platform.waitForStarted(30000))
            return fail(failure, QStringLiteral("demo-platform did not start"));
        while (!platform.canReadLine()) {
            if (!platform.waitForReadyRead(60000))
                return fail(failure, QStringLiteral("demo-platform said nothing"));
        }
        const QString ready = QString::fromUtf8(platform.readLine()).trimmed();
        if (!ready.startsWith("platform http://127.0.0.1:"))
            return fail(failure, ready);
        domain = ready.mid(QStringLiteral("platform ").size());
        return true;
    }

    // Its input closing stops it and the three stand-ins; true when it ended with 0.
    bool stop()
    {
        platform.closeWriteChannel();
        return platform.waitForFinished(30000) && platform.exitCode() == 0;
    }

    // A client not yet started, in home; settings are [group/key] values written beside the domain.
    std::unique_ptr<QProcess> client(const QString &home, const QVariantMap &settings = {}) const
    {
        QSettings file(home + "/data/ZuRemoteMain/config/setting.ini", QSettings::IniFormat);
        file.setValue("system/domain", domain);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        QDir().mkpath(home + "/run");
        QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.insert("RTCENGINE_MODE", "loopback");
        env.insert("RTCENGINE_CAMERAS", "1");
        if (::geteuid() == 0)
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(home + "/stderr.txt");
        return process;
    }

    QString program() const { return install.path() + "/bin/ZuRemoteMain"; }

    // QTest::qWaitFor (the wall clock bounds it, where QTRY_* counts its polling steps and each try here runs
    // a helper program, slow on a loaded machine) that also gives up at once when the client has ended.
    static bool waitFor(const QProcess &client, const std::function<bool()> &done, int ms)
    {
        bool ended = false;
        const bool stopped =
            QTest::qWaitFor([&] { return done() || (ended = client.state() == QProcess::NotRunning); }, ms);
        return stopped && !ended;
    }

    // The end of a client's standard error, for a failure's message.
    static QByteArray clientLog(const QString &home)
    {
        QFile file(home + "/stderr.txt");
        return file.open(QIODevice::ReadOnly) ? "client's standard error, last lines:\n" + file.readAll().right(4000)
                                              : QByteArray("no client standard error");
    }

    QTemporaryDir install; // bin/ZuRemoteMain with the build's plug-ins, lib/ beside: saved accounts stay here
    QProcess platform;
    QString domain;

private:
    static bool fail(QString *failure, const QString &why)
    {
        if (failure)
            *failure = why;
        return false;
    }
};
