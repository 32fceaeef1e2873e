// The board transport end to end: board test hosts (bin/peers/boardhost, one member per process)
// in room r1 against the gateway stand-in program, with the HTTP peer as scheduler and stream-id
// service. A (teacher) and B (student) queue actions on their hosts' RemoteSession; what arrives is
// checked against batches built here with the same conversion.
#include "sdkscenario.h"

#include "zuactionconverter.h"
#include "zuboard.pb.h"

#include <QTest>

#include <memory>

using namespace sdkscenario;
using BoardHost = ConferaHostProcess;

namespace {

const QString kMessageCmd = QString::number(0x2000); // the gateway's record of a room message

QJsonObject action(const QString &boardId, int type, const QJsonObject &json, const QString &messageId = QString(),
    const QString &item = QString())
{
    return { { "boardId", boardId }, { "type", type }, { "json", json }, { "messageId", messageId }, { "item", item },
        { "page", 2 }, { "vwidth", 1280 }, { "vheight", 720 } };
}


} // namespace

class tst_BoardTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void queuedActionReachesTheOtherMemberByteExact();
    void actionsArriveInSendOrder();
    void actionsOfTwoBoardsWithinOnePeriodLeaveInOneBatch();
    void idleChannelSendsNothing();
    void senderIsTheTransportsAndTypeTwoReachesNoBoard();
    void hostQuitsWhileItsSenderThreadRuns();

private:
    std::unique_ptr<BoardHost> newMember(const QString &uuid, int role);
    // Queues the actions on host in one go; the reply tells they are queued.
    void queue(BoardHost &host, const QJsonArray &actions)
    {
        QCOMPARE(host.command(QStringLiteral("queue"), { { "actions", actions } })["cmd"].toString(), QStringLiteral("queue"));
    }
    // The batches host received from its line seq on.
    QList<QJsonObject> batches(BoardHost &host, int seq) { return signalsAfter(host, seq, QStringLiteral("batch")); }
    // Waits until host has received a batch whose first action has the message id.
    bool waitForMark(BoardHost &host, const QString &mark);
    int messagesOf(const QString &userId);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<BoardHost> m_a;
    std::unique_ptr<BoardHost> m_b;
    QString m_senderIdA;
    int m_marks = 0;
};

void tst_BoardTransport::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ m_gateway.get() }) } }));
    m_a = newMember(QStringLiteral("A"), 1);
    QVERIFY(m_a);
    m_b = newMember(QStringLiteral("B"), 2);
    QVERIFY(m_b);
    m_senderIdA = m_a->command(QStringLiteral("senderId"))["senderId"].toString();
    QCOMPARE(m_senderIdA.size(), 36);
    QCOMPARE(m_senderIdA, QUuid(m_senderIdA).toString(QUuid::WithoutBraces));
}

void tst_BoardTransport::cleanupTestCase()
{
    m_b.reset();
    m_a.reset();
    m_peer.reset();
    m_gateway.reset();
}

std::unique_ptr<BoardHost> tst_BoardTransport::newMember(const QString &uuid, int role)
{
    auto host = std::make_unique<BoardHost>(QStringLiteral(BOARDHOST_PROGRAM));
    if (!startMember(*host, m_peer->port(), uuid) || !joinRoom(*host, QStringLiteral("r1"), member(uuid, role)))
        return nullptr;
    return host;
}

bool tst_BoardTransport::waitForMark(BoardHost &host, const QString &mark)
{
    return waitCallback(host, QStringLiteral("batch"), [mark](const QJsonObject &l) {
        const QJsonArray actions = l["actions"].toArray();
        return !actions.isEmpty() && actions.first().toObject()["messageid"].toString() == mark;
    });
}

int tst_BoardTransport::messagesOf(const QString &userId)
{
    int count = 0;
    for (const QString &line : m_gateway->seen())
        count += line.startsWith(kMessageCmd + ' ' + userId + ' ');
    return count;
}

