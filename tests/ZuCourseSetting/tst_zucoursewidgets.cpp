// The settings pages' small widgets driven as the pages and the user drive them.
#include "zucoursewidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

// Drives the switch, combo box, icon line edit, slider and picker through mouse events, setters
// and emitted list signals, then checks their getters, signals, geometry and grabbed pixels. The
// tests build their own widgets, so the only state that outlives a widget is the application style
// sheet, which the test that sets it also clears. Slots whose names end in _data supply rows that
// the slot of the same name reads with QFETCH. The small helpers build MatchingStruct trees for
// the picker and turn its columns and paths into string lists. The metatype declared here lets
// such trees travel through test columns and recorded signal arguments.
Q_DECLARE_METATYPE(QList<MatchingStruct>)

namespace {

// The directory is made on every call, which is harmless when it exists, so callers can save
// straight to the returned path.
QString artefact(const QString &name)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name;
}

// Sets just the four fields the picker tests use. An empty parentId marks a top entry, as with the
// two buildings in campus().
MatchingStruct entry(const QString &id, const QString &parentId, const QString &name, int level)
{
    MatchingStruct e;
    e.id = id;
    e.parentId = parentId;
    e.name = name;
    e.level = level;
    return e;
}

// Building A, floors 3 and 4, rooms R1 and R2 on 3; a floor listed before its building.
QList<MatchingStruct> campus()
{
    // "x" hangs under floor 4 but has level 2, not 3. pickerColumns uses it to show that an entry
    // can be listed in the third column without being selectable.
    return { entry("f3", "a", "3", 2), entry("a", "", "A", 1), entry("b", "", "B", 1), entry("r1", "f3", "R1", 3),
        entry("f4", "a", "4", 2), entry("r2", "f3", "R2", 3), entry("x", "f4", "Store", 2) };
}

QStringList texts(QListWidget *column)
{
    QStringList result;
    for (int i = 0; i < column->count(); ++i)
        result << column->item(i)->text();
    return result;
}

// Keeps the order of the path, which buildPath gives from the chosen entry up to its top ancestor.
QStringList names(const QList<MatchingStruct> &path)
{
    QStringList result;
    for (const MatchingStruct &e : path)
        result << e.name;
    return result;
}

} // namespace

// QtTest runs the private slots in their declared order, with initTestCase before the others, and
// calls a test once for each row of its _data slot.
class tst_ZuCourseWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Registered at run time before any test, so that QSignalSpy can store the path carried by
    // signalSelected.
    void initTestCase() { qRegisterMetaType<QList<MatchingStruct>>(); }

    void switchClicks_data();
    void switchClicks();
    void switchSetOpenWhileLocked();
    void comboItems();
    void comboSelectText_data();
    void comboSelectText();
    void comboPressEmitsStoredIndex();
    void comboListUnderTheHallSkin();
    void lineEditIcon_data();
    void lineEditIcon();
    void lineEditIconPlace();
    void sliderDefaults();
    void pickerColumns();
    void pickerPath_data();
    void pickerPath();
    void screenshots();
    void chineseCatalogue();
};

// Each row: the presses and releases of one gesture, and whether the switch toggles.
void tst_ZuCourseWidgets::switchClicks_data()
{
    // The button travels as an int and is cast back to Qt::MouseButton when the events are sent.
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("left inside, release inside") << int(Qt::LeftButton) << QPoint(10, 12) << QPoint(10, 12) << false << true;
    // The release lies far outside the 30x21 switch and still toggles it: where the button goes up
    // does not matter.
    QTest::newRow("left inside, release far away") << int(Qt::LeftButton) << QPoint(28, 18) << QPoint(200, 90) << false << true;
    QTest::newRow("right inside") << int(Qt::RightButton) << QPoint(10, 12) << QPoint(10, 12) << false << false;
    // (2, 2) is within the widget but off the track, and a release on the track does not make up
    // for it.
    QTest::newRow("left outside the track") << int(Qt::LeftButton) << QPoint(2, 2) << QPoint(10, 12) << false << false;
    QTest::newRow("left inside while locked") << int(Qt::LeftButton) << QPoint(10, 12) << QPoint(10, 12) << true << false;
}

