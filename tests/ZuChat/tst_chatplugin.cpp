// The real bin/wplugins/ZuChat.so loaded by the plug-in framework in a room on loopback, with the
// stand-in chat page that records every call it gets. The test process is the teacher of room r1
// (its session library over the gateway stand-in, the platform stand-in as scheduler); a student
// host stored 150 messages before. The page gets the language, the user, the permission and the
// history in two pages; live messages during the history obey the load time; texts arrive unchanged
// and run nothing; unread counts reach the badge; the teacher's absence disables the tool. Then the
// test process is a student of room r2 under a teacher host: the chat permission counts only from
// the master, live and from history, and a new chat session publishes its own count. Screenshots at
// 1920 x 1080 go to test-artefacts.
#include "messagecapture.h"
#include "roomplugin.h"
#include "sdkscenario.h"
#include "sdkself.h"
#include "textsweep.h"

#include "confera.h"
#include "coption.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

using namespace sdkscenario;

namespace {

const QString kRoom = QStringLiteral("r1");
const QString kNasty = QStringLiteral("it's \\ \"q\"\nline</script><script>window.hacked=1</script>")
    + QChar(0x2028) + QStringLiteral("');window.hacked=1;//");

class CallRecorder : public QObject
{
    Q_OBJECT
public:
    QList<Sdk::Rpc> calls;
public slots:
    void onRpcResponse(const Sdk::Rpc &rpc) { calls << rpc; }
};

QJsonObject info(const QString &uuid, int role) { return { { "userId", uuid }, { "role", role }, { "name", uuid } }; }

// At the page load, while the history is still to come: one room message older than the load, one newer.
class HistoryInjector : public QObject
{
    Q_OBJECT
public slots:
    void inject()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        emit MsgSession::getInstance()->roomChatMsg(kRoom, Sdk::Msg("s1", "s1", 1, "before the load", now - 60000));
        emit MsgSession::getInstance()->roomChatMsg(kRoom, Sdk::Msg("s1", "s1", 1, "after the load", now + 60000));
    }
};

// One call the page received: its function and arguments.
struct PageCall {
    QString fn;
    QVariantList args;
};

} // namespace

class tst_ChatPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifestAndCatalogue();
    void pageGetsLanguageUserPermissionAndHistory();
    void textsArriveUnchangedAndRunNothing();
    void pageStaysOnTheChatPage();
    void languageTable_data();
    void languageTable();
    void unreadBadge();
    void pageSendsMessages();
    void teacherSetsThePermission();
    void teacherAbsentDisablesTheChat();
    void studentRoomPermissionAndOwnCount();
    void textsInEachLanguage_data();
    void textsInEachLanguage();
    void messageTimesFollowTheLanguage_data();
    void messageTimesFollowTheLanguage();

private:
    bool enterRoom(const QString &room, int role);
    void leaveRoom();
    QWidget *chatWindow() const;
    QObject *session() const;
    QWebEnginePage *page() const;
    QAbstractButton *chatButton() const;
    QLabel *badge() const;
    QList<PageCall> pageCalls();
    QList<PageCall> callsOf(const QString &fn);
    QVariant evaluate(const QString &script);
    void screenshot(const QString &name);
    QStringList pageTextFaults(textsweep::Language language);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
    std::unique_ptr<ZuSdkHost> m_student;
    std::unique_ptr<ZuSdkHost> m_teacherHost;
    std::unique_ptr<ZuSdkHost> m_otherStudent;
    roomplugin::Loaded m_loaded;
    CallRecorder m_calls7;
    HistoryInjector m_injector;
    std::unique_ptr<QSignalSpy> m_chatMsgs; // what the first session handed to the page
};

void tst_ChatPlugin::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/h5/chat/index.html")));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_platform = std::make_unique<HttpPeerProcess>(
        QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
    QVERIFY(m_platform->start());

    m_loaded = roomplugin::start(QStringLiteral(CHAT_PLUGIN), QStringLiteral("ZuChat"));
    QVERIFY(m_loaded.core);
    RpcDispatcher::init();
    RpcDispatcher::subscribe(7, &m_calls7, "onRpcResponse");

    // The student stores 150 messages before the teacher's page loads.
    m_student = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_student, m_platform->port(), QStringLiteral("s1")));
    QVERIFY(joinRoom(*m_student, kRoom, info(QStringLiteral("s1"), 2)));
    m_student->command(QStringLiteral("subscribe"), { { "type", 7 } });
    for (int i = 0; i < 150; ++i) {
        const QString text = QStringLiteral("m%1").arg(i, 3, 10, QChar('0'));
        QCOMPARE(m_student->command(QStringLiteral("sendGroupChatMsg"), { { "content", text }, { "save", 1 } })["result"]
                     .toInt(),
            0);
    }
    QVERIFY(sdkself::connectSelf(m_platform->port(), QStringLiteral("t")));
    QVERIFY(enterRoom(kRoom, 1));
}

