#include "zuframeconverter.h"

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
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &ZuFrameConverter::convert, worker, &ZuFrameWorker::doConvert);
    connect(worker, &ZuFrameWorker::convertFinished, this, &ZuFrameConverter::convertFinished, Qt::QueuedConnection);
    m_thread.start(QThread::InheritPriority);
}

ZuFrameConverter::~ZuFrameConverter()
{
    m_thread.quit();
    m_thread.wait();
}

bool ZuFrameConverter::setFrame(int width, int height, const QByteArray &frame)
{
    if (!m_accepts(width, height, frame.size()))
        return false;
    if (m_frame.store(width, height, frame))
        emit convert(); // one queued conversion per pending frame, however often it is replaced
    return true;
}

QImage ZuFrameConverter::image() const { return m_frame.image(); }
