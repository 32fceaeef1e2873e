#pragma once

// The queue of outgoing board actions and the sender thread. The thread takes everything queued and sends
// it as one zuboard::Actions with the process's sender id, then pauses 16 ms (steady clock) so that what
// comes meanwhile goes out as the next batch; with nothing queued it sleeps until an action comes, so an
// idle board costs no wake-ups. Created by RemoteSession.

#include "zuboardbase_global.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zuboard {
class OneAction;
}
class ZuRemoteObject;

class ZUBOARDBASE_EXPORT ZuRemoteAdaptor : public QObject
{
    Q_OBJECT
public:
    // Starts the sender thread; throws std::system_error when it cannot be started.
    explicit ZuRemoteAdaptor(QObject *parent = nullptr);
    // Stops and joins the sender thread; actions still queued are dropped.
    ~ZuRemoteAdaptor() override;

    // Converts (ZuActionConverter::toAction) and queues one action. Any thread; never fails.
    void appendAction(const QUuid &item, int actionType, const QJsonObject &json, const QString &boardId, int page,
        int vwidth, int vheight, const QString &messageId);

    // Batches made while no remote object is set are dropped. Not owned.
    void setRemoteObject(ZuRemoteObject *remote);
    // A random uuid without braces, made once; the senderId of every batch.
    QString senderId() const { return m_senderId; }

    // Ends the sender thread after its current pass and sleep, and drops what is still queued. Idempotent;
    // never from the sender thread itself.
    void stop();

private:
    void sendLoop();

    std::thread m_thread;
    std::mutex m_mutex; // guards m_pending and the wake-ups
    std::condition_variable m_wake;
    std::atomic<bool> m_running { false };
    std::vector<std::unique_ptr<zuboard::OneAction>> m_pending;
    QString m_senderId;
    std::atomic<ZuRemoteObject *> m_remote { nullptr };
};
