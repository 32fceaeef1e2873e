// Snapshot writing and loading against the snapshot service of the HTTP stand-in: what a teacher's
// board uploads (bodies, token, order, retries), and what a later board rebuilds from it.
#include "goldenimage.h"
#include "httppeerprocess.h"
#include "messagecapture.h"
#include "replylimits.h"
#include "sceneitems.h"

#include "httpnetworkmanager.h"
#include "loginsession.h"
#include "remotesession.h"
#include "zuboard.pb.h"
#include "zubroadbrushobject.h"
#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"

#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zugraphicsview.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QMouseEvent>
#include <QtTest>

using zuboard::OneAction;

namespace {

// Token that initTestCase puts into the application property "token". Tests then expect it in the
// access_token header and, behind "Bearer ", in the Authorization header of an upload.
const QString kToken = QStringLiteral("secret-token");
const QString kNewAdd = QStringLiteral("/snapshots/newadd");
const QString kNewDelete = QStringLiteral("/snapshots/newdelete");
const QString kSelectZip = QStringLiteral("/snapshots/selectzippage");
const QString kSelectPage = QStringLiteral("/snapshots/newselectpage");

// A remote stroke of eleven samples, as a member's pen sends it; applied by every board on board.
// release, when given, gets the message id of its last sample.
QUuid deliverStroke(const QString &board, double y, QString *release = nullptr)
{
    // One id shared by all eleven samples makes them a single stroke. It is returned so that a
    // test can name the stroke later, for example in a delete.
    const QUuid stroke = QUuid::createUuid();
    zuboard::Actions batch;
    batch.set_senderid("peer-process");
    for (int i = 0; i <= 10; ++i) {
        OneAction *a = batch.add_data();
        a->set_actiontype(OneAction::Pen);
        a->set_boardid(board.toStdString());
        a->set_vwidth(1000);
        a->set_vheight(500);
        a->set_page(1);
        // Each sample gets its own message id, unlike the stroke id. The id of the last sample is
        // what a catch-up query names as its upper end.
        a->set_messageid(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        zuboard::PenData *pen = a->mutable_pendata();
        // A level line from x = 100 (i = 0) to x = 300 (i = 10) in steps of 20. Tests pass
        // different y values so that their strokes have different bounding rectangles.
        pen->set_x(100 + 20 * i);
        pen->set_y(y);
        pen->set_width(6);
        pen->set_pen(true);
        // 0 for the first sample, 2 for the last and 1 for the nine between, so the stroke is
        // begun once and ended once.
        pen->set_mousetype(i == 0 ? 0 : (i == 10 ? 2 : 1));
        pen->set_uuid(stroke.toString(QUuid::WithoutBraces).toStdString());
        pen->set_color("#ff000000");
        // Overwritten on each pass, so the caller is left with the id of sample 10.
        if (release)
            *release = QString::fromStdString(a->messageid());
    }
    // Emitted by hand on the shared session, so no connection to a peer is needed. Boards have
    // applied the batch when emit returns: oversizedRecordsRepliesLoadNothing counts the stroke
    // right afterwards without waiting.
    emit RemoteSession::getInstance()->receiveData(QByteArray::fromStdString(batch.SerializeAsString()),
        QStringLiteral("teacher"));
    return stroke;
}

QList<ZuGraphicsStrokesGroup *> groupsOn(QGraphicsScene *page) { return testsupport::itemsOf<ZuGraphicsStrokesGroup>(page); }

QJsonObject bodyOf(const QJsonObject &request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

// Takes the first entry of "shot" because a board sends one record per request, which
// teacherUploadsStrokesAndALateJoinerRedrawsThem checks.
QJsonObject shotOf(const QJsonObject &request)
{
    return bodyOf(request).value(QStringLiteral("shot")).toArray().first().toObject();
}

// The record is JSON kept as text inside the JSON body, so it needs a second parse.
QJsonObject recordOf(const QJsonObject &request)
{
    return QJsonDocument::fromJson(shotOf(request).value(QStringLiteral("brushstr")).toString().toUtf8()).object();
}

// A mouse move with the button held, as the view gets it (QTest::mouseMove only moves the cursor).
void dragMouseTo(QWidget *port, const QPoint &pos)
{
    // For a move the causing button is NoButton, while the held button goes into the buttons
    // argument; without it the view would see a hover, not a drag.
    QMouseEvent event(QEvent::MouseMove, pos, port->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so an event on the stack lives long enough.
    QApplication::sendEvent(port, &event);
}

} // namespace

class tst_BoardSnapshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void teacherUploadsStrokesAndALateJoinerRedrawsThem();
    void deleteFollowsItsAddForTheNextJoiner();
    void failedUploadIsSentAgainInOrder();
    void refusedUploadIsDropped();
    void uploadAnswerPastTheLimitsIsSentAgain_data();
    void uploadAnswerPastTheLimitsIsSentAgain();
    void onlyATeacherWithSnapshotOnWrites_data();
    void onlyATeacherWithSnapshotOnWrites();
    void faultyRecordsRepliesDrawNothingButFinish_data();
    void faultyRecordsRepliesDrawNothingButFinish();
    void verticalModeAsksEveryPageAndFinishesAfterTheLast();
    void aGoneServiceHoldsBackNoOtherService();
    void pageModeAsksTheShownPageAndKeepsTheOthers();
    void pagesAnswerPastTheLimitsStillLoadsTheShownPage_data();
    void pagesAnswerPastTheLimitsStillLoadsTheShownPage();
    void catchUpBringsTheStrokesBetweenTheMarkAndTheLiveStroke();
    void aVerticalClearFollowsTheAddsBeforeIt();
    void teachersPictureRecordUploadsWhole();
    void lateJoinerPlacesPictures();
    void lateJoinerFindsAMovedPictureWhereItWasLeft_data();
    void lateJoinerFindsAMovedPictureWhereItWasLeft();
    void hostilePictureAddressesAddNothing();
    void recordsWithNumbersBeyondTheBoardAreDropped_data();
    void recordsWithNumbersBeyondTheBoardAreDropped();
    void oversizedRecordsRepliesLoadNothing_data();
    void oversizedRecordsRepliesLoadNothing();

private:
    void startPeer();
    std::unique_ptr<ZuBroadBrushObject> makeBoard(int role, bool snapshot = true);
    // Hides the free function of the same name inside the class, which is why the call needs the
    // leading colons.
    QUuid deliverStroke(double y, QString *release = nullptr) { return ::deliverStroke(m_board, y, release); }
    // The uploads of this test's board: a record left queued for an earlier test's service that is
    // gone is sent again until it is taken, and its port may be handed to this test's service.
    QList<QJsonObject> adds();
    // True once at least count uploads have arrived. More than count passes too, so tests that
    // need an exact number compare adds().size() afterwards.
    bool waitForAdds(int count);
    bool writeThreePages(); // one record on each of three pages of the teacher's board
    // The name goes into the address as it stands, without encoding, so that
    // hostilePictureAddressesAddNothing can ask for names holding "../" or "%2F".
    QString fileUrl(const QString &name) const { return QStringLiteral("http://%1/files/%2").arg(m_peer->origin(), name); }
    QStringList downloadedFiles() const; // everything under the configuration folder
    // A record on page 1 as a service may hold it, written straight to the stand-in: the teacher's
    // board would put its own width into it.
    bool storeRecord(const QJsonObject &record);
    // Declared before m_teacher, so the members' own destruction also ends the board before its
    // service. cleanup does the same explicitly after each test.
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<ZuBroadBrushObject> m_teacher;
    // Made anew in init and given to every board of the test; adds() uses it to tell this test's
    // uploads from others.
    QString m_board;
    QTemporaryDir m_home; // the configuration folder (downloaded pictures) and the served files
};

void tst_BoardSnapshot::initTestCase()
{
    // Set once, before the first board exists, and valid for the whole run.
    qApp->setProperty("token", kToken);
    QVERIFY(m_home.isValid());
    // Qt takes the configuration folder from this variable on Linux. It has to be set before a
    // board asks for the folder, so that downloads land in m_home, where downloadedFiles looks,
    // and not in the user's own settings.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    // Neither QImage::save nor QFile creates missing folders, so this comes before both files are
    // written.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("served")));
    // 800 by 600 pixels; teachersPictureRecordUploadsWhole expects a record of 400 by 300 for it.
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(m_home.filePath(QStringLiteral("served/photo.png"))));
    // The file is flushed and closed when this object goes out of scope, before the first test has
    // it served. Its own size of 200 by 150 equals the size the move test asks for.
    QFile drawing(m_home.filePath(QStringLiteral("served/drawing.svg")));
    QVERIFY(drawing.open(QIODevice::WriteOnly));
    drawing.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="150">)"
                  R"(<rect width="200" height="150" fill="#3070c0"/></svg>)");
}

