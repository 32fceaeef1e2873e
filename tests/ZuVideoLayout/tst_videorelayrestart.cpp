// The media relay dies mid-class and another takes its place, end to end: the teacher T and the student S
// are room hosts (bin/peers/roomhost with the real ZuVideoLayout.so) who join with their cameras on (the
// engine's synthetic camera), so each publishes a big and a small camera stream through the media relay
// stand-in; T puts S on stage. The relay is killed and a new one started on its port: both members
// publish and play again, and every tile on both screens, the own camera's and the other member's, shows
// a moving picture again. Whether the room's stream reports come again for the new publications (as the
// demo platform sends them) or not, the pictures come back.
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

void tst_VideoRelayRestart::initTestCase()
{
    QVERIFY(m_room.start());
    qputenv("RTCENGINE_CAMERAS", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_teacher = roomHost(kTeacher, 1);
    QVERIFY(m_teacher);
    m_student = roomHost(QStringLiteral("S"), 2);
    QVERIFY(m_student);
    for (const QString &id : kMembers) {
        QVERIFY(m_room.announce(id, 0, false));
        QVERIFY(m_room.announce(id, 0, true));
    }
    QCOMPARE(m_teacher->command(QStringLiteral("stage"), { { "userId", "S" } })["result"].toInt(), 0);
    for (ZuSdkHost *host : { m_teacher.get(), m_student.get() }) {
        QVERIFY(QTest::qWaitFor(
            [&] {
                int shown = 0;
                for (const QJsonValue &tile : host->command(QStringLiteral("tiles"))["list"].toObject()["tiles"].toArray())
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
    QTest::addColumn<bool>("reportedAgain");
    QTest::newRow("streams reported again") << true;
    QTest::newRow("streams not reported again") << false;
}

void tst_VideoRelayRestart::everyTileMovesAgain()
{
    QFETCH(bool, reportedAgain);
    QVERIFY(m_room.restartRelay());
    // Both members find the new relay by themselves and publish there again.
    for (const QString &id : kMembers) {
        for (bool small : { false, true }) {
            if (reportedAgain)
                QVERIFY(m_room.announce(id, 0, small));
            else
                QVERIFY(!m_room.relay().line([&](const QString &l) { return isPublishOf(l, id, small); }).isEmpty());
        }
    }
    QVERIFY(everyTileMoves());
}

QTEST_MAIN(tst_VideoRelayRestart)
#include "tst_videorelayrestart.moc"
