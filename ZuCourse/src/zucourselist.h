#pragma once
// The hall's course list page: on the left the user's courses under two foldable headings (in progress,
// ended), on the right the chosen course's panel, the series panel for a series course and the
// temporary panel for any other. It loads the list, keeps one course chosen across reloads and checks a
// course the panels want to enter (validity, then the password where needsPassword says so) before
// signalStatusJoinSuccess, which the plug-in hands to the calendar page's room-join flow. GUI thread.
#include "courseliststruct.h"
#include "zucourselistdelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QJsonObject;
class QStackedWidget;
class QStandardItemModel;
class ZuCourseListEmpty;
class ZuCourseListSeries;
class ZuCourseListTemporary;
class ZuCourseRequest;
class ZuListView;

class ZuCourseList : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseList(QWidget *parent = nullptr);
    ~ZuCourseList() override;

    void getCourseList();
    void getCourseListOnlyMenu();
    void selectedListItem(const CourseListStruct &item);
    void loadIfUnselected();
    void updateModel();

    // The reply of a list request; chooses a course unless onlyMenu.
    void showList(const QJsonObject &data, bool onlyMenu);

    const QList<CourseListDelegateStruct> &rows() const { return m_rows; }
    ZuCourseListDelegate *delegate() const { return m_delegate; }
    ZuCourseListSeries *seriesPanel() const { return m_series; }
    ZuCourseListTemporary *temporaryPanel() const { return m_temporary; }

signals:
    void signalRefresh();
    void signalSelectDefault();
    void signalSelectEmpty();
    void signalSelectItem(QString courseNumber);
    void signalStatusJoinSuccess(CourseListStruct item);
    void signalCourseRecord(QString CourseID);
    void signalCourseListOnlyMenu();
    void signalGetOnlyMenuFinash();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void initConnect();
    void load(bool onlyMenu);
    void selectDefault();
    void selectByNumber(const QString &courseNumber);
    void choose(const CourseListDelegateStruct &row);
    void fold(int courseStatus, bool folded);
    void prepare(const CourseListStruct &item);
    void join(const CourseListStruct &item);

    QList<CourseListDelegateStruct> m_rows;
    ZuListView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    ZuCourseListDelegate *m_delegate = nullptr;
    QStackedWidget *m_left = nullptr;
    QWidget *m_listPanel = nullptr;
    QWidget *m_emptyPanel = nullptr;
    QStackedWidget *m_right = nullptr;
    ZuCourseListTemporary *m_temporary = nullptr;
    ZuCourseListSeries *m_series = nullptr;
    ZuCourseListEmpty *m_empty = nullptr;
    QPointer<ZuCourseRequest> m_pending[2]; // the latest full and only-menu loads
};
