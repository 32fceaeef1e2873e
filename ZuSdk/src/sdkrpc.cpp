#include "sdkrpc.h"
#include "zujson.h"

#include <QJsonArray>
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
    return ZuJson::parse(m_bytes, nullptr, ZuJson::kBoardData).object();
}

namespace {

// One JSON value as compact text, with JSON's escapes.
QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

// A new key goes to the end of the payload text, so keys stay in the order they were appended (a
// QJsonObject would sort them). A key already there, or a payload that is no object, makes the
// payload a new object.
void Rpc::appendValue(const QString &key, const QJsonValue &value)
{
    const QJsonDocument current = ZuJson::parse(m_bytes, nullptr, ZuJson::kBoardData);
    QJsonObject object = current.object();
    if (!m_bytes.isEmpty() && (!current.isObject() || object.contains(key))) {
        object.insert(key, value);
        m_bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
        return;
    }
    QByteArray text = object.isEmpty() ? QByteArray("{") : m_bytes.trimmed();
    if (!object.isEmpty()) {
        text.chop(1); // the closing brace
        text += ',';
    }
    m_bytes = text + jsonText(key) + ':' + jsonText(value) + '}';
}

void Rpc::append(const QString &key, bool value) { appendValue(key, value); }

void Rpc::append(const QString &key, const QString &value) { appendValue(key, value); }

void Rpc::append(const QString &key, int value) { appendValue(key, value); }

void Rpc::setData(const QString &json) { m_bytes = json.toUtf8(); }

QVariant Rpc::value(const QString &key) const
{
    const QJsonObject object = payload();
    return object.contains(key) ? object.value(key).toVariant() : QVariant();
}

QString Rpc::toJson() const
{
    const QJsonDocument parsed = ZuJson::parse(m_bytes, nullptr, ZuJson::kBoardData);
    QJsonObject object { { "type", m_type }, { "sender", m_sender }, { "receiver", m_receiver } };
    if (parsed.isObject())
        object.insert(QStringLiteral("data"), parsed.object());
    else
        object.insert(QStringLiteral("data"), QString::fromUtf8(m_bytes));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace Sdk
