// Screenshots of the course widgets and dialogs in Chinese, on a 1920 x 1080 screen of their own, into
// build/test-artefacts: sizes and the colours the look depends on are checked here, the rest by eye.
#include "noonzone.h"
#include "coursefixture.h"
#include "zucourselecombobox.h"
#include "zucourseleicon.h"
#include "zucourselineedit.h"
#include "zucourselistempty.h"
#include "zucourselistdetail.h"
#include "zucoursepassword.h"
#include "zucoursepopupaction.h"
#include "zucourserecord.h"
#include "zucourserollingui.h"
#include "zucourseswitch.h"
#include "zucourseuser.h"
#include "zuloadingwidget.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWebEngineView>

#include <unistd.h>

using namespace coursefixture;

namespace {

// Shows each widget or dialog, grabs it with shoot, and checks the size or a few pixels of the
// very image that was written as a PNG. initTestCase must come first: it installs the Chinese
// catalogue, starts the peer and registers kCourse, which the password and detail dialogs then
// refer to by deliverId. The other tests need only the widgets themselves or, for the record
// dialog, HTML passed in as a string. artefact creates the output folder on demand, and an
// existing folder is fine.
QString artefact(const QString &name)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name;
}

// grab() renders the widget with its children instead of copying the screen, so windows lying over
// it do not matter. The image is in device pixels, so the sizes compared in the tests hold at a
// scale factor of 1.
QImage shoot(QWidget *widget, const QString &name)
{
    const QImage shot = widget->grab().toImage();
    shot.save(artefact(name));
    return shot;
}

// One course with a password, one section and two classes of five and two users; u4000 is both the
// creator and a member. Names mix Chinese and Latin of different lengths to show how the list lays
// them out. The section's start is relative to now, so the data does not age.
const char kCourse[] = R"({"deliverId": "d144", "courseNumber": "100144", "courseName": "课程详情",
    "classPeriod": 2, "courseType": 1, "teacherId": "u1001", "lecturerName": "王老师", "creator": "u4000",
    "passwordFlag": 1, "coursePassword": "Qw12", "autoOnstageFlag": 1, "autoSilentFlag": 0,
    "members": [
        {"name": "一班", "userList": [{"userId": "u4000", "userName": "X"}, {"userId": "u4001", "userName": "李雷"},
            {"userId": "u4002", "userName": "韩梅梅同学"}, {"userId": "u4003", "userName": "Ann", "headPath": ""},
            {"userId": "u4004", "userName": "张三"}]},
        {"name": "二班", "userList": [{"userId": "u4005", "userName": "Bob"}, {"userId": "u4006", "userName": "赵六"}]}],
    "sections": [{"courseSectionId": "s1441", "courseSectionName": "第一课 分数的加法", "minutesFromNow": -5,
        "length": 90}]})";

} // namespace

class tst_ZuCourseScreens : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    // Qt does not take ownership of an installed translator, so it lives as long as the test
    // object and serves all the tests.
    QTranslator m_catalogue;

