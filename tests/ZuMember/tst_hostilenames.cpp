// Names that look like markup, which a student gives itself, on every screen of a classroom that shows a
// member's name. The test process is the teacher T with the real member, random pick and classroom video
// plug-ins in its room window; the named student is a session library test host and a second student S
// is a room host with the same plug-ins, all over the gateway stand-in. Each name reaches T's enter and
// leave notices, member list, random pick window and the student's tile with its tooltip, and S's random
// pick window and room window: each shows the name as it is, no process opens the picture file an <img> in
// the name points at, and T's peak memory does not grow by that file's size.
#include "hostilenames.h"
#include "hostroom.h"
#include "roomplugin.h"
#include "sdkself.h"

#include "confera.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "usersession.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

using namespace sdkscenario;

namespace {

const QString kRoom = QStringLiteral("r1");
const QString kTeacher = QStringLiteral("T");
const QString kOther = QStringLiteral("S");

QJsonObject info(const QString &uuid, int role, const QString &name)
{
    return { { "userId", uuid }, { "role", role }, { "name", name } };
}

QString notice(const QString &name, const char *source)
{
    return name + QCoreApplication::translate("ZuMemberControl", source);
}

// A visible label in the room window (or a window over it) that shows text, or whose text is text cut.
QLabel *shownLabel(const std::function<bool(const QLabel *)> &match)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->isVisible() && match(label))
            return label;
    }
    return nullptr;
}

QAbstractButton *barButton(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->inherits("ZuToolAction") && button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class tst_HostileNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void namesShowAsText_data();
    void namesShowAsText();

private:
    QStringList teacherScreens(const QString &id, const QString &name);
    QStringList otherScreens();
    QStringList tileOnTeacher(const QString &name);
    QStringList pickOnBoth(const QString &name);

    hostroom::Peers m_peers;
    roomplugin::Room m_room;
    std::unique_ptr<ZuSdkHost> m_other;
    QString m_picture;
    std::unique_ptr<hostilenames::FileOpens> m_opens;
    int m_rows = 0;
};

void tst_HostileNames::initTestCase()
{
    QVERIFY(m_peers.start());
    m_picture = m_peers.home.filePath(QStringLiteral("face.png"));
    QVERIFY(hostilenames::makePicture(m_picture));
    m_opens = std::make_unique<hostilenames::FileOpens>(m_picture);
    QVERIFY(m_opens->isValid());

    QCOMPARE(m_room.start({ { MEMBER_PLUGIN, "ZuMember" }, { RANDOM_PLUGIN, "ZuRandom" },
                 { VIDEOLAYOUT_PLUGIN, "ZuVideoLayout" } }),
        QString());
    QVERIFY(sdkself::connectSelf(m_peers.platform->port(), kTeacher));
    m_room.open(1, 1, kRoom);
    QVERIFY(sdkself::joinSelf(kRoom, info(kTeacher, 1, kTeacher)));

    const QJsonArray plugins { "ZuMember", "ZuRandom", "ZuVideoLayout" };
    m_other = m_peers.roomHost({ { "uuid", kOther }, { "role", 2 }, { "mode", 1 }, { "room", kRoom },
                                   { "teacher", kTeacher }, { "plugins", plugins } },
        QStringLiteral("other"));
    QVERIFY(m_other);
    QTRY_COMPARE_WITH_TIMEOUT(UserSession::getInstance()->getUserById(kOther).userId(), kOther, 30000);
}

void tst_HostileNames::cleanupTestCase()
{
    m_other.reset();
    m_room.close();
    m_room.stop();
    rtc::Confera::destroy(); // the engine's threads end before the peers they talk to
    m_peers.stop();
}

void tst_HostileNames::namesShowAsText_data()
{
    QTest::addColumn<QString>("name");
    for (const auto &row : hostilenames::names(m_picture))
        QTest::newRow(row.first.toUtf8().constData()) << row.second;
}

// The student with that name comes, is picked, goes on stage and leaves again.
void tst_HostileNames::namesShowAsText()
{
    QFETCH(QString, name);
    const QString id = QStringLiteral("s%1").arg(++m_rows);
    QVERIFY(hostilenames::restartPeak());
    const qint64 peakBefore = hostilenames::peakBytes();
    QVERIFY(peakBefore > 0);

    auto student = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*student, m_peers.platform->port(), id, QString(), name)); // members see the sign-in's name
    QVERIFY(joinRoom(*student, kRoom, info(id, 2, name), kTeacher));
    QTRY_COMPARE_WITH_TIMEOUT(UserSession::getInstance()->getUserById(id).userName(), name, 30000);

    QStringList faults = teacherScreens(id, name);
    faults << pickOnBoth(name);
    QVERIFY(student->command(QStringLiteral("stageReply"), { { "on", true } })["result"].toBool());
    GetMessageDispatcher()->PostLfMessage(DEF_USER_STAGE_ON, id);
    faults << tileOnTeacher(name) << otherScreens();

    const int seq = student->lineCount();
    student->command(QStringLiteral("leaveRoom"));
    QVERIFY(waitCallback(*student, QStringLiteral("leaveRoomResult"), after(seq, anyLine), 3)); // the leave went out
    student.reset();
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->getUserById(id).userId().isEmpty(), 30000);
    const QString left = notice(name, " leave course");
    QLabel *leave = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((leave = shownLabel([&](const QLabel *l) { return l->text() == left; })), 30000);
    faults << hostilenames::shownAsText(leave, QStringLiteral("leave notice"), left);
    faults.removeAll(QString());

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(m_opens->count(), 0); // no process read the picture
    const qint64 growth = hostilenames::peakBytes() - peakBefore;
    QVERIFY2(growth < hostilenames::kPictureBytes / 2, qPrintable(QString::number(growth)));
}

