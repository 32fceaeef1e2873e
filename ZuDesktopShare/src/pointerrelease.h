#pragma once

// The left-button release after the sound pop-up closed on a press outside it: the pop-up's pointer grab
// took that press, so the window below may never see its release and keep the button down. GUI thread.

#include <QString>

// When the display server holds the left button down, sends it a left-button release at the pointer's
// current position. True when nothing was down or the release was sent; false, with one sentence in
// errorString (when given), when there is no display to send it to.
bool releaseLeftButton(QString *errorString);