void tst_ZuCourseWidgets::switchClicks()
{
    QFETCH(int, button);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, locked);
    QFETCH(bool, toggles);
    ZuCourseSwitch sw;
    // The press positions in the rows are chosen for this size, so both must change together.
    sw.resize(30, 21);
    sw.setLocked(locked);
    QSignalSpy clicked(&sw, &ZuCourseSwitch::signalClicked);
    QTest::mousePress(&sw, Qt::MouseButton(button), {}, pressAt);
    QTest::mouseRelease(&sw, Qt::MouseButton(button), {}, releaseAt);
    // A new switch is open, so a gesture that toggles leaves it closed and reports false, and one
    // that does not leaves it open.
    QCOMPARE(sw.isOpen(), !toggles);
    QCOMPARE(clicked.count(), toggles ? 1 : 0);
    if (toggles)
        QCOMPARE(clicked.at(0).at(0).toBool(), false);
    // A second release without a press never toggles: the first one consumed the press.
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(10, 12));
    QCOMPARE(clicked.count(), toggles ? 1 : 0);
}

// The lock holds back the user's clicks only: setOpen() still changes the state, and it does so
// without emitting signalClicked.
void tst_ZuCourseWidgets::switchSetOpenWhileLocked()
{
    ZuCourseSwitch sw;
    sw.resize(30, 21);
    sw.setLocked(true);
    QSignalSpy clicked(&sw, &ZuCourseSwitch::signalClicked);
    sw.setOpen(false);
    QVERIFY(!sw.isOpen());
    // Closed knob sits left, the track is #3E456B; open, the track is the accent.
    QImage closed = sw.grab().toImage();
    // x 20 is right of the closed knob and shows the track, while x 11 falls on the white knob.
    // Once open, the knob covers x 23 and the track shows at x 9.
    QCOMPARE(QColor(closed.pixel(20, 12)).name(), QStringLiteral("#3e456b"));
    QCOMPARE(QColor(closed.pixel(11, 12)).name(), QStringLiteral("#ffffff"));
    sw.setOpen(true);
    QImage open = sw.grab().toImage();
    QCOMPARE(QColor(open.pixel(9, 12)).name(), QStringLiteral("#2c7dfb"));
    QCOMPARE(QColor(open.pixel(23, 12)).name(), QStringLiteral("#ffffff"));
    QCOMPARE(clicked.count(), 0);
}

void tst_ZuCourseWidgets::comboItems()
{
    // The combo box needs a shown parent here, because isVisible() stays false for a child until
    // its window is shown.
    QWidget host;
    auto *box = new ZuCourseComboBoxListItem(&host);
    box->setFixedSize(325, 34);
    box->setEmptyText(QStringLiteral("No equipment"));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    box->setItems({});
    QVERIFY(box->emptyLabel()->isVisible());
    QCOMPARE(box->emptyLabel()->text(), QStringLiteral("No equipment"));

    box->setItems({ "Cam A", "Cam B" });
    QVERIFY(!box->emptyLabel()->isVisible());
    // A second fill without clear() appends, and its stored indexes restart at 0.
    box->setItems({ "Cam C" });
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(2), QStringLiteral("Cam C"));
    // The third row stores 0, its place within the second fill, while row 1 keeps 1 from the first
    // fill.
    QCOMPARE(box->itemData(2, Qt::UserRole).toInt(), 0);
    QCOMPARE(box->itemData(1, Qt::UserRole).toInt(), 1);
    QCOMPARE(box->popupList()->item(0)->sizeHint().height(), 33);

    // An empty fill brings the label back only because clear() came first; without it the three
    // earlier rows would still be there.
    box->clear();
    box->setItems({});
    QCOMPARE(box->count(), 0);
    QVERIFY(box->emptyLabel()->isVisible());
}

void tst_ZuCourseWidgets::comboSelectText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("first of two equal") << "Mic" << 1;
    QTest::newRow("exact case") << "mic" << -1;
    // A text that is not found clears the selection and does not keep the current row.
    QTest::newRow("absent") << "Speaker" << -1;
    QTest::newRow("last") << "IP camera" << 3;
}