// The enter notice and the member list on T.
QStringList tst_HostileNames::teacherScreens(const QString &id, const QString &name)
{
    QStringList faults;
    const QString entered = notice(name, " enter course");
    QLabel *enter = nullptr;
    if (QTest::qWaitFor([&] { return (enter = shownLabel([&](const QLabel *l) { return l->text() == entered; })); },
            30000))
        faults << hostilenames::shownAsText(enter, QStringLiteral("enter notice"), entered);
    else
        faults << QStringLiteral("no enter notice for %1").arg(id);

    // The rows are painted by their delegate; painting the window is what would read a picture.
    QWidget *members = roomplugin::inRoom("ZuMemberWidget");
    if (!members)
        return faults << QStringLiteral("no member window");
    members->show();
    if (!QTest::qWaitForWindowExposed(members))
        faults << QStringLiteral("the member window does not show");
    members->grab();
    members->hide();
    return faults;
}

// T's random pick window and S's, rolling through names with the student's among them; T stops it.
QStringList tst_HostileNames::pickOnBoth(const QString &name)
{
    QStringList faults;
    QAbstractButton *random = barButton(QStringLiteral("Random"));
    if (!random)
        return { QStringLiteral("no random pick button") };
    random->click(); // in the tools panel, a pop-up of its own
    QWidget *window = roomplugin::inRoom("ZuRandomWidget");
    auto *control = window ? window->findChild<QAbstractButton *>(QStringLiteral("btnControl")) : nullptr;
    auto *shown = window ? window->findChild<QLabel *>(QStringLiteral("labelName")) : nullptr;
    if (!control || !shown || !QTest::qWaitFor([window] { return window->isVisible(); }, 10000))
        return { QStringLiteral("no random pick window") };
    QTest::mouseClick(control, Qt::LeftButton); // start: T and S roll through their lists
    if (QTest::qWaitFor([&] { return shown->text() == name; }, 30000)) {
        faults << hostilenames::shownAsText(shown, QStringLiteral("T's random pick"), name);
        window->grab();
    } else {
        faults << QStringLiteral("T's random pick never shows the name");
    }
    QJsonObject onOther;
    const bool seen = QTest::qWaitFor(
        [&] {
            onOther = m_other->command(QStringLiteral("text"), { { "objectName", "labelName" } });
            return onOther["text"].toString() == name;
        },
        30000);
    if (!seen)
        faults << QStringLiteral("S's random pick never shows the name");
    else if (!onOther["plain"].toBool() && Qt::mightBeRichText(name))
        faults << QStringLiteral("S's random pick draws the name as markup");
    QTest::mouseClick(control, Qt::LeftButton); // stop
    if (auto *close = window->findChild<QAbstractButton *>(QStringLiteral("btnClose")))
        QTest::mouseClick(close, Qt::LeftButton);
    return faults;
}

// The student's tile on T: its name, and its tooltip shown as the pointer would show it.
QStringList tst_HostileNames::tileOnTeacher(const QString &name)
{
    QLabel *label = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            return (label = shownLabel([&](const QLabel *l) {
                return l->objectName() == QLatin1String("labelTileName") && hostilenames::wholeOrElided(l->text(), name);
            }));
        },
        30000);
    if (!shown)
        return { QStringLiteral("no tile shows the name on T") };
    QStringList faults { hostilenames::nameAsText(label, QStringLiteral("T's tile"), name) };
    if (!label->toolTip().isEmpty()) {
        const QPoint at = label->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &help);
        if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000))
            faults << QStringLiteral("the tile's tooltip does not show");
        QToolTip::hideText();
    }
    label->window()->grab();
    return faults;
}

// S's room window painted, with its random pick window over it (S's tiles are the same class as T's).
QStringList tst_HostileNames::otherScreens()
{
    const QString shot = QStringLiteral(ZU_TEST_ARTEFACTS "/hostilenames-S.png");
    if (!m_other->command(QStringLiteral("grab"), { { "path", shot } })["ok"].toBool())
        return { QStringLiteral("S's room window was not painted") };
    return {};
}

QTEST_MAIN(tst_HostileNames)
#include "tst_hostilenames.moc"
