/*
 * Checks that a frame holds the bytes the conversion will read, then turns it into RGB32 two rows
 * at a time. The constructor hands acceptsFrame to the base and starts the worker, whose
 * convertInto passes its image to convertRows; convertFrame does check and conversion in one call.
 * convertRows tests nothing itself, so the size must have been accepted before.
 */
#include "convertthread.h"

#include "zuyuvrows.h"

namespace {

// R = (298Y + 409V - 52224) >> 8, G = (298Y - 100U - 208V + 39552) >> 8, B = (298Y + 516U - 65920) >> 8.
constexpr ZuYuvTerms kMeetingTerms { -52224, 39552, -65920 };

} // namespace

qint64 ConvertThread::frameBytes(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return -1;
    const qint64 luma = qint64(width) * height;
    // Index of the last chroma sample read, which for odd sizes lies beyond the w/2 samples of its
    // row. 4 x 4 gives 2 * 1 + 1 = 3 and 16 + 4 + 3 + 1 = 24 bytes; 5 x 5 gives 2 * 2 + 2 = 6 and
    // 25 + 6 + 6 + 1 = 38.
    const qint64 lastChroma = qint64(width / 2) * ((height - 1) / 2) + (width - 1) / 2;
    return luma + luma / 4 + lastChroma + 1; // V is the later plane
}

bool ConvertThread::acceptsFrame(int width, int height, int length)
{
    const qint64 needed = frameBytes(width, height);
    return needed > 0 && length >= needed;
}

void ConvertThread::convertRows(int width, int height, const QByteArray &frame, QImage *image)
{
    const auto *y = reinterpret_cast<const uchar *>(frame.constData());
    const qint64 luma = qint64(width) * height;
    const uchar *u = y + luma;
    const uchar *v = y + luma + luma / 4;
    const int chromaWidth = width / 2;
    auto row = [image](int i) { return reinterpret_cast<quint32 *>(image->scanLine(i)); };
    int i = 0;
    for (; i + 1 < height; i += 2) { // rows 2k and 2k + 1 share chroma row k
        const qint64 chromaRow = qint64(chromaWidth) * (i / 2);
        zuYuvRowPairToRgb32(y + qint64(i) * width, y + qint64(i + 1) * width, u + chromaRow, v + chromaRow, row(i),
            row(i + 1), width, kMeetingTerms);
    }
    // An odd height leaves one row without a partner: with height 5, row 4 is converted alone from
    // chroma row 2.
    if (i < height) {
        const qint64 chromaRow = qint64(chromaWidth) * (i / 2);
        zuYuvRowToRgb32(y + qint64(i) * width, u + chromaRow, v + chromaRow, row(i), width, kMeetingTerms);
    }
}

QImage ConvertThread::convertFrame(int width, int height, const QByteArray &frame)
{
    if (!acceptsFrame(width, height, frame.size()))
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull())
        convertRows(width, height, frame, &image);
    return image;
}

Worker::Worker(ConvertThread *owner)
    : ZuFrameWorker(owner->latestFrame())
{
}

bool Worker::convertInto(int width, int height, const QByteArray &frame, QImage *image)
{
    ConvertThread::convertRows(width, height, frame, image);
    return true;
}

ConvertThread::ConvertThread()
    : ZuFrameConverter(&ConvertThread::acceptsFrame)
{
    start(new Worker(this));
}

ConvertThread::~ConvertThread() = default;