void tst_ZuCourseWidgets::comboSelectText()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    ZuCourseComboBoxListItem box;
    box.setItems({ "Cam", "Mic", "Mic", "IP camera" });
    // Starting from row 0 makes the rows expecting -1 meaningful: the selection must really be
    // dropped.
    box.setCurrentIndex(0);
    box.selectText(text);
    QCOMPARE(box.currentIndex(), index);
}

void tst_ZuCourseWidgets::comboPressEmitsStoredIndex()
{
    ZuCourseComboBoxListItem box;
    box.setItems({ "a", "b" });
    // Gives row 2 the stored index 0, so that the row number and the stored index differ and the
    // test can tell which one is emitted.
    box.setItems({ "c" });
    // Set before the spy exists, so the spy counts the two presses alone.
    box.setCurrentIndex(2);
    QSignalSpy rows(&box, &ZuCourseComboBoxListItem::signalCurrentRow);
    // The popup's press handler carries the stored index, also for the current item.
    emit box.popupList()->itemPressed(box.popupList()->item(2));
    emit box.popupList()->itemPressed(box.popupList()->item(1));
    QCOMPARE(rows.count(), 2);
    QCOMPARE(rows.at(0).at(0).toInt(), 0);
    QCOMPARE(rows.at(1).at(0).toInt(), 1);
}

// The hall installs its skin for the whole program, which pads every combo box's list with white: the
// settings' lists are dark from their border to their rows.
void tst_ZuCourseWidgets::comboListUnderTheHallSkin()
{
    QFile skin(QStringLiteral(HALL_SKIN));
    QVERIFY(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    // A failed check returns from the test at once; the guard still clears the skin, which would
    // otherwise restyle the widgets of the later tests.
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QWidget host;
    auto *box = new ZuCourseComboBoxListItem(&host);
    box->setFixedSize(263, 30);
    box->setItems({ "ConfSink", "Null Output" });
    box->setCurrentIndex(0);
    box->updateStyle();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    box->showPopup();
    // The view's window is the whole popup around the list, so padding or a frame added by the
    // skin is part of the grabbed picture.
    QWidget *list = box->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const QImage shot = list->grab().toImage();
    box->hidePopup();
    QCOMPARE(shot.height(), 2 * 33 + 2); // the two rows inside a 1-pixel border
    const int x = shot.width() - 5; // right of the rows' texts
    // Walks one pixel column from the top border through both rows to the bottom border, 68 pixels
    // in all; a single strip of another colour fails and is reported with its y.
    for (int y = 0; y < shot.height(); ++y) {
        const QString colour = shot.pixelColor(x, y).name();
        QVERIFY2(colour == QLatin1String("#19325c") || colour == QLatin1String("#2c7dfb"),
            qPrintable(QStringLiteral("%1 at y %2").arg(colour).arg(y)));
    }
}

// Each row: a mode and a gesture list; "i" presses the icon, "t" the text; the expected icon after each.
void tst_ZuCourseWidgets::lineEditIcon_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<bool>>("iconSignals");
    QTest::addColumn<int>("textSignals");
    // The first icon press opens and signals true, the second closes and signals false.
    QTest::newRow("mode 1, icon twice") << 1 << "ii" << QStringList { "on", "off" } << QList<bool> { true, false } << 0;
    // Pressing the text opens but never closes: the second press leaves "on" and still emits
    // signalClicked.
    QTest::newRow("mode 1, text opens") << 1 << "tt" << QStringList { "on", "on" } << QList<bool> {} << 2;
    QTest::newRow("mode 3, text then icon") << 3 << "ti" << QStringList { "on", "off" } << QList<bool> { false } << 1;
    // In mode 2 the picture stays the same whatever is pressed, though both signals are still
    // emitted.
    QTest::newRow("mode 2, fixed icon") << 2 << "it" << QStringList { "fixed", "fixed" } << QList<bool> { true } << 1;
}

