// Document windows between room members on loopback, on an X server of 1920 x 1080: each member is a
// process of its own (tests/peers/roomhost with the real ZuBoardWidget.so and ZuDocumentationWidget.so in
// its room window, or tests/peers/zusdkhost for made calls and as an observer), against the signalling
// gateway stand-in and the platform stand-in (office service, served files, board snapshots on the one
// "zu-domain"). Every host has a home of its own, so each owns its "docTemp".
#include "sdkscenario.h"
#include "webenginetest.h"

#include <QDir>
#include <QJsonArray>
#include <QTranslator>
#include <QUuid>
#include <QtTest>

#include <cmath>

using namespace sdkscenario;

namespace {

const QString kAddResource = QStringLiteral("org/chengling/ZuRemote/addResource");
const QString kDocPen = QStringLiteral("org/chengling/ZuRemote/docPenSnapshotLoadFinished");

QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

QRect rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

// Where a member with content size area shows a document window announced by record.
QRect expectedGeometry(const QJsonObject &record, const QSize &area)
{
    const int pWidth = record["pWidth"].toInt();
    const double ratio = double(area.width()) / pWidth;
    const double scale = std::round(double(record["width"].toInt() + 10) / pWidth * 100) / 100;
    const int titleH = int(area.height() / 20.0);
    return QRect(int(record["x"].toInt() * ratio), int(record["y"].toInt() * ratio), int(area.width() * scale),
        int(area.height() * scale + titleH));
}

} // namespace

class tst_DocumentRoom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void documentsAcrossTheRoom();
    void sendersAreJudgedByTheTransport();

private:
    // teacher: the course record's teacher id (the room's master); catalogue: a compiled catalogue the
    // host installs as the program does its own
    std::unique_ptr<ZuSdkHost> roomHost(const QString &uuid, int role, const QString &room,
        const QString &teacher = QString(), const QString &catalogue = QString());
    std::unique_ptr<ZuSdkHost> sdkHost(const QString &uuid, int role, const QString &room,
        const QString &teacher = QString());
    // A member that claims the teacher's role and the drawing right in its own room information, and can
    // send board actions.
    std::unique_ptr<ZuSdkHost> claimingHost(const QString &uuid, const QString &room, const QString &teacher);
    static void penStroke(ZuSdkHost &host, const QString &boardId, int x);
    static int penItems(ZuSdkHost &host, const QString &uuid) { return windowOf(host, uuid)["items"].toInt(); }
    QString served(const QString &name) const { return "http://" + m_platform->origin() + "/oss/files/" + name; }
    static void open(ZuSdkHost &host, const QString &url, const QString &path);
    static QJsonArray windows(ZuSdkHost &host) { return host.command(QStringLiteral("documents"))["windows"].toArray(); }
    static bool waitWindows(ZuSdkHost &host, int count);
    static QSize contentSize(ZuSdkHost &host)
    {
        const QJsonArray size = host.command(QStringLiteral("documents"))["content"].toArray();
        return QSize(size.at(0).toInt(), size.at(1).toInt());
    }
    static QJsonObject windowOf(ZuSdkHost &host, const QString &uuid);
    static QList<QJsonObject> resourceCalls(ZuSdkHost &observer);
    void useHome(const QString &name);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
};

void tst_DocumentRoom::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_platform = std::make_unique<HttpPeerProcess>(
        QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
    QVERIFY(m_platform->start());
    // The preview pages report their load, on the first of ten slides, and turn their slides.
    QVERIFY(m_platform->command(
        QJsonObject { { "cmd", "previewQuery" }, { "query", "&reports=0,10,1,1,1,1,1,m1&turns=1" } }));
    // The office windows' web views in the hosts, as root on the test's X server.
    webenginetest::prepare();
}

void tst_DocumentRoom::cleanupTestCase()
{
    m_platform.reset();
    m_gateway.reset();
}

