#pragma once
// One RandR output of the X server, copied through XShm on a connection of its own, with the pointer
// (the XFixes cursor image) drawn in at its place less its hot spot, clipped at the output's edges.
// Made and used on the capture thread only. Results are GrabResult codes: a server without the
// MIT-SHM extension or without the output is an expected error (1).
#include "screengrabber.h"

#include <QRect>

#include <memory>

class DUPLICATIONMANAGER : public ScreenGrabber
{
public:
    DUPLICATIONMANAGER();
    ~DUPLICATIONMANAGER() override;

    int initDuplication(int outputIndex) override;
    int outputWidth() const override;
    int outputHeight() const override;
    int grabFrame(uchar *buffer, int *width, int *height) override;
    void releaseResources() override;

    // The output's rectangle on the root window (valid after a successful set-up).
    QRect outputRect() const;

private:
    std::unique_ptr<struct DuplicationState> d;
};

// Plain copies of a root-window rectangle with xcb_get_image (no shared memory), the pointer drawn in:
// the "gdi" path of the capture thread. Capture thread only.
class PlainScreenCopy
{
public:
    PlainScreenCopy();
    ~PlainScreenCopy();
    // False when the display cannot be opened.
    bool open(const QRect &rect);
    // buffer holds rect width x height x 4 bytes; false when the server refused the copy.
    bool grab(uchar *buffer);

private:
    std::unique_ptr<struct PlainCopyState> d;
};

// Blends a premultiplied ARGB cursor image (cw x ch) into a BGRA image (w x h, rows of w x 4 bytes)
// with its top-left corner at (x, y) in image coordinates; the parts outside the image are cut off.
void drawCursorImage(uchar *image, int w, int h, const quint32 *cursor, int cw, int ch, int x, int y);
