#pragma once
// Round head pictures, shared by the plug-ins that show members. GUI or worker thread.
#include "zucontroller_global.h"

#include <QImage>
#include <QString>

namespace ZuHeadImage {

// picture scaled to side x side (aspect ratio ignored, smooth) and cut to a circle with an antialiased
// edge on a transparent ground; a null image for a null picture.
ZUCONTROLLER_EXPORT QImage circle(const QImage &picture, int side);

// The cache file of name: the local data location + "/imageCache/via/" + name + ".png", the folder
// created when missing. Empty (nothing may be stored) unless name is a plain name, [0-9A-Za-z_-]{1,64}:
// names come from the platform and must not leave the folder.
ZUCONTROLLER_EXPORT QString cacheFile(const QString &name);

} // namespace ZuHeadImage
