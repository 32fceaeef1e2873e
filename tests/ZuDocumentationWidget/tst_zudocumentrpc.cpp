// The window manager's room calls on the real stack: the test process is the teacher (the session
// library and the media library's objects, signed in at the gateway stand-in) with real PDF windows in
// the room window's content area; other members are tests/peers/zusdkhost processes that print every
// call they receive, payload text included; the gateway stand-in's journal (every room message with its
// keep flag, every delete) and its kept records are read back.

#include "documentminitem.h"
#include "sdkscenario.h"
#include "sdkself.h"
#include "zudocreceivedataobject.h"
#include "zudocumentwidgetmanager.h"
#include "zupdfreader.h"

#include "loginsession.h"
#include "msgsession.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace sdkscenario;

namespace {

// Checks what ZuDocumentWidgetManager puts into a room by reading it back from outside. The
// process is signed in as t1, and each case enters a room of its own through enterRoom(), which
// makes the manager that cleanup() destroys again. The cases click buttons, emit window signals or
// call the send methods, then compare what a second process received, the gateway's journal in its
// order, and the records still kept. Sending is asynchronous, so checks poll with a timeout, and a
// short fixed wait follows where nothing more may arrive.
const QString kA = QStringLiteral("0f8b7a52-7d3e-4d53-9d43-0d1c2e3f4a5b");
const QString kB = QStringLiteral("7c1d2e3f-4a5b-4c6d-8e9f-a0b1c2d3e4f5");

// One parsed line of the gateway's answer. type is already the room call's number, with the 1000
// taken off. Lines of the "kept" answer carry neither a keep flag nor a live flag, so those two
// stay at their defaults there.
struct GatewayEntry
{
    QString kind; // "message", "delete" or "kept"
    QString user;
    int type = 0;
    int keep = 0;
    bool live = false;
    QString text;
};

// Text that is not a JSON object gives an empty one, whose lookups yield 0 or an empty string.
// Polling code can therefore pass in the empty text of a record that does not exist yet.
QJsonObject objectOf(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// Room call T travels as the gateway's service type 1000 + T (the kind of room calls).
int callType(const QString &srvType) { return srvType.toInt() - 1000; }

} // namespace

class tst_ZuDocumentRpc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void callsOnTheWire();
    void teachersLastCloseDeletesEveryKeptType();
    void pictureIsSentOnceAndNeverKept();
    void raisingBThenAKeepsOneRaise();
    void keptZAfterAState_data();
    void keptZAfterAState();
    void keptStatesInTheirOrder();
    void studentKeepsNothing();
    void lateMemberReadsTheTeachersLists();
    void receiverCarriesTheTransportSender();

private:
    void enterRoom(const QString &room);
    std::unique_ptr<ZuSdkHost> member(const QString &uuid, int role, const QString &room);
    ZuPdfReader *openPdf(const QString &uuid, bool withTile = true, int role = 1);
    QList<GatewayEntry> journal(const QString &room);
    QList<GatewayEntry> kept(const QString &room);
    QString keptText(const QString &room, int type);
    bool waitKept(const QString &room, int type, const std::function<bool(const QString &)> &pred);
    QStringList received(ZuSdkHost &host, int type = 0);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
    // The widget is handed to the room control through setContent(), and the test does not delete
    // it. A QPointer turns null by itself when the widget goes.
    QPointer<QWidget> m_content;
    // Exists from enterRoom() to cleanup(), and is null between cases.
    std::unique_ptr<ZuDocumentWidgetManager> m_manager;
    QString m_room;
};

