// After a relogin the engine rejoins its rooms on a thread of its own. destroy must wait for that thread:
// it reads the room table, which a destroy that does not wait has already freed.
#include "confera.h"
#include "conferaprivate.h"
#include "enginegate.h"
#include "tasklog.h"

#include <QTest>

#include <chrono>
#include <thread>

class tst_ConferaRejoin : public QObject
{
    Q_OBJECT

private slots:
    void destroyWaitsForTheRejoinThread();

private:
    TaskLog m_tasks;
};

void tst_ConferaRejoin::destroyWaitsForTheRejoinThread()
{
    // The rejoin thread, once started, holds on until destroy has shut the gate: a destroy that does not
    // wait for it deletes the engine under it.
    rtc::ConferaPrivate::setTaskObserverForTest([this](const char *name) {
        m_tasks.add(name);
        if (QByteArray(name) != "rejoin: start")
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!rtc::EngineGate::instance().isClosed() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_tasks.add(rtc::EngineGate::instance().isClosed() ? "rejoin: saw the gate shut" : "rejoin: gate stayed open");
    });
    rtc::Confera::getInstance()->setCallback(nullptr); // creates the engine
    rtc::ConferaPrivate *engine = rtc::EngineGate::instance().peek();
    QVERIFY(engine);
    engine->setReloginPendingForTest(true);
    auto answer = std::make_shared<CSigLoginRsp>();
    answer->Code = 0;
    answer->LoginId = "login-2";
    CNetPkgIdx idx;
    engine->OnLogin(nullptr, answer, idx, 0); // a successful relogin starts the rejoin thread
    QVERIFY(m_tasks.waitFor(QStringLiteral("rejoin: start")));
    rtc::Confera::destroy();
    QStringList steps;
    for (const QString &step : m_tasks.take(QString())) {
        if (step.startsWith(QLatin1String("rejoin")) || step.startsWith(QLatin1String("destroy")))
            steps << step;
    }
    QCOMPARE(steps,
        QStringList({ "rejoin: start", "rejoin: saw the gate shut", "rejoin: done", "destroy: host cleared",
            "destroy: pools drained", "destroy: clients released" }));
    QVERIFY(!rtc::EngineGate::instance().peek());
}

QTEST_GUILESS_MAIN(tst_ConferaRejoin)
#include "tst_conferarejoin.moc"
