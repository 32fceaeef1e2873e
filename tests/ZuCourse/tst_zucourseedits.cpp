// The course dialogs' text fields: the date check, the icon field's geometry and its two press areas, and
// the drop-down field's open state as the press, the arrow and closeList change it.
#include "zucourselecombobox.h"
#include "zucourseleicon.h"
#include "zucourselineedit.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Both paths are given to the drop-down field and then searched for in the arrow's style sheet, so
// the test can tell from the sheet alone which of the two images is showing.
const QString kOpenImage = QStringLiteral(":/ZuCourse/res/img/ComboUp.svg");
const QString kClosedImage = QStringLiteral(":/ZuCourse/res/img/ComboDown.svg");

// Builds the field named by a data row: "icon" gives the icon field, and any other text gives the
// drop-down field. The parent owns the result, and the QLineEdit return type lets one test body
// drive both classes.
QLineEdit *makeField(const QString &kind, QWidget *parent)
{
    if (kind == QLatin1String("icon")) {
        auto *field = new ZuCourseLEIcon(parent, 1);
        field->setEditSize(201, 33);
        return field;
    }
    auto *field = new ZuCourseLEComboBox(parent, 1);
    field->setEditSize(201, 33);
    return field;
}

// The setter is declared on the two field classes and not on QLineEdit, so the call has to go
// through a cast. The second cast is used without a null test, so the field must come from
// makeField.
void setDateCheck(QLineEdit *field, bool on, const QString &format)
{
    if (auto *icon = qobject_cast<ZuCourseLEIcon *>(field))
        icon->setDateCheck(on, format);
    else
        qobject_cast<ZuCourseLEComboBox *>(field)->setDateCheck(on, format);
}

void setInputEnabled(QLineEdit *field, bool on)
{
    if (auto *icon = qobject_cast<ZuCourseLEIcon *>(field))
        icon->setInputEnabled(on);
    else
        qobject_cast<ZuCourseLEComboBox *>(field)->setInputEnabled(on);
}
} // namespace

class tst_ZuCourseEdits : public QObject
{
    Q_OBJECT

private slots:
    void plainField()
    {
        ZuCourseLineEdit edit;
        QCOMPARE(edit.objectName(), QStringLiteral("leTitle"));
        QCOMPARE(edit.size(), QSize(395, 33));
        QCOMPARE(edit.echoMode(), QLineEdit::Normal);
        edit.setPasswordMode();
        QCOMPARE(edit.echoMode(), QLineEdit::Password);
    }

