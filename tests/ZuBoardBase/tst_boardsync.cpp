// Boards in sync on the real stack: board test hosts (one room member per process) with a board each,
// through the gateway stand-in program. A is the teacher on a 1920 x 1080 view, B an authorised student
// on 960 x 540, C a student without drawing rights whose board sends anyway. Input is synthetic pointer
// and key input on each host's offscreen view, inside the offscreen screen's 800 x 600 (the view drops
// pointer input off every screen).
#include "boardhosts.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <memory>

using namespace sdkscenario;
using namespace boardhosts;
using BoardHost = ConferaHostProcess;

namespace {

// Ink pixels: clearly darker than the white page.
QImage inkMask(const QImage &picture)
{
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (765 - qRed(p) - qGreen(p) - qBlue(p) > 90)
                mask.setPixel(x, y, 255);
        }
    return mask;
}

// Share of a's ink pixels that have ink of b within radius pixels.
double covered(const QImage &a, const QImage &b, int radius)
{
    int ink = 0;
    int near = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (qGray(a.pixel(x, y)) == 0)
                continue;
            ++ink;
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && qGray(b.pixel(x + dx, y + dy)) != 0;
            near += found;
        }
    return ink ? double(near) / ink : 0.0;
}

} // namespace

class tst_BoardSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void teachersInputShowsOnTheStudentsBoardScaled();
    void studentsDragEndsInAReleaseTheTeacherReceives();
    void memberWithoutRightsIsRefusedUntilAuthorised();
    void boardNotSharedOrNotAllowedSendsNothing();
    void strokeShowsWhileThePenIsDown();

private:
    std::unique_ptr<BoardHost> newMember(const QString &uuid, int role, bool authorised)
    {
        return m_room.member(QStringLiteral(BOARDHOST_PROGRAM), uuid, role, authorised);
    }
    // Waits until host's board holds (or no longer holds) the item.
    bool waitForItem(BoardHost &host, const QString &uuid, bool present);
    QList<QJsonObject> batchesFrom(BoardHost &host, int seq, const QString &sender)
    {
        return signalsAfter(host, seq, QStringLiteral("batch"),
            [sender](const QJsonObject &l) { return l["sender"].toString() == sender; });
    }
    bool waitForLog(BoardHost &host, int seq, const QString &part)
    {
        return waitCallback(host, QStringLiteral("log"),
            after(seq, [part](const QJsonObject &l) { return l["text"].toString().contains(part); }));
    }
    void compareScaled(const QJsonObject &a, const QJsonObject &b);

    BoardRoom m_room;
    std::unique_ptr<BoardHost> m_a;
    std::unique_ptr<BoardHost> m_b;
    std::unique_ptr<BoardHost> m_c;
};

void tst_BoardSync::initTestCase()
{
    QVERIFY(m_room.start(QStringLiteral(SIGGATEWAY_PROGRAM), QStringLiteral(HTTPPEER_SCRIPT)));
    m_a = newMember(QStringLiteral("A"), 1, false);
    QVERIFY(m_a);
    m_b = newMember(QStringLiteral("B"), 2, true);
    QVERIFY(m_b);
    QVERIFY(BoardRoom::grant(*m_a, QStringLiteral("B")));
    m_c = newMember(QStringLiteral("C"), 2, false);
    QVERIFY(m_c);
    for (BoardHost *host : { m_a.get(), m_b.get() })
        QVERIFY(waitCallback(*host, QStringLiteral("userIn"),
            [](const QJsonObject &l) { return l["user"].toObject()["userId"].toString() == "C"; }));
    QVERIFY(verticalBoard(*m_a, 1, 1920, 1080));
    QVERIFY(verticalBoard(*m_b, 2, 960, 540));
    QVERIFY(verticalBoard(*m_c, 2, 960, 540));
}

void tst_BoardSync::cleanupTestCase()
{
    m_c.reset();
    m_b.reset();
    m_a.reset();
    m_room.stop();
}

bool tst_BoardSync::waitForItem(BoardHost &host, const QString &uuid, bool present)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        if (uuidsOf(host).contains(uuid) == present)
            return true;
        QTest::qWait(50);
    }
    return false;
}

