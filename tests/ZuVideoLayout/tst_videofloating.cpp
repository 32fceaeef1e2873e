// Floating tiles on every member's screen, end to end: the teacher T and the members M and L are room
// hosts (bin/peers/roomhost, the real ZuVideoLayout.so in the room window) on X servers of their own,
// T at 1280 x 720 and M and L at 1600 x 900 (factor 1.25); session library test hosts A, B and C are
// members on stage publishing their camera streams through the media relay stand-in. T drags, clicks
// and resizes tiles with pointer events; call 17 carries each change to M, and L joins late and
// rebuilds from the kept one. Screenshots of both video areas are kept under test-artefacts/.
#include "videoroom.h"
#include "xserver.h"

#include <QImage>
#include <QJsonArray>
#include <QTest>

#include <algorithm>

using namespace videoroom;

namespace {

const QStringList kMembers { "A", "B", "C" };

QRect rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

QRectF scaled(const QRect &r, double f) { return QRectF(r.x() * f, r.y() * f, r.width() * f, r.height() * f); }

bool near(const QRect &r, const QRectF &want, double slack = 1.0)
{
    return qAbs(r.x() - want.x()) <= slack && qAbs(r.y() - want.y()) <= slack && qAbs(r.width() - want.width()) <= slack
        && qAbs(r.height() - want.height()) <= slack;
}

// The picture's geometry sent by the teacher, scaled to 1600 x 900 and grown by the 6 px frame.
QRectF grown(const QJsonObject &entry, double f = 1.25)
{
    return QRectF(entry["x"].toInt() * f - 6, entry["y"].toInt() * f - 6, entry["width"].toInt() * f + 12,
        entry["height"].toInt() * f + 12);
}

QJsonObject entry(int action, const QString &id, const QRect &g, int z)
{
    return { { "action", action }, { "userId", id }, { "parentWidth", 1280 }, { "parentHeight", 720 }, { "x", g.x() },
        { "y", g.y() }, { "z", z }, { "width", g.width() }, { "height", g.height() } };
}

QString text(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

} // namespace

class tst_VideoFloating : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dragOutOfTheStrip();
    void secondTileAndClicks();
    void moveAndResize();
    void bigStreamFollowsTheSentWidth();
    void dropsOnTheStrip();
    void screenshotsMatch();
    void lateMemberRebuildsFromTheKeptCall();
    void layoutChoicePutsEveryTileBack();

private:
    std::unique_ptr<ZuSdkHost> roomHost(const QString &uuid, int role, const XServer &screen);
    QMap<QString, QJsonObject> tiles(ZuSdkHost &host);
    bool waitTiles(ZuSdkHost &host, const std::function<bool(const QMap<QString, QJsonObject> &)> &done);
    QJsonObject tileInput(const QString &kind, QJsonObject args = QJsonObject(), ZuSdkHost *host = nullptr);
    void drag(const QString &id, const QPoint &press, const QPoint &delta);
    QList<QJsonObject> geometryCalls();
    bool nextCallIs(int before, const QJsonObject &current);
    bool showPictures(const QList<ZuSdkHost *> &hosts);

    VideoRoom m_room;
    XServer m_teacherScreen;
    XServer m_memberScreen;
    std::unique_ptr<ZuSdkHost> m_teacher;
    std::unique_ptr<ZuSdkHost> m_member;
    std::unique_ptr<ZuSdkHost> m_late;
    QMap<QString, std::shared_ptr<ZuSdkHost>> m_members;
};

std::unique_ptr<ZuSdkHost> tst_VideoFloating::roomHost(const QString &uuid, int role, const XServer &screen)
{
    qputenv("DISPLAY", screen.display().toUtf8());
    qunsetenv("QT_QPA_PLATFORM");
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM));
    if (!host->start())
        return nullptr;
    const QJsonObject reply = host->command(QStringLiteral("start"),
        { { "schedPort", m_room.schedPort() }, { "uuid", uuid }, { "role", role }, { "mode", 1 }, { "room", kRoom },
            { "teacher", kTeacher },
            { "plugins", QJsonArray { "ZuVideoLayout" } }, { "autoStage", false } });
    if (!reply["ok"].toBool()) {
        qWarning() << "roomhost did not start" << reply;
        return nullptr;
    }
    return host;
}

