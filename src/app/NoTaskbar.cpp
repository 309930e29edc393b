/*
 * Sets the EWMH skip-taskbar and skip-pager states on a window through Qt's xcb connection. Each
 * atom name is interned with a round trip to the server. Off X11 nothing is done.
 */
#include "NoTaskbar.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace {
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 0, so the server creates the atom if needed; NONE comes back only when no
    // reply arrives.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}
} // namespace

void keepOutOfTaskbar(QWidget* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    // winId() creates the native window if it does not exist yet, so the property can be set
    // before the first show.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t values[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || values[0] == XCB_ATOM_NONE)
        return;
    // Qt keeps states it finds on a window that is not mapped yet and adds its own.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, values);
    // Flushing sends the property change before Qt maps the window.
    xcb_flush(c);
}
