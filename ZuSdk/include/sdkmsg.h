#pragma once

// A chat message and the answers of the two history queries.

#include "sdkrpc.h"
#include "zusdk_global.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace Sdk {

class ZUSDK_EXPORT Msg
{
public:
    Msg() = default;
    Msg(const QString &senderId, const QString &senderName, int type, const QString &content, qint64 timeMs = 0)
        : m_senderId(senderId)
        , m_senderName(senderName)
        , m_type(type)
        , m_content(content)
        , m_timeMs(timeMs)
    {
    }

    QString senderId() const { return m_senderId; }
    QString senderName() const { return m_senderName; }
    int type() const { return m_type; }
    QString content() const { return m_content; }
    qint64 time() const { return m_timeMs; } // ms since the epoch, the server's

private:
    QString m_senderId;
    QString m_senderName;
    int m_type = 1;
    QString m_content;
    qint64 m_timeMs = 0;
};

} // namespace Sdk

// code 0 is success; requestId names the query answered; list is oldest first.
struct RpcMsgHistory
{
    int code = 0;
    QString requestId;
    QList<Sdk::Rpc> list;
};

struct ChatMsgHistory
{
    int code = 0;
    QString requestId;
    QList<Sdk::Msg> list;
};

Q_DECLARE_METATYPE(Sdk::Msg)
Q_DECLARE_METATYPE(RpcMsgHistory)
Q_DECLARE_METATYPE(ChatMsgHistory)