QMap<QString, QJsonObject> tst_VideoFloating::tiles(ZuSdkHost &host)
{
    QMap<QString, QJsonObject> out;
    for (const QJsonValue &tile : host.command(QStringLiteral("tiles"))["list"].toObject()["tiles"].toArray())
        out.insert(tile["userId"].toString(), tile.toObject());
    return out;
}

bool tst_VideoFloating::waitTiles(ZuSdkHost &host, const std::function<bool(const QMap<QString, QJsonObject> &)> &done)
{
    return QTest::qWaitFor([&] { return done(tiles(host)); }, 30000);
}

// Pointer input on T's tiles, or on another host's.
QJsonObject tst_VideoFloating::tileInput(const QString &kind, QJsonObject args, ZuSdkHost *host)
{
    args.insert(QStringLiteral("kind"), kind);
    return (host ? host : m_teacher.get())->command(QStringLiteral("tile"), args);
}

// A press at a point of the teacher's tile, a drag by delta, a release.
void tst_VideoFloating::drag(const QString &id, const QPoint &press, const QPoint &delta)
{
    tileInput("press", { { "userId", id }, { "x", press.x() }, { "y", press.y() } });
    if (delta != QPoint())
        tileInput("drag", { { "dx", delta.x() }, { "dy", delta.y() } });
    tileInput("release");
}

// The "currData" of every call 17 that A has received, in order.
QList<QJsonObject> tst_VideoFloating::geometryCalls()
{
    QList<QJsonObject> out;
    for (const QJsonObject &call : callsAt(*m_members.value("A"), 17)) {
        QJsonObject payload = call["data"].toObject();
        if (payload.isEmpty())
            payload = QJsonDocument::fromJson(call["data"].toString().toUtf8()).object();
        if (payload.contains("currData"))
            out << payload["currData"].toObject();
    }
    return out;
}

// The call after the first `before` is current: whatever T did since sent nothing else.
bool tst_VideoFloating::nextCallIs(int before, const QJsonObject &current)
{
    if (!QTest::qWaitFor([&] { return geometryCalls().size() > before; }, 30000))
        return false;
    const QJsonObject next = geometryCalls().at(before);
    if (next != current)
        qWarning() << "next call 17" << text(next) << "expected" << text(current);
    return next == current;
}

// The members' streams carry pictures to every host's tiles of A, B and C: a numbered frame on each
// stream, again each second until shown (the engine takes pushed frames a moment after the publish is
// reported). A's big stream too, which a tile of 640 or more plays.
bool tst_VideoFloating::showPictures(const QList<ZuSdkHost *> &hosts)
{
    auto pictured = [&] {
        for (ZuSdkHost *host : hosts) {
            const QMap<QString, QJsonObject> shown = tiles(*host);
            for (const QString &id : kMembers) {
                if (!shown.value(id)["picture"].toBool())
                    return false;
            }
        }
        return true;
    };
    for (int round = 0; round < 30 && !pictured(); ++round) {
        for (int i = 0; i < kMembers.size(); ++i) {
            m_members.value(kMembers.at(i))
                ->command(QStringLiteral("pushFrame"),
                    { { "index", 0 }, { "type", 16 }, { "width", 320 }, { "height", 180 }, { "number", 5 + 40 * i } });
        }
        m_members.value("A")->command(QStringLiteral("pushFrame"),
            { { "index", 0 }, { "type", 2 }, { "width", 640 }, { "height", 360 }, { "number", 7 } });
        QTest::qWait(1000);
    }
    return pictured();
}

