#pragma once
#include <QMetaType>
#include <QString>

class QJsonObject;
class QJsonValue;

// One download-and-install task of the update service; the service's download task names it
// ZuDownloadTask::TaskInfo. Its package fields come from the update server's reply, never from a datagram.
struct UpdateTaskInfo
{
    int installType = 0;
    QString appName;
    QString url;
    QString md5;
    QString version;
    QString context;
    qint64 totalSize = 0; // bytes
    QString filePath; // empty in a request: the finished installer's local path
    QString contextSaveDir;
};

// What a datagram of the local update protocol may ask: look for an update of appId.
struct UpdateCheckRequest
{
    int installType = 0;
    QString appName;
    QString appId;
    QString contextSaveDir;
};

// One offer of the update server's reply {"code", "data": {"has_update", "update_info": {...}}}.
struct UpdateOffer
{
    bool isSuccess = false; // "code" is 200
    bool hasUpdate = false; // "data"."has_update"
    int forceUpdate = 0; // "app_force_update", 0 when missing
    QString url; // "app_url", doubled backslashes made single
    QString version; // "app_version"
    QString context; // "app_update_desc"
    QString md5;
    qint64 size = 0; // "app_size" in bytes, 0 when not convertible
};

// Key by key, with defaults for missing keys and wrong types: 0 for "installType" unless a JSON
// number; "" for a string key that holds no string; "totalSize" through sizeFromJson. For request
// objects the service makes itself (the self-updater); the marker is not examined here.
UpdateTaskInfo decodeUpdateRequest(const QJsonObject &request);

// A datagram's object: "installType", "appName", "appid" and "contextSaveDir", the same defaults. Any
// other key ("url", "md5", ...) is ignored.
UpdateCheckRequest decodeUpdateCheckRequest(const QJsonObject &request);

UpdateOffer offerFromReply(const QJsonObject &reply);

// A size in bytes from a JSON number, a decimal string or a boolean. Integers are read as integers
// (exact over the whole 64-bit range); a negative size, a number outside the 64-bit range and
// anything else give 0.
qint64 sizeFromJson(const QJsonValue &value);
