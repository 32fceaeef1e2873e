// The real bin/wplugins/ZuRandom.so loaded by the plug-in framework in rooms on loopback. First the
// test process is the teacher of r1 with students and further masters as session library test hosts:
// the tool opens the pick only with students present; start and stop reach the room with the chosen
// id, 2007 carries the chosen user's record; the stage request and its checks (on stage, six on stage
// in a class room, sent in a meeting, left); close. Then the test process is a student of r2 under a
// teacher host: the window rolls onto the announced id, the award shows for the chosen student only,
// calls from a student do nothing, and the teacher leaving closes the window. Screenshots at
// 1920 x 1080 go to test-artefacts.
#include "sdkscenario.h"
#include "roomplugin.h"
#include "sdkself.h"
#include "textsweep.h"

#include "confera.h"
#include "dispatchlistener.h"
#include "messageids.h"
#include "msgsession.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace sdkscenario;

namespace {

QJsonObject info(const QString &uuid, int role, bool stage = false)
{
    return { { "userId", uuid }, { "role", role }, { "name", uuid }, { "stage", stage } };
}

QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

} // namespace

class tst_RandomPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifestAndCatalogue();
    void noStudentsNoWindow();
    void pickReachesTheRoom();
    void stageChecks();
    void closeEndsThePick();
    void studentSeesThePick();

private:
    bool enterRoom(const QString &room, int mode, int role);
    void leaveRoom();
    QWidget *randomWindow() const;
    // Empty when the window's centre is the room window's.
    static QString centred(const QWidget *window)
    {
        return textsweep::offCentre(window, ZuRoomMainControl::getInstance()->roomMainWidget());
    }
    QAbstractButton *randomButton() const;
    QAbstractButton *control() const;
    QString shownName() const;
    QString tipText() const;
    ZuSdkHost &host(const QString &id);
    ZuSdkHost *startHost(const QString &id, const QString &room, int role, bool stage = false);
    QList<QJsonObject> callsAt(ZuSdkHost &host, int type, int seq);
    void setStage(const QString &id, int role, bool stage);
    void screenshot(const QString &name);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
    std::map<QString, std::unique_ptr<ZuSdkHost>> m_hosts;
    roomplugin::Loaded m_loaded;
    QString m_chosen;
};

void tst_RandomPlugin::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_platform = std::make_unique<HttpPeerProcess>(
        QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
    QVERIFY(m_platform->start());
    m_loaded = roomplugin::start(QStringLiteral(RANDOM_PLUGIN), QStringLiteral("ZuRandom"));
    QVERIFY(m_loaded.core);
    QVERIFY(sdkself::connectSelf(m_platform->port(), QStringLiteral("t")));
    QVERIFY(enterRoom(QStringLiteral("r1"), 1, 1));
}

void tst_RandomPlugin::cleanupTestCase()
{
    m_hosts.clear();
    if (m_loaded.core)
        m_loaded.core->clearContext();
    if (m_loaded.plugin)
        m_loaded.plugin->stop();
    rtc::Confera::destroy();
    m_platform.reset();
    m_gateway.reset();
}

bool tst_RandomPlugin::enterRoom(const QString &room, int mode, int role)
{
    roomplugin::openRoom(m_loaded, room, mode, role);
    // The room's member list comes after the join's answer: an own record changed before it arrives would be
    // replaced by the older list.
    QSignalSpy listed(UserSession::getInstance(), &UserSession::userList);
    // A student's teacher, as the course record names it, is T.
    return sdkself::joinSelf(room, info(QStringLiteral("t"), role), role == 1 ? QString() : QStringLiteral("T"))
        && (!listed.isEmpty() || listed.wait(30000));
}

void tst_RandomPlugin::leaveRoom() { QVERIFY(roomplugin::leaveRoom(m_loaded)); }

QWidget *tst_RandomPlugin::randomWindow() const { return roomplugin::inRoom("ZuRandomWidget"); }

