/*
 * Draws texts as QR code images with QPainter, one filled square per dark module, and can frame an
 * image in white. The two steps are separate, so the caller decides whether a code gets a margin.
 */
#include "zuqrcodewriter.h"

#include <QDebug>
#include <QPainter>

#include <qrencode.h>

namespace ZuQRCodeWriter {

QImage makeQRcode(const QString &text, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(QStringLiteral("#000000")));
    QPainter painter;
    if (!painter.begin(&image)) {
        qDebug() << "LfQRCodeWriter::makeQRcode: error";
        return image;
    }
    // Version 1 is only the minimum: the library picks a larger symbol when the text needs it.
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 1, QR_ECLEVEL_H, QR_MODE_8, 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#ffffff")));
    painter.drawRect(0, 0, size.width(), size.height());
    if (!code) {
        qDebug() << "LfQRCodeWriter::makeQRcode: empty qrcode";
        painter.end();
        return image;
    }
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    const int n = code->width < 1 ? 1 : code->width;
    // The shorter side sets the module size: 21 modules in 210 by 300 pixels give squares of 10.
    const double s = double(qMin(size.width(), size.height())) / n;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (code->data[r * n + c] & 1)
                painter.drawRect(QRectF(c * s, r * s, s, s));
        }
    }
    QRcode_free(code);
    painter.end();
    return image;
}

QImage addMargin(const QImage &image, const int &margin)
{
    QImage padded(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_RGB32);
    // RGB32 has no alpha, so this fill is plain white.
    padded.fill(QColor(QStringLiteral("#00FFFFFF")));
    QPainter painter(&padded);
    painter.drawImage(QRect(margin, margin, image.width(), image.height()), image);
    return padded;
}

} // namespace ZuQRCodeWriter
