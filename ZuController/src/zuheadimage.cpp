/*
 * Turns a picture into a round head image and works out the cache file for a given name. Neither
 * function saves the image.
 */
#include "zuheadimage.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ZuHeadImage {

QImage circle(const QImage &picture, int side)
{
    if (picture.isNull())
        return {};
    // Ignores the aspect ratio, so a 200x100 picture is squeezed into the square.
    const QImage scaled = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Corners with a radius of half the side make the square a circle.
    path.addRoundedRect(0, 0, side, side, side / 2.0, side / 2.0);
    painter.fillPath(path, Qt::black);
    // Keeps the picture only where the black shape lies, weighted by its alpha, so the smoothed
    // edge stays soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, 0, scaled);
    painter.end();
    return round;
}

QString cacheFile(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    // A name with a dot or slash, an empty one or one over 64 characters gives an empty path,
    // which callers must check for.
    if (!plain.match(name).hasMatch())
        return QString();
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/imageCache/via");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace ZuHeadImage