void tst_VideoFloating::initTestCase()
{
    QVERIFY(m_room.start());
    QVERIFY(m_teacherScreen.start(QSize(1280, 720)));
    QVERIFY(m_memberScreen.start(QSize(1600, 900)));
    m_teacher = roomHost("T", 1, m_teacherScreen);
    QVERIFY(m_teacher);
    for (const QString &id : kMembers) {
        std::shared_ptr<ZuSdkHost> member = m_room.newMember(id, 2, { 17 });
        QVERIFY(member);
        QVERIFY(member->command(QStringLiteral("stageReply"), { { "on", true } })["result"].toBool());
        m_members.insert(id, member);
        QCOMPARE(member
                     ->command(QStringLiteral("startPublish"),
                         { { "index", 0 }, { "types", 16 }, { "width", 320 }, { "height", 180 } })["result"]
                     .toInt(),
            0);
        QVERIFY(m_room.announce(id, 0, true));
        // Staged (2006) once T knows the member.
        QVERIFY(m_teacher->waitForCallback([&](const QJsonObject &l) {
            return l["name"].toString() == QLatin1String("userIn")
                && QJsonDocument(l).toJson(QJsonDocument::Compact).contains("\"" + id.toUtf8() + "\"");
        }));
        m_teacher->command(QStringLiteral("dispatch"), { { "id", 2006 }, { "value", id } });
    }
    // A's big stream is there too, played only for a wide tile.
    m_members.value("A")->command(
        QStringLiteral("startPublish"), { { "index", 0 }, { "types", 2 }, { "width", 640 }, { "height", 360 } });
    QVERIFY(m_room.announce("A", 0, false));
    QVERIFY(waitTiles(*m_teacher, [](const QMap<QString, QJsonObject> &t) {
        return t.size() == 4 && t.value("C")["visible"].toBool() && t.value("C")["inStrip"].toBool();
    }));
    // M comes after the streams: it learns of them from the room's stream list and plays them as T does.
    m_member = roomHost("M", 2, m_memberScreen);
    QVERIFY(m_member);
    QVERIFY(waitTiles(*m_member, [](const QMap<QString, QJsonObject> &t) { return t.size() == 4; }));
    const QJsonObject list = m_teacher->command(QStringLiteral("tiles"))["list"].toObject();
    QCOMPARE(list["area"].toArray(), QJsonArray({ 1280, 720 }));
    QCOMPARE(list["item"].toArray(), QJsonArray({ 213, 120 }));
    QCOMPARE(
        m_member->command(QStringLiteral("tiles"))["list"].toObject()["area"].toArray(), QJsonArray({ 1600, 900 }));
    // Every member's small stream is played by T and by M.
    for (const QString &id : kMembers)
        QVERIFY(m_room.subscriptions(id, 0, true, 2));
}

void tst_VideoFloating::cleanupTestCase()
{
    m_late.reset();
    m_member.reset();
    m_teacher.reset();
    m_members.clear();
}

// Out of the top strip, released still over the band: 652 x 372, pushed below the band, change 5 with
// the picture's geometry; M floats it at the scaled geometry grown by 6 px.
void tst_VideoFloating::dragOutOfTheStrip()
{
    const QRect before = rectOf(tiles(*m_teacher).value("A")["geometry"]);
    const int sent = geometryCalls().size();
    drag("A", QPoint(106, 60), QPoint(340 - before.x(), 70 - before.y()));
    const QJsonObject a = tiles(*m_teacher).value("A");
    QCOMPARE(rectOf(a["geometry"]), QRect(340, 120, 652, 372));
    QVERIFY(!a["inStrip"].toBool());
    QCOMPARE(a["valueZ"].toInt(), 1);
    QVERIFY(a["checked"].toBool());
    const QJsonObject change = entry(5, "A", QRect(346, 126, 640, 360), 1);
    QVERIFY(nextCallIs(sent, change));
    QVERIFY(waitTiles(*m_member, [&](const QMap<QString, QJsonObject> &t) {
        return !t.value("A")["inStrip"].toBool() && near(rectOf(t.value("A")["geometry"]), grown(change));
    }));
    const QJsonObject copy = tiles(*m_member).value("A");
    QCOMPARE(copy["valueZ"].toInt(), 1);
    QVERIFY(copy["checked"].toBool());
}

