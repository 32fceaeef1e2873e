// Member and stream lists of a big room end to end: a test host joins a room of the gateway stand-in
// program that holds 300 members and 300 listed streams and answers in pages of at most 50.
#include "conferascenario.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace scenario;

namespace {

constexpr int kPageLimit = 50;

// The streams each stream page listed, from the room's log lines, in order.
QList<int> streamPages(ConferaHostProcess &host)
{
    static const QRegularExpression pattern(QStringLiteral("^get stream list size:\\d+ coutn:(\\d+)$"));
    QList<int> pages;
    for (const QJsonObject &line : host.callbacks(QStringLiteral("sdkLog"))) {
        const QRegularExpressionMatch match = pattern.match(line["message"].toString());
        if (match.hasMatch())
            pages.append(match.captured(1).toInt());
    }
    return pages;
}

bool isStreamPage(const QJsonObject &line)
{
    return line["message"].toString().startsWith(QLatin1String("get stream list size:"));
}

// A page that listed fewer streams than it asked for ends the listing.
bool isLastStreamPage(const QJsonObject &line)
{
    static const QRegularExpression pattern(QStringLiteral("^get stream list size:(\\d+) coutn:(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(line["message"].toString());
    return match.hasMatch() && match.captured(1) != match.captured(2);
}

// [announced audio, announced video, announced small video, members]
QList<int> roomState(ConferaHostProcess &host, const QString &roomId)
{
    QList<int> state;
    for (const QJsonValue &value :
        host.command(QStringLiteral("roomState"), { { "roomId", roomId } })["state"].toArray())
        state.append(value.toInt());
    return state;
}

int countOf(const QStringList &seen, const QString &cmd)
{
    int count = 0;
    for (const QString &line : seen)
        count += line.section(QLatin1Char(' '), 0, 0) == cmd ? 1 : 0;
    return count;
}

} // namespace

class tst_ConferaLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bigRoomListsCompletely();
    void sharedTimesEndTheListing();

private:
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<SigGatewayProcess> m_gateway;
};

void tst_ConferaLists::init()
{
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    QVERIFY(m_gateway->command(QStringLiteral("pagelimit %1").arg(kPageLimit)));
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ m_gateway.get() }) } }));
}

void tst_ConferaLists::cleanup()
{
    m_peer.reset();
    m_gateway.reset();
}

void tst_ConferaLists::bigRoomListsCompletely()
{
    QVERIFY(m_gateway->command(QStringLiteral("phantoms R 300")));
    QVERIFY(m_gateway->command(QStringLiteral("streams R 300")));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, m_peer->port(), QStringLiteral("alice")));
    QVERIFY(joinRoom(host, QStringLiteral("R")));

    // The stream pages chain by themselves until a page is not full: six pages of 50, the last one
    // asked for 100.
    QVERIFY(waitCallback(host, QStringLiteral("sdkLog"), isLastStreamPage, 3));
    QCOMPARE(streamPages(host), QList<int>({ 50, 50, 50, 50, 50, 50 }));
    // publisher-n has an audio and a video stream: 150 of each, each filed once.
    QCOMPARE(roomState(host, QStringLiteral("R")).mid(0, 3), QList<int>({ 150, 150, 0 }));

    // Member pages on the host's request, from the member cursor on.
    QSet<QString> logins;
    int listed = 0;
    for (int round = 0; round < 10; ++round) {
        const int seq = host.lineCount();
        if (round > 0)
            host.command(QStringLiteral("getRoomMoreUsers"), { { "roomId", "R" }, { "count", 100 } });
        // A later page starts after the member cursor; a stray first page (of a rejoin under load)
        // repeats members already seen and is not the answer.
        const auto answer = after(round > 0 ? seq : 0, [&logins](const QJsonObject &l) {
            const QJsonArray users = l["respond"].toObject()["users"].toArray();
            return users.isEmpty() || !logins.contains(users.at(0).toObject()["loginId"].toString());
        });
        QVERIFY(waitCallback(host, QStringLiteral("onGetGroupUserListCallBack"), answer, 3));
        QJsonArray users;
        for (const QJsonObject &line : host.callbacks(QStringLiteral("onGetGroupUserListCallBack"))) {
            if (answer(line)) {
                users = line["respond"].toObject()["users"].toArray();
                break;
            }
        }
        for (const QJsonValue &user : users)
            logins.insert(user.toObject()["loginId"].toString());
        listed += users.size();
        // The room files a page (and moves its member cursor) after the host heard of it; the next request
        // starts from that cursor, so wait for the page to be filed, not only reported.
        QTRY_VERIFY_WITH_TIMEOUT(roomState(host, QStringLiteral("R")).value(3) >= logins.size(), 30000);
        if (users.size() < kPageLimit)
            break;
    }
    QCOMPARE(listed, 301); // the phantoms and alice herself
    QCOMPARE(logins.size(), 301);
    // The 300 others from the pages, and the own login from its join notice. The room files a page after
    // the host heard of it: wait for the count itself.
    QTRY_COMPARE_WITH_TIMEOUT(roomState(host, QStringLiteral("R")).value(3), 301, 30000);
}

// Every stream starts at the same time and the gateway pages from TimeBegin inclusively: the second
// page repeats the first, the cursor does not move, and the listing ends there.
void tst_ConferaLists::sharedTimesEndTheListing()
{
    QVERIFY(m_gateway->command(QStringLiteral("sharedtimes 1")));
    QVERIFY(m_gateway->command(QStringLiteral("streams R 300")));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, m_peer->port(), QStringLiteral("alice")));
    QVERIFY(joinRoom(host, QStringLiteral("R")));
    QVERIFY(waitCallback(
        host, QStringLiteral("sdkLog"),
        [&](const QJsonObject &l) { return isStreamPage(l) && streamPages(host).size() >= 2; }, 2));
    QCOMPARE(roomState(host, QStringLiteral("R")).mid(0, 3), QList<int>({ 25, 25, 0 }));
    // A later round trip to the gateway: no third page was asked for.
    host.command(QStringLiteral("getRoomMoreUsers"), { { "roomId", "R" }, { "count", 10 } });
    QVERIFY(waitCallback(host, QStringLiteral("onGetGroupUserListCallBack"),
        [](const QJsonObject &l) { return l["respond"].toObject()["perCount"].toInt() == 10; }));
    QCOMPARE(countOf(m_gateway->seen(), QStringLiteral("773")), 2);
    QCOMPARE(streamPages(host), QList<int>({ 50, 50 }));
}

QTEST_GUILESS_MAIN(tst_ConferaLists)
#include "tst_conferalists.moc"
