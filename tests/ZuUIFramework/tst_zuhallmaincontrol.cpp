// The hall window through its contract ZuHallMainControl, shown for real under the X server: navigation
// buttons and fixed slots, the delayed tip, the update mark, the shade around the ask dialog, fonts, and two
// screenshots (saved under test-artefacts) checked by their pixels.
#include "cfloattipswidget.h"
#include "iconbutton.h"
#include "zuaskdlg.h"
#include "zuhallmaincontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }

// Finds a widget of the hall's form by object name at any depth. The result is null when there is
// no window, or when no child has both this name and this type.
template<typename T = QWidget>
T *part(const char *name)
{
    return hall()->hallMainWidget() ? hall()->hallMainWidget()->findChild<T *>(QLatin1String(name)) : nullptr;
}

PluginInfo navInfo(int index, const QString &text)
{
    PluginInfo info;
    info.index = index;
    info.text = text;
    info.normalIcon = QStringLiteral(":/ZuUIFramework/menu.svg");
    info.hoverIcon = QStringLiteral(":/ZuUIFramework/menu_pressed.svg");
    info.checkedIcon = QStringLiteral(":/ZuUIFramework/menu_select.svg");
    return info;
}

// The hall as the three fixture plug-ins leave it: courses (0), cloud (1), a third page (2), created 2, 0, 1.
QList<QPushButton *> fillWithThreePlugins()
{
    QList<QPushButton *> buttons;
    const QStringList captions { QStringLiteral("课程"), QStringLiteral("云盘"), QStringLiteral("设置") };
    // The order of creation differs from the index order, so the sorting has work to do. In the
    // returned list, at(0) has index 2, at(1) has index 0 and at(2) has index 1.
    for (int index : { 2, 0, 1 }) {
        auto *page = new QLabel(captions.at(index));
        page->setObjectName(QStringLiteral("page%1").arg(index));
        page->setAlignment(Qt::AlignCenter);
        page->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 24px;"));
        hall()->loadPluginWidget(page);
        buttons << hall()->creatPluginBtn(navInfo(index, captions.at(index)));
    }
    return buttons;
}

// quitHall() drops the hall's window pointer at once but leaves the deletion to a posted event.
// Sending that event here makes sure the window is gone before the next test creates its own.
void closeHall()
{
    hall()->quitHall();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool exposed()
{
    QWidget *window = hall()->hallMainWidget();
    return window && QTest::qWaitForWindowExposed(window);
}

// Takes the last tip among the children at any depth, or null when there is no parent or no tip.
CFloatTipsWidget *tipOver(QWidget *parent)
{
    const auto tips = parent ? parent->findChildren<CFloatTipsWidget *>() : QList<CFloatTipsWidget *>();
    return tips.isEmpty() ? nullptr : tips.last();
}

// Creates the directory when needed, since QImage::save() does not create it.
QString artefact(const QString &name)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name;
}

// Must be called before the call that opens the dialog, because that call blocks. The timer then
// fires in the dialog's own event loop, every 10 ms, until a visible modal dialog is found.
void whenModal(std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                // Stopped before the answer runs, so an answer that spins the event loop is not
                // called a second time. deleteLater() is used because this code runs in the
                // timer's own slot.
                poll->stop();
                poll->deleteLater();
                answer(dialog);
            }
        }
    });
    poll->start(10);
}

} // namespace

class tst_ZuHallMainControl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void withoutAWindow();
    void navigationButtonsAreSorted();
    void fixedSlots_data();
    void fixedSlots();
    void navigationClickShowsTheSwitchButtonsOnlyForCourses();
    void initHallTwiceKeepsTheWindow();
    void joinHallTip_data();
    void joinHallTip();
    void updateMark_data();
    void updateMark();
    void askDialogAndShade_data();
    void askDialogAndShade();
    void hallClosedWhileAsking();
    void namedFontsResolveToWenQuanYi_data();
    void namedFontsResolveToWenQuanYi();
    void screenshot();
    void screenshotWithTip();
    void maximiseAndRestore();
    void closeButtonEndsTheApplication(); // last: the quit stays marked for the thread's event loops
};

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so a
// window or button made by one never reaches the next.
void tst_ZuHallMainControl::init()
{
    hall()->initHall();
    QVERIFY(qApp->styleSheet().contains(QLatin1String("CTimerButton"))); // installed by getInstance
}