void tst_ChatPlugin::cleanupTestCase()
{
    m_student.reset();
    m_teacherHost.reset();
    m_otherStudent.reset();
    if (m_loaded.core)
        m_loaded.core->clearContext();
    if (m_loaded.plugin)
        m_loaded.plugin->stop();
    rtc::Confera::destroy();
    m_platform.reset();
    m_gateway.reset();
}

bool tst_ChatPlugin::enterRoom(const QString &room, int role)
{
    roomplugin::openRoom(m_loaded, room, 1, role);
    if (!session())
        return false;
    m_chatMsgs = std::make_unique<QSignalSpy>(session(), SIGNAL(chatMsg(QString)));
    if (room == kRoom) {
        // Room messages that come while the history loads, and a direct message before the page is there.
        QObject::connect(session(), SIGNAL(finished()), &m_injector, SLOT(inject()));
        QSignalSpy direct(MsgSession::getInstance(), &MsgSession::chatMsg);
        m_student->command(QStringLiteral("sendChatMsg"), { { "to", "t" }, { "content", "direct before the load" } });
        if (!direct.wait(30000))
            return false;
    }
    // A student's teacher, as the course record names it, is T.
    return sdkself::joinSelf(room, info(QStringLiteral("t"), role), role == 1 ? QString() : QStringLiteral("T"));
}

void tst_ChatPlugin::leaveRoom() { QVERIFY(roomplugin::leaveRoom(m_loaded)); }

QWidget *tst_ChatPlugin::chatWindow() const { return roomplugin::inRoom("ZuChatRoomWidget"); }

QObject *tst_ChatPlugin::session() const
{
    QWidget *window = chatWindow();
    for (QObject *child : window ? window->children() : QObjectList()) {
        if (child->inherits("ChatSession"))
            return child;
    }
    return nullptr;
}

QWebEnginePage *tst_ChatPlugin::page() const { return chatWindow()->findChild<QWebEngineView *>()->page(); }

QAbstractButton *tst_ChatPlugin::chatButton() const
{
    for (QAbstractButton *button : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QAbstractButton *>()) {
        if (button->inherits("ZuToolAction") && button->text() == QCoreApplication::translate("ZuChatImpl", "Chat"))
            return button;
    }
    return nullptr;
}

QLabel *tst_ChatPlugin::badge() const { return chatButton()->findChild<QLabel *>(QStringLiteral("chatBadge")); }

QVariant tst_ChatPlugin::evaluate(const QString &script)
{
    QVariant result;
    bool done = false;
    page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 30000); // an unanswered script leaves result empty
    return result;
}

QList<PageCall> tst_ChatPlugin::pageCalls()
{
    QList<PageCall> calls;
    const QJsonArray records = QJsonDocument::fromJson(
        evaluate(QStringLiteral("JSON.stringify(window.zuRecords || [])")).toString().toUtf8()).array();
    for (const QJsonValue &record : records)
        calls << PageCall { record["fn"].toString(), record["args"].toArray().toVariantList() };
    return calls;
}

QList<PageCall> tst_ChatPlugin::callsOf(const QString &fn)
{
    QList<PageCall> out;
    for (const PageCall &call : pageCalls()) {
        if (call.fn == fn)
            out << call;
    }
    return out;
}

void tst_ChatPlugin::screenshot(const QString &name)
{
    QTest::qWait(300); // let the server without window manager paint the stack
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"));
}

