#pragma once
// The member cells of the temporary course panel: as the detail dialog's, 70 x 70 with the picture and
// name 15 px from the left, and the default picture for a member whose cached picture is missing.
#include "zucourselistdetaildelegate.h"

class ZuCourseMemberDelegate : public ZuCourseListDetailDelegate
{
    Q_OBJECT
public:
    explicit ZuCourseMemberDelegate(QObject *parent = nullptr);
    ~ZuCourseMemberDelegate() override;
};
