/*
 * Reads a user record from JSON and fetches the user's head picture into a local file.
 * downloadAvatar hands the received bytes, or none for a refused address, to avatarFetched. That
 * stores the picture through storeAvatar and then emits finish, so localAvatarPath is settled when
 * receivers run. The result is also shared through properties of the application object.
 */
#include "user.h"

#include "zuappproperties.h"
#include "zuheadimage.h"
#include "zuhttplimit.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ZuBoard {

namespace {

constexpr int kHeadSize = 70;

// Needs at least one character, so an empty uuid is refused, as is one with a slash or a dot such
// as "../x".
bool isPlainName(const QString &uuid)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z-]+$"));
    return plain.match(uuid).hasMatch();
}

} // namespace

User::User() = default;

User::User(const QString &json)
{
    const QJsonDocument doc = ZuJson::parse(json.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    // A missing key, or a value of another type, leaves an empty string, and role 0.
    avatarUrl = o.value(QLatin1String("headPath")).toString();
    nickname = o.value(QLatin1String("nickname")).toString();
    username = o.value(QLatin1String("username")).toString();
    name = o.value(QLatin1String("name")).toString();
    uuid = o.value(QLatin1String("uuid")).toString();
    role = o.value(QLatin1String("role")).toInt();
}

User::User(const User &other)
    : QObject()
{
    *this = other;
}

// Copies field by field, since a QObject cannot be copied itself. The copy constructor relies on
// this too, so a new field has to be added here.
User &User::operator=(const User &other)
{
    uuid = other.uuid;
    role = other.role;
    name = other.name;
    username = other.username;
    nickname = other.nickname;
    avatarUrl = other.avatarUrl;
    localAvatarPath = other.localAvatarPath;
    return *this;
}

User::~User() = default;

QString User::toJson() const
{
    // This is not the constructor's input format: the URL is written as "avatar" but read from
    // "headPath", and role is left out.
    const QJsonObject o { { QStringLiteral("uuid"), uuid }, { QStringLiteral("name"), name },
        { QStringLiteral("username"), username }, { QStringLiteral("nickname"), nickname },
        { QStringLiteral("avatar"), avatarUrl } };
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void User::downloadAvatar()
{
    if (avatarUrl.isEmpty())
        return;
    const QUrl url(avatarUrl);
    if (!ZuHttpLimit::isWebAddress(url)) {
        qWarning("User: the head picture's address is no http(s) address; not fetched");
        // Queued, so finish comes after downloadAvatar has returned, as it does for a real
        // download.
        QMetaObject::invokeMethod(this, [this] { avatarFetched(QByteArray()); }, Qt::QueuedConnection);
        return;
    }
    auto *manager = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(manager->get(request), ZuHttpLimit::kPicture);
    connect(reply, &QNetworkReply::finished, this, [this, manager, reply] {
        manager->deleteLater();
        // deleteLater waits for the event loop, so the reply can still be read on the next line.
        reply->deleteLater();
        avatarFetched(reply->readAll()); // an error page or an empty body is simply no picture
    });
}

void User::avatarFetched(const QByteArray &data)
{
    storeAvatar(data);
    emit finish(uuid);
    qApp->setProperty(ZuAppProperty::kIsViaLocal, true);
}

QImage User::roundHead(const QByteArray &data) { return ZuHeadImage::circle(QImage::fromData(data), kHeadSize); }

void User::storeAvatar(const QByteArray &data)
{
    // The uuid comes from the server: it names a file only when it cannot leave the folder.
    if (isPlainName(uuid)) {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/imageCache/via");
        QDir().mkpath(folder);
        const QString file = folder + QLatin1Char('/') + uuid + QStringLiteral(".png");
        const QImage head = roundHead(data);
        // When the new picture cannot be decoded or saved, a file stored earlier for the same uuid
        // stays in use.
        if (!head.isNull() && head.save(file, "PNG"))
            localAvatarPath = file;
        else if (QFileInfo::exists(file))
            localAvatarPath = file;
    } else {
        qWarning("User: the user id is no plain name; the head picture is not stored");
    }
    // Set in either case; without a stored picture it passes on the path the record already had.
    qApp->setProperty(ZuAppProperty::kViaLocal, localAvatarPath);
}

} // namespace ZuBoard