void tst_ChatPlugin::manifestAndCatalogue()
{
    QFile file(QStringLiteral(":/ZuChat/META-INF/MANIFEST.MF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char *line : { "Plugin-SymbolicName: ZuChat.Chengling", "Plugin-Name: ZuChat", "Plugin-Version: 1.0.0" })
        QVERIFY2(text.contains(QLatin1String(line)), line);
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/chat_CN")));
    QCOMPARE(catalogue.translate("ZuChatImpl", "Chat"), QStringLiteral("聊天"));
    QCOMPARE(catalogue.translate("ZuChatRoomWidget", "Form"), QStringLiteral("聊天室"));
    for (const char *image : { ":/ZuChat/btn_chat.svg", ":/ZuChat/btn_chat_pressed.svg", ":/ZuChat/btn_chat_dis.svg",
             ":/ZuChat/res/img/btn_close.svg", ":/ZuChat/res/img/btn_close_hover.svg" })
        QVERIFY2(QFile::exists(QLatin1String(image)), image);
}

void tst_ChatPlugin::pageGetsLanguageUserPermissionAndHistory()
{
    const auto lastPage = [this] {
        const QList<PageCall> pages = callsOf(QStringLiteral("zuChatHistory"));
        return !pages.isEmpty() && pages.last().args.value(1).toInt() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(lastPage(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!callsOf(QStringLiteral("zuChatBack")).isEmpty(), 30000);
    const QList<PageCall> calls = pageCalls();
    QVERIFY(calls.size() >= 6);
    QCOMPARE(calls.at(0).fn, QStringLiteral("zuLang"));
    QCOMPARE(calls.at(0).args, QVariantList { "en" });
    QCOMPARE(calls.at(1).fn, QStringLiteral("zuChatUserInfo"));
    QCOMPARE(calls.at(1).args.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(calls.at(1).args.at(0).toString().toUtf8()).object(),
        (QJsonObject { { "name", "t" }, { "id", "t" }, { "type", "0" } }));
    QCOMPARE(calls.at(2).fn, QStringLiteral("zuChatGetSpeakType"));
    QCOMPARE(calls.at(2).args, QVariantList { "{\"permission\":\"1\"}" });
    // Two pages, 100 with 0 and 50 with 1, in order, the text a string and the mark a number.
    QCOMPARE(calls.at(3).fn, QStringLiteral("zuChatHistory"));
    QCOMPARE(calls.at(4).fn, QStringLiteral("zuChatHistory"));
    QStringList texts;
    for (int i : { 3, 4 }) {
        const QVariantList args = calls.at(i).args;
        QCOMPARE(args.size(), 2);
        QCOMPARE(args.at(0).userType(), int(QMetaType::QString));
        QVERIFY(args.at(1).userType() != int(QMetaType::QString));
        QCOMPARE(args.at(1).toInt(), i == 3 ? 0 : 1);
        const QJsonArray list = QJsonDocument::fromJson(args.at(0).toString().toUtf8()).array();
        QCOMPARE(list.size(), i == 3 ? 100 : 50);
        for (const QJsonValue &m : list) {
            texts << m["message"].toString();
            QCOMPARE(m["type"].toString(), QStringLiteral("1"));
            QCOMPARE(m["id"].toString(), QStringLiteral("s1"));
            QVERIFY(m["createTime"].isDouble());
        }
    }
    QCOMPARE(texts.first(), QStringLiteral("m000"));
    QCOMPARE(texts.last(), QStringLiteral("m149"));
    QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), 150);
    // The room messages that came during the history: the newer one after it, the older one never.
    QCOMPARE(calls.at(5).fn, QStringLiteral("zuChatBack"));
    QCOMPARE(QJsonDocument::fromJson(calls.at(5).args.at(0).toString().toUtf8())["message"].toString(),
        QStringLiteral("after the load"));
    // The direct message that came before the page loaded: kept, and delivered after the history.
    QTRY_VERIFY_WITH_TIMEOUT(pageCalls().size() >= 7, 30000);
    const PageCall direct = pageCalls().at(6);
    QCOMPARE(direct.fn, QStringLiteral("zuChatBack"));
    const QJsonObject message = QJsonDocument::fromJson(direct.args.at(0).toString().toUtf8()).object();
    QCOMPARE(message["message"].toString(), QStringLiteral("direct before the load"));
    QCOMPARE(message["id"].toString(), QStringLiteral("s1"));
    QCOMPARE(message["type"].toString(), QStringLiteral("1"));
    for (const PageCall &call : pageCalls())
        QVERIFY(!call.args.value(0).toString().contains(QLatin1String("\"before the load")));
}

void tst_ChatPlugin::textsArriveUnchangedAndRunNothing()
{
    const int before = m_chatMsgs->size();
    QCOMPARE(m_student->command(QStringLiteral("sendGroupChatMsg"), { { "content", kNasty }, { "save", 0 } })["result"]
                 .toInt(),
        0);
    QTRY_VERIFY_WITH_TIMEOUT(m_chatMsgs->size() > before, 30000);
    const QString sent = m_chatMsgs->last().at(0).toString();
    QCOMPARE(QJsonDocument::fromJson(sent.toUtf8())["message"].toString(), kNasty);
    const auto arrived = [this, sent] {
        const QList<PageCall> backs = callsOf(QStringLiteral("zuChatBack"));
        return !backs.isEmpty() && backs.last().args == QVariantList { sent };
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 30000);
    QCOMPARE(evaluate(QStringLiteral("typeof window.hacked")).toString(), QStringLiteral("undefined"));
    // Shown as text by the page, the way it came.
    QVERIFY(evaluate(QStringLiteral("document.getElementById('list').textContent")).toString().contains(kNasty));
}

// The page leads nowhere but the chat page's folder: the bridge's object is never offered to another page.
void tst_ChatPlugin::pageStaysOnTheChatPage()
{
    const QUrl chat = page()->url();
    QVERIFY(chat.isLocalFile());
    const QString refusal = QStringLiteral("chat page: navigation off the page's origin refused");
    testsupport::MessageCapture capture;
    evaluate(QStringLiteral("location.href = 'http://%1/'; 1").arg(m_platform->origin()));
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(refusal), 1, 30000);
    evaluate(QStringLiteral("location.href = '%1'; 1").arg(QUrl::fromLocalFile(m_home.path()).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(refusal), 2, 30000);
    QCOMPARE(page()->url(), chat);
    QCOMPARE(evaluate(QStringLiteral("typeof window.zuRecords")).toString(), QStringLiteral("object"));
}

void tst_ChatPlugin::languageTable_data()
{
    QTest::addColumn<int>("language"); // -1: no setting
    QTest::addColumn<QString>("code");
    QTest::newRow("0 Chinese") << 0 << "zh";
    QTest::newRow("1 English") << 1 << "en";
    QTest::newRow("2 Japanese") << 2 << "ja";
    QTest::newRow("5 unknown") << 5 << "en";
    QTest::newRow("no setting") << -1 << "en";
}

void tst_ChatPlugin::languageTable()
{
    QFETCH(int, language);
    QFETCH(QString, code);
    {
        QSettings settings(getSettingFile(QString()), QSettings::IniFormat);
        if (language < 0)
            settings.remove(QStringLiteral("system/language"));
        else
            settings.setValue(QStringLiteral("system/language"), language);
    }
    const int before = callsOf(QStringLiteral("zuLang")).size();
    QVERIFY(QMetaObject::invokeMethod(chatWindow(), "writeLangH5"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(QStringLiteral("zuLang")).size(), before + 1, 30000);
    QCOMPARE(callsOf(QStringLiteral("zuLang")).last().args, QVariantList { code });
}

void tst_ChatPlugin::unreadBadge()
{
    QWidget *window = chatWindow();
    QVERIFY(!window->isVisible());
    // The messages so far came while the chat was closed: the badge counts them. Opening hides it,
    // closing starts the count again.
    QTRY_VERIFY(badge()->isVisible() && badge()->text().toInt() >= 2);
    QTest::mouseClick(chatButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!badge()->isVisible());
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    QVERIFY(!window->isVisible() && !badge()->isVisible());
    for (int i = 0; i < 3; ++i)
        m_student->command(QStringLiteral("sendGroupChatMsg"), { { "content", QStringLiteral("live %1").arg(i) } });
    for (int i = 0; i < 2; ++i) {
        m_student->command(QStringLiteral("sendChatMsg"),
            { { "to", "t" }, { "content", QStringLiteral("direct %1").arg(i) } });
    }
    QTRY_VERIFY_WITH_TIMEOUT(badge()->isVisible() && badge()->text() == QLatin1String("5"), 30000);
    QCOMPARE(badge()->size(), QSize(16, 16));
    screenshot(QStringLiteral("chatplugin_badge"));
    for (int i = 0; i < 95; ++i)
        m_student->command(QStringLiteral("sendGroupChatMsg"), { { "content", QStringLiteral("more %1").arg(i) } });
    QTRY_COMPARE_WITH_TIMEOUT(badge()->text(), QStringLiteral("99"), 30000); // 100
    QTest::mouseClick(chatButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!badge()->isVisible());
    QCOMPARE(window->size(), QSize(650, 660));
    QCOMPARE(window->geometry().center(), ZuRoomMainControl::getInstance()->roomMainWidget()->rect().center());
    screenshot(QStringLiteral("chatplugin_window"));
    QVERIFY(window->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/chatplugin_window_only.png")));
    // Messages while it is open leave the badge alone; the close button hides the window.
    m_student->command(QStringLiteral("sendGroupChatMsg"), { { "content", QStringLiteral("while open") } });
    QTRY_VERIFY_WITH_TIMEOUT(m_chatMsgs->last().at(0).toString().contains(QLatin1String("while open")), 30000);
    QTest::qWait(1200); // two unread ticks
    QVERIFY(!badge()->isVisible());
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    for (int i = 0; i < 2; ++i)
        m_student->command(QStringLiteral("sendGroupChatMsg"), { { "content", QStringLiteral("after %1").arg(i) } });
    QTRY_VERIFY_WITH_TIMEOUT(badge()->isVisible() && badge()->text() == QLatin1String("2"), 30000);
    // A second set-up in the same room only hides the badge: same button, badge and window.
    const QAbstractButton *button = chatButton();
    const QLabel *label = badge();
    m_loaded.core->initContext(QStringLiteral("{\"mode\":1,\"role\":1}"));
    QCOMPARE(chatButton(), button);
    QCOMPARE(badge(), label);
    QCOMPARE(chatWindow(), window);
    QVERIFY(!badge()->isVisible());
}

// The page's text goes to the room as a group chat message from this member; text that is no JSON
// sends nothing, a JSON object without "message" sends an empty text.
void tst_ChatPlugin::pageSendsMessages()
{
    const auto chats = [this](int seq) {
        QStringList texts;
        for (const QJsonObject &l : signalsAfter(*m_student, seq, QStringLiteral("roomChatMsg"))) {
            if (l["msg"].toObject()["senderId"].toString() == QLatin1String("t"))
                texts << l["msg"].toObject()["content"].toString();
        }
        return texts;
    };
    const int seq = m_student->lineCount();
    evaluate(QStringLiteral("chatSend(%1)").arg(QString::fromUtf8(QJsonDocument(QJsonArray { kNasty }).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    evaluate(QStringLiteral("zu.zuChatAction('not json'); zu.zuChatAction(JSON.stringify({ other: 1 })); chatSend('last');"));
    QTRY_COMPARE_WITH_TIMEOUT(chats(seq), (QStringList { kNasty, QString(), "last" }), 30000);
}

void tst_ChatPlugin::teacherSetsThePermission()
{
    const int shown = callsOf(QStringLiteral("zuChatGetSpeakType")).size();
    // A student's call 7 reaches the teacher and changes nothing.
    m_student->command(QStringLiteral("sendGroupRpc"),
        { { "type", 7 }, { "storage", 3 }, { "data", QJsonObject { { "room_chat", false } } } });
    QTRY_VERIFY_WITH_TIMEOUT(!m_calls7.calls.isEmpty() && m_calls7.calls.last().sender() == "s1", 30000);
    QCoreApplication::processEvents();
    QCOMPARE(callsOf(QStringLiteral("zuChatGetSpeakType")).size(), shown);
    // The teacher's page forbids chat: call 7 from "t" reaches the room; the own page keeps its state.
    const int seq = m_student->lineCount();
    evaluate(QStringLiteral("chatPermission('2')"));
    QVERIFY(m_student->waitForCallback([seq](const QJsonObject &l) {
        return l["seq"].toInt() >= seq && l["name"].toString() == "onRpcResponse" && l["type"].toInt() == 7
            && l["sender"].toString() == "t";
    }));
    const QList<QJsonObject> got = signalsAfter(*m_student, seq, QStringLiteral("onRpcResponse"),
        [](const QJsonObject &l) { return l["type"].toInt() == 7; });
    QCOMPARE(got.last()["data"].toObject(), (QJsonObject { { "room_chat", false } }));
    QTRY_VERIFY_WITH_TIMEOUT(m_calls7.calls.last().sender() == "t", 30000);
    QCoreApplication::processEvents();
    QCOMPARE(callsOf(QStringLiteral("zuChatGetSpeakType")).size(), shown);
}

void tst_ChatPlugin::teacherAbsentDisablesTheChat()
{
    QWidget *window = chatWindow();
    QTest::mouseClick(chatButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Dragged by its title bar; a press below it moves nothing.
    const QPoint before = window->pos();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(200, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(230, 60), window->mapToGlobal(QPoint(230, 60)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(230, 60));
    QTRY_COMPARE(window->pos(), before + QPoint(30, 40));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(200, 50)); // the browser's top edge, under the title
    QMouseEvent below(QEvent::MouseMove, QPointF(260, 90), window->mapToGlobal(QPoint(260, 90)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &below);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(260, 90));
    QCOMPARE(window->pos(), before + QPoint(30, 40));
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_TEACHER_ABSENT, true));
    QTRY_VERIFY(!chatButton()->isEnabled());
    QVERIFY(!window->isVisible());
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_TEACHER_ABSENT, false));
    QTRY_VERIFY(chatButton()->isEnabled());
    QVERIFY(!window->isVisible());
}

void tst_ChatPlugin::studentRoomPermissionAndOwnCount()
{
    // Opened and closed within a tick: the next 2 still reach the badge, and this session publishes 2 last.
    QWidget *window = chatWindow();
    QTest::mouseClick(chatButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    for (int i = 0; i < 2; ++i)
        m_student->command(QStringLiteral("sendGroupChatMsg"), { { "content", QStringLiteral("last %1").arg(i) } });
    QTRY_VERIFY_WITH_TIMEOUT(badge()->isVisible() && badge()->text() == QLatin1String("2"), 30000);
    leaveRoom();
    const QString room = QStringLiteral("r2");
    m_teacherHost = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_teacherHost, m_platform->port(), QStringLiteral("T")));
    QVERIFY(joinRoom(*m_teacherHost, room, info(QStringLiteral("T"), 1)));
    m_teacherHost->command(QStringLiteral("subscribe"), { { "type", 7 } });
    m_otherStudent = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_otherStudent, m_platform->port(), QStringLiteral("s2")));
    QVERIFY(joinRoom(*m_otherStudent, room, info(QStringLiteral("s2"), 2)));
    QVERIFY(enterRoom(room, 2));
    const auto loaded = [this] {
        const QList<PageCall> pages = callsOf(QStringLiteral("zuChatHistory"));
        return !pages.isEmpty() && pages.last().args.value(1).toInt() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(loaded(), 60000);
    const auto permissions = [this] {
        QStringList out;
        for (const PageCall &call : callsOf(QStringLiteral("zuChatGetSpeakType")))
            out << call.args.value(0).toString();
        return out;
    };
    QCOMPARE(permissions(), QStringList { "{\"permission\":\"1\"}" });
    const QList<PageCall> empty = callsOf(QStringLiteral("zuChatHistory")); // nothing stored: one empty last page
    QCOMPARE(empty.size(), 1);
    QCOMPARE(empty.first().args, (QVariantList { "[]", 1 }));
    // The master's call counts live.
    m_teacherHost->command(QStringLiteral("sendGroupRpc"),
        { { "type", 7 }, { "storage", 3 }, { "data", QJsonObject { { "room_chat", false } } } });
    QTRY_COMPARE_WITH_TIMEOUT(permissions(), (QStringList { "{\"permission\":\"1\"}", "{\"permission\":\"2\"}" }), 30000);
    // Another student's does not.
    m_calls7.calls.clear();
    m_otherStudent->command(QStringLiteral("sendGroupRpc"),
        { { "type", 7 }, { "storage", 0 }, { "data", QJsonObject { { "room_chat", true } } } });
    QTRY_VERIFY_WITH_TIMEOUT(!m_calls7.calls.isEmpty() && m_calls7.calls.last().sender() == "s2", 30000);
    QCoreApplication::processEvents();
    QCOMPARE(permissions().size(), 2);
    // While the master forbids chat, another student's room message is dropped here (the marker call
    // after it has arrived); the master's messages still come (the badge below).
    m_otherStudent->command(QStringLiteral("sendGroupChatMsg"), { { "content", QStringLiteral("while forbidden") } });
    m_otherStudent->command(
        QStringLiteral("sendGroupRpc"), { { "type", 7 }, { "data", QJsonObject { { "mark", 2 } } } });
    QTRY_VERIFY_WITH_TIMEOUT(!m_calls7.calls.isEmpty() && m_calls7.calls.last().value("mark").toInt() == 2, 30000);
    QCoreApplication::processEvents();
    for (const PageCall &call : callsOf(QStringLiteral("zuChatBack")))
        QVERIFY2(!call.args.value(0).toString().contains(QLatin1String("while forbidden")), "a forbidden message shown");
    // A student's page cannot set the room's permission: nothing leaves this client.
    evaluate(QStringLiteral("chatPermission('1')"));
    QTest::qWait(500); // room for a wrong send to leave before the marker below
    const int seq = m_teacherHost->lineCount();
    m_otherStudent->command(QStringLiteral("sendGroupRpc"), { { "type", 7 }, { "data", QJsonObject { { "mark", 1 } } } });
    QVERIFY(m_teacherHost->waitForCallback([seq](const QJsonObject &l) {
        return l["seq"].toInt() >= seq && l["name"].toString() == "onRpcResponse" && l["sender"].toString() == "s2";
    }));
    QVERIFY(signalsAfter(*m_teacherHost, 0, QStringLiteral("onRpcResponse"),
        [](const QJsonObject &l) { return l["sender"].toString() == "t"; }).isEmpty());
    // A new session publishes its own count, even the value the previous room's session published last.
    QVERIFY(!badge()->isVisible());
    for (int i = 0; i < 2; ++i)
        m_teacherHost->command(QStringLiteral("sendGroupChatMsg"), { { "content", QStringLiteral("r2 %1").arg(i) } });
    QTRY_VERIFY_WITH_TIMEOUT(badge()->isVisible() && badge()->text() == QLatin1String("2"), 30000);
    // A late joiner reads the teacher's kept call back.
    leaveRoom();
    QVERIFY(enterRoom(room, 2));
    QTRY_VERIFY_WITH_TIMEOUT(permissions().size() == 2, 60000);
    QCOMPARE(permissions(), (QStringList { "{\"permission\":\"1\"}", "{\"permission\":\"2\"}" }));
}

void tst_ChatPlugin::textsInEachLanguage_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::addColumn<int>("setting"); // system/language
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("room");
    const struct
    {
        const char *name;
        textsweep::Language language;
        int setting;
    } languages[] = { { "Chinese", textsweep::Language::Chinese, 0 }, { "English", textsweep::Language::English, 1 },
        { "Japanese", textsweep::Language::Japanese, 2 } };
    for (const auto &l : languages) {
        // r2's teacher closed the chat: its student sees the muted input.
        QTest::addRow("%s, teacher", l.name) << l.language << l.setting << 1 << QStringLiteral("r3");
        QTest::addRow("%s, muted student", l.name) << l.language << l.setting << 2 << QStringLiteral("r2");
    }
}

// The page's own texts as it shows them (messages and names are the members' and stay as written): each
// text with the element that shows it and whether it runs past that element's box.
QStringList tst_ChatPlugin::pageTextFaults(textsweep::Language language)
{
    const QString script = QStringLiteral(R"((function () {
        var out = [];
        document.querySelectorAll('body *').forEach(function (e) {
            if (e.closest('.msg') || e.closest('#me') || e.getClientRects().length === 0)
                return;
            var style = getComputedStyle(e);
            if (style.visibility === 'hidden')
                return;
            var own = '';
            e.childNodes.forEach(function (n) { if (n.nodeType === 3) own += n.textContent; });
            var what = e.id || e.className || e.tagName;
            if (e.placeholder)
                out.push({ what: what + ' placeholder', text: e.placeholder, needed: 0, room: 0 });
            if (own.trim().length === 0)
                return;
            var range = document.createRange();
            range.selectNodeContents(e);
            var text = range.getBoundingClientRect(), box = e.getBoundingClientRect();
            var inline = style.display === 'inline';
            out.push({ what: what, text: own.trim(), needed: Math.ceil(inline ? 0 : text.width),
                       room: Math.floor(inline ? 0 : e.clientWidth), clipped: style.textOverflow !== 'ellipsis'
                       && (text.left < box.left - 1 || text.right > box.right + 1 || text.top < box.top - 1
                           || text.bottom > box.bottom + 1) });
        });
        return JSON.stringify(out);
    })())");
    textsweep::Options options;
    QStringList faults;
    const QJsonArray shown = QJsonDocument::fromJson(evaluate(script).toString().toUtf8()).array();
    for (const QJsonValue &value : shown) {
        const QString text = value["text"].toString();
        const QString what = value["what"].toString();
        if (language == textsweep::Language::English && textsweep::hasHan(text))
            faults << QStringLiteral("page %1 \"%2\": Chinese text").arg(what, text);
        if (language != textsweep::Language::English && textsweep::looksLikeKey(text, options.keys))
            faults << QStringLiteral("page %1 \"%2\": source key").arg(what, text);
        if (value["clipped"].toBool() || value["needed"].toInt() > value["room"].toInt() + 1)
            faults << QStringLiteral("page %1 \"%2\": cut: %3 px wide in %4 px")
                          .arg(what, text)
                          .arg(value["needed"].toInt())
                          .arg(value["room"].toInt());
    }
    if (shown.isEmpty())
        faults << QStringLiteral("the page shows no text");
    return faults;
}

