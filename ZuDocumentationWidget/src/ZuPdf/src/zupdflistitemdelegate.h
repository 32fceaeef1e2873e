#pragma once
// Paints one page picture, loaded from its file at every paint, scaled to the list width. A page whose
// file is missing or unreadable is painted as an empty white page of the same size, so the pages after it
// stay where the pen board expects them. GUI thread only.

#include <QSize>
#include <QStyledItemDelegate>

class ZuPdfListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ZuPdfListItemDelegate(QObject *parent = nullptr);
    ~ZuPdfListItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setPageSize(const QSize &size);
    void setItemWidth(int width);
    QSize itemSize() const { return m_itemSize; }
    QSize pageSize() const { return m_pageSize; }

private:
    mutable QSize m_itemSize { 100, 100 };
    int m_listWidth = 0;
    mutable QSize m_pageSize { -1, -1 };
};