// B floats too (z 2); a click on A, not in front, raises it (change 4, z 3, its plain geometry) and
// M raises its copy. A second click on A, a click on a strip tile: nothing is sent.
void tst_VideoFloating::secondTileAndClicks()
{
    const QRect b = rectOf(tiles(*m_teacher).value("B")["geometry"]);
    int sent = geometryCalls().size();
    drag("B", QPoint(106, 60), QPoint(-b.x(), 330 - b.y()));
    QVERIFY(nextCallIs(sent, entry(5, "B", QRect(6, 336, 640, 360), 2)));

    sent = geometryCalls().size();
    drag("A", QPoint(326, 186), QPoint());
    QVERIFY(nextCallIs(sent, entry(4, "A", QRect(340, 120, 652, 372), 3)));
    QVERIFY(waitTiles(*m_member, [&](const QMap<QString, QJsonObject> &t) {
        return t.value("A")["valueZ"].toInt() == 3 && t.value("A")["checked"].toBool()
            && !t.value("B")["checked"].toBool() && t.value("A")["stack"].toInt() > t.value("B")["stack"].toInt();
    }));

    sent = geometryCalls().size();
    drag("A", QPoint(326, 186), QPoint()); // the front tile
    drag("C", QPoint(106, 60), QPoint()); // a strip tile
    QVERIFY(tiles(*m_teacher).value("C")["checked"].toBool());
    // The next change is the first one sent after the two clicks.
    drag("A", QPoint(326, 186), QPoint(100, 50));
    QVERIFY(nextCallIs(sent, entry(1, "A", QRect(440, 170, 652, 372), 0)));
    QVERIFY(waitTiles(*m_member, [&](const QMap<QString, QJsonObject> &t) {
        return rectOf(t.value("A")["geometry"]).topLeft() == QPoint(550, 212);
    }));
}

// Moved (1) again and resized by the bottom-right corner (2): M repeats both.
void tst_VideoFloating::moveAndResize()
{
    int sent = geometryCalls().size();
    drag("A", QPoint(326, 186), QPoint(-20, 10));
    QVERIFY(nextCallIs(sent, entry(1, "A", QRect(420, 180, 652, 372), 0)));
    QVERIFY(waitTiles(*m_member, [&](const QMap<QString, QJsonObject> &t) {
        return rectOf(t.value("A")["geometry"]).topLeft() == QPoint(525, 225);
    }));
    // Smaller by the bottom-right corner: 16:9 inside the frame, 480 x 270 sent (the small stream stays).
    sent = geometryCalls().size();
    QCOMPARE(tileInput("press", { { "userId", "A" }, { "x", 648 }, { "y", 368 } })["op"].toInt(), 7);
    tileInput("drag", { { "dx", -160 }, { "dy", -90 } });
    tileInput("release");
    QCOMPARE(rectOf(tiles(*m_teacher).value("A")["geometry"]), QRect(420, 180, 492, 282));
    const QJsonObject change = entry(2, "A", QRect(426, 186, 480, 270), 0);
    QVERIFY(nextCallIs(sent, change));
    QVERIFY(waitTiles(*m_member,
        [&](const QMap<QString, QJsonObject> &t) { return near(rectOf(t.value("A")["geometry"]), grown(change)); }));
    // Larger again, one pixel short of the size it floated at: 651 x 372 keeps 16:9 at 639 x 359.
    sent = geometryCalls().size();
    tileInput("press", { { "userId", "A" }, { "x", 488 }, { "y", 278 } });
    tileInput("drag", { { "dx", 159 }, { "dy", 90 } });
    tileInput("release");
    QVERIFY(nextCallIs(sent, entry(2, "A", QRect(426, 186, 639, 359), 0)));
}