void tst_ZuHallMainControl::cleanup() { closeHall(); }

void tst_ZuHallMainControl::withoutAWindow()
{
    // Undoes the init() of this test; the calls below must cope with a missing window.
    closeHall();
    QVERIFY(!hall()->hallMainWidget());
    QVERIFY(!hall()->creatPluginBtn(navInfo(0, QStringLiteral("Course"))));
    // Without a window no dialog is run, and -1 keeps this apart from the 0 and 1 that the buttons
    // give.
    QCOMPARE(hall()->showAskDlg(
                 QStringLiteral("Sure?"), QStringLiteral("Yes"), QString(), QStringLiteral("No"), QSize(), true),
        -1);
    QVERIFY(!hall()->currentPage());
    hall()->joinHall(0); // nothing to show
    hall()->setHasUpdate(true);
    QVERIFY(!hall()->hallMainWidget());
}

void tst_ZuHallMainControl::navigationButtonsAreSorted()
{
    const QList<QPushButton *> created = fillWithThreePlugins();
    QCOMPARE(hall()->currentPage()->objectName(), QStringLiteral("page1")); // the last one loaded
    for (QPushButton *button : created)
        QVERIFY(qobject_cast<IconButton *>(button));
    // The argument is the reason for entering, not a page index. Reason 0 brings no tip.
    hall()->joinHall(0);
    QVERIFY(exposed());
    QCOMPARE(hall()->hallMainWidget()->size(), QSize(1300, 740));
    // Centred when first shown; a later entry (back from a room) keeps where the user moved it.
    QWidget *window = hall()->hallMainWidget();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(window->geometry().center(), area.center());
    // Hidden and moved by hand, then entered again: a hall that centred itself on every entry
    // would lose the position 40, 30.
    window->hide();
    window->move(40, 30);
    hall()->joinHall(0);
    QVERIFY(exposed());
    QCOMPARE(window->pos(), QPoint(40, 30));
    auto *column = part<QWidget>("widgetNavBar")->findChild<QVBoxLayout *>(QStringLiteral("layoutBtn"));
    QCOMPARE(column->count(), 3);
    for (int i = 0; i < 3; ++i) {
        auto *button = qobject_cast<QPushButton *>(column->itemAt(i)->widget());
        QCOMPARE(button->property("index").toInt(), i);
        // Entering the hall checks the button with index 0, although page1 was the last page
        // loaded.
        QCOMPARE(button->isChecked(), i == 0);
        QCOMPARE(button->height(), 72);
        QCOMPARE(qobject_cast<IconButton *>(button)->iconButton()->size(), QSize(22, 22));
    }
    // Sorting again keeps one copy of each button.
    hall()->sortPluginBtn();
    // A sort that added the buttons without first taking them out would leave six entries in the
    // column.
    QCOMPARE(column->count(), 3);
}

// Slots 11 to 13 return a button that the form already has. Slot 14 takes the given widget into
// the head row and returns null, and the other values here do nothing.
void tst_ZuHallMainControl::fixedSlots_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("button"); // the form's button returned, or empty for null
    QTest::newRow("10: nothing") << 10 << QString();
    QTest::newRow("11: calendar") << 11 << "btnCalendar";
    QTest::newRow("12: list") << 12 << "btnList";
    QTest::newRow("13: settings") << 13 << "btnSetting";
    QTest::newRow("14: head widget") << 14 << QString();
    QTest::newRow("15: nothing") << 15 << QString();
    QTest::newRow("-1: nothing") << -1 << QString();
}

