#pragma once
// The built-in event admin: one delivery thread, one queue, so every sender's events keep their order.
#include "service/event/ctkEventAdmin.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class ctkPluginFrameworkPrivate;

class EventAdminService : public QObject, public ctkEventAdmin
{
    Q_OBJECT
    Q_INTERFACES(ctkEventAdmin)
public:
    explicit EventAdminService(ctkPluginFrameworkPrivate *framework);
    ~EventAdminService() override;

    void postEvent(const ctkEvent &event) override;
    // Returns once no handler call is in progress (at once on the delivery thread itself).
    void waitUntilNotDelivering();

private:
    void run();
    void deliver(const ctkEvent &event);

    ctkPluginFrameworkPrivate *const m_framework;
    std::mutex m_queueMutex;
    std::condition_variable m_queued;
    std::deque<ctkEvent> m_queue;
    bool m_stopping = false;
    std::mutex m_deliveryMutex; // held around each handler call
    std::thread m_thread;       // last: started once the members above exist
};