// The hosts started next take a home of their own under the test's.
void tst_DocumentRoom::useHome(const QString &name)
{
    const QString path = m_home.filePath(name);
    QDir().mkpath(path);
    for (const char *variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(variable, path.toUtf8());
}

std::unique_ptr<ZuSdkHost> tst_DocumentRoom::roomHost(
    const QString &uuid, int role, const QString &room, const QString &teacher, const QString &catalogue)
{
    useHome(uuid);
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM));
    const bool started = host->start();
    useOwnHome(m_home);
    if (!started)
        return nullptr;
    QJsonObject arguments { { "schedPort", m_platform->port() }, { "uuid", uuid }, { "role", role }, { "mode", 1 },
        { "room", room }, { "plugins", QJsonArray { "ZuBoardWidget", "ZuDocumentationWidget" } },
        { "topics", QJsonArray { kDocPen } },
        { "properties", QJsonObject { { "zu-domain", "http://" + m_platform->origin() } } } };
    if (!catalogue.isEmpty())
        arguments["catalogue"] = catalogue;
    if (!teacher.isEmpty())
        arguments["teacher"] = teacher;
    const QJsonObject reply = host->command(QStringLiteral("start"), arguments);
    if (!reply["ok"].toBool()) {
        qWarning() << "roomhost did not start" << reply;
        return nullptr;
    }
    return host;
}

std::unique_ptr<ZuSdkHost> tst_DocumentRoom::sdkHost(
    const QString &uuid, int role, const QString &room, const QString &teacher)
{
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    if (!startMember(*host, m_platform->port(), uuid) || !joinRoom(*host, room, member(uuid, role), teacher))
        return nullptr;
    return host;
}

std::unique_ptr<ZuSdkHost> tst_DocumentRoom::claimingHost(const QString &uuid, const QString &room, const QString &teacher)
{
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(BOARDHOST_PROGRAM));
    QJsonObject user = member(uuid, 1);
    user["auth"] = true;
    if (!startMember(*host, m_platform->port(), uuid) || !joinRoom(*host, room, user, teacher))
        return nullptr;
    return host;
}

// A pen stroke (press, move, release) on a board, as a member's pen tool sends it.
void tst_DocumentRoom::penStroke(ZuSdkHost &host, const QString &boardId, int x)
{
    const QString stroke = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonArray actions;
    for (int step = 0; step < 3; ++step) {
        const QJsonObject json { { "x", double(x + 40 * step) }, { "y", 200.0 }, { "mousetype", step }, { "pen", true },
            { "width", 4 }, { "color", "#ff0000" }, { "id", -1 } };
        actions.append(QJsonObject { { "boardId", boardId }, { "type", 2 }, { "json", json }, { "item", stroke },
            { "page", 1 }, { "vwidth", 1600 }, { "vheight", 900 },
            { "messageId", QUuid::createUuid().toString(QUuid::WithoutBraces) } });
    }
    host.command(QStringLiteral("queue"), { { "actions", actions } });
}

void tst_DocumentRoom::open(ZuSdkHost &host, const QString &url, const QString &path)
{
    host.command(QStringLiteral("event"),
        { { "topic", kAddResource }, { "properties", QJsonObject { { "url", url }, { "path", path }, { "md5", "" } } } });
}

bool tst_DocumentRoom::waitWindows(ZuSdkHost &host, int count)
{
    return QTest::qWaitFor([&] { return windows(host).size() == count; }, 30000);
}

QJsonObject tst_DocumentRoom::windowOf(ZuSdkHost &host, const QString &uuid)
{
    for (const QJsonValue &window : windows(host)) {
        if (window["uuid"].toString() == uuid)
            return window.toObject();
    }
    return {};
}

// The live calls 15 that announce one window or picture (the kept lists carry "snapshotData").
QList<QJsonObject> tst_DocumentRoom::resourceCalls(ZuSdkHost &observer)
{
    QList<QJsonObject> calls;
    for (const QJsonObject &line : observer.callbacks(QStringLiteral("onRpcResponse"))) {
        if (line["type"].toInt() == 15 && line["data"].toObject().contains("name"))
            calls << line;
    }
    return calls;
}