QStringList tst_BoardSnapshot::downloadedFiles() const
{
    QStringList files;
    // Goes through subfolders and hidden files too, so a download stored under an unexpected name
    // still shows up. A folder that does not exist yet gives an empty list.
    QDirIterator it(m_home.filePath(QStringLiteral("config")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

void tst_BoardSnapshot::init()
{
    // A fresh id per test keeps boards of one test from answering to actions or records of
    // another.
    m_board = QStringLiteral("board-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    startPeer();
    m_teacher = makeBoard(1);
}

void tst_BoardSnapshot::startPeer()
{
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT),
        QStringList { QStringLiteral("--files"), m_home.filePath(QStringLiteral("served")) });
    QVERIFY(m_peer->start());
    // The origin is read after start, and published for boards made from now on.
    // aGoneServiceHoldsBackNoOtherService calls this a second time to move the service.
    qApp->setProperty("zu-domain", QStringLiteral("http://%1").arg(m_peer->origin()));
}

QList<QJsonObject> tst_BoardSnapshot::adds()
{
    QList<QJsonObject> mine;
    for (const QJsonObject &add : m_peer->requests(kNewAdd)) {
        if (bodyOf(add).value(QStringLiteral("officeid")).toString() == m_board)
            mine.append(add);
    }
    return mine;
}

bool tst_BoardSnapshot::waitForAdds(int count)
{
    // waitForRequests gives up after about 10 s; a loaded machine gets three times that without any
    // new request before this gives up.
    for (int stalled = 0; adds().size() < count && stalled < 3;) {
        const int seen = m_peer->requests(kNewAdd).size();
        m_peer->waitForRequests(kNewAdd, seen + 1);
        stalled = m_peer->requests(kNewAdd).size() > seen ? 0 : stalled + 1;
    }
    // Counted again because the loop also ends after three waits without a new request.
    return adds().size() >= count;
}

void tst_BoardSnapshot::cleanup()
{
    m_teacher.reset();
    m_peer.reset();
    // Carries out pending deleteLater calls now; otherwise they would wait for the next test's
    // event loop and objects of this test would live on into it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool tst_BoardSnapshot::writeThreePages()
{
    for (int page = 1; page <= 3; ++page) {
        // The record names no page: the board fills in the page being shown, which is how the
        // three records end up on pages 1, 2 and 3.
        QJsonObject record { { QStringLiteral("dataid"), QStringLiteral("p%1").arg(page) },
            { QStringLiteral("messageid"), QStringLiteral("m%1").arg(page) } };
        // A new board already has page 1, so only pages 2 and 3 are added.
        if (page > 1)
            m_teacher->addScene(true);
        m_teacher->sendSnaphotData(record);
    }
    // Waiting for all three here means that a fault a test sets next meets the loading board and
    // not these uploads.
    return waitForAdds(3);
}

// Builds a shown board with the test's id, ready to apply delivered actions. Role 1 is the teacher
// who writes to the service, role 2 a student who loads from it. The settings are the same for
// both, so their scenes and screenshots can be compared directly.
std::unique_ptr<ZuBroadBrushObject> tst_BoardSnapshot::makeBoard(int role, bool snapshot)
{
    auto board = std::make_unique<ZuBroadBrushObject>();
    board->setUuid(m_board);
    board->setRemote(true);
    board->setAuthorize(true);
    board->setRole(role);
    if (snapshot)
        board->startSnapshot();
    // Gives every sender full rights, so that the actions from "peer-process" are not turned away
    // for lack of them.
    board->setSenderRights([](const QString &) { return ZuBroadBrushObject::SenderRight::Master; });
    // View and scene rectangle are both 1000 by 600 and the scroll bars are off, so one viewport
    // pixel equals one scene unit. The drag test counts on that when it turns mouse steps into an
    // item position, and uploaded records carry this width as boardWidth.
    board->setViewMove(0, 0, 1000, 600);
    board->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    board->setVerticalScrollBarVisible(false);
    board->view()->zuScene()->setSceneRect(0, 0, 1000, 600);
    board->showScreen();
    return board;
}

void tst_BoardSnapshot::teacherUploadsStrokesAndALateJoinerRedrawsThem()
{
    deliverStroke(200);
    deliverStroke(300);
    QVERIFY(waitForAdds(2));
    const QList<QJsonObject> uploads = adds();
    // waitForAdds accepts more than two, so the exact number is checked here: eleven samples must
    // give one upload, not eleven.
    QCOMPARE(uploads.size(), 2);
    QStringList ids;
    for (const QJsonObject &add : uploads) {
        QCOMPARE(HttpPeerProcess::header(add, QStringLiteral("access_token")), kToken);
        QCOMPARE(HttpPeerProcess::header(add, QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
        QCOMPARE(add.value(QStringLiteral("contentType")).toString(), QStringLiteral("application/json"));
        const QJsonObject body = bodyOf(add);
        QCOMPARE(body.value(QStringLiteral("officeid")).toString(), m_board);
        QCOMPARE(body.value(QStringLiteral("shot")).toArray().size(), 1);
        const QJsonObject shot = shotOf(add);
        QCOMPARE(shot.value(QStringLiteral("page")).toInt(), 1);
        QCOMPARE(shot.value(QStringLiteral("officeid")).toString(), m_board);
        QVERIFY(!shot.value(QStringLiteral("uuid")).toString().isEmpty());
        const QJsonObject record
            = QJsonDocument::fromJson(shot.value(QStringLiteral("brushstr")).toString().toUtf8()).object();
        // The outer entry repeats two fields of the inner record under other names: id is its
        // dataid and uuid its messageid. Deletes go by the first, catch-up queries by the second.
        QCOMPARE(record.value(QStringLiteral("dataid")).toString(), shot.value(QStringLiteral("id")).toString());
        QCOMPARE(record.value(QStringLiteral("messageid")).toString(), shot.value(QStringLiteral("uuid")).toString());
        QCOMPARE(record.value(QStringLiteral("page")).toInt(), 1);
        QCOMPARE(record.value(QStringLiteral("boardWidth")).toDouble(), 1000.0);
        // A record may carry firstY when it is handed to the board, but the key must not reach the
        // service.
        QVERIFY(!record.contains(QStringLiteral("firstY")));
        ids.append(shot.value(QStringLiteral("id")).toString());
    }
    const QList<ZuGraphicsStrokesGroup *> drawn = groupsOn(m_teacher->view()->zuScene());
    QCOMPARE(drawn.size(), 2);

    // The joiner comes after the strokes: it has only the service to go by.
    auto joiner = makeBoard(2);
    // The spy is set up before the load starts. wait counts only a signal that arrives while it
    // waits, so the load has to finish from the event loop and not inside getAllSnapShotData.
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    const QJsonObject query = bodyOf(m_peer->requests(kSelectZip).first());
    QCOMPARE(query.value(QStringLiteral("page")).toInt(), 1);
    // "2" is the status of a page mode query; a vertical board sends "1" for each page.
    QCOMPARE(query.value(QStringLiteral("status")).toString(), QStringLiteral("2"));
    const QList<ZuGraphicsStrokesGroup *> rebuilt = groupsOn(joiner->view()->zuScene());
    QCOMPARE(rebuilt.size(), 2);
    for (ZuGraphicsStrokesGroup *group : drawn) {
        bool matched = false;
        // Compared by place and not by index, as the order of items on the rebuilt page is not
        // part of the check.
        for (ZuGraphicsStrokesGroup *other : rebuilt)
            matched = matched || other->sceneBoundingRect() == group->sceneBoundingRect();
        QVERIFY2(matched, "a rebuilt stroke lies where the teacher's does");
    }
    // The joiner remembers, per page, the message id of the last record it loaded. This mark is
    // the lower end of a later catch-up query.
    QCOMPARE(joiner->m_pageSnapshotUuid.value(1), shotOf(uploads.last()).value(QStringLiteral("uuid")).toString());
    QCOMPARE(adds().size(), 2); // the joiner wrote nothing

    // Both boards show the same picture (the pen's smoothing may differ by a pixel here and there).
    const QImage teacherShot = m_teacher->view()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage joinerShot = joiner->view()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Keeps the joiner's picture for inspection under a fixed name, so the next run replaces it.
    joinerShot.save(QDir::temp().filePath(QStringLiteral("tst_boardsnapshot_joiner.png")));
    QVERIFY(!teacherShot.isNull());
    // The result must stay under 0.01 for the two drawn boards, while an empty board must give
    // more than 0.001. Without the second check, a comparison that overlooks thin strokes would
    // pass unnoticed.
    QVERIFY(testsupport::goldenPixelsOff(teacherShot, joinerShot) < 0.01);
    QVERIFY(testsupport::goldenPixelsOff(teacherShot, makeBoard(2)->view()->grab().toImage()
                                                          .convertToFormat(QImage::Format_ARGB32)) > 0.001);
}

void tst_BoardSnapshot::deleteFollowsItsAddForTheNextJoiner()
{
    // The first add fails and is sent again later; the delete waits behind it, or the add would bring
    // the deleted stroke back.
    m_peer->set(kNewAdd, { { QStringLiteral("failTimes"), 1 } });
    const QUuid stroke = deliverStroke(200);
    deliverStroke(300);
    // Deleted as a member would: the teacher's remote tool reports it.
    zuboard::Actions batch;
    batch.set_senderid("peer-process");
    OneAction *del = batch.add_data();
    del->set_actiontype(OneAction::Delete);
    del->set_boardid(m_board.toStdString());
    // A different view size from the strokes' 1000 by 500 does no harm, since the delete names its
    // stroke by uuid and carries no coordinates.
    del->set_vwidth(1920);
    del->set_vheight(1080);
    del->set_page(1);
    del->mutable_deletedata()->set_uuid(stroke.toString(QUuid::WithoutBraces).toStdString());
    emit RemoteSession::getInstance()->receiveData(
        QByteArray::fromStdString(batch.SerializeAsString()), QStringLiteral("teacher"));
    // The delete is requested only after the repeated add, so once it is here the service has seen
    // everything in order.
    QVERIFY(m_peer->waitForRequests(kNewDelete, 1));
    const QJsonObject body = bodyOf(m_peer->requests(kNewDelete).first());
    // The ids travel as a JSON array written as text, with one element here, and not as a real
    // array in the body.
    QCOMPARE(body.value(QStringLiteral("id")).toString(),
        QStringLiteral("[\"%1\"]").arg(stroke.toString(QUuid::WithoutBraces)));

    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    // Two strokes were written and one was deleted, so the one at y = 300 remains.
    QCOMPARE(groupsOn(joiner->view()->zuScene()).size(), 1);
}

void tst_BoardSnapshot::failedUploadIsSentAgainInOrder()
{
    m_peer->set(kNewAdd, { { QStringLiteral("failTimes"), 1 } });
    deliverStroke(200);
    deliverStroke(300);
    // Two strokes make three requests: the first record fails, goes again, and only then does the
    // second follow. Hence requests 0 and 1 share an id and request 2 has another.
    QVERIFY(waitForAdds(3));
    const QList<QJsonObject> uploads = adds();
    QCOMPARE(shotOf(uploads.at(0)).value(QStringLiteral("id")), shotOf(uploads.at(1)).value(QStringLiteral("id")));
    QVERIFY(shotOf(uploads.at(1)).value(QStringLiteral("id")) != shotOf(uploads.at(2)).value(QStringLiteral("id")));
    // Nothing more follows: each record was taken once.
    deliverStroke(400);
    QVERIFY(waitForAdds(4));
    QCOMPARE(adds().size(), 4);
}

void tst_BoardSnapshot::refusedUploadIsDropped()
{
    m_peer->set(kNewAdd, { { QStringLiteral("token"), QStringLiteral("another") } });
    deliverStroke(200);
    QVERIFY(waitForAdds(1));
    m_peer->set(kNewAdd, { { QStringLiteral("token"), kToken } });
    deliverStroke(300);
    QVERIFY(waitForAdds(2));
    deliverStroke(400);
    QVERIFY(waitForAdds(3));
    const QList<QJsonObject> uploads = adds();
    QCOMPARE(uploads.size(), 3); // the refused record was not sent again
    // A repeat would have come directly after the refused request, with the same id, so the second
    // request must carry a different one.
    QVERIFY(shotOf(uploads.at(0)).value(QStringLiteral("id")) != shotOf(uploads.at(1)).value(QStringLiteral("id")));
}

// The service's answer to an upload dripped past the deadline, padded past 1 MiB or without end: given up
// as a failed upload, so the record is sent again.
void tst_BoardSnapshot::uploadAnswerPastTheLimitsIsSentAgain_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // One row per kind of breach, named after it, so a failure tells which limit did not hold.
    for (const replylimits::Breach &breach : replylimits::httpPeerBreaches())
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_BoardSnapshot::uploadAnswerPastTheLimitsIsSentAgain()
{
    QFETCH(QJsonObject, knobs);
    // Made before the upload so that the warning about the aborted answer is caught.
    testsupport::MessageCapture capture;
    // Stays in force until the test ends, so it covers the upload that is to be given up.
    const replylimits::ShortDeadline deadline(knobs);
    m_peer->set(kNewAdd, knobs);
    deliverStroke(200);
    QVERIFY(waitForAdds(1));
    QTRY_VERIFY_WITH_TIMEOUT(replylimits::hasGuardAbort(capture.lines(QtWarningMsg)), 30000 * testsupport::kSlowdown);
    QVERIFY(m_peer->reset()); // the service answers as it should again
    QVERIFY(waitForAdds(2));
    const QList<QJsonObject> uploads = adds();
    // The same record came twice: an answer that was given up does not count as taken, although
    // the service had the request.
    QCOMPARE(shotOf(uploads.at(0)).value(QStringLiteral("id")), shotOf(uploads.at(1)).value(QStringLiteral("id")));
}

void tst_BoardSnapshot::onlyATeacherWithSnapshotOnWrites_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("snapshot");
    QTest::addColumn<bool>("address"); // "zu-domain" set
    QTest::newRow("a student") << 2 << true << true;
    QTest::newRow("a teacher before startSnapshot") << 1 << false << true;
    QTest::newRow("a teacher without the service's address") << 1 << true << false;
}

void tst_BoardSnapshot::onlyATeacherWithSnapshotOnWrites()
{
    QFETCH(int, role);
    QFETCH(bool, snapshot);
    QFETCH(bool, address);
    // The teacher from init is reused: it has role 1, snapshots started and an address, and each
    // row takes away one of the three.
    m_teacher->setRole(role);
    if (!snapshot)
        m_teacher->stopSnapshot();
    if (!address) {
        // An empty address is the one case of the three that logs a warning. ignoreMessage must be
        // registered beforehand, and it fails the test if the warning does not come.
        m_teacher->setSnapshotDomain(QString());
        QTest::ignoreMessage(QtWarningMsg, "snapshot service address (zu-domain) is empty; nothing sent");
    }
    QJsonObject record { { QStringLiteral("dataid"), QStringLiteral("a") }, { QStringLiteral("firstY"), 5 } };
    // sendSnaphotData writes its own fields into the record it is given. An unchanged record shows
    // that the board turned away before touching it.
    const QJsonObject before = record;
    m_teacher->sendSnaphotData(record);
    QCOMPARE(record, before);
    m_teacher->setSnapshotDomain(QStringLiteral("http://%1").arg(m_peer->origin()));
    // A teacher's record sent afterwards is the first request the service sees.
    m_teacher->setRole(1);
    // Everything the row took away is restored. Uploads go out in order, so a record that had
    // wrongly been queued would arrive ahead of the marker.
    m_teacher->startSnapshot();
    QJsonObject marker { { QStringLiteral("dataid"), QStringLiteral("marker") } };
    m_teacher->sendSnaphotData(marker);
    QVERIFY(waitForAdds(1));
    QCOMPARE(shotOf(adds().first()).value(QStringLiteral("id")).toString(), QStringLiteral("marker"));
}

void tst_BoardSnapshot::faultyRecordsRepliesDrawNothingButFinish_data()
{
    QTest::addColumn<QString>("knob");
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("truncated gzip") << QStringLiteral("truncateGzip") << QJsonValue(true);
    QTest::newRow("code 1") << QStringLiteral("code") << QJsonValue(1);
    QTest::newRow("500") << QStringLiteral("failTimes") << QJsonValue(1);
    QTest::newRow("an answer after more than 10 s") << QStringLiteral("delayMs") << QJsonValue(12000);
}

void tst_BoardSnapshot::faultyRecordsRepliesDrawNothingButFinish()
{
    QFETCH(QString, knob);
    QFETCH(QJsonValue, value);
    deliverStroke(200);
    QVERIFY(waitForAdds(1));
    // Set after the upload and only for the records query, so the service does hold a stroke that
    // a good answer would have drawn.
    m_peer->set(kSelectZip, { { knob, value } });
    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(40000)); // the slow answer is given up after 10 s
    // A faulty answer must still end the load, and end it once: whoever waits for the signal would
    // otherwise hang or be told twice.
    QCOMPARE(finished.size(), 1);
    QVERIFY(groupsOn(joiner->view()->zuScene()).isEmpty());
}

void tst_BoardSnapshot::verticalModeAsksEveryPageAndFinishesAfterTheLast()
{
    QVERIFY(writeThreePages());
    m_peer->set(kSelectZip, { { QStringLiteral("failTimes"), 1 } }); // one page fails
    auto joiner = makeBoard(2);
    // Must be set before the load starts, because the mode decides which pages are asked for.
    joiner->m_verticalMode = true;
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.size(), 1);
    // Three requests for three pages: the page whose query failed is not asked again, and the load
    // finishes without it.
    QCOMPARE(m_peer->requests(kSelectZip).size(), 3);
    QSet<int> pages;
    for (const QJsonObject &request : m_peer->requests(kSelectZip)) {
        QCOMPARE(bodyOf(request).value(QStringLiteral("status")).toString(), QStringLiteral("1"));
        pages.insert(bodyOf(request).value(QStringLiteral("page")).toInt());
    }
    // Compared as a set, since the order in which the pages are asked is left open.
    QCOMPARE(pages, QSet<int>({ 1, 2, 3 }));
}

// A service that took a record and died before answering (a reply lost, a "zu-domain" that moved)
// keeps that record queued for itself; a board writing to another service is not held back by it.
void tst_BoardSnapshot::aGoneServiceHoldsBackNoOtherService()
{
    // Held back for 60 s, far longer than the test needs, so the record is received but not
    // acknowledged when the service ends.
    m_peer->set(kNewAdd, { { QStringLiteral("delayMs"), 60000 } });
    QJsonObject stale { { QStringLiteral("dataid"), QStringLiteral("stale") } };
    m_teacher->sendSnaphotData(stale);
    QVERIFY(waitForAdds(1));
    m_teacher.reset();
    m_peer.reset(); // ends with the reply still held back

    // A new process with a new address. The board id stays the same, so adds() would show the
    // stale record if it were sent here.
    startPeer();
    m_teacher = makeBoard(1);
    QJsonObject fresh { { QStringLiteral("dataid"), QStringLiteral("fresh") } };
    m_teacher->sendSnaphotData(fresh);
    QVERIFY(waitForAdds(1));
    // The first upload at the new service is the new record: the queue of the old address neither
    // delays it nor empties itself here.
    QCOMPARE(shotOf(adds().first()).value(QStringLiteral("id")).toString(), QStringLiteral("fresh"));
}

void tst_BoardSnapshot::pageModeAsksTheShownPageAndKeepsTheOthers()
{
    QVERIFY(writeThreePages());
    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    const QList<QJsonObject> asked = m_peer->requests(kSelectZip);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(bodyOf(asked.first()).value(QStringLiteral("page")).toInt(), 1);
    QCOMPARE(bodyOf(asked.first()).value(QStringLiteral("status")).toString(), QStringLiteral("2"));
    // The pages answer named 1, 2 and 3. Page 1 is shown and loaded at once; the others are noted
    // and not asked for during this load.
    QCOMPARE(joiner->m_pendingPages, QList<int>({ 2, 3 }));
}

// A pages answer that drips, passes the cap or has no end is given up: no page is named, but the shown
// page is loaded all the same.
void tst_BoardSnapshot::pagesAnswerPastTheLimitsStillLoadsTheShownPage_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // The breaches are sized by the cap of the reader itself, so the rows follow when
    // kMaxReplyBytes changes.
    for (const replylimits::Breach &breach : replylimits::readerBreaches(httpNetworkManager::kMaxReplyBytes))
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_BoardSnapshot::pagesAnswerPastTheLimitsStillLoadsTheShownPage()
{
    QFETCH(QJsonObject, knobs);
    // Three pages exist, so an empty m_pendingPages at the end can only come from the lost pages
    // answer.
    QVERIFY(writeThreePages());
    testsupport::MessageCapture capture;
    const replylimits::ShortDeadline deadline(knobs);
    // Affects the query for page numbers only; the records query that follows is answered
    // normally.
    m_peer->set(kSelectPage, knobs);
    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(40000 * testsupport::kSlowdown));
    QVERIFY(replylimits::hasGuardAbort(capture.lines(QtWarningMsg)));
    const QList<QJsonObject> asked = m_peer->requests(kSelectZip);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(bodyOf(asked.first()).value(QStringLiteral("page")).toInt(), 1);
    // Without the answer the board does not learn of pages 2 and 3, yet it has asked for page 1,
    // which it shows anyway.
    QVERIFY(joiner->m_pendingPages.isEmpty());
}

// A member that loaded the board and then missed a stroke asks once, after the next live stroke,
// for what the service holds between its mark and that stroke.
void tst_BoardSnapshot::catchUpBringsTheStrokesBetweenTheMarkAndTheLiveStroke()
{
    deliverStroke(200);
    QVERIFY(waitForAdds(1));
    // The message id of the stroke at y = 200 becomes the joiner's mark for page 1 once it has
    // loaded the board.
    const QString mark = shotOf(adds().first()).value(QStringLiteral("uuid")).toString();
    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    QCOMPARE(joiner->m_pageSnapshotUuid.value(1), mark);

    // While remote is off the joiner ignores delivered actions. The teacher still draws and
    // uploads, so the service holds a stroke the joiner lacks.
    joiner->setRemote(false); // the missed stroke
    deliverStroke(300);
    QVERIFY(waitForAdds(2));
    joiner->setRemote(true);
    QString live;
    // live receives the message id of the last sample, which the query must name as its upper end.
    deliverStroke(400, &live);
    // The first request was the load itself, the second is the catch-up set off by the live
    // stroke.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests(kSelectZip).size(), 2, 30000);
    const QJsonObject query = bodyOf(m_peer->requests(kSelectZip).last());
    QCOMPARE(query.value(QStringLiteral("uuidone")).toString(), mark);
    QCOMPARE(query.value(QStringLiteral("uuidtwo")).toString(), live);
    QCOMPARE(query.value(QStringLiteral("page")).toInt(), 1);
    // Three strokes: 200 from the load, 400 live and 300 from the catch-up. The live one must not
    // appear twice.
    QTRY_COMPARE_WITH_TIMEOUT(groupsOn(joiner->view()->zuScene()).size(), 3, 30000);
    deliverStroke(500); // asked once only
    QVERIFY(waitForAdds(4));
    // The stroke at 500 has been drawn and uploaded by now, and the number of queries is still
    // two.
    QCOMPARE(m_peer->requests(kSelectZip).size(), 2);
}

// The clear of a vertical board waits behind the adds before it, also when an add must be sent again:
// the next member then finds the board empty.
void tst_BoardSnapshot::aVerticalClearFollowsTheAddsBeforeIt()
{
    m_teacher->m_verticalMode = true;
    m_peer->set(kNewAdd, { { QStringLiteral("failTimes"), 1 } });
    deliverStroke(200);
    zuboard::Actions batch;
    batch.set_senderid("peer-process");
    // No page is set: the clear concerns the whole vertical board.
    OneAction *clear = batch.add_data();
    clear->set_actiontype(OneAction::ClearItems);
    clear->set_boardid(m_board.toStdString());
    clear->set_vwidth(1000);
    clear->set_vheight(500);
    emit RemoteSession::getInstance()->receiveData(
        QByteArray::fromStdString(batch.SerializeAsString()), QStringLiteral("teacher"));
    QVERIFY(m_peer->waitForRequests(kNewDelete, 1));
    const QJsonObject body = bodyOf(m_peer->requests(kNewDelete).first());
    QCOMPARE(body.value(QStringLiteral("officeid")).toString(), m_board);
    // With "id" left out, the request names only the board and so removes all of its records; a
    // delete of single strokes lists their ids.
    QVERIFY(!body.contains(QStringLiteral("id")));
    QCOMPARE(adds().size(), 2); // the failed add and its second, accepted, attempt came first

    auto joiner = makeBoard(2);
    joiner->m_verticalMode = true;
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    QVERIFY(groupsOn(joiner->view()->zuScene()).isEmpty());
}

void tst_BoardSnapshot::teachersPictureRecordUploadsWhole()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // No size is asked for with QSize(0, 0), and the 800 by 600 photo ends up as 400 by 300 in the
    // record. The point (30, 40) becomes dx and dy, and the last argument, 2, the z value.
    m_teacher->addPixmapItem(m_home.filePath(QStringLiteral("served/photo.png")), QSize(0, 0), 0, false, uuid,
        QStringLiteral("http://pictures.example/photo.png"), QPointF(30, 40), 2);
    auto *picture = dynamic_cast<ZuGraphicsPixmapItem *>(m_teacher->view()->zuScene()->getFastAccessItems().first());
    QVERIFY(picture);
    QJsonObject record { { QStringLiteral("messageid"), QStringLiteral("message-1") } };
    // The picture fills in its own fields next to the message id given here; the board adds width,
    // page and ids when it sends the record.
    picture->setSnaphotData(record);
    m_teacher->sendPixmapSnapshotData(record);
    QVERIFY(waitForAdds(1));
    const QJsonObject body = bodyOf(adds().first());
    // brushstr is compared as text, so its keys must stand in the alphabetical order in which
    // QJsonObject writes them, with zValue as a text. The inner arg call fills ids into the
    // escaped record first, and the outer one then puts the result at the third place.
    const QJsonObject expected = QJsonDocument::fromJson(QStringLiteral(R"({"roomid":"","officeid":"%1","shot":[
        {"id":"%2","roomid":"","officeid":"%1","page":1,"uuid":"message-1","brushstr":"%3"}]})")
            .arg(m_board, uuid, QStringLiteral(R"({\"boardWidth\":1000,\"dataid\":\"%2\",\"dx\":30,\"dy\":40,)"
                R"(\"height\":300,\"messageid\":\"message-1\",\"officeid\":\"%1\",\"page\":1,\"roomid\":\"\",)"
                R"(\"url\":\"http://pictures.example/photo.png\",\"width\":400,\"zValue\":\"2\"})")
                                             .arg(m_board, uuid))
                                      .toUtf8())
                                      .object();
    // A slip in the literal would make it parse to an empty object; this reports it as such and
    // not as a wrong upload.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(body, expected);
    QCOMPARE(HttpPeerProcess::header(adds().first(), QStringLiteral("access_token")), kToken);
}

