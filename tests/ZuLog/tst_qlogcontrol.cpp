/*
 * Tests the log by running a probe program in its own process and reading what it leaves behind:
 * the log file, the echo on standard error and the crash folder. The probe also describes the
 * messages it sends, and those marked as kept are turned into patterns and matched against the
 * file's entries in order. The tests share no state; each prepares its own probe, runs it and then
 * reads the results.
 */
#include "logprobeprocess.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

namespace {

// Each entry on disk: the handler's line (ending "\r\n") and the writer's two "\n".
const QByteArray kEntryEnd = QByteArrayLiteral("\r\n\n\n");
// Checks the shape of the time stamp alone, as in [2026-07-01 12:01:40-123], since the probe's
// exact time is not known here.
const QString kTimePart = QStringLiteral(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d-\d{3}\])");

// An info message has no tag, so its line starts with the time; for other types the first letter
// is raised, "warning" giving "[Warning]".
QString tagFor(const QString &type)
{
    if (type == QLatin1String("info"))
        return QString();
    QString tag = type;
    tag[0] = tag[0].toUpper();
    return QLatin1Char('[') + tag + QLatin1Char(']');
}

// The whole line of a described message, with the time left open.
QRegularExpression expectedLine(const QJsonObject &message)
{
    const QString place
        = QStringLiteral("[%1][%2]").arg(message.value("file").toString()).arg(message.value("line").toInt());
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(tagFor(message.value("type").toString()))
        + kTimePart
        + QRegularExpression::escape(place + QLatin1Char('[') + message.value("function").toString() + QLatin1Char(']')
            + message.value("text").toString())
        + QLatin1Char('$');
    return QRegularExpression(pattern);
}

// Splits at the carriage return, which leaves the three line feeds of one entry's end at the start
// of the next piece, where they are cut off. "a\r\n\n\nb\r\n\n\n" gives "a" and "b"; the last
// piece becomes empty and is dropped. A line feed inside a message stays in its entry.
QStringList entriesOf(const QByteArray &content)
{
    QStringList entries;
    for (QByteArray entry : content.split('\r')) {
        if (entry.startsWith("\n\n\n"))
            entry.remove(0, 3);
        if (!entry.isEmpty())
            entries.append(QString::fromUtf8(entry));
    }
    return entries;
}

// Keeps the order of the messages, on which the comparison by index relies.
QList<QJsonObject> kept(const QList<QJsonObject> &described)
{
    QList<QJsonObject> result;
    for (const QJsonObject &message : described) {
        if (message.value("kept").toBool())
            result.append(message);
    }
    return result;
}

} // namespace

class tst_QLogControl : public QObject
{
    Q_OBJECT
private slots:
    void logFileIsNamedByStartTimeAndHoldsEveryLine();
    void echoToStandardErrorFollowsShowLog_data();
    void echoToStandardErrorFollowsShowLog();
    void givenFolderHoldsTheLogDirectly();
    void fatalMessageReachesTheFileBeforeTheProcessEnds();
    void logGoesToTheUsersFolder_data();
    void logGoesToTheUsersFolder();
};

