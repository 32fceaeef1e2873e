// The static helpers: text and file tables, process tests against spawned children, the XDG autostart
// entry (read back by GLib through /usr/bin/python3) and the refusals of the elevation helper.
#include "chelper.h"

#include "messagecapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

// Runs the static helpers of CHelper against tables, real files and real child processes. A
// function ending in _data fills the rows for the test of the same name, and Qt Test then calls
// that test once a row. initTestCase runs before the others and turns XDG_CONFIG_HOME towards
// m_dir, so the autostart test writes there and not into the tester's own settings. The process
// and autostart tests also keep their copied programs in m_dir under different names, so neither
// relies on what the other leaves behind. The copy and elevation tests build folders of their own
// for each run.
class tst_CHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bytesToHuman_data();
    void bytesToHuman();
    void isIP_data();
    void isIP();
    void encodeDecodeRoundTrip_data();
    void encodeDecodeRoundTrip();
    void copyFileToPath_data();
    void copyFileToPath();
    void copyDirectoryFiles();
    void processesBySpawnedChildren();
    void ownNameAloneIsNotRunning();
    void autostartEntryMadeAndRemoved();
    void elevationRefused_data();
    void elevationRefused();
    void figuresAndFixedAnswers();
    void mSleepProcessesEvents();

private:
    QTemporaryDir m_dir;
};

void tst_CHelper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // QStandardPaths takes the config folder from this variable, so it has to be set before the
    // first autostart call. The folder itself is not created here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
}

void tst_CHelper::bytesToHuman_data()
{
    // The column type must match the type in QFETCH exactly, which is why the plain numbers in the
    // rows are cast to quint64.
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << quint64(0) << "0.0B";
    QTest::newRow("512 bytes") << quint64(512) << "512.0B";
    // The last value before the unit changes: 1023 stays in bytes and is not rounded up to 1.00KB.
    QTest::newRow("just below a KB") << quint64(1023) << "1023.0B";
    // 1536 / 1024 = 1.5. Plain bytes carry one decimal, the larger units two.
    QTest::newRow("1536 bytes") << quint64(1536) << "1.50KB";
    QTest::newRow("one MB") << (quint64(1) << 20) << "1.00MB";
    // 3 << 29 is three times 512 MB, so 1.5 GB.
    QTest::newRow("1.5 GB") << (quint64(3) << 29) << "1.50GB";
    QTest::newRow("2^40") << (quint64(1) << 40) << "1.00TB";
    // TB is the largest unit: 2^50 / 2^40 = 1024, and the number grows instead of the unit.
    QTest::newRow("beyond TB stays TB") << (quint64(1) << 50) << "1024.00TB";
}

void tst_CHelper::bytesToHuman()
{
    QFETCH(quint64, bytes);
    QTEST(CHelper::bytesToHuman(bytes), "text");
}

void tst_CHelper::isIP_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isIp");
    QTest::newRow("lowest") << "0.0.0.0" << true;
    QTest::newRow("highest") << "255.255.255.255" << true;
    QTest::newRow("loopback") << "127.0.0.1" << true;
    // 255 is the largest part allowed, 256 the first one refused.
    QTest::newRow("a part of 256") << "192.168.1.256" << false;
    QTest::newRow("three parts") << "10.0.1" << false;
    QTest::newRow("five parts") << "10.0.0.1.5" << false;
    // This row and the next one show that the whole string must match: nothing is trimmed and no
    // rest is ignored.
    QTest::newRow("trailing text") << "10.0.0.1x" << false;
    QTest::newRow("leading blank") << " 10.0.0.1" << false;
    QTest::newRow("host name") << "localhost" << false;
}

void tst_CHelper::isIP()
{
    QFETCH(QString, text);
    QTEST(CHelper::IsIP(text), "isIp");
}

void tst_CHelper::encodeDecodeRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("ascii") << "user@example&*&*@@$#";
    // The accented letter takes two bytes in UTF-8, so these four letters become five bytes. An
    // encoder working on Latin-1 would fail the comparison with toUtf8().
    QTest::newRow("latin-1 letter") << "café";
    QTest::newRow("chinese name") << "张三";
}

void tst_CHelper::encodeDecodeRoundTrip()
{
    QFETCH(QString, text);
    // The round trip alone would also pass for a pair that changes nothing, so the stored form is
    // checked separately below.
    QCOMPARE(CHelper::decode(CHelper::encode(text)), text);
    // The layers, unpacked by hand: hex of the hex, then Base64.
    const QByteArray layered = QByteArray::fromBase64(CHelper::encode(text).toLatin1());
    // Only one of the two hex layers is taken off here, so the other side is hex as well. For the
    // letter u, the UTF-8 byte is 0x75, the first layer gives "75" and the second "3735"; fromHex
    // turns that back into "75".
    QCOMPARE(QByteArray::fromHex(layered), text.toUtf8().toHex());
}

