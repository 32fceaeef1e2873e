#pragma once
// The subjective answer viewer's picture list: one row per shown answer, painted from the record's
// scaled copy at one item size for all rows. GUI thread.

#include <QAbstractListModel>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

struct SubjectAnswerRecord
{
    QString localPath;
    QString address;
    QString userName;
    int pageCount = 1;
    QString key;
    QString shownPath;
};
Q_DECLARE_METATYPE(SubjectAnswerRecord)

class ZuPicListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void append(const SubjectAnswerRecord &record);
    void clear();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<SubjectAnswerRecord> m_records;
};

class ZuPicListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ZuPicListDelegate(int width, int height, QObject *parent = nullptr);
    void setItemSize(int width, int height);
    QSize itemSize() const { return m_size; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSize m_size;
};
