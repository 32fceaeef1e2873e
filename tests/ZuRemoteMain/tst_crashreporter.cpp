// The crash reporter: its open and close rules, transactions and spans by name, and the reports an
// earlier run left, posted at the next init to the log server stand-in and removed once accepted; a
// server that answers without end does not hold the upload.
#include "crashdumper.h"
#include "crashreporter.h"
#include "logserverprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <chrono>
#include <future>
#include <thread>

namespace {

// What a crashed run leaves: its run file and a dump that starts with the dumper's header.
QByteArray leaveCrashedRun(const QString &folder, const QString &run)
{
    QDir().mkpath(folder);
    QFile runFile(folder + "/" + run + ".run.json");
    runFile.open(QIODevice::WriteOnly);
    runFile.write(R"({"release":"zuremote-win@1.0.6.0","version":"ZuRemoteMain_V1.0.6.0_2025-03-03-15-00-51",)"
                  R"("user":{"ip_address":"{{auto}}"},"contexts":{}})");
    zucrash::DumpHeader header {};
    memcpy(header.magic, zucrash::kDumpMagic, sizeof header.magic);
    header.version = zucrash::kDumpVersion;
    header.cause = uint32_t(zucrash::DumpCause::Signal);
    header.signal = SIGSEGV;
    const QByteArray dump = QByteArray(reinterpret_cast<const char *>(&header), sizeof header) + QByteArray(3000, 'x');
    QFile dumpFile(folder + "/" + run + ".dmp");
    dumpFile.open(QIODevice::WriteOnly);
    dumpFile.write(dump);
    return dump;
}

} // namespace

