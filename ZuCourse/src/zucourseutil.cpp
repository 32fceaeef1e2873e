/*
 * Builds pieces the course pages share: a duration text, two scroll bar style sheets, a styled
 * card, a wired-up section list and a caption width. No helper keeps state between calls;
 * formatDuration needs the single instance, while the widget and style helpers are static. The
 * container and the proxy made here get Qt parents, so callers do not delete them.
 */
#include "zucourseutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScroller>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QWidget>

ZuCourseUtil *ZuCourseUtil::getInstance()
{
    static ZuCourseUtil *const instance = new ZuCourseUtil; // never deleted, as the pages expect
    return instance;
}

QString ZuCourseUtil::formatDuration(const int &minutes) const
{
    // Exactly 60 stays in minutes; 61 becomes 1 hour 1 minute, and 120 becomes 2 hours 0 minutes,
    // the minute part being written even when it is zero.
    if (minutes <= 60)
        return QStringLiteral("%1%2").arg(minutes).arg(tr("Minute"));
    return QStringLiteral("%1%2%3%4").arg(minutes / 60).arg(tr("Hour")).arg(minutes % 60).arg(tr("Minute"));
}

QString ZuCourseUtil::listScrollBarStyle()
{
    return QStringLiteral(
        "QScrollBar:vertical{width:8px;background:#FFFFFF;padding-top:2px;padding-bottom:2px;}"
        "QScrollBar::handle:vertical{background:rgba(0,0,0,25%);border-radius:4px;min-height:20px;}"
        "QScrollBar::handle:vertical:hover{background:rgba(0,0,0,50%);border-radius:4px;min-height:20px;}"
        "QScrollBar::sub-line:vertical{height:9px;subcontrol-position:top;border-image:url(:/images/a1.png);}"
        "QScrollBar::add-line:vertical{height:9px;subcontrol-position:bottom;border-image:url(:/images/a3.png);}"
        "QScrollBar::sub-line:vertical:hover{border-image:url(:/images/a2.png);}"
        "QScrollBar::add-line:vertical:hover{border-image:url(:/images/a4.png);}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#FFFFFF;border-radius:4px;}");
}

QString ZuCourseUtil::darkScrollBarStyle()
{
    // arg() fills the lowest-numbered marker first, so the order of the two calls matters: 4 goes
    // to %1 (corner radius and arrow size) and 8 to %2 (bar width). A radius of half the width
    // gives the handle round ends.
    return QStringLiteral(
        "QScrollBar:vertical {width:%2px;padding-right:0px;background: rgba(0,0,0,0);margin: 0px 0px 0px 0px;"
        "border-radius: %1px;border: none;}"
        "QScrollBar::handle:vertical {background: #5E637A;min-height:20px;border-radius: %1px;border: none;}"
        "QScrollBar::handle:vertical:hover {background: #5E637A;margin: 0px 0px 0px 0px;border-radius: %1px;"
        "border: none;}"
        "QScrollBar::handle:vertical:pressed {background: #5E637A;margin: 0px 0px 0px 0px;border-radius: %1px;"
        "border: none;}"
        "QScrollBar::add-line:vertical {background: transparent;height: 0px;subcontrol-position: bottom;"
        "subcontrol-origin: margin;}"
        "QScrollBar::sub-line:vertical {background: transparent;height: 0px;subcontrol-position: top;"
        "subcontrol-origin: margin;}"
        "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical {border: 1px solid grey;width: %1px;"
        "height: %1px;background: white;}"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {background: none;}")
        .arg(4)
        .arg(8);
}

QVBoxLayout *ZuCourseUtil::panelColumn(QWidget *page, const QString &style, QWidget **card)
{
    // The constructor installs the layout on page, so page must not have a layout yet.
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *container = new QWidget(page);
    container->setObjectName(QStringLiteral("widgetDetailContainer"));
    container->setAttribute(Qt::WA_StyledBackground);
    container->setStyleSheet(style);
    outer->addWidget(container);
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (card)
        *card = container;
    return column;
}

QSortFilterProxyModel *ZuCourseUtil::setUpSectionList(
    QListView *view, QAbstractItemDelegate *delegate, QStandardItemModel *model, int spacing)
{
    // The view owns the proxy only. Neither setSourceModel nor setItemDelegate takes ownership, so
    // the caller keeps model and delegate alive while the view uses them.
    auto *proxy = new QSortFilterProxyModel(view);
    proxy->setSourceModel(model);
    proxy->setFilterRole(Qt::UserRole);
    proxy->setDynamicSortFilter(true);
    view->setObjectName(QStringLiteral("courseListView"));
    view->setItemDelegate(delegate);
    view->setSpacing(spacing);
    view->setModel(proxy);
    // ListMode by itself runs top to bottom without wrapping. These explicit settings make items
    // flow left to right and break to a new line when the width is used up, and Adjust repeats the
    // layout when the view is resized.
    view->setWrapping(true);
    view->setViewMode(QListView::ListMode);
    view->setFlow(QListView::LeftToRight);
    view->setResizeMode(QListView::Adjust);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(view, QScroller::LeftMouseButtonGesture);
    // The selector matches the object name set above; change both together.
    view->setStyleSheet(QStringLiteral("QListView#courseListView{background-color:transparent;border: 0px;}"));
    return proxy;
}

int ZuCourseUtil::captionWidth(const QWidget *widget)
{
    // The cast also yields null for a null widget, which then gets the default width.
    const auto *label = qobject_cast<const QLabel *>(widget);
    if (!label)
        return 100;
    label->ensurePolished(); // the style sheet's font decides the width
    // The 8 px are spare room around the text: a 110 px text gives 118, a text of 92 px or less
    // gives 100.
    return qMax(100, label->fontMetrics().horizontalAdvance(label->text()) + 8);
}
