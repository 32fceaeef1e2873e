#pragma once
// The way scripts/run starts the client, for tests that take a new user's road: scripts/demo-platform's
// stand-ins, the built client copied beside links to the build's plug-ins and libraries, and each client
// in a fresh HOME whose settings name the stand-in platform.
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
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
    ~DemoRoad()
    {
        if (m_readOnly) // writable again, so the temporary folder can go
            QProcess::execute(QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("u+w"), install.path() });
    }

    // program: the built ZuRemoteMain; buildDir: its build folder; demoPlatform: scripts/demo-platform.
    // The stand-ins log into a folder of this test's own, never build/demo, which a user's run owns.
    bool start(const QString &program, const QString &buildDir, const QString &demoPlatform, QString *failure)
    {
        if (!install.isValid() || !formInstall(program, buildDir, install.path()))
            return fail(failure, QStringLiteral("the installation did not form"));
        return startPlatform(buildDir, demoPlatform, failure);
    }

    // As start, but bin/ is a copy of its own (the program, plug-ins, pages and shipped config of the build,
    // plus the shipped files given as relative path and content), made read-only with chmod -R a-w, as an
    // installed program folder is for its users; lib/ beside it links the build's libraries.
    bool startReadOnly(const QString &program, const QString &buildDir, const QString &demoPlatform,
        const QMap<QString, QByteArray> &shipped, QString *failure)
    {
        if (!install.isValid())
            return fail(failure, QStringLiteral("no temporary folder"));
        const QString buildBin = QFileInfo(program).absolutePath();
        const QString bin = install.path() + "/bin";
        bool formed = QDir().mkpath(bin) && QFile::copy(program, bin + "/ZuRemoteMain")
            && QFile::link(buildDir + "/lib", install.path() + "/lib");
        for (const QString &folder : { QStringLiteral("wplugins"), QStringLiteral("h5"), QStringLiteral("config") })
            formed = formed && copyTree(buildBin + "/" + folder, bin + "/" + folder);
        for (auto it = shipped.cbegin(); formed && it != shipped.cend(); ++it) {
            QDir().mkpath(QFileInfo(bin + "/" + it.key()).absolutePath());
            QFile file(bin + "/" + it.key());
            formed = file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size();
        }
        if (!formed)
            return fail(failure, QStringLiteral("the installation did not form"));
        m_readOnly = true;
        if (QProcess::execute(QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("a-w"), bin }) != 0)
            return fail(failure, QStringLiteral("chmod failed"));
        return startPlatform(buildDir, demoPlatform, failure);
    }

    // Every file and folder under folder, through its links, with its size (-1: a folder) and modification
    // time, but those under the skipped relative paths: what a run may not change. Root writes into read-only
    // folders anyway, so a run is judged by this, not by permission errors.
    static QMap<QString, QPair<qint64, QDateTime>> filesUnder(const QString &folder, const QStringList &skipped = {})
    {
        QMap<QString, QPair<qint64, QDateTime>> files;
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(folder.size() + 1);
            if (std::any_of(skipped.begin(), skipped.end(), [&](const QString &s) { return relative.startsWith(s); }))
                continue;
            files.insert(relative, { it.fileInfo().isDir() ? -1 : it.fileInfo().size(), it.fileInfo().lastModified() });
        }
        return files;
    }

    bool startPlatform(const QString &buildDir, const QString &demoPlatform, QString *failure)
    {
        platform.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        platform.start(demoPlatform, { buildDir, install.path() + "/demo" });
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

    // A build folder of the test's own in target, as scripts/run and demo-platform read one: bin/ZuRemoteMain
    // copied (so the test's clients are told apart from a user's by their program), links to the build's
    // plug-ins, pages, sounds, stand-ins and libraries. Whatever a run keeps in <build>/demo (its locks,
    // the platform's address and log, the users' folders) then belongs to the test alone.
    static bool formInstall(const QString &program, const QString &buildDir, const QString &target)
    {
        const QString buildBin = QFileInfo(program).absolutePath();
        if (!QDir().mkpath(target + "/bin") || !QFile::copy(program, target + "/bin/ZuRemoteMain")
            || !QFile::link(buildDir + "/lib", target + "/lib"))
            return false;
        for (const char *folder : { "wplugins", "h5", "config", "peers" }) {
            if (QFileInfo::exists(buildBin + "/" + folder)
                && !QFile::link(buildBin + "/" + folder, target + "/bin/" + folder))
                return false;
        }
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

    QTemporaryDir install; // bin/ZuRemoteMain with the build's plug-ins (linked or copied), lib/ beside
    QProcess platform;
    QString domain;

    // A process leading a process group of its own, as a shell starts a terminal's foreground job: a
    // Ctrl-C there is SIGINT to the whole group (kill with the negated process id).
    class GroupLeader : public QProcess
    {
    protected:
        void setupChildProcess() override { ::setpgid(0, 0); }
    };

    // scripts/run as the README starts it, on a build as it is (ZU_BUILD_DIR: no install, no build; a
    // formInstall folder keeps the run apart from a user's), for the demo user name (its folder
    // <build>/demo/<user>); arguments go to the client. Its standard error goes to errorFile. The run's first
    // line names the stand-in platform: domain. inOwnGroup: the run leads a process group, as in a terminal.
    static std::unique_ptr<QProcess> scriptsRun(const QString &script, const QString &buildDir, const QString &user,
        const QStringList &arguments, const QString &errorFile, bool inOwnGroup = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZU_BUILD_DIR", buildDir);
        std::unique_ptr<QProcess> run = inOwnGroup ? std::make_unique<GroupLeader>() : std::make_unique<QProcess>();
        run->setProcessEnvironment(env);
        run->setStandardErrorFile(errorFile);
        run->start(script, QStringList { "--user", user } + arguments);
        return run;
    }

    // The run's line "run: stand-in platform at <domain>; ...", within ms.
    static QString runDomain(QProcess &run, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            while (run.canReadLine()) {
                const QString line = QString::fromUtf8(run.readLine()).trimmed();
                static const QString prefix = QStringLiteral("run: stand-in platform at ");
                if (line.startsWith(prefix))
                    return line.mid(prefix.size()).section(QLatin1Char(';'), 0, 0);
            }
            if (run.state() == QProcess::NotRunning)
                return QString();
            run.waitForReadyRead(1000);
        }
        return QString();
    }

    // Whether the stand-in platform at domain answers an HTTP request at all.
    static bool platformAnswers(const QString &domain)
    {
        const QUrl url(domain);
        QTcpSocket socket;
        socket.connectToHost(url.host(), quint16(url.port()));
        if (!socket.waitForConnected(5000))
            return false;
        socket.write("GET / HTTP/1.0\r\n\r\n");
        return socket.waitForReadyRead(10000) && socket.readAll().startsWith("HTTP/");
    }

    // Processes of program whose environment holds HOME=home (a demo user's clients under scripts/run).
    static QList<qint64> clientsOf(const QString &program, const QString &home)
    {
        QList<qint64> found;
        const QByteArray wanted = "HOME=" + QFile::encodeName(home);
        for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            if (!isPid || QFileInfo("/proc/" + entry + "/exe").canonicalFilePath() != QFileInfo(program).canonicalFilePath())
                continue;
            QFile environ("/proc/" + entry + "/environ");
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(wanted))
                found << pid;
        }
        return found;
    }