void tst_QLogControl::logFileIsNamedByStartTimeAndHoldsEveryLine()
{
    LogProbeProcess probe;
    QVERIFY(probe.prepare());
    // The file name holds whole seconds. A start at 12:00:05.700 is named 12:00:05, which would
    // lie before a reading taken at 12:00:05.600; one second less allows for that.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    QVERIFY(probe.run({ QStringLiteral("exit") }));
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(!probe.crashed());
    QCOMPARE(probe.exitCode(), 0);

    const QStringList logs = probe.filesIn(probe.dataDir() + QStringLiteral("/logs"), QStringLiteral("*"));
    QCOMPARE(logs.size(), 1);
    const QString name = QFileInfo(logs.first()).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.log$)")).match(name).hasMatch(),
        qPrintable(name));
    // The quotes make .log literal text in the date format.
    const QDateTime started = QDateTime::fromString(name, QStringLiteral("yyyy-MM-dd-hh-mm-ss'.log'"));
    QVERIFY2(started >= before && started <= after, qPrintable(name));

    const QByteArray content = LogProbeProcess::readAll(logs.first());
    QVERIFY(content.endsWith("]last line before exit" + kEntryEnd));
    // Equal counts mean that no carriage return stands outside a complete entry end, so splitting
    // at it yields whole entries.
    QCOMPARE(content.count(kEntryEnd), content.count('\r'));
    const QStringList entries = entriesOf(content);
    const QList<QJsonObject> expected = kept(probe.described());
    // The 200 burst lines are not among the described messages. With n kept messages, entries 0 to
    // n - 2 are the described ones, n - 1 to n + 198 the burst, and n + 199 the last line before
    // exit.
    QCOMPARE(entries.size(), expected.size() + 200);
    for (int i = 0; i + 1 < expected.size(); ++i)
        QVERIFY2(expectedLine(expected.at(i)).match(entries.at(i)).hasMatch(), qPrintable(entries.at(i)));
    // The number in the text must match the position, so a lost, doubled or swapped line of the
    // burst fails here.
    for (int i = 0; i < 200; ++i)
        QVERIFY2(entries.at(expected.size() - 1 + i).endsWith(QStringLiteral("]burst %1").arg(i)),
            qPrintable(entries.at(expected.size() - 1 + i)));
    QVERIFY2(expectedLine(expected.last()).match(entries.last()).hasMatch(), qPrintable(entries.last()));

    // No tag in front of an info line: it opens with the bracket and the first digit of the year.
    QVERIFY(entries.filter(QStringLiteral("probe info line")).first().startsWith(QStringLiteral("[2")));
    QVERIFY(!content.contains("before installLog"));
    QVERIFY(!content.contains("QPainter::setRenderHint"));
    QVERIFY(!content.contains("iCCP"));
}

void tst_QLogControl::echoToStandardErrorFollowsShowLog_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("echoed");
    QTest::newRow("shown by default") << QStringList { QStringLiteral("exit") } << true;
    QTest::newRow("hidden") << QStringList { QStringLiteral("exit"), QStringLiteral("--hide-log") } << false;
}

// The option affects the echo alone: both rows must find the warning in the log file. An echoed
// line ends with a plain "\r\n", without the two line feeds added in the file.
void tst_QLogControl::echoToStandardErrorFollowsShowLog()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, echoed);
    LogProbeProcess probe;
    QVERIFY(probe.prepare());
    QVERIFY(probe.run(arguments));
    const QByteArray echo = probe.standardError();
    QCOMPARE(echo.contains("]probe warning line\r\n"), echoed);
    QCOMPARE(echo.contains("]libpng debug is kept\r\n"), echoed);
    QVERIFY(!echo.contains("iCCP"));
    QVERIFY(!echo.contains("QPainter::setRenderHint"));
    QVERIFY(echo.contains("before installLog")); // Qt's own output until the log is installed

    const QStringList logs = probe.filesIn(probe.dataDir() + QStringLiteral("/logs"), QStringLiteral("*.log"));
    QCOMPARE(logs.size(), 1);
    QVERIFY(LogProbeProcess::readAll(logs.first()).contains("]probe warning line" + kEntryEnd));
}

void tst_QLogControl::givenFolderHoldsTheLogDirectly()
{
    LogProbeProcess probe;
    QVERIFY(probe.prepare());
    // The space checks that the folder name passes through whole.
    const QString folder = probe.tempPath(QStringLiteral("given/log folder"));
    QVERIFY(probe.run({ QStringLiteral("exit"), QStringLiteral("--folder"), folder }));
    QCOMPARE(probe.filesIn(folder, QStringLiteral("*.log")).size(), 1);
    QVERIFY(probe.filesIn(probe.dataDir() + QStringLiteral("/logs"), QStringLiteral("*.log")).isEmpty());
    // The chosen folder moves just the log; the crash folder stays in the user's data location.
    QVERIFY(QFileInfo(probe.dataDir() + QStringLiteral("/logs/crashes")).isDir());
    QVERIFY(!QFileInfo::exists(probe.appDir() + QStringLiteral("/logs")));
}

