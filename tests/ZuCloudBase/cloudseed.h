#pragma once
// Records of the cloud API stand-in's "seed" command (tests/peers/cloudapi/cloudapi.py) and a
// receiver that records the cloud library's dispatcher messages.

#include "clouddispatcher.h"
#include "messagedispatcher.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>

namespace cloudtest {

inline QJsonObject seedFolder(const QString &id, const QString &name, const QString &pid)
{
    return { { "folderId", id }, { "folderName", name }, { "folderParentidd", pid },
        { "folderUpdatetime", "2024-03-01 08:00:00" } };
}

// A file with contentSeed bytes (see patternBytes); its "identifier" is then their MD5.
inline QJsonObject seedFile(
    const QString &id, const QString &name, const QString &folderId, double size, int contentSeed = 0)
{
    QJsonObject file { { "fileId", id }, { "fileName", name }, { "folderId", folderId },
        { "accLocation", QStringLiteral("http://store.invalid/") + id }, { "totalSize", size },
        { "updateTime", "2024-03-02 08:00:00" } };
    if (contentSeed)
        file.insert("contentSeed", contentSeed);
    else
        file.insert("identifier", QStringLiteral("%1").arg(id, 32, QLatin1Char('a')));
    return file;
}

inline QJsonObject seedShare(int shareId, const QString &fileId, const QString &name)
{
    return { { "shareId", shareId }, { "shareType", 1 }, { "shareFolderid", "S0" }, { "shareFileid", fileId },
        { "shareFilename", name }, { "shareTime", "2024-03-02 08:00:00" }, { "shareName", "Wang" },
        { "shareFilesize", 77 } };
}

inline QJsonObject seedCommand(const QJsonArray &folders, const QJsonArray &files, const QJsonArray &shares = {})
{
    return { { "cmd", "seed" }, { "folders", folders }, { "files", files }, { "shares", shares } };
}

// The JSON body of a request as the stand-in logged it.
inline QJsonObject requestBody(const QJsonObject &request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

// Registers for ids on the cloud dispatcher and keeps every message it gets, in order.
class CloudMessageSpy : public QObject
{
public:
    explicit CloudMessageSpy(std::initializer_list<quint16> ids)
        : m_ids(ids)
    {
        for (quint16 id : m_ids)
            CloudDispatcher::Register(id, this);
    }
    ~CloudMessageSpy() override
    {
        for (quint16 id : m_ids)
            CloudDispatcher::UnRegister(id, this);
    }
    QList<QVariant> of(quint16 id) const
    {
        QList<QVariant> values;
        for (const auto &message : messages) {
            if (message.first == id)
                values.append(message.second);
        }
        return values;
    }
    QList<QPair<quint16, QVariant>> messages;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != CLCustomEvent::kEventType)
            return QObject::event(event);
        const auto *custom = static_cast<CLCustomEvent *>(event);
        messages.append({ custom->type(), custom->data() });
        return true;
    }

private:
    QList<quint16> m_ids;
};

} // namespace cloudtest
