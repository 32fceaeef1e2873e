#pragma once
// Compares a rendered picture with a golden PNG of the test's data folder. ZU_WRITE_GOLDENS=1
// writes the picture as the new golden first (then look at it before committing it).
#include <QImage>
#include <QtTest>

namespace ZuGolden {

// Share of pixels whose red, green or blue differ by more than 16.
inline double pixelsOff(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1.0;
    int off = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 16 || qAbs(qGreen(p) - qGreen(q)) > 16 || qAbs(qBlue(p) - qBlue(q)) > 16)
                ++off;
        }
    }
    return double(off) / (a.width() * a.height());
}

// Use with QVERIFY2-style early return: compare(image, path) returns an empty text when it matches.
inline QString compare(const QImage &image, const QString &path, double tolerance = 0.01)
{
    if (qEnvironmentVariableIsSet("ZU_WRITE_GOLDENS"))
        image.save(path);
    const QImage golden(path);
    if (golden.isNull())
        return QStringLiteral("no golden picture at %1").arg(path);
    const double off
        = pixelsOff(image.convertToFormat(QImage::Format_RGB32), golden.convertToFormat(QImage::Format_RGB32));
    if (off > tolerance)
        return QStringLiteral("%1: %2 of pixels off").arg(path).arg(off);
    return QString();
}

} // namespace ZuGolden
