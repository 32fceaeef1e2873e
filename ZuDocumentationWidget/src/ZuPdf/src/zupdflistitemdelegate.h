#pragma once
// Paints one page picture from its file, scaled to the list width. A page whose file is missing or
// unreadable (it could not be rendered or written) is painted as a grey error tile of the same size, so
// the pages after it stay where the pen board expects them. The picture as painted (already scaled) is
// kept in the process's QPixmapCache under the file's path, time and size, so scrolling does not decode
// the PNG again at every frame; what the cache cannot hold is loaded anew. GUI thread only.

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
    // On by default; off paints straight from the file every time.
    void setPageCacheEnabled(bool enabled) { m_cacheEnabled = enabled; }

private:
    static void paintErrorTile(QPainter *painter, const QRect &target);
    QPixmap scaledPage(const QString &path) const;

    bool m_cacheEnabled = true;
    mutable QSize m_itemSize { 100, 100 };
    int m_listWidth = 0;
    mutable QSize m_pageSize { -1, -1 };
};
