#include "zupdflistitemdelegate.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>

ZuPdfListItemDelegate::ZuPdfListItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ZuPdfListItemDelegate::~ZuPdfListItemDelegate() = default;

void ZuPdfListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap page = scaledPage(index.data(Qt::DisplayRole).toString());
    const QRect target(option.rect.topLeft(), m_itemSize);
    if (page.isNull())
        paintErrorTile(painter, target);
    else
        painter->drawPixmap(target, page); // 1:1 when it comes from the cache
    painter->drawRect(target);
}

// A listed page without a readable picture could not be rendered or written: a grey tile with a
// warning mark, so it is not taken for a blank page.
void ZuPdfListItemDelegate::paintErrorTile(QPainter *painter, const QRect &target)
{
    painter->save();
    painter->fillRect(target, QColor(0xe6, 0xe6, 0xe6));
    const int side = std::max(8, std::min(target.width(), target.height()) / 6);
    const QRect mark(target.center() - QPoint(side / 2, side / 2), QSize(side, side));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x8a, 0x8a, 0x8a));
    painter->drawEllipse(mark);
    painter->setBrush(QColor(0xe6, 0xe6, 0xe6));
    const int bar = std::max(2, side / 8);
    painter->drawRect(QRect(mark.center().x() - bar / 2, mark.top() + side / 5, bar, side * 2 / 5));
    painter->drawEllipse(QRect(mark.center().x() - bar / 2, mark.bottom() - side / 5 - bar, bar, bar));
    painter->restore();
}

// The file's picture at the item size, drawn as paint would draw it straight into the view; the picture
// itself when it is not kept.
QPixmap ZuPdfListItemDelegate::scaledPage(const QString &path) const
{
    const QFileInfo info(path);
    const auto key = [&] {
        return QStringLiteral("zupdfpage|%1|%2|%3|%4x%5")
            .arg(path)
            .arg(info.lastModified().toMSecsSinceEpoch())
            .arg(info.size())
            .arg(m_itemSize.width())
            .arg(m_itemSize.height());
    };
    QPixmap page;
    if (m_cacheEnabled && m_itemSize.width() > 100 && QPixmapCache::find(key(), &page))
        return page;
    // Not QPixmap(path): that would put the whole page into the same cache and push the scaled pages out.
    const QPixmap pixmap = QPixmap::fromImage(QImage(path));
    if (pixmap.isNull())
        return QPixmap();
    if (m_pageSize == QSize(-1, -1))
        m_pageSize = pixmap.size();
    if (m_itemSize.width() <= 100 && m_itemSize.height() <= 100)
        m_itemSize = QSize(m_listWidth, int(double(pixmap.height()) * m_listWidth / pixmap.width()));
    // Two visible pages must fit, or the cache would only churn.
    const qint64 bytes = qint64(m_itemSize.width()) * m_itemSize.height() * 4;
    if (!m_cacheEnabled || m_itemSize.isEmpty() || bytes * 2 > qint64(QPixmapCache::cacheLimit()) * 1024)
        return pixmap;
    page = QPixmap(m_itemSize);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(QPoint(0, 0), m_itemSize), pixmap);
    }
    QPixmapCache::insert(key(), page);
    return page;
}

QSize ZuPdfListItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return m_itemSize; }

void ZuPdfListItemDelegate::setPageSize(const QSize &size) { m_pageSize = size; }

void ZuPdfListItemDelegate::setItemWidth(int width)
{
    m_listWidth = width;
    if (m_pageSize.width() > 0)
        m_itemSize = QSize(width, int(double(m_pageSize.height()) * width / m_pageSize.width()));
    emit sizeHintChanged(QModelIndex());
}
