#pragma once
// The board's image button and its tooltip are the UI framework's own (state images with their
// fallbacks, click throttle, the guarded "ToolTip" property); the graphics core names them here.
#include "zuimagebutton.h"
#include "zutooltip.h"

namespace graphicscore {

using ZuImageButton = ::ZuImageButton;
using ZuGraphicscoreToolTip = ::ZuToolTip;

} // namespace graphicscore
