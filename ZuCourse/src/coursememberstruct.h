#pragma once
// One row of a course member list: a group's title row or a member cell. Item models keep it under
// Qt::UserRole + 1; registered with the meta-type system as "CourseMemberStruct". Plain value.
#include <QList>
#include <QMetaType>
#include <QString>

class QJsonArray;

struct CourseMemberStruct
{
    static constexpr int kRole = Qt::UserRole + 1;

    bool isTitle = false;
    QString groupName;
    QString userId;
    QString userName;
    QString headPath; // local file or resource the head picture is drawn from

    static void registerType(); // once per process; safe to repeat

    struct Head
    {
        QString userId;
        QString url;
    };
    // The rows of a reply's "listenMemberListMap": for each group with members a title row, then a cell per
    // non-empty member. The member whose "userId" is renameId shows renameTo. A cell's picture is the
    // member's cache file when its "headPath" (trimmed when trimHead) is not empty and its id a plain
    // name (then it goes into heads, when given), else the default picture.
    static QList<CourseMemberStruct> fromGroups(const QJsonArray &groups, const QString &renameId,
        const QString &renameTo, bool trimHead, QList<Head> *heads);
};

Q_DECLARE_METATYPE(CourseMemberStruct)
