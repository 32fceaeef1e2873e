// The member window over the room window at 1920 x 1080: title and count, headings of the teacher and
// of a student in classrooms and meeting rooms, the mute-all button's texts and what a click sends,
// the removal confirmation (2002 with the re-entry flag, nothing when cancelled), the video layout's
// stage-limit text as a tooltip, and the enter notices: three at once, the fourth after the first fades.
// Screenshots go to test-artefacts.
#include "dialoglanguage.h"
#include "enterroomnotify.h"
#include "loginsession.h"
#include "membermodel.h"
#include "dispatchlistener.h"
#include "messagedispatcher.h"
#include "textsweep.h"
#include "modalhand.h"
#include "usersession.h"
#include "zukickedroomdlg.h"
#include "zumaincontroller.h"
#include "zumembercontrol.h"
#include "zumemberdelegate.h"
#include "zumemberwidget.h"
#include "zuroommaincontrol.h"
#include "zusettingscontrol.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Each letter in flags switches on one boolean of the user and letters left out stay false, so
// their order doesn't matter: "svo" and "vos" give the same user. The sixth constructor argument
// is fixed at false and has no letter.
Sdk::User member(const QString &id, int role, const QString &name, const QString &flags = QString())
{
    Sdk::User user(id, role, name, flags.contains('v'), flags.contains('o'), false, flags.contains('m'),
        flags.contains('a'), flags.contains('h'), flags.contains('s'));
    return user;
}

// The classroom of the screenshots: teacher, a raised hand, a member on stage, an authorised one, two plain.
QList<Sdk::User> classroom()
{
    // The order matters to the tests: open() takes first() as the teacher and at(1) as the student
    // who is logged in. No user here carries the 'h' flag, so teacherInAClassroom() raises the
    // hand itself on a copy.
    return { member("t", 1, QStringLiteral("王老师"), "vo"), member("h", 2, QStringLiteral("李明"), "o"),
        member("s", 2, QStringLiteral("张小红"), "svo"), member("a", 2, "Alexander", "a"),
        member("p", 2, QStringLiteral("陈静"), "m"), member("q", 2, "Bo") };
}

// ZU_TEST_ARTEFACTS must be a string literal, because it is joined to "/" by the preprocessor and
// not at run time.
QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