void tst_DocumentRoom::documentsAcrossTheRoom()
{
    const QString room = QStringLiteral("docs-room");
    auto observer = sdkHost(QStringLiteral("o1"), 2, room);
    QVERIFY(observer);
    observer->command(QStringLiteral("subscribe"), { { "type", 15 } });
    // The teacher's room speaks Chinese, from the program's own catalogue.
    const QString chinese = QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm");
    auto teacher = roomHost(QStringLiteral("t1"), 1, room, QString(), chinese);
    QVERIFY(teacher);
    auto student = roomHost(QStringLiteral("s1"), 2, room, QStringLiteral("t1"));
    QVERIFY(student);

    // The teacher opens a PDF and a slide show: each once on every screen, the teacher's own echo too.
    // An office window is announced at the next window's place: opened second, it shows beside the PDF on
    // every screen rather than under it.
    open(*teacher, served("pages.pdf?n=6"), QStringLiteral("lesson.pdf"));
    QVERIFY(waitWindows(*teacher, 1));
    open(*teacher, served("slides.pptx"), QStringLiteral("plan.pptx"));
    QVERIFY(waitWindows(*teacher, 2));
    QVERIFY(QTest::qWaitFor([&] { return resourceCalls(*observer).size() == 2; }, 30000));
    QVERIFY2(waitWindows(*student, 2), QJsonDocument(windows(*student)).toJson(QJsonDocument::Compact).constData());
    QTest::qWait(1000); // a doubled echo would have opened by now
    QCOMPARE(windows(*teacher).size(), 2);
    QCOMPARE(windows(*student).size(), 2);

    const QSize area = contentSize(*student);
    const QSize teacherArea = contentSize(*teacher);
    for (const QJsonObject &call : resourceCalls(*observer)) {
        QCOMPARE(call["sender"].toString(), QStringLiteral("t1"));
        const QJsonObject record = call["data"].toObject();
        QCOMPARE(record["width"].toInt(), 832);
        QCOMPARE(record["height"].toInt(), 468);
        QCOMPARE(record["pWidth"].toInt(), teacherArea.width());
        const QJsonObject shown = windowOf(*student, record["uuid"].toString());
        QVERIFY2(!shown.isEmpty(), qPrintable(record["name"].toString()));
        QCOMPARE(shown["type"].toString(),
            record["name"].toString().endsWith(".pdf") ? QStringLiteral("docWidget") : QStringLiteral("pptWidget"));
        QCOMPARE(rectOf(shown["geometry"]), expectedGeometry(record, area));
        if (shown["type"] == "pptWidget") { // the page shows the member's role, once its view has a page
            const QString uuid = record["uuid"].toString();
            QTest::qWaitFor([&] { return !windowOf(*student, uuid)["url"].toString().isEmpty(); }, 30000);
            QCOMPARE(windowOf(*student, uuid)["url"].toString(), record["url"].toString() + "&role=2");
        }
        QVERIFY(!windowOf(*teacher, record["uuid"].toString()).isEmpty());
    }
    const QString pdf = resourceCalls(*observer).first()["data"].toObject()["uuid"].toString();
    QCOMPARE(windowOf(*teacher, pdf)["type"].toString(), QStringLiteral("docWidget"));

    // A stroke on the teacher's PDF pen board reaches the student's.
    teacher->command(QStringLiteral("event"),
        { { "topic", "org/chengling/view/penColorChanged" }, { "properties", QJsonObject { { "content", "#e02020" } } } });
    QTest::qWait(300);
    const int before = windowOf(*student, pdf)["items"].toInt();
    QVERIFY(teacher->command(QStringLiteral("docStroke"), { { "uuid", pdf } })["ok"].toBool());
    QVERIFY(QTest::qWaitFor([&] { return windowOf(*student, pdf)["items"].toInt() > before; }, 20000));

    QVERIFY(teacher->command(QStringLiteral("grab"), { { "path", shotPath("documentroom_teacher") } })["ok"].toBool());
    QVERIFY(student->command(QStringLiteral("grab"), { { "path", shotPath("documentroom_student") } })["ok"].toBool());

    // The teacher brings the PDF forward: its place in the stack goes to the room and into the kept record.
    QVERIFY(teacher->command(QStringLiteral("input"), { { "className", "ZuPdfReader" } })["ok"].toBool());
    QVERIFY(QTest::qWaitFor([&] { return windows(*student).last()["uuid"].toString() == pdf; }, 20000));

    // The teacher scrolls the PDF down: the position is kept for members who come later.
    const int top = windowOf(*teacher, pdf)["scroll"].toInt();
    QVERIFY(teacher->command(QStringLiteral("docScroll"), { { "uuid", pdf }, { "pos", top + 900 } })["ok"].toBool());
    QVERIFY(QTest::qWaitFor([&] { return windowOf(*teacher, pdf)["scroll"].toInt() != top; }, 10000));
    const int scrolled = windowOf(*teacher, pdf)["scroll"].toInt();

    // The teacher turns the slide show to its third slide; the student follows.
    QString slides;
    for (const QJsonValue &window : windows(*teacher)) {
        if (window["type"] == "pptWidget")
            slides = window["uuid"].toString();
    }
    // The slide page reports its first slide once it has loaded.
    QTest::qWaitFor([&] { return windowOf(*teacher, slides)["page"].toInt() != 0; }, 20000);
    QCOMPARE(windowOf(*teacher, slides)["page"].toInt(), 1);
    for (int page = 2; page <= 3; ++page) {
        QVERIFY(teacher->command(QStringLiteral("docButton"), { { "uuid", slides }, { "objectName", "nextBtn" } })["ok"]
                    .toBool());
        QVERIFY(QTest::qWaitFor([&] { return windowOf(*teacher, slides)["page"].toInt() == page; }, 10000));
        QTest::qWait(1100); // the page buttons are locked for a second after a turn
    }
    QVERIFY(QTest::qWaitFor([&] { return windowOf(*student, slides)["page"].toInt() == 3; }, 10000));

    // A member joining later rebuilds the same windows from the teacher's kept records, and tells the
    // board that the document pen boards have loaded.
    auto late = roomHost(QStringLiteral("l1"), 2, room, QStringLiteral("t1"));
    QVERIFY(late);
    QVERIFY(waitWindows(*late, 2));
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QJsonObject &line : late->callbacks(QStringLiteral("event"))) {
                if (line["topic"].toString() == kDocPen)
                    return true;
            }
            return false;
        },
        30000));
    // The board's loading layer goes with the pen boards' load, well before its own 20 s.
    QVERIFY(QTest::qWaitFor([&] { return !late->command(QStringLiteral("documents"))["loading"].toBool(); }, 10000));
    for (const QJsonValue &window : windows(*student)) {
        const QJsonObject rebuilt = windowOf(*late, window["uuid"].toString());
        QCOMPARE(rebuilt["type"], window["type"]);
        QCOMPARE(rebuilt["geometry"], window["geometry"]);
        if (window["uuid"].toString() != pdf) // the student does not follow a scroll live
            QCOMPARE(rebuilt["scroll"], window["scroll"]);
        QCOMPARE(rebuilt["stack"], window["stack"]);
        QVERIFY(window["visible"].toBool());
        QVERIFY(rebuilt["visible"].toBool());
    }
    QVERIFY(QTest::qWaitFor([&] { return windowOf(*late, pdf)["items"].toInt() > before; }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return windowOf(*late, pdf)["scroll"].toInt() == scrolled; }, 10000));
    // The slide show is on the teacher's slide, not on the one it loads with.
    QVERIFY2(QTest::qWaitFor(
                 [&] { return windowOf(*late, slides)["page"] == windowOf(*teacher, slides)["page"]; }, 10000),
        qPrintable(QString::number(windowOf(*late, slides)["page"].toInt())));
    QCOMPARE(windowOf(*teacher, slides)["page"].toInt(), 3);
    QVERIFY(late->command(QStringLiteral("grab"), { { "path", shotPath("documentroom_late") } })["ok"].toBool());

    // A third document opens; a fourth is refused and announced to nobody.
    open(*teacher, served("converted.pdf"), QStringLiteral("third.pdf"));
    QVERIFY(waitWindows(*teacher, 3));
    QVERIFY(QTest::qWaitFor([&] { return resourceCalls(*observer).size() == 3; }, 30000));
    open(*teacher, served("converted.pdf"), QStringLiteral("fourth.pdf"));
    QTranslator program;
    QVERIFY(program.load(chinese));
    const QString refusal = program.translate("ZuDocumentImpl", "Open up to three files at the same time");
    QCOMPARE(refusal, QStringLiteral("最多同时打开三个文件"));
    QVERIFY2(QTest::qWaitFor([&] { return teacher->command(QStringLiteral("documents"))["tip"].toString() == refusal; },
                 10000),
        qPrintable(teacher->command(QStringLiteral("documents"))["tip"].toString()));
    QTest::qWait(1500);
    QCOMPARE(resourceCalls(*observer).size(), 3);
    QCOMPARE(windows(*teacher).size(), 3);
}