// B's scene is A's at half the size: the first point of a stroke and its middle line, and its offset.
void tst_BoardSync::compareScaled(const QJsonObject &a, const QJsonObject &b)
{
    const double halfA = a["width"].toDouble() / 2;
    const double halfB = b["width"].toDouble() / 2;
    QVERIFY2(std::abs((b["left"].toDouble() + halfB) - (a["left"].toDouble() + halfA) / 2) <= 1.0,
        qPrintable(QJsonDocument(QJsonArray { a, b }).toJson()));
    const double middleA = (a["top"].toDouble() + a["bottom"].toDouble()) / 2;
    const double middleB = (b["top"].toDouble() + b["bottom"].toDouble()) / 2;
    QVERIFY(std::abs(middleB - middleA / 2) <= 1.0);
    QVERIFY(std::abs(b["x"].toDouble() - a["x"].toDouble() / 2) <= 1.0);
    QVERIFY(std::abs(b["y"].toDouble() - a["y"].toDouble() / 2) <= 1.0);
}

void tst_BoardSync::teachersInputShowsOnTheStudentsBoardScaled()
{
    const int seqA = m_a->lineCount();
    const int seqB = m_b->lineCount();
    QStringList before = uuidsOf(*m_a);
    // A pen stroke and a highlighter stroke, each followed to B.
    m_a->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 150, 700, 150, 75) } });
    const QString pen = newItem(*m_a, before);
    QVERIFY(!pen.isEmpty());
    QVERIFY(waitForItem(*m_b, pen, true));
    compareScaled(itemOf(*m_a, pen), itemOf(*m_b, pen));
    before = uuidsOf(*m_a);
    m_a->command(QStringLiteral("draw"), { { "stylus", 2 }, { "points", line(150, 300, 750, 380, 75) } });
    const QString marker = newItem(*m_a, before);
    QVERIFY(!marker.isEmpty());
    QVERIFY(waitForItem(*m_b, marker, true));
    compareScaled(itemOf(*m_a, marker), itemOf(*m_b, marker));
    QCOMPARE(itemOf(*m_b, marker)["stylus"].toInt(), 2);
    before = uuidsOf(*m_a);
    m_a->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(200, 450, 600, 450, 50) } });
    const QString dragged = newItem(*m_a, before);
    QVERIFY(waitForItem(*m_b, dragged, true));

    // The pictures before anything is taken away: B's is A's at half the size.
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    QDir().mkpath(dir);
    const QString pathA = dir + QStringLiteral("/boardsync-teacher.png");
    const QString pathB = dir + QStringLiteral("/boardsync-student.png");
    QVERIFY(m_a->command(QStringLiteral("png"), { { "path", pathA } })["saved"].toBool());
    QVERIFY(m_b->command(QStringLiteral("png"), { { "path", pathB } })["saved"].toBool());
    const QImage scaledA = inkMask(QImage(pathA).scaled(960, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QImage studentB = inkMask(QImage(pathB));
    QCOMPARE(studentB.size(), QSize(960, 540));
    // Stroke widths arrive unscaled: B's 20-unit highlighter reaches 5 pixels past A's scaled one.
    QVERIFY2(covered(studentB, scaledA, 6) > 0.97, "B shows ink where A has none");
    QVERIFY2(covered(scaledA, studentB, 2) > 0.97, "A's ink is missing on B");

    // An eraser pass across the first stroke only.
    m_a->command(QStringLiteral("draw"), { { "stylus", 1 }, { "points", line(400, 100, 400, 200, 10) } });
    QVERIFY(!uuidsOf(*m_a).contains(pen));
    QVERIFY(waitForItem(*m_b, pen, false));
    QVERIFY(uuidsOf(*m_b).contains(marker));

    // A drag with the select tool, then the Delete key on the selected stroke.
    m_a->command(QStringLiteral("draw"), { { "stylus", 3 }, { "points", line(400, 450, 500, 500, 10) } });
    const QJsonObject movedA = itemOf(*m_a, dragged);
    QCOMPARE(movedA["x"].toDouble(), 100.0);
    QCOMPARE(movedA["y"].toDouble(), 50.0);
    QElapsedTimer timer;
    timer.start();
    while (itemOf(*m_b, dragged)["y"].toDouble() < 24 && timer.elapsed() < 15000)
        QTest::qWait(50);
    compareScaled(movedA, itemOf(*m_b, dragged));
    m_a->command(QStringLiteral("click"), { { "x", 500 }, { "y", 500 } });
    m_a->command(QStringLiteral("key"), { { "key", "Delete" } });
    QVERIFY(!uuidsOf(*m_a).contains(dragged));
    QVERIFY(waitForItem(*m_b, dragged, false));

    // A scroll: the same place of the board on B's smaller view.
    const int value = m_a->command(QStringLiteral("scroll"), { { "pos", 2000 } })["value"].toInt();
    QCOMPARE(value, 2000);
    timer.restart();
    while (m_b->command(QStringLiteral("items"))["value"].toInt() != value / 2 && timer.elapsed() < 15000)
        QTest::qWait(50);
    QCOMPARE(m_b->command(QStringLiteral("items"))["value"].toInt(), value / 2);

    // The page cleared.
    m_a->command(QStringLiteral("clear"));
    QVERIFY(uuidsOf(*m_a).isEmpty());
    QVERIFY(waitForItem(*m_b, marker, false));

    // What B got from A: pen input in A's scene units (its view width, the tall scene's height), the
    // removals and the clear as if from 1920 x 1080, the clear without a message id.
    QMap<int, QJsonObject> firstOfType;
    QByteArray clearBatch;
    for (const QJsonObject &batch : batchesFrom(*m_b, seqB, QStringLiteral("A")))
        for (const QJsonValue &action : batch["actions"].toArray()) {
            const int type = action.toObject()["actiontype"].toInt();
            if (!firstOfType.contains(type))
                firstOfType.insert(type, action.toObject());
            if (type == 9)
                clearBatch = QByteArray::fromBase64(batch["bytes"].toString().toLatin1());
        }
    QCOMPARE(firstOfType.keys(), QList<int>({ 0, 1, 2, 3, 4, 9 }));
    QCOMPARE(firstOfType[2]["vwidth"].toInt(), 1920);
    QCOMPARE(firstOfType[2]["vheight"].toInt(), 1080 * 50);
    for (int type : { 4, 9 }) {
        QCOMPARE(firstOfType[type]["boardId"].toString(), kBoard);
        QCOMPARE(firstOfType[type]["vwidth"].toInt(), 1920);
        QCOMPARE(firstOfType[type]["vheight"].toInt(), 1080);
    }
    QCOMPARE(firstOfType[9]["messageid"].toString(), QString());
    QCOMPARE(firstOfType[1]["payload"].toObject()["y"].toDouble(), 2000.0 + 540);
    // The bytes as B got them, read by protoc rather than by our own decoder.
    QProcess protoc;
    protoc.start(QStringLiteral(ZUBOARD_PROTOC),
        { QStringLiteral("--decode=zuboard.Actions"), QStringLiteral("-I"), QStringLiteral(ZUBOARD_PROTO_DIR),
            QStringLiteral(ZUBOARD_PROTO_DIR "/zuboard.proto") });
    QVERIFY(protoc.waitForStarted(10000));
    protoc.write(clearBatch);
    protoc.closeWriteChannel();
    QVERIFY(protoc.waitForFinished(30000) && protoc.exitCode() == 0);
    const QString text = QString::fromUtf8(protoc.readAllStandardOutput());
    QVERIFY2(
        text.contains(QStringLiteral("  actiontype: ClearItems\n  vwidth: 1920\n  vheight: 1080\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("  boardId: \"%1\"\n").arg(kBoard)), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("messageid")), qPrintable(text));

    // B sent nothing back: once A has a batch B sends now, anything earlier would have come first.
    QVERIFY(batchesFrom(*m_a, seqA, QStringLiteral("B")).isEmpty());
    m_b->command(QStringLiteral("scroll"), { { "pos", 10 } });
    QVERIFY(waitCallback(*m_a, QStringLiteral("batch"),
        after(seqA, [](const QJsonObject &l) { return l["sender"].toString() == "B"; })));
    const QList<QJsonObject> fromB = batchesFrom(*m_a, seqA, QStringLiteral("B"));
    QCOMPARE(fromB.size(), 1);
    QCOMPARE(fromB.first()["actions"].toArray().size(), 1);
    QCOMPARE(fromB.first()["actions"].toArray().first().toObject()["actiontype"].toInt(), 1); // Hand
}

