#include "rtctaskpool.h"
#include "testgate.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using testsupport::Gate;
constexpr auto kBound = testsupport::kTestBound;

class tst_RtcTaskPool : public QObject
{
    Q_OBJECT

private slots:
    void oneThreadRunsInCommitOrder();
    void futureCarriesResultAndException();
    void commitAfterShutdownThrows();
    void waitAndShutdownDrainsEverything();
    void shutdownDropsQueuedTasks();
    void serverQueryPoolHasOneThread();
};

void tst_RtcTaskPool::oneThreadRunsInCommitOrder()
{
    Gate gate;
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    rtc::RtcTaskPool pool(1); // after what its tasks touch: joined before that goes away
    const auto release = qScopeGuard([&] { gate.open(); }); // a failed check must not leave the worker held
    pool.commit([&] { gate.wait(); });
    QVERIFY(gate.waitEntered(1));
    std::vector<std::future<void>> done;
    for (int i = 0; i < 50; ++i) {
        auto task = [&, i] {
            std::lock_guard<std::mutex> guard(mutex);
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        };
        // Posted tasks share the queue of committed ones.
        if (i % 3 == 1)
            pool.post(task);
        else
            done.push_back(pool.commit(task));
    }
    // The last of the 50 is a posted one, which no future follows: an empty committed task after them all
    // is done only once they have run.
    done.push_back(pool.commit([] {}));
    gate.open();
    for (auto &future : done)
        QCOMPARE(future.wait_for(kBound), std::future_status::ready);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[size_t(i)] = i;
    QCOMPARE(order, expected);
    QCOMPARE(threads.size(), size_t(1));
    QVERIFY(*threads.begin() != std::this_thread::get_id());
}

void tst_RtcTaskPool::futureCarriesResultAndException()
{
    rtc::RtcTaskPool pool(2);
    auto value = pool.commit([] { return 42; });
    auto failing = pool.commit([]() -> int { throw std::logic_error("boom"); });
    QCOMPARE(value.get(), 42);
    QVERIFY_EXCEPTION_THROWN(failing.get(), std::logic_error);
    // The worker survived the throwing task.
    QCOMPARE(pool.commit([] { return 7; }).get(), 7);
    // A posted task's exception has no future to land in: dropped, and the worker goes on.
    pool.post([] { throw std::logic_error("posted boom"); });
    QCOMPARE(pool.commit([] { return 8; }).get(), 8);
}

void tst_RtcTaskPool::commitAfterShutdownThrows()
{
    rtc::RtcTaskPool pool(1);
    pool.shutdown();
    try {
        pool.commit([] {});
        QFAIL("commit after shutdown must throw");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("task pool have closed commit."));
    }
    pool.shutdown(); // a second shutdown is harmless
}

void tst_RtcTaskPool::waitAndShutdownDrainsEverything()
{
    Gate gate;
    std::atomic<int> ran { 0 };
    rtc::RtcTaskPool pool(1);
    pool.commit([&] { gate.wait(); });
    QVERIFY(gate.waitEntered(1));
    for (int i = 0; i < 20; ++i)
        pool.commit([&] { ++ran; });
    std::thread opener([&] { gate.open(); });
    pool.waitAndShutdown(); // returns only after every queued task ran
    opener.join();
    QCOMPARE(ran.load(), 20);
    QVERIFY_EXCEPTION_THROWN(pool.commit([] {}), std::runtime_error);
}

void tst_RtcTaskPool::shutdownDropsQueuedTasks()
{
    Gate gate;
    std::atomic<int> ran { 0 };
    rtc::RtcTaskPool pool(1);
    pool.commit([&] { gate.wait(); });
    QVERIFY(gate.waitEntered(1));
    auto dropped = pool.commit([&] { ++ran; });
    std::thread opener([&] {
        // Open the gate only once shutdown has closed the pool: then the queued task must not run.
        for (;;) {
            try {
                pool.commit([] {});
            } catch (const std::runtime_error &) {
                break;
            }
            std::this_thread::yield();
        }
        gate.open();
    });
    pool.shutdown(); // joins the worker once the running task ends
    opener.join();
    QCOMPARE(ran.load(), 0);
    QVERIFY_EXCEPTION_THROWN(dropped.get(), std::future_error); // broken promise, not a hang
}

void tst_RtcTaskPool::serverQueryPoolHasOneThread()
{
    rtc::RtcTaskPool &pool = rtc::RtcTaskPool::serverQueryPool();
    QCOMPARE(&pool, &rtc::RtcTaskPool::serverQueryPool());
    QCOMPARE(pool.threadCount(), 1);
    QCOMPARE(pool.commit([] { return 3; }).get(), 3);
}

QTEST_APPLESS_MAIN(tst_RtcTaskPool)
#include "tst_rtctaskpool.moc"
