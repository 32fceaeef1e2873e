#pragma once
// Round head pictures, shared by the plug-ins that show members. GUI or worker thread.
#include "zucontroller_global.h"

#include <QImage>

namespace ZuHeadImage {

// picture scaled to side x side (aspect ratio ignored, smooth) and cut to a circle with an antialiased
// edge on a transparent ground; a null image for a null picture.
ZUCONTROLLER_EXPORT QImage circle(const QImage &picture, int side);

} // namespace ZuHeadImage
