// sendCtkMsg through the framework's event admin: dropped before the admin starts, asynchronous, each
// sender's order kept, handlers off the GUI thread.
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "testgate.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <thread>

namespace {

// Each handler registers for this topic and each message is sent to it; the two must stay equal,
// or the waits below time out with nothing received.
const QString kTopic = QStringLiteral("org/chengling/ZuRemote/DesktopShare");

struct Received
{
    QString title;
    int sender = -1;
    int sequence = -1;
    bool onGuiThread = false;
    bool afterReturn = false;
};

// handleEvent is expected to run off the GUI thread while the test thread polls received(), so the
// list is touched only under m_mutex.
class Handler : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    // Each handler call first waits (bounded) for the gate; it records whether the gate was open by then.
    bool waitForGate = false;
    testsupport::Gate gate;

    void handleEvent(const ctkEvent &event) override
    {
        // Stays true for a handler that doesn't wait, so afterReturn only means something in a
        // test that sets waitForGate.
        bool afterReturn = true;
        if (waitForGate)
            afterReturn = gate.waitFor(testsupport::kTestBound);
        // Filled before the lock is taken, so the mutex covers nothing but the append.
        Received r { event.getProperty("title").toString(), event.getProperty("sender").toInt(),
                     event.getProperty("sequence").toInt(), QThread::currentThread() == qApp->thread(), afterReturn };
        QMutexLocker lock(&m_mutex);
        m_received.append(r);
    }
    // Returns a copy made under the lock, so a caller can loop over it while events still arrive.
    // Each call is a new snapshot.
    QList<Received> received() const
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }

private:
    mutable QMutex m_mutex;
    QList<Received> m_received;
};

} // namespace

class tst_SendCtkMsg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs the slots in the order declared. This one has to come first: it needs the
    // framework without an event admin, then starts the one the later tests send through.
    void droppedBeforeTheEventAdminStarts();
    void returnsBeforeAnyHandlerRuns();
    void twoSendersKeepTheirOrderOffTheGuiThread();

private:
    ZuMainController *m_controller = nullptr;
    ctkPluginContext *m_context = nullptr;
};

void tst_SendCtkMsg::initTestCase()
{
    QVERIFY(ctkPluginFrameworkLauncher::start()); // the framework alone, no event admin yet
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    m_controller = ZuMainController::getInstance();
    m_controller->setContext(m_context);
}

void tst_SendCtkMsg::droppedBeforeTheEventAdminStarts()
{
    Handler handler;
    // Registered before the admin starts, so a dropped "early" message can't be put down to a
    // handler that came too late.
    m_context->registerService(QStringList(ctkEventHandler_iid), &handler, { { ctkEventConstants::EVENT_TOPIC, kTopic } });
    m_controller->sendCtkMsg(kTopic, { { "title", "early" } });
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_controller->sendCtkMsg(kTopic, { { "title", "late" } });
    // One event could be either message, so the title is checked next: had "early" been held back
    // and delivered, it would stand first.
    QTRY_COMPARE_WITH_TIMEOUT(handler.received().size(), 1, 10000);
    QCOMPARE(handler.received().first().title, QStringLiteral("late"));
}

void tst_SendCtkMsg::returnsBeforeAnyHandlerRuns()
{
    Handler handler;
    // The wait is bounded so that a synchronous send fails on afterReturn instead of blocking the
    // test forever: the gate opens only after sendCtkMsg returns.
    handler.waitForGate = true;
    m_context->registerService(QStringList(ctkEventHandler_iid), &handler, { { ctkEventConstants::EVENT_TOPIC, kTopic } });
    m_controller->sendCtkMsg(kTopic, { { "title", "startShare" } });
    handler.gate.open(); // a handler that ran inside sendCtkMsg found the gate shut
    QTRY_COMPARE_WITH_TIMEOUT(handler.received().size(), 1, 20000);
    QVERIFY(handler.received().first().afterReturn);
    QVERIFY(!handler.received().first().onGuiThread);
}

void tst_SendCtkMsg::twoSendersKeepTheirOrderOffTheGuiThread()
{
    constexpr int kPerSender = 500;
    Handler handler;
    m_context->registerService(QStringList(ctkEventHandler_iid), &handler, { { ctkEventConstants::EVENT_TOPIC, kTopic } });
    // kPerSender needs no capture because it is a constant expression whose value alone is used.
    auto send = [this](int sender) {
        for (int i = 0; i < kPerSender; ++i)
            m_controller->sendCtkMsg(kTopic, { { "title", "secondAdd" }, { "sender", sender }, { "sequence", i } });
    };
    std::thread first(send, 0);
    std::thread second(send, 1);
    first.join();
    second.join();
    QTRY_COMPARE_WITH_TIMEOUT(handler.received().size(), 2 * kPerSender, 20000);

    // next[s] is the sequence number expected from sender s. Senders may interleave: 0/0, 1/0, 0/1
    // passes. After 0/0, an event 0/2 fails, since next[0] is 1.
    int next[2] = { 0, 0 };
    for (const Received &r : handler.received()) {
        QVERIFY(r.sender == 0 || r.sender == 1);
        QCOMPARE(r.sequence, next[r.sender]);
        ++next[r.sender];
        QVERIFY(!r.onGuiThread);
    }
    // The total of 1000 alone doesn't show that each sender contributed its 500.
    QCOMPARE(next[0], kPerSender);
    QCOMPARE(next[1], kPerSender);
}

QTEST_GUILESS_MAIN(tst_SendCtkMsg)
#include "tst_sendctkmsg.moc"
