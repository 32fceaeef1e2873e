#include "zupdflistitemdelegate.h"

#include <QPainter>
#include <QPixmap>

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
    const QPixmap pixmap(index.data(Qt::DisplayRole).toString());
    if (!pixmap.isNull()) {
        if (m_pageSize == QSize(-1, -1))
            m_pageSize = pixmap.size();
        if (m_itemSize.width() <= 100 && m_itemSize.height() <= 100)
            m_itemSize = QSize(m_listWidth, int(double(pixmap.height()) * m_listWidth / pixmap.width()));
    }
    const QRect target(option.rect.topLeft(), m_itemSize);
    if (pixmap.isNull())
        painter->fillRect(target, Qt::white);
    else
        painter->drawPixmap(target, pixmap);
    painter->drawRect(target);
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