// A sent width of 640 plays A's big stream at T (and at M, which repeats the change); 639 goes back to
// the small one. Corner drags of 1 px between 651 x 371 and 652 x 372.
void tst_VideoFloating::bigStreamFollowsTheSentWidth()
{
    int sent = geometryCalls().size();
    QCOMPARE(tileInput("press", { { "userId", "A" }, { "x", 647 }, { "y", 367 } })["op"].toInt(), 7);
    tileInput("drag", { { "dx", 1 }, { "dy", 1 } });
    tileInput("release");
    QVERIFY(nextCallIs(sent, entry(2, "A", QRect(426, 186, 640, 360), 0)));
    QVERIFY(m_room.subscriptions("A", 0, false, 2)); // T's, and M's as it repeats the change
    QVERIFY(m_room.unsubscriptions("A", 0, true, 2));
    sent = geometryCalls().size();
    tileInput("press", { { "userId", "A" }, { "x", 648 }, { "y", 368 } });
    tileInput("drag", { { "dx", -1 }, { "dy", 0 } });
    tileInput("release");
    QVERIFY(nextCallIs(sent, entry(2, "A", QRect(426, 186, 639, 359), 0)));
    QVERIFY(m_room.unsubscriptions("A", 0, false, 2));
    QVERIFY(m_room.subscriptions("A", 0, true, 4));
}

// B, floating, dropped on the strip's upper half goes back to the strip's head (change 3) on both
// screens; C dragged from the strip onto its neighbour is dropped back and nothing is sent. M cannot
// drag its copy of A, but its click selects it, and sends nothing.
void tst_VideoFloating::dropsOnTheStrip()
{
    int sent = geometryCalls().size();
    const QRect b = rectOf(tiles(*m_teacher).value("B")["geometry"]);
    drag("B", QPoint(326, 186), QPoint(0, 30 - b.y()));
    QVERIFY(tiles(*m_teacher).value("B")["inStrip"].toBool());
    QVERIFY(nextCallIs(sent, entry(3, "B", QRect(0, 30, 652, 372), 0)));
    QVERIFY(waitTiles(*m_member, [&](const QMap<QString, QJsonObject> &t) {
        return t.value("B")["inStrip"].toBool() && rectOf(t.value("B")["geometry"]).size() == QSize(266, 150);
    }));

    sent = geometryCalls().size();
    drag("C", QPoint(106, 60), QPoint(213, 0));
    const QJsonObject c = tiles(*m_teacher).value("C");
    QVERIFY(c["inStrip"].toBool());
    QCOMPARE(rectOf(c["geometry"]).size(), QSize(213, 120));
    const QRect copy = rectOf(tiles(*m_member).value("A")["geometry"]);
    QVERIFY(!tiles(*m_member).value("A")["checked"].toBool());
    // Not movable there: a press starts no operation.
    QCOMPARE(tileInput("press", { { "userId", "A" }, { "x", 400 }, { "y", 230 } }, m_member.get())["op"].toInt(), 0);
    tileInput("drag", { { "dx", 0 }, { "dy", 100 } }, m_member.get());
    tileInput("release", {}, m_member.get());
    QCOMPARE(rectOf(tiles(*m_member).value("A")["geometry"]), copy);
    QVERIFY(tiles(*m_member).value("A")["checked"].toBool());
    drag("A", QPoint(326, 186), QPoint(12, 0));
    QVERIFY(nextCallIs(sent, entry(1, "A", QRect(432, 180, 651, 371), 0)));
}