void tst_ZuDocumentRpc::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    // Set before the sign-in and the room objects below, so that whatever reads it finds it in
    // place.
    qputenv("RTCENGINE_MODE", "fake");
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    // The platform is given the gateway's port as an argument, so the gateway has to be running
    // first.
    m_platform = std::make_unique<HttpPeerProcess>(
        QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
    QVERIFY(m_platform->start());
    QVERIFY(sdkself::connectSelf(m_platform->port(), QStringLiteral("t1")));
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("c-1")));
    ZuUIHelper::setVideoItemSize(213, 120); // after the room window, which measures its own
    m_content = new QWidget;
    ZuRoomMainControl::getInstance()->setContent(m_content);
    // Fixed after the widget has gone into the room window, so that the window's layout cannot
    // give it another size. 1280 and 720 are also the pWidth and pHeight used throughout the
    // cases.
    m_content->setFixedSize(1280, 720);
    m_content->window()->show();
    // The cases click real buttons and check visibility, so the window must be on screen before
    // the first one.
    QVERIFY(QTest::qWaitForWindowExposed(m_content->window()));
}

// Runs after a failed case too, when there may be no manager yet.
void tst_ZuDocumentRpc::cleanup()
{
    if (m_manager)
        m_manager->resetDocWidget();
    m_manager.reset();
    // Objects released with deleteLater() would otherwise wait for the event loop and reach into
    // the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ZuDocumentRpc::cleanupTestCase()
{
    // The room is left while both peers still run. They are then stopped in the reverse of their
    // starting order.
    ZuRoomMainControl::getInstance()->freeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
    m_gateway.reset();
}

// The test's own user joins a room of its own for each case, as the teacher.
void tst_ZuDocumentRpc::enterRoom(const QString &room)
{
    m_room = room;
    // The qualified name is needed because the class has a member() of its own, which hides the
    // one from the namespace.
    QVERIFY(sdkself::joinSelf(room, sdkscenario::member(QStringLiteral("t1"), 1)));
    m_manager = std::make_unique<ZuDocumentWidgetManager>();
    m_manager->setRole(1);
}

// Returns null when the start, the sign-in or the join fails, so the caller has to test the
// pointer. The caller also owns the process, which ends with the case.
std::unique_ptr<ZuSdkHost> tst_ZuDocumentRpc::member(const QString &uuid, int role, const QString &room)
{
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    if (!startMember(*host, m_platform->port(), uuid) || !joinRoom(*host, room, sdkscenario::member(uuid, role)))
        return nullptr;
    // Subscribed before the host is returned, so that what the case sends afterwards is covered.
    for (int type : { 15, 16, 18, 19, 23 })
        host->command(QStringLiteral("subscribe"), { { "type", type } });
    return host;
}

// As the opener does: the window with its tile into the manager, then call 15.
ZuPdfReader *tst_ZuDocumentRpc::openPdf(const QString &uuid, bool withTile, int role)
{
    // Created without a parent and handed to the manager; the test itself never deletes it.
    auto *window = new ZuPdfReader;
    window->setRole(role);
    window->setAuthorize(true);
    window->setUuid(uuid);
    window->resize(842, 517);
    DocumentMinItem *tile = nullptr;
    if (withTile) {
        tile = new DocumentMinItem;
        tile->setWidget(window);
        tile->setRole(role);
        // The first four characters name everything about a document: kA gives "0f8b.pdf" and
        // message id "m-0f8b", kB gives "7c1d.pdf" and "m-7c1d".
        tile->setFileName(uuid.left(4) + QStringLiteral(".pdf"));
    }
    m_manager->addWidget(window, tile);
    window->show();
    // Position and z are read after addWidget() and show(), because the call has to carry what the
    // window was given there. The first window of a room goes out with x 40, y 160 and z 0. The
    // size sent is 832 x 468, not the window's 842 x 517.
    m_manager->sendAddResoucrRpc(0, uuid, QStringLiteral("http://h/") + uuid.left(4) + QStringLiteral(".pdf"),
        uuid.left(4) + QStringLiteral(".pdf"), window->x(), window->y(), 832, 468, 1280, 720, window->zValue(),
        QStringLiteral("m-") + uuid.left(4), QString());
    return window;
}

// Asks for the whole journal and filters by room here, keeping the gateway's order. A failed
// command gives an empty list, just like a silent room, so a polling caller simply tries again.
QList<GatewayEntry> tst_ZuDocumentRpc::journal(const QString &room)
{
    QStringList lines;
    if (!m_gateway->command(QStringLiteral("journal"), &lines))
        return {};
    QList<GatewayEntry> entries;
    for (const QString &line : lines) {
        // journal <kind> <userId> <groupId> <srvType> <saveType> <transmit> <content>
        if (line.section(QLatin1Char(' '), 3, 3) != room)
            continue;
        GatewayEntry entry;
        entry.kind = line.section(QLatin1Char(' '), 1, 1);
        entry.user = line.section(QLatin1Char(' '), 2, 2);
        // Field 0 is the word "journal" itself, so the service type is field 4: 1015 there becomes
        // 15.
        entry.type = callType(line.section(QLatin1Char(' '), 4, 4));
        entry.keep = line.section(QLatin1Char(' '), 5, 5).toInt();
        entry.live = line.section(QLatin1Char(' '), 6, 6) == QLatin1String("1");
        // Without an end index this takes the rest of the line, so payload text with spaces stays
        // whole.
        entry.text = line.section(QLatin1Char(' '), 7);
        entries << entry;
    }
    return entries;
}

// Unlike journal(), this leaves the choice of the room to the gateway. The records are what a
// member joining later can still read.
QList<GatewayEntry> tst_ZuDocumentRpc::kept(const QString &room)
{
    QStringList lines;
    if (!m_gateway->command(QStringLiteral("kept ") + room, &lines))
        return {};
    QList<GatewayEntry> entries;
    for (const QString &line : lines) {
        GatewayEntry entry; // kept <srvType> <senderId> <content>
        entry.kind = QStringLiteral("kept");
        entry.type = callType(line.section(QLatin1Char(' '), 1, 1));
        entry.user = line.section(QLatin1Char(' '), 2, 2);
        entry.text = line.section(QLatin1Char(' '), 3);
        entries << entry;
    }
    return entries;
}

// Gives the first record of that type, or an empty string when there is none, which callers read
// as "not kept yet".
QString tst_ZuDocumentRpc::keptText(const QString &room, int type)
{
    for (const GatewayEntry &entry : kept(room)) {
        if (entry.type == type)
            return entry.text;
    }
    return QString();
}

// Each poll asks the gateway again and passes the text to pred, the empty text included, so pred
// must cope with that. False means that 20 seconds went by without a match.
bool tst_ZuDocumentRpc::waitKept(const QString &room, int type, const std::function<bool(const QString &)> &pred)
{
    return QTest::qWaitFor([&] { return pred(keptText(room, type)); }, 20000);
}

// Puts the call's number in front of the payload, as in "16 {...}", so that comparing one list
// checks type, order and text together. Type 0 takes all calls.
QStringList tst_ZuDocumentRpc::received(ZuSdkHost &host, int type)
{
    QStringList texts;
    for (const QJsonObject &line : host.callbacks(QStringLiteral("onRpcResponse"))) {
        if (type == 0 || line["type"].toInt() == type)
            texts << QString::number(line["type"].toInt()) + QLatin1Char(' ') + line["text"].toString();
    }
    return texts;
}

void tst_ZuDocumentRpc::callsOnTheWire()
{
    enterRoom(QStringLiteral("doc-wire"));
    auto observer = member(QStringLiteral("o1"), 2, m_room);
    QVERIFY(observer);
    ZuPdfReader *a = openPdf(kA);
    // Compared as text, so key order matters: this object has its keys sorted, as QJsonObject
    // writes them, while the 16 calls below begin with "type". The z is 0 because the window is
    // added before it is raised.
    const QString added = QStringLiteral(
        R"({"height":468,"md5":"","messageid":"m-0f8b","name":"0f8b.pdf","pHeight":720,"pWidth":1280,)"
        R"("type":0,"url":"http://h/0f8b.pdf","uuid":"%1","width":832,"x":40,"y":160,"z":0})")
                              .arg(kA);
    // One click makes two of the expected calls: the state with type 1, then the raise with type
    // 6.
    QTest::mouseClick(a->findChild<QPushButton *>(QStringLiteral("maxBtn")), Qt::LeftButton);
    // Emitting the signal stands in for a drag. The object carries no role; the manager adds it,
    // which is why the expected call has "role":1.
    emit a->sig_widgetMove(QJsonObject { { "boardId", kA }, { "x", 10 }, { "y", 20 }, { "pWidth", 1280 },
        { "pHeight", 720 } });
    emit a->sig_scaleWidget(QJsonObject { { "width", 600 }, { "height", 400 }, { "pWidth", 1280 },
        { "pHeight", 720 }, { "boardId", kA } });
    m_manager->sendWidgetPageChangedRPC(4, kA, QStringLiteral("{\"page\":2}"), 0);
    // The scroll position is not sent as a live call: the expected list has no line for 23. It
    // appears solely in the kept record of that type.
    emit a->sig_boardScenePosChanged(QJsonObject { { "boardId", kA }, { "pos", 300 }, { "vWidth", 800 } });

    // Adding a document makes two calls of type 15: the single record, then the same record as
    // currData together with the full list. The one arg() fills both %1 places.
    const QStringList expected {
        QStringLiteral("15 ") + added,
        QStringLiteral("15 {\"currData\":%1,\"snapshotData\":[%1]}").arg(added),
        QStringLiteral(R"(16 {"type":1,"boardId":"%1","z":0,"role":1})").arg(kA),
        // the maximise acts as a click on the tile: the teacher raises it
        QStringLiteral(R"(16 {"type":6,"boardId":"%1","z":2,"role":1})").arg(kA),
        QStringLiteral(R"(18 {"boardId":"%1","pHeight":720,"pWidth":1280,"role":1,"x":10,"y":20})").arg(kA),
        QStringLiteral(R"(19 {"boardId":"%1","height":400,"pHeight":720,"pWidth":1280,"role":1,"width":600})")
            .arg(kA),
        QStringLiteral(R"(16 {"type":4,"boardId":"%1","data":"{\"page\":2}","z":0,"role":1})").arg(kA),
    };
    // Waits for at least the expected number and compares exactly afterwards, so an extra call
    // shows up as a difference in the lists.
    QVERIFY(QTest::qWaitFor([&] { return received(*observer).size() >= expected.size(); }, 20000));
    QTest::qWait(300); // nothing else follows: the kept lists are not live
    QCOMPARE(received(*observer), expected);

    // The raise also rewrites the kept document record: its z goes from 0 to 2, so a later member
    // would stack the window correctly.
    const QString addedAfterRaise = QString(added).replace(QLatin1String("\"z\":0"), QLatin1String("\"z\":2"));
    // The scroll position was the last action, so once its list is kept the other lists are read
    // without polling.
    QVERIFY(waitKept(m_room, 23, [](const QString &text) { return !text.isEmpty(); }));
    QCOMPARE(keptText(m_room, 15), QStringLiteral("{\"snapshotData\":[%1]}").arg(addedAfterRaise));
    // The states stand in the manager's own order, with 6 before 4, and the page keeps the z of 0
    // it was sent with. These entries have no role, while those of 18, 19 and 23 do.
    QCOMPARE(keptText(m_room, 16),
        QStringLiteral(R"({"snapshotData":[{"boardId":"%1","type":1,"z":0},{"boardId":"%1","type":6,"z":2},)"
                       R"({"boardId":"%1","data":"{\"page\":2}","type":4,"z":0}]})")
            .arg(kA));
    QCOMPARE(keptText(m_room, 18),
        QStringLiteral(R"({"snapshotData":[{"boardId":"%1","pHeight":720,"pWidth":1280,"role":1,"x":10,"y":20}]})")
            .arg(kA));
    QCOMPARE(keptText(m_room, 19),
        QStringLiteral(
            R"({"snapshotData":[{"boardId":"%1","height":400,"pHeight":720,"pWidth":1280,"role":1,"width":600}]})")
            .arg(kA));
    QCOMPARE(keptText(m_room, 23),
        QStringLiteral(R"({"snapshotData":[{"boardId":"%1","pos":300,"role":1,"vWidth":800}]})").arg(kA));
    // Every kept list is the teacher's, sent with keep 3 and not live; every single change with keep 0.
    for (const GatewayEntry &entry : journal(m_room)) {
        // A delete is no message, so the rules for keep and live do not apply to it.
        if (entry.kind != QLatin1String("message"))
            continue;
        // Three shapes are told apart by how the text starts: a bare list has keep 3 and is not
        // live, currData with its list has keep 3 and is live, and anything else is a single
        // change with keep 0, live.
        const bool list = entry.text.startsWith(QLatin1String("{\"snapshotData\""));
        const bool currData = entry.text.startsWith(QLatin1String("{\"currData\""));
        QCOMPARE(entry.keep, list || currData ? 3 : 0);
        QCOMPARE(entry.live, !list);
    }
}