// Looks for a visible label with exactly this text that has a CFloatTipsWidget among its ancestors
// below the given widget. The same text in an ordinary label of the window doesn't count, nor does
// a tip that is already hidden.
bool tipShown(QWidget *over, const QString &text)
{
    for (QLabel *label : over->findChildren<QLabel *>()) {
        for (QWidget *up = label->parentWidget(); up && up != over; up = up->parentWidget()) {
            if (label->isVisible() && label->text() == text && up->inherits("CFloatTipsWidget"))
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test runs the private slots in the order declared here, repeating a slot for each row of its
// _data partner. Every run builds its own room and window through open(), and cleanup() takes them
// down again, but the singletons behind them last for the whole process.
class tst_MemberWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void teacherInAClassroom();
    void headings_data();
    void headings();
    void muteAllFollowsItsSetting();
    void removal_data();
    void removal();
    void stageLimitAndDeviceErrorAsTooltips();
    void fourNotices();
    void textsFromTheApplicationCatalogue_data();
    void textsFromTheApplicationCatalogue();
    void namesInTheirRows_data();
    void namesInTheirRows();
    void headingsOverTheirIcons_data();
    void headingsOverTheirIcons();
    void removalQuestionFollowsALanguageSwitch();

private:
    ZuMemberWidget *open(int role, int roomType);
    void screenshot(const QString &name);

    // Stands in for the user's data directory and is deleted with the test object.
    QTemporaryDir m_home;
    // Owns the window that open() returns, so a test must not delete the pointer it gets.
    std::unique_ptr<ZuMemberWidget> m_window;
};

void tst_MemberWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Has to be set before the first test touches a singleton, so that data paths derived from
    // XDG_DATA_HOME lead into the temporary directory.
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    // Registers the type under its unqualified name too, since Qt looks up signal parameter types
    // by the spelling used in the signal's declaration.
    qRegisterMetaType<Sdk::User>("User");
}

// Runs after every data row, also after a failed one. The window stands over the room widget and
// so goes first. The wait then lets the event loop finish the room's removal, so that the next
// open() can't pick up the old room widget.
void tst_MemberWindow::cleanup()
{
    m_window.reset();
    ZuRoomMainControl::getInstance()->freeRoom();
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

// Builds the room, then the session's user, then the member window. Role 1 is the teacher and 2 a
// student; roomType 1 is a classroom and 0 a meeting room. Returns null when the window isn't
// exposed in time, so callers check the result before using it.
ZuMemberWidget *tst_MemberWindow::open(int role, int roomType)
{
    ZuMainController::getInstance()->initRoom(role, roomType, QStringLiteral("r1"), false);
    ZuMainController::getInstance()->showRoom();
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    // Role 1 logs in as "t", any other role as "h". User and room master are set before the window
    // is constructed, so it finds them in place.
    UserSession::getInstance()->setUser(role == 1 ? classroom().first() : classroom().at(1));
    UserSession::getInstance()->setRoomMaster(classroom().first().userId()); // the course record's teacher
    m_window = std::make_unique<ZuMemberWidget>(room);
    m_window->setRole(role);
    // Qt::Window makes it a top-level window even with a parent. setWindowFlags() hides a widget,
    // so this has to come before show().
    m_window->setWindowFlags(m_window->windowFlags() | Qt::Window);
    // 454 and 270 are half of the window's 908 x 540, which centres it on the room.
    m_window->move(room->geometry().center() - QPoint(454, 270));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return m_window.get();
}

// Grabs the whole screen, so the room and any dialog are in the picture as well. A failed QVERIFY
// returns from this helper only: the test is marked as failed but its caller carries on.
void tst_MemberWindow::screenshot(const QString &name)
{
    QTest::qWait(200); // let the server without window manager paint the stack
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shotPath(name)));
}

void tst_MemberWindow::teacherInAClassroom()
{
    ZuMemberWidget *window = open(1, 1);
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(908, 540));
    auto *title = window->findChild<QLabel *>(QStringLiteral("labelTitle"));
    QCOMPARE(title->text(), QStringLiteral("成员管理")); // until the first count
    // Emitting the session's own signal plays the part of the server. The title is compared right
    // after it with no wait, so the window has to handle the list synchronously.
    emit UserSession::getInstance()->userList(classroom());
    QCOMPARE(title->text(), QStringLiteral("MemberManager(6)"));
    QStringList order;
    // Reads the rows through the proxy, since that is where the display order can be seen.
    for (int row = 0; row < window->proxy()->rowCount(); ++row)
        order << window->proxy()->index(row, 0).data().value<Sdk::User>().userId();
    QCOMPARE(order.mid(0, 3), (QStringList { "t", "s", "a" })); // presenter, stage, authorised, then the rest
    QCOMPARE(order.size(), 6);
    // Only this copy changes. It keeps the id "h", and the update must move that member from
    // behind the stage and authorised members to row 1, directly after the teacher.
    Sdk::User hand = classroom().at(1);
    hand.handRaised = true;
    emit UserSession::getInstance()->userUpdate(hand); // the raised hand moves up to second place
    QCOMPARE(window->proxy()->index(1, 0).data().value<Sdk::User>().userId(), QStringLiteral("h"));
    screenshot(QStringLiteral("memberwindow_classroom"));
}

void tst_MemberWindow::headings_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("roomType");
    QTest::addColumn<bool>("muteAll");
    // An empty string means the heading's label is there but has no text, not that it is hidden.
    QTest::addColumn<QString>("kick");
    QTest::addColumn<bool>("auth");
    QTest::newRow("teacher, meeting room") << 1 << 0 << true << "Kick" << false;
    QTest::newRow("student, classroom") << 2 << 1 << false << "" << true;
    QTest::newRow("student, meeting room") << 2 << 0 << false << "" << false;
}

