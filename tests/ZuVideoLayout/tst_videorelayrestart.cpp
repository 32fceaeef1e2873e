// The media relay dies mid-class and another takes its place, end to end: the teacher T and the student S
// are room hosts (bin/peers/roomhost with the real ZuVideoLayout.so) who join with their cameras on (the
// engine's synthetic camera), so each publishes a big and a small camera stream through the media relay
// stand-in and plays the other's small one; T puts S on stage. The relay is killed and a new one started on
// its port, refusing subscriptions for a while: both members publish again at once, each its small stream
// first, while their plays wait to be restarted. Whether the room's reports of the new publications (a
// media server sends them) come while the plays wait, once they are back or not at all, every tile on
// both screens, the own camera's and the other member's, shows a moving picture again.
#include "videoroom.h"

#include <QJsonArray>
#include <QTest>

using namespace videoroom;

namespace {

constexpr int kBoundMs = 60000; // generous: a bound on a loaded machine, not a measurement
const QStringList kMembers { "T", "S" };

// A digest of the picture the host's tile of userId shows; empty while it shows none.
QString pixels(ZuSdkHost &host, const QString &userId)
{
    return host.command(QStringLiteral("tilePixels"), { { "userId", userId } })["pixels"].toString();
}

// Whether the tile's picture changes twice: frames keep coming, not one that was still on its way.
bool keepsMoving(ZuSdkHost &host, const QString &userId)
{
    for (int change = 0; change < 2; ++change) {
        const QString before = pixels(host, userId);
        const bool changed = QTest::qWaitFor(
            [&] {
                const QString now = pixels(host, userId);
                return !now.isEmpty() && now != before;
            },
            kBoundMs);
        if (!changed) {
            qWarning() << "the tile of" << userId << "stays on" << before;
            return false;
        }
    }
    return true;
}

// The room's log line of a play asked for while the replay of the stream (userId's small video) waits.
QByteArray askedAgain(const QString &userId) { return "play exist reconnect:" + userId.toUtf8() + " index:0 type:16"; }

bool isPublishOf(const QString &line, const QString &userId, bool small)
{
    if (line.section(' ', 0, 0) != QLatin1String("publish"))
        return false;
    const QJsonObject d = QJsonDocument::fromJson(line.section(' ', 3).toUtf8()).object();
    return d["name"].toString() == userId && d["index"].toInt() == 0 && d["sv"].toInt() == int(small);
}

} // namespace

class tst_VideoRelayRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTileMovesAgain_data();
    void everyTileMovesAgain();

private:
    std::unique_ptr<ZuSdkHost> roomHost(const QString &uuid, int role);
    bool everyTileMoves();
    bool reportAll();

    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_teacher;
    std::unique_ptr<ZuSdkHost> m_student;
};

std::unique_ptr<ZuSdkHost> tst_VideoRelayRestart::roomHost(const QString &uuid, int role)
{
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM));
    if (!host->start())
        return nullptr;
    const QJsonObject reply = host->command(QStringLiteral("start"),
        { { "schedPort", m_room.schedPort() }, { "uuid", uuid }, { "role", role }, { "mode", 1 }, { "room", kRoom },
            { "teacher", kTeacher }, { "plugins", QJsonArray { "ZuVideoLayout" } }, { "autoStage", false },
            { "camera", true } });
    if (!reply["ok"].toBool()) {
        qWarning() << "roomhost did not start" << reply;
        return nullptr;
    }
    return host;
}

// Both members' tiles on both screens, each with a picture that keeps changing.
bool tst_VideoRelayRestart::everyTileMoves()
{
    for (ZuSdkHost *host : { m_teacher.get(), m_student.get() }) {
        for (const QString &id : kMembers) {
            if (!keepsMoving(*host, id)) {
                qWarning() << "on the screen of" << (host == m_teacher.get() ? "T" : "S");
                return false;
            }
        }
    }
    return true;
}

// The room's reports (401) of both members' camera streams as the relay has them now.
bool tst_VideoRelayRestart::reportAll()
{
    for (const QString &id : kMembers) {
        if (!m_room.announce(id, 0, false) || !m_room.announce(id, 0, true))
            return false;
    }
    return true;
}

