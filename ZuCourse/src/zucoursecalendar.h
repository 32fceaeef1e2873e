#pragma once
// The course plug-in's first hall page: a month calendar with the number of the user's sections per day,
// the create (role 1 only) and join buttons and "Today" on the left, the chosen day's sections or an
// empty state on the right. It opens the join and create dialogs, keeps the day list fresh when a
// section starts or ends, runs the one-time update check and shows the session's messages for a network
// error and for an account signed in elsewhere (which restarts the program). GUI thread.
#include "courseliststruct.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LfRemoteCalendar;
class QPushButton;
class QStackedWidget;
class QTimer;
class ZuCourseButton;
class ZuCourseCalendarList;
class ZuCourseJoin;
class ZuLoadingWidget;

class ZuCourseCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseCalendar(QWidget *parent = nullptr);
    ~ZuCourseCalendar() override;

    // The near-time refresh period (2000 ms unless a test sets another).
    void setRefreshInterval(int ms);

    void setRole(int role) { m_role = role; }
    void clickToday();
    void refreshCourseList(const QDate &date, int flag);
    void getMonthSectionCount(const QString &month);
    void getShareCourseDetail(const QString &deliverId);
    void getCourseSearch(const QString &courseNumber, bool searchAtOnce);

    // The room-join flow: the room's teacher is learned from the platform (ZuCourseTeacher; a join that
    // cannot learn it stops with a tip), the current course becomes the room's course information, the
    // settings plug-in's device check runs when it is loaded, the room window opens and the session library
    // joins the room. A join result for that room shows or closes the room window; only the first one acts.
    void setJoinRoom();
    void setCurrentCourse(const CourseListStruct &item) { m_currentCourse = item; }
    bool isJoining() const { return m_joining; }
    ZuLoadingWidget *loadingWidget() const { return m_loading; }
    // How long a join counts as under way (20000 ms unless a test sets another); read at each join.
    static void setJoinBusyInterval(int ms);

    ZuCourseCalendarList *dayList() const { return m_dayList; }
    LfRemoteCalendar *calendar() const { return m_calendar; }
    QList<QDateTime> nearStartTimes() const { return m_nearStart; }
    QList<QDateTime> nearEndTimes() const { return m_nearEnd; }

signals:
    void signalRedirectDetail(QString courseNumber);
    void signalStatusJoinSuccess(CourseListStruct item);
    void signalShareCourseDetail(QString deliverId);
    void signalCourseShare(CourseListStruct item);
    void signalCourseRecord(QString CourseID);
    void signalCourseListOnlyMenu();
    void signalSelectedListItem(CourseListStruct item);

private:
    void initUI();
    void initConnect();
    void dayChosen(const QDate &date);
    void goToday();
    void createCourse();
    void searchSucceeded(const CourseListStruct &item);
    void applyAccepted(const QString &msg);
    void validCourse(const CourseListStruct &item, std::function<void()> onValid);
    void refreshNearTimes();
    void deviceLogout();
    void networkError();
    void tip(const QString &text);
    void joinRequested(const CourseListStruct &item);
    // The join's steps from the course information on, once the room's teacher is known; timer is the
    // join's busy interval.
    void enterRoom(const CourseListStruct &course, const QString &teacherId, QTimer *timer);
    void endJoinBusy();
    void joinRoomResult(const QString &roomId, bool ok, const QString &msg);

    LfRemoteCalendar *m_calendar = nullptr;
    ZuCourseCalendarList *m_dayList = nullptr;
    ZuCourseButton *m_pbToday = nullptr;
    QPushButton *m_pbCreate = nullptr;
    QPushButton *m_pbJoin = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_widgetEmpty = nullptr;
    QPointer<ZuCourseJoin> m_join;
    CourseListStruct m_currentCourse;
    QTimer *m_refreshTimer = nullptr;
    int m_tick = 0;
    int m_role = 0;
    bool m_logoutShown = false;
    bool m_joining = false;
    ZuLoadingWidget *m_loading = nullptr;
    QPointer<QTimer> m_joinTimer; // the busy interval of the join under way
    QString m_joinRoomId;         // the room whose first join result this page still waits for
    QList<QDateTime> m_nearStart;
    QList<QDateTime> m_nearEnd;
};
