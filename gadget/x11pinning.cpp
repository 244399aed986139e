#include "gadget/x11pinning.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gadget/displayconnection.h"

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFF;
constexpr quint32 netWmStateAdd = 1;
constexpr quint32 sourceApplication = 1;

xcb_connection_t *connection()
{
    return DisplayConnection::x11();
}

std::vector<xcb_atom_t> atomList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}

quint32 cardinal(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    quint32 value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&value, xcb_get_property_value(reply), 4);
    std::free(reply);
    return value;
}

bool isMapped(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return mapped;
}

void sendToRoot(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                quint32 data0, quint32 data1, quint32 data2, quint32 data3)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = data0;
    event.data.data32[1] = data1;
    event.data.data32[2] = data2;
    event.data.data32[3] = data3;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

X11Pinning::X11Pinning(unsigned root, unsigned showingDesktopAtom, void (*desktopShown)())
    : root(root), showingDesktopAtom(showingDesktopAtom), desktopShown(desktopShown)
{
}

X11Pinning *X11Pinning::install(QWidget *gadget, void (*desktopShown)())
{
    xcb_connection_t *c = connection();
    if (!c || !gadget)
        return nullptr;
    const xcb_window_t root = DisplayConnection::rootOf(c, xcb_window_t(gadget->winId()));
    if (root == XCB_WINDOW_NONE)
        return nullptr;

    // Add property changes to whatever this client already selects on the root.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const quint32 mask = (attributes ? attributes->your_event_mask : 0)
                         | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    auto *pinning =
        new X11Pinning(root, DisplayConnection::atom(c, "_NET_SHOWING_DESKTOP"), desktopShown);
    QCoreApplication::instance()->installNativeEventFilter(pinning);
    return pinning;
}

X11Pinning::~X11Pinning() = default;

bool X11Pinning::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    if (notify->window != root || notify->atom != showingDesktopAtom
        || notify->state != XCB_PROPERTY_NEW_VALUE)
        return false;
    xcb_connection_t *c = connection();
    if (c && cardinal(c, root, showingDesktopAtom) == 1 && desktopShown)
        desktopShown();
    return false;
}

void X11Pinning::applyDesktopStates(QWidget *gadget)
{
    xcb_connection_t *c = connection();
    if (!c || !gadget)
        return;
    const auto window = xcb_window_t(gadget->winId());
    const std::vector<xcb_atom_t> names = DisplayConnection::atoms(
        c, {"_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY"});
    const xcb_atom_t netWmState = names[0];
    const xcb_atom_t netWmDesktop = names[1];
    const xcb_atom_t wanted[] = {names[2], names[3], names[4]};

    if (!isMapped(c, window)) {
        // Before the first map the hints are plain properties; Qt keeps the
        // states it does not manage itself when it maps the window.
        std::vector<xcb_atom_t> states = atomList(c, window, netWmState);
        for (xcb_atom_t state : wanted) {
            if (std::find(states.begin(), states.end(), state) == states.end())
                states.push_back(state);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmDesktop, XCB_ATOM_CARDINAL,
                            32, 1, &allDesktops);
    } else {
        // A mapped window belongs to the window manager: ask it.
        const xcb_window_t root = DisplayConnection::rootOf(c, window);
        sendToRoot(c, root, window, netWmState, netWmStateAdd, wanted[0], wanted[1],
                   sourceApplication);
        sendToRoot(c, root, window, netWmState, netWmStateAdd, wanted[2], 0, sourceApplication);
        sendToRoot(c, root, window, netWmDesktop, allDesktops, sourceApplication, 0, 0);
    }
    xcb_flush(c);
}

void X11Pinning::raiseWindow(QWidget *gadget)
{
    xcb_connection_t *c = connection();
    if (!c || !gadget || !gadget->isVisible())
        return;
    const auto window = xcb_window_t(gadget->winId());
    const std::vector<xcb_atom_t> names =
        DisplayConnection::atoms(c, {"_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"});
    const std::vector<xcb_atom_t> states = atomList(c, window, names[0]);
    const xcb_atom_t hidden = names[1];
    if (!isMapped(c, window) || std::find(states.begin(), states.end(), hidden) != states.end())
        xcb_map_window(c, window);
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}