void tst_BoardSnapshot::lateJoinerPlacesPictures()
{
    // The z value a page gave the teacher's picture, as its record carries it.
    m_teacher->addPixmapItem(m_home.filePath(QStringLiteral("served/photo.png")));
    const double z = m_teacher->view()->zuScene()->getFastAccessItems().first()->zValue();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Numbers as a service may store them: some as texts.
    QJsonObject record { { QStringLiteral("dataid"), uuid }, { QStringLiteral("messageid"), QStringLiteral("m-pic") },
        { QStringLiteral("url"), fileUrl(QStringLiteral("photo.png")) }, { QStringLiteral("pos"), QStringLiteral("5,5") },
        { QStringLiteral("dx"), QStringLiteral("10.5") }, { QStringLiteral("dy"), 20 },
        { QStringLiteral("width"), QStringLiteral("200") }, { QStringLiteral("height"), 150 },
        { QStringLiteral("zValue"), QString::number(z, 'g', 6) } };
    m_teacher->sendPixmapSnapshotData(record);
    deliverStroke(300);
    QVERIFY(waitForAdds(2));

    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    QGraphicsScene *page = joiner->view()->zuScene();
    // snapshotLoadFinished does not wait for pictures. They are downloaded afterwards, so the item
    // needs a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::itemsOf<ZuGraphicsPixmapItem>(page).size(), 1, 30000);
    ZuGraphicsPixmapItem *picture = testsupport::itemsOf<ZuGraphicsPixmapItem>(page).first();
    QCOMPARE(picture->uuid(), QUuid(uuid));
    QCOMPARE(picture->pos(), QPointF(15, 25)); // "pos" moved by (10.5, 20), cut to whole numbers
    QCOMPARE(picture->size(), QSizeF(200, 150));
    QCOMPARE(picture->zValue(), z);
    QCOMPARE(picture->networkUrl(), fileUrl(QStringLiteral("photo.png")));
    // pixmap() is the path of the local copy, which must lie in the joiner's download folder,
    // while networkUrl() keeps the address from the record.
    QVERIFY(picture->pixmap().startsWith(joiner->m_tempPixmapDir + QLatin1Char('/')));
    QVERIFY(picture->pixmap().endsWith(QLatin1String(".png")));
    QCOMPARE(groupsOn(page).size(), 1); // the stroke of the same reply
}

