#pragma once
// The look the personal centre's windows share: a translucent frameless window with a painted shadow
// (round radius 6) in a 10-pixel margin round the dark panel "widgetContainer". GUI thread.
#include <QWidget>

class QVBoxLayout;
class ZuBorderShadow;

namespace ZuPersonal {

struct Panel
{
    ZuBorderShadow *shadow = nullptr; // no parent: the window deletes it
    QWidget *container = nullptr;
    QVBoxLayout *column = nullptr; // the container's layout, margin and spacing 0
};

// Sizes window to panelSize plus the margin and fills it; window flags and title stay the caller's.
Panel buildPanel(QWidget *window, const QSize &panelSize);

} // namespace ZuPersonal