void tst_MemberWindow::headings()
{
    QFETCH(int, role);
    QFETCH(int, roomType);
    QFETCH(bool, muteAll);
    QFETCH(QString, kick);
    QFETCH(bool, auth);
    ZuMemberWidget *window = open(role, roomType);
    QVERIFY(window);
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("btnMuteAll"))->isVisible(), muteAll);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("labelKick"))->text(), kick);
    auto *authHeading = window->findChild<QLabel *>(QStringLiteral("label_auth"));
    QCOMPARE(authHeading->isVisible(), auth);
    // Without the authorisation heading the microphone heading closes up to the member heading.
    const int micLeft = window->findChild<QLabel *>(QStringLiteral("label_3"))->x();
    // QRect::right() is x + width - 1, hence the extra 1 in the comparison below. If the member
    // heading ended at right() 299 and the microphone heading began at x 434, the gap would be 434
    // - 299 - 1 = 134; when they touch, it is 0.
    const int membersRight = window->findChild<QLabel *>(QStringLiteral("label_2"))->geometry().right();
    QCOMPARE(micLeft - membersRight - 1, auth ? 134 : 0);
    emit UserSession::getInstance()->userList(classroom());
    if (role == 1 && roomType == 0)
        screenshot(QStringLiteral("memberwindow_meeting"));
}

// The button names what the next click will do, not the present state. From true, the first click
// sets and posts false and shows "Mute"; the second sets and posts true and shows "Cancel Mute".
void tst_MemberWindow::muteAllFollowsItsSetting()
{
    ZuMemberWidget *window = open(1, 1);
    QVERIFY(window);
    auto *button = window->findChild<QPushButton *>(QStringLiteral("btnMuteAll"));
    QCOMPARE(button->text(), QStringLiteral("全体静音"));
    // The setting comes first because the button's text is checked against it once the join result
    // has been handled.
    ZuSettingsControl::getInstance()->setAutoMute(true);
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    QCOMPARE(button->text(), QStringLiteral("Cancel Mute")); // the next click lifts the mute
    // Listens from here on, so the two values expected below are those of the two clicks.
    testsupport::DispatchListener posted(DEF_ROOM_AUTOMUTE);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(ZuSettingsControl::getInstance()->autoMute(), false);
    QCOMPARE(button->text(), QStringLiteral("Mute"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(ZuSettingsControl::getInstance()->autoMute(), true);
    QCOMPARE(button->text(), QStringLiteral("Cancel Mute"));
    // Setting and text change within the click, but the posts arrive later through the event loop,
    // so they are waited for.
    QTRY_COMPARE(posted.values.size(), 2);
    QCOMPARE(posted.values.at(0).toBool(), false);
    QCOMPARE(posted.values.at(1).toBool(), true);
}

void tst_MemberWindow::removal_data()
{
    QTest::addColumn<QString>("answer"); // "confirm", "confirm unchecked", "cancel"
    // The removed member's id, then the re-entry flag as "1" or "0".
    QTest::addColumn<QStringList>("posted"); // empty: nothing
    QTest::newRow("confirmed, re-entry allowed") << "confirm" << QStringList { "s", "1" };
    QTest::newRow("confirmed, re-entry not allowed") << "confirm unchecked" << QStringList { "s", "0" };
    QTest::newRow("cancelled") << "cancel" << QStringList();
}

void tst_MemberWindow::removal()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, posted);
    ZuMemberWidget *window = open(1, 1);
    QVERIFY(window);
    emit UserSession::getInstance()->userList(classroom());
    testsupport::DispatchListener removed(DEF_MEMBER_REMOVED);
    bool shadeWhileAsked = false;
    // The hand has to be waiting before the signal below opens the modal dialog. A check that
    // fails inside the lambda returns from the lambda alone, before the answering click is made.
    testsupport::ModalHand hand([&](QDialog *dialog) {
        QVERIFY(dialog->inherits("ZuKickedRoomDlg"));
        QCOMPARE(dialog->size(), QSize(370, 232));
        // The box starts checked, which is why plain "confirm" expects "1" and one click on the
        // box gives "0".
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("checkBox"))->isChecked());
        // Noted while the dialog is open and checked after it has closed, when the shade must be
        // hidden again.
        shadeWhileAsked = ZuRoomMainControl::getInstance()->shadeWidget()->isVisible();
        if (answer == QLatin1String("confirm")) {
            screenshot(QStringLiteral("memberwindow_removal"));
            dialog->grab().save(shotPath(QStringLiteral("memberwindow_removal_dialog")));
        }
        if (answer == QLatin1String("confirm unchecked"))
            QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("checkBox")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(answer == QLatin1String("cancel")
                                  ? QStringLiteral("btnCancel") : QStringLiteral("btnConfirm")),
            Qt::LeftButton);
    });
    // Emits the delegate's signal directly instead of clicking an icon. The expected post carries
    // the id "s" and not the name.
    emit window->delegate()->kickUser(member("s", 2, "S"));
    QTRY_COMPARE_WITH_TIMEOUT(hand.seen(), 1, 10000);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(shadeWhileAsked);
    QVERIFY(!ZuRoomMainControl::getInstance()->shadeWidget()->isVisible());
    QTest::qWait(100); // a post would have been delivered by now
    // A cancelled removal must post nothing, and a confirmed one exactly once.
    QCOMPARE(removed.values.size(), posted.isEmpty() ? 0 : 1);
    if (!posted.isEmpty())
        QCOMPARE(removed.values.first().toStringList(), posted);
    QVERIFY(window->findChildren<QDialog *>().isEmpty()); // the dialog is gone
}

