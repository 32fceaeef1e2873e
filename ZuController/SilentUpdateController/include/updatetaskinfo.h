#pragma once
#include <QMetaType>
#include <QString>

class QJsonObject;
class QJsonValue;

// One request as the update service decodes it; the service's download task names it
// ZuDownloadTask::TaskInfo.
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

// Key by key, with defaults for missing keys and wrong types: 0 for "installType" unless a JSON
// number; "" for a string key that holds no string; "totalSize" converts a number, a decimal string or
// a boolean, anything else gives 0. The marker is not examined here (ZuUdpController drops datagrams
// without it).
UpdateTaskInfo decodeUpdateRequest(const QJsonObject &request);

// A size in bytes from a JSON number, a decimal string or a boolean; anything else, and a number outside
// the 64-bit range, gives 0.
qint64 sizeFromJson(const QJsonValue &value);
