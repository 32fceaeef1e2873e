/*
 * Checks how CMessageDispatcher registers receivers under numeric ids and delivers messages to
 * them. A synchronous post has reached its receivers when the call returns; an asynchronous one
 * waits in Qt's event queue until sendPostedEvents or the receiver's own thread delivers it. The
 * test receivers record id, value, event address and thread, and the tests compare these
 * afterwards. A message capture renewed for every test function and data row holds the
 * dispatcher's log lines. Apart from the check of the global instance, each test builds its own
 * dispatcher, so registrations do not carry over.
 */
#include "messagecapture.h"
#include "messagedispatcher.h"

#include <QCoreApplication>
#include <QMutex>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <optional>

namespace {

// Collects every dispatcher event it receives, with the thread that handled it.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<quint16> ids;
    QList<QVariant> values;
    // Kept only to compare addresses. The events are gone after delivery, so these pointers must
    // not be dereferenced.
    QList<const QEvent *> eventObjects;
    QThread *handledOn = nullptr;
    // Runs after the event has been recorded, so a change it makes to the event shows up only in
    // receivers served later.
    std::function<void(CLCustomEvent *)> onEvent;

    bool event(QEvent *e) override
    {
        if (e->type() == CLCustomEvent::kEventType) {
            // custom->type() gives the 16-bit message id and hides QEvent::type(), which is the
            // event type tested above.
            auto *custom = static_cast<CLCustomEvent *>(e);
            ids.append(custom->type());
            values.append(custom->data());
            eventObjects.append(e);
            handledOn = QThread::currentThread();
            if (onEvent)
                onEvent(custom);
            // Emitted last, and on the handling thread, so the recorded fields are complete when a
            // slot on another thread hears of it.
            emit received();
        }
        // Other events must reach the base class: it runs the queued call through which
        // receiverOnSecondThread deletes its receiver.
        return QObject::event(e);
    }
signals:
    void received();
};

} // namespace

class tst_MessageDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registerAndPost_data();
    void registerAndPost();
    void logLines_data();
    void logLines();
    void deadReceiverIsSkippedAndRemovedByNullUnregister();
    void syncPostSharesOneEvent();
    void syncPostSurvivesUnregisterInsideHandler();
    void asyncEventsAreDistinctAndCarryTheId();
    void receiverOnSecondThread();
    void globalInstanceIsStable();

private:
    std::optional<testsupport::MessageCapture> m_log;
};

void tst_MessageDispatcher::init()
{
    m_log.emplace();
}

// Qt Test calls this after a failed test too, so a capture does not reach into the next one.
void tst_MessageDispatcher::cleanup()
{
    m_log.reset();
}

// Each row registers some receivers, optionally unregisters, then posts asynchronously.
void tst_MessageDispatcher::registerAndPost_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("registrations");     // how often receiver A registers
    QTest::addColumn<int>("unregistrations");   // how often A unregisters afterwards
    QTest::addColumn<bool>("registerNull");
    // Tells whether the id is registered, not whether anybody received the message: the null
    // receiver row posts with success and delivers 0 events.
    QTest::addColumn<bool>("postResult");
    QTest::addColumn<int>("eventsForA");

    // The refusal happens at registration. The later post returns false because the id was never
    // entered.
    QTest::newRow("below the range is refused")       << 999 << 1 << 0 << false << false << 0;
    QTest::newRow("lowest id accepted")               << 1000 << 1 << 0 << false << true << 1;
    QTest::newRow("duplicate receiver gets two")      << 2006 << 2 << 0 << false << true << 2;
    // One unregister removes one entry, not every entry of that receiver: 2 - 1 leaves one event.
    QTest::newRow("one unregister leaves one")        << 2006 << 2 << 1 << false << true << 1;
    QTest::newRow("post after the last unregister")   << 2003 << 1 << 1 << false << false << 0;
    QTest::newRow("null receiver keeps the id alive") << 2008 << 0 << 0 << true << true << 0;
    QTest::newRow("highest id")                       << 65535 << 1 << 0 << false << true << 1;
}