void tst_ZuCourseWidgets::lineEditIcon()
{
    QFETCH(int, mode);
    QFETCH(QString, presses);
    QFETCH(QStringList, shown);
    QFETCH(QList<bool>, iconSignals);
    QFETCH(int, textSignals);
    ZuCourseLineEditIcon edit(nullptr, mode);
    // The three names are only markers that shownIcon() gives back, so no image files are needed.
    edit.setIcon("fixed");
    edit.setIconActive("on");
    edit.setIconInactive("off");
    edit.setEditSize(372, 30);
    QCOMPARE(edit.shownIcon(), mode == 2 ? QStringLiteral("fixed") : QStringLiteral("off"));
    QSignalSpy icon(&edit, &ZuCourseLineEditIcon::signalIconClicked);
    QSignalSpy text(&edit, &ZuCourseLineEditIcon::signalClicked);
    for (int i = 0; i < presses.size(); ++i) {
        // At 372x30 the icon covers x 352 to 363 and y 9 to 20, so (358, 15) hits its middle and
        // (40, 15) lies in the text.
        QTest::mousePress(&edit, Qt::LeftButton, {}, presses.at(i) == 'i' ? QPoint(358, 15) : QPoint(40, 15));
        QCOMPARE(edit.shownIcon(), shown.at(i));
    }
    // The counts must agree before the loop reads the recorded signals by index.
    QCOMPARE(icon.count(), iconSignals.size());
    for (int i = 0; i < iconSignals.size(); ++i)
        QCOMPARE(icon.at(i).at(0).toBool(), iconSignals.at(i));
    QCOMPARE(text.count(), textSignals);
    // resetIcon(false) leaves the icon as the last press left it, whereas setIconReset() below
    // also returns the edit to its closed state.
    edit.resetIcon(false);
    QCOMPARE(edit.shownIcon(), shown.last());
    edit.setIconReset();
    QVERIFY(!edit.state());
    QCOMPARE(edit.shownIcon(), mode == 2 ? QStringLiteral("fixed") : QStringLiteral("off"));
}

void tst_ZuCourseWidgets::lineEditIconPlace()
{
    ZuCourseLineEditIcon edit(nullptr, 1);
    edit.setEditSize(372, 30);
    // The icon starts 20 px before the right edge and is centred in height: 372 - 20 = 352 and (30
    // - 12) / 2 = 9. For 101x35 this gives 81 and 11, the half pixel being dropped.
    QCOMPARE(edit.iconLabel()->geometry(), QRect(352, 9, 12, 12));
    QCOMPARE(edit.size(), QSize(372, 30));
    edit.setEditSize(101, 35);
    QCOMPARE(edit.iconLabel()->geometry(), QRect(81, 11, 12, 12));
    // The cursor is the arrow within 5 px of the icon, the I-beam elsewhere.
    edit.setEditSize(372, 30);
    // x 348 is 4 px left of the icon's edge at 352, inside the margin; x 340 is 12 px away. The
    // events are sent directly and handled before sendEvent() returns, so the cursor can be read
    // at once.
    QMouseEvent nearIcon(QEvent::MouseMove, QPointF(348, 15), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &nearIcon);
    QCOMPARE(edit.cursor().shape(), Qt::ArrowCursor);
    QMouseEvent farAway(QEvent::MouseMove, QPointF(340, 15), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &farAway);
    QCOMPARE(edit.cursor().shape(), Qt::IBeamCursor);
}

void tst_ZuCourseWidgets::sliderDefaults()
{
    ZuCourseSlider slider;
    QCOMPARE(slider.objectName(), QStringLiteral("ZuCourseSlider"));
    QCOMPARE(slider.minimum(), 1);
    QCOMPARE(slider.maximum(), 10);
    QCOMPARE(slider.value(), 6);
    // A vertical slider gets no style sheet of its own; only the horizontal orientation sets one.
    slider.setSliderOrientation(Qt::Vertical);
    QVERIFY(slider.styleSheet().isEmpty());
    slider.setSliderOrientation(Qt::Horizontal);
    QVERIFY(slider.styleSheet().contains(QStringLiteral("#2C7DFB")));
}

