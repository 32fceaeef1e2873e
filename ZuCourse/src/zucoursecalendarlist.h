#pragma once
// The calendar page's list of one day's course sections: sections not yet ended, then under a heading the
// ended ones. It asks the platform for a day and shows a reply only when that day is the day the page
// shows, so quick day changes and late replies never mix days. Pressing a section's button checks the
// section with the platform (and its password where one is needed) and reports signalStatusJoinSuccess;
// pressing the rest of a row opens the section's detail dialog. It never joins a room itself. GUI thread.
#include "courseliststruct.h"

#include <QDateTime>
#include <QWidget>

class QJsonObject;
class CourseZoneTimes;
class QSortFilterProxyModel;
class QStandardItemModel;
class ZuCourseCalendarListDelegate;
class ZuListView;

class ZuCourseCalendarList : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseCalendarList(QWidget *parent = nullptr);
    ~ZuCourseCalendarList() override;

    void setCurrentDate(const QString &day); // "yyyy-MM-dd": the day the page shows
    void getCourseCalendarList(const QDateTime &date);
    void enableItemClick();

    // The reply to a request for date: shown only when date is the day the page shows.
    void handleReply(const QDateTime &date, const QJsonObject &data);

    ZuCourseCalendarListDelegate *delegate() const { return m_delegate; }
    QList<CourseListStruct> rows() const { return m_rows; }

public slots:
    void handleCourseListItemClicked(const CourseListStruct &item);
    void handleCourseListItemDetail(const CourseListStruct &item);

signals:
    void signalSearchCourseList(QDateTime date);
    void signalDataList();
    void signalDataEmpty();
    void signalNearStartAdd(QDateTime time);
    void signalNearEndAdd(QDateTime time);
    void signalStatusJoinSuccess(CourseListStruct item);
    void signalShowTips(QString msg);
    void signalCourseRecord(QString CourseID);
    void signalCourseRecord(CourseListStruct item);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    CourseListStruct sectionRow(const QJsonObject &section, bool ended, qint64 nowMs, const CourseZoneTimes *zone);

    ZuListView *m_view = nullptr;
    ZuCourseCalendarListDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QDateTime m_currentDate;
    QList<CourseListStruct> m_rows;
    struct Captions
    {
        QString duration; // "DurationText" and the colon
        QString endless; // a section without an end ("Forver")
        QString lecturer; // "PresenterNameText" and the colon
    } m_captions;
    static Captions captions();
    void retranslateRows();
    CourseListStruct m_lastClicked;
    QString m_currentDay;
};
