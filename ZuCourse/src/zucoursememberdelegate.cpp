#include "zucoursememberdelegate.h"

ZuCourseMemberDelegate::ZuCourseMemberDelegate(QObject *parent)
    : ZuCourseListDetailDelegate(parent, 15, QSize(695, 30), QSize(70, 70), true)
{
}

ZuCourseMemberDelegate::~ZuCourseMemberDelegate() = default;
