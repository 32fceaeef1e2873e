#include "courseliststruct.h"

#include <QJsonObject>

namespace {

[[maybe_unused]] const int kMetaTypeId = qRegisterMetaType<CourseListStruct>("CourseListStruct");

int integer(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toInt(); }
QString text(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); }
QDateTime time(const QJsonObject &o, const char *key) { return CourseListStruct::parseTime(text(o, key)); }

} // namespace

QDateTime CourseListStruct::parseTime(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void CourseListStruct::applyServerStatus(int serverStatus)
{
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

void CourseListStruct::fillSection(const QJsonObject &section)
{
    deliverId = text(section, "deliverId");
    courseSectionId = text(section, "courseSectionId");
    courseNumber = text(section, "courseNumber");
    courseName = text(section, "courseSectionName");
    teachStartTime = time(section, "periodStime");
    teachEndTime = time(section, "periodEtime");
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
    applyServerStatus(integer(course, "courseStatus"));
}

void CourseListStruct::fillDayListItem(const QJsonObject &section, bool ended)
{
    fillSection(section);
    isLecturer = integer(section, "isLecturer") == 1;
    lecturerName = text(section, "lecturerName");
    autoOnstageFlag = integer(section, "autoOnstageFlag");
    autoSilentFlag = integer(section, "autoSilentFlag");
    courseModeType = integer(section, "courseType");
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
    courseLength = integer(course, classPeriod == 1 ? "courseLength" : "courseSectionLength");
    passwordFlag = integer(course, "passwordFlag");
    coursePassword = text(course, "coursePassword");
    isLecturer = !uuid.isEmpty() && text(course, "teacherId") == uuid; // no signed-in user presents nothing
    lecturerName = text(course, "lecturerName");
    autoOnstageFlag = integer(course, "autoOnstageFlag");
    autoSilentFlag = integer(course, "autoSilentFlag");
    courseModeType = integer(course, "courseType");
    applyServerStatus(integer(course, "courseStatus"));
}
