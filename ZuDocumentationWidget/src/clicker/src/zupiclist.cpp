/*
 * Holds the answer records in a flat list model and draws them as equally sized picture cells. The
 * model hands out a whole record under the display role, and the delegate unpacks it and loads the
 * picture from shownPath while painting.
 */
#include "zupiclist.h"

#include <QDebug>
#include <QImage>
#include <QPainter>

void ZuPicListModel::append(const SubjectAnswerRecord &record)
{
    beginInsertRows(QModelIndex(), m_records.size(), m_records.size());
    m_records.append(record);
    endInsertRows();
}

void ZuPicListModel::clear()
{
    // With no rows the last index would be -1, which is not a valid range for beginRemoveRows.
    if (m_records.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_records.size() - 1);
    m_records.clear();
    endRemoveRows();
}

// A flat list: rows have no children, so a valid parent has none.
int ZuPicListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_records.size(); }

QVariant ZuPicListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || role != Qt::DisplayRole)
        return QVariant();
    return QVariant::fromValue(m_records.at(index.row()));
}

ZuPicListDelegate::ZuPicListDelegate(int width, int height, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_size(width, height)
{
}

void ZuPicListDelegate::setItemSize(int width, int height)
{
    m_size = QSize(width, height);
    // The size is shared by all rows, so the signal carries no particular index; a view lays its
    // items out again on it.
    emit sizeHintChanged(QModelIndex());
}

void ZuPicListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (!index.isValid() || !value.canConvert<SubjectAnswerRecord>())
        return;
    const SubjectAnswerRecord record = value.value<SubjectAnswerRecord>();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xFF333333));
    painter->drawRect(option.rect);
    // The file is read on every paint. A record without a path, or with an unreadable file, shows
    // just the dark cell drawn above.
    const QImage picture = record.shownPath.isEmpty() ? QImage() : QImage(record.shownPath);
    if (!picture.isNull()) {
        qDebug() << "recyt =======" << option.rect;
        // Stretched to the item size without keeping the aspect ratio.
        painter->drawImage(option.rect.topLeft(), picture.scaled(m_size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    painter->restore();
}

QSize ZuPicListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return m_size; }
