/*
 * Builds a calendar's widget tree in steps and then wires it up by object name. buildCalendarForm
 * supplies the column, the strip functions append to it from top to bottom in call order, and
 * addDayCells fills the day grid. The functions that take the form find their parts with findChild
 * and use the result unchecked, so the named strips, buttons and labels must exist before those
 * functions run. No state is kept here: the widgets and layouts belong to their Qt parents.
 */
#include "calendarform_p.h"

#include "calendaritembase_p.h"

#include "zuretranslate.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The returned column is installed on the background, so its parentWidget() is "CalendarBg"; the
// strip functions rely on this to parent what they add.
QVBoxLayout *buildCalendarForm(QWidget *form, const char *objectName, const QSize &size, const QString &styleSheet,
    int formMargin, int spacing, int bottomMargin)
{
    form->setObjectName(QString::fromLatin1(objectName));
    // A size with a negative side, such as a default-constructed QSize, is invalid and leaves the
    // form's size alone; 0 x 0 counts as valid.
    if (size.isValid())
        form->resize(size);
    form->setStyleSheet(styleSheet);
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(formMargin, formMargin, formMargin, formMargin);
    auto *background = new QWidget(form);
    background->setObjectName(QStringLiteral("CalendarBg"));
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setSpacing(spacing);
    column->setContentsMargins(4, 4, 4, bottomMargin);
    return column;
}

QHBoxLayout *addCalendarStrip(QVBoxLayout *column, const char *objectName, int height)
{
    auto *strip = new QWidget(column->parentWidget());
    strip->setObjectName(QString::fromLatin1(objectName));
    strip->setFixedHeight(height);
    column->addWidget(strip);
    auto *row = new QHBoxLayout(strip);
    // The row takes the strip's whole height: a margin above a title as high as its strip would set it lower
    // than the arrows beside it.
    const QMargins margins = row->contentsMargins();
    row->setContentsMargins(margins.left(), 0, margins.right(), 0);
    return row;
}

QPushButton *calendarTitleButton(QHBoxLayout *titleRow, const char *objectName, const QString &text)
{
    auto *button = new QPushButton(text, titleRow->parentWidget());
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFixedSize(20, 20);
    titleRow->addWidget(button);
    return button;
}

// The binding keeps context and the entries of names as raw pointers and reads them again at each
// language change, so they must outlive the labels, as string literals do. The array itself is not
// kept.
void addWeekStrip(QVBoxLayout *column, int height, int spacing, const char *context, const char *const (&names)[7],
    WeekDayLayout layout)
{
    QHBoxLayout *weekRow = addCalendarStrip(column, "widgetWeek", height);
    weekRow->setSpacing(spacing);
    // Drops the side margins that addCalendarStrip kept, so the labels can use the strip's full
    // width.
    weekRow->setContentsMargins(0, 0, 0, 0);
    // This stretch and its twin after the loop share the free width equally, which holds the
    // labels together in the middle.
    if (layout == WeekDayLayout::Packed)
        weekRow->addStretch();
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(weekRow->parentWidget());
        label->setObjectName(QStringLiteral("lab_Day_%1").arg(i));
        const char *name = names[i];
        ZuRetranslate::bind(label, [label, context, name] {
            label->setText(context ? QCoreApplication::translate(context, name) : QString::fromUtf8(name));
        });
        if (layout == WeekDayLayout::Spread)
            label->setAlignment(Qt::AlignCenter);
        weekRow->addWidget(label);
    }
    if (layout == WeekDayLayout::Packed)
        weekRow->addStretch();
}

// An empty result leaves the title as it is, so a calendar with nothing to show yet does not blank
// it.
void followLanguage(QLabel *title, const std::function<QString()> &text)
{
    ZuRetranslate::bind(title, [title, text] {
        const QString shown = text();
        if (!shown.isEmpty())
            title->setText(shown);
    });
}

void addDayGridStrip(QVBoxLayout *column)
{
    auto *days = new QWidget(column->parentWidget());
    days->setObjectName(QStringLiteral("widgetDays"));
    auto *daysRow = new QHBoxLayout(days);
    daysRow->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    // addDayCells finds the grid by this name.
    grid->setObjectName(QStringLiteral("gridLayoutDays"));
    daysRow->addStretch();
    daysRow->addLayout(grid);
    daysRow->addStretch();
    // The stretch factor gives the day grid the height left over by the strips, whose heights are
    // fixed.
    column->addWidget(days, 1);
}

// Needs addDayGridStrip to have run on this form. The grid's parent widget becomes the owner of
// the cells, so the returned list only refers to them.
QList<CLfCalendarItemI *> addDayCells(QWidget *form, const std::function<CalendarItemBase *()> &makeCell,
    const std::function<void(int index, int monthOffset)> &onClick)
{
    QList<CLfCalendarItemI *> cells;
    auto *grid = form->findChild<QGridLayout *>(QStringLiteral("gridLayoutDays"));
    grid->setSpacing(8);
    // Five weeks are not enough: a 31-day month that begins on a Saturday has 6 cells before it
    // and needs 6 + 31 = 37, more than 5 x 7 = 35.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            CalendarItemBase *cell = makeCell();
            grid->addWidget(cell, row, column, Qt::AlignCenter);
            cells.append(cell);
            // With form as the context object, the connection also ends when the form is
            // destroyed, so onClick may capture the form.
            QObject::connect(cell, &CalendarItemBase::sigMouseClick, form, onClick);
        }
    }
    return cells;
}

void connectMonthButtons(
    QWidget *form, const std::function<void()> &onLastButton, const std::function<void()> &onNextButton)
{
    QObject::connect(
        form->findChild<QPushButton *>(QStringLiteral("btn_LastMonth")), &QPushButton::clicked, form, onLastButton);
    QObject::connect(
        form->findChild<QPushButton *>(QStringLiteral("btn_NextMonth")), &QPushButton::clicked, form, onNextButton);
}

// Sheets set on the widgets themselves win over the form's own sheet, so this look holds whatever
// colours the form was built with. The title must be named "lab_YearMonthHint", or its rule does
// not match.
void applyCourseHeaderLook(QWidget *form, QLabel *title)
{
    form->findChild<QPushButton *>(QStringLiteral("btn_LastYear"))->hide();
    form->findChild<QPushButton *>(QStringLiteral("btn_NextYear"))->hide();
    title->setStyleSheet(QStringLiteral("QWidget#lab_YearMonthHint{color: #FFFFFF;font-size: 14px;letter-spacing: "
                                        "4px;                                    font-family: \"Microsoft "
                                        "Yahei\";font-weight: 600;}"));
    form->findChild<QWidget *>(QStringLiteral("widgetTitle"))
        ->setStyleSheet(QStringLiteral("QWidget#widgetTitle{border:0px;}"));
    auto *week = form->findChild<QWidget *>(QStringLiteral("widgetWeek"));
    week->setStyleSheet(QStringLiteral("QWidget#widgetWeek{border-bottom:1 px solid rgba(235, 235, 235, 255);}"));
    for (int i = 0; i < 7; ++i)
        week->findChild<QLabel *>(QStringLiteral("lab_Day_%1").arg(i))
            ->setStyleSheet(QStringLiteral(
                "QLabel{color: #FFFFFF;font-size: 14px;font-weight: 400;font-family: \"Microsoft Yahei\";}"));
}
