/*
 * Each function opens its own X connection through withEwmh, makes its EWMH requests inside the
 * callback and leaves the clean-up to that helper. find and isMinimised wait for replies and carry
 * the result out in a captured local, so a failed connection or a missing property reads as 0 or
 * false. activate and keepAbove only send a request to the window manager and report nothing back.
 */
#include "recorderwindow.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <functional>

namespace {

// One short-lived connection per use: the launcher acts once per click.
bool withEwmh(const std::function<void(xcb_ewmh_connection_t *, int)> &use)
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // object still released.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_ewmh_connection_t ewmh;
    const bool ready = xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh), nullptr);
    if (ready) {
        use(&ewmh, screen);
        // A round trip before the disconnect: the server drops what a closed client left unprocessed.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_ewmh_connection_wipe(&ewmh);
    }
    xcb_disconnect(connection);
    return ready;
}

} // namespace

namespace recorderwindow {

// The search goes on after a match, so with duplicate titles the last one wins; EWMH lists clients
// oldest first, which makes that the most recently mapped window.
quint32 find(const QString &title)
{
    quint32 found = 0;
    withEwmh([&](xcb_ewmh_connection_t *ewmh, int screen) {
        xcb_ewmh_get_windows_reply_t clients;
        if (!xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, screen), &clients, nullptr))
            return;
        const QByteArray wanted = title.toUtf8();
        for (uint32_t i = 0; i < clients.windows_len; ++i) {
            xcb_ewmh_get_utf8_strings_reply_t name;
            // A client that has no such name, or that closed after the list was read, is passed
            // over.
            if (!xcb_ewmh_get_wm_name_reply(ewmh, xcb_ewmh_get_wm_name(ewmh, clients.windows[i]), &name, nullptr))
                continue;
            // The property's bytes are not null-terminated, so the length is given; the match is
            // exact, byte for byte in UTF-8.
            if (QByteArray(name.strings, int(name.strings_len)) == wanted)
                found = clients.windows[i]; // the last one listed
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        }
        xcb_ewmh_get_windows_reply_wipe(&clients);
    });
    return found;
}

bool isMinimised(quint32 window)
{
    bool hidden = false;
    withEwmh([&](xcb_ewmh_connection_t *ewmh, int) {
        xcb_ewmh_get_atoms_reply_t states;
        if (!xcb_ewmh_get_wm_state_reply(ewmh, xcb_ewmh_get_wm_state(ewmh, window), &states, nullptr))
            return;
        for (uint32_t i = 0; i < states.atoms_len; ++i)
            hidden = hidden || states.atoms[i] == ewmh->_NET_WM_STATE_HIDDEN;
        xcb_ewmh_get_atoms_reply_wipe(&states);
    });
    return hidden;
}

void activate(quint32 window)
{
    withEwmh([&](xcb_ewmh_connection_t *ewmh, int screen) {
        // Source type OTHER marks the request as a direct user action, as from a pager, not as an
        // ordinary application's own.
        xcb_ewmh_request_change_active_window(
            ewmh, screen, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME, XCB_NONE);
    });
}

void keepAbove(quint32 window)
{
    withEwmh([&](xcb_ewmh_connection_t *ewmh, int screen) {
        // ADD, unlike TOGGLE, leaves the state set when the call is repeated; XCB_NONE fills the
        // unused second state.
        xcb_ewmh_request_change_wm_state(ewmh, screen, window, XCB_EWMH_WM_STATE_ADD, ewmh->_NET_WM_STATE_ABOVE,
            XCB_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    });
}

} // namespace recorderwindow
