#include "gadget/displayconnection.h"

#if defined(DATEWICK_X11_PINNING)
#include <QGuiApplication>

#include <xcb/xcb.h>
#endif

void DisplayConnection::flush()
{
#if defined(DATEWICK_X11_PINNING)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
#endif
}
