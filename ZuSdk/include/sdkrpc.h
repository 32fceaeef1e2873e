#pragma once

// A room call: type, sender, receiver (empty for a group call) and a JSON object payload, or raw
// bytes for board data. On receipt the sender is the transport's, never the payload's.

#include "zusdk_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Sdk {

class ZUSDK_EXPORT Rpc
{
public:
    Rpc();
    Rpc(int type, const QString &sender);
    Rpc(int type, const QString &sender, const QString &receiver);

    int type() const { return m_type; }
    QString sender() const { return m_sender; }
    QString receiver() const { return m_receiver; }

    void append(const QString &key, bool value);
    void append(const QString &key, const QString &value);
    void append(const QString &key, const char *value) { append(key, QString::fromUtf8(value)); }
    void append(const QString &key, int value);
    // The whole payload as JSON text (or any bytes for board data).
    void setData(const QString &json);
    void setBinary(const QByteArray &bytes) { m_bytes = bytes; }
    // One payload key; an invalid variant when the payload is no JSON object or lacks the key.
    QVariant value(const QString &key) const;
    QString data() const { return QString::fromUtf8(m_bytes); }
    QByteArray binary() const { return m_bytes; }
    // {"type", "sender", "receiver", "data"} as compact text, for logs.
    QString toJson() const;

private:
    QJsonObject payload() const;
    void appendValue(const QString &key, const QJsonValue &value);

    int m_type = 0;
    QString m_sender;
    QString m_receiver;
    QByteArray m_bytes;
};

} // namespace Sdk

Q_DECLARE_METATYPE(Sdk::Rpc)
