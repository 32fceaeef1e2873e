/*
 * Holds a one-place mailbox for frames and a separate slot for the converted image, both under one
 * mutex.
 */
#include "zulatestframe.h"

ZuLatestFrame::ZuLatestFrame() = default;

ZuLatestFrame::~ZuLatestFrame() = default;

bool ZuLatestFrame::store(int width, int height, const QByteArray &frame)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_width = width;
    m_height = height;
    m_pending = frame;
    // Read before the flag is set: two stores in a row return true, then false, and take yields
    // the second frame.
    const bool wake = !m_hasPending;
    m_hasPending = true;
    return wake;
}

bool ZuLatestFrame::take(int *width, int *height, QByteArray *frame)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_hasPending)
        return false;
    *width = m_width;
    *height = m_height;
    *frame = m_pending;
    m_pending.clear();
    m_hasPending = false;
    return true;
}

void ZuLatestFrame::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The converted image stays. A conversion already queued finds take returning false.
    m_pending.clear();
    m_hasPending = false;
}

void ZuLatestFrame::setImage(const QImage &image)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_image = image;
}

QImage ZuLatestFrame::image() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_image;
}
