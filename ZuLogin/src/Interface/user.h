#pragma once

// The login plug-in's record of the signed-in user, built from the platform's user object. Copies carry
// the seven fields only, not the object's parent or connections. GUI thread.

#include <QObject>
#include <QString>

class QImage;

namespace ZuBoard {

class User : public QObject
{
    Q_OBJECT
public:
    User();
    // The user object's compact JSON text; text that is no JSON object gives an empty record.
    explicit User(const QString &json);
    User(const User &other);
    User &operator=(const User &other);
    ~User() override;

    // Fetches the avatar URL and stores it round, 70 x 70, as "<uuid>.png" in the local data location's
    // "/imageCache/via"; ends with finish(uuid). Nothing (no request, no signal) for an empty URL. The
    // file is written only when the uuid is a plain name ([0-9A-Za-z-]+). Only an http(s) address is
    // fetched, at most 2 MiB within 30 s; anything else ends as a download that brought no picture.
    void downloadAvatar();
    // "uuid", "name", "username", "nickname" and "avatar" (the URL), compact.
    QString toJson() const;

    // Picture processing of downloadAvatar: the picture in data scaled to 70 x 70 and cut to a circle;
    // a null image when data holds no picture.
    static QImage roundHead(const QByteArray &data);

    QString uuid;
    int role = 0;
    QString name;
    QString username;
    QString nickname;
    QString avatarUrl;
    QString localAvatarPath;

signals:
    void finish(const QString &id);

private:
    void avatarFetched(const QByteArray &data);
    void storeAvatar(const QByteArray &data);
};

} // namespace ZuBoard
