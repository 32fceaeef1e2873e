#include "coursememberstruct.h"

void CourseMemberStruct::registerType()
{
    qRegisterMetaType<CourseMemberStruct>("CourseMemberStruct");
}