void tst_ZuDocumentRpc::teachersLastCloseDeletesEveryKeptType()
{
    enterRoom(QStringLiteral("doc-life"));
    ZuPdfReader *a = openPdf(kA);
    // Gives the room a kept record of type 18 besides the document list, so that the close has
    // more than one type to remove.
    emit a->sig_widgetMove(QJsonObject { { "boardId", kA }, { "x", 5 }, { "y", 6 }, { "pWidth", 1280 },
        { "pHeight", 720 } });
    QTest::mouseClick(a->findChild<QPushButton *>(QStringLiteral("minBtn")), Qt::LeftButton);
    QVERIFY(a->isHidden());
    DocumentMinItem *tile = m_manager->minItemOf(a);
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, tile->height() / 2));
    QVERIFY(a->isVisible());
    // The records must have arrived before the close; otherwise an empty result at the end could
    // mean that nothing was ever kept.
    QVERIFY(waitKept(m_room, 18, [](const QString &text) { return !text.isEmpty(); }));
    QTest::mouseClick(a->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
    // The deletes travel on the query connection, which names no user at the gateway.
    const QStringList deletes { "delete 15", "delete 18", "delete 19", "delete 16", "delete 23" };
    QList<GatewayEntry> entries;
    QStringList tail;
    const bool ended = QTest::qWaitFor(
        [&] {
            entries = journal(m_room);
            tail.clear();
            // Takes the last five entries, or fewer while the journal is shorter; a short tail
            // does not match, so the polling goes on. entries is captured by reference, and the
            // loop below reads the same journal.
            for (const GatewayEntry &entry : entries.mid(qMax(0, entries.size() - 5)))
                tail << entry.kind + QLatin1Char(' ') + QString::number(entry.type);
            return tail == deletes;
        },
        20000);
    QVERIFY2(ended, qPrintable(tail.join(QLatin1String(", "))));
    QVERIFY(kept(m_room).isEmpty());
    // The close itself went out before them, as a single change: keep 0.
    bool closeSent = false;
    for (const GatewayEntry &entry : entries) {
        // Within a call of type 16 the inner type 3 is the close.
        if (entry.type == 16 && objectOf(entry.text).value("type").toInt() == 3) {
            closeSent = true;
            QCOMPARE(entry.keep, 0);
        }
    }
    QVERIFY(closeSent);
}