void tst_ZuCourseWidgets::pickerColumns()
{
    ZuCourseComboBoxLevel picker;
    QVERIFY(picker.isHidden());
    QCOMPARE(picker.size(), QSize(311, 133));
    picker.setMatchingList(campus());
    QCOMPARE(texts(picker.column(1)), QStringList({ "A", "B" }));
    QCOMPARE(picker.column(2)->count(), 0);

    // Attached before the first choice, so the count of 1 further down also proves that choosing a
    // building or a floor emits nothing.
    QSignalSpy selected(&picker, &ZuCourseComboBoxLevel::signalSelected);
    // Each column is filled by the choice in the one before it, so the rows have to be set from
    // left to right.
    picker.column(1)->setCurrentRow(0);
    QCOMPARE(texts(picker.column(2)), QStringList({ "3", "4" }));
    picker.column(2)->setCurrentRow(0);
    QCOMPARE(texts(picker.column(3)), QStringList({ "R1", "R2" }));
    picker.column(3)->setCurrentRow(0);
    QCOMPARE(selected.count(), 1);
    const auto path = selected.at(0).at(0).value<QList<MatchingStruct>>();
    // The path runs from the room up to the building, and pathText() turns it round to read
    // "A/3/R1".
    QCOMPARE(names(path), QStringList({ "R1", "3", "A" }));
    QCOMPARE(picker.pathText(path), QStringLiteral("A/3/R1"));
    QVERIFY(picker.isHidden());

    // A level-2 entry in column 3 is not a choice.
    picker.column(2)->setCurrentRow(1);
    QCOMPARE(texts(picker.column(3)), QStringList({ "Store" }));
    picker.column(3)->setCurrentRow(0);
    QCOMPARE(selected.count(), 1);

    // Another building empties both columns before column 2 is refilled.
    picker.column(1)->setCurrentRow(1);
    QCOMPARE(picker.column(2)->count(), 0);
    QCOMPARE(picker.column(3)->count(), 0);

    QSignalSpy closed(&picker, &ZuCourseComboBoxLevel::signalClose);
    picker.show();
    picker.close();
    QCOMPARE(closed.count(), 1);
}

// buildPath and pathText over broken and looping chains.
void tst_ZuCourseWidgets::pickerPath_data()
{
    QTest::addColumn<QList<MatchingStruct>>("entries");
    QTest::addColumn<QString>("startId");
    QTest::addColumn<QStringList>("pathIds");
    QTest::addColumn<QString>("text");
    // From r2 the parents lead to f3 and then a, whose empty parentId ends the walk.
    QTest::newRow("room") << campus() << "r2" << QStringList { "r2", "f3", "a" } << "A/3/R2";
    // The parent "gone" is not in the list, so an empty record closes the path and pathText()
    // gives no text for it.
    QTest::newRow("missing parent ends with an empty record")
        << QList<MatchingStruct> { entry("r", "gone", "R", 3) } << "r" << QStringList { "r", "" } << "";
    // The walk goes from q to p and back to q; the repeated entry is still added and then ends it,
    // so a loop cannot run forever.
    QTest::newRow("two-entry cycle ends")
        << QList<MatchingStruct> { entry("p", "q", "P", 2), entry("q", "p", "Q", 3) } << "q"
        << QStringList { "q", "p", "q" } << "";
    QTest::newRow("self parent ends")
        << QList<MatchingStruct> { entry("s", "s", "S", 3) } << "s" << QStringList { "s", "s" } << "";
}

void tst_ZuCourseWidgets::pickerPath()
{
    QFETCH(QList<MatchingStruct>, entries);
    QFETCH(QString, startId);
    QFETCH(QStringList, pathIds);
    QFETCH(QString, text);
    ZuCourseComboBoxLevel picker;
    picker.setMatchingList(entries);
    // The iterator is dereferenced without a check, so every row must use a startId that occurs in
    // its entries.
    const auto start = std::find_if(entries.cbegin(), entries.cend(), [&](const MatchingStruct &e) { return e.id == startId; });
    const QList<MatchingStruct> path = picker.buildPath(*start);
    QStringList ids;
    for (const MatchingStruct &e : path)
        ids << e.id;
    QCOMPARE(ids, pathIds);
    QCOMPARE(picker.pathText(path), text);
}