// A fatal message ends the process by abort, so the log has to be written out before that, and the
// crash handler then runs as for any other abort.
void tst_QLogControl::fatalMessageReachesTheFileBeforeTheProcessEnds()
{
    LogProbeProcess probe;
    QVERIFY(probe.prepare());
    QVERIFY(probe.run({ QStringLiteral("fatal"), QStringLiteral("--hide-log") }));
    QVERIFY(probe.crashed());

    const QStringList logs = probe.filesIn(probe.dataDir() + QStringLiteral("/logs"), QStringLiteral("*.log"));
    QCOMPARE(logs.size(), 1);
    const QStringList entries = entriesOf(LogProbeProcess::readAll(logs.first()));
    const QJsonObject fatal = probe.described().last();
    QCOMPARE(fatal.value("type").toString(), QStringLiteral("fatal"));
    // Must come before last(), which may not be called on an empty list.
    QVERIFY(!entries.isEmpty());
    QVERIFY2(expectedLine(fatal).match(entries.last()).hasMatch(), qPrintable(entries.last()));
    // Every line queued before the fatal one is there too, in order.
    QCOMPARE(entries.size(), kept(probe.described()).size());

    const QStringList dumps = probe.filesIn(probe.dataDir() + QStringLiteral("/logs/crashes"), QStringLiteral("*.dmp"));
    QCOMPARE(dumps.size(), 1);
    QCOMPARE(
        LogProbeProcess::readAll(probe.appDir() + QStringLiteral("/crash-marker")), "dump:" + dumps.first().toUtf8());
}

void tst_QLogControl::logGoesToTheUsersFolder_data()
{
    QTest::addColumn<bool>("appFolderWritable");
    QTest::newRow("program folder writable") << true;
    QTest::newRow("program folder read-only") << false;
}

// Wherever the program lies, its log and its crash folder are in the user's data location and nothing is
// made beside the program. A writable program folder shows the choice is not made by permission (root,
// as in CI, may write anywhere); the read-only one runs the probe as nobody when the test is root.
void tst_QLogControl::logGoesToTheUsersFolder()
{
    QFETCH(bool, appFolderWritable);
    LogProbeProcess probe;
    QVERIFY(probe.prepare());
    // Read and enter for everyone, write for nobody; the owner's write bit is added where it is
    // needed.
    const QFileDevice::Permissions readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (!appFolderWritable && ::geteuid() == 0) {
        // Root may write anywhere: the probe runs as nobody, in folders it may enter but not change.
        constexpr uid_t kNobody = 65534;
        // The other user has to pass through these folders to reach the program, while write
        // access stays with the owner, root.
        QVERIFY(QFile::setPermissions(probe.tempPath(QStringLiteral(".")), readAndEnter | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(probe.tempPath(QStringLiteral("app")), readAndEnter | QFileDevice::WriteOwner));
        // The home folder changes owner so that the probe, no longer root, can write there.
        QCOMPARE(::chown(QFile::encodeName(probe.homeDir()).constData(), kNobody, kNobody), 0);
        // Clearing the groups matters too, as root's supplementary groups could still grant
        // access. The numbers must agree with kNobody.
        probe.setCommandPrefix({ QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=65534"),
            QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups") });
    }
    if (appFolderWritable)
        QVERIFY(QFileInfo(probe.appDir()).isWritable());
    else
        QVERIFY(QFile::setPermissions(probe.appDir(), readAndEnter));
    // Taken after the set-up and before the run, hidden entries included. Both listings use the
    // same filter and default sorting, so they can be compared directly.
    const QStringList before = QDir(probe.appDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY(probe.run({ QStringLiteral("exit") }));
    // Write access returns before the checks on the results, because a user other than root cannot
    // delete files from a read-only folder and a failed check would leave them there.
    QVERIFY(QFile::setPermissions(probe.appDir(), readAndEnter | QFileDevice::WriteOwner));
    QCOMPARE(probe.exitCode(), 0);
    const QStringList logs = probe.filesIn(probe.dataDir() + QStringLiteral("/logs"), QStringLiteral("*.log"));
    QCOMPARE(logs.size(), 1);
    QVERIFY(LogProbeProcess::readAll(logs.first()).contains("]probe info line" + kEntryEnd));
    QVERIFY(QFileInfo(probe.dataDir() + QStringLiteral("/logs/crashes")).isDir());
    // The probe's own markers are its test hooks, not the log's: only they may appear beside it.
    QStringList after = QDir(probe.appDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    after.removeAll(QStringLiteral("crash-marker"));
    after.removeAll(QStringLiteral("sysconf-marker"));
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(tst_QLogControl)
#include "tst_qlogcontrol.moc"
