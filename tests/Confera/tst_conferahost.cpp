// The engine's start-up and destroy, end to end: each case runs its own test host process (one engine
// per process, destroy is final) against the HTTP peer as scheduler and the engine layer's fake mode.
#include "conferahostprocess.h"
#include "httppeerprocess.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The path the scheduler query must arrive at. It filters the peer's recorded requests and selects
// the answer to delay. The expected log line in startUpAgainstScheduler spells the same path out
// by hand, so a change has to be made in both places.
const QString kSchedPath = QStringLiteral("/v1/newSchedServer");

// Empty strings go through unchanged, which refusedInitQueuesNothing relies on to send a blank
// argument. The port is the HTTP peer's, so a start-up that is accepted queries that peer.
QJsonObject sdkArgs(const QString &app, const QString &device, const QString &host, int port)
{
    return { { "app", app }, { "device", device }, { "host", host }, { "port", port }, { "maxReconnect", -1 } };
}

// The comparison is strict: with destroy's reply at seq 40, a line with 40 is not late and one
// with 41 is. A line without a seq reads as 0 and so never counts as late.
bool isCallbackAfter(const QJsonObject &line, int seq) { return line.value(QStringLiteral("seq")).toInt() > seq; }

} // namespace

// The cases share no state. Each one makes its own peer and host as locals, the peer first, so
// that the host is torn down before the server it talks to.
class tst_ConferaHost : public QObject
{
    Q_OBJECT

private slots:
    void startUpAgainstScheduler();
    void refusedInitQueuesNothing_data();
    void refusedInitQueuesNothing();
    void versionCreatesNoEngine();
    void destroyEndsPoolsAndCallbacks();
    void destroyWhileSchedulerQueryAndEngineCallbacksRun();

private:
    // Pass false for setCallback when the case must begin without an engine, because setting the
    // callback already creates one.
    bool startHost(ConferaHostProcess &host, bool setCallback = true);
    void checkCleanEnd(ConferaHostProcess &host);
};

// Returns false instead of using QVERIFY, so the caller's own QVERIFY stops the case. An empty
// reply to a command counts as a failure. The network state is set before any initSdk can queue a
// scheduler query.
bool tst_ConferaHost::startHost(ConferaHostProcess &host, bool setCallback)
{
    if (!host.start())
        return false;
    // The scheduler query waits for a network; the machine's own state must not decide the test.
    if (host.command(QStringLiteral("network"), { { "connected", true } }).isEmpty())
        return false;
    return !setCallback || !host.command(QStringLiteral("setCallback")).isEmpty();
}

// Ends the host process, so no command may follow it. A QVERIFY that fails in here returns only
// from this helper and the caller runs on; callers therefore do nothing afterwards except read
// callbacks already collected.
void tst_ConferaHost::checkCleanEnd(ConferaHostProcess &host)
{
    // Starts at a value the last check rejects, so an exit code that was never filled in cannot
    // pass as 0.
    int exitCode = -1;
    QByteArray standardError;
    QVERIFY(host.finish(&exitCode, &standardError));
    // Checked before the exit code, so that a failure prints the whole sanitizer report and not
    // just a number. Reports such as AddressSanitizer's carry this word in their text.
    QVERIFY2(!standardError.contains("Sanitizer"), standardError.constData());
    QCOMPARE(exitCode, 0);
}

