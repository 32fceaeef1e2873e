#pragma once
// Layout measures of the room window and the tool bars' pop-up flag, shared by every module of the
// process as dynamic properties of the application object. A property nobody wrote reads as 0 or false.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QFont>
#include <QString>

namespace ZuUIHelper {

ZUUIFRAMEWORK_EXPORT void setScreenSize(int width, int height);
ZUUIFRAMEWORK_EXPORT int screenWidth();
ZUUIFRAMEWORK_EXPORT int screenHeight();

ZUUIFRAMEWORK_EXPORT void setLayoutMargin(int left, int top, int right, int bottom);
ZUUIFRAMEWORK_EXPORT int layoutMarginLeft();
ZUUIFRAMEWORK_EXPORT int layoutMarginTop();
ZUUIFRAMEWORK_EXPORT int layoutMarginRight();
ZUUIFRAMEWORK_EXPORT int layoutMarginBottom();

ZUUIFRAMEWORK_EXPORT void setTaskBarInfo(QFlags<Qt::AlignmentFlag> alignment, int width, int height);
ZUUIFRAMEWORK_EXPORT Qt::Alignment taskBarAlignment();
ZUUIFRAMEWORK_EXPORT int taskBarWidth();
ZUUIFRAMEWORK_EXPORT int taskBarHeight();

ZUUIFRAMEWORK_EXPORT void setVideoItemSize(int width, int height);
ZUUIFRAMEWORK_EXPORT int videoItemWidth();
ZUUIFRAMEWORK_EXPORT int videoItemHeight();

ZUUIFRAMEWORK_EXPORT void set16Ratio9WidgetSize(int width, int height);
ZUUIFRAMEWORK_EXPORT int widgetWidth16Ratio9();
ZUUIFRAMEWORK_EXPORT int widgetHeight16Ratio9();

ZUUIFRAMEWORK_EXPORT void setToolBarExistPopWidget(bool exists);
ZUUIFRAMEWORK_EXPORT bool toolBarExistPopWidget();

// The text elided at its right end when it is wider than width in the font, else unchanged.
ZUUIFRAMEWORK_EXPORT QString elideText(QFont font, int width, QString text);

} // namespace ZuUIHelper