void tst_MemberWindow::stageLimitAndDeviceErrorAsTooltips()
{
    ZuMemberWidget *window = open(1, 1);
    QVERIFY(window);
    // This text travels through the message dispatcher, the second one through the control's
    // signal; both must end up as a floating tip on the member window. The window has to be open
    // before the post, and delivery is asynchronous, hence the polling.
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_STAGE_FULL_TIP, QStringLiteral("Stage is full")));
    QTRY_VERIFY(tipShown(window, QStringLiteral("Stage is full")));
    emit window->control()->errorString(QStringLiteral("stage user error"));
    QTRY_VERIFY(tipShown(window, QStringLiteral("stage user error")));
}

void tst_MemberWindow::fourNotices()
{
    ZuMemberWidget *window = open(1, 1);
    QVERIFY(window);
    // The notices belong to the room widget, so they must appear even while the member window is
    // hidden.
    window->hide();
    const QStringList texts { QStringLiteral("李明 enter course"), QStringLiteral("张小红 enter course"),
        QStringLiteral("Alexander enter course"), QStringLiteral("Bo leave course") };
    QList<int> heights;
    for (const QString &text : texts) {
        emit window->control()->notifyMsg(text);
        // Records the height after each of the first three notices, which grows by 40 a time: 40,
        // 80, 120. The fourth is left out because it has to wait for a free place.
        if (heights.size() < 3)
            heights << window->notice()->height();
    }
    EnterRoomNotify *notice = window->notice();
    QCOMPARE(notice->parentWidget(), ZuRoomMainControl::getInstance()->roomMainWidget());
    QCOMPARE(heights, (QList<int> { 40, 80, 120 }));
    QCOMPARE(notice->shownCount(), 3);
    QCOMPARE(notice->waiting(), QStringList { texts.last() });
    QCOMPARE(notice->pos(), QPoint(26, 22));
    screenshot(QStringLiteral("memberwindow_notices"));
    // The first fades after its time; then the waiting one shows.
    QTRY_VERIFY_WITH_TIMEOUT(notice->waiting().isEmpty(), 20000);
    // Collects the visible labels afresh on each call, so the polling below sees the current
    // state.
    const auto shown = [notice] {
        QStringList texts;
        for (QLabel *label : notice->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts << label->text();
        }
        return texts;
    };
    // A label put in a layout shows at the next turn of the event loop.
    QTRY_VERIFY(shown().contains(texts.last()));
    QVERIFY(!shown().contains(texts.first()));
    // isHidden() asks about the notice widget itself, whereas isVisible() would also be false if
    // only its parent were hidden.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 30000); // all faded
}