void tst_BoardSync::studentsDragEndsInAReleaseTheTeacherReceives()
{
    QStringList before = uuidsOf(*m_a);
    m_a->command(QStringLiteral("scroll"), { { "pos", -540 } });
    m_a->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 300, 600, 300, 50) } });
    const QString stroke = newItem(*m_a, before);
    QVERIFY(waitForItem(*m_b, stroke, true));
    QElapsedTimer timer;
    timer.start();
    while (m_b->command(QStringLiteral("items"))["value"].toInt() != -270 && timer.elapsed() < 15000)
        QTest::qWait(50);
    const int seqA = m_a->lineCount();
    m_b->command(QStringLiteral("draw"), { { "stylus", 3 }, { "points", line(175, 150, 225, 175, 10) } });
    const QJsonObject movedB = itemOf(*m_b, stroke);
    QCOMPARE(movedB["x"].toDouble(), 50.0);
    QCOMPARE(movedB["y"].toDouble(), 25.0);
    // B's release names every item whose record it keeps, the ones A moved earlier included.
    QJsonObject release;
    QVERIFY(waitCallback(*m_a, QStringLiteral("batch"), after(seqA, [&release, stroke](const QJsonObject &l) {
        for (const QJsonValue &a : l["actions"].toArray()) {
            const QJsonObject payload = a.toObject()["payload"].toObject();
            if (payload["mousetype"].toInt() == 2 && payload["uuid"].toString() == stroke)
                release = a.toObject();
        }
        return l["sender"].toString() == "B" && !release.isEmpty();
    })));
    QCOMPARE(release["actiontype"].toInt(), 0);
    QCOMPARE(release["boardId"].toString(), kBoard);
    // A applied B's moves: twice as far on its view.
    timer.restart();
    while (itemOf(*m_a, stroke)["x"].toDouble() < 99 && timer.elapsed() < 15000)
        QTest::qWait(50);
    compareScaled(itemOf(*m_a, stroke), movedB);
}

