#pragma once

// The reference conversion of the tile tests and bench: sws_scale called directly, plane pointers
// laid out by libavutil (av_image_fill_arrays, alignment 1), YUV420P to RGB32 at the frame's size.

#include <QByteArray>
#include <QImage>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

inline QImage swsReference(int width, int height, const QByteArray &input)
{
    // swscale reads whole SIMD blocks past a row's end: the frame gets room behind it.
    QByteArray frame = input;
    frame.reserve(input.size() + 256);
    uint8_t *src[4] = {};
    int srcStride[4] = {};
    if (av_image_fill_arrays(
            src, srcStride, reinterpret_cast<const uint8_t *>(frame.constData()), AV_PIX_FMT_YUV420P, width, height, 1)
        > input.size())
        return QImage();
    SwsContext *context = sws_getContext(
        width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Rows padded to 128 bytes: swscale writes whole SIMD blocks past a row's visible end.
    const int stride = (width * 4 + 127) & ~127;
    QImage padded(stride / 4, height, QImage::Format_ARGB32);
    QImage &image = padded;
    uint8_t *dst[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int dstStride[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(context, src, srcStride, 0, height, dst, dstStride);
    sws_freeContext(context);
    return padded.copy(0, 0, width, height);
}

// Row by row over the visible bytes: the two images carry the same pixels.
inline bool sameBytes(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    }
    return true;
}