// The same window as in the other tests, but with a translation loaded: the expected texts come
// from the catalogue and not from the source strings such as "MemberManager(6)".
void tst_MemberWindow::textsFromTheApplicationCatalogue_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("muteAll");
    QTest::addColumn<QString>("kick");
    QTest::addColumn<QString>("notice");
    QTest::newRow("Chinese") << "zh_CN" << QStringLiteral("成员管理(6)") << QStringLiteral("解除全体静音")
                             << QStringLiteral("移出") << QStringLiteral("李明 进入房间");
    QTest::newRow("English") << "en_US" << "Attendees(6)" << "Unmute All" << "Remove" << QStringLiteral("李明 Enter");
    QTest::newRow("Japanese") << "ja_JP" << QStringLiteral("メンバー管理(6)") << QStringLiteral("全体ミュートを解除する")
                              << QStringLiteral("強制退室") << QStringLiteral("李明 部屋に入る");
}

void tst_MemberWindow::textsFromTheApplicationCatalogue()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, muteAll);
    QFETCH(QString, kick);
    QFETCH(QString, notice);
    QTranslator catalogue;
    // Loaded and installed before open(), so the window is built with the translation already
    // active. A missing catalogue file fails here.
    QVERIFY(catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + language + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&catalogue);
    ZuMemberWidget *window = open(1, 1);
    QVERIFY(window);
    ZuSettingsControl::getInstance()->setAutoMute(true);
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    emit UserSession::getInstance()->userList(classroom());
    // The spy has to exist before userIn is emitted, or the notice would go unrecorded.
    QSignalSpy notices(window->control(), &ZuMemberControl::notifyMsg);
    emit UserSession::getInstance()->userIn(classroom().at(1));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("labelTitle"))->text(), title);
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("btnMuteAll"))->text(), muteAll);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("labelKick"))->text(), kick);
    // value() gives an empty QVariant when nothing was emitted, so a missing notice fails the
    // comparison instead of reading past the list's end.
    QCOMPARE(notices.value(0).value(0).toString(), notice);
    if (language == QLatin1String("en_US"))
        screenshot(QStringLiteral("memberwindow_english"));
    // The members' names are user data; the rows' other texts and the window's own are swept.
    const textsweep::Language sweep = language == QLatin1String("zh_CN") ? textsweep::Language::Chinese
        : language == QLatin1String("ja_JP")                             ? textsweep::Language::Japanese
                                                                         : textsweep::Language::English;
    QStringList names;
    for (const Sdk::User &user : classroom())
        names << user.userName();
    // The faults are gathered first and judged last, so the pictures are saved even when the sweep
    // finds something.
    const QStringList faults = textsweep::Sweeper(sweep, { names, {} }).sweep(window);
    QVERIFY(window->grab().save(shotPath(QStringLiteral("texts-members-") + language)));
    textsweep::shoot(window, QStringLiteral("members"), sweep);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // An earlier failed check skips this line, but QTranslator's destructor removes the translator
    // as well.
    QCoreApplication::removeTranslator(&catalogue);
}

