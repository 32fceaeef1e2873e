// The log line's time stamp against QDateTime's text for the same instant and zone: daylight saving
// switches, odd offsets, times before the epoch, and a zone changed while the process runs.
#include "logtime.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

namespace {

QByteArray qtText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd hh:mm:ss-zzz").toUtf8(); }

QByteArray ourText(qint64 ms)
{
    QByteArray out("x");
    QLog::appendLogTime(out, ms);
    return out.mid(1); // appends, never replaces
}

void useZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    ::tzset();
}

} // namespace

class tst_LogTime : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { qunsetenv("TZ"); }
    void sameTextAsQDateTime_data();
    void sameTextAsQDateTime();
    void zoneChangeShowsFromTheNextSecond();
    void clockIsTheWallClock();
};

void tst_LogTime::sameTextAsQDateTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("UTC, the epoch") << QByteArray("UTC") << qint64(0);
    QTest::newRow("UTC, a millisecond before the epoch") << QByteArray("UTC") << qint64(-1);
    QTest::newRow("Berlin, last ms of winter time") << QByteArray("Europe/Berlin") << qint64(1774745999999);
    QTest::newRow("Berlin, first ms of summer time") << QByteArray("Europe/Berlin") << qint64(1774746000000);
    QTest::newRow("Berlin, first pass of the repeated hour") << QByteArray("Europe/Berlin") << qint64(1792888200050);
    QTest::newRow("Berlin, second pass of the repeated hour") << QByteArray("Europe/Berlin") << qint64(1792891800005);
    QTest::newRow("St John's, half-hour offset") << QByteArray("America/St_Johns") << qint64(1782907200123);
    QTest::newRow("Kathmandu, 45-minute offset") << QByteArray("Asia/Kathmandu") << qint64(1782907201123);
}

void tst_LogTime::sameTextAsQDateTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, ms);
    useZone(zone);
    QCOMPARE(ourText(ms), qtText(ms));
    QCOMPARE(ourText(ms + 7), qtText(ms + 7)); // the same second again, from the cache
}

void tst_LogTime::zoneChangeShowsFromTheNextSecond()
{
    const qint64 ms = 1782907300123; // a second no row above used: the cache is per second
    useZone("UTC");
    QCOMPARE(ourText(ms), QByteArray("2026-07-01 12:01:40-123"));
    useZone("Asia/Tokyo");
    QCOMPARE(ourText(ms + 1000), QByteArray("2026-07-01 21:01:41-123"));
}

void tst_LogTime::clockIsTheWallClock()
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 ours = QLog::logClockNowMs();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(before <= ours && ours <= after);
}

QTEST_GUILESS_MAIN(tst_LogTime)
#include "tst_logtime.moc"
