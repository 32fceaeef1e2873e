// What a teacher's board host writes to the snapshot service of the HTTP stand-in, on the real stack:
// A is the teacher (1920 x 1080), B an authorised student (960 x 540), both vertical boards in room
// "r1" through the gateway stand-in, both told to keep snapshots. The "newadd" bodies of a stroke, a
// moved stroke and a picture equal golden JSON (ids and message ids, which are new each run, are put
// as "<item>" and "<message>" once their pairs are checked); ZU_WRITE_GOLDENS=1 rewrites them.
#include "boardhosts.h"

#include <QImage>
#include <QTest>

#include <memory>

using namespace sdkscenario;
using namespace boardhosts;
using BoardHost = ConferaHostProcess;

namespace {

const QString kNewAdd = QStringLiteral("/snapshots/newadd");
const QString kNewDelete = QStringLiteral("/snapshots/newdelete");
const QString kTeacherToken = QStringLiteral("teacher-token");
const QString kStudentToken = QStringLiteral("student-token");

QJsonObject bodyOf(const QJsonObject &request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

QString idOf(const QJsonObject &add)
{
    return bodyOf(add)["shot"].toArray().first().toObject()["id"].toString();
}

// The body with its run-dependent ids replaced and "brushstr" read as JSON; empty when the pairs
// (shot "id" and record "dataid", shot "uuid" and record "messageid") do not match.
QJsonObject normalised(const QJsonObject &add)
{
    QJsonObject body = bodyOf(add);
    QJsonArray shots = body["shot"].toArray();
    if (shots.size() != 1 || !shots.first().toObject()["brushstr"].isString())
        return QJsonObject();
    QJsonObject shot = shots.first().toObject();
    QJsonObject record = QJsonDocument::fromJson(shot["brushstr"].toString().toUtf8()).object();
    if (record["dataid"] != shot["id"] || record["messageid"] != shot["uuid"])
        return QJsonObject();
    for (QJsonObject *o : { &shot, &record }) {
        o->insert(QStringLiteral("%1").arg(o == &shot ? "id" : "dataid"), QStringLiteral("<item>"));
        o->insert(QStringLiteral("%1").arg(o == &shot ? "uuid" : "messageid"), QStringLiteral("<message>"));
    }
    shot["brushstr"] = record;
    body["shot"] = QJsonArray { shot };
    return body;
}

bool matchesGolden(const QJsonObject &body, const QString &name)
{
    const QString path = QFINDTESTDATA("data") + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("ZU_WRITE_GOLDENS")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(QJsonDocument(body).toJson(QJsonDocument::Indented));
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning("golden missing: %s", qPrintable(path));
        return false;
    }
    const QJsonObject golden = QJsonDocument::fromJson(in.readAll()).object();
    if (golden == body)
        return true;
    qWarning("%s differs:\n%s", qPrintable(name), QJsonDocument(body).toJson(QJsonDocument::Indented).constData());
    return false;
}

} // namespace

class tst_BoardSnapshotHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void teachersRecordsEqualTheirGoldens();
    void deletesAndTheClearFollowTheirAdds();

private:
    std::unique_ptr<BoardHost> newMember(const QString &uuid, int role, bool authorised, const QString &token);
    bool makeBoard(BoardHost &host, int role, int width, int height)
    {
        return verticalBoard(host, role, width, height) && !host.command(QStringLiteral("snapshot")).contains("error");
    }
    bool waitForAdds(int count);

    BoardRoom m_room;
    HttpPeerProcess *m_peer = nullptr;
    std::unique_ptr<BoardHost> m_a;
    std::unique_ptr<BoardHost> m_b;
};

void tst_BoardSnapshotHost::initTestCase()
{
    QVERIFY(m_room.start(QStringLiteral(SIGGATEWAY_PROGRAM), QStringLiteral(HTTPPEER_SCRIPT)));
    m_peer = m_room.peer.get();
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QVERIFY(photo.save(m_room.home.filePath(QStringLiteral("photo.png"))));
    m_a = newMember(QStringLiteral("A"), 1, false, kTeacherToken);
    QVERIFY(m_a);
    m_b = newMember(QStringLiteral("B"), 2, true, kStudentToken);
    QVERIFY(m_b);
    QVERIFY(waitCallback(*m_a, QStringLiteral("userIn"),
        [](const QJsonObject &l) { return l["user"].toObject()["userId"].toString() == "B"; }));
    QVERIFY(BoardRoom::grant(*m_a, QStringLiteral("B")));
    QVERIFY(makeBoard(*m_a, 1, 1920, 1080));
    QVERIFY(makeBoard(*m_b, 2, 960, 540));
}

void tst_BoardSnapshotHost::cleanupTestCase()
{
    m_b.reset();
    m_a.reset();
    m_room.stop();
}

std::unique_ptr<BoardHost> tst_BoardSnapshotHost::newMember(
    const QString &uuid, int role, bool authorised, const QString &token)
{
    std::unique_ptr<BoardHost> host = m_room.member(QStringLiteral(BOARDHOST_PROGRAM), uuid, role, authorised, token);
    if (!host)
        return nullptr;
    host->command(QStringLiteral("setProperty"),
        { { "name", "zu-domain" }, { "value", QStringLiteral("http://%1").arg(m_peer->origin()) } });
    return host;
}

bool tst_BoardSnapshotHost::waitForAdds(int count)
{
    for (int i = 0; i < 3 && m_peer->requests(kNewAdd).size() < count; ++i)
        m_peer->waitForRequests(kNewAdd, count);
    return m_peer->requests(kNewAdd).size() >= count;
}