void tst_MemberWindow::namesInTheirRows_data()
{
    QTest::addColumn<int>("roomType");
    QTest::addColumn<QString>("name");
    // True when the name must be drawn in full, false when it must be elided.
    QTest::addColumn<bool>("whole");
    QTest::newRow("classroom, short name") << 1 << "Demo Student" << true;
    QTest::newRow("meeting, short name") << 0 << "Demo Student" << true;
    QTest::newRow("classroom, two words") << 1 << "Student Fourteen" << true;
    QTest::newRow("classroom, longer than the row has room for")
        << 1 << "Maximiliane Alexandra Featherstonehaugh" << false;
    QTest::newRow("meeting, longer than the row has room for") << 0 << "Maximiliane Alexandra Featherstonehaugh"
                                                               << false;
}

// A member's name shows whole where its row has room for it; only a name longer than the room before the
// row's first icon is elided, and never drawn under that icon.
void tst_MemberWindow::namesInTheirRows()
{
    QFETCH(int, roomType);
    QFETCH(QString, name);
    QFETCH(bool, whole);
    textsweep::Catalogues catalogues(textsweep::Language::Chinese, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    ZuMemberWidget *window = open(1, roomType);
    QVERIFY(window);
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    // Two rows only: the teacher and the member whose name is under test.
    emit UserSession::getInstance()->userList({ classroom().first(), member("d", 2, name, "o") });
    auto *list = window->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QVERIFY(list);
    QTRY_COMPARE(list->model()->rowCount(), 2);
    QString shown;
    QRectF drawn;
    QModelIndex row;
    QStringList all;
    // Looks among the texts actually painted in the list and matches on the first three letters,
    // because an elided name keeps its beginning: "Max" finds the long name however it is cut. It
    // is polled until the row has been painted, and the collected texts serve as the failure
    // message.
    const auto find = [&] {
        all.clear();
        for (const textsweep::DrawnText &text : textsweep::drawnTexts(list->viewport())) {
            all << text.text;
            if (text.text.startsWith(name.left(3))) {
                shown = text.text;
                drawn = text.rect;
                row = list->indexAt(text.rect.center().toPoint());
            }
        }
        return !shown.isEmpty() && row.isValid();
    };
    QTRY_VERIFY2(find(), qPrintable(all.join(QStringLiteral(", "))));
    // A long name must be elided and still show more than six characters, the ellipsis included,
    // so one cut down to a few letters fails too.
    if (whole)
        QCOMPARE(shown, name);
    else
        QVERIFY2(textsweep::elided(shown) && shown.size() > 6, qPrintable(shown));
    const QRect rect = list->visualRect(row);
    // The first icon is the authorisation one in a classroom. A meeting room has no such column,
    // so there it is the microphone, moved by the same 134 by which the headings close up.
    const int firstIcon = ZuMemberDelegate::areaRect(roomType == 1 ? ZuMemberDelegate::AreaAuth : ZuMemberDelegate::AreaMic, rect,
        roomType == 0 ? 134 : 0).left();
    QVERIFY2(drawn.right() < firstIcon, qPrintable(QStringLiteral("%1 ends at %2, icon at %3").arg(shown).arg(drawn.right()).arg(firstIcon)));
    // A name cut where it has room would be a cut text; only the long one may be elided.
    textsweep::Options options;
    // Lets the sweep accept elided text in the list for the long names only; for the others a cut
    // name stays a fault.
    if (!whole)
        options.mayElide << QStringLiteral("listView");
    const QStringList faults = textsweep::Sweeper(textsweep::Language::Chinese, options).sweep(window);
    textsweep::shoot(window, QStringLiteral("members-name-") + QString::fromLatin1(QTest::currentDataTag()), textsweep::Language::Chinese);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_MemberWindow::headingsOverTheirIcons_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::addColumn<int>("roomType");
    // Three languages by two room types give six rows.
    for (const auto &language : { std::make_pair("Chinese", textsweep::Language::Chinese),
             std::make_pair("English", textsweep::Language::English),
             std::make_pair("Japanese", textsweep::Language::Japanese) }) {
        QTest::addRow("%s, classroom", language.first) << language.second << 1;
        QTest::addRow("%s, meeting room", language.first) << language.second << 0;
    }
}

// Each icon column's heading stands centred over the icons of its column in every language, a word longer
// than the Chinese one too ("Microphone", "Hands up", "強制退室"), so the eye goes from a heading straight
// down to its icons.
void tst_MemberWindow::headingsOverTheirIcons()
{
    QFETCH(textsweep::Language, language);
    QFETCH(int, roomType);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    ZuMemberWidget *window = open(1, roomType);
    QVERIFY(window);
    emit UserSession::getInstance()->userList(classroom());
    auto *list = window->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QVERIFY(list);
    QTRY_VERIFY(list->model()->rowCount() > 0);
    // Changed heading texts can leave layout requests pending; they are carried out now so that
    // the positions measured below are final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // One row is enough, since only the horizontal centres are compared.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // Pairs each heading's object name with the delegate area that holds its icons.
    const struct
    {
        const char *heading;
        int area;
    } columns[] = { { "label_auth", ZuMemberDelegate::AreaAuth }, { "label_3", ZuMemberDelegate::AreaMic },
        { "label_6", ZuMemberDelegate::AreaCamera }, { "label_4", ZuMemberDelegate::AreaStage },
        { "label_5", ZuMemberDelegate::AreaHand }, { "labelKick", ZuMemberDelegate::AreaKick } };
    QStringList faults;
    for (const auto &column : columns) {
        auto *heading = window->findChild<QLabel *>(QLatin1String(column.heading));
        QVERIFY(heading);
        // A hidden heading has no column to stand over, as with the authorisation heading in a
        // meeting room.
        if (!heading->isVisible())
            continue;
        const QRect icon = ZuMemberDelegate::areaRect(column.area, row, roomType == 0 ? 134 : 0);
        // Icon and heading are both mapped to the window's coordinates, as their own belong to
        // different widgets.
        const int iconCentre = list->viewport()->mapTo(window, icon.center()).x();
        const QList<textsweep::DrawnText> drawn = textsweep::drawnTexts(heading);
        // Exactly one text must be drawn, which also guards the first() calls that follow.
        QCOMPARE(drawn.size(), 1);
        const int textCentre = heading->mapTo(window, drawn.first().rect.center().toPoint()).x();
        // Measures the drawn text and not the label's box. With icons centred at x 300, a text
        // centred at 306 passes and one at 307 is a fault. Faults are collected so that one run
        // reports every column that is off.
        if (qAbs(textCentre - iconCentre) > 6)
            faults << QStringLiteral("\"%1\" centred at x %2, its icons at x %3")
                          .arg(drawn.first().text)
                          .arg(textCentre)
                          .arg(iconCentre);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The removal question open while the language is switched to Chinese and back.
void tst_MemberWindow::removalQuestionFollowsALanguageSwitch()
{
    using namespace dialoglanguage;
    // Has to come before run(), which opens the dialog through the lambda and checks the listed
    // children.
    prepare();
    run(QStringLiteral("member removal"), [] {
        // Created without a parent; the unique_ptr in Opened takes ownership. Each child is given
        // with its object name, its translation context and the Chinese text expected.
        auto *dialog = new ZuKickedRoomDlg;
        return Opened { std::unique_ptr<QWidget>(dialog),
            { child<QLabel>(dialog, "labelMsg", "ZuKickedRoomDlg", "确认将该成员移出课堂？"),
                child<QAbstractButton>(dialog, "checkBox", "ZuKickedRoomDlg", "允许再次加入"),
                child<QAbstractButton>(dialog, "btnCancel", "ZuKickedRoomDlg", "取消"),
                child<QAbstractButton>(dialog, "btnConfirm", "ZuKickedRoomDlg", "确定") } };
    });
    // Ends with English chosen, so the language doesn't stay on Chinese after this test.
    choose(English);
}

// Supplies main() with a QApplication. The moc file is included because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(tst_MemberWindow)
#include "tst_memberwindow.moc"
