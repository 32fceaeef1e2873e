/*
 * Passes the newest picture between threads: offer fills the slot and posts deliver unless one is
 * pending, and deliver empties the slot and emits. m_full and m_queued are separate because clear
 * can empty the slot while a call is still pending.
 */
#include "picturehandoff.h"

#include <QMetaObject>

PictureHandOff::PictureHandOff(QObject *parent)
    : QObject(parent)
{
}

PictureHandOff::~PictureHandOff() = default;

void PictureHandOff::offer(QByteArray data, int width, int height)
{
    bool queue = false;
    {
        QMutexLocker guard(&m_mutex);
        m_data = std::move(data);
        m_width = width;
        m_height = height;
        m_full = true;
        queue = !m_queued;
        m_queued = true;
    }
    // Posted to this object: dropped with it if it is destroyed first.
    if (queue)
        QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
}

void PictureHandOff::clear()
{
    QMutexLocker guard(&m_mutex);
    m_data.clear();
    m_full = false;
}

void PictureHandOff::deliver()
{
    QByteArray data;
    int width = 0;
    int height = 0;
    {
        QMutexLocker guard(&m_mutex);
        // Reset even when the slot is empty, or no later offer would post again.
        m_queued = false;
        if (!m_full)
            return;
        data.swap(m_data);
        width = m_width;
        height = m_height;
        m_full = false;
    }
    // Emitted unlocked, so a directly connected slot may call offer or clear without deadlock.
    emit delivered(data, width, height);
}