void tst_ZuDocumentRpc::pictureIsSentOnceAndNeverKept()
{
    enterRoom(QStringLiteral("doc-picture"));
    // The first argument is the kind, which travels as "type" in the payload: 1 here, 0 for the
    // documents of openPdf(). For this kind there is one call with keep 0 and no entry in the
    // manager's map, even though the sender is the teacher.
    m_manager->sendAddResoucrRpc(1, kB, QStringLiteral("http://h/p.png"), QStringLiteral("p.png"), 10, 10, 320, 240,
        1280, 720, 0, QStringLiteral("m-p"), QString());
    QVERIFY(QTest::qWaitFor([&] { return !journal(m_room).isEmpty(); }, 20000));
    // The first entry has arrived; this leaves time for a list that must not follow.
    QTest::qWait(300);
    const QList<GatewayEntry> entries = journal(m_room);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().type, 15);
    QCOMPARE(entries.first().keep, 0);
    QCOMPARE(objectOf(entries.first().text).value("type").toInt(), 1);
    QVERIFY(kept(m_room).isEmpty());
    QVERIFY(m_manager->keptMap(ZuDocumentWidgetManager::KeptMap::DocInfo).isEmpty());
}

void tst_ZuDocumentRpc::raisingBThenAKeepsOneRaise()
{
    enterRoom(QStringLiteral("doc-raise"));
    ZuPdfReader *a = openPdf(kA);
    ZuPdfReader *b = openPdf(kB);
    // B goes first, so that A's raise is the later one and has to replace B's in the kept list.
    for (ZuPdfReader *window : { b, a }) {
        DocumentMinItem *tile = m_manager->minItemOf(window);
        QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, tile->height() / 2));
    }
    // A and B came with z 0 and 1; raising B gives it 2, then A 3... the max grows by one per raise.
    const QString expected = QStringLiteral(R"({"snapshotData":[{"boardId":"%1","type":6,"z":4}]})").arg(kA);
    QVERIFY2(waitKept(m_room, 16, [&](const QString &text) { return text == expected; }),
        qPrintable(keptText(m_room, 16)));
}

