#include "gadget/displayconnection.h"

#if defined(DATEWICK_X11_PINNING)
#include <QGuiApplication>

#include <xcb/xcb.h>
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