class tst_CrashReporter : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_database.isValid());
        m_reporter->setDatabasePath(m_database.path().toStdString());
        m_reporter->setDsn("http://0123456789abcdef0123456789abcdef@127.0.0.1:9/8");
        m_reporter->setRelease("zuremote-win@1.0.6.0");
    }
    void cleanup()
    {
        m_reporter->close();
        m_reporter->waitForUpload();
    }

    void openAndClose()
    {
        m_reporter->setDsn("");
        QVERIFY(!m_reporter->init()); // no address: nothing is initialised
        QVERIFY(!m_reporter->close());
        m_reporter->setDsn("http://key@127.0.0.1:9/8");
        m_reporter->setRelease("");
        QVERIFY(!m_reporter->init());
        m_reporter->setRelease("zuremote-win@1.0.6.0");
        QVERIFY(m_reporter->init());
        QVERIFY(!m_reporter->init());
        QVERIFY(m_reporter->close());
        QVERIFY(!m_reporter->close());
    }

    void spansAreKeyedByJoinedNames()
    {
        QVERIFY(!m_reporter->startSpan("nothing", "appinit", "no transaction"));
        m_reporter->startTransaction("appstart", "perform");
        QVERIFY(m_reporter->startSpan("appstart", "appinit", "init app and controle"));
        QVERIFY(!m_reporter->finishSpan("appstart", "app")); // keys are compared whole
        QVERIFY(m_reporter->finishSpan("appstart", "appinit"));
        QVERIFY(!m_reporter->finishSpan("appstart", "appinit"));

        m_reporter->startTransaction("ab", "x");
        m_reporter->startTransaction("a", "y");
        QVERIFY(m_reporter->startSpan("ab", "c", "first"));
        QVERIFY(m_reporter->startSpan("a", "bc", "second")); // the same key "abc"
        QVERIFY(m_reporter->finishSpan("ab", "c"));
        QVERIFY(!m_reporter->finishSpan("a", "bc"));
        QVERIFY(m_reporter->finishTransaction("ab"));
        QVERIFY(!m_reporter->finishTransaction("ab"));
        QVERIFY(m_reporter->finishTransaction("a"));
        QVERIFY(m_reporter->finishTransaction("appstart"));
    }

    // One run's session and timing and an earlier run's crash reach the stand-in at the next init; what it
    // refused stays on disk for the start after that.
    void reportsGoAtTheNextStart()
    {
        LogServerProcess server;
        QVERIFY(server.start());
        const std::string dsn = "http://0123456789abcdef0123456789abcdef@" + server.address().toStdString() + "/8";
        m_reporter->setDsn(dsn);
        m_reporter->setEnvironment("development");
        const QString reports = m_database.path() + "/reports";
        const QByteArray dump = leaveCrashedRun(reports, "crashed-run");

        QVERIFY(server.command("fail 1")); // the first post (the crash) is refused
        QVERIFY(m_reporter->init());
        m_reporter->waitForUpload();
        QVERIFY(QFile::exists(reports + "/crashed-run.dmp"));
        m_reporter->setUser("", "", "{{auto}}");
        m_reporter->startSession();
        m_reporter->startTransaction("appstart", "perform");
        QVERIFY(m_reporter->startSpan("appstart", "appinit", "init app and controle"));
        QVERIFY(m_reporter->finishSpan("appstart", "appinit"));
        QVERIFY(m_reporter->finishTransaction("appstart"));
        m_reporter->endSession();
        QVERIFY(m_reporter->close());

        QVERIFY(m_reporter->init());
        m_reporter->waitForUpload();
        QVERIFY(m_reporter->close());
        QStringList left = QDir(reports).entryList(QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));

        QList<QJsonObject> sent;
        for (const QJsonObject &record : server.records("report")) {
            QCOMPARE(record.value("auth").toString(), QStringLiteral("0123456789abcdef0123456789abcdef"));
            QCOMPARE(record.value("project").toString(), QStringLiteral("8"));
            if (record.value("status").toInt() == 200)
                sent << record.value("json").toObject();
        }
        QCOMPARE(sent.size(), 3);
        QMap<QString, QJsonObject> byKind;
        for (const QJsonObject &report : sent)
            byKind.insert(report.value("kind").toString(), report);
        const QJsonObject crash = byKind.value("crash");
        QCOMPARE(crash.value("version").toString(), QStringLiteral("ZuRemoteMain_V1.0.6.0_2025-03-03-15-00-51"));
        QCOMPARE(crash.value("signal").toInt(), SIGSEGV);
        QCOMPARE(QByteArray::fromBase64(crash.value("dump").toString().toLatin1()), dump);
        const QJsonObject session = byKind.value("session");
        QCOMPARE(session.value("status").toString(), QStringLiteral("exited"));
        QCOMPARE(session.value("release").toString(), QStringLiteral("zuremote-win@1.0.6.0"));
        QCOMPARE(session.value("environment").toString(), QStringLiteral("development"));
        const QJsonObject timing = byKind.value("transaction");
        QCOMPARE(timing.value("name").toString(), QStringLiteral("appstart"));
        QCOMPARE(timing.value("op").toString(), QStringLiteral("perform"));
        const QJsonArray spans = timing.value("spans").toArray();
        QCOMPARE(spans.size(), 1);
        QCOMPARE(spans.at(0).toObject().value("op").toString(), QStringLiteral("appinit"));
        QCOMPARE(spans.at(0).toObject().value("description").toString(), QStringLiteral("init app and controle"));
    }

    void unendingRepliesEndTheUpload_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("one byte every 2 s") << "drip";
        QTest::newRow("body without end") << "endless";
    }
    // The reply never completes: the post is given up, the upload ends and the crash stays for the next start.
    void unendingRepliesEndTheUpload()
    {
        QFETCH(QString, mode);
        LogServerProcess server;
        QVERIFY(server.start());
        m_reporter->setDsn("http://0123456789abcdef0123456789abcdef@" + server.address().toStdString() + "/8");
        const QString reports = m_database.path() + "/reports";
        QDir(reports).removeRecursively(); // this row's crash only
        leaveCrashedRun(reports, "unanswered-run");
        QVERIFY(server.command("report " + mode));

        QVERIFY(m_reporter->init());
        std::promise<void> uploaded;
        std::future<void> ended = uploaded.get_future();
        struct Waiter
        {
            LogServerProcess &server;
            std::thread thread;
            // Should the upload hang, the stand-in's end closes its connection, so the thread can be joined.
            ~Waiter()
            {
                server.stop();
                thread.join();
            }
        } waiter { server, std::thread([this, &uploaded] {
                       m_reporter->waitForUpload();
                       uploaded.set_value();
                   }) };
        QVERIFY2(ended.wait_for(std::chrono::seconds(120)) == std::future_status::ready, "the upload does not end");
        QVERIFY(QFile::exists(reports + "/unanswered-run.dmp"));
        QVERIFY(QFile::exists(reports + "/unanswered-run.run.json"));

        // The stand-in records the bytes it sent once the client stops reading.
        auto sent = [&server] {
            for (const QJsonObject &record : server.records("report")) {
                if (record.contains("sent"))
                    return record.value("sent").toDouble();
            }
            return -1.0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sent() >= 0, 30000);
        QVERIFY2(sent() < 16 * 1024 * 1024, qPrintable(QString::number(sent())));
    }

private:
    QTemporaryDir m_database;
    CrashReporter *m_reporter = CrashReporter::instance();
};

QTEST_GUILESS_MAIN(tst_CrashReporter)
#include "tst_crashreporter.moc"
