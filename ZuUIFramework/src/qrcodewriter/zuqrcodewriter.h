#pragma once
// Texts as QR code images (libqrencode, level H, 8-bit): dark modules in the given colour on white, from
// the image's top-left corner, no quiet zone. Any thread that may paint on a QImage.
#include "zuuiframework_global.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace ZuQRCodeWriter {

// Always an image of the requested size: white when the text cannot be encoded, black when it cannot be
// painted.
ZUUIFRAMEWORK_EXPORT QImage makeQRcode(const QString &text, const QSize &size, const QColor &colour);
// A copy of image centred on white, larger by margin on every side.
QImage addMargin(const QImage &image, const int &margin);

} // namespace ZuQRCodeWriter