// Each language as the program sets it up: the catalogues installed and the setting written before the room
// opens, so the window's texts come from tr() and the page's from the language the window writes into it.
void tst_ChatPlugin::textsInEachLanguage()
{
    QFETCH(textsweep::Language, language);
    QFETCH(int, setting);
    QFETCH(int, role);
    QFETCH(QString, room);
    const QString code = QStringList { "zh", "en", "ja" }.at(setting);
    leaveRoom();
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    QSettings(getSettingFile(QString()), QSettings::IniFormat).setValue(QStringLiteral("system/language"), setting);
    QVERIFY(enterRoom(room, role));
    QTRY_VERIFY_WITH_TIMEOUT(!callsOf(QStringLiteral("zuLang")).isEmpty()
            && callsOf(QStringLiteral("zuLang")).last().args == QVariantList { code }
            && !callsOf(QStringLiteral("zuChatUserInfo")).isEmpty(),
        60000);
    if (role == 2)
        QTRY_VERIFY_WITH_TIMEOUT(!callsOf(QStringLiteral("zuChatGetSpeakType")).isEmpty()
                && callsOf(QStringLiteral("zuChatGetSpeakType")).last().args.value(0).toString().contains("\"2\""),
            60000);
    QWidget *window = chatWindow();
    QTest::mouseClick(chatButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QStringList faults = textsweep::Sweeper(language, {}).sweep(window);
    faults << textsweep::Sweeper(language, {}).sweep(chatButton());
    faults << pageTextFaults(language);
    faults << textsweep::offCentre(window, ZuRoomMainControl::getInstance()->roomMainWidget());
    faults.removeAll(QString());
    QTest::qWait(300); // the page's first frame after the language
    // From the screen: the page is drawn by the browser's own compositor.
    const QPoint at = window->mapToGlobal(QPoint());
    QVERIFY(QGuiApplication::primaryScreen()
                ->grabWindow(0, at.x(), at.y(), window->width(), window->height())
                .save(QStringLiteral(ZU_TEST_ARTEFACTS "/texts-chat-%1-%2.png")
                          .arg(role == 1 ? "teacher" : "student", textsweep::code(language))));
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_ChatPlugin::messageTimesFollowTheLanguage_data()
{
    QTest::addColumn<int>("language"); // system/language
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Chinese") << 0 << "zh" << "23:43:16";
    QTest::newRow("English") << 1 << "en" << "11:43:16 PM";
    QTest::newRow("Japanese") << 2 << "ja" << "23:43:16";
}

// A message's time reads as the chosen language writes it, not as the browser's own locale would.
void tst_ChatPlugin::messageTimesFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QSettings(getSettingFile(QString()), QSettings::IniFormat).setValue(QStringLiteral("system/language"), language);
    const int before = callsOf(QStringLiteral("zuLang")).size();
    QVERIFY(QMetaObject::invokeMethod(chatWindow(), "writeLangH5"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(QStringLiteral("zuLang")).size(), before + 1, 30000);
    QCOMPARE(callsOf(QStringLiteral("zuLang")).last().args, QVariantList { code });
    const QString text = QStringLiteral("the time in ") + code;
    const qint64 at = QDateTime(QDate(2024, 5, 6), QTime(23, 43, 16)).toMSecsSinceEpoch();
    // From the teacher: the room before this one was left with chat forbidden to students.
    emit MsgSession::getInstance()->roomChatMsg(kRoom, Sdk::Msg("T", "T", 1, text, at));
    // The line above the newest message: sender and time, with the locale's own spaces made plain.
    const QString script = QStringLiteral("(function () { var rows = document.querySelectorAll('.msg');"
                                          " var last = rows[rows.length - 1];"
                                          " return last && last.querySelector('.text').textContent === '%1'"
                                          " ? last.querySelector('.who').textContent.replace(/\\s/g, ' ') : ''; })()")
                               .arg(text);
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(script).toString().isEmpty(), 30000);
    QCOMPARE(evaluate(script).toString(), QStringLiteral("T ") + shown);
}

int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_ChatPlugin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatplugin.moc"
