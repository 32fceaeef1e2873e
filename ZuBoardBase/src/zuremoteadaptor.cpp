/*
 * Collects board actions from callers and sends them in batches from one thread. The mutex covers
 * only the queue and the wake-ups; converting, serializing and sending happen outside it, so a
 * slow send does not block appendAction.
 */
#include "zuremoteadaptor.h"

#include "zuactionconverter.h"
#include "zuremoteobject.h"

#include <QByteArray>

#include <chrono>

namespace {

// At most about 62 batches go out per second (1000 / 16).
constexpr std::chrono::milliseconds kPassPause(16);

} // namespace

ZuRemoteAdaptor::ZuRemoteAdaptor(QObject *parent)
    : QObject(parent)
    , m_senderId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Set before the thread starts, or sendLoop could see false and end at once.
    m_running = true;
    m_thread = std::thread([this] { sendLoop(); });
}

ZuRemoteAdaptor::~ZuRemoteAdaptor() { stop(); }

void ZuRemoteAdaptor::appendAction(const QUuid &item, int actionType, const QJsonObject &json, const QString &boardId,
    int page, int vwidth, int vheight, const QString &messageId)
{
    std::unique_ptr<zuboard::OneAction> action
        = ZuActionConverter::toAction(item, actionType, json, boardId, page, vwidth, vheight, messageId);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(std::move(action));
    // Only the first action needs a wake-up; with more queued, the sender's wait condition already
    // holds.
    if (m_pending.size() == 1)
        m_wake.notify_one();
}

void ZuRemoteAdaptor::setRemoteObject(ZuRemoteObject *remote) { m_remote = remote; }

void ZuRemoteAdaptor::stop()
{
    {
        // Changing the flag under the lock keeps the sender from missing the wake-up between its
        // check and its sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_wake.notify_one();
    }
    // After a first stop the thread is no longer joinable, so a second call skips the join.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.clear();
}

void ZuRemoteAdaptor::sendLoop()
{
    const std::string senderId = m_senderId.toStdString();
    while (m_running) {
        std::vector<std::unique_ptr<zuboard::OneAction>> taken;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_running || !m_pending.empty(); });
            if (!m_running)
                break;
            taken.swap(m_pending); // the lock time does not grow with the queue
        }
        if (!taken.empty()) {
            zuboard::Actions batch;
            batch.set_senderid(senderId);
            // Swap moves each action's content into the batch, in queue order.
            for (std::unique_ptr<zuboard::OneAction> &action : taken)
                batch.add_data()->Swap(action.get());
            std::string bytes;
            // Read once, so the null test and the call use the same pointer.
            ZuRemoteObject *remote = m_remote;
            if (remote && batch.SerializeToString(&bytes))
                remote->sendData(QByteArray::fromStdString(bytes));
        }
        // What comes during the pause goes out together; stop() waits for the pause at most.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, kPassPause, [this] { return !m_running; });
    }
}