// Roles and rights are the platform's and the teacher's word: a member that claims role 1 and "auth" in
// its own room information is a student without the drawing right on every other client, until the
// teacher (the course record's) gives it the right.
void tst_DocumentRoom::sendersAreJudgedByTheTransport()
{
    const QString room = QStringLiteral("docs-senders");
    const QString t2 = QStringLiteral("t2");
    auto teacher = roomHost(t2, 1, room);
    QVERIFY(teacher);
    auto student = roomHost(QStringLiteral("s2"), 2, room, t2);
    QVERIFY(student);
    auto plain = sdkHost(QStringLiteral("p2"), 2, room, t2);
    QVERIFY(plain);
    auto drawing = claimingHost(QStringLiteral("d2"), room, t2);
    QVERIFY(drawing);
    open(*teacher, served("converted.pdf"), QStringLiteral("lesson.pdf"));
    QVERIFY(waitWindows(*teacher, 1));
    QVERIFY(waitWindows(*student, 1));
    const QString uuid = windows(*teacher).first()["uuid"].toString();
    const QJsonValue teacherPlace = windowOf(*teacher, uuid)["geometry"];
    const QJsonValue studentPlace = windowOf(*student, uuid)["geometry"];
    // The teacher takes the pen and draws on it: the student's window shows the stroke.
    teacher->command(QStringLiteral("event"),
        { { "topic", "org/chengling/view/penColorChanged" }, { "properties", QJsonObject { { "content", "#e02020" } } } });
    QTest::qWait(300);
    const int empty = penItems(*student, uuid);
    QVERIFY(teacher->command(QStringLiteral("docStroke"), { { "uuid", uuid } })["ok"].toBool());
    QVERIFY(QTest::qWaitFor([&] { return penItems(*student, uuid) > empty; }, 30000));
    QTest::qWait(3000); // past the board's one catch-up with the snapshot after its first remote stroke
    const int teacherStroke = penItems(*student, uuid);

    // Another member's client lists the claimer as a student without the right.
    const auto listed = [&](const QString &id) {
        for (const QJsonValue &user : plain->command(QStringLiteral("state"))["users"].toArray()) {
            if (user["userId"].toString() == id)
                return user.toObject();
        }
        return QJsonObject();
    };
    QVERIFY(QTest::qWaitFor([&] { return !listed(QStringLiteral("d2")).isEmpty(); }, 30000));
    QCOMPARE(listed(QStringLiteral("d2"))["role"].toInt(), 2);
    QCOMPARE(listed(QStringLiteral("d2"))["auth"].toBool(), false);
    QCOMPARE(listed(t2)["role"].toInt(), 1);
    QVERIFY(!plain->command(QStringLiteral("state"), { { "senderId", "d2" } })["isMasterSender"].toBool());
    QVERIFY(plain->command(QStringLiteral("state"), { { "senderId", t2 } })["isMasterSender"].toBool());

    // A student's maximise, move and scale, each claiming the teacher's role in its payload; and the
    // claimer's quiz, its stroke and its page clear on the document's pen board.
    for (ZuSdkHost *sender : { plain.get(), drawing.get() }) {
        sender->command(QStringLiteral("sendGroupRpc"),
            { { "roomId", room }, { "type", 16 },
                { "data", QJsonObject { { "type", 1 }, { "boardId", uuid }, { "z", 0 }, { "role", 1 } } } });
        sender->command(QStringLiteral("sendGroupRpc"),
            { { "roomId", room }, { "type", 18 },
                { "data", QJsonObject { { "boardId", uuid }, { "x", 5 }, { "y", 5 }, { "pWidth", 1600 },
                              { "pHeight", 900 }, { "role", 1 } } } });
        sender->command(QStringLiteral("sendGroupRpc"),
            { { "roomId", room }, { "type", 19 },
                { "data", QJsonObject { { "boardId", uuid }, { "width", 300 }, { "height", 200 }, { "pWidth", 1600 },
                              { "pHeight", 900 }, { "role", 1 } } } });
    }
    drawing->command(QStringLiteral("sendGroupRpc"),
        { { "type", 12 }, { "data", QJsonObject { { "type", 1 }, { "titleNum", 2 }, { "optionsNumber", 4 } } } });
    penStroke(*drawing, uuid, 100);
    drawing->command(QStringLiteral("queue"),
        { { "actions", QJsonArray { QJsonObject { { "boardId", uuid }, { "type", 9 }, { "json", QJsonObject() } } } } });

    // Call 15 from a student without the drawing right opens nothing; from one with it, the window.
    auto record = [&](const QString &id) {
        return QJsonObject { { "type", 0 }, { "name", "shared.pdf" }, { "url", served("converted.pdf") },
            { "uuid", id }, { "x", 200 }, { "y", 100 }, { "width", 832 }, { "height", 468 }, { "pWidth", 1600 },
            { "pHeight", 900 }, { "z", 0 } };
    };
    const QString refused = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString claimed = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString accepted = QUuid::createUuid().toString(QUuid::WithoutBraces);
    plain->command(QStringLiteral("sendGroupRpc"), { { "roomId", room }, { "type", 15 }, { "data", record(refused) } });
    drawing->command(QStringLiteral("sendGroupRpc"), { { "type", 15 }, { "data", record(claimed) } });
    QTest::qWait(2000);
    QCOMPARE(penItems(*student, uuid), teacherStroke); // neither the stroke nor the clear
    QVERIFY(!student->command(QStringLiteral("text"), { { "objectName", "option_1_0" } })["found"].toBool());
    for (ZuSdkHost *host : { teacher.get(), student.get() })
        QVERIFY(windowOf(*host, claimed).isEmpty());

    // The teacher gives the claimer the drawing right: the other clients learn it from the teacher.
    QVERIFY(teacher->command(QStringLiteral("authorize"), { { "userId", "d2" } }).contains("result"));
    QVERIFY(QTest::qWaitFor([&] { return listed(QStringLiteral("d2"))["auth"].toBool(); }, 30000));
    QCOMPARE(listed(QStringLiteral("d2"))["role"].toInt(), 2);
    penStroke(*drawing, uuid, 300);
    QVERIFY(QTest::qWaitFor([&] { return penItems(*student, uuid) > teacherStroke; }, 30000));
    // Records without a window id or a name open nothing and are never kept.
    QJsonObject nameless = record(QStringLiteral("nameless"));
    nameless.remove("name");
    QJsonObject idless = record(QString());
    idless.remove("uuid");
    for (const QJsonObject &data : { nameless, idless })
        drawing->command(QStringLiteral("sendGroupRpc"), { { "roomId", room }, { "type", 15 }, { "data", data } });
    drawing->command(
        QStringLiteral("sendGroupRpc"), { { "roomId", room }, { "type", 15 }, { "data", record(accepted) } });
    QVERIFY(waitWindows(*teacher, 2));
    QVERIFY(waitWindows(*student, 2));
    QTest::qWait(1000);
    for (ZuSdkHost *host : { teacher.get(), student.get() }) {
        QVERIFY(windowOf(*host, refused).isEmpty());
        QVERIFY(windowOf(*host, claimed).isEmpty());
        QVERIFY(!windowOf(*host, accepted).isEmpty());
    }
    QCOMPARE(windowOf(*teacher, uuid)["geometry"], teacherPlace);
    QCOMPARE(windowOf(*student, uuid)["geometry"], studentPlace);

    // The teacher keeps its own document and the one the drawing student opened, and nothing else.
    const int seq = plain->lineCount();
    const QJsonObject query = plain->command(QStringLiteral("getGroupRpcHistory"),
        { { "roomId", room }, { "type", 15 }, { "to", double(QDateTime::currentMSecsSinceEpoch() + 60000) } });
    QVERIFY(waitCallback(*plain, QStringLiteral("groupRpcHistory"),
        after(seq,
            [&](const QJsonObject &l) {
                return l["history"]["requestId"].toString() == query["requestId"].toString();
            }),
        3));
    const QJsonArray list
        = plain->callbacks(QStringLiteral("groupRpcHistory")).last()["history"].toObject()["list"].toArray();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0)["sender"].toString(), QStringLiteral("t2"));
    QStringList kept;
    for (const QJsonValue &entry : list.at(0)["data"]["snapshotData"].toArray())
        kept << entry["uuid"].toString();
    kept.sort();
    QStringList expected { uuid, accepted };
    expected.sort();
    QCOMPARE(kept, expected);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_DocumentRoom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentroom.moc"