// The bytes B receives are the batch A's sender thread builds: the converted action with the time A
// stamped, and A's sender id. They come from A, on B's GUI thread, and never back to A.
void tst_BoardTransport::queuedActionReachesTheOtherMemberByteExact()
{
    const int seqA = m_a->lineCount();
    const int seqB = m_b->lineCount();
    const QJsonObject pen { { "x", 10.5 }, { "y", 20 }, { "mousetype", 1 }, { "id", 3 }, { "width", 4 },
        { "color", "#ff112233" }, { "pen", true }, { "uuid", "s1" } };
    queue(*m_a, { action("board-1", zuboard::OneAction::Pen, pen, "first") });
    QVERIFY(waitForMark(*m_b, "first"));
    const QJsonObject line = batches(*m_b, seqB).last();
    QCOMPARE(line["sender"].toString(), QStringLiteral("A"));
    QVERIFY(line["gui"].toBool());
    QVERIFY(line["decoded"].toBool());
    const QJsonObject received = line["actions"].toArray().first().toObject();

    std::unique_ptr<zuboard::OneAction> expected = ZuActionConverter::toAction(
        QUuid(), zuboard::OneAction::Pen, pen, QStringLiteral("board-1"), 2, 1280, 720, QStringLiteral("first"));
    expected->set_time(received["time"].toString().toLongLong());
    zuboard::Actions batch;
    batch.set_senderid(m_senderIdA.toStdString());
    batch.add_data()->Swap(expected.get());
    std::string bytes;
    QVERIFY(batch.SerializeToString(&bytes));
    QCOMPARE(QByteArray::fromBase64(line["bytes"].toString().toLatin1()).toHex(' '),
        QByteArray::fromStdString(bytes).toHex(' '));
    QCOMPARE(received["payload"].toObject(), pen);

    // B answers; once A has that, anything of A's own would have come back before it.
    queue(*m_b, { action("board-1", zuboard::OneAction::Move, { { "x", 1 } }, "answer") });
    QVERIFY(waitForMark(*m_a, "answer"));
    for (const QJsonObject &got : batches(*m_a, seqA))
        QCOMPARE(got["sender"].toString(), QStringLiteral("B"));
}

void tst_BoardTransport::actionsArriveInSendOrder()
{
    const int seqB = m_b->lineCount();
    const int count = 30;
    for (int i = 0; i < count; ++i)
        queue(*m_a, { action("board-1", zuboard::OneAction::Move, { { "x", i } }, QString::number(i)) });
    QVERIFY(waitCallback(*m_b, QStringLiteral("batch"), [count](const QJsonObject &l) {
        const QJsonArray actions = l["actions"].toArray();
        return !actions.isEmpty() && actions.last().toObject()["messageid"].toString() == QString::number(count - 1);
    }));
    QStringList order;
    for (const QJsonObject &line : batches(*m_b, seqB)) {
        QCOMPARE(line["senderId"].toString(), m_senderIdA);
        for (const QJsonValue &got : line["actions"].toArray())
            order << got.toObject()["messageid"].toString();
    }
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected << QString::number(i);
    QCOMPARE(order, expected);
}

// The three are appended within microseconds; a sender pass may still fall between two of them (more
// often on a slowed machine), so a split batch is tried again: a real fault splits every time. Each try
// waits for its last action, so no straggler of one try opens the batch of the next.
void tst_BoardTransport::actionsOfTwoBoardsWithinOnePeriodLeaveInOneBatch()
{
    QJsonArray inOneBatch;
    QString item;
    for (int attempt = 0; attempt < 10 && inOneBatch.isEmpty(); ++attempt) {
        const QString mark = QStringLiteral("three-%1").arg(attempt);
        item = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const int seqB = m_b->lineCount();
        queue(*m_a,
            { action("board-1", zuboard::OneAction::Pen, { { "x", 1 } }, mark),
                action("board-2", zuboard::OneAction::Move, { { "x", 2 } }),
                action("board-1", zuboard::OneAction::Delete, {}, QString(), item) });
        QVERIFY(waitCallback(*m_b, QStringLiteral("batch"), after(seqB, [item](const QJsonObject &l) {
            for (const QJsonValue &got : l["actions"].toArray())
                if (got.toObject()["payload"].toObject()["uuid"].toString() == item)
                    return true;
            return false;
        })));
        for (const QJsonObject &line : batches(*m_b, seqB)) {
            QCOMPARE(line["senderId"].toString(), m_senderIdA);
            const QJsonArray actions = line["actions"].toArray();
            for (int i = 0; i < actions.size(); ++i) {
                if (actions[i].toObject()["messageid"].toString() == mark && actions.size() - i == 3) {
                    for (int j = i; j < actions.size(); ++j)
                        inOneBatch.append(actions[j]);
                }
            }
        }
    }
    QCOMPARE(inOneBatch.size(), 3);
    QCOMPARE(inOneBatch[0].toObject()["boardId"].toString(), QStringLiteral("board-1"));
    QCOMPARE(inOneBatch[0].toObject()["case"].toString(), QStringLiteral("pendata"));
    QCOMPARE(inOneBatch[1].toObject()["boardId"].toString(), QStringLiteral("board-2"));
    QCOMPARE(inOneBatch[1].toObject()["case"].toString(), QStringLiteral("movedata"));
    QCOMPARE(inOneBatch[2].toObject()["boardId"].toString(), QStringLiteral("board-1"));
    QCOMPARE(inOneBatch[2].toObject()["payload"].toObject()["uuid"].toString(), item);
}

