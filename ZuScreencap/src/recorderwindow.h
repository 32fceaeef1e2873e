#pragma once
// The recorder's top-level window through EWMH on a connection of its own: found by its title among
// the window manager's clients, activated when minimised, or kept above the others. GUI thread.
#include <QString>

namespace recorderwindow {

// The last client window whose _NET_WM_NAME is title, or 0.
quint32 find(const QString &title);
bool isMinimised(quint32 window);
// Asks the window manager to activate the window (which restores a minimised one).
void activate(quint32 window);
// Asks the window manager to add _NET_WM_STATE_ABOVE, leaving place and size alone.
void keepAbove(quint32 window);

} // namespace recorderwindow
