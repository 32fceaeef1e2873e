#pragma once
// A course member's head picture: fetched from its address and kept in the head-image cache under the
// member's id. The network manager is shared by every member; a reply is a child of its user, so
// destroying the user aborts its fetch and no finish comes for it. GUI thread.
#include "coursememberstruct.h"

#include <QObject>
#include <QString>

#include <functional>

class QImage;
class QNetworkReply;

namespace ZuCourse {

// The cache file of name: the local data location + "/imageCache/via/" + name + ".png", the folder
// created when missing. Empty (nothing may be stored) unless name is a plain name, [0-9A-Za-z_-]{1,64}:
// names come from the server and must not leave the folder.
QString headCacheFile(const QString &name);

// Fetches the members' pictures into the cache with downloadDetailAvatar (onlyMissing: those whose cache
// file does not exist yet); stored(path) runs for each one stored. The fetches are children of owner and
// end with it.
void fetchHeads(QObject *owner, const QList<CourseMemberStruct::Head> &heads, bool onlyMissing,
    std::function<void(const QString &path)> stored);

class User : public QObject
{
    Q_OBJECT
public:
    User();
    ~User() override;

    // Pictures come only from the platform's or a resource service's host (anything else is refused like
    // a failed download), at most 2 MiB within 30 s.

    // The picture stored as it is (PNG); then the application property "viaLocal" is set to the local
    // path (the previous one when nothing was stored) and finish(id) comes. Nothing for an empty URL.
    void downloadAvatar();
    // The picture scaled to 70 x 70 (aspect ratio ignored) and cut to a circle. A network error gives
    // finish with a null text, as does a refused address; bytes that are no picture store nothing and give finish(id). Nothing for an
    // empty URL.
    void downloadDetailAvatar();

    QString id;
    QString headImageUrl;
    QString localHeadImagePath;

signals:
    void finish(const QString &id);

private:
    QNetworkReply *get(const char *logTag);
    void store(const QImage &image);
};

} // namespace ZuCourse