void tst_BoardSnapshot::lateJoinerFindsAMovedPictureWhereItWasLeft_data()
{
    // Pictures and drawings are different item types that come from the same addPixmapItem call,
    // so both are taken through the same steps.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::newRow("a picture") << QStringLiteral("photo.png") << int(ZuGraphicsPixmapItem::kType);
    QTest::newRow("an SVG drawing") << QStringLiteral("drawing.svg") << int(ZuGraphicsSvgItem::kType);
}

// The teacher drags an item that the host recorded when it was put on the page: the release writes
// its record again, at the new place, for members who join later.
void tst_BoardSnapshot::lateJoinerFindsAMovedPictureWhereItWasLeft()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Placed at (30, 40) with a size of 200 by 150, the item covers x from 30 to 230 and y from 40
    // to 190.
    m_teacher->addPixmapItem(m_home.filePath(QStringLiteral("served/") + file), QSize(200, 150), 0, false, uuid,
        fileUrl(file), QPointF(30, 40));
    QGraphicsItem *item = m_teacher->view()->zuScene()->getFastAccessItems().first();
    QCOMPARE(item->type(), type);
    QJsonObject added { { QStringLiteral("messageid"), QStringLiteral("m-added") } };
    // The two item types each have their own setSnaphotData, so the right type has to be found
    // before the call.
    if (auto *picture = dynamic_cast<ZuGraphicsPixmapItem *>(item))
        picture->setSnaphotData(added);
    else
        dynamic_cast<ZuGraphicsSvgItem *>(item)->setSnaphotData(added);
    m_teacher->sendPixmapSnapshotData(added);
    // The first record has to arrive before the drag, so that the second upload can only be the
    // one written on release.
    QVERIFY(waitForAdds(1));

    // Selects the mode in which dragging with the mouse moves an item instead of drawing.
    m_teacher->view()->setStylus(3);
    QWidget *port = m_teacher->view()->viewport();
    // The middle of the item: 30 + 200 / 2 = 130 and 40 + 150 / 2 = 115.
    const QPoint from = m_teacher->view()->mapFromScene(QPointF(130, 115));
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    // Ten moves of (25, 15) each; the last one reaches (250, 150), which is where the button is
    // released.
    for (int step = 1; step <= 10; ++step)
        dragMouseTo(port, from + QPoint(25 * step, 15 * step));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, from + QPoint(250, 150));
    const QPointF left = item->pos();
    // The start (30, 40) plus the drag of (250, 150) gives (280, 190), as one pixel is one scene
    // unit.
    QCOMPARE(left, QPointF(280, 190));
    QVERIFY(waitForAdds(2));
    const QJsonObject moved = recordOf(adds().last());
    // The same dataid as before, so the record stands for the same item at a new place. The
    // message id is new, as it belongs to the move.
    QCOMPARE(moved.value(QStringLiteral("dataid")).toString(), uuid);
    QCOMPARE(moved.value(QStringLiteral("url")).toString(), fileUrl(file));
    QCOMPARE(QPointF(moved.value(QStringLiteral("dx")).toDouble(), moved.value(QStringLiteral("dy")).toDouble()), left);
    QVERIFY(moved.value(QStringLiteral("messageid")).toString() != QStringLiteral("m-added"));

    auto joiner = makeBoard(2);
    joiner->getAllSnapShotData();
    ZuGraphicsScene *page = joiner->view()->zuScene();
    QTRY_COMPARE_WITH_TIMEOUT(page->getFastAccessItems().size(), 1, 30000);
    QGraphicsItem *shown = page->getFastAccessItems().first();
    QCOMPARE(shown->type(), type);
    QCOMPARE(dynamic_cast<ZuItem *>(shown)->uuid(), QUuid(uuid));
    // The service was sent two records for this item; the joiner must show it once, at the later
    // place.
    QCOMPARE(shown->pos(), left);
}