void tst_VideoRelayRestart::initTestCase()
{
    QVERIFY(m_room.start());
    qputenv("RTCENGINE_CAMERAS", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_teacher = roomHost(kTeacher, 1);
    QVERIFY(m_teacher);
    m_student = roomHost(QStringLiteral("S"), 2);
    QVERIFY(m_student);
    // A stream is reported only to a member who knows its sender: each knows the other before the reports.
    for (const auto &viewer :
        { std::make_pair(m_teacher.get(), QStringLiteral("S")), std::make_pair(m_student.get(), kTeacher) }) {
        QVERIFY(viewer.first->waitForCallback([&](const QJsonObject &l) {
            const QString name = l["name"].toString();
            return (name == QLatin1String("userIn") || name == QLatin1String("userList"))
                && QJsonDocument(l).toJson(QJsonDocument::Compact).contains("\"" + viewer.second.toUtf8() + "\"");
        }));
    }
    QVERIFY(reportAll());
    QCOMPARE(m_teacher->command(QStringLiteral("stage"), { { "userId", "S" } })["result"].toInt(), 0);
    for (ZuSdkHost *host : { m_teacher.get(), m_student.get() }) {
        QVERIFY(QTest::qWaitFor(
            [&] {
                int shown = 0;
                for (const QJsonValue &tile :
                    host->command(QStringLiteral("tiles"))["list"].toObject()["tiles"].toArray())
                    shown += kMembers.contains(tile["userId"].toString()) && tile["visible"].toBool();
                return shown == kMembers.size();
            },
            kBoundMs));
    }
    QVERIFY(everyTileMoves());
}

void tst_VideoRelayRestart::cleanupTestCase()
{
    m_student.reset();
    m_teacher.reset();
}

void tst_VideoRelayRestart::everyTileMovesAgain_data()
{
    QTest::addColumn<QString>("reports");
    QTest::newRow("streams reported again while the plays wait") << "waiting";
    QTest::newRow("streams reported again once the plays are back") << "back";
    QTest::newRow("streams not reported again") << "none";
}

void tst_VideoRelayRestart::everyTileMovesAgain()
{
    QFETCH(QString, reports);
    const QList<std::pair<ZuSdkHost *, QString>> viewers { { m_teacher.get(), QStringLiteral("S") },
        { m_student.get(), kTeacher } };
    QMap<ZuSdkHost *, int> broken;
    QMap<ZuSdkHost *, int> asked;
    for (const auto &viewer : viewers) {
        const QByteArray log = viewer.first->standardError();
        broken[viewer.first] = log.count("Media_PlayDisconnect");
        asked[viewer.first] = log.count(askedAgain(viewer.second));
    }
    QVERIFY(m_room.restartRelay({ QStringLiteral("refuse-subscribe 1") }));
    // Each member's play of the other's camera broke and waits; both publish on the new relay.
    for (const auto &viewer : viewers) {
        QVERIFY(QTest::qWaitFor(
            [&] { return viewer.first->standardError().count("Media_PlayDisconnect") > broken[viewer.first]; },
            kBoundMs));
    }
    for (const QString &id : kMembers) {
        for (bool small : { false, true })
            QVERIFY(!m_room.relay().line([&](const QString &l) { return isPublishOf(l, id, small); }).isEmpty());
        // The small stream, which every tile of the classroom shows, comes back before the big one.
        const QString first = m_room.relay().line(
            [&](const QString &l) { return isPublishOf(l, id, true) || isPublishOf(l, id, false); });
        QVERIFY2(isPublishOf(first, id, true), qPrintable(id + " published again first: " + first));
    }
    if (reports == QLatin1String("waiting")) {
        QVERIFY(reportAll());
        // Each member's video view asks to play the reported stream while its play still waits.
        for (const auto &viewer : viewers) {
            QVERIFY(QTest::qWaitFor(
                [&] { return viewer.first->standardError().count(askedAgain(viewer.second)) > asked[viewer.first]; },
                kBoundMs));
        }
    }
    m_room.relay().command(QStringLiteral("refuse-subscribe 0"));
    if (reports == QLatin1String("back")) {
        for (const QString &id : kMembers)
            QVERIFY(QTest::qWaitFor([&] { return m_room.subscribed(id, 0, true); }, kBoundMs));
        QVERIFY(reportAll());
    }
    QVERIFY(everyTileMoves());
}

QTEST_MAIN(tst_VideoRelayRestart)
#include "tst_videorelayrestart.moc"
