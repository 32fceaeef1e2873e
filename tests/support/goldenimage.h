#pragma once
// Compares a rendered picture with a golden PNG under the test's data/ folder: at most 1 % of the
// pixels may differ by more than 16 in a channel (font hinting, antialiasing). ZU_WRITE_GOLDENS=1
// rewrites the goldens; look at them before committing.
#include <QImage>
#include <QtTest>

namespace testsupport {

inline double goldenPixelsOff(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1.0;
    int off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 16 || qAbs(qGreen(p) - qGreen(q)) > 16 || qAbs(qBlue(p) - qBlue(q)) > 16
                || qAbs(qAlpha(p) - qAlpha(q)) > 16)
                ++off;
        }
    return double(off) / (a.width() * a.height());
}

// Call through QVERIFY(testsupport::matchesGolden(...)) so a failure stops the test.
inline bool matchesGolden(const QImage &image, const QString &dataDir, const QString &name)
{
    const QString path = dataDir + QLatin1Char('/') + name;
    const QImage rendered = image.convertToFormat(QImage::Format_ARGB32);
    if (qEnvironmentVariableIsSet("ZU_WRITE_GOLDENS"))
        rendered.save(path);
    const QImage golden(path);
    if (golden.isNull()) {
        qWarning("golden missing: %s", qPrintable(path));
        return false;
    }
    const double off = goldenPixelsOff(rendered, golden.convertToFormat(QImage::Format_ARGB32));
    if (off > 0.01) {
        const QString failed = QDir::temp().filePath(QStringLiteral("failed_") + name);
        rendered.save(failed);
        qWarning("%s: %.4f of pixels off (rendered: %s)", qPrintable(name), off, qPrintable(failed));
        return false;
    }
    return true;
}

} // namespace testsupport