void tst_BoardSnapshotHost::teachersRecordsEqualTheirGoldens()
{
    const QStringList before = uuidsOf(*m_a);
    m_a->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 150, 400, 150, 30) } });
    const QString stroke = newItem(*m_a, before);
    QVERIFY(!stroke.isEmpty());
    QVERIFY(waitForAdds(1));
    m_a->command(QStringLiteral("draw"), { { "stylus", 3 }, { "points", line(250, 150, 300, 250, 10) } });
    QVERIFY(waitForAdds(2));
    const QJsonObject picture = m_a->command(QStringLiteral("picture"),
        { { "path", m_room.home.filePath(QStringLiteral("photo.png")) }, { "uuid", QUuid::createUuid().toString() },
            { "url", "http://pictures.example/photo.png" }, { "x", 300 }, { "y", 400 }, { "z", 2 },
            { "messageId", "message-picture" } });
    QVERIFY2(!picture.contains("error"), qPrintable(QJsonDocument(picture).toJson()));
    QVERIFY(waitForAdds(3));

    const QList<QJsonObject> adds = m_peer->requests(kNewAdd);
    QCOMPARE(adds.size(), 3);
    for (const QJsonObject &add : adds) {
        QCOMPARE(HttpPeerProcess::header(add, QStringLiteral("access_token")), kTeacherToken);
        QCOMPARE(HttpPeerProcess::header(add, QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kTeacherToken);
    }
    QCOMPARE(idOf(adds.at(0)), stroke);
    QCOMPARE(idOf(adds.at(1)), stroke);
    QVERIFY(matchesGolden(normalised(adds.at(0)), QStringLiteral("newadd_stroke.json")));
    QVERIFY(matchesGolden(normalised(adds.at(1)), QStringLiteral("newadd_moved_stroke.json")));
    QVERIFY(matchesGolden(normalised(adds.at(2)), QStringLiteral("newadd_picture.json")));

    // The student's own stroke reaches the teacher, whose board writes it; the student writes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(uuidsOf(*m_b).contains(stroke), 15000); // the teacher's stroke is there first
    const QStringList beforeB = uuidsOf(*m_b);
    m_b->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 300, 300, 300, 20) } });
    const QString fromStudent = newItem(*m_b, beforeB);
    QVERIFY(!fromStudent.isEmpty());
    QVERIFY(waitForAdds(4));
    QCOMPARE(idOf(m_peer->requests(kNewAdd).at(3)), fromStudent);
    // One more teacher record: had the student written its stroke, it would have come before this.
    m_a->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 500, 300, 500, 20) } });
    QVERIFY(waitForAdds(5));
    for (const QJsonObject &request : m_peer->allRequests())
        QVERIFY(HttpPeerProcess::header(request, QStringLiteral("access_token")) != kStudentToken);
    QCOMPARE(m_peer->requests(kNewAdd).size(), 5);
}

// A delete waits behind its stroke's add, also when that add must be sent again; the clear of the
// vertical board waits behind every add before it.
void tst_BoardSnapshotHost::deletesAndTheClearFollowTheirAdds()
{
    const int addsBefore = m_peer->requests(kNewAdd).size();
    QVERIFY(m_peer->set(kNewAdd, { { "failTimes", 1 } }));
    const QStringList before = uuidsOf(*m_a);
    m_a->command(QStringLiteral("scroll"), { { "pos", 0 } });
    m_a->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 550, 400, 550, 30) } });
    const QString stroke = newItem(*m_a, before);
    QVERIFY(!stroke.isEmpty());
    m_a->command(QStringLiteral("click"), { { "x", 250 }, { "y", 550 } });
    m_a->command(QStringLiteral("key"), { { "key", "Delete" } });
    QVERIFY(!uuidsOf(*m_a).contains(stroke));
    m_a->command(QStringLiteral("clear"));
    QVERIFY(m_peer->waitForRequests(kNewDelete, 2));

    QStringList order; // "add <id>", "delete <ids>", "clear"
    for (const QJsonObject &request : m_peer->allRequests()) {
        const QString path = request["path"].toString();
        if (path == kNewAdd)
            order << QStringLiteral("add ") + idOf(request);
        else if (path == kNewDelete)
            order << (bodyOf(request).contains("id") ? QStringLiteral("delete ") + bodyOf(request)["id"].toString()
                                                      : QStringLiteral("clear"));
    }
    order = order.mid(addsBefore - 1); // from the last add of the test before
    const QString add = QStringLiteral("add ") + stroke;
    const QString del = QStringLiteral("delete [\"%1\"]").arg(stroke);
    // The failed answer goes to the first add the service takes after the knob: usually the stroke's,
    // or one of the earlier test still on its way. Either is sent again before anything after it.
    bool resent = false;
    for (int i = 0; i + 1 < order.size(); ++i)
        resent = resent || (order.at(i).startsWith(QLatin1String("add ")) && order.at(i) == order.at(i + 1));
    QVERIFY2(resent, qPrintable(order.join(QLatin1Char('\n'))));
    const QStringList tail = order.mid(order.indexOf(add));
    QVERIFY2(tail == QStringList({ add, add, del, QStringLiteral("clear") })
            || tail == QStringList({ add, del, QStringLiteral("clear") }),
        qPrintable(order.join(QLatin1Char('\n'))));
    const QJsonObject clear = bodyOf(m_peer->requests(kNewDelete).last());
    QCOMPARE(clear, QJsonObject({ { "roomid", "r1" }, { "officeid", kBoard } }));
}

QTEST_GUILESS_MAIN(tst_BoardSnapshotHost)
#include "tst_boardsnapshothost.moc"
