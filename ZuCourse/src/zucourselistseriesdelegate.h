#pragma once
// Paints the rows of a series course's section list: a heading per group ("进行中", "未开始", "已结束")
// and a white card per section with its name, start, length and an action button whose look and text
// follow the section's state. A press on the button shows it pressed; a release there without a drag
// reports signalButtonClicked, at most once per 100 ms. A press elsewhere on a section reports
// signalItemDetail at once. GUI thread.
#include "courseliststruct.h"

#include <QStyledItemDelegate>

class QAbstractItemView;
class ZuCourseDragWatch;

class ZuCourseListSeriesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ZuCourseListSeriesDelegate(QObject *parent = nullptr);
    ~ZuCourseListSeriesDelegate() override;

    void setItemWidth(int width);
    // Drags on view no longer end in a click.
    void watch(QAbstractItemView *view);
    // The button's click area in a row of rect (option rectangle).
    static QRect clickArea(const QRect &rect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

signals:
    void signalButtonClicked(CourseListStruct item);
    void signalItemDetail(CourseListStruct item);

private:
    QSize m_headerSize { 753, 17 };
    QSize m_itemSize { 753, 88 };
    bool m_clickGate = false;
    ZuCourseDragWatch *m_drag;
};
