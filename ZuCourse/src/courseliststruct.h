#pragma once
// The course or section record that the course pages hand to each other, keep in item models (role
// Qt::UserRole + 1) and pass to the room-join flow. Registered with the meta-type system as
// "CourseListStruct", so it travels through queued signals and QVariant. Plain value; any thread.
#include <QDateTime>
#include <QMetaType>
#include <QString>

class CourseZoneTimes;
class QJsonObject;

struct CourseListStruct
{
    static constexpr int kRole = Qt::UserRole + 1; // 257: the role list models keep the record under

    // Course and section states as the pages test them.
    enum Status { InProgress = 1, Ended = 2, NotStarted = 3 };

    bool isHeader = false;   // a heading row; carries only headerType, headerDate or courseStatus
    int headerType = 1;      // day list heading: 1 open courses (shows headerDate), 2 ended courses
    QDateTime headerDate;
    int courseStatus = 0;    // Status
    int classPeriod = 1;     // 1 single course, 2 one section of a series
    QString deliverId;
    QString courseSectionId; // the room id of a join
    QString courseNumber;
    QString courseName;
    QDateTime teachStartTime;
    QDateTime teachEndTime;
    int courseLength = 0;    // minutes
    QString lengthString;
    int passwordFlag = 0;    // 1: the course has a password
    QString coursePassword;
    bool isLecturer = false; // the signed-in user presents it
    // The room's master for everyone: only a reply that names the teacher fills it (the join search's and
    // the temporary course's "teacherId", the section detail's "creator"); empty: not known yet.
    QString teacherId;
    QString lecturerName;
    QString lecturerLabel;
    int autoOnstageFlag = 0;
    int autoSilentFlag = 0;
    int courseModeType = 0;  // 1 class, otherwise meeting
    int isCreator = 0;
    bool isButtonPressed = false;

    // The server's state 0 (not started), 1 (in progress), 2 (ended) as NotStarted, InProgress, Ended;
    // any other value leaves courseStatus as it is.
    void applyServerStatus(int serverStatus);

    // Filling from one object of a reply. Members that a reply kind does not carry keep their values; only
    // the join search names the teacher.
    void fillCourseDetail(const QJsonObject &course);                // course detail (share)
    // day list: "noEndList" or "endList"; times in zone when given (the system zone, kept for a reply)
    void fillDayListItem(const QJsonObject &section, bool ended, const CourseZoneTimes *zone = nullptr);
    void fillSeriesSection(const QJsonObject &section, int listStatus); // series: Status of its list
    void fillJoinSearch(const QJsonObject &course, const QString &uuid); // uuid: the signed-in user

    // The keys every section object carries (ids, section name, period, section length); times as local
    // time, or in zone when it is given.
    void fillSection(const QJsonObject &section, const CourseZoneTimes *zone = nullptr);

    // "yyyy-MM-dd hh:mm:ss", exactly; anything else gives an invalid date-time. A local time converts
    // through the C library, which reads the zone again on every call; CourseZoneTimes keeps the zone's
    // offset, so the rows of a long reply ask its rules about once.
    static QDateTime parseTime(const QString &text);
    static QDateTime parseTime(const QString &text, const CourseZoneTimes &zone);
};

Q_DECLARE_METATYPE(CourseListStruct)
