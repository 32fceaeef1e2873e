#pragma once
// One row of a course member list: a group's title row or a member cell. Item models keep it under
// Qt::UserRole + 1; registered with the meta-type system as "CourseMemberStruct". Plain value.
#include <QMetaType>
#include <QString>

struct CourseMemberStruct
{
    static constexpr int kRole = Qt::UserRole + 1;

    bool isTitle = false;
    QString groupName;
    QString userId;
    QString userName;
    QString headPath; // local file or resource the head picture is drawn from

    static void registerType(); // once per process; safe to repeat
};

Q_DECLARE_METATYPE(CourseMemberStruct)
