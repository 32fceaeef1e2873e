/*
 * Turns a member's record into JSON text and variant maps and back, and works out where a head
 * picture is cached. toJson writes the whole record; fromJson parses the text and hands its map to
 * fromVariantMap, which reads the fields through the helpers flag and idList. Missing fields
 * become defaults instead of errors.
 */
#include "sdkuser.h"
#include "zujson.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace Sdk {

namespace {

// A device sends flags as bools, 0/1 or texts; QVariant::toBool reads all three.
bool flag(const QVariantMap &map, const char *key) { return map.value(QLatin1String(key)).toBool(); }

// A list of user ids, bounded: entries past kMaxDrawRights and any that is not a text are dropped.
QStringList idList(const QVariantMap &map, const char *key)
{
    QStringList ids;
    for (const QVariant &id : map.value(QLatin1String(key)).toList()) {
        // The limit counts accepted ids, so dropped entries do not use it up.
        if (ids.size() >= User::kMaxDrawRights)
            break;
        // The type is tested because toString would also turn a number such as 12 into an id.
        if (id.type() == QVariant::String && !id.toString().isEmpty())
            ids << id.toString();
    }
    return ids;
}

} // namespace

User::User() = default;

User::User(const QString &uuid, int role, const QString &name, bool videoOn, bool audioOn, bool videoMuted,
    bool audioMuted, bool authorised, bool handRaised, bool onStage)
    : role(role)
    , videoOn(videoOn)
    , audioOn(audioOn)
    , videoMuted(videoMuted)
    , audioMuted(audioMuted)
    , authorised(authorised)
    , handRaised(handRaised)
    , onStage(onStage)
    , m_uuid(uuid)
    , m_name(name)
{
}

QString User::toJson() const
{
    QJsonObject object { { "userId", m_uuid }, { "role", role }, { "name", m_name }, { "headImg", m_headImg },
        { "video", videoOn }, { "audio", audioOn }, { "videoMute", videoMuted }, { "audioMute", audioMuted },
        { "auth", authorised }, { "hand", handRaised }, { "stage", onStage } };
    // An empty list is left out; idList reads the missing key as an empty list again.
    if (!drawRights.isEmpty())
        object.insert(QStringLiteral("drawRights"), QJsonArray::fromStringList(drawRights));
    if (!stageRights.isEmpty())
        object.insert(QStringLiteral("stageRights"), QJsonArray::fromStringList(stageRights));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text whose top level is no object gives an empty map, hence a user with an empty id, role 0 and
// every flag false.
User User::fromJson(const QString &json)
{
    return fromVariantMap(ZuJson::parse(json.toUtf8()).object().toVariantMap());
}

// Narrower than toJson: a user read back from this map has role 0, no flags and no rights.
QVariantMap User::toVariantMap() const
{
    return { { QStringLiteral("userId"), m_uuid }, { QStringLiteral("name"), m_name },
        { QStringLiteral("headImg"), m_headImg } };
}

User User::fromVariantMap(const QVariantMap &map)
{
    // The seven flags go by position, so a swapped pair would still compile; keep the
    // constructor's order.
    User user(map.value(QStringLiteral("userId")).toString(), map.value(QStringLiteral("role")).toInt(),
        map.value(QStringLiteral("name")).toString(), flag(map, "video"), flag(map, "audio"), flag(map, "videoMute"),
        flag(map, "audioMute"), flag(map, "auth"), flag(map, "hand"), flag(map, "stage"));
    user.setHeadImg(map.value(QStringLiteral("headImg")).toString());
    user.drawRights = idList(map, "drawRights");
    user.stageRights = idList(map, "stageRights");
    return user;
}

QString headImageCachePath(const QString &address)
{
    if (address.isEmpty())
        return QString();
    // The digest is always 40 hex digits, so slashes or a long address cannot affect the file
    // name.
    const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/imageCache/via/")
        + QString::fromLatin1(digest) + QStringLiteral(".png");
}

} // namespace Sdk
