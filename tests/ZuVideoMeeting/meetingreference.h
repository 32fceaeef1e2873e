#pragma once

// The meeting conversion written out pixel by pixel, as the conversion is defined: an independent
// reference for the row-wise one.

#include <QByteArray>
#include <QImage>

inline QImage meetingReference(int width, int height, const QByteArray &frame)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    const auto *y = reinterpret_cast<const uchar *>(frame.constData());
    const uchar *u = y + width * height;
    const uchar *v = y + width * height + (width * height) / 4;
    auto clamp = [](int c) { return c > 255 ? 255 : (c <= 0 ? 0 : c); };
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int Y = y[i * width + j];
            const int k = (width / 2) * (i / 2) + j / 2;
            const int U = u[k];
            const int V = v[k];
            const int r = clamp((298 * Y + 409 * V - 52224) >> 8);
            const int g = clamp((298 * Y - 100 * U - 208 * V + 39552) >> 8);
            const int b = clamp((298 * Y + 516 * U - 65920) >> 8);
            image.setPixel(j, i, 0xFF000000u | uint(r) << 16 | uint(g) << 8 | uint(b));
        }
    }
    return image;
}

// A frame of width x height as the conversion reads it, every sample set to (y, u, v).
inline QByteArray flatFrame(int width, int height, uchar y, uchar u, uchar v)
{
    const int luma = width * height;
    QByteArray frame(luma + luma / 4 + (width / 2) * ((height + 1) / 2) + 1, char(v));
    std::fill(frame.begin(), frame.begin() + luma, char(y));
    std::fill(frame.begin() + luma, frame.begin() + luma + luma / 4, char(u));
    return frame;
}