void tst_ZuDocumentRpc::keptZAfterAState_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("keptZ");
    // The document was sent with z 0 and the window then set to 7, so a 7 in the kept record can
    // only have come from the minimise.
    QTest::newRow("minimise replaces it") << QStringLiteral("minBtn") << 7;
    QTest::newRow("maximise keeps it") << QStringLiteral("maxBtn") << 0;
}

void tst_ZuDocumentRpc::keptZAfterAState()
{
    QFETCH(QString, button);
    QFETCH(int, keptZ);
    // The button's name makes a room for each row, so no row sees the records of the other.
    enterRoom(QStringLiteral("doc-z-") + button);
    ZuPdfReader *a = openPdf(kA, false); // no tile: a maximise raises nothing
    a->setZValue(7);
    QTest::mouseClick(a->findChild<QPushButton *>(button), Qt::LeftButton);
    // The state has to reach the gateway first. In the maximise row the record already holds z 0
    // from the add, so the check below would otherwise pass before the click had any effect.
    QVERIFY(waitKept(m_room, 16, [](const QString &text) { return !text.isEmpty(); }));
    QVERIFY(waitKept(m_room, 15, [&](const QString &text) {
        const QJsonArray list = objectOf(text).value("snapshotData").toArray();
        // One entry means that the record was replaced, not added a second time.
        return list.size() == 1 && list.first().toObject().value("uuid").toString() == kA
            && list.first().toObject().value("z").toInt() == keptZ;
    }));
}