private slots:
    void initTestCase()
    {
        LogWatch::install();
        // Loaded before any widget exists, because texts translated in a constructor keep the
        // language in force at that moment.
        QVERIFY(m_catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm"))); // the one installed
        QCoreApplication::installTranslator(&m_catalogue);
        QVERIFY(m_peer.start());
        m_peer.setProperties(0);
        QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", QJsonDocument::fromJson(kCourse).object() } }));
        const QSize screen = QGuiApplication::primaryScreen()->size();
        qInfo() << "screen" << screen;
    }

    void passwordDialog()
    {
        ZuCoursePassword dialog;
        CourseListStruct item;
        item.deliverId = QStringLiteral("d144");
        dialog.setCourseListStruct(item);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Differs from the password in kCourse, so the submit must end in the error label.
        QTest::keyClicks(dialog.findChild<ZuCourseLineEdit *>(), QStringLiteral("zz99"));
        QTest::mouseClick(dialog.findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
        // findChild goes by object name, so this spelling has to match the dialog's exactly;
        // otherwise the result is null.
        auto *error = dialog.findChild<QLabel *>("labPasswrod");
        // The label appears only once the answer is in, so this wait also keeps the screenshot
        // from being taken too early.
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 30000);
        QCOMPARE(error->text(), QStringLiteral("密码错误"));
        const QImage shot = shoot(&dialog, "course-password.png");
        QCOMPARE(shot.size(), QSize(400, 260));
        QCOMPARE(shot.pixelColor(20, 130).name(), QStringLiteral("#0d1e3b"));
        QCOMPARE(dialog.findChild<QPushButton *>("pbSubmit")->text(), QStringLiteral("确定"));
    }

    void detailDialog()
    {
        ZuCourseListDetail dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CourseListStruct item;
        item.deliverId = QStringLiteral("d144");
        item.courseSectionId = QStringLiteral("s1441");
        dialog.getCourseDetail(item);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.members().size(), 9, 30000);
        // The member list can be complete while ZuCourse::User objects still exist under the
        // dialog. The shot waits until none is left, then 100 ms more for pending layout and
        // painting.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.findChildren<ZuCourse::User *>().isEmpty(), 30000);
        QTest::qWait(100);
        const QImage shot = shoot(&dialog, "course-detail.png");
        QCOMPARE(shot.size(), QSize(403, 483));
        QCOMPARE(shot.pixelColor(20, 60).name(), QStringLiteral("#0d1e3b"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("课节详情"));
    }

    void picker()
    {
        ZuCourseRollingUI picker;
        picker.move(200, 200);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const QImage shot = shoot(&picker, "course-picker.png");
        QCOMPARE(shot.size(), QSize(121, 190));
        QCOMPARE(shot.pixelColor(60, 182).name(), QStringLiteral("#19325c"));
        QSignalSpy submit(&picker, &ZuCourseRollingUI::signalSubmit);
        QTest::mouseClick(picker.findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
        // The picker was not touched, so this is its starting time. value(0) yields an empty list
        // if no signal came, so the comparison fails instead of reading out of range.
        QCOMPARE(submit.value(0), (QList<QVariant> { 12, 30 }));
    }

    void smallWidgets()
    {
        QWidget page;
        page.setStyleSheet(QStringLiteral("background:#0D1E3B;"));
        page.setAttribute(Qt::WA_StyledBackground);
        page.resize(420, 320);
        auto *open = new ZuCourseSwitch(&page);
        open->setGeometry(20, 20, 34, 26);
        auto *closed = new ZuCourseSwitch(&page);
        closed->setGeometry(70, 20, 34, 26);
        closed->setOpen(false);
        auto *popup = new ZuCoursePopupAction(&page);
        for (const QString &text : { QStringLiteral("编辑"), QStringLiteral("删除") }) {
            auto *action = new QListWidgetItem(text, popup);
            action->setTextAlignment(Qt::AlignCenter);
        }
        // Two rows of 35 plus 10 make the height of 80 checked below.
        popup->setFixedHeight(2 * 35 + 10);
        popup->moveBelow(QRect(140, 10, 60, 30));
        popup->showPopup();
        auto *busy = new ZuLoadingWidget(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        busy->move(230, 140);
        busy->show();
        const QImage shot = shoot(&page, "course-small-widgets.png");
        // Offsets are from each switch's own corner, with 13 as half its height of 26. The knob
        // sits right when open and left when closed, so the track is sampled at 8 and at 26.
        QCOMPARE(shot.pixelColor(20 + 8, 20 + 13).name(), QStringLiteral("#2c7dfb"));  // open track
        QCOMPARE(shot.pixelColor(70 + 26, 20 + 13).name(), QStringLiteral("#3e456b")); // closed track
        QCOMPARE(popup->size(), QSize(116, 80));
        QCOMPARE(busy->size(), QSize(167, 167));
        busy->start();
        // start() replaces the position set above and centres the indicator: 253 / 2 = 126 and 153
        // / 2 = 76 in whole numbers.
        QCOMPARE(busy->pos(), QPoint((420 - 167) / 2, (320 - 167) / 2));
        busy->stop();
        shoot(busy, "course-busy.png");
    }

    void fieldsAndEmptyPanel()
    {
        QWidget page;
        // The #page selector keeps this colour to the page. A rule without a selector would also
        // reach the children, whose own colours are checked below.
        page.setStyleSheet(QStringLiteral("QWidget#page{background:#0D1E3B;}"));
        page.setObjectName(QStringLiteral("page"));
        page.setAttribute(Qt::WA_StyledBackground);
        page.resize(440, 420);
        auto *title = new ZuCourseLineEdit(&page);
        title->move(20, 20);
        title->setPlaceholderText(QStringLiteral("请输入课程名称"));
        auto *date = new ZuCourseLEIcon(&page, 1);
        date->setRightIcon(QStringLiteral(":/ZuCourse/res/img/Close4.svg"));
        date->setEditSize(201, 33);
        date->setText(QStringLiteral("2026-12-14"));
        date->move(20, 70);
        auto *time = new ZuCourseLEComboBox(&page, 1);
        time->setCloseIcon(QStringLiteral(":/images/a3.png"));
        time->setEditSize(120, 33);
        time->setText(QStringLiteral("12:30"));
        time->move(240, 70);
        auto *empty = new ZuCourseListEmpty(&page);
        empty->setGeometry(20, 130, 400, 270);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage shot = shoot(&page, "course-fields-empty.png");
        QCOMPARE(shot.pixelColor(30, 140).name(), QStringLiteral("#19325c")); // the empty panel
        // The field starts at (20, 20), so this point lies 380 pixels along it and 16 down, which
        // also shows that it is at least that wide.
        QCOMPARE(shot.pixelColor(400, 36).name(), QStringLiteral("#19325c"));  // the title field
    }

    void recordDialog()
    {
        auto *dialog = new ZuCourseRecord;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *view = dialog->findChild<QWebEngineView *>("cefWidget");
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setHtml(QStringLiteral("<html><body style='font-family:sans-serif'><h3>课程回放</h3></body></html>"));
        QVERIFY(loaded.wait(60000));
        // loadFinished reports the load, not the painting, which the web engine does in another
        // process; the pause lets a frame arrive before the grab.
        QTest::qWait(300);
        const QImage shot = shoot(dialog, "course-record.png");
        QCOMPARE(shot.size(), QSize(620, 750));
        // The HTML sets no background colour, so this dark pixel belongs to the dialog and not to
        // the page.
        QCOMPARE(shot.pixelColor(300, 735).name(), QStringLiteral("#0d1e3b"));
        delete dialog;
    }
};

int main(int argc, char **argv)
{
    zutest::liveAtNoon();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // Like the environment settings above, this takes effect only if set before the application
    // object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCourseScreens test;
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucoursescreens.moc"