void tst_BoardSync::memberWithoutRightsIsRefusedUntilAuthorised()
{
    m_c->command(QStringLiteral("scroll"), { { "pos", -270 } });
    int seqA = m_a->lineCount();
    int seqB = m_b->lineCount();
    QStringList before = uuidsOf(*m_c);
    m_c->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 400, 400, 400, 30) } });
    const QString refused = newItem(*m_c, before);
    QVERIFY(!refused.isEmpty());
    QVERIFY(waitForLog(*m_a, seqA, QStringLiteral("refuses a batch from \"C\"")));
    QVERIFY(waitForLog(*m_b, seqB, QStringLiteral("refuses a batch from \"C\"")));
    QVERIFY(!uuidsOf(*m_a).contains(refused));
    QVERIFY(!uuidsOf(*m_b).contains(refused));

    // C claims the right in its own room information: the others still refuse its strokes.
    QJsonObject claimed = member(QStringLiteral("C"), 2);
    claimed["auth"] = true;
    claimed["headImg"] = QStringLiteral("claimed.png"); // shows the claim arrived
    QCOMPARE(m_c->command(QStringLiteral("updateUserinfo"), { { "user", claimed } })["result"].toInt(), 0);
    for (BoardHost *host : { m_a.get(), m_b.get() })
        QVERIFY(waitCallback(*host, QStringLiteral("userUpdate"), [](const QJsonObject &l) {
            const QJsonObject user = l["user"].toObject();
            return user["userId"].toString() == "C" && user["headImg"].toString() == "claimed.png"
                && !user["auth"].toBool();
        }));
    seqA = m_a->lineCount();
    seqB = m_b->lineCount();
    before = uuidsOf(*m_c);
    m_c->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 425, 400, 425, 30) } });
    const QString claimedStroke = newItem(*m_c, before);
    QVERIFY(waitForLog(*m_a, seqA, QStringLiteral("refuses a batch from \"C\"")));
    QVERIFY(waitForLog(*m_b, seqB, QStringLiteral("refuses a batch from \"C\"")));
    QVERIFY(!uuidsOf(*m_a).contains(claimedStroke));
    QVERIFY(!uuidsOf(*m_b).contains(claimedStroke));

    // The teacher's grant: both learn it from the teacher.
    QVERIFY(BoardRoom::grant(*m_a, QStringLiteral("C")));
    for (BoardHost *host : { m_a.get(), m_b.get() })
        QVERIFY(waitCallback(*host, QStringLiteral("userUpdate"), [](const QJsonObject &l) {
            return l["user"].toObject()["userId"].toString() == "C" && l["user"].toObject()["auth"].toBool();
        }));
    before = uuidsOf(*m_c);
    m_c->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 450, 400, 450, 30) } });
    const QString accepted = newItem(*m_c, before);
    QVERIFY(waitForItem(*m_a, accepted, true));
    QVERIFY(waitForItem(*m_b, accepted, true));

    seqA = m_a->lineCount();
    seqB = m_b->lineCount();
    m_c->command(QStringLiteral("clear"));
    QVERIFY(waitForLog(*m_a, seqA, QStringLiteral("refuses a page clear")));
    QVERIFY(waitForLog(*m_b, seqB, QStringLiteral("refuses a page clear")));
    QVERIFY(uuidsOf(*m_a).contains(accepted));
    QVERIFY(uuidsOf(*m_b).contains(accepted));
}

