// The update service's check against the platform stand-in on loopback, held to the shared HTTP limits:
// a forced offer within them becomes a task; a reply that drips past the deadline, passes the cap with or
// without a declared length, or has no end ends in the check's failure path, with no task. The offer is
// asked for unencoded.
#include "messagecapture.h"
#include "platformpeer.h"
#include "replylimits.h"
#include "zuupdatecheck.h"

#include <QStringList>
#include <QtTest>

#include <optional>

namespace {

const QString kQueryPath = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate");

bool queryFailed(const testsupport::MessageCapture &log)
{
    for (const QString &text : log.lines(QtWarningMsg)) {
        if (text.startsWith(QLatin1String("ZuUpdateCheck: update query failed")))
            return true;
    }
    return false;
}

QJsonObject forcedOffer()
{
    return QJsonObject { { "app_url", "http://127.0.0.1:9/setup.sh" }, { "app_version", "1.0.7" },
        { "app_update_desc", "notes" }, { "md5", "0123456789abcdef0123456789abcdef" }, { "app_size", 1000 },
        { "app_force_update", 1 } };
}

} // namespace

class tst_ZuUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void repliesAgainstTheLimits_data();
    void repliesAgainstTheLimits();

private:
    PlatformPeer m_peer;
    std::optional<testsupport::MessageCapture> m_log;
};

void tst_ZuUpdateCheck::initTestCase()
{
    QVERIFY(m_peer.start());
    m_log.emplace();
}

void tst_ZuUpdateCheck::init()
{
    QVERIFY(m_peer.platform->reset());
    m_log->clear();
}

void tst_ZuUpdateCheck::cleanupTestCase() { m_log.reset(); }

void tst_ZuUpdateCheck::repliesAgainstTheLimits_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<bool>("makesTask");
    QTest::newRow("an offer within the limits") << QJsonObject() << true;
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(breach.name) << breach.knobs << false;
}

void tst_ZuUpdateCheck::repliesAgainstTheLimits()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, makesTask);
    knobs.insert(QStringLiteral("offer"), forcedOffer());
    QVERIFY(m_peer.platform->set(kQueryPath, knobs));
    const replylimits::ShortDeadline deadline(knobs);

    const QString asked = kQueryPath + QStringLiteral("?appid=103");
    const int askedBefore = m_peer.platform->requests(asked).size();
    ZuUpdateCheck check(m_peer.domain());
    QStringList versions; // of the tasks made
    connect(&check, &ZuUpdateCheck::sigTaskReady, this,
        [&versions](const UpdateTaskInfo &task) { versions << task.version; });
    UpdateCheckRequest request;
    request.appName = QStringLiteral("ZuRemoteMain");
    request.appId = QStringLiteral("103");
    QVERIFY(check.check(request));
    // Generous bounds, not measurements.
    if (makesTask) {
        QTRY_VERIFY_WITH_TIMEOUT(!versions.isEmpty(), 30000);
        QCOMPARE(versions, QStringList { QStringLiteral("1.0.7") });
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(queryFailed(*m_log), 30000);
        QVERIFY(versions.isEmpty());
    }
    const QList<QJsonObject> requests = m_peer.platform->requests(asked);
    QCOMPARE(requests.size(), askedBefore + 1);
    QCOMPARE(PlatformPeer::header(requests.last(), "Accept-Encoding"), QStringLiteral("identity"));
}

QTEST_GUILESS_MAIN(tst_ZuUpdateCheck)
#include "tst_zuupdatecheck.moc"
