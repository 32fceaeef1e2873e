// ZuQtConvert::commitQtMainFunc: work on a one-thread pool while the caller's events keep flowing.
#include "zuqtconvert.h"

#include <zuthreadpool.h>

#include <QEventLoop>
#include <QMetaObject>

#include <memory>
#include <mutex>

namespace {

rtc::ZuThreadPool &workerPool()
{
    static rtc::ZuThreadPool pool(1); // made on first use, thread-safe; joined at exit
    return pool;
}

// Shared by the caller and the task: the task may finish before the caller's loop runs, and the
// caller must not leave while the task still reaches for its loop.
struct WaitState
{
    std::mutex lock;
    bool done = false;
    QEventLoop *loop = nullptr;
};

} // namespace

void ZuQtConvert::commitQtMainFunc(const std::function<void()> &work)
{
    auto state = std::make_shared<WaitState>();
    QEventLoop loop;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->loop = &loop;
    }
    workerPool().commit([work, state] {
        work();
        std::lock_guard<std::mutex> guard(state->lock);
        state->done = true;
        // A queued quit is delivered by the loop's own exec, so it cannot be lost when the work
        // ends before exec starts (a direct quit then would be, and the caller would never wake).
        if (state->loop)
            QMetaObject::invokeMethod(state->loop, "quit", Qt::QueuedConnection);
    });
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(state->lock);
            if (state->done) {
                state->loop = nullptr;
                break;
            }
        }
        loop.exec();
    }
}