// With the flag or the right off, C draws; then with both on, a marker stroke: A gets the marker and
// nothing before it.
void tst_BoardSync::boardNotSharedOrNotAllowedSendsNothing()
{
    const int seqA = m_a->lineCount();
    m_c->command(QStringLiteral("setBoard"), { { "remote", false } });
    m_c->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 300, 400, 300, 30) } });
    m_c->command(QStringLiteral("draw"), { { "stylus", 3 }, { "points", line(250, 300, 260, 320, 5) } });
    m_c->command(QStringLiteral("setBoard"), { { "remote", true }, { "authorise", false } });
    m_c->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 350, 400, 350, 30) } });
    m_c->command(QStringLiteral("scroll"), { { "pos", 100 } });
    m_c->command(QStringLiteral("clear"));
    QVERIFY(uuidsOf(*m_c).isEmpty()); // the local changes still happen
    m_c->command(QStringLiteral("setBoard"), { { "authorise", true } });
    const QStringList before = uuidsOf(*m_c);
    m_c->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", line(100, 500, 400, 500, 30) } });
    const QString marker = newItem(*m_c, before);
    QVERIFY(waitForItem(*m_a, marker, true));
    QSet<QString> strokes;
    for (const QJsonObject &batch : batchesFrom(*m_a, seqA, QStringLiteral("C")))
        for (const QJsonValue &action : batch["actions"].toArray()) {
            QCOMPARE(action.toObject()["actiontype"].toInt(), 2);
            strokes.insert(action.toObject()["payload"].toObject()["uuid"].toString());
        }
    QCOMPARE(strokes, QSet<QString>({ marker }));
}

// B builds and shows A's stroke from its press and moves while A's pen keeps moving; the release makes
// it one stroke. A moves one point at a time, so that a sender or a view that waits for a pause shows here.
void tst_BoardSync::strokeShowsWhileThePenIsDown()
{
    const auto openPieces = [](BoardHost &host) { return host.command(QStringLiteral("items"))["openPieces"].toInt(); };
    const auto inkShown = [](BoardHost &host) { return host.command(QStringLiteral("inkShown"))["ink"].toInt(); };
    QCOMPARE(openPieces(*m_b), 0);
    const int blank = inkShown(*m_b);
    const QStringList before = uuidsOf(*m_a);
    const QStringList beforeB = uuidsOf(*m_b);
    m_a->command(QStringLiteral("press"), { { "stylus", 0 }, { "points", line(100, 550, 100, 550, 1) } });
    // Back and forth along one line: the pen never rests and never leaves the view.
    int step = 0;
    const auto moveOn = [this, &step] {
        const int x = 100 + (step / 300 % 2 ? 300 - step % 300 : step % 300) * 2;
        m_a->command(QStringLiteral("move"), { { "points", QJsonArray { QJsonArray { x, 550 } } } });
        ++step;
        QTest::qWait(5);
    };
    for (int i = 0; i < 3000 && inkShown(*m_b) <= blank; ++i)
        moveOn();
    QVERIFY2(inkShown(*m_b) > blank, "B's screen shows none of the stroke while A's pen moves");
    const int seen = openPieces(*m_b);
    QVERIFY(seen > 0);
    for (int i = 0; i < 3000 && openPieces(*m_b) <= seen; ++i)
        moveOn();
    QVERIFY2(openPieces(*m_b) > seen, "B's stroke does not grow while A's pen moves");
    QCOMPARE(uuidsOf(*m_b), beforeB); // no finished stroke yet
    m_a->command(QStringLiteral("release"), { { "points", line(700, 550, 700, 560, 2) } });
    const QString stroke = newItem(*m_a, before);
    QVERIFY(!stroke.isEmpty());
    QVERIFY(waitForItem(*m_b, stroke, true));
    QCOMPARE(openPieces(*m_b), 0);
    compareScaled(itemOf(*m_a, stroke), itemOf(*m_b, stroke));
}

QTEST_GUILESS_MAIN(tst_BoardSync)
#include "tst_boardsync.moc"
