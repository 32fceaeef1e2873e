#include "zuheadimage.h"

#include <QPainter>
#include <QPainterPath>

namespace ZuHeadImage {

QImage circle(const QImage &picture, int side)
{
    if (picture.isNull())
        return {};
    const QImage scaled = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(0, 0, side, side, side / 2.0, side / 2.0);
    painter.fillPath(path, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, 0, scaled);
    painter.end();
    return round;
}

} // namespace ZuHeadImage