QAbstractButton *tst_RandomPlugin::randomButton() const
{
    // In the tools panel, a pop-up of its own.
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->inherits("ZuToolAction") && button->text() == QLatin1String("Random"))
            return button;
    }
    return nullptr;
}

QAbstractButton *tst_RandomPlugin::control() const
{
    return randomWindow()->findChild<QAbstractButton *>(QStringLiteral("btnControl"));
}

QString tst_RandomPlugin::shownName() const { return randomWindow()->findChild<QLabel *>(QStringLiteral("labelName"))->text(); }

// The text of the newest visible floating tip, and whether it sits over the pick window ("window:")
// or the room window ("room:").
QString tst_RandomPlugin::tipText() const
{
    QString text;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (!widget->inherits("CFloatTipsWidget") || !widget->isVisible())
            continue;
        const QString where = widget->parentWidget() == randomWindow() ? QStringLiteral("window:") : QStringLiteral("room:");
        for (QLabel *label : widget->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                text = where + label->text();
        }
    }
    return text;
}

ZuSdkHost &tst_RandomPlugin::host(const QString &id) { return *m_hosts.at(id); }

ZuSdkHost *tst_RandomPlugin::startHost(const QString &id, const QString &room, int role, bool stage)
{
    auto process = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    if (!startMember(*process, m_platform->port(), id) || !joinRoom(*process, room, info(id, role, stage)))
        return nullptr;
    for (int type : { 3, 8, 9, 10 })
        process->command(QStringLiteral("subscribe"), { { "type", type } });
    m_hosts[id] = std::move(process);
    return m_hosts[id].get();
}

QList<QJsonObject> tst_RandomPlugin::callsAt(ZuSdkHost &h, int type, int seq)
{
    return signalsAfter(h, seq, QStringLiteral("onRpcResponse"), [type](const QJsonObject &l) { return l["type"].toInt() == type; });
}

// A member's stage flag (and role) as the room lists it, waited for on the test process's side.
void tst_RandomPlugin::setStage(const QString &id, int role, bool stage)
{
    if (id == QLatin1String("t")) {
        // Into the own record: every later publish of it (a stage the teacher gives) carries the flag.
        Sdk::User &self = UserSession::getInstance()->self();
        self.onStage = stage;
        UserSession::getInstance()->updateUserinfo(LoginSession::getInstance()->roomId(), self);
    } else {
        // The teacher (this process) puts the member on stage; the member's own record confirms it.
        UserSession::getInstance()->setStageRight(LoginSession::getInstance()->roomId(), id, stage);
        host(id).command(QStringLiteral("updateUserinfo"), { { "user", info(id, role, stage) } });
    }
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->getUserById(id).onStage == stage
            && UserSession::getInstance()->getUserById(id).role == role, 30000);
}

void tst_RandomPlugin::screenshot(const QString &name)
{
    QTest::qWait(200); // let the server without window manager paint the stack
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shotPath(name)));
}