    // The row values are the kind strings that makeField compares against; inputSwitch_data reuses
    // this table.
    void dateCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("icon field") << "icon";
        QTest::newRow("drop-down field") << "combo";
    }

    void dateCheck()
    {
        QFETCH(QString, kind);
        QWidget window;
        QLineEdit *field = makeField(kind, &window);
        window.show();
        field->setFocus();

        field->setText(QStringLiteral("not a date")); // accepted while the check is off
        // Switching the check on leaves the text that is already there alone, even though it is no
        // date.
        setDateCheck(field, true, QStringLiteral("yyyy-MM-dd"));
        // The key would make "not a datex", which fails the check, so the earlier text has to
        // stay.
        QTest::keyClick(field, Qt::Key_X);
        QCOMPARE(field->text(), QStringLiteral("not a date"));

        field->setText(QStringLiteral("2026-12-14"));
        QCOMPARE(field->text(), QStringLiteral("2026-12-14"));
        // Puts the caret behind the last character with no selection, so that the next key appends
        // instead of replacing.
        field->end(false);
        QTest::keyClick(field, Qt::Key_7); // "2026-12-147"
        QCOMPARE(field->text(), QStringLiteral("2026-12-14"));
        // A text set by the program passes through the same check as typed text, and a refused one
        // leaves the last accepted date.
        field->setText(QStringLiteral("2026-13-01")); // no such month
        QCOMPARE(field->text(), QStringLiteral("2026-12-14"));

        setDateCheck(field, false, QString());
        // The letter lands at the end, so the refused texts before it must have left the caret
        // behind the date.
        QTest::keyClick(field, Qt::Key_Z);
        QCOMPARE(field->text(), QStringLiteral("2026-12-14z"));
    }

    void inputSwitch_data() { dateCheck_data(); }

    void inputSwitch()
    {
        QFETCH(QString, kind);
        QWidget window;
        QLineEdit *field = makeField(kind, &window);
        window.show();
        setInputEnabled(field, false);
        // The keys typed while input is off must be dropped and not stored: after switching on,
        // the text is "abc" and not "abcabc".
        QTest::keyClicks(field, QStringLiteral("abc"));
        QCOMPARE(field->text(), QString());
        setInputEnabled(field, true);
        QTest::keyClicks(field, QStringLiteral("abc"));
        QCOMPARE(field->text(), QStringLiteral("abc"));
    }

    void iconPlacement()
    {
        ZuCourseLEIcon field(nullptr, 2);
        field.setRightIcon(QStringLiteral(":/ZuCourse/res/img/Calendar.svg"));
        field.setLeftIcon(QStringLiteral(":/ZuCourse/res/img/Search.svg"));
        field.setEditSize(201, 33);
        field.show();
        const auto icons = field.findChildren<QLabel *>();
        QCOMPARE(icons.size(), 2);
        // The rectangles are collected first and looked up afterwards, so the test does not depend
        // on the order in which findChildren returns the labels.
        QList<QRect> rects;
        for (QLabel *icon : icons) {
            QVERIFY(icon->isVisible());
            rects << icon->geometry();
        }
        // The right icon covers x 181 to 194 of the 201 pixel width, which leaves 6 pixels to its
        // right.
        QVERIFY(rects.contains(QRect(181, 10, 14, 14)));
        QVERIFY(rects.contains(QRect(5, 10, 14, 14)));
        // The left icon ends after 5 + 14 = 19 pixels, and 4 more pixels of gap give 23.
        QCOMPARE(field.textMargins().left(), 23); // the text starts after the left icon
        field.setRightIcon(QString());
        // The label pointers from before are used again, so clearing the image may hide the label
        // but must not delete it.
        QCOMPARE(int(std::count_if(icons.begin(), icons.end(), [](QLabel *l) { return l->isVisible(); })), 1);
    }

    // The icon is 14 pixels square at (181, 10), so its corner pixel still belongs to it, while x
    // 179 belongs to the field. Hiding the icon does not change the areas: a press there still
    // counts as an icon press.
    void iconPresses_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("iconShown");
        QTest::addColumn<int>("iconClicks");
        QTest::addColumn<int>("fieldClicks");
        QTest::newRow("on the icon") << QPoint(188, 17) << true << 1 << 0;
        QTest::newRow("icon corner") << QPoint(181, 10) << true << 1 << 0;
        QTest::newRow("just left of the icon") << QPoint(179, 17) << true << 0 << 1;
        QTest::newRow("on the text") << QPoint(30, 17) << true << 0 << 1;
        QTest::newRow("hidden icon's area") << QPoint(188, 17) << false << 1 << 0;
    }

    void iconPresses()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, iconShown);
        QFETCH(int, iconClicks);
        QFETCH(int, fieldClicks);
        ZuCourseLEIcon field(nullptr, 2);
        field.setRightIcon(QStringLiteral(":/ZuCourse/res/img/Calendar.svg"));
        field.setEditSize(201, 33);
        field.setRightIconVisible(iconShown);
        field.show();
        // Both spies watch the same click, so a row also proves that the other signal stayed
        // silent.
        QSignalSpy icon(&field, &ZuCourseLEIcon::signalIconClicked);
        QSignalSpy clicked(&field, &ZuCourseLEIcon::signalClicked);
        // The click is delivered to the field itself and not to the icon label, so the field has
        // to tell the two areas apart by position.
        QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(icon.count(), iconClicks);
        QCOMPARE(clicked.count(), fieldClicks);
    }

    void dropDown()
    {
        ZuCourseLEComboBox field(nullptr, 3);
        field.setOpenIcon(kOpenImage);
        field.setCloseIcon(kClosedImage);
        field.setEditSize(201, 33);
        field.show();
        QPushButton *arrow = field.arrow();
        QCOMPARE(arrow->geometry(), QRect(181, 10, 14, 14));
        QVERIFY(arrow->styleSheet().contains(kClosedImage));
        QSignalSpy triggered(&field, qOverload<bool>(&ZuCourseLEComboBox::signalTriggered));
        QSignalSpy clicked(&field, &ZuCourseLEComboBox::signalClicked);

        // A press on the field reports open, also when it is open already.
        for (int i = 1; i <= 2; ++i) {
            // The count rises with both presses, so an open field does not swallow the second one
            // and does not toggle shut.
            QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(30, 17));
            QCOMPARE(clicked.count(), i);
            QCOMPARE(triggered.count(), i);
            QCOMPARE(triggered.last().at(0).toBool(), true);
            QVERIFY(field.isOpen());
            QVERIFY(arrow->styleSheet().contains(kOpenImage));
        }
        QCOMPARE(field.cursorPosition(), 0); // the press places no caret

        // The arrow toggles.
        QTest::mouseClick(arrow, Qt::LeftButton);
        // The field was left open by the loop, so this first arrow press closes it and the next
        // opens it again.
        QCOMPARE(triggered.last().at(0).toBool(), false);
        QVERIFY(!field.isOpen());
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(triggered.last().at(0).toBool(), true);
        // Two reports come from the field presses and two from the arrow; the arrow adds nothing
        // to signalClicked, which stays at 2.
        QCOMPARE(triggered.count(), 4);
        QCOMPARE(clicked.count(), 2);

        // closeList is the dialog's notice: silent.
        field.closeList();
        // The last arrow press left the field open, so this is a real change of state, made
        // without a fifth report.
        QVERIFY(!field.isOpen());
        QVERIFY(arrow->styleSheet().contains(kClosedImage));
        QCOMPARE(triggered.count(), 4);
    }
};

// Supplies a main with the application object that widgets need before they can be created.
QTEST_MAIN(tst_ZuCourseEdits)
#include "tst_zucourseedits.moc"