void tst_MessageDispatcher::registerAndPost()
{
    QFETCH(int, id);
    QFETCH(int, registrations);
    QFETCH(int, unregistrations);
    QFETCH(bool, registerNull);
    QFETCH(bool, postResult);
    QFETCH(int, eventsForA);

    CMessageDispatcher dispatcher;
    Receiver a;
    for (int i = 0; i < registrations; ++i)
        dispatcher.Register(quint16(id), &a);
    if (registerNull)
        dispatcher.Register(quint16(id), nullptr);
    for (int i = 0; i < unregistrations; ++i)
        dispatcher.UnRegister(quint16(id), &a);

    QCOMPARE(dispatcher.PostLfMessageAsync(quint16(id), QVariant(true)), postResult);
    // Delivers what is queued for this receiver at once, without an event loop, so the count below
    // is final.
    QCoreApplication::sendPostedEvents(&a);
    QCOMPARE(a.ids.size(), eventsForA);
    for (quint16 received : qAsConst(a.ids))
        QCOMPARE(received, quint16(id));
}

void tst_MessageDispatcher::logLines_data()
{
    QTest::addColumn<int>("operation"); // 0 register, 1 unregister, 2 post, 3 async post
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("line");

    QTest::newRow("register refused") << 0 << 999 << "-------Register Message ID: 999 Is Invalid!-------";
    QTest::newRow("unregister refused") << 1 << 42 << "-------UnRegister Message ID: 42 Is Invalid!-------";
    QTest::newRow("sync post unknown") << 2 << 2001 << "-------PostMessage Message ID: 2001 Not Register!-------";
    QTest::newRow("async post unknown") << 3 << 2009 << "-------PostMessage Message ID: 2009 Not Register!-------";
    // An empty line means that nothing at all may be logged.
    QTest::newRow("accepted register is silent") << 0 << 1000 << QString();
    QTest::newRow("unknown unregister is silent") << 1 << 2005 << QString();
}

void tst_MessageDispatcher::logLines()
{
    QFETCH(int, operation);
    QFETCH(int, id);
    QFETCH(QString, line);

    CMessageDispatcher dispatcher;
    Receiver a;
    switch (operation) {
    case 0: dispatcher.Register(quint16(id), &a); break;
    case 1: dispatcher.UnRegister(quint16(id), &a); break;
    case 2: QVERIFY(!dispatcher.PostLfMessage(quint16(id), 1)); break;
    case 3: QVERIFY(!dispatcher.PostLfMessageAsync(quint16(id), 1)); break;
    }
    if (line.isEmpty()) {
        QVERIFY2(m_log->lines().isEmpty(), qPrintable(m_log->lines().join('|')));
    } else {
        QCOMPARE(m_log->lines(), QStringList { line });
        QCOMPARE(m_log->lastType(), QtDebugMsg);
    }
}

void tst_MessageDispatcher::deadReceiverIsSkippedAndRemovedByNullUnregister()
{
    CMessageDispatcher dispatcher;
    Receiver alive;
    auto *doomed = new Receiver;
    // Registered ahead of the living receiver, so the post has to get past the dead entry to reach
    // it.
    dispatcher.Register(2000, doomed);
    dispatcher.Register(2000, &alive);
    // Deleted without unregistering: the dispatcher itself has to notice that the object is gone.
    delete doomed;

    QVERIFY(dispatcher.PostLfMessageAsync(2000, false));
    QCOMPARE(m_log->lines(), QStringList { "-------The Reciver is NULL!-------" });
    QCOMPARE(m_log->lastType(), QtCriticalMsg);
    QCoreApplication::sendPostedEvents(&alive);
    QCOMPARE(alive.ids.size(), 1);

    m_log->clear();
    dispatcher.UnRegister(2000, nullptr); // removes the dead entry
    QVERIFY(dispatcher.PostLfMessage(2000, true));
    // Silence shows that the dead entry was removed, since it would have been reported again.
    QVERIFY(m_log->lines().isEmpty());
    // One event from the asynchronous post and one from the synchronous post.
    QCOMPARE(alive.ids.size(), 2);

    // With only a dead entry left the post still succeeds.
    dispatcher.UnRegister(2000, &alive);
    auto *lonely = new Receiver;
    dispatcher.Register(2000, lonely);
    delete lonely;
    QVERIFY(dispatcher.PostLfMessage(2000, true));
    QCOMPARE(m_log->lines().size(), 1);
}

