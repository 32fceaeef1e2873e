#include "zuframeconverter.h"

#include "framehandover.h"

ZuFrameWorker::ZuFrameWorker(ZuLatestFrame *frame)
    : m_frame(frame)
{
}

ZuFrameWorker::~ZuFrameWorker() = default;

QImage ZuFrameWorker::newImage(int width, int height) const { return QImage(width, height, QImage::Format_RGB32); }

// The pending frame is taken under the lock and converted outside it.
void ZuFrameWorker::doConvert()
{
    int width = 0;
    int height = 0;
    QByteArray frame;
    if (!m_frame->take(&width, &height, &frame))
        return;
    QImage image = takeFreeImage(width, height);
    if (image.isNull() || !convertInto(width, height, frame, &image))
        return;
    m_recent.append(image);
    if (m_recent.size() > 3)
        m_recent.removeFirst();
    m_frame->setImage(image);
    emit convertFinished();
}

// An image of that size that only this list still holds (neither shown nor pending), taken out of it
// so that writing to it copies nothing; else a new one.
QImage ZuFrameWorker::takeFreeImage(int width, int height)
{
    for (int i = 0; i < m_recent.size(); ++i) {
        if (m_recent.at(i).size() == QSize(width, height) && m_recent.at(i).isDetached())
            return m_recent.takeAt(i);
    }
    return newImage(width, height);
}

ZuFrameConverter::ZuFrameConverter(FrameCheck accepts)
    : m_accepts(accepts)
{
}

void ZuFrameConverter::start(ZuFrameWorker *worker)
{
    m_worker.reset(worker);
    // Emitted on the worker's thread; the owner hears it on its own.
    connect(worker, &ZuFrameWorker::convertFinished, this, &ZuFrameConverter::convertFinished, Qt::QueuedConnection);
    m_thread = std::thread([this] { run(); });
}

ZuFrameConverter::~ZuFrameConverter()
{
    m_stopping = true;
    m_wakes.release();
    if (m_thread.joinable())
        m_thread.join(); // a conversion under way ends first
    m_worker.reset();
}

// One conversion per token; a frame stored while one runs adds a token, however many replaced it.
void ZuFrameConverter::run()
{
    for (;;) {
        m_wakes.acquire();
        if (m_stopping)
            return;
        m_worker->doConvert();
    }
}

bool ZuFrameConverter::setFrame(int width, int height, const QByteArray &frame)
{
    if (!m_accepts(width, height, frame.size()))
        return false;
    FrameHandOver::received(frame);
    if (!m_frame.store(width, height, frame))
        return true; // a conversion is already asked for and will take this frame
    m_wakes.release();
    emit convert();
    return true;
}

QImage ZuFrameConverter::image() const { return m_frame.image(); }