// The same picture on both screens: the strip's places are the teacher's scaled by 1.25 within 1 px.
// The floating tile, last moved (change 1), stands at the scaled place; its size is the scaled one
// less 12 x 0.25 px, as its 6 px frame is not scaled.
void tst_VideoFloating::screenshotsMatch()
{
    QVERIFY(waitTiles(*m_member, [&](const QMap<QString, QJsonObject> &t) {
        return rectOf(t.value("A")["geometry"]).topLeft() == QPoint(540, 225);
    }));
    QVERIFY(showPictures({ m_teacher.get(), m_member.get() }));
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    const QString teacherShot = dir + "/videofloating-teacher-1280x720.png";
    const QString memberShot = dir + "/videofloating-member-1600x900.png";
    QVERIFY(m_teacher->command(QStringLiteral("grab"), { { "path", teacherShot } })["ok"].toBool());
    QVERIFY(m_member->command(QStringLiteral("grab"), { { "path", memberShot } })["ok"].toBool());
    QCOMPARE(QImage(teacherShot).size(), QSize(1280, 720));
    QCOMPARE(QImage(memberShot).size(), QSize(1600, 900));
    const QMap<QString, QJsonObject> teacher = tiles(*m_teacher);
    const QMap<QString, QJsonObject> member = tiles(*m_member);
    QCOMPARE(member.keys(), teacher.keys());
    // The strip's places (its order is each screen's own: C's drop on its neighbour was not sent).
    auto stripPlaces = [](const QMap<QString, QJsonObject> &shown) {
        QList<QRect> places;
        for (const QJsonObject &tile : shown) {
            if (tile["inStrip"].toBool())
                places << rectOf(tile["geometry"]);
        }
        std::sort(places.begin(), places.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        return places;
    };
    const QList<QRect> teacherStrip = stripPlaces(teacher);
    const QList<QRect> memberStrip = stripPlaces(member);
    QCOMPARE(memberStrip.size(), 3);
    QCOMPARE(teacherStrip.size(), 3);
    for (int i = 0; i < teacherStrip.size(); ++i)
        QVERIFY2(near(memberStrip.at(i), scaled(teacherStrip.at(i), 1.25)), qPrintable(QString::number(i)));
    const QRectF want = scaled(rectOf(teacher.value("A")["geometry"]), 1.25);
    QVERIFY(near(rectOf(member.value("A")["geometry"]), QRectF(want.topLeft(), want.size() - QSizeF(3, 3))));
}

// L joins after the changes: the kept call 17 floats A as change 5 at its last sent geometry.
void tst_VideoFloating::lateMemberRebuildsFromTheKeptCall()
{
    const QJsonObject kept = geometryCalls().last();
    m_late = roomHost("L", 2, m_memberScreen);
    QVERIFY(m_late);
    QVERIFY(waitTiles(*m_late,
        [&](const QMap<QString, QJsonObject> &t) { return t.size() == 4 && !t.value("A")["inStrip"].toBool(); }));
    const QMap<QString, QJsonObject> late = tiles(*m_late);
    QVERIFY(near(rectOf(late.value("A")["geometry"]), grown(kept)));
    QCOMPARE(late.value("A")["valueZ"].toInt(), kept["z"].toInt());
    for (const char *id : { "B", "C", "T" })
        QVERIFY2(late.value(id)["inStrip"].toBool(), id);
    // The members' streams were there before L: they reach L's tiles all the same.
    QVERIFY(showPictures({ m_late.get() }));
    const QString lateShot = QStringLiteral(ZU_TEST_ARTEFACTS) + "/videofloating-late-1600x900.png";
    QVERIFY(m_late->command(QStringLiteral("grab"), { { "path", lateShot } })["ok"].toBool());
}

// A layout chosen by the teacher puts every floating tile back, on every screen.
void tst_VideoFloating::layoutChoicePutsEveryTileBack()
{
    QVERIFY(m_teacher->command(QStringLiteral("layout"), { { "index", 1 } })["ok"].toBool());
    for (ZuSdkHost *host : { m_teacher.get(), m_member.get(), m_late.get() }) {
        QVERIFY(waitTiles(*host, [](const QMap<QString, QJsonObject> &t) {
            for (const QJsonObject &tile : t) {
                if (!tile["inStrip"].toBool())
                    return false;
            }
            return t.size() == 4;
        }));
    }
    const QMap<QString, QJsonObject> member = tiles(*m_member);
    QCOMPARE(rectOf(member.value("A")["geometry"]).size(), QSize(266, 150));
    QCOMPARE(rectOf(member.value("A")["geometry"]).right(), 1599);
}

QTEST_GUILESS_MAIN(tst_VideoFloating)
#include "tst_videofloating.moc"
