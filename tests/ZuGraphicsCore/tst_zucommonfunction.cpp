/*
 * Checks three groups of helpers: handing work to another thread while the caller keeps processing
 * events, fitting a point's box into a rectangle, and converting JSON to and from strings. The
 * threading tests share local variables between the test thread and the work, and a Watchdog turns
 * a wait that never ends into an abort. The data-driven tests pair a _data slot that fills rows
 * with a slot of the same name that fetches them, so column names and types must match on both
 * sides.
 */
#include <zucommonfunction.h>
#include <zuqtconvert.h>

#include "messagecapture.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Aborts the process when a wait never ends, instead of letting the test hang until ctest kills it.
class Watchdog
{
public:
    // The thread starts during construction and sleeps on m_wake until the destructor sets m_done
    // or the time runs out. The predicate covers a spurious wake and a destructor that runs before
    // the wait begins.
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_lock);
              // With a predicate, wait_for returns false when the time is up and m_done is still
              // unset, so a test that ends in time never reaches qFatal.
              if (!m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
                  qFatal("watchdog: commitQtMainFunc did not return");
          })
    {
    }
    // Ends the wait early on every way out of a test, including the early return of a failed
    // QCOMPARE.
    ~Watchdog()
    {
        {
            // The flag changes under the lock, so the thread cannot test it, miss the notify and
            // then sleep for the full time. The lock is released before join, because the thread
            // needs it to wake up.
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    // Declared last: members are built in declaration order, and the thread uses the lock, the
    // condition and the flag as soon as it starts.
    std::thread m_thread;
};

} // namespace

class tst_ZuCommonFunction : public QObject
{
    Q_OBJECT
private slots:
    void workThatEndsAtOnce();
    void workRunsOnTheWorkerWhileEventsFlow();
    void nestedCallsRunInCommitOrder();
    void adjustPoint_data();
    void adjustPoint();
    void jsonReaders_data();
    void jsonReaders();
    void jsonWriters();
};

// Very short work can finish before the caller has begun to wait. A thousand rounds give a lost
// wake-up many chances to show, and the watchdog would then abort.
void tst_ZuCommonFunction::workThatEndsAtOnce()
{
    Watchdog watchdog(120);
    int runs = 0;
    for (int i = 0; i < 1000; ++i)
        ZuQtConvert::commitQtMainFunc([&runs] { ++runs; });
    // A plain int is enough because the test relies on each call returning after its work has run.
    QCOMPARE(runs, 1000);
}

void tst_ZuCommonFunction::workRunsOnTheWorkerWhileEventsFlow()
{
    Watchdog watchdog(120);
    std::mutex lock;
    std::condition_variable wake;
    bool timerFired = false;
    std::thread::id workerThread;
    // The timer fires only if the caller keeps processing events while it waits; the work waits
    // for the timer, so a caller that blocked would never return.
    QTimer::singleShot(0, this, [&] {
        // Written under the mutex that the work waits with, so the wake-up cannot fall between its
        // check of the flag and its sleep.
        std::lock_guard<std::mutex> guard(lock);
        timerFired = true;
        wake.notify_all();
    });
    ZuQtConvert::commitQtMainFunc([&] {
        workerThread = std::this_thread::get_id();
        std::unique_lock<std::mutex> guard(lock);
        // The predicate also handles a timer that fired before the work got here; then there is no
        // wait at all.
        wake.wait(guard, [&] { return timerFired; });
    });
    QVERIFY(timerFired);
    QVERIFY(workerThread != std::this_thread::get_id());
}

// The main thread commits the outer work and waits, its event loop delivers the queued lambda, and
// that lambda commits the inner work from inside the first wait. The expected order is therefore
// nested call, outer work, inner work.
void tst_ZuCommonFunction::nestedCallsRunInCommitOrder()
{
    Watchdog watchdog(120);
    std::mutex lock;
    std::condition_variable wake;
    bool nestedCallMade = false;
    QStringList order;
    // Takes the same non-recursive mutex as the waits below, so it must not be called while a
    // guard is held. The inner braces in both lambdas end their guards for this reason.
    auto note = [&](const QString &what) {
        std::lock_guard<std::mutex> guard(lock);
        order << what;
    };
    bool innerReturned = false;
    // The outer work is held until an event of the outer wait has made a nested call; that call
    // queues behind the outer work and its own wait runs inside the outer one.
    QMetaObject::invokeMethod(this, [&] {
        note("nested call");
        {
            std::lock_guard<std::mutex> guard(lock);
            // Set before the inner commit. The inner work queues behind the outer work, which is
            // waiting for this flag, so the opposite order would block both.
            nestedCallMade = true;
        }
        wake.notify_all();
        ZuQtConvert::commitQtMainFunc([&] { note("inner work"); });
        innerReturned = true;
    }, Qt::QueuedConnection);
    ZuQtConvert::commitQtMainFunc([&] {
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return nestedCallMade; });
        }
        note("outer work");
    });
    QVERIFY(innerReturned);
    QCOMPARE(order, (QStringList { "nested call", "outer work", "inner work" }));
}

