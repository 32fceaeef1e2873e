/*
 * Only passes fixed sizes and a flag to the detail delegate.
 */
#include "zucoursememberdelegate.h"

ZuCourseMemberDelegate::ZuCourseMemberDelegate(QObject *parent)
    : ZuCourseListDetailDelegate(parent, QSize(695, 30), QSize(80, 70), true)
{
}

ZuCourseMemberDelegate::~ZuCourseMemberDelegate() = default;
