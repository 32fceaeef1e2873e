#pragma once
// Whether entering a course section needs its password. Every join path of the plug-in asks here, so a
// section with a password is never entered unasked: it needs one when its "passwordFlag" is not 0, the
// signed-in user does not present it and has not passed it before ([course] "course_<uuid>_<section id>"
// of the settings file).
// Each path decides itself whether a passed password is remembered. GUI thread.
#include "courseliststruct.h"

namespace ZuCoursePasswordMemory {

bool needsPassword(const CourseListStruct &item);
bool isRemembered(const CourseListStruct &item);
void remember(const CourseListStruct &item);

} // namespace ZuCoursePasswordMemory