// Nothing queued: a second goes by without a room message from A; the next action still leaves.
void tst_BoardTransport::idleChannelSendsNothing()
{
    const int before = messagesOf(QStringLiteral("A"));
    QTest::qWait(1000); // the idle period under observation, not a wait for anything
    QCOMPARE(messagesOf(QStringLiteral("A")), before);
    queue(*m_a, { action("board-1", zuboard::OneAction::Move, { { "x", 1 } }, "after-idle") });
    QVERIFY(waitForMark(*m_b, "after-idle"));
    QCOMPARE(messagesOf(QStringLiteral("A")), before + 1);
}

// A batch whose senderId names B's process arrives as A's; a paint message of type 2 reaches B's session
// library but no board.
void tst_BoardTransport::senderIsTheTransportsAndTypeTwoReachesNoBoard()
{
    const QString senderIdB = m_b->command(QStringLiteral("senderId"))["senderId"].toString();
    zuboard::Actions forged;
    forged.set_senderid(senderIdB.toStdString());
    forged.add_data()->set_messageid("forged");
    std::string bytes;
    QVERIFY(forged.SerializeToString(&bytes));
    const QString base64 = QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64());

    const int seqB = m_b->lineCount();
    QCOMPARE(m_a->command(QStringLiteral("sendRaw"), { { "type", 2 }, { "bytes", base64 } })["result"].toInt(), 0);
    QCOMPARE(m_a->command(QStringLiteral("sendRaw"), { { "type", 1 }, { "bytes", base64 } })["result"].toInt(), 0);
    QVERIFY(waitForMark(*m_b, "forged"));
    const QList<QJsonObject> got = batches(*m_b, seqB);
    QCOMPARE(got.size(), 1); // the type 2 message came first and was not passed on
    QCOMPARE(got.first()["sender"].toString(), QStringLiteral("A"));
    QCOMPARE(got.first()["senderId"].toString(), senderIdB);
    QCOMPARE(got.first()["bytes"].toString(), base64);
    const QList<QJsonObject> paints = signalsAfter(*m_b, seqB, QStringLiteral("groupPaintRpc"));
    QCOMPARE(paints.size(), 2);
    QCOMPARE(paints.first()["rpc"].toObject()["type"].toInt(), 2);
}

// Closing its input ends the host while the sender thread sends: the application's post routine joins
// it before the session library goes. Under AddressSanitizer the host reports nothing either.
void tst_BoardTransport::hostQuitsWhileItsSenderThreadRuns()
{
    QJsonArray many;
    for (int i = 0; i < 200; ++i)
        many.append(action("board-1", zuboard::OneAction::Move, { { "x", i } }, QStringLiteral("last-%1").arg(i)));
    queue(*m_a, many);
    queue(*m_a, many);
    int exitCode = -1;
    QByteArray standardError;
    const bool finished = m_a->finish(&exitCode, &standardError);
    QVERIFY2(finished, standardError.right(4000).constData());
    QCOMPARE(exitCode, 0);
    QVERIFY2(!standardError.contains("Sanitizer"), standardError.constData());
}

QTEST_GUILESS_MAIN(tst_BoardTransport)
#include "tst_boardtransport.moc"
