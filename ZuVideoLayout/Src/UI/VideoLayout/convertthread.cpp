#include "convertthread.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

qint64 ConvertThread::frameBytes(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return -1;
    const qint64 chroma = qint64((width + 1) / 2) * ((height + 1) / 2);
    return qint64(width) * height + 2 * chroma;
}

bool ConvertThread::acceptsFrame(int width, int height, int length)
{
    const qint64 needed = frameBytes(width, height);
    return needed > 0 && length >= needed;
}

QImage ConvertThread::newImage(int width, int height)
{
    // swscale writes whole SIMD blocks, past the end of a row whose width is not a multiple of them:
    // rows are padded to 128 bytes, and the image owns that buffer.
    const qsizetype stride = (qsizetype(width) * 4 + 127) & ~qsizetype(127);
    auto *pixels = static_cast<uchar *>(std::aligned_alloc(128, size_t(stride) * size_t(height)));
    if (!pixels)
        return QImage();
    return QImage(
        pixels, width, height, int(stride), QImage::Format_ARGB32, [](void *p) { std::free(p); }, pixels);
}

// swscale reads whole SIMD blocks too, past the end of a source row: inside the frame that is the next
// row or plane, but past the last row of V it would be past the buffer. The last luma row pair and
// chroma row are therefore converted from a padded copy, as a second slice.
bool ConvertThread::convertFrame(SwsContext **scaler, int width, int height, const QByteArray &data, QImage *image)
{
    if (!acceptsFrame(width, height, data.size()) || image->size() != QSize(width, height))
        return false;
    *scaler = sws_getCachedContext(*scaler, width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGB32,
        SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!*scaler)
        return false;
    const auto *y = reinterpret_cast<const uint8_t *>(data.constData());
    const int chromaWidth = (width + 1) / 2;
    const uint8_t *u = y + qint64(width) * height;
    const uint8_t *v = u + qint64(chromaWidth) * ((height + 1) / 2);
    const int dstStride[4] = { int(image->bytesPerLine()), 0, 0, 0 };
    const int tailRow = (height - 1) & ~1; // the slice of the last chroma row starts on an even row
    if (tailRow > 0) {
        const uint8_t *const src[4] = { y, u, v, nullptr };
        const int srcStride[4] = { width, chromaWidth, chromaWidth, 0 };
        uint8_t *const dst[4] = { image->bits(), nullptr, nullptr, nullptr };
        if (sws_scale(*scaler, src, srcStride, 0, tailRow, dst, dstStride) <= 0)
            return false;
    }
    const int tailRows = height - tailRow;
    const int lumaStride = (width + kSourcePadding + 63) & ~63;
    const int chromaStride = (chromaWidth + kSourcePadding + 63) & ~63;
    QByteArray tail(lumaStride * tailRows + 2 * chromaStride, '\0');
    auto *tailY = reinterpret_cast<uint8_t *>(tail.data());
    uint8_t *tailU = tailY + lumaStride * tailRows;
    uint8_t *tailV = tailU + chromaStride;
    for (int row = 0; row < tailRows; ++row)
        std::memcpy(tailY + row * lumaStride, y + qint64(tailRow + row) * width, size_t(width));
    std::memcpy(tailU, u + qint64(tailRow / 2) * chromaWidth, size_t(chromaWidth));
    std::memcpy(tailV, v + qint64(tailRow / 2) * chromaWidth, size_t(chromaWidth));
    // Source pointers name the slice's first row; the destination pointer is the image's top.
    const uint8_t *const src[4] = { tailY, tailU, tailV, nullptr };
    const int srcStride[4] = { lumaStride, chromaStride, chromaStride, 0 };
    uint8_t *const dst[4] = { image->bits(), nullptr, nullptr, nullptr };
    return sws_scale(*scaler, src, srcStride, tailRow, tailRows, dst, dstStride) > 0;
}

Worker::Worker(ConvertThread *owner)
    : ZuFrameWorker(owner->latestFrame())
{
}

Worker::~Worker() { sws_freeContext(m_scaler); }

QImage Worker::newImage(int width, int height) const { return ConvertThread::newImage(width, height); }

bool Worker::convertInto(int width, int height, const QByteArray &frame, QImage *image)
{
    return ConvertThread::convertFrame(&m_scaler, width, height, frame, image);
}

ConvertThread::ConvertThread()
    : ZuFrameConverter(&ConvertThread::acceptsFrame)
{
    start(new Worker(this));
}

ConvertThread::~ConvertThread() = default;
