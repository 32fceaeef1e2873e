#include "zucourseutil.h"

ZuCourseUtil *ZuCourseUtil::getInstance()
{
    static ZuCourseUtil *const instance = new ZuCourseUtil; // never deleted, as the pages expect
    return instance;
}

QString ZuCourseUtil::formatDuration(const int &minutes) const
{
    if (minutes <= 60)
        return QStringLiteral("%1%2").arg(minutes).arg(tr("Minute"));
    return QStringLiteral("%1%2%3%4").arg(minutes / 60).arg(tr("Hour")).arg(minutes % 60).arg(tr("Minute"));
}