void tst_CHelper::copyFileToPath_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("targetAfter"); // empty: no target file
    // No file named "same" is ever written, so true can only come from comparing the two paths,
    // and the empty last column checks that no file appeared.
    QTest::newRow("same path, nothing copied") << "same"
                                               << "same" << false << true << QByteArray();
    // The target's backslashes count as slashes before the paths are compared, so both name the
    // same file.
    QTest::newRow("same after backslashes") << "dir/same"
                                            << "dir\\same" << false << true << QByteArray();
    QTest::newRow("missing source") << "missing"
                                    << "target" << true << false << QByteArray();
    QTest::newRow("new target") << "source"
                                << "fresh" << false << true << QByteArray("new");
    // Without overwrite an existing target is a failure, and its old bytes must survive.
    QTest::newRow("existing target kept") << "source"
                                          << "existing" << false << false << QByteArray("old");
    QTest::newRow("existing target overwritten") << "source"
                                                 << "existing" << true << true << QByteArray("new");
}

void tst_CHelper::copyFileToPath()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, overwrite);
    QTemporaryDir dir;
    // False if the file can't be opened or takes fewer bytes than given. The file closes when the
    // lambda returns, so its content is on disk before the helper runs.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // Each row starts in a new folder with these two files, so an overwritten target can't leak
    // into the next row.
    QVERIFY(write("source", "new") && write("existing", "old"));
    // replace() changes the string in place, so it works on a copy: the helper must still receive
    // the backslashes in "to" untouched.
    const QString target = dir.filePath(QString(to).replace('\\', '/'));
    QTEST(CHelper::copyFileToPath(dir.filePath(from), dir.path() + '/' + to, overwrite), "result");
    QFETCH(QByteArray, targetAfter);
    QFile result(target);
    // An empty expectation stands for "no file", so a row can't ask for a target that exists but
    // is empty.
    if (targetAfter.isEmpty()) {
        QVERIFY(!result.exists());
    } else {
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), targetAfter);
    }
}

void tst_CHelper::copyDirectoryFiles()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("from/sub"));
    // Each file holds its own relative path as content, which lets the last check tell whose copy
    // of sub/b is in the target.
    for (const char *name : { "from/a", "from/sub/b", "to/sub/b" }) {
        // This also creates to/sub, so the target tree exists in part before the first copy.
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // The clash lies one level down, so the failure has to be passed up from the subfolder to the
    // result of the whole call.
    QVERIFY(!CHelper::copyDirectoryFiles(dir.filePath("from"), dir.filePath("to"), false)); // sub/b exists
    // The refused run may already have copied some files. With overwrite on, those are no obstacle
    // either.
    QVERIFY(CHelper::copyDirectoryFiles(dir.filePath("from"), dir.filePath("to"), true));
    QFile b(dir.filePath("to/sub/b"));
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray("from/sub/b"));
}

// A copy of sleep under a name of this test alone: other programs on the machine may run sleep too, and
// killProcess must hit only ours.
void tst_CHelper::processesBySpawnedChildren()
{
    // The process id keeps two runs of this test at the same time from counting or killing each
    // other's children.
    const QString name = QStringLiteral("zusleep-%1").arg(QCoreApplication::applicationPid());
    const QString program = m_dir.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QCOMPARE(CHelper::isRunNums(name), 0);
    // With no process of that name there is nothing to end, and that is reported as false.
    QVERIFY(!CHelper::killProcess(name));

    // QProcess can be neither copied nor moved, hence the pointers. Its destructor kills a child
    // that still runs, so a check that fails halfway leaves no sleeping process behind.
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        children.push_back(std::make_unique<QProcess>());
        // 600 seconds is far beyond the waits below, so a child that ends in time was ended by
        // killProcess and not by its own clock.
        children.back()->start(program, { QStringLiteral("600") });
        QVERIFY(children.back()->waitForStarted(10000));
    }
    QVERIFY(CHelper::isRunProcess(name));
    QCOMPARE(CHelper::isRunNums(name), 2);
    QVERIFY(!CHelper::isRunProcess(name.toUpper())); // case-sensitive
    // Drops the last digit of the process id, so the searched name is a true prefix of the running
    // one.
    QVERIFY(!CHelper::isRunProcess(name.left(name.size() - 1))); // whole name, not a prefix

    QVERIFY(CHelper::killProcess(name));
    for (const auto &child : children) {
        // A signal takes effect some time after it is sent. Waiting for both children keeps the
        // final count from seeing one that is still on its way out.
        QVERIFY(child->waitForFinished(10000));
        QCOMPARE(child->exitStatus(), QProcess::CrashExit); // ended by the signal
    }
    QCOMPARE(CHelper::isRunNums(name), 0);
}

