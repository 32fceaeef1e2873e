// The main program's log sinks, through a child process (the handler is process-wide and set up once):
// the line pattern, level filtering, lines from several threads, and the last lines before a fatal end.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs a separate probe program once for each test or data row and judges only what it leaves
// behind: how it ended, the lines in its log file and its standard error. runProbe passes the log
// path, sink flags, level and mode as arguments and returns the results in a ProbeRun. Its
// defaults stay when the child does not finish, so a -1 status or an empty line list fails the
// tests' checks.
struct ProbeRun
{
    int exitStatus = -1;
    QStringList fileLines;
    QString standardError;
};

ProbeRun runProbe(const QString &file, int flags, int level, const QString &mode)
{
    QProcess probe;
    probe.start(QStringLiteral(SPDLOGPROBE), { file, QString::number(flags), QString::number(level), mode });
    ProbeRun run;
    if (!probe.waitForFinished(60000))
        return run;
    // 1000 lies outside the 0 to 255 range of Unix exit codes, so an abnormal end cannot be
    // mistaken for a code the probe returned.
    run.exitStatus = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : 1000;
    run.standardError = QString::fromUtf8(probe.readAllStandardError());
    QFile log(file);
    // A file that cannot be opened leaves the list empty, just as an empty file does. Skipping
    // empty parts drops the piece after the last newline: "a\nb\n" gives two lines, not three.
    if (log.open(QIODevice::ReadOnly))
        run.fileLines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    return run;
}

} // namespace

class tst_QSpdLog : public QObject
{
    Q_OBJECT
private slots:
    // The last lines before a fatal message, the fatal one included, reach the file.
    void fatalEndKeepsTheLastLines()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("logs/run.log"); // the folder is created by the sink
        const ProbeRun run = runProbe(file, 0x44, 0, "fatal");
        QCOMPARE(run.exitStatus, 1000); // aborted
        QCOMPARE(run.fileLines.size(), 5);
        // Anchored at both ends, so extra text around a line fails the match; the only capture is
        // the message after "]: ".
        const QRegularExpression pattern(
            R"(^\[\d{8} \d{2}:\d{2}:\d{2}\.\d{3}\]\[TID \d+\]\[ET \d+\]\[spdlogprobe\.cpp:\d+ int main\(int, char\*\*\)\]: (.*)$)");
        QStringList texts;
        for (const QString &line : run.fileLines) {
            const QRegularExpressionMatch match = pattern.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            texts << match.captured(1);
        }
        QCOMPARE(texts,
            QStringList({ "a debug line", "an info line", "a warning line", "a critical line", "the fatal line" }));
        QVERIFY(run.standardError.contains("the fatal line"));
    }

    void levelFilters_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("trace keeps all") << 0 << QStringList { "debug", "info", "warning", "critical", "fatal" };
        QTest::newRow("warn") << 3 << QStringList { "warning", "critical", "fatal" };
        // Levels follow spdlog's scale, where critical is 5: the "critical line" is dropped here
        // and only the fatal one passes.
        QTest::newRow("critical") << 5 << QStringList { "fatal" };
    }
    void levelFilters()
    {
        QFETCH(int, level);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        const ProbeRun run = runProbe(dir.filePath("run.log"), 0x40, level, "fatal");
        // Must come before the loop: a failed compare leaves the test, so at(i) stays in range.
        QCOMPARE(run.fileLines.size(), kept.size());
        for (int i = 0; i < kept.size(); ++i)
            QVERIFY2(run.fileLines.at(i).contains(kept.at(i) + " line"), qPrintable(run.fileLines.at(i)));
    }

    // 4 threads x 1000 lines: every line whole, once, in each thread's order.
    void linesFromFourThreads()
    {
        QTemporaryDir dir;
        const ProbeRun run = runProbe(dir.filePath("run.log"), 0x40, 0, "threads");
        QCOMPARE(run.exitStatus, 0);
        QCOMPARE(run.fileLines.size(), 4000);
        const QRegularExpression text(R"(\]: thread (\d) line (\d+)$)");
        int next[4] = { 0, 0, 0, 0 };
        for (const QString &line : run.fileLines) {
            const QRegularExpressionMatch match = text.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const int thread = match.captured(1).toInt();
            // Each thread has its own counter, so lines may interleave freely, but thread 2 must
            // still show 0, 1, 2 in turn; a repeated or skipped number fails.
            QCOMPARE(match.captured(2).toInt(), next[thread]++);
        }
    }

    void noSinkFlagsAcceptsAndDropsMessages()
    {
        QTemporaryDir dir;
        const ProbeRun run = runProbe(dir.filePath("run.log"), 0x08, 0, "threads");
        // Shows that the probe really ran to its end, since an unfinished run would also have no
        // lines.
        QCOMPARE(run.exitStatus, 0);
        QVERIFY(run.fileLines.isEmpty());
        QVERIFY(!run.standardError.contains("thread 0 line 0"));
    }
};

QTEST_GUILESS_MAIN(tst_QSpdLog)
#include "tst_qspdlog.moc"
