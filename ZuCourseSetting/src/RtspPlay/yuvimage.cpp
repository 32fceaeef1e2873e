#include "yuvimage.h"

#include <algorithm>

namespace {

// Branch-free, so that the row loop vectorises.
inline uint clampToByte(int value)
{
    return uint(std::min(std::max(value, 0), 255));
}

// One pixel of the formula: c = 298 (Y - 16); the chroma terms already hold their + 128 rounding.
inline QRgb pixel(int c, int red, int green, int blue)
{
    return 0xFF000000u | clampToByte((c + red) >> 8) << 16 | clampToByte((c + green) >> 8) << 8
        | clampToByte((c + blue) >> 8);
}

} // namespace

QImage yuv420ToQImage(const unsigned char *data, qint64 size, int width, int height)
{
    if (!data || width <= 0 || height <= 0 || (width % 2) != 0 || (height % 2) != 0)
        return {};
    const qint64 lumaBytes = qint64(width) * height;
    if (size < lumaBytes * 3 / 2)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const unsigned char *uPlane = data + lumaBytes;
    const unsigned char *vPlane = uPlane + lumaBytes / 4;
    const int chromaWidth = width / 2;
    for (int y = 0; y < height; ++y) {
        const unsigned char *lumaRow = data + qint64(y) * width;
        const unsigned char *uRow = uPlane + qint64(chromaWidth) * (y / 2);
        const unsigned char *vRow = vPlane + qint64(chromaWidth) * (y / 2);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Two neighbouring pixels share one chroma sample: its terms are worked out once.
        for (int cx = 0; cx < chromaWidth; ++cx) {
            const int d = uRow[cx] - 128;
            const int e = vRow[cx] - 128;
            const int red = 409 * e + 128;
            const int green = -100 * d - 208 * e + 128;
            const int blue = 516 * d + 128;
            line[2 * cx] = pixel(298 * (lumaRow[2 * cx] - 16), red, green, blue);
            line[2 * cx + 1] = pixel(298 * (lumaRow[2 * cx + 1] - 16), red, green, blue);
        }
    }
    return image;
}

QImage yuv420ToQImage(const QByteArray &frame, int width, int height)
{
    return yuv420ToQImage(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size(), width, height);
}
