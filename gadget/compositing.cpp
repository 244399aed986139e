/*
 * Works out, afresh at each call, how the desktop treats translucent windows. When the X server
 * cannot be asked about the window, isActive answers true, and the gadget then goes without a
 * mask.
 */
#include "gadget/compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#if defined(DATEWICK_X11_PINNING)
#include <xcb/xcb.h>

#include <cstdlib>

#include "gadget/displayconnection.h"
#include "gadget/x11pinning.h"
#endif

bool Compositing::isActive(const QWidget *window)
{
#if defined(DATEWICK_X11_PINNING)
    xcb_connection_t *c = DisplayConnection::x11();
    if (!c || !window)
        return true;

    // The screen number is that of the window's root among the server's roots.
    const xcb_window_t root = DisplayConnection::rootOf(c, xcb_window_t(window->winId()));
    if (root == XCB_WINDOW_NONE)
        return true;
    int screen = 0;
    // Counts roots up to the window's own: a window on the second root leaves `screen` at 1, so
    // the selection asked for is _NET_WM_CM_S1.
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
         xcb_screen_next(&it), ++screen) {
        if (it.data->root == root)
            break;
    }

    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_atom_t selection = DisplayConnection::atom(c, name.constData());
    if (selection == XCB_ATOM_NONE)
        return true;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    // A failed request gives a null reply and counts as no compositor. The reply is the caller's
    // to free, and free() accepts null.
    const bool active = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return active;
#else
    Q_UNUSED(window);
    return true;
#endif
}

bool Compositing::readsWindowOpacity()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return false;
#if defined(DATEWICK_X11_PINNING)
    // The name must match exactly; an empty or different one counts as reading the opacity.
    if (platform == QLatin1String("xcb")) {
        const QByteArray manager = X11Pinning::windowManagerName();
        return manager != "Weston WM" && manager != "wlroots wm";
    }
#endif
    return true;
}