void tst_RandomPlugin::manifestAndCatalogue()
{
    QFile file(QStringLiteral(":/ZuRandom/META-INF/MANIFEST.MF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QLatin1String("Plugin-SymbolicName: ZuRandom.Chengling")));
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/random_CN")));
    QCOMPARE(catalogue.translate("RandomSession", "The member has left the class"), QStringLiteral("该成员已离开课程"));
    QCOMPARE(catalogue.translate("ZuRandomWidget", "Up"), QStringLiteral("邀请上台"));
    QCOMPARE(catalogue.translate("ZuRandomImpl", "Random"), QStringLiteral("随机选人"));
    for (const char *image : { ":/ZuRandom/btn_random_p.svg", ":/ZuRandom/btn_random_p_pressed.svg",
             ":/ZuRandom/res/img/award.svg", ":/ZuRandom/res/img/default_head.png", ":/ZuRandom/res/btn/btn_close.svg" })
        QVERIFY2(QFile::exists(QLatin1String(image)), image);
}

void tst_RandomPlugin::noStudentsNoWindow()
{
    QAbstractButton *button = randomButton();
    QVERIFY(button);
    QCOMPARE(button->property("stylePre").toString(), QStringLiteral(":/ZuRandom/btn_random"));
    button->click();
    QTRY_COMPARE(tipText(), QStringLiteral("room:No students have joined the class yet"));
    QVERIFY(!randomWindow());
    QVERIFY(startHost(QStringLiteral("s1"), QStringLiteral("r1"), 2));
    QVERIFY(startHost(QStringLiteral("s2"), QStringLiteral("r1"), 2));
    QTRY_COMPARE_WITH_TIMEOUT(UserSession::getInstance()->getUserList().size(), 3, 30000);
    button->click();
    QVERIFY(randomWindow());
    QVERIFY(QTest::qWaitForWindowExposed(randomWindow()));
    QCOMPARE(control()->text(), QStringLiteral("Start"));
    QVERIFY(QStringList({ "s1", "s2" }).contains(shownName()));
}

void tst_RandomPlugin::pickReachesTheRoom()
{
    testsupport::DispatchListener picked(DEF_RANDOM_PICKED);
    const int seq1 = host("s1").lineCount(), seq2 = host("s2").lineCount();
    QVERIFY2(centred(randomWindow()).isEmpty(), qPrintable(centred(randomWindow())));
    QTest::mouseClick(control(), Qt::LeftButton);
    QCOMPARE(control()->text(), QStringLiteral("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(!callsAt(host("s1"), 8, seq1).isEmpty() && !callsAt(host("s2"), 8, seq2).isEmpty(), 30000);
    const QJsonObject start = callsAt(host("s1"), 8, seq1).first();
    QCOMPARE(start["sender"].toString(), QStringLiteral("t"));
    m_chosen = start["data"].toObject()["userId"].toString();
    QVERIFY(m_chosen == "s1" || m_chosen == "s2");
    QCOMPARE(callsAt(host("s2"), 8, seq2).first()["data"].toObject(), start["data"].toObject());
    screenshot(QStringLiteral("randomplugin_teacher_rolling"));
    QTest::mouseClick(control(), Qt::LeftButton);
    QCOMPARE(control()->text(), QStringLiteral("Up"));
    QCOMPARE(shownName(), m_chosen);
    QTRY_VERIFY_WITH_TIMEOUT(!callsAt(host("s1"), 9, seq1).isEmpty(), 30000);
    QCOMPARE(callsAt(host("s1"), 9, seq1).first()["data"].toObject(), (QJsonObject { { "userId", m_chosen } }));
    QTRY_COMPARE(picked.values.size(), 1);
    QCOMPARE(picked.values.first().toMap(), UserSession::getInstance()->getUserById(m_chosen).toVariantMap());
    QCOMPARE(picked.values.first().toMap().value("userId").toString(), m_chosen);
    screenshot(QStringLiteral("randomplugin_teacher_picked"));
    // Up: call 3 to the chosen student only.
    const QString other = m_chosen == "s1" ? QStringLiteral("s2") : QStringLiteral("s1");
    const int seqChosen = host(m_chosen).lineCount(), seqOther = host(other).lineCount();
    QTest::mouseClick(control(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!callsAt(host(m_chosen), 3, seqChosen).isEmpty(), 30000);
    QCOMPARE(callsAt(host(m_chosen), 3, seqChosen).first()["data"].toObject(), (QJsonObject { { "stage", true } }));
    QVERIFY(callsAt(host(other), 3, seqOther).isEmpty());
}

void tst_RandomPlugin::stageChecks()
{
    const QString other = m_chosen == "s1" ? QStringLiteral("s2") : QStringLiteral("s1");
    const auto upGives = [this](const QString &expect) -> bool {
        const int seq = host(m_chosen).lineCount();
        QTest::mouseClick(control(), Qt::LeftButton);
        if (!expect.isEmpty())
            return QTest::qWaitFor([&] { return tipText() == expect; }, 10000) && callsAt(host(m_chosen), 3, seq).isEmpty();
        return QTest::qWaitFor([&] { return !callsAt(host(m_chosen), 3, seq).isEmpty(); }, 30000);
    };
    // Already on the stage.
    setStage(m_chosen, 2, true);
    QVERIFY(upGives(QStringLiteral("window:The user is already on the stage")));
    setStage(m_chosen, 2, false);
    // Six on stage in a class room (the teacher and every other member count): refused; five: sent. The
    // four on stage claim the teacher's role, which counts for nothing.
    for (const char *id : { "m1", "m2", "m3", "m4" }) {
        UserSession::getInstance()->setStageRight(LoginSession::getInstance()->roomId(), QLatin1String(id), true);
        QVERIFY(startHost(QLatin1String(id), QStringLiteral("r1"), 1, true));
    }
    for (const char *id : { "m1", "m2", "m3", "m4" })
        QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->getUserById(QLatin1String(id)).onStage
                && UserSession::getInstance()->getUserById(QLatin1String(id)).role == 2, 30000);
    setStage(QStringLiteral("t"), 1, true);
    setStage(other, 2, true);
    QTRY_COMPARE_WITH_TIMEOUT(UserSession::getInstance()->getUserList().size(), 7, 30000);
    QVERIFY(upGives(QStringLiteral("window:the number of members on stage has reached its limit")));
    screenshot(QStringLiteral("randomplugin_stage_limit"));
    setStage(other, 2, false);
    QVERIFY(upGives(QString()));
    // In a meeting room six on stage do not stop it. The other members leave, so the chosen one is the
    // only candidate.
    for (const QString &id : { other, QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3"),
             QStringLiteral("m4") })
        host(id).command(QStringLiteral("leaveRoom"));
    leaveRoom();
    QVERIFY(enterRoom(QStringLiteral("r1"), 0, 1));
    QTRY_COMPARE_WITH_TIMEOUT(UserSession::getInstance()->getUserList().size(), 2, 30000);
    setStage(QStringLiteral("t"), 1, true);
    randomButton()->click();
    QVERIFY(QTest::qWaitForWindowExposed(randomWindow()));
    QTest::mouseClick(control(), Qt::LeftButton);
    QTest::mouseClick(control(), Qt::LeftButton);
    QCOMPARE(shownName(), m_chosen);
    QVERIFY(upGives(QString()));
    // The chosen student left.
    const int seq = host(m_chosen).lineCount();
    host(m_chosen).command(QStringLiteral("leaveRoom"));
    QTRY_VERIFY_WITH_TIMEOUT(!UserSession::getInstance()->contains(m_chosen), 30000);
    QTest::mouseClick(control(), Qt::LeftButton);
    QTRY_COMPARE(tipText(), QStringLiteral("window:The member has left the class"));
    QVERIFY(callsAt(host(m_chosen), 3, seq).isEmpty());
}

void tst_RandomPlugin::closeEndsThePick()
{
    const QString member = QStringLiteral("m5");
    QVERIFY(startHost(member, QStringLiteral("r1"), 2));
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains(member), 30000);
    const int seq = host(member).lineCount();
    QTest::mouseClick(randomWindow()->findChild<QAbstractButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    QVERIFY(!randomWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!callsAt(host(member), 10, seq).isEmpty(), 30000);
    QCOMPARE(callsAt(host(member), 10, seq).size(), 1);
    QCOMPARE(callsAt(host(member), 10, seq).first()["sender"].toString(), QStringLiteral("t"));
}

void tst_RandomPlugin::studentSeesThePick()
{
    leaveRoom();
    m_hosts.clear();
    // The panel records its tools without adopting them: the last rooms' buttons may outlive them.
    QSet<QAbstractButton *> stale;
    for (QAbstractButton *button = randomButton(); button; button = randomButton()) {
        stale << button;
        button->setText(QStringLiteral("Random (an earlier room)"));
    }
    const QString room = QStringLiteral("r2");
    QVERIFY(startHost(QStringLiteral("T"), room, 1));
    QVERIFY(startHost(QStringLiteral("s9"), room, 2));
    QVERIFY(enterRoom(room, 1, 2));
    QTRY_COMPARE_WITH_TIMEOUT(UserSession::getInstance()->getUserList().size(), 3, 30000);
    QVERIFY(!randomButton()); // the tool is the teacher's
    const auto award = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("AwardItem") && widget->isVisible())
                return widget;
        }
        return static_cast<QWidget *>(nullptr);
    };
    const auto group = [this](const QString &from, int type, const QString &id) {
        QJsonObject a { { "type", type }, { "storage", 0 } };
        if (type != 10)
            a.insert(QStringLiteral("data"), QJsonObject { { "userId", id } });
        host(from).command(QStringLiteral("sendGroupRpc"), a);
    };
    // Announcements from a student count for nothing.
    group(QStringLiteral("s9"), 8, QStringLiteral("t"));
    group(QStringLiteral("s9"), 9, QStringLiteral("t"));
    QTest::qWait(1000); // room for a wrong reaction before the teacher's call below
    QVERIFY(!randomWindow() || !randomWindow()->isVisible());
    QVERIFY(!award());
    // The teacher picks another student: the window rolls, then stops on s9; no award here.
    group(QStringLiteral("T"), 8, QStringLiteral("s9"));
    QTRY_VERIFY_WITH_TIMEOUT(randomWindow() && randomWindow()->isVisible(), 30000);
    QVERIFY(!randomWindow()->findChild<QAbstractButton *>(QStringLiteral("btnClose"))->isVisible());
    QVERIFY(!control()->isVisible());
    QTRY_VERIFY(!shownName().isEmpty());
    QVERIFY2(centred(randomWindow()).isEmpty(), qPrintable(centred(randomWindow())));
    screenshot(QStringLiteral("randomplugin_student_rolling"));
    group(QStringLiteral("T"), 9, QStringLiteral("s9"));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("s9"), 30000);
    QTest::qWait(300);
    QVERIFY(!award());
    // The teacher picks this student: the award shows, then closes itself.
    group(QStringLiteral("T"), 8, QStringLiteral("t"));
    group(QStringLiteral("T"), 9, QStringLiteral("t"));
    QTRY_VERIFY_WITH_TIMEOUT(award(), 30000);
    QCOMPARE(shownName(), QStringLiteral("t"));
    QCOMPARE(award()->size(), QSize(174, 210));
    QVERIFY2(centred(award()).isEmpty(), qPrintable(centred(award())));
    QTRY_VERIFY(qobject_cast<QGraphicsOpacityEffect *>(award()->graphicsEffect())->opacity() == 1.0); // faded in
    screenshot(QStringLiteral("randomplugin_student_award"));
    QTRY_VERIFY_WITH_TIMEOUT(!award(), 10000);
    // Close from the teacher hides the window; a student's close does nothing.
    group(QStringLiteral("T"), 8, QStringLiteral("s9"));
    QTRY_VERIFY_WITH_TIMEOUT(randomWindow()->isVisible(), 30000);
    group(QStringLiteral("s9"), 10, QString());
    QTest::qWait(1000);
    QVERIFY(randomWindow()->isVisible());
    group(QStringLiteral("T"), 10, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!randomWindow()->isVisible(), 30000);
    // The teacher leaving closes a running pick.
    group(QStringLiteral("T"), 8, QStringLiteral("s9"));
    QTRY_VERIFY_WITH_TIMEOUT(randomWindow()->isVisible(), 30000);
    host(QStringLiteral("T")).command(QStringLiteral("leaveRoom"));
    QTRY_VERIFY_WITH_TIMEOUT(!randomWindow()->isVisible(), 30000);
}

QTEST_MAIN(tst_RandomPlugin)
#include "tst_randomplugin.moc"
