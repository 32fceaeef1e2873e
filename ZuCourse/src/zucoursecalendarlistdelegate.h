#pragma once
// Paints the rows of the calendar page's day list (a heading of the day, a heading of the ended sections,
// section rows with their action button) and reports presses: on the action area signalButtonClicked,
// elsewhere on a section row signalItemDetail. A click gate lets one press through until the list opens
// it again. GUI thread.
#include "courseliststruct.h"

#include <QPixmap>
#include <QSize>
#include <QPainterPath>
#include <QStyledItemDelegate>

class ZuCourseCalendarListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ZuCourseCalendarListDelegate(QObject *parent = nullptr);
    ~ZuCourseCalendarListDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    void setClickable(bool clickable) { m_clickable = clickable; }
    bool isClickable() const { return m_clickable; }
    QSize itemSize() const { return m_itemSize; }
    void setItemSize(const QSize &size) { m_itemSize = size; }

    // The action area of a section row painted in rect (also where presses count as the button).
    static QRectF actionArea(const QRectF &rowRect);
    // A rounded row or card: every corner a quadratic curve through the rectangle's corner point.
    static QPainterPath roundedRow(const QRectF &r, qreal radius);

signals:
    void signalButtonClicked(CourseListStruct item);
    void signalItemDetail(CourseListStruct item);

private:
    void paintHeading(QPainter *painter, const QRectF &rect, const CourseListStruct &item) const;
    void paintSection(QPainter *painter, const QRectF &rect, const CourseListStruct &item) const;

    QSize m_dayHeadingSize { 753, 35 };
    QSize m_endedHeadingSize { 753, 20 };
    QSize m_itemSize { 753, 88 };
    bool m_clickable = true;
    QPixmap m_badge; // the presenter's corner badge, scaled once
};
