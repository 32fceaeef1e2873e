/*
 * Routes remote calls by their type number to the slots that subscribed to it. subscribe resolves
 * a slot's name once and stores it with a guarded pointer to its receiver; dispatch queues one
 * call per live entry, so the slots run later from their receivers' event loops. The table has no
 * lock and relies on being used from one thread.
 */
#include "rpcdispatcher.h"

#include "mediasession.h"
#include "sdkmsg.h"
#include "sdkuser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace {

struct Subscriber
{
    QPointer<QObject> receiver;
    QMetaMethod method; // resolved once: a lookup by name per call costs more than the call
};

// By call type; only the GUI thread touches it.
QHash<int, QList<Subscriber>> &subscribers()
{
    static QHash<int, QList<Subscriber>> table;
    return table;
}

void dropDead(QList<Subscriber> &list)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const Subscriber &s) { return s.receiver.isNull(); }), list.end());
}

} // namespace

void RpcDispatcher::init()
{
    static const bool registered = [] {
        // Queued connections look an argument type up by the name written in the signal, so a type
        // that is spelled in two ways needs both names.
        qRegisterMetaType<Sdk::User>("User");
        qRegisterMetaType<Sdk::User>("Sdk::User");
        qRegisterMetaType<QList<Sdk::User>>("QList<Sdk::User>");
        qRegisterMetaType<Sdk::Rpc>("Sdk::Rpc");
        qRegisterMetaType<Sdk::Msg>("Sdk::Msg");
        qRegisterMetaType<RpcMsgHistory>("RpcMsgHistory");
        qRegisterMetaType<ChatMsgHistory>("ChatMsgHistory");
        qRegisterMetaType<ZuSdk::MediaSession::MediaType>("MediaSession::MediaType");
        qRegisterMetaType<ZuSdk::MediaSession::MediaType>("ZuSdk::MediaSession::MediaType");
        return true;
    }();
    Q_UNUSED(registered);
}

bool RpcDispatcher::subscribe(int type, QObject *receiver, const char *method)
{
    if (!receiver || !method || !*method)
        return false;
    init();
    // For the method name "onCall" this gives "onCall(Sdk::Rpc)". Normalizing drops const and
    // reference, so a slot taking const Sdk::Rpc & matches too.
    const QByteArray signature = QMetaObject::normalizedSignature(QByteArray(method) + "(Sdk::Rpc)");
    const int index = receiver->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        qWarning("RpcDispatcher: %s has no slot %s", receiver->metaObject()->className(), signature.constData());
        return false;
    }
    QList<Subscriber> &list = subscribers()[type];
    dropDead(list);
    const QMetaMethod slot = receiver->metaObject()->method(index);
    // A repeated subscription succeeds without a second entry, which would deliver each call
    // twice.
    for (const Subscriber &s : list) {
        if (s.receiver == receiver && s.method == slot)
            return true;
    }
    list.append({ receiver, slot });
    return true;
}

void RpcDispatcher::unsubscribe(int type, QObject *receiver)
{
    auto it = subscribers().find(type);
    if (it == subscribers().end())
        return;
    // Drops every slot the receiver has for this type; its subscriptions to other types stay.
    it->erase(std::remove_if(it->begin(), it->end(),
                  [receiver](const Subscriber &s) { return s.receiver.isNull() || s.receiver == receiver; }),
        it->end());
}

void RpcDispatcher::dispatch(const Sdk::Rpc &rpc)
{
    auto it = subscribers().find(rpc.type());
    if (it == subscribers().end())
        return;
    dropDead(*it); // subscribers deleted without unsubscribing
    const QList<Subscriber> live = *it;
    // A call already queued still arrives after unsubscribe, while Qt discards it if the receiver
    // is deleted first.
    for (const Subscriber &s : live)
        s.method.invoke(s.receiver.data(), Qt::QueuedConnection, Q_ARG(Sdk::Rpc, rpc));
}
