#pragma once

// The process-wide channel of every board to the room: one action queue with its sender thread
// (ZuRemoteAdaptor) and one link to the session library (ZuRemoteObject). Both live until the process
// ends; the sender thread is stopped and joined when the QCoreApplication is destroyed, before the
// session library's own objects go (queued actions are then dropped).

#include "zuboardbase_global.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class ZuRemoteAdaptor;
class ZuRemoteObject;

class ZUBOARDBASE_EXPORT RemoteSession : public QObject
{
    Q_OBJECT
public:
    // Made on the first call, which other threads calling at once wait for; it lives on the thread of
    // the QCoreApplication (or of the first caller when there is none).
    static RemoteSession *getInstance();
    ~RemoteSession() override;

    ZuRemoteAdaptor *adaptor() const { return m_adaptor; }
    ZuRemoteObject *remoteObject() const { return m_remote; }

signals:
    // One received batch, on the session's thread, in arrival order. sender is the transport's sender
    // (the session library's user id of the member who sent it); the payload's senderId is not checked
    // and must not be taken as the sender.
    void receiveData(const QByteArray &bytes, const QString &sender);

private:
    RemoteSession();

    ZuRemoteObject *m_remote = nullptr;
    ZuRemoteAdaptor *m_adaptor = nullptr;
};