void tst_BoardSnapshot::hostilePictureAddressesAddNothing()
{
    // The address itself looks like an ordinary picture; only the answer points to a local file.
    m_peer->set(QStringLiteral("/files/redirect.png"), { { QStringLiteral("location"), QStringLiteral("file:///etc/hostname") } });
    m_peer->set(QStringLiteral("/files/big.png"), { { QStringLiteral("bodyBytes"), 25 * 1024 * 1024 } });
    const QStringList hostile { fileUrl(QStringLiteral("../../escape.png")), fileUrl(QStringLiteral("..%2F..%2Fescape.png")),
        fileUrl(QStringLiteral("a.php")), fileUrl(QStringLiteral("nodot")), QStringLiteral("file:///etc/hostname.png"),
        fileUrl(QStringLiteral("missing.png")), fileUrl(QStringLiteral("redirect.png")), fileUrl(QStringLiteral("big.png")),
        QStringLiteral("http://localhost:%1/files/photo.png").arg(m_peer->port()) }; // not the platform's host
    int n = 0;
    // The good address comes last, which makes its picture the sign that the nine before it are
    // finished.
    for (const QString &url : hostile + QStringList { fileUrl(QStringLiteral("photo.png")) }) {
        QJsonObject record { { QStringLiteral("dataid"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
            { QStringLiteral("messageid"), QStringLiteral("m%1").arg(++n) }, { QStringLiteral("url"), url },
            { QStringLiteral("width"), 100 }, { QStringLiteral("height"), 100 } };
        m_teacher->sendPixmapSnapshotData(record);
    }
    // n has counted all ten records, the good one included.
    QVERIFY(waitForAdds(n));
    // Taken before the joiner exists; what is in the folder later and not in this list was written
    // by its load.
    const QStringList before = downloadedFiles();

    auto joiner = makeBoard(2);
    joiner->getAllSnapShotData();
    // Downloads go one at a time in record order: once the last record's picture is there, every
    // hostile one before it has been dealt with.
    QTRY_COMPARE_WITH_TIMEOUT(joiner->view()->zuScene()->getFastAccessItems().size(), 1, 60000);
    QStringList added = downloadedFiles();
    for (const QString &file : before)
        added.removeOne(file);
    // One new file for ten records: the addresses that were turned down must leave no file behind,
    // not even a partial one.
    QCOMPARE(added.size(), 1);
    QVERIFY(added.first().startsWith(joiner->m_tempPixmapDir + QLatin1Char('/')));
    // Checked apart from the list, because downloadedFiles looks only below the configuration
    // folder and this path lies outside it.
    QVERIFY(!QFileInfo::exists(m_home.filePath(QStringLiteral("escape.png"))));
}

bool tst_BoardSnapshot::storeRecord(const QJsonObject &record)
{
    // Has the same shape as an entry uploaded by a board, so the joiner reads it like any other
    // record.
    const QJsonObject shot { { QStringLiteral("roomid"), LoginSession::getInstance()->roomId() },
        { QStringLiteral("officeid"), m_board }, { QStringLiteral("page"), 1 },
        { QStringLiteral("id"), record.value(QStringLiteral("dataid")) },
        { QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
        { QStringLiteral("brushstr"), QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) } };
    httpNetworkManager http;
    // 0 means that no answer has come yet. If none arrives within 15 s it stays 0 and the function
    // returns false, as it does for any code but 200.
    int code = 0;
    http.post(QStringLiteral("http://%1%2").arg(m_peer->origin(), kNewAdd),
        { { QStringLiteral("shot"), QJsonArray { shot } } }, [&code](const httpResult &r) { code = r.code; });
    QTest::qWaitFor([&code] { return code != 0; }, 15000);
    return code == 200;
}

void tst_BoardSnapshot::recordsWithNumbersBeyondTheBoardAreDropped_data()
{
    QTest::addColumn<QJsonObject>("record");
    // A stroke that would be drawn as it stands. Each row changes it just enough to push one
    // number out of range, so a drop can be put down to that number.
    const QJsonObject stroke { { QStringLiteral("dataid"), QStringLiteral("hostile") }, { QStringLiteral("page"), 1 },
        { QStringLiteral("pos"), QStringLiteral("10,10;60,40") }, { QStringLiteral("width"), 4 },
        { QStringLiteral("color"), QStringLiteral("#ff000000") }, { QStringLiteral("type"), 0 },
        { QStringLiteral("boardWidth"), 1000 } };
    QJsonObject picture { { QStringLiteral("dataid"), QStringLiteral("hostile") },
        { QStringLiteral("pos"), QStringLiteral("5,5") }, { QStringLiteral("width"), 100 },
        { QStringLiteral("height"), 80 }, { QStringLiteral("zValue"), QStringLiteral("2") } };
    // Takes the record by value, so the base record stays unchanged for the next row.
    auto with = [](QJsonObject record, const QString &key, const QJsonValue &value) {
        record.insert(key, value);
        return record;
    };
    QTest::newRow("stroke board width beyond an int") << with(stroke, QStringLiteral("boardWidth"), 1e300);
    // 3e9 lies above 2147483647, the largest 32-bit int.
    QTest::newRow("stroke point beyond an int") << with(stroke, QStringLiteral("pos"), QStringLiteral("10,10;3e9,5"));
    QTest::newRow("stroke offset beyond the board") << with(stroke, QStringLiteral("dx"), QStringLiteral("1e300"));
    // Each number alone fits: 2000000000 is below 2147483647. Scaled from a board width of 1 to
    // one of 1000, the pen width becomes 2e12 and no longer does.
    QTest::newRow("stroke width beyond an int once scaled")
        << with(with(stroke, QStringLiteral("boardWidth"), 1), QStringLiteral("width"), 2000000000);
    QTest::newRow("picture width beyond an int") << with(picture, QStringLiteral("width"), 1e12);
    QTest::newRow("picture z beyond an int") << with(picture, QStringLiteral("zValue"), QStringLiteral("1e10"));
    QTest::newRow("picture place beyond the board") << with(picture, QStringLiteral("pos"), QStringLiteral("1e300,5"));
}

// A record with a number that has no place on a board is dropped with a log line; the records after it
// in the same reply are drawn and placed.
void tst_BoardSnapshot::recordsWithNumbersBeyondTheBoardAreDropped()
{
    QFETCH(QJsonObject, record);
    // Only the stroke rows have a "type", so its absence marks a picture.
    const bool isPicture = !record.contains(QStringLiteral("type"));
    if (isPicture)
        record.insert(QStringLiteral("url"), fileUrl(QStringLiteral("photo.png")));
    QVERIFY(storeRecord(record));
    QJsonObject good { { QStringLiteral("dataid"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
        { QStringLiteral("url"), fileUrl(QStringLiteral("photo.png")) },
        { QStringLiteral("pos"), QStringLiteral("5,5") }, { QStringLiteral("width"), 100 },
        { QStringLiteral("height"), 80 } };
    QVERIFY(storeRecord(good)); // downloads go in record order: once this is placed, the one before is done
    deliverStroke(300);
    // One upload, the teacher's stroke; the two records from storeRecord are not counted by
    // adds().
    QVERIFY(waitForAdds(1));

    // Registered before the load; the test fails if the expected warning is not logged. Pictures
    // and strokes have different texts.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(isPicture ? QStringLiteral("snapshot picture dropped: a number beyond the board")
                                     : QStringLiteral("snapshot record dropped: a number beyond the board")));
    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(15000));
    QGraphicsScene *page = joiner->view()->zuScene();
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::itemsOf<ZuGraphicsPixmapItem>(page).size(), 1, 30000);
    QCOMPARE(testsupport::itemsOf<ZuGraphicsPixmapItem>(page).first()->uuid(),
        QUuid(good.value(QStringLiteral("dataid")).toString()));
    QCOMPARE(groupsOn(page).size(), 1); // the teacher's live stroke, not the hostile one
    // "hostile" is no uuid text and turns into the null QUuid, so the stroke on the page must have
    // a proper id.
    QVERIFY(groupsOn(page).first()->uuid() != QUuid(QStringLiteral("hostile")));
}

