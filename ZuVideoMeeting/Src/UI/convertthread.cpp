#include "convertthread.h"

#include <algorithm>

namespace {

inline uint clampByte(int value) { return uint(std::clamp(value, 0, 255)); }

} // namespace

qint64 ConvertThread::frameBytes(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return -1;
    const qint64 luma = qint64(width) * height;
    const qint64 lastChroma = qint64(width / 2) * ((height - 1) / 2) + (width - 1) / 2;
    return luma + luma / 4 + lastChroma + 1; // V is the later plane
}

bool ConvertThread::acceptsFrame(int width, int height, int length)
{
    const qint64 needed = frameBytes(width, height);
    return needed > 0 && length >= needed;
}

// R = (298Y + 409V - 52224) >> 8, G = (298Y - 100U - 208V + 39552) >> 8, B = (298Y + 516U - 65920) >> 8,
// each clamped to 0..255. Rows are written through scanLine, and the chroma terms are worked out once
// for the two pixels that share a sample.
QImage ConvertThread::convertFrame(int width, int height, const QByteArray &frame)
{
    if (width <= 0 || height <= 0 || !acceptsFrame(width, height, frame.size()))
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const auto *y = reinterpret_cast<const uchar *>(frame.constData());
    const qint64 luma = qint64(width) * height;
    const uchar *u = y + luma;
    const uchar *v = y + luma + luma / 4;
    const int chromaWidth = width / 2;
    auto pixel = [](int yy, int red, int green, int blue) {
        return 0xFF000000u | clampByte((yy + red) >> 8) << 16 | clampByte((yy + green) >> 8) << 8
            | clampByte((yy + blue) >> 8);
    };
    for (int i = 0; i < height; ++i) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(i));
        const uchar *yRow = y + qint64(i) * width;
        const uchar *uRow = u + qint64(chromaWidth) * (i / 2);
        const uchar *vRow = v + qint64(chromaWidth) * (i / 2);
        int j = 0;
        for (; j + 1 < width; j += 2) {
            const int uu = uRow[j / 2];
            const int vv = vRow[j / 2];
            const int red = 409 * vv - 52224;
            const int green = -100 * uu - 208 * vv + 39552;
            const int blue = 516 * uu - 65920;
            out[j] = pixel(298 * yRow[j], red, green, blue);
            out[j + 1] = pixel(298 * yRow[j + 1], red, green, blue);
        }
        if (j < width) {
            const int uu = uRow[j / 2];
            const int vv = vRow[j / 2];
            out[j] = pixel(298 * yRow[j], 409 * vv - 52224, -100 * uu - 208 * vv + 39552, 516 * uu - 65920);
        }
    }
    return image;
}

Worker::Worker(ConvertThread *owner)
    : m_owner(owner)
{
}

Worker::~Worker() = default;

// The pending frame is taken under the lock and converted outside it.
void Worker::doConvert()
{
    int width = 0;
    int height = 0;
    QByteArray frame;
    if (!m_owner->m_frame.take(&width, &height, &frame))
        return;
    m_owner->m_frame.setImage(ConvertThread::convertFrame(width, height, frame));
    emit convertFinished();
}

ConvertThread::ConvertThread()
{
    auto *worker = new Worker(this);
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &ConvertThread::convert, worker, &Worker::doConvert);
    connect(worker, &Worker::convertFinished, this, &ConvertThread::convertFinished, Qt::QueuedConnection);
    m_thread.start(QThread::InheritPriority);
}

ConvertThread::~ConvertThread()
{
    m_thread.quit();
    m_thread.wait();
}

bool ConvertThread::setFrame(int width, int height, const QByteArray &frame)
{
    if (!acceptsFrame(width, height, frame.size()))
        return false;
    if (m_frame.store(width, height, frame))
        emit convert(); // one queued conversion per pending frame, however often it is replaced
    return true;
}

QImage ConvertThread::image() const { return m_frame.image(); }
