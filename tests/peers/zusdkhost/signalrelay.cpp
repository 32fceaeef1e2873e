/*
 * Turns the signals of any QObject into JSON lines without a handwritten slot for each. relay
 * connects a source's signals to method ids past QObject's own and records a route for each. When
 * one fires, qt_metacall finds the route by that id, takes the argument types from the source's
 * meta-object, converts the values through toJson and hands the line to the sink. Output is
 * guarded by a mutex but the routes are not, so relay must be done before sources emit on other
 * threads.
 */
#include "signalrelay.h"

#include "msgsession.h"
#include "sdkmsg.h"
#include "sdkuser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QThread>
#include <QVariant>

#include <cstdio>
#include <mutex>

namespace zusdkhost {

namespace {

std::mutex g_outputMutex;

QJsonValue userJson(const Sdk::User &user) { return QJsonDocument::fromJson(user.toJson().toUtf8()).object(); }

QJsonValue rpcJson(const Sdk::Rpc &rpc)
{
    QJsonObject object { { "type", rpc.type() }, { "sender", rpc.sender() }, { "receiver", rpc.receiver() } };
    const QJsonDocument payload = QJsonDocument::fromJson(rpc.binary());
    // Anything but a JSON object, an array included, goes out as base64, so arbitrary bytes fit
    // into a text line.
    if (payload.isObject())
        object.insert(QStringLiteral("data"), payload.object());
    else
        object.insert(QStringLiteral("bytes"), QString::fromLatin1(rpc.binary().toBase64()));
    return object;
}

QJsonValue msgJson(const Sdk::Msg &msg)
{
    return QJsonObject { { "senderId", msg.senderId() }, { "senderName", msg.senderName() }, { "type", msg.type() },
        { "content", msg.content() }, { "time", double(msg.time()) } };
}

QJsonValue toJson(const QVariant &value)
{
    const int type = value.userType();
    if (type == qMetaTypeId<Sdk::User>())
        return userJson(value.value<Sdk::User>());
    if (type == qMetaTypeId<QList<Sdk::User>>()) {
        QJsonArray users;
        for (const Sdk::User &user : value.value<QList<Sdk::User>>())
            users.append(userJson(user));
        return users;
    }
    if (type == qMetaTypeId<Sdk::Rpc>())
        return rpcJson(value.value<Sdk::Rpc>());
    if (type == qMetaTypeId<Sdk::Msg>())
        return msgJson(value.value<Sdk::Msg>());
    if (type == qMetaTypeId<RpcMsgHistory>()) {
        const RpcMsgHistory history = value.value<RpcMsgHistory>();
        QJsonArray list;
        for (const Sdk::Rpc &rpc : history.list)
            list.append(rpcJson(rpc));
        return QJsonObject { { "code", history.code }, { "requestId", history.requestId }, { "list", list } };
    }
    if (type == qMetaTypeId<ChatMsgHistory>()) {
        const ChatMsgHistory history = value.value<ChatMsgHistory>();
        QJsonArray list;
        for (const Sdk::Msg &msg : history.list)
            list.append(msgJson(msg));
        return QJsonObject { { "code", history.code }, { "requestId", history.requestId }, { "list", list } };
    }
    if (type == QMetaType::QByteArray)
        return value.toByteArray().size(); // frames: their size only
    if (type == QMetaType::Bool)
        return value.toBool();
    if (type == QMetaType::QString)
        return value.toString();
    // Through int, 4294967295 would come out as -1; a double holds it exactly.
    if (type == QMetaType::UInt)
        return double(value.toUInt());
    // Types without a branch above also end here, and give 0 if QVariant cannot convert them to
    // int.
    return value.toInt(); // int and the media type enumeration
}

} // namespace

void emitLine(const QJsonObject &line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    // Held over text, newline and flush, so lines from two threads never interleave.
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

SignalRelay::SignalRelay(Sink sink, QObject *parent)
    : QObject(parent)
    , m_sink(std::move(sink))
{
}

void SignalRelay::relay(QObject *source, const QString &session)
{
    const QMetaObject *meta = source->metaObject();
    // Starting at methodOffset leaves out inherited signals such as destroyed.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() != QMetaMethod::Signal)
            continue;
        // Taken before the append, so the size is the new route's index: the third route gets
        // QObject's method count plus 2.
        const int slot = QObject::staticMetaObject.methodCount() + m_routes.size();
        m_routes.append({ source, session, i });
        // A direct connection runs on the emitting thread, which "gui" reports, while the argument
        // pointers are still valid.
        QMetaObject::connect(source, i, this, slot, Qt::DirectConnection);
    }
}

// Every connected signal lands here with its arguments as raw pointers, typed by the signal.
int SignalRelay::qt_metacall(QMetaObject::Call call, int id, void **args)
{
    // Handles QObject's own ids and subtracts their count from the others, leaving an index into
    // m_routes.
    id = QObject::qt_metacall(call, id, args);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id < m_routes.size()) {
        const Route &route = m_routes.at(id);
        const QMetaMethod method = route.source->metaObject()->method(route.signalIndex);
        QJsonObject line { { "event", "signal" }, { "session", route.session },
            { "name", QString::fromLatin1(method.name()) },
            { "gui", QThread::currentThread() == QCoreApplication::instance()->thread() } };
        const QList<QByteArray> names = method.parameterNames();
        for (int i = 0; i < method.parameterCount(); ++i) {
            // args[0] is the return value's place, so parameter i sits at i + 1.
            const QVariant value(method.parameterType(i), args[i + 1]);
            // An unnamed second parameter becomes "arg1".
            QString key = names.value(i).isEmpty() ? QStringLiteral("arg%1").arg(i) : QString(names.at(i));
            // For example, a parameter called "name" is written as "arg_name".
            if (line.contains(key))
                key.prepend(QStringLiteral("arg_")); // never over the line's own keys
            line.insert(key, toJson(value));
        }
        m_sink(line);
    }
    // A negative id tells the caller that the call was handled.
    return -1;
}

} // namespace zusdkhost