void tst_CHelper::ownNameAloneIsNotRunning()
{
    // This very process runs under that name, so false and 0 show that the caller is left out of
    // the search. A second run of the same test binary at the same time would be counted.
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(!CHelper::isRunProcess(own));
    QCOMPARE(CHelper::isRunNums(own), 0);
}

void tst_CHelper::autostartEntryMadeAndRemoved()
{
    // A program path with every character the Exec quoting must escape.
    const QString folder = m_dir.filePath(QStringLiteral("my \"apps\" $HOME `x` 100% a\\b"));
    QVERIFY(QDir().mkpath(folder));
    // The blank in the file name, like those in the folder, would split the command if the quoting
    // were lost.
    const QString program = folder + QStringLiteral("/ZuRemote Main");
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), program));
    const QString name = QStringLiteral("../Zu Remote");
    // How the name turns into a file name: of "../Zu Remote" the first dot becomes "_", the second
    // stays, the slash and the blank become "_", which gives "_._Zu_Remote".
    const QString file = m_dir.filePath(QStringLiteral("config/autostart/_._Zu_Remote.desktop"));

    QVERIFY(!CHelper::isAutoRun(name));
    CHelper::AutoRunWithSystem(true, name, program);
    QVERIFY2(QFileInfo::exists(file), qPrintable(QDir(m_dir.filePath("config/autostart")).entryList().join(',')));
    // Used as a path, the leading "../" of the name would have put the entry into config/ itself,
    // so that folder must hold no files.
    QCOMPARE(QDir(m_dir.filePath("config")).entryList(QDir::Files).size(), 0); // nothing outside autostart/
    QVERIFY(CHelper::isAutoRun(name));

    // GLib reads the entry on its own: its key file unescapes the string, its shell parser the quoting
    // (the same rules inside double quotes); "%%" is the entry's own escape of "%".
    QProcess python;
    // The arguments go to python3 without a shell in between, so the script and the file path
    // arrive unchanged.
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sys, gi; gi.require_version('GLib', '2.0'); from gi.repository import GLib\n"
                           "k = GLib.KeyFile(); k.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)\n"
                           "ok, argv = GLib.shell_parse_argv(k.get_string('Desktop Entry', 'Exec'))\n"
                           "print(len(argv)); print(argv[0].replace('%%', '%'))\n"
                           "print(k.get_string('Desktop Entry', 'Name'))"),
            file });
    // Also false if python3 could not be started at all.
    QVERIFY(python.waitForFinished(20000));
    // A Python exception, such as a missing gi module or an unreadable key, ends in a nonzero exit
    // code.
    QCOMPARE(python.exitCode(), 0);
    const QStringList parsed = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
    // One argument means that the blanks and quotes in the path did not split the command.
    QCOMPARE(parsed.value(0), QStringLiteral("1"));
    QCOMPARE(parsed.value(1), program);
    // Only the file name is cleaned; the Name key keeps the text as given, with dots, slash and
    // blank.
    QCOMPARE(parsed.value(2), name);

    // Removal needs only the name, from which the same file name is derived again; the program may
    // be empty.
    CHelper::AutoRunWithSystem(false, name, QString());
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!CHelper::isAutoRun(name));
}

namespace {
// True only if the folder and each one above it up to "/" belongs to root and can't be written by
// group or others. One loose parent is enough for false, because whoever may write there can swap
// what lies below.
bool rootOnlyChain(QString folder)
{
    for (;;) {
        struct stat info = {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != 0
            || (info.st_mode & (S_IWGRP | S_IWOTH)))
            return false;
        if (folder == QLatin1String("/"))
            return true;
        // Goes one level up: "/a/b" becomes "/a", then "/", where the loop ends.
        folder = QFileInfo(folder).absolutePath();
    }
}
} // namespace

void tst_CHelper::elevationRefused_data()
{
    QTest::addColumn<QString>("layout"); // what the row builds
    QTest::addColumn<QString>("reason"); // part of the log line, as root
    // Holds where the system's temporary folder lies in /tmp, as the expected text names that
    // folder.
    QTest::newRow("file in a temporary folder") << "temp"
                                                << "/tmp is writable by others";
    // The reason is searched for inside the log line, so the end of a path is enough and the
    // random folder name before it doesn't matter.
    QTest::newRow("group-writable folder above") << "groupdir"
                                                 << "shared is writable by others";
    QTest::newRow("group-writable file") << "groupfile"
                                         << "tool is writable by others";
    QTest::newRow("file of another user") << "otheruser"
                                          << "tool does not belong to root";
    QTest::newRow("symlink into a temporary folder") << "symlink"
                                                     << "/tmp is writable by others";
    QTest::newRow("missing file") << "missing"
                                  << "does not exist";
    QTest::newRow("a folder") << "folder"
                              << "is not a file";
    // The empty reason marks the one row in which the helper must not refuse.
    QTest::newRow("root-only folder and file") << "safe" << QString();
}