void tst_ZuDocumentRpc::keptStatesInTheirOrder()
{
    enterRoom(QStringLiteral("doc-order"));
    ZuPdfReader *a = openPdf(kA, false);
    // Sent as 10, 4, 2, 1 and expected back as 1, 2, 4, 10: the kept order does not follow the
    // order of sending. The two states without page text have no "data" key.
    m_manager->sendWidgetPageChangedRPC(10, kA, QStringLiteral("s"), 0);
    m_manager->sendWidgetPageChangedRPC(4, kA, QStringLiteral("p"), 0);
    m_manager->sendWidgetChangedRPC(a, 2, kA);
    m_manager->sendWidgetChangedRPC(a, 1, kA);
    const QString expected = QStringLiteral(R"({"snapshotData":[{"boardId":"%1","type":1,"z":0},)"
                                            R"({"boardId":"%1","type":2,"z":0},)"
                                            R"({"boardId":"%1","data":"p","type":4,"z":0},)"
                                            R"({"boardId":"%1","data":"s","type":10,"z":0}]})")
                                 .arg(kA);
    QVERIFY2(waitKept(m_room, 16, [&](const QString &text) { return text == expected; }),
        qPrintable(keptText(m_room, 16)));
}

void tst_ZuDocumentRpc::studentKeepsNothing()
{
    enterRoom(QStringLiteral("doc-student"));
    // enterRoom() has joined the user as teacher and given the manager role 1. This changes the
    // manager alone, so its role is what must stop the keeping.
    m_manager->setRole(2);
    auto observer = member(QStringLiteral("o2"), 2, m_room);
    QVERIFY(observer);
    ZuPdfReader *a = openPdf(kA, true, 2);
    emit a->sig_widgetMove(QJsonObject { { "boardId", kA }, { "x", 1 }, { "y", 2 }, { "pWidth", 1280 },
        { "pHeight", 720 } });
    emit a->sig_scaleWidget(QJsonObject { { "width", 600 }, { "height", 400 }, { "pWidth", 1280 },
        { "pHeight", 720 }, { "boardId", kA } });
    // Sends nothing at all for a student, so it is not among the six calls counted below.
    emit a->sig_boardScenePosChanged(QJsonObject { { "boardId", kA }, { "pos", 30 }, { "vWidth", 800 } });
    // From the teacher this click would also raise the window; from a student it makes the single
    // state call, although the window has its tile.
    QTest::mouseClick(a->findChild<QPushButton *>(QStringLiteral("maxBtn")), Qt::LeftButton);
    m_manager->sendWidgetPageChangedRPC(4, kA, QStringLiteral("p"), 0);
    QTest::mouseClick(a->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
    // add, move, resize, maximise, page, close: six calls, nothing else
    QVERIFY(QTest::qWaitFor([&] { return received(*observer).size() >= 6; }, 20000));
    QTest::qWait(300);
    QCOMPARE(received(*observer).size(), 6);
    QCOMPARE(received(*observer, 23).size(), 0);
    const QList<GatewayEntry> entries = journal(m_room);
    // Exactly six entries also means no deletes: a student closing the last window leaves the kept
    // records alone.
    QCOMPARE(entries.size(), 6);
    for (const GatewayEntry &entry : entries) {
        QCOMPARE(entry.kind, QStringLiteral("message"));
        QCOMPARE(entry.keep, 0);
        QVERIFY(!entry.text.contains(QLatin1String("snapshotData")));
        // The call that adds a document carries no role in its payload.
        if (entry.type != 15)
            QCOMPARE(objectOf(entry.text).value("role").toInt(), 2);
    }
    QVERIFY(kept(m_room).isEmpty());
}

void tst_ZuDocumentRpc::lateMemberReadsTheTeachersLists()
{
    enterRoom(QStringLiteral("doc-late"));
    openPdf(kA);
    ZuPdfReader *b = openPdf(kB);
    emit b->sig_widgetMove(QJsonObject { { "boardId", kB }, { "x", 300 }, { "y", 200 }, { "pWidth", 1280 },
        { "pHeight", 720 } });
    m_manager->sendWidgetPageChangedRPC(4, kB, QStringLiteral("{\"page\":3}"), 1);
    m_manager->sendWidgetPageChangedRPC(7, kB, QStringLiteral("{\"step\":2}"), 1); // a step: sent, never kept
    // A student's manager asks for a page (here over the test's own connection).
    ZuDocumentWidgetManager studentSide;
    studentSide.setRole(2);
    studentSide.sendWidgetPageChangedRPC(4, kB, QStringLiteral("{\"page\":9}"), 1);
    // Waits until the student's page has reached the gateway, so that finding page 3 below shows
    // it was left out of the list and not merely late. The page text is JSON inside a JSON string,
    // hence the escaped quotes in the search.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<GatewayEntry> entries = journal(m_room);
            return !entries.isEmpty() && entries.last().text.contains(QLatin1String("{\\\"page\\\":9}"));
        },
        20000));

    // Joins after all the sending, so what it learns of the documents comes from the history
    // queries.
    auto late = member(QStringLiteral("late"), 2, m_room);
    QVERIFY(late);
    QMap<int, QJsonArray> lists;
    for (int type : { 15, 16, 18, 19, 23 }) {
        // The number of lines before the query, so that the answer for an earlier type is not
        // taken for this one; the request id is matched as well.
        const int seq = late->lineCount();
        // The upper end of the period lies a minute ahead, so records stored just now fall inside
        // it even if the clocks differ a little.
        const QJsonObject query = late->command(QStringLiteral("getGroupRpcHistory"),
            { { "roomId", m_room }, { "type", type },
                { "to", double(QDateTime::currentMSecsSinceEpoch() + 60000) } });
        QVERIFY(waitCallback(*late, QStringLiteral("groupRpcHistory"),
            after(seq,
                [&](const QJsonObject &l) {
                    return l["history"]["requestId"].toString() == query["requestId"].toString();
                }),
            3));
        const QJsonObject history
            = late->callbacks(QStringLiteral("groupRpcHistory")).last()["history"].toObject();
        const QJsonArray list = history["list"].toArray();
        // The last record holds the list to be read. The empty case is handled apart because
        // last() must not be called on an empty array.
        lists.insert(type, list.isEmpty() ? QJsonArray() : list.last()["data"]["snapshotData"].toArray());
    }
    QCOMPARE(lists.value(15).size(), 2);
    QCOMPARE(lists.value(15).at(0)["uuid"].toString(), kA);
    QCOMPARE(lists.value(15).at(1)["uuid"].toString(), kB);
    // Page 3 is the sole state: neither the step of type 7 nor the student's page 9 got in.
    // Compared as JSON, so the key order plays no part here.
    QCOMPARE(lists.value(16),
        QJsonArray({ QJsonObject { { "type", 4 }, { "boardId", kB }, { "data", "{\"page\":3}" }, { "z", 1 } } }));
    QCOMPARE(lists.value(18).size(), 1);
    QCOMPARE(lists.value(18).at(0)["x"].toInt(), 300);
    // No window was resized or scrolled, so no list of these types was ever kept.
    QVERIFY(lists.value(19).isEmpty());
    QVERIFY(lists.value(23).isEmpty());
}

