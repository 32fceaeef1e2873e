#pragma once

// The thread a video tile converts its frames on, whatever the conversion: setFrame stores the newest
// frame and returns at once (no caller waits for a running conversion; a frame that arrives while one
// is still pending replaces it), the worker converts once per pending frame, and convertFinished is
// emitted on the owner's thread (the GUI thread), after which image() holds the newest image.
// Deleting the converter stops and joins its thread, then deletes the worker.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSemaphore>

#include <atomic>
#include <memory>
#include <thread>

#include "zulatestframe.h"

// Runs on the converter's thread. A subclass supplies the conversion itself.
class ZuFrameWorker : public QObject
{
    Q_OBJECT
public:
    explicit ZuFrameWorker(ZuLatestFrame *frame);
    ~ZuFrameWorker() override;

    // Converts the pending frame, if any, and announces the image.
    void doConvert();

signals:
    void convertFinished();

protected:
    // A new image of that size in the form convertInto writes (by default Format_RGB32); null when out
    // of memory.
    virtual QImage newImage(int width, int height) const;
    // Writes every pixel of image, an image of newImage of the frame's size that nobody else holds.
    // False drops the frame (nothing is announced).
    virtual bool convertInto(int width, int height, const QByteArray &frame, QImage *image) = 0;

private:
    QImage takeFreeImage(int width, int height);

    ZuLatestFrame *m_frame;
    // Images handed out lately; one no longer shown or pending is written again, since fresh memory
    // costs a page fault per 4 KiB on every frame.
    QList<QImage> m_recent;
};

class ZuFrameConverter : public QObject
{
    Q_OBJECT
public:
    // Whether a frame of that size and length is whole for the conversion.
    using FrameCheck = bool (*)(int width, int height, int length);

    ~ZuFrameConverter() override; // stops and joins the thread

    // Any thread. False (and nothing stored) for a frame that the check refuses.
    bool setFrame(int width, int height, const QByteArray &frame);
    QImage image() const;
    // The slot between setFrame and the worker, for the worker.
    ZuLatestFrame *latestFrame() { return &m_frame; }

signals:
    void convert(); // a frame was stored that no conversion has taken yet; the worker is woken directly
    void convertFinished();

protected:
    explicit ZuFrameConverter(FrameCheck accepts);
    // Once, from the subclass's constructor: takes the worker over and starts the thread.
    void start(ZuFrameWorker *worker);

private:
    void run();

    FrameCheck m_accepts;
    ZuLatestFrame m_frame;
    std::unique_ptr<ZuFrameWorker> m_worker;
    // The worker sleeps on a semaphore, not in an event loop: a frame wakes it with one futex call, where
    // a queued call posts an event and wakes an event dispatcher (several system calls, each dear on a
    // virtual machine), and a condition variable's mutex adds a futex call of its own after every wait.
    // One token per frame that asked for a conversion, and one to stop.
    QSemaphore m_wakes;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};
