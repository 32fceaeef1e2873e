#pragma once
// The course list page's panel for a series course: its name, presenter, number and progress (ended
// sections of all), and its sections grouped into in progress, not started and ended. A section's button
// checks the section with the platform (and its password where one is needed, not remembered) before
// signalStatusJoinSuccess; an ended section's button asks for its record; the rest of a row opens the
// section's detail dialog. Only the reply to the latest selection is shown. GUI thread.
#include "courseliststruct.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QJsonObject;
class QLabel;
class QProgressBar;
class QSortFilterProxyModel;
class QStandardItemModel;
class ZuCourseListSeriesDelegate;
class ZuCourseRequest;
class ZuListView;

class ZuCourseListSeries : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseListSeries(QWidget *parent = nullptr);
    ~ZuCourseListSeries() override;

    void getCourseListSeries(CourseListStruct item);
    void updateListView();
    void showReply(const QJsonObject &data);

    const QList<CourseListStruct> &sections() const { return m_sections; }
    ZuCourseListSeriesDelegate *delegate() const { return m_delegate; }

signals:
    void signalStatusJoinSuccess(CourseListStruct item);
    void signalCourseRecord(QString CourseID);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void initConnect();
    void buttonClicked(const CourseListStruct &item);
    void itemDetail(const CourseListStruct &item);

    CourseListStruct m_series;
    QLabel *m_title = nullptr;
    QLabel *m_presenter = nullptr;
    QLabel *m_courseId = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QList<CourseListStruct> m_sections;
    ZuListView *m_view = nullptr;
    ZuCourseListSeriesDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    int m_endCount = 0;
    int m_noStartCount = 0;
    int m_startCount = 0;
    QPointer<ZuCourseRequest> m_pending;
};
