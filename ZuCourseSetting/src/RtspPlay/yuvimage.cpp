/*
 * Turns I420 frames into RGB32 images: the entry points check the frame's size against its bytes,
 * then share one row loop that hands the pixel arithmetic to zuYuvRowToRgb32.
 */
#include "yuvimage.h"

#include "zuyuvrows.h"

namespace {

// C = Y - 16, D = U - 128, E = V - 128: R = (298 C + 409 E + 128) >> 8, G = (298 C - 100 D - 208 E + 128) >> 8,
// B = (298 C + 516 D + 128) >> 8, with the offsets gathered into the constant terms.
constexpr ZuYuvTerms kLimitedRange { -56992, 34784, -70688 };

bool acceptsFrame(const unsigned char *data, qint64 size, int width, int height)
{
    if (!data || width <= 0 || height <= 0 || (width % 2) != 0 || (height % 2) != 0)
        return false;
    // The product is taken in 64 bits so that large sizes cannot overflow int. A 1280 x 720 frame
    // needs 1382400 bytes; a longer buffer is accepted and its tail ignored.
    return size >= qint64(width) * height * 3 / 2;
}

void convertRows(const unsigned char *data, int width, int height, QImage *image)
{
    const qint64 lumaBytes = qint64(width) * height;
    const unsigned char *uPlane = data + lumaBytes;
    const unsigned char *vPlane = uPlane + lumaBytes / 4;
    const int chromaWidth = width / 2;
    for (int y = 0; y < height; ++y) {
        // Two picture rows share one chroma row: y = 4 and y = 5 both read row 2.
        const qint64 chromaRow = qint64(chromaWidth) * (y / 2);
        zuYuvRowToRgb32(data + qint64(y) * width, uPlane + chromaRow, vPlane + chromaRow,
            reinterpret_cast<quint32 *>(image->scanLine(y)), width, kLimitedRange);
    }
}

} // namespace

QImage yuv420ToQImage(const unsigned char *data, qint64 size, int width, int height)
{
    if (!acceptsFrame(data, size, width, height))
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    convertRows(data, width, height, &image);
    return image;
}

QImage yuv420ToQImage(const QByteArray &frame, int width, int height)
{
    return yuv420ToQImage(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size(), width, height);
}

bool yuv420IntoImage(const QByteArray &frame, int width, int height, QImage *image)
{
    const auto *data = reinterpret_cast<const unsigned char *>(frame.constData());
    if (!acceptsFrame(data, frame.size(), width, height))
        return false;
    // An image whose pixels are shared is replaced, because scanLine would otherwise copy them
    // first. The new image is assigned after its allocation succeeded, so a failure leaves *image
    // as it was.
    if (image->size() != QSize(width, height) || image->format() != QImage::Format_RGB32 || !image->isDetached()) {
        QImage fresh(width, height, QImage::Format_RGB32);
        if (fresh.isNull())
            return false;
        *image = fresh;
    }
    convertRows(data, width, height, image);
    return true;
}
