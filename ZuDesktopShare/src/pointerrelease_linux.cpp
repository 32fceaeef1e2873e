/*
 * Opens a short-lived X connection, asks the server for the pointer's button mask and, when button
 * 1 is down, has XTest fake its release. Once the connection is open, both ways out close it.
 */
#include "pointerrelease.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

bool fail(QString *errorString, const QString &text)
{
    if (errorString)
        *errorString = text;
    return false;
}

} // namespace

// A connection of its own: Qt's xcb connection offers no XTest, and a pop-up closes seldom.
bool releaseLeftButton(QString *errorString)
{
    // The platform is checked before connecting: under another Qt platform plug-in the windows are
    // not this X server's to release a button for.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return fail(errorString, QStringLiteral("The pointer button can be released on an X display only."));
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return fail(errorString, QStringLiteral("The X display could not be opened to release the pointer button."));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return fail(errorString, QStringLiteral("The X display has no XTest extension to release the pointer button."));
    }
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    // Only the button mask is used; the call needs addresses for the rest.
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    if (buttons & Button1Mask) {
        XTestFakeButtonEvent(display, 1, False, CurrentTime); // where the pointer is: no motion
        // Sends the buffered request and waits until the server has processed it.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return true;
}