void tst_ZuHallMainControl::fixedSlots()
{
    QFETCH(int, index);
    QFETCH(QString, button);
    PluginInfo info = navInfo(index, QStringLiteral("Slot"));
    auto *head = new QLabel(QStringLiteral("head"));
    info.widget = head;
    QPushButton *result = hall()->creatPluginBtn(info);
    if (button.isEmpty())
        QVERIFY(!result);
    else
        QCOMPARE(result, part<QPushButton>(button.toLatin1().constData()));
    // indexOf() gives -1 for a widget that is not in the row, so the comparison holds both ways:
    // slot 14 takes the head and the other rows leave it out.
    auto *headRow = part<QWidget>("widgetUser")->findChild<QHBoxLayout *>(QStringLiteral("layoutHeadBtn"));
    QCOMPARE(headRow->indexOf(head) >= 0, index == 14);
    // No navigation button may be made for these indices.
    QCOMPARE(hall()->hallMainWidget()->findChildren<IconButton *>().size(), 0);
    // Only slot 14 passes the widget on to the hall; in the other rows it still belongs to the
    // test.
    if (index != 14)
        delete head;
}

void tst_ZuHallMainControl::navigationClickShowsTheSwitchButtonsOnlyForCourses()
{
    const QList<QPushButton *> buttons = fillWithThreePlugins(); // indices 2, 0, 1
    // The window has to be on screen, since isVisible() below is true only for a button whose
    // window is shown.
    hall()->joinHall(0);
    QVERIFY(exposed());
    // The calendar and list buttons belong to the course page, index 0, so going to the settings
    // page hides both.
    QTest::mouseClick(buttons.at(0), Qt::LeftButton); // index 2
    QVERIFY(part<QPushButton>("btnCalendar")->isHidden());
    QVERIFY(part<QPushButton>("btnList")->isHidden());
    QVERIFY(buttons.at(0)->isChecked());
    QTest::mouseClick(buttons.at(1), Qt::LeftButton); // index 0
    QVERIFY(part<QPushButton>("btnCalendar")->isVisible());
    QVERIFY(part<QPushButton>("btnList")->isVisible());
}