void tst_ConferaHost::startUpAgainstScheduler()
{
    HttpPeerProcess peer(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(peer.start());
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host));
    const QJsonObject reply = host.command("initSdk", sdkArgs("app", "dev", "127.0.0.1", peer.port()));
    // The default of -9 is neither of the two answers the tests expect, 0 and -1, so a reply
    // without a result fails instead of passing for one of them.
    QCOMPARE(reply.value("result").toInt(-9), 0);
    // The result above comes back while start-up may still be running in the pool. This is the
    // last line start-up logs, and the checks of engine calls, table and events below need it to
    // have been written.
    QVERIFY(host.waitForCallback([](const QJsonObject &l) { return l.value("message").toString() == "end init sdk"; }));

    QVERIFY(peer.waitForRequests(kSchedPath, 1));
    const QJsonObject request = peer.requests(kSchedPath).first();
    QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(request.value("contentType").toString(), QStringLiteral("application/json"));
    // Compared as text, not as parsed JSON, so the order of the keys and of the project names is
    // part of what is checked.
    QCOMPARE(request.value("body").toString(),
        QStringLiteral(R"({"orgName":"zu","project":["rtpsub","rtppub","signal","sigquery","logback"]})"));

    const QJsonArray calls = host.command("engineCalls", { { "name", "AveCreate" } }).value("calls").toArray();
    QCOMPARE(calls.size(), 1);
    const QJsonArray entries = host.command("engineTable").value("entries").toArray();
    QCOMPARE(entries.size(), 16);
    // Entry 11 is the only one expected to be unset. Filling it, or losing one of the other
    // fifteen, fails with the index in the message.
    for (int i = 0; i < entries.size(); ++i)
        QVERIFY2(entries.at(i).toBool() == (i != 11), qPrintable(QStringLiteral("entry %1").arg(i)));

    const QJsonArray records = host.command("events").value("records").toArray();
    // The main connection comes before the query connection, and for each one init comes before
    // start. Even indexes therefore carry type 11001 and odd ones 11002: record 2 is the query
    // connection's init, with 11001.
    const QStringList expected = {
        R"({"ret":0,"tags":"Signal_Init","type":"main"})",
        R"({"ret":0,"tags":"Signal_Start","type":"main"})",
        R"({"ret":0,"tags":"Signal_Init","type":"query"})",
        R"({"ret":0,"tags":"Signal_Start","type":"query"})",
    };
    // Must come before the loop, which indexes expected by the position in records and would run
    // past its end if there were more records than expected.
    QCOMPARE(records.size(), expected.size());
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        QCOMPARE(record.value("type").toInt(), i % 2 == 0 ? 11001 : 11002);
        QCOMPARE(record.value("level").toInt(), 1);
        QCOMPARE(record.value("msg").toString(), expected.at(i));
        // The event record names the application with a suffix added: "app" given to initSdk is
        // reported as "app__sdk".
        QCOMPARE(record.value("app").toString(), QStringLiteral("app__sdk"));
        QCOMPARE(record.value("device").toString(), QStringLiteral("dev"));
    }

    // The start-up's own lines, in the order written, each from the engine object's source.
    QStringList lines;
    // Lines from other sources can fall in between, so only those from the init functions are
    // kept. Comparing the whole list then catches a missing, repeated or reordered line as well as
    // a wrong one.
    for (const QJsonObject &line : host.callbacks("sdkLog")) {
        if (line.value("file").toString() == "Confera/Confera"
            && line.value("function").toString().startsWith("rtc::ConferaPrivate::init"))
            lines << line.value("message").toString();
    }
    QCOMPARE(lines,
        QStringList(
            { QStringLiteral("start init sdk127.0.0.1:%1/v1/newSchedServer").arg(peer.port()), "init media sdk false",
                "end init media sdk", "end init main signal", "end init query signal", "end init sdk" }));
    // The reply's status and length are logged, never its body.
    QVERIFY(host.waitForCallback([](const QJsonObject &l) {
        return l.value("message").toString().startsWith(QStringLiteral("getServer: status:200 length:"));
    }));
    // Runs only after the line about the answer has been seen; any earlier, it could pass merely
    // because the answer had not come yet. The quotes are part of the search, since the name
    // stands quoted in a JSON body.
    for (const QJsonObject &line : host.callbacks("sdkLog"))
        QVERIFY(!line.value("message").toString().contains(QStringLiteral("\"rtpsub\"")));

    // Initialised: a second initSdk answers 0 and starts nothing.
    QCOMPARE(host.command("initSdk", sdkArgs("other", "dev", "127.0.0.1", peer.port())).value("result").toInt(-9), 0);
    // The count covers the whole life of the process, so 1 is still the creation made by the first
    // initSdk.
    QCOMPARE(host.command("engineCalls", { { "name", "AveCreate" } }).value("calls").toArray().size(), 1);
    host.command("destroy");
    checkCleanEnd(host);
}

// Each row blanks one argument and keeps the other two valid, so a refusal can only be due to the
// blank one.
void tst_ConferaHost::refusedInitQueuesNothing_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("schedHost");
    QTest::newRow("no application name") << QString() << "dev"
                                         << "127.0.0.1";
    QTest::newRow("no device name") << "app" << QString() << "127.0.0.1";
    QTest::newRow("no scheduler host") << "app"
                                       << "dev" << QString();
}

// The API pool runs tasks in order: after a refused and a valid initSdk, one engine creation and one
// scheduler query prove that the refused call queued nothing.
void tst_ConferaHost::refusedInitQueuesNothing()
{
    QFETCH(QString, app);
    QFETCH(QString, device);
    QFETCH(QString, schedHost);
    HttpPeerProcess peer(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(peer.start());
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host));
    // The refusal comes back as the call's own result, so there is no callback to wait for.
    QCOMPARE(host.command("initSdk", sdkArgs(app, device, schedHost, peer.port())).value("result").toInt(-9), -1);
    QCOMPARE(host.command("initSdk", sdkArgs("app", "dev", "127.0.0.1", peer.port())).value("result").toInt(-9), 0);
    QVERIFY(host.command("waitInitialised").value("initialised").toBool());
    QCOMPARE(host.command("engineCalls", { { "name", "AveCreate" } }).value("calls").toArray().size(), 1);
    QVERIFY(host.waitForCallback([](const QJsonObject &l) { return l.value("message").toString() == "end init sdk"; }));
    QVERIFY(peer.waitForRequests(kSchedPath, 1));
    // The wait above is satisfied by the first request. The exact count is what rules out a second
    // query from the refused call.
    QCOMPARE(peer.requests(kSchedPath).size(), 1);
    host.command("destroy");
    checkCleanEnd(host);
}

