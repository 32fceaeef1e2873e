#pragma once
// The frame both settings windows share: a 10 px shadow margin round the dark panel "widgetContainer",
// the title bar (icon, title, close button) and below it the menu column "widgetMenu" beside the page
// stack. GUI thread only.
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class ZuBorderShadow;
class ZuWidgetAudio;
class ZuWidgetRecord;
class ZuWidgetVideo;

namespace ZuSettingFrame {

struct Parts
{
    QHBoxLayout *mainLayout = nullptr;
    QWidget *container = nullptr;
    QWidget *topBar = nullptr;
    QPushButton *close = nullptr;
    QWidget *menu = nullptr;
    QVBoxLayout *menuColumn = nullptr;
    QStackedWidget *stack = nullptr;
    ZuBorderShadow *shadow = nullptr;
};

// Builds the frame into window (779 x 578, translucent); the title is the window title. The menu column's
// background is menuBackground; iconSide the title icon's size.
Parts build(QDialog *window, const QString &menuBackground, int iconSide);

// A menu entry (165 x 39) appended to the column.
QPushButton *menuEntry(const Parts &parts, const char *name, const QString &text);

// The entries both windows share: "Menu Video" (video page, init), "Menu Audio" (audio page, init, then
// the video page's signalStopTest) and "Recording" (record page, init).
void connectSharedEntries(const Parts &parts, QPushButton *videoEntry, ZuWidgetVideo *video,
    QPushButton *audioEntry, ZuWidgetAudio *audio, QPushButton *recordEntry, ZuWidgetRecord *record);

// A menu entry's look, unselected and selected.
QString styleNormal();
QString styleSelected();

} // namespace ZuSettingFrame