void tst_ZuHallMainControl::initHallTwiceKeepsTheWindow()
{
    QWidget *first = hall()->hallMainWidget();
    QVERIFY(first);
    hall()->initHall();
    // A second initHall() must keep the window, along with the pages and buttons already loaded
    // into it.
    QCOMPARE(hall()->hallMainWidget(), first);
    // The guarded pointer becomes null when the window is destroyed, which shows that quitHall()
    // really frees it and does not merely forget it.
    QPointer<QWidget> guard(first);
    hall()->quitHall();
    QVERIFY(!hall()->hallMainWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

// Only the reasons -1, -2 and -3 have a text; 0 and the next value below, -4, show nothing.
void tst_ZuHallMainControl::joinHallTip_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("-1") << -1 << "You have been removed from the class";
    QTest::newRow("-2") << -2 << "The recording equipment has gone offline";
    QTest::newRow("-3") << -3 << "Embedded devices have been used";
    QTest::newRow("0: no tip") << 0 << QString();
    QTest::newRow("-4: no tip") << -4 << QString();
}

void tst_ZuHallMainControl::joinHallTip()
{
    QFETCH(int, reason);
    QFETCH(QString, text);
    QWidget *window = hall()->hallMainWidget();
    QElapsedTimer sinceJoin;
    // Started before joinHall(), so the measured time is never shorter than the tip's real delay.
    sinceJoin.start();
    hall()->joinHall(reason);
    QVERIFY(exposed());
    QCoreApplication::processEvents();
    // On a slow machine the exposure alone may take longer than the delay, and a tip would then be
    // right. The check is made only while it is surely too early for one.
    if (sinceJoin.elapsed() < 400)
        QVERIFY(!tipOver(window)); // not before the delay
    if (text.isEmpty()) {
        // A later tip would have come with the 500 ms timer; a marker timer after it proves none came.
        bool marker = false;
        // This timer starts after joinHall() and runs 100 ms longer than the tip's delay, so a tip
        // that was coming would be there when the marker is set.
        QTimer::singleShot(600, this, [&] { marker = true; });
        QTRY_VERIFY_WITH_TIMEOUT(marker, 10000);
        QVERIFY(!tipOver(window));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(tipOver(window), 10000);
    // The bound lies 10 ms below the delay of 500 ms, as a timer may fire slightly early.
    QVERIFY(sinceJoin.elapsed() >= 490); // the tip waits for the hall to settle
    CFloatTipsWidget *tip = tipOver(window);
    QCOMPARE(tip->findChild<QLabel *>(QStringLiteral("labelTips"))->text(), text);
    QCOMPARE(tip->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QVERIFY(!(tip->windowFlags() & Qt::WindowStaysOnTopHint));
    QTimer *hold = tip->findChild<QTimer *>();
    QCOMPARE(hold->interval(), 1500); // shown for 3000 ms: held half, faded half
    QPointer<CFloatTipsWidget> guard(tip);
    // The tip deletes itself after fading. The limit is far above its 3000 ms, to allow for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 15000);
}

// The mark moves at a height of 1040. From there on it sits at x 53, 42 above the bottom (1040 -
// 998); below that height it is at x 63 and 52 above the bottom (1039 - 987, 740 - 688).
void tst_ZuHallMainControl::updateMark_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("mark");
    QTest::newRow("1040") << 1040 << QPoint(53, 998);
    QTest::newRow("1039") << 1039 << QPoint(63, 987);
    QTest::newRow("740") << 740 << QPoint(63, 688);
}

void tst_ZuHallMainControl::updateMark()
{
    QFETCH(int, height);
    QFETCH(QPoint, mark);
    QWidget *window = hall()->hallMainWidget();
    auto *label = part<QLabel>("labHasUpdate");
    QVERIFY(label->isHidden());
    window->resize(1300, height);
    window->show();
    QVERIFY(exposed());
    // The window system may apply the new size after the window is exposed, and the mark's place
    // depends on the height.
    QTRY_COMPARE(window->height(), height);
    QCOMPARE(label->pos(), mark);
    hall()->setHasUpdate(true);
    QVERIFY(label->isVisible());
    QCOMPARE(label->size(), QSize(6, 6));
    hall()->setHasUpdate(false);
    QVERIFY(label->isHidden());
}

// The second button gives 1. The first button and the close button both give 0, so a caller cannot
// tell these two apart.
void tst_ZuHallMainControl::askDialogAndShade_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shade");
    QTest::addColumn<int>("result");
    QTest::newRow("second button, shaded") << "secondButton" << true << 1;
    QTest::newRow("first button, shaded") << "firstButton" << true << 0;
    QTest::newRow("close button, unshaded") << "closeButton" << false << 0;
}

void tst_ZuHallMainControl::askDialogAndShade()
{
    QFETCH(QString, answer);
    QFETCH(bool, shade);
    QFETCH(int, result);
    hall()->joinHall(0);
    QVERIFY(exposed());
    QWidget *window = hall()->hallMainWidget();
    // The shade has no object name to look for, so it is found among the window's direct children
    // by its exact style sheet. A shade that exists but is hidden does not count.
    auto shadeVisible = [window] {
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->styleSheet() == QLatin1String("background-color:#B2000000;") && child->isVisible())
                return true;
        }
        return false;
    };
    QVERIFY(!shadeVisible());
    bool shadeWhileRunning = false;
    QString shownText;
    // Runs inside showAskDlg(), while the dialog is open. Capturing locals by reference works
    // because that call returns before they go out of scope.
    whenModal([&](QDialog *dialog) {
        // The shade can be seen only while the dialog runs, so its state is stored here and
        // compared after the call.
        shadeWhileRunning = shadeVisible();
        QCOMPARE(dialog->parentWidget(), window);
        QVERIFY(qobject_cast<ZuAskDlg *>(dialog));
        QCOMPARE(dialog->size(), QSize(300, 200));
        shownText = dialog->findChildren<QLabel *>().first()->text();
        QTest::mouseClick(dialog->findChild<QToolButton *>(answer), Qt::LeftButton);
    });
    QCOMPARE(hall()->showAskDlg(QStringLiteral("Delete the recording?"), QStringLiteral("Delete"), QString(),
                 QStringLiteral("Keep"), QSize(300, 200), shade),
        result);
    QCOMPARE(shownText, QStringLiteral("Delete the recording?"));
    QCOMPARE(shadeWhileRunning, shade);
    // The shade must go with the dialog, or it would stay over the hall and darken it.
    QVERIFY(!shadeVisible());
}