// Needs no HTTP peer, because initSdk is never called. The second half is the control: setCallback
// does create an engine, so engineExists is shown to tell the two states apart.
void tst_ConferaHost::versionCreatesNoEngine()
{
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, false));
    const QString version = host.command("getVersion").value("version").toString();
    // The version number is fixed and has to be changed here when it moves. Of the stamp behind it
    // only the digit groups and separators are checked, and the anchors allow nothing before or
    // after.
    QVERIFY2(QRegularExpression(R"(^1\.0\.1\.0_\d{4}-\d{2}-\d{2}-\d{2}:\d{2}:\d{2}$)").match(version).hasMatch(),
        qPrintable(version));
    // The default is the wrong answer on purpose: true here and false in the check below, so a
    // missing field fails both ways.
    QVERIFY(!host.command("engineExists").value("exists").toBool(true));
    host.command("setCallback");
    QVERIFY(host.command("engineExists").value("exists").toBool());
    host.command("destroy");
    checkCleanEnd(host);
}

void tst_ConferaHost::destroyEndsPoolsAndCallbacks()
{
    HttpPeerProcess peer(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(peer.start());
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host));
    QCOMPARE(host.command("initSdk", sdkArgs("app", "dev", "127.0.0.1", peer.port())).value("result").toInt(-9), 0);
    QVERIFY(host.command("waitInitialised").value("initialised").toBool());
    // Taken while the pools run, because after destroy these ids are the only way to recognise
    // their threads in the list of the process's threads.
    const QJsonArray poolThreads = host.command("poolThreads").value("ids").toArray();
    QCOMPARE(poolThreads.size(), 2);
    // Shows that a raised entry does reach the callback while the engine lives. Without this, the
    // silence after destroy would prove nothing.
    host.command("engineRaise", { { "entry", "localVolume" }, { "value", 5 } });
    QCOMPARE(host.callbacks("onLocalVolumeLevel").size(), 1);

    // The reply's seq is the dividing line: callbacks numbered above it came after destroy had
    // returned.
    const int destroyedAt = host.command("destroy").value("seq").toInt();
    const QJsonArray threads = host.command("threads").value("ids").toArray();
    for (const QJsonValue &pool : poolThreads)
        QVERIFY(!threads.contains(pool));
    // Exports, engine entries, log lines and listeners after destroy: nothing, and nothing is created.
    QCOMPARE(host.command("initSdk", sdkArgs("app", "dev", "127.0.0.1", peer.port())).value("result").toInt(-9), -1);
    // In versionCreatesNoEngine this same call brings an engine into being. Here it must not,
    // which the engineExists check below confirms.
    host.command("setCallback");
    host.command("engineRaise", { { "entry", "localVolume" }, { "value", 6 } });
    host.command("engineRaise", { { "entry", "alarm" }, { "value", -1 }, { "text", "late" } });
    host.command("log", { { "text", "after destroy" } });
    host.command("network", { { "connected", false } });
    QVERIFY(!host.command("engineExists").value("exists").toBool(true));
    QVERIFY(host.command("poolThreads").value("ids").toArray().isEmpty());
    // Ends the host before the callbacks are read, so that a late one, sent while the process was
    // closing, is in the list too.
    checkCleanEnd(host);
    for (const QJsonObject &line : host.callbacks())
        QVERIFY2(!isCallbackAfter(line, destroyedAt), qPrintable(QJsonDocument(line).toJson()));
}

// The engine goes while the scheduler's answer is still on its way and the engine raises callbacks
// as fast as it can: the answer and the callbacks find no engine and touch nothing freed.
void tst_ConferaHost::destroyWhileSchedulerQueryAndEngineCallbacksRun()
{
    HttpPeerProcess peer(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(peer.start());
    // Half a second keeps the answer outstanding while destroy runs. A much shorter delay could
    // let it arrive first, and the case would no longer test the overlap.
    QVERIFY(peer.set(kSchedPath, { { "delayMs", 500 } }));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host));
    QCOMPARE(host.command("initSdk", sdkArgs("app", "dev", "127.0.0.1", peer.port())).value("result").toInt(-9), 0);
    QVERIFY(host.command("waitInitialised").value("initialised").toBool());
    // Once the peer has the request, the query is certainly under way and not still queued when
    // destroy is called.
    QVERIFY(peer.waitForRequests(kSchedPath, 1));
    // With wait set to false the command returns while the 2000 callbacks are still being raised,
    // so destroy runs in the middle of them.
    host.command("engineRaise", { { "entry", "localVolume" }, { "count", 2000 }, { "wait", false } });
    const int destroyedAt = host.command("destroy").value("seq").toInt();
    host.command("engineRaise", { { "entry", "bandwidth" }, { "count", 10 } }); // also waits for the first batch
    checkCleanEnd(host); // the host's input ends after the scheduler's answer came
    for (const QJsonObject &line : host.callbacks())
        QVERIFY2(!isCallbackAfter(line, destroyedAt), qPrintable(QJsonDocument(line).toJson()));
}

QTEST_GUILESS_MAIN(tst_ConferaHost)
#include "tst_conferahost.moc"
