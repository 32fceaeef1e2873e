#pragma once
// The newest video frame waiting for its conversion and the last converted image, between the thread
// that delivers frames, a conversion thread and the GUI thread. A frame stored before the previous one
// was taken replaces it, and only the first store after a take asks for a conversion, so however fast
// frames come, no caller waits for a conversion and at most one is queued. Any thread.
#include "zuuiframework_global.h"

#include <QByteArray>
#include <QImage>

#include <mutex>

class ZUUIFRAMEWORK_EXPORT ZuLatestFrame
{
public:
    ZuLatestFrame();
    ~ZuLatestFrame();

    // True when the caller is to queue one conversion.
    bool store(int width, int height, const QByteArray &frame);
    // False when no frame is waiting.
    bool take(int *width, int *height, QByteArray *frame);
    // Drops a frame still waiting; the next store asks for a conversion again.
    void clear();
    void setImage(const QImage &image);
    QImage image() const;

private:
    // A lock ThreadSanitizer sees: Qt's lock hands over inside Qt when contended, as frames here do.
    mutable std::mutex m_lock;
    int m_width = 0;
    int m_height = 0;
    QByteArray m_pending;
    bool m_hasPending = false;
    QImage m_image;
};
