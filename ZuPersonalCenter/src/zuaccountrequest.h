#pragma once
// What the account page and its dialogs do alike around ZuPersonalHttpSession: the compact JSON body,
// the token header, and a wait of their own on one of the session's broadcast answers. GUI thread.
#include "zupersonalhttpsession.h"

#include <QJsonObject>
#include <QMetaObject>

namespace ZuPersonal {

QByteArray compact(const QJsonObject &object);
// {"access_token": the application property "token"}
ZuPersonalHttpSession::Headers tokenHeader();
// {"userId": the application property "uuid"}
QByteArray userIdBody();

// Connects handler (context: the waiter) to the session's signal unless wait already holds a connection,
// and removes that one connection when the first answer came: the waiter handles one answer per wait
// and other listeners keep theirs.
template<typename Signal, typename Handler>
void waitOnce(QMetaObject::Connection &wait, Signal signal, QObject *context, Handler handler)
{
    if (wait)
        return;
    QMetaObject::Connection *own = &wait; // a member of context: it lives as long as the connection
    wait = QObject::connect(ZuPersonalHttpSession::getInstance(), signal, context, [own, handler](auto... answer) {
        QObject::disconnect(*own);
        *own = {};
        handler(answer...);
    });
}

} // namespace ZuPersonal