void tst_MessageDispatcher::syncPostSharesOneEvent()
{
    CMessageDispatcher dispatcher;
    Receiver first, second;
    first.onEvent = [](CLCustomEvent *e) { e->setData(QStringLiteral("changed")); };
    dispatcher.Register(2007, &first);
    dispatcher.Register(2007, &second);

    QVERIFY(dispatcher.PostLfMessage(2007, QStringLiteral("original")));
    // Delivered before returning, in registration order, one object for both.
    QCOMPARE(first.values.value(0).toString(), QStringLiteral("original"));
    // The second receiver sees the text the first one wrote into the shared event. The first
    // recorded its value before its handler changed it.
    QCOMPARE(second.values.value(0).toString(), QStringLiteral("changed"));
    QCOMPARE(first.eventObjects.value(0), second.eventObjects.value(0));
}

void tst_MessageDispatcher::syncPostSurvivesUnregisterInsideHandler()
{
    CMessageDispatcher dispatcher;
    Receiver first, second;
    // Empties the list of receivers while the post is still working through it. The test leaves
    // open whether the second receiver is still served.
    first.onEvent = [&](CLCustomEvent *) {
        dispatcher.UnRegister(2004, &first);
        dispatcher.UnRegister(2004, &second);
    };
    dispatcher.Register(2004, &first);
    dispatcher.Register(2004, &second);
    QVERIFY(dispatcher.PostLfMessage(2004, true));
    QCOMPARE(first.ids.size(), 1);
    QVERIFY(!dispatcher.PostLfMessage(2004, true)); // the id is gone
}

void tst_MessageDispatcher::asyncEventsAreDistinctAndCarryTheId()
{
    CMessageDispatcher dispatcher;
    Receiver first, second;
    dispatcher.Register(2003, &first);
    dispatcher.Register(2003, &second);
    QVERIFY(dispatcher.PostLfMessageAsync(2003, true));
    QVERIFY(first.ids.isEmpty()); // queued, not delivered yet
    QCoreApplication::sendPostedEvents();
    QCOMPARE(first.ids, QList<quint16> { 2003 });
    QCOMPARE(second.ids, QList<quint16> { 2003 });
    QCOMPARE(first.values.value(0), QVariant(true));
    QCOMPARE(second.values.value(0), QVariant(true));

    CLCustomEvent event(2003, 5);
    // The cast selects QEvent's own type(), which is not virtual: 1001 is the Qt event type shared
    // by the dispatcher's events, while 2003 is the id of this message.
    QCOMPARE(static_cast<QEvent &>(event).type(), QEvent::Type(1001));
    QCOMPARE(event.type(), quint16(2003));
    CLCustomEvent copy(event);
    QCOMPARE(copy.type(), quint16(2003));
    QCOMPARE(copy.data(), QVariant(5));
}

void tst_MessageDispatcher::receiverOnSecondThread()
{
    CMessageDispatcher dispatcher;
    QThread worker;
    worker.start();
    // Created without a parent, because Qt does not move an object that has one to another thread.
    auto *receiver = new Receiver;
    receiver->moveToThread(&worker);
    // A failed check returns early, and the guard still runs then. The receiver is deleted on the
    // thread it lives on, and the blocking call makes sure of that before the loop is told to
    // quit. Waiting is required as well: destroying a QThread that is still running aborts the
    // program.
    const auto stopWorker = qScopeGuard([&] {
        QMetaObject::invokeMethod(receiver, [receiver] { delete receiver; }, Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
    });
    dispatcher.Register(2006, receiver);

    // Counted on this thread: the receiver may handle the event before any wait could start.
    int handled = 0;
    // With `this` as context the lambda is queued to the test's thread, so the counter is touched
    // by one thread only.
    connect(receiver, &Receiver::received, this, [&handled] { ++handled; });
    QVERIFY(dispatcher.PostLfMessageAsync(2006, QStringLiteral("u-17")));
    QTRY_COMPARE_WITH_TIMEOUT(handled, 1, 10000);
    QCOMPARE(receiver->handledOn, &worker);
    QCOMPARE(receiver->values.value(0).toString(), QStringLiteral("u-17"));
    dispatcher.UnRegister(2006, receiver);
}

void tst_MessageDispatcher::globalInstanceIsStable()
{
    CMessageDispatcher *instance = GetMessageDispatcher();
    QVERIFY(instance);
    QCOMPARE(GetMessageDispatcher(), instance);
    // Without its own Q_OBJECT the class would report the name of its base here.
    QCOMPARE(QString(instance->metaObject()->className()), QStringLiteral("CMessageDispatcher"));
}

QTEST_GUILESS_MAIN(tst_MessageDispatcher)
#include "tst_messagedispatcher.moc"
