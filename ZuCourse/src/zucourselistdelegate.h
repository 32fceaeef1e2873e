#pragma once
// One row of the course list page and the delegate that paints the list: two foldable headings (in
// progress, ended) and a row per course with its icon, name (11 characters, then "...") and presenter;
// the chosen course is highlighted. A release without a drag is a click: on a heading it folds or unfolds
// that group, on a course it chooses it. GUI thread.
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class ZuCourseDragWatch;

struct CourseListDelegateStruct
{
    static constexpr int kRole = Qt::UserRole + 1;

    bool isHeader = false;
    int headerType = 1;
    int courseStatus = 0; // 1 in progress, 2 ended (the group)
    int classPeriod = 1; // 2 series, 1 any other course
    QString deliverId;
    QString courseSectionId;
    QString courseNumber;
    QString courseName;
    bool isLecturer = false;
    QString lecturerName;
    bool isFolded = false;
};
Q_DECLARE_METATYPE(CourseListDelegateStruct)

class ZuCourseListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ZuCourseListDelegate(QObject *parent = nullptr);
    ~ZuCourseListDelegate() override;

    QString selectedDeliverId() const { return m_selectedDeliverId; }
    void setSelectedDeliverId(const QString &deliverId) { m_selectedDeliverId = deliverId; }
    bool isFolded(int courseStatus) const { return courseStatus == 1 ? m_topFolded : m_bottomFolded; }
    void watch(QAbstractItemView *view);
    // A course name as it is drawn.
    static constexpr int kNameWidth = 200;
    static QString shownName(const QString &name);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

signals:
    void signalCourseListTop(bool status);
    void signalCourseListBottom(bool status);
    void signalCourseListItem(CourseListDelegateStruct item);

private:
    QSize m_headerSize { 390, 32 };
    QSize m_itemSize { 390, 86 };
    bool m_topFolded = false;
    bool m_bottomFolded = false;
    QString m_selectedDeliverId;
    ZuCourseDragWatch *m_drag;
};
