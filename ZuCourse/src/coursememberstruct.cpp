/*
 * Flattens the nested groups of a reply into rows, in reply order, so that a list can draw each
 * row without going back to the JSON. Head pictures are not fetched here: a member row names the
 * local file it is to be drawn from, and the address to fill that file from goes to the caller
 * through heads.
 */
#include "coursememberstruct.h"

#include "zucourseuser.h"

#include <QJsonArray>
#include <QJsonObject>

void CourseMemberStruct::registerType()
{
    qRegisterMetaType<CourseMemberStruct>("CourseMemberStruct");
}

QList<CourseMemberStruct> CourseMemberStruct::fromGroups(const QJsonArray &groups, const QString &renameId,
    const QString &renameTo, bool trimHead, QList<Head> *heads)
{
    QList<CourseMemberStruct> rows;
    for (const QJsonValue &groupValue : groups) {
        const QJsonObject group = groupValue.toObject();
        const QString name = group.value(QLatin1String("name")).toString();
        const QJsonArray users = group.value(QLatin1String("userList")).toArray();
        // Looks at the array's length alone: a group whose entries are all empty objects still
        // gets its title row, with no member below it.
        if (users.isEmpty())
            continue;
        CourseMemberStruct title;
        title.isTitle = true;
        title.groupName = name;
        rows.append(title);
        for (const QJsonValue &userValue : users) {
            const QJsonObject user = userValue.toObject();
            if (user.isEmpty())
                continue;
            CourseMemberStruct member;
            member.groupName = name;
            member.userId = user.value(QLatin1String("userId")).toString();
            // An empty renameId has to match nobody, otherwise every member without a "userId"
            // would be shown as renameTo.
            member.userName = !renameId.isEmpty() && member.userId == renameId
                ? renameTo
                : user.value(QLatin1String("userName")).toString();
            QString url = user.value(QLatin1String("headPath")).toString();
            if (trimHead)
                url = url.trimmed();
            // An id that is no plain file name gets no cache file: such a member keeps the default picture.
            const QString cached = url.isEmpty() ? QString() : ZuCourse::headCacheFile(member.userId);
            member.headPath = cached.isEmpty() ? QStringLiteral(":/ZuCourse/res/img/HeaderDefault.svg") : cached;
            // Without trimHead a url of blanks gets this far: the row keeps its cache path, but
            // there is nothing to download.
            if (!cached.isEmpty() && heads && !url.trimmed().isEmpty())
                heads->append({ member.userId, url });
            rows.append(member);
        }
    }
    return rows;
}