// A box that sticks out on the right is moved back by the overlap: 95 + 10 passes 100, so x
// becomes 90. If the box is larger than the rectangle, the right and bottom edges win: 100 - 150 =
// -50 and 100 - 120 = -20.
void tst_ZuCommonFunction::adjustPoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("right edge") << QPoint(95, 5) << QSize(10, 10) << QRect(0, 0, 100, 100) << QPoint(90, 5);
    QTest::newRow("inside") << QPoint(20, 30) << QSize(10, 10) << QRect(0, 0, 100, 100) << QPoint(20, 30);
    QTest::newRow("left and top") << QPoint(-5, -8) << QSize(10, 10) << QRect(0, 0, 100, 100) << QPoint(0, 0);
    QTest::newRow("bottom edge") << QPoint(50, 99) << QSize(10, 10) << QRect(0, 0, 100, 100) << QPoint(50, 90);
    QTest::newRow("offset rect") << QPoint(0, 0) << QSize(10, 10) << QRect(200, 300, 50, 50) << QPoint(200, 300);
    QTest::newRow("larger than rect") << QPoint(10, 10) << QSize(150, 120) << QRect(0, 0, 100, 100) << QPoint(-50, -20);
}

void tst_ZuCommonFunction::adjustPoint()
{
    QFETCH(QPoint, point);
    QFETCH(QSize, size);
    QFETCH(QRect, rect);
    QFETCH(QPoint, expected);
    QCOMPARE(ZuCommonFunction::adjustPoint(point, size, rect), expected);
}

void tst_ZuCommonFunction::jsonReaders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QJsonArray>("array");
    QTest::addColumn<bool>("message");
    QTest::newRow("object") << "{\"a\":1,\"b\":\"x\"}" << QJsonObject { { "a", 1 }, { "b", "x" } } << QJsonArray() << false;
    // Valid JSON of the other kind gives an empty result without a message; the message is for
    // text that does not parse.
    QTest::newRow("array") << "[1,2]" << QJsonObject() << QJsonArray { 1, 2 } << false;
    QTest::newRow("not JSON") << "{a:1" << QJsonObject() << QJsonArray() << true;
    QTest::newRow("empty") << "" << QJsonObject() << QJsonArray() << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("{\"k\":\"\xc3\xa4\"}") << QJsonObject { { "k", QString::fromUtf8("\xc3\xa4") } }
                               << QJsonArray() << false;
}

void tst_ZuCommonFunction::jsonReaders()
{
    QFETCH(QString, text);
    QFETCH(QJsonObject, object);
    QFETCH(QJsonArray, array);
    QFETCH(bool, message);
    QJsonObject readObject;
    QJsonArray readArray;
    QVariantMap readMap;
    QStringList written;
    {
        // The capture is limited to this block, and its lines are copied out before it ends, so
        // the comparisons below run without it.
        testsupport::MessageCapture log;
        readObject = ZuCommonFunction::getJsonObjectFromString(text);
        readArray = ZuCommonFunction::getJsonArrayFromString(text);
        readMap = ZuCommonFunction::getVariantMapFromString(text);
        written = log.lines(QtDebugMsg);
    }
    QCOMPARE(readObject, object);
    QCOMPARE(readArray, array);
    QCOMPARE(readMap, object.toVariantMap());
    QStringList expected;
    // Three readers get the same text, so a bad text is reported three times and a good one not at
    // all.
    for (int i = 0; message && i < 3; ++i)
        expected << "===> please check the string  \"" + text + "\"";
    QCOMPARE(written, expected);
}

// The map writer gives compact text, while the object and array writers indent by four spaces and
// end with a newline. The last check feeds written text back through the reader.
void tst_ZuCommonFunction::jsonWriters()
{
    QCOMPARE(ZuCommonFunction::getStringFromVariantMap({ { "key", 1 } }), QString("{\"key\":1}"));
    const QJsonObject object { { "a", 1 } };
    QCOMPARE(ZuCommonFunction::getStringFromJsonObject(object), QString("{\n    \"a\": 1\n}\n"));
    QCOMPARE(ZuCommonFunction::getStringFromJsonArray(QJsonArray { 1, "b" }), QString("[\n    1,\n    \"b\"\n]\n"));
    QCOMPARE(ZuCommonFunction::getJsonObjectFromString(ZuCommonFunction::getStringFromJsonObject(object)), object);
}

QTEST_GUILESS_MAIN(tst_ZuCommonFunction)
#include "tst_zucommonfunction.moc"
