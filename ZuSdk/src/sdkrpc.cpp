#include "sdkrpc.h"

#include <QJsonDocument>

namespace Sdk {

Rpc::Rpc() = default;

Rpc::Rpc(int type, const QString &sender)
    : m_type(type)
    , m_sender(sender)
{
}

Rpc::Rpc(int type, const QString &sender, const QString &receiver)
    : m_type(type)
    , m_sender(sender)
    , m_receiver(receiver)
{
}

QJsonObject Rpc::payload() const
{
    if (m_bytes.isEmpty())
        return QJsonObject();
    return QJsonDocument::fromJson(m_bytes).object();
}

void Rpc::append(const QString &key, bool value)
{
    QJsonObject object = payload();
    object.insert(key, value);
    m_bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void Rpc::append(const QString &key, const QString &value)
{
    QJsonObject object = payload();
    object.insert(key, value);
    m_bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void Rpc::append(const QString &key, int value)
{
    QJsonObject object = payload();
    object.insert(key, value);
    m_bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void Rpc::setData(const QString &json) { m_bytes = json.toUtf8(); }

QVariant Rpc::value(const QString &key) const
{
    const QJsonObject object = payload();
    return object.contains(key) ? object.value(key).toVariant() : QVariant();
}

QString Rpc::toJson() const
{
    const QJsonDocument parsed = QJsonDocument::fromJson(m_bytes);
    QJsonObject object { { "type", m_type }, { "sender", m_sender }, { "receiver", m_receiver } };
    if (parsed.isObject())
        object.insert(QStringLiteral("data"), parsed.object());
    else
        object.insert(QStringLiteral("data"), QString::fromUtf8(m_bytes));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace Sdk
