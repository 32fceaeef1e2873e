#pragma once
// Layout measures of the room window and the tool bars' pop-up flag, shared by every module of the
// process as dynamic properties of the application object. A property nobody wrote reads as 0 or false.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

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

// Shows text in a label of fixed size, as plain text: elided with "…" to the label's text area when it
// outgrows it, with the whole text as the label's tooltip then (and no tooltip when it fits). Call it again
// after the label's size or font changes.
ZUUIFRAMEWORK_EXPORT void setElidedText(QLabel *label, const QString &text);

// Shows text in a label whose row has room beside it (a title before a stretch), as plain text: the label
// keeps minimumWidth and widens to the whole text instead of cutting it.
ZUUIFRAMEWORK_EXPORT void setWideningText(QLabel *label, const QString &text, int minimumWidth);

// text as a tooltip that shows it literally. A tooltip has no text format of its own: Qt renders whatever
// looks like markup as rich text (an <img> would be read from disk), so such a text goes escaped inside a
// paragraph; any other text, and the empty text (no tooltip), is returned unchanged.
ZUUIFRAMEWORK_EXPORT QString plainToolTip(const QString &text);

// Moves widget (a window or a child panel) so its centre is on the centre of owner's window, frame on frame
// for windows; without an owner (or with one never shown), on the centre of the primary screen's available area.
// Call it once the widget has its size.
ZUUIFRAMEWORK_EXPORT void centreOn(QWidget *widget, const QWidget *owner);

// Keeps widget centred on owner's window (parentWidget() at each showing when owner is null) every time it
// is shown: placed before it is mapped and again as the window manager maps it, gives it its frame or
// reports the owner's place, until something else moves it or a few seconds after it was first exposed.
// Calling it again only changes the owner. The behaviour lives as long as the widget.
ZUUIFRAMEWORK_EXPORT void keepCentredOn(QWidget *widget, const QWidget *owner = nullptr);

} // namespace ZuUIHelper