void tst_CHelper::elevationRefused()
{
    QFETCH(QString, layout);
    QFETCH(QString, reason);
    const bool root = ::geteuid() == 0;
    // Only the accepting row depends on root and on the build tree, so only that one is skipped;
    // the refusals run for an ordinary user too.
    if (reason.isEmpty() && !(root && rootOnlyChain(QCoreApplication::applicationDirPath())))
        QSKIP("needs root and a build tree in folders only root may write");

    // Below the build tree (root-only when the tree is root's), never below /tmp unless the row wants it.
    QTemporaryDir safeDir(QCoreApplication::applicationDirPath() + QStringLiteral("/elevate-XXXXXX"));
    QTemporaryDir tempDir;
    QVERIFY(safeDir.isValid() && tempDir.isValid());
    ::chmod(QFile::encodeName(safeDir.path()).constData(), 0700);
    // The mode is set after the copy, since QFile::copy takes over the permissions of /bin/true.
    // The path is returned so that the call can stand inside another one.
    const auto makeTool = [](const QString &path, mode_t mode) {
        QFile::copy(QStringLiteral("/bin/true"), path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    QString program;
    if (layout == "temp") {
        program = makeTool(tempDir.filePath("tool"), 0755);
    } else if (layout == "groupdir") {
        QDir(safeDir.path()).mkdir("shared");
        ::chmod(QFile::encodeName(safeDir.filePath("shared")).constData(), 0775);
        program = makeTool(safeDir.filePath("shared/tool"), 0755);
    } else if (layout == "groupfile") {
        program = makeTool(safeDir.filePath("tool"), 0775);
    } else if (layout == "otheruser") {
        program = makeTool(safeDir.filePath("tool"), 0755);
        // Only root may give a file away. For an ordinary user the copy is already not root's, so
        // the row holds without the change.
        if (root)
            QCOMPARE(::chown(QFile::encodeName(program).constData(), 65534, 65534), 0);
    } else if (layout == "symlink") {
        program = safeDir.filePath("link");
        // The link lies in the strict folder and its target in the temporary one, so checking only
        // the folders above the link would let it through.
        QVERIFY(QFile::link(makeTool(tempDir.filePath("tool"), 0755), program));
    } else if (layout == "missing") {
        program = safeDir.filePath("missing");
    } else if (layout == "folder") {
        program = safeDir.path();
    } else {
        program = makeTool(safeDir.filePath("tool"), 0755);
    }

    // Has to exist before the call, or the refusal would be logged without being counted.
    testsupport::MessageCapture log;
    const bool started = CHelper::runApplicationAsAdmin(program);
    if (reason.isEmpty()) {
        QCOMPARE(log.count("refused"), 0); // whether pkexec itself is installed is the machine's business
        return;
    }
    QVERIFY(!started);
    QCOMPARE(log.count("runApplicationAsAdmin refused"), 1);
    // Without root the build tree may belong to the tester, and the refusal may then name another
    // cause than the row expects. A missing file is reported as such for any user.
    if (root || layout == "missing")
        QVERIFY2(log.lines().join('\n').contains(reason), qPrintable(log.lines().join('\n')));
}

void tst_CHelper::figuresAndFixedAnswers()
{
    QCOMPARE(CHelper::IsRunAsAdmin(), ::geteuid() == 0);
    QVERIFY(!CHelper::isInstallOffice() && !CHelper::isInstallPPT() && !CHelper::isInstallWord());
    QVERIFY(!CHelper::isSystemWin10());
    QCOMPARE(CHelper::getDiskFree(QString()), quint64(0));
    QCOMPARE(CHelper::getDiskFree(QStringLiteral("relative")), quint64(0)); // one part: no drive
    QVERIFY(CHelper::getDiskFree(m_dir.path()) > 0);
    // None of these three levels exists, so the answer has to come from m_dir further up.
    QVERIFY(CHelper::getDiskFree(m_dir.filePath("not/yet/there")) > 0); // the nearest existing folder's
    QVERIFY(!CHelper::isRemovable(QString()));
    QVERIFY(CHelper::getCurrentMaxMemMb() > 1024 * 1024);
    // The load changes from run to run, so only its range can be checked.
    const double cpu = CHelper::instance()->getCpuUsage();
    QVERIFY(cpu >= 0.0 && cpu <= 100.0);
}

void tst_CHelper::mSleepProcessesEvents()
{
    bool fired = false;
    // A zero timer fires only when events are processed. A sleep that merely blocks the thread
    // would leave the flag false.
    QTimer::singleShot(0, this, [&] { fired = true; });
    CHelper::mSleep(20);
    QVERIFY(fired);
}

QTEST_MAIN(tst_CHelper)
#include "tst_chelper.moc"
