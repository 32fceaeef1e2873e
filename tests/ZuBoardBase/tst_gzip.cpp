// The snapshot replies' inflater against gzip streams written by Python's gzip module.
#include "zugzip.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Lets Python compress the bytes through its standard input and output. If it can't be started,
// the result is empty.
QByteArray pythonGzip(const QByteArray &plain)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QStringLiteral("import gzip,sys; sys.stdout.buffer.write(gzip.compress(sys.stdin.buffer.read()))") });
    python.write(plain);
    // Python reads until end of input; without this it would never finish and the wait would run
    // out.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    return python.readAllStandardOutput();
}

QByteArray noise(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator generator(7);
    for (char &c : data)
        c = char(generator.bounded(256));
    return data;
}

} // namespace

class tst_Gzip : public QObject
{
    Q_OBJECT
private slots:
    void inflate_data();
    void inflate();
};

void tst_Gzip::inflate_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qint64>("limit");
    constexpr qint64 kAmple = 64 * 1024 * 1024;
    const QByteArray abc = pythonGzip("abc");
    // Stops here if Python gave nothing, since empty input counts as valid and would blur the rows
    // below.
    QVERIFY(abc.startsWith("\x1f\x8b"));
    QTest::newRow("abc") << abc << true << QByteArray("abc") << kAmple;
    // The missing byte belongs to the gzip trailer: the data is complete, yet the stream must be
    // refused.
    QTest::newRow("cut short by one byte") << abc.left(abc.size() - 1) << false << QByteArray() << kAmple;
    QTest::newRow("plain JSON") << QByteArray(R"({"code":0})") << false << QByteArray() << kAmple;
    QTest::newRow("empty") << QByteArray() << true << QByteArray() << kAmple;
    // 22 bytes repeated 20000 times make 440000, so a limit of 440000 passes below and 439999
    // fails.
    const QByteArray text = QByteArray("{\"brushstr\":\"stroke\"},").repeated(20000); // small input, large output
    QTest::newRow("over 32 KiB out") << pythonGzip(text) << true << text << kAmple;
    const QByteArray random = noise(100000); // incompressible: input and output over 32 KiB
    QTest::newRow("over 32 KiB both ways") << pythonGzip(random) << true << random << kAmple;
    QTest::newRow("bytes after the member") << abc + "trailing" << true << QByteArray("abc") << kAmple;
    QTest::newRow("output just within the limit") << pythonGzip(text) << true << text << qint64(text.size());
    QTest::newRow("negative limit") << abc << false << QByteArray() << qint64(-1);
    // The limit is checked even when there is nothing to inflate.
    QTest::newRow("empty with a negative limit") << QByteArray() << false << QByteArray() << qint64(-1);
    QTest::newRow("output one byte past the limit") << pythonGzip(text) << false << QByteArray() << qint64(text.size() - 1);
}

void tst_Gzip::inflate()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, limit);
    // Filled beforehand to show that a success replaces the content instead of appending to it.
    QByteArray output("left over");
    QCOMPARE(gzipDecompress(input, output, limit), ok);
    if (ok)
        QCOMPARE(output, expected);
    // Holds after a failure too. With a limit of -1 the output must be empty, so even the old
    // content has to go.
    QVERIFY(output.size() <= qMax(limit, qint64(0)));
}

QTEST_GUILESS_MAIN(tst_Gzip)
#include "tst_gzip.moc"