private:
    static bool copyTree(const QString &from, const QString &to)
    {
        if (!QDir().mkpath(to))
            return false;
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = to + path.mid(from.size());
            if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
                return false;
        }
        return true;
    }

    bool m_readOnly = false;

    static bool fail(QString *failure, const QString &why)
    {
        if (failure)
            *failure = why;
        return false;
    }
};

// Appended helpers for roads of several runs, each client on an X server of its own.
class DemoRoadRuns
{
public:
    // As DemoRoad::scriptsRun, with the environment's display (and any other variable) replaced.
    static std::unique_ptr<QProcess> scriptsRunWith(const QString &script, const QString &buildDir,
        const QString &user, const QStringList &arguments, const QString &errorFile,
        const QMap<QString, QString> &environment)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZU_BUILD_DIR", buildDir);
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        auto run = std::make_unique<QProcess>();
        run->setProcessEnvironment(env);
        run->setStandardErrorFile(errorFile);
        run->start(script, QStringList { "--user", user } + arguments);
        return run;
    }

    // [group/key] values written into a demo user's setting file before its first run (scripts/run keeps
    // every setting but the domain).
    static bool presetSettings(const QString &home, const QVariantMap &settings)
    {
        QSettings file(home + "/data/ZuRemoteMain/config/setting.ini", QSettings::IniFormat);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        return file.status() == QSettings::NoError;
    }
};

// Appended: the room as screenshots of a 1600 x 1000 screen show it, for roads that read the room from them.
namespace demoroom {

const QColor kBoard(0x45, 0x6E, 0x80);
const QColor kPanel(0x2E, 0x32, 0x49); // quiz windows, tool panel
// The teacher's tool bar's tools button, the panel it opens (a box of it) and the panel's "Clicker".
const QPoint kToolsButton(829, 920);
const QRect kToolsPanelBox(880, 835, 60, 30);
const QPoint kClicker(750, 783);
// The quiz set-up's "Start quiz", the running quiz's "End quiz", and a box of the students' answer sheet.
const QPoint kStartQuiz(810, 652);
const QPoint kEndQuiz(799, 662);
const QRect kSheetBox(540, 420, 400, 120);
// The teacher's course end dialog with its "Ended(120s)" (from the dialog's corner), the students' class end.
const QSize kCourseEndDialog(448, 282);
const QPoint kCourseEndEnded(305, 221);
const QSize kClassEndDialog(370, 230);

inline bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
        && qAbs(a.blue() - b.blue()) < tolerance;
}

// Points of box in image far from the board's own colour: marks on the board.
inline int marksIn(const QImage &image, const QRect &box)
{
    int marks = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2) {
        for (int x = box.left(); x <= box.right(); x += 2)
            marks += !near(image.pixelColor(x, y), kBoard, 40);
    }
    return marks;
}

// Share of the points of box in image that have colour.
inline double shareOf(const QImage &image, const QRect &box, const QColor &colour)
{
    int hits = 0;
    int all = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2) {
        for (int x = box.left(); x <= box.right(); x += 2, ++all)
            hits += near(image.pixelColor(x, y), colour);
    }
    return all ? double(hits) / all : 0.0;
}

inline bool isBlue(const QColor &colour) { return colour.blue() > 200 && colour.red() < 120; }

// Whether box holds the bright blue of a button's outline or text, or of a chosen tool.
inline bool blueIn(const QImage &image, const QRect &box)
{
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (isBlue(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

} // namespace demoroom