void tst_ZuDocumentRpc::receiverCarriesTheTransportSender()
{
    enterRoom(QStringLiteral("doc-receive"));
    ZuDocReceiveDataObject receiver;
    // Connected before the other member joins, so that none of its calls can slip past.
    QSignalSpy spy(&receiver, &ZuDocReceiveDataObject::receiveData);
    auto other = member(QStringLiteral("s2"), 2, m_room);
    QVERIFY(other);
    // The payload claims to be the teacher's: the transport names its real sender.
    for (int type : { 22, 23, 15, 16, 18, 19 }) {
        other->command(QStringLiteral("sendGroupRpc"),
            { { "roomId", m_room }, { "type", type }, { "sender", "t1" },
                { "data", QJsonObject { { "role", 1 }, { "boardId", kA } } }, { "storage", 0 }, { "live", true } });
    }
    QVERIFY(QTest::qWaitFor([&] { return spy.size() >= 4; }, 20000));
    QTest::qWait(300);
    QCOMPARE(spy.size(), 4);
    QList<int> types;
    for (const QList<QVariant> &args : spy) {
        types << args.at(0).toInt();
        QCOMPARE(args.at(1).toString(), QStringLiteral(R"({"boardId":"%1","role":1})").arg(kA));
        QCOMPARE(args.at(2).toString(), QStringLiteral("s2"));
    }
    // The four arrive in the order in which they were sent.
    QCOMPARE(types, QList<int>({ 15, 16, 18, 19 }));
}

// Real widgets are shown and clicked, so this needs a full QApplication.
QTEST_MAIN(tst_ZuDocumentRpc)
#include "tst_zudocumentrpc.moc"
