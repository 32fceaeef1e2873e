#pragma once
// Paints the live pop-up's list (date headers and course rows) and turns a press on a row's start area
// into startLive. Stateless; its parent is the list view.
#include <QStyledItemDelegate>

struct LiveItemData
{
    QString liveId;
    QString liveName;
    QString date; // "yyyy-MM-dd"
    QString timeRange; // "hh:mm-hh:mm"
    QString subjectName;
    QString teacher;
    qint64 duration = 0; // seconds
};
Q_DECLARE_METATYPE(LiveItemData)

namespace LiveRole {
constexpr int kIsHeader = Qt::UserRole; // 256
constexpr int kItem = Qt::UserRole + 1; // 257: LiveItemData
constexpr int kDate = Qt::UserRole + 2; // 258
} // namespace LiveRole

class LiveListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit LiveListDelegate(QObject *parent = nullptr);

    static QRect startArea(const QRect &item) { return QRect(item.left() + 307, item.top() + 16, 92, 36); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

signals:
    void startLive(int iRow);
};