void tst_ZuCourseWidgets::screenshots()
{
    QWidget page;
    // The #page selector keeps the dark background to the page itself; a plain QWidget rule would
    // also reach the child widgets.
    page.setStyleSheet(QStringLiteral("QWidget#page{background:#0D1E3B;}"));
    page.setObjectName(QStringLiteral("page"));
    page.resize(420, 200);
    auto *box = new ZuCourseComboBoxListItem(&page);
    box->setGeometry(15, 15, 325, 34);
    box->setItems({ "Synthetic camera 1", "IP camera" });
    box->setCurrentIndex(0);
    box->updateStyle();
    auto *empty = new ZuCourseComboBoxListItem(&page);
    empty->setGeometry(15, 60, 325, 34);
    empty->setEmptyText(QStringLiteral("No equipment"));
    empty->setItems({});
    auto *sw = new ZuCourseSwitch(&page);
    sw->setGeometry(360, 20, 30, 21);
    auto *off = new ZuCourseSwitch(&page);
    off->setGeometry(360, 65, 30, 21);
    off->setOpen(false);
    auto *bar = new ZuCourseProgressBar(&page);
    bar->setGeometry(15, 110, 325, 8);
    // With a range of 0 to 255 the value 127 fills about half of the bar.
    bar->setRange(0, 255);
    bar->setValue(127);
    auto *slider = new ZuCourseSlider(&page);
    slider->setSliderOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(40);
    slider->setGeometry(15, 128, 325, 24);
    auto *edit = new ZuCourseLineEditIcon(&page, 1);
    edit->setIconActive(QStringLiteral(":/ZuCourseSetting/res/img/ComboboxUp2.svg"));
    edit->setIconInactive(QStringLiteral(":/ZuCourseSetting/res/img/ComboboxDown2.svg"));
    edit->move(15, 160);
    edit->setEditSize(372, 30);
    edit->setText(QStringLiteral("rtsp://camera.local/live"));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // save() returns false when the file cannot be written, which fails the test here.
    QVERIFY(page.grab().save(artefact(QStringLiteral("coursewidgets.png"))));

    ZuCourseComboBoxLevel picker;
    picker.setMatchingList(campus());
    picker.move(100, 100);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.column(1)->setCurrentRow(0);
    picker.column(2)->setCurrentRow(0);
    picker.column(3)->setCurrentRow(0);
    // Choosing the room hides the picker, but grab() renders a widget whether or not it is
    // visible.
    const QImage shot = picker.grab().toImage();
    QCOMPARE(shot.size(), QSize(311, 133));
    QVERIFY(shot.save(artefact(QStringLiteral("classroompicker-311x133.png"))));
}

// The plug-in's Chinese catalogue carries the dialog's and the gateway client's texts.
void tst_ZuCourseWidgets::chineseCatalogue()
{
    // The translator is asked directly and never installed, so the program's own texts stay as
    // they are.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/trans/ZuCourseSetting_CN")));
    // Each lookup needs both the context and the exact source text; an entry missing from the
    // catalogue gives an empty string and fails the comparison.
    QCOMPARE(translator.translate("ZuRoomSetting", "IP camera"), QString::fromUtf8("\xe7\xbd\x91\xe7\xbb\x9c\xe6\x91\x84\xe5\x83\x8f\xe5\xa4\xb4"));
    QCOMPARE(translator.translate("ZuRoomSetting", "In the classroom"), QString::fromUtf8("\xe8\xbf\x9b\xe5\x85\xa5\xe6\x88\xbf\xe9\x97\xb4"));
    QCOMPARE(translator.translate("ZuSettingHttpSession", "json format error"),
        QString::fromUtf8("json\xe6\xa0\xbc\xe5\xbc\x8f\xe8\xbd\xac\xe6\x8d\xa2\xe5\xa4\xb1\xe8\xb4\xa5"));
}

// Supplies main() with an application object for the widgets. The .moc include below it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ZuCourseWidgets)
#include "tst_zucoursewidgets.moc"
