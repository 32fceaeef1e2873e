#pragma once

// The transport's link to the session library: sends encoded batches as board data of type 1 and
// passes every received batch of type 1 on, with the transport's sender (the session library's, which
// the gateway stamps from the sending login; never the payload's senderId). Created by RemoteSession.

#include "zuboardbase_global.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <mutex>

namespace Sdk {
class Rpc;
}

class ZUBOARDBASE_EXPORT ZuRemoteObject : public QObject
{
    Q_OBJECT
public:
    explicit ZuRemoteObject(QObject *parent = nullptr);
    ~ZuRemoteObject() override;

    // To the current room's other members; called on the sender thread. The result is not looked at.
    void sendData(const QByteArray &bytes);

signals:
    // On the thread that the session library delivered the batch on.
    void receiveData(const QByteArray &bytes, const QString &sender);

private:
    void onGroupPaintRpc(const Sdk::Rpc &rpc);

    std::mutex m_mutex; // serialises emissions from several delivering threads
};
