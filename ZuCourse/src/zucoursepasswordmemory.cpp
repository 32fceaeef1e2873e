/*
 * Stores one flag per user and section in the settings file and weighs it against the course
 * record.
 */
#include "zucoursepasswordmemory.h"

#include "coption.h"
#include "zuappproperties.h"

#include <QCoreApplication>

namespace {

// The user's uuid is part of the key, so one account's passed password does not count for another
// on the same machine.
QString key(const CourseListStruct &item)
{
    return QStringLiteral("course_%1_%2").arg(qApp->property(ZuAppProperty::kUuid).toString(), item.courseSectionId);
}

} // namespace

namespace ZuCoursePasswordMemory {

bool isRemembered(const CourseListStruct &item)
{
    return COption(getSettingFile(QString())).getOption(QStringLiteral("course"), key(item), false).toBool();
}

void remember(const CourseListStruct &item)
{
    COption(getSettingFile(QString())).setOption(QStringLiteral("course"), key(item), true);
}

bool needsPassword(const CourseListStruct &item)
{
    return !item.isLecturer && item.passwordFlag != 0 && !isRemembered(item);
}

} // namespace ZuCoursePasswordMemory
