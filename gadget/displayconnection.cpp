#include "gadget/displayconnection.h"

#if defined(DATEWICK_X11_PINNING)
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

xcb_connection_t *DisplayConnection::x11()
{
#if defined(DATEWICK_X11_PINNING)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
    return x11 ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

void DisplayConnection::flush()
{
#if defined(DATEWICK_X11_PINNING)
    if (xcb_connection_t *connection = x11())
        xcb_flush(connection);
#endif
}

std::uint32_t DisplayConnection::atom(xcb_connection_t *c, const char *name)
{
#if defined(DATEWICK_X11_PINNING)
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
#else
    static_cast<void>(c);
    static_cast<void>(name);
    return 0;
#endif
}

std::uint32_t DisplayConnection::rootOf(xcb_connection_t *c, std::uint32_t window)
{
#if defined(DATEWICK_X11_PINNING)
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
#else
    static_cast<void>(c);
    static_cast<void>(window);
    return 0;
#endif
}