void tst_ZuHallMainControl::hallClosedWhileAsking()
{
    hall()->joinHall(0);
    QVERIFY(exposed());
    // The dialog is a child of the hall: closing the hall deletes it while it runs.
    whenModal([](QDialog *) {
        // Both steps happen while showAskDlg() is still waiting. When its event loop ends, the
        // dialog and the window are gone, so it may use neither of them and returns 0 as for a
        // refusal.
        hall()->quitHall();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QCOMPARE(hall()->showAskDlg(
                 QStringLiteral("Delete?"), QStringLiteral("Delete"), QString(), QStringLiteral("Keep"), QSize(), true),
        0);
    QVERIFY(!hall()->hallMainWidget());
}

void tst_ZuHallMainControl::namedFontsResolveToWenQuanYi_data()
{
    QTest::addColumn<QString>("family");
    // The same names appear in different spellings, and one is Chinese, so the bytes are read as
    // UTF-8.
    for (const char *family : { "Microsoft YaHei", "Microsoft Yahei", "微软雅黑", "PingFang SC" })
        QTest::newRow(family) << QString::fromUtf8(family);
}

void tst_ZuHallMainControl::namedFontsResolveToWenQuanYi()
{
    QFETCH(QString, family);
    QFont font(family);
    font.setPixelSize(16);
    // QFontInfo gives the family that was really matched, while QFont::family() would only repeat
    // the name asked for.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
    // Every glyph of the hall's Chinese captions is in that font: no missing-glyph box.
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c : QStringLiteral("课程日历课程列表确定取消"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
}

void tst_ZuHallMainControl::screenshot()
{
    fillWithThreePlugins();
    hall()->joinHall(0);
    QVERIFY(exposed());
    QWidget *window = hall()->hallMainWidget();
    // The background picture is placed 50 ms after the resize, at the page's bottom-right corner.
    QWidget *page = part<QWidget>("HallMainWidgetBg");
    QWidget *logo = nullptr;
    // The picture is recognised by its size of 662 by 460 among the page's direct children.
    for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->size() == QSize(662, 460))
            logo = child;
    }
    QVERIFY(logo);
    // Waits for the delayed placing, so the picture does not move between the check and the
    // screenshot.
    QTRY_VERIFY(logo->isVisible() && logo->geometry().bottomRight() == page->rect().bottomRight());
    const QImage shot = window->grab().toImage();
    QVERIFY(shot.save(artefact(QStringLiteral("hall-1300x740.png"))));
    QCOMPARE(shot.size(), QSize(1300, 740));
    // Column, page, title strip.
    QCOMPARE(shot.pixelColor(40, 420).name(), QStringLiteral("#19325c"));
    QCOMPARE(shot.pixelColor(300, 650).name(), QStringLiteral("#0d1e3b"));
    QCOMPARE(shot.pixelColor(140, 40).name(), QStringLiteral("#19325c"));
    // "btnCalendar" checked: its 3 px bottom border in #5095FF; "btnList" has none.
    auto *calendar = part<QPushButton>("btnCalendar");
    auto *list = part<QPushButton>("btnList");
    QVERIFY(calendar->isChecked());
    // The border covers the last three pixel rows; height - 2 is the middle one, so a shift of one
    // row still hits it.
    const QPoint calendarBottom = calendar->mapTo(window, QPoint(calendar->width() / 2, calendar->height() - 2));
    const QPoint listBottom = list->mapTo(window, QPoint(list->width() / 2, list->height() - 2));
    QCOMPARE(shot.pixelColor(calendarBottom).name(), QStringLiteral("#5095ff"));
    QVERIFY(shot.pixelColor(listBottom).name() != QStringLiteral("#5095ff"));
    // The checked navigation button carries the #5E2C7DFB highlight over the column.
    auto *column = part<QWidget>("widgetNavBar")->findChild<QVBoxLayout *>(QStringLiteral("layoutBtn"));
    QWidget *first = column->itemAt(0)->widget();
    // A point 10 pixels in from the top right corner of the button, to read its background. The
    // highlight is partly transparent and blends with the column, so the tests below ask only for
    // a changed, bluish colour and not for an exact one.
    const QColor highlight = shot.pixelColor(first->mapTo(window, QPoint(first->width() - 10, 10)));
    QVERIFY2(highlight != QColor(QStringLiteral("#19325C")), qPrintable(highlight.name()));
    QVERIFY2(highlight.blue() > highlight.red(), qPrintable(highlight.name()));
}

void tst_ZuHallMainControl::screenshotWithTip()
{
    fillWithThreePlugins();
    // Reason -1 is one of those with a tip, which comes only after the delay, hence the long wait
    // below.
    hall()->joinHall(-1);
    QVERIFY(exposed());
    QWidget *window = hall()->hallMainWidget();
    QTRY_VERIFY_WITH_TIMEOUT(tipOver(window) && tipOver(window)->isVisible(), 10000);
    CFloatTipsWidget *tip = tipOver(window);
    const QImage shot = window->grab().toImage();
    QVERIFY(shot.save(artefact(QStringLiteral("hall-1300x740-tip.png"))));
    // Centred over the hall, dark and half transparent over the page.
    const QRect area = tip->geometry();
    // The hall measures 1300 by 740, so its middle is 650, 370; two pixels are allowed for
    // rounding.
    QVERIFY(qAbs(area.center().x() - 650) <= 2 && qAbs(area.center().y() - 370) <= 2);
    // Eight pixels in from the left edge at half height, compared with the page colour because the
    // tip lets the page shine through.
    const QColor inside = shot.pixelColor(area.left() + 8, area.center().y());
    QVERIFY2(inside.lightness() < QColor(QStringLiteral("#0D1E3B")).lightness(), qPrintable(inside.name()));
}

void tst_ZuHallMainControl::maximiseAndRestore()
{
    hall()->joinHall(0);
    QVERIFY(exposed());
    QWidget *window = hall()->hallMainWidget();
    auto *layoutMain = part<QWidget>("widgetBg")->findChild<QLayout *>(QStringLiteral("layoutMain"));
    auto *maximise = part<QPushButton>("btnMax");
    QTest::mouseClick(maximise, Qt::LeftButton);
    QVERIFY(maximise->isChecked());
    // The 10 pixel margin around the content goes away when maximised, and it changes at once on
    // the click. The window state follows when the window manager answers, so that is waited for.
    QCOMPARE(layoutMain->contentsMargins(), QMargins(0, 0, 0, 0));
    QTRY_VERIFY(window->isMaximized());
    QTest::mouseClick(maximise, Qt::LeftButton);
    QCOMPARE(layoutMain->contentsMargins(), QMargins(10, 10, 10, 10));
    QTRY_VERIFY(!window->isMaximized());
    QTest::mouseClick(part<QPushButton>("btnMin"), Qt::LeftButton);
    QTRY_VERIFY(window->isMinimized());
}

void tst_ZuHallMainControl::closeButtonEndsTheApplication()
{
    hall()->joinHall(0);
    QVERIFY(exposed());
    QPointer<QWidget> window = hall()->hallMainWidget();
    // Neither 7 nor -1, so the test also fails if the probe loop is never reached.
    int probeResult = 0;
    QEventLoop loop;
    // The click has to happen while an event loop runs, so that the quit has a loop to end.
    QTimer::singleShot(0, &loop, [&] {
        QTest::mouseClick(part<QPushButton>("btnClose"), Qt::LeftButton);
        QEventLoop probe; // after a quit a new loop returns -1 at once
        // If the click did not quit the application, the probe loop really runs and returns 7
        // instead of -1.
        QTimer::singleShot(0, &probe, [&] { probe.exit(7); });
        probeResult = probe.exec();
        loop.exit(0);
    });
    loop.exec();
    QCOMPARE(probeResult, -1);
    // The close button also drops the hall's window; the guarded pointer then shows that the
    // window is destroyed once the posted deletion is delivered.
    QVERIFY(!hall()->hallMainWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

QTEST_MAIN(tst_ZuHallMainControl)
#include "tst_zuhallmaincontrol.moc"
