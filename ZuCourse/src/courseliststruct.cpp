/*
 * Turns objects from several kinds of JSON reply into course records. Each fill method reads its
 * reply's keys through the small helpers below, and the two section fillers start from a shared
 * base step. A key that a method reads but the object lacks still overwrites its field, with 0,
 * false, an empty string or an invalid time. Server state numbers pass through one mapping, except
 * where the caller already knows the state.
 */
#include "courseliststruct.h"

#include "coursezonetimes.h"

#include <QJsonObject>

namespace {

// Exists for its initializer: the type is registered during static initialization, and nothing
// reads the id.
[[maybe_unused]] const int kMetaTypeId = qRegisterMetaType<CourseListStruct>("CourseListStruct");

// Gives 0 for a missing key and for a value that is no whole JSON number, so a number sent as the
// string "5" also reads as 0.
int integer(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toInt(); }
QString text(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); }
QDateTime time(const QJsonObject &o, const char *key, const CourseZoneTimes *zone = nullptr)
{
    return zone ? CourseListStruct::parseTime(text(o, key), *zone) : CourseListStruct::parseTime(text(o, key));
}

// The fields of "yyyy-MM-dd hh:mm:ss", read at their fixed places.
bool readFixedTime(const QString &text, QDate *date, QTime *time)
{
    // The length is tested first, which keeps every fixed index below inside the string.
    if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return false;
    bool ok = true;
    // A non-digit only clears ok and the loop goes on; the meaningless value is dropped by the
    // final check. In "2024-03-05 09:07:00", number(5, 2) reads '0' and '3' and gives 3.
    auto number = [&text, &ok](int at, int length) {
        int value = 0;
        for (int i = at; i < at + length; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                ok = false;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    *date = QDate(number(0, 4), number(5, 2), number(8, 2));
    *time = QTime(number(11, 2), number(14, 2), number(17, 2));
    // Digits alone are not enough: 2023-02-30 or 24:00:00 passes the loop but is no valid date or
    // time. Both outputs are written even on false, so callers must test the result first.
    return ok && date->isValid() && time->isValid();
}

} // namespace

QDateTime CourseListStruct::parseTime(const QString &text)
{
    // Read at fixed places: a day of many sections parses thousands of these, and the general format
    // parser costs several times more.
    QDate date;
    QTime time;
    return readFixedTime(text, &date, &time) ? QDateTime(date, time) : QDateTime();
}

QDateTime CourseListStruct::parseTime(const QString &text, const CourseZoneTimes &zone)
{
    QDate date;
    QTime time;
    return readFixedTime(text, &date, &time) ? zone.at(date, time) : QDateTime();
}

void CourseListStruct::applyServerStatus(int serverStatus)
{
    // A plain cast would not do: 1 and 2 keep their numbers, but 0 becomes 3.
    switch (serverStatus) {
    case 0:
        courseStatus = NotStarted;
        break;
    case 1:
        courseStatus = InProgress;
        break;
    case 2:
        courseStatus = Ended;
        break;
    default:
        break; // an unknown state keeps what the record said
    }
}

void CourseListStruct::fillSection(const QJsonObject &section, const CourseZoneTimes *zone)
{
    deliverId = text(section, "deliverId");
    courseSectionId = text(section, "courseSectionId");
    courseNumber = text(section, "courseNumber");
    courseName = text(section, "courseSectionName");
    teachStartTime = time(section, "periodStime", zone);
    teachEndTime = time(section, "periodEtime", zone);
    courseLength = integer(section, "courseSectionLength");
}

void CourseListStruct::fillCourseDetail(const QJsonObject &course)
{
    deliverId = text(course, "deliverId");
    courseSectionId = text(course, "courseSectionId");
    courseNumber = text(course, "courseNumber");
    courseName = text(course, "courseName");
    teachStartTime = time(course, "teachStime");
    teachEndTime = time(course, "teachEtime");
    courseLength = integer(course, "courseLength");
    lengthString = text(course, "lengthString");
    passwordFlag = integer(course, "passwordFlag");
    coursePassword = text(course, "coursePassword");
    isLecturer = integer(course, "isLecturer") == 1;
    lecturerName = text(course, "lecturerName");
    autoOnstageFlag = integer(course, "autoOnstageFlag");
    autoSilentFlag = integer(course, "autoSilentFlag");
    courseModeType = integer(course, "courseType");
    // A reply without this key reads as 0 and so sets NotStarted, not the unchanged state.
    applyServerStatus(integer(course, "courseStatus"));
}

void CourseListStruct::fillDayListItem(const QJsonObject &section, bool ended, const CourseZoneTimes *zone)
{
    fillSection(section, zone);
    isLecturer = integer(section, "isLecturer") == 1;
    lecturerName = text(section, "lecturerName");
    autoOnstageFlag = integer(section, "autoOnstageFlag");
    autoSilentFlag = integer(section, "autoSilentFlag");
    courseModeType = integer(section, "courseType");
    // The list a section came from decides here; the section's own state counts only outside the
    // ended list.
    if (ended)
        courseStatus = Ended;
    else
        applyServerStatus(integer(section, "courseSectionStatus"));
}

void CourseListStruct::fillSeriesSection(const QJsonObject &section, int listStatus)
{
    fillSection(section);
    passwordFlag = integer(section, "PasswordFlag"); // capital P in this reply
    coursePassword = text(section, "coursePassword");
    isLecturer = integer(section, "isLecturer") == 1;
    lecturerName = text(section, "lecturerName");
    courseModeType = integer(section, "courseType");
    // Stored without mapping, so the caller passes a Status value: 3 for not started, not the
    // server's 0.
    courseStatus = listStatus;
    classPeriod = 2;
}

void CourseListStruct::fillJoinSearch(const QJsonObject &course, const QString &uuid)
{
    deliverId = text(course, "deliverId");
    courseSectionId = text(course, "courseSectionId");
    courseNumber = text(course, "courseNumber");
    courseName = text(course, "courseName");
    teachStartTime = time(course, "teachStime");
    classPeriod = integer(course, "classPeriod");
    // classPeriod must be read first, because it picks the key: 1 takes the course's length,
    // anything else, including a missing classPeriod, the section's.
    courseLength = integer(course, classPeriod == 1 ? "courseLength" : "courseSectionLength");
    passwordFlag = integer(course, "passwordFlag");
    coursePassword = text(course, "coursePassword");
    // Without the empty test, a missing teacherId would equal an empty uuid and make the user
    // lecturer.
    isLecturer = !uuid.isEmpty() && text(course, "teacherId") == uuid; // no signed-in user presents nothing
    teacherId = text(course, "teacherId");
    lecturerName = text(course, "lecturerName");
    autoOnstageFlag = integer(course, "autoOnstageFlag");
    autoSilentFlag = integer(course, "autoSilentFlag");
    courseModeType = integer(course, "courseType");
    applyServerStatus(integer(course, "courseStatus"));
}