void tst_BoardSnapshot::oversizedRecordsRepliesLoadNothing_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("warning");
    // 17 MiB is 17825792 bytes, over the cap of 16777216. Compression level 0 keeps the padding at
    // full size on the wire, so the limit on the received bytes is the one that acts.
    QTest::newRow("a reply past 16 MiB") << QJsonObject { { QStringLiteral("padBytes"), 17 * 1024 * 1024 },
        { QStringLiteral("gzipLevel"), 0 } }
                                         << QStringLiteral("snapshot service reply over 16777216 bytes");
    // 65 MiB of padding shrinks to little on the wire, so the reply gets past the first cap and is
    // stopped by the limit of 64 MiB on the unpacked data.
    QTest::newRow("a small reply inflating past 64 MiB")
        << QJsonObject { { QStringLiteral("padBytes"), 65 * 1024 * 1024 }, { QStringLiteral("gzipLevel"), 1 } }
        << QStringLiteral("snapshot records not loaded");
}

// Whole and valid, each reply would draw the stroke: past the caps it is given up, the load still
// finishes, and the board goes on taking live strokes.
void tst_BoardSnapshot::oversizedRecordsRepliesLoadNothing()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, warning);
    deliverStroke(200);
    QVERIFY(waitForAdds(1));
    // Set after the stroke is stored, so the padded reply does contain a record that could be
    // drawn.
    QVERIFY(m_peer->set(kSelectZip, knobs));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    auto joiner = makeBoard(2);
    QSignalSpy finished(joiner.get(), &ZuBroadBrushObject::snapshotLoadFinished);
    joiner->getAllSnapShotData();
    QVERIFY(finished.wait(30000));
    QVERIFY(groupsOn(joiner->view()->zuScene()).isEmpty());
    deliverStroke(300);
    // No wait is needed, as delivered actions are applied during the emit. The count is 1 because
    // the stored stroke at y = 200 was not loaded.
    QCOMPARE(groupsOn(joiner->view()->zuScene()).size(), 1);
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_BoardSnapshot)
#include "tst_boardsnapshot.moc"
