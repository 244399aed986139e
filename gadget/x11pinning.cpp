/*
 * Keeps a gadget window in view on an X11 desktop when the window manager hides it, and offers
 * helpers for its states, stacking, position and work area. A native event filter watches the root
 * window, the gadget and its frames. Changes there start a zero-length timer, and reconsider()
 * then compares what the server reports with the docked state kept here. Where the window type has
 * to change, the window goes through a withdrawal in two halves, remanage() and finishRemanage(),
 * with the withdrawing flag holding reconsider() off in between. Opacity runs beside this: one
 * remembered value is written to the frames around the window and restored when someone else
 * changes it.
 */
#include "gadget/x11pinning.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "gadget/displayconnection.h"

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFF;
constexpr quint32 netWmStateRemove = 0;
constexpr quint32 netWmStateAdd = 1;
// Sent in client messages to say that the request comes from an ordinary application, as opposed
// to a pager or taskbar.
constexpr quint32 sourceApplication = 1;
constexpr quint32 withdrawnState = 0;
// How long a window manager may take to let go of a withdrawn window.
constexpr int withdrawalPatience = 1000;

// The methods below ask for the connection anew and give up on null, so none of them holds a
// pointer that could outlive it.
xcb_connection_t *connection()
{
    return DisplayConnection::x11();
}

// The atoms every window of the gadget needs, asked once.
struct Atoms
{
    xcb_atom_t showingDesktop, workArea, wmState, netWmState, hidden, opacity, windowType, dock,
        strutPartial, strut, demandsAttention;
};

// The names must stand in the order of the fields of Atoms, since the result is filled by
// position: a new atom goes at the same place in both lists.
Atoms atomsOf(xcb_connection_t *c)
{
    const std::vector<xcb_atom_t> names = DisplayConnection::atoms(
        c, {"_NET_SHOWING_DESKTOP", "_NET_WORKAREA", "WM_STATE", "_NET_WM_STATE",
            "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_OPACITY", "_NET_WM_WINDOW_TYPE",
            "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT",
            "_NET_WM_STATE_DEMANDS_ATTENTION"});
    return {names[0], names[1], names[2], names[3], names[4], names[5],
            names[6], names[7], names[8], names[9], names[10]};
}

// A property that exists but is not made of 32-bit items has its type set and `values` empty, so
// callers test for emptiness before they take the first value.
struct Property
{
    xcb_atom_t type = XCB_ATOM_NONE;
    std::vector<quint32> values;
};

// Waits for the server's answer. Nothing is returned when the request fails or the property is not
// set, which xcb reports as a reply of type none. At most 1024 units of four bytes are read; a
// longer value is cut there.
std::optional<Property> property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::optional<Property> result;
    if (reply && reply->type != XCB_ATOM_NONE) {
        result.emplace();
        result->type = reply->type;
        if (reply->format == 32) {
            const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
            // The length comes in bytes: a reply of 12 bytes gives three values. They are copied
            // because the pointer leads into the reply, which is freed below.
            result->values.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
    }
    std::free(reply);
    return result;
}

// A missing property and one of another type both give an empty list, so a caller cannot tell them
// from a list without entries.
std::vector<xcb_atom_t> atomList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    const std::optional<Property> found = property(c, window, name);
    return found && found->type == XCB_ATOM_ATOM ? found->values : std::vector<xcb_atom_t>();
}

// Zero stands for a missing property as well as for a stored 0, which suits flags compared with 1.
// The type is not checked.
quint32 cardinal(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    const std::optional<Property> found = property(c, window, name);
    return found && !found->values.empty() ? found->values.front() : 0;
}

bool contains(const std::vector<xcb_atom_t> &atoms, xcb_atom_t atom)
{
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// Tests the window's own map state, not whether it can be seen: a window mapped inside an unmapped
// frame counts as mapped. A failed request counts as unmapped.
bool isMapped(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return mapped;
}

// Asks the window manager for a change to `window`. The event is sent to the root with the
// substructure masks because the window manager selects those there. The fifth data word stays
// zero from the memset. Nothing is flushed here, so the caller must do it.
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

std::vector<xcb_window_t> children(xcb_connection_t *c, xcb_window_t window)
{
    xcb_query_tree_reply_t *reply = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    std::vector<xcb_window_t> result;
    if (reply) {
        const xcb_window_t *ids = xcb_query_tree_children(reply);
        result.assign(ids, ids + xcb_query_tree_children_length(reply));
    }
    std::free(reply);
    return result;
}

} // namespace

X11Pinning::X11Pinning(QWidget *gadget, unsigned window, unsigned root, void (*desktopShown)())
    : gadget(gadget), window(window), root(root), desktopShown(desktopShown)
{
    // Whatever comes in a burst (a state and the root's flag) is looked at once.
    settle.setSingleShot(true);
    // A zero interval fires once the event loop is reached again, and starting a pending timer
    // only restarts it, so several events in a row lead to one reconsider().
    settle.setInterval(0);
    QObject::connect(&settle, &QTimer::timeout, [this] { reconsider(); });
    // The fallback for a window manager that never clears WM_STATE: without it `withdrawing` would
    // stay set and the window unmapped.
    withdrawal.setSingleShot(true);
    withdrawal.setInterval(withdrawalPatience);
    QObject::connect(&withdrawal, &QTimer::timeout, [this] { finishRemanage(); });
}

// Returns null without a connection, a gadget or a root window. winId() makes the native window if
// there is none yet. The application object must exist already, and it does not take ownership of
// the filter it is given.
X11Pinning *X11Pinning::install(QWidget *gadget, void (*desktopShown)())
{
    xcb_connection_t *c = connection();
    if (!c || !gadget)
        return nullptr;
    const auto window = xcb_window_t(gadget->winId());
    const xcb_window_t root = DisplayConnection::rootOf(c, window);
    if (root == XCB_WINDOW_NONE)
        return nullptr;

    // Add property changes to whatever this client already selects on the root.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    // Setting an event mask replaces the one this client had on the window, so the present mask is
    // read first; without it Qt would stop getting the root events it selected.
    const quint32 mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

    auto *pinning = new X11Pinning(gadget, window, root, desktopShown);
    // The types Qt gave the window, to go back to after the desktop was shown.
    pinning->madeTypes = atomList(c, window, atomsOf(c).windowType);
    // The window may have been mapped before the filter was installed, and its MapNotify would
    // then never arrive here.
    pinning->seenMapped = isMapped(c, window);
    pinning->findFrames();
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(pinning);
    return pinning;
}

X11Pinning::~X11Pinning() = default;

// Returns false on every path, so Qt still handles each event itself; the filter only watches.
bool X11Pinning::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client. Masking it off lets synthetic events take
    // the same branches as the server's own.
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
        const Atoms atoms = atomsOf(c);
        if (notify->window == root && notify->atom == atoms.showingDesktop) {
            // The callback runs straight away, and only when the flag is set to 1. Clearing or
            // deleting the flag just starts the timer, through which a docked window gets its old
            // type back.
            if (notify->state == XCB_PROPERTY_NEW_VALUE &&
                cardinal(c, root, atoms.showingDesktop) == 1 && desktopShown)
                desktopShown();
            settle.start();
        } else if (notify->window == window) {
            // While a withdrawal is under way, a WM_STATE that is gone, empty or withdrawn means
            // the window manager has let go, so the window can be mapped again before the timer
            // runs out.
            if (notify->atom == atoms.wmState && withdrawing) {
                const std::optional<Property> state = property(c, window, atoms.wmState);
                if (!state || state->values.empty() || state->values.front() == withdrawnState)
                    finishRemanage();
            } else if (notify->atom == atoms.netWmState) {
                settle.start();
            }
            // The window's own opacity is the program's doing: each step of a
            // fade changes it, and the frames are given each step as well.
        } else if (notify->atom == atoms.opacity && frameOpacity &&
                   std::find(frames.begin(), frames.end(), notify->window) != frames.end()) {
            // Each write of ours to a frame comes back as one event; it is counted off here and
            // not compared.
            if (ownFrameChanges > 0) {
                --ownFrameChanges;
                break;
            }
            // A window manager that writes its own value on its frame (Fluxbox
            // does at every focus change) would leave the gadget opaque.
            const std::optional<Property> theirs = property(c, notify->window, atoms.opacity);
            // Writing only when the value differs keeps two writers that agree from answering each
            // other without end.
            if (!theirs || theirs->values != std::vector<quint32>{*frameOpacity})
                writeFrameOpacity();
        }
        break;
    }
    case XCB_MAP_NOTIFY:
        if (static_cast<const xcb_map_notify_event_t *>(message)->window == window) {
            // From here on an unmapped window counts as hidden by someone else; before its first
            // map it is merely not shown yet, and reconsider() leaves it alone.
            seenMapped = true;
            settle.start();
        }
        break;
    case XCB_UNMAP_NOTIFY:
        if (static_cast<const xcb_unmap_notify_event_t *>(message)->window == window)
            settle.start();
        break;
    case XCB_REPARENT_NOTIFY:
        if (static_cast<const xcb_reparent_notify_event_t *>(message)->window == window) {
            // The window has new ancestors, so the frames are looked up again. The count is reset
            // because events from frames no longer in the list would not be counted off, and the
            // remainder would let a foreign change slip by.
            findFrames();
            ownFrameChanges = 0;
            copyOpacityToFrames();
        }
        break;
    default:
        break;
    }
    return false;
}

// Picks the step from three facts: the root's show-desktop flag, whether the window is hidden, and
// `docked`. With the flag at 1 and an undocked window hidden, it comes back as a dock; when the
// flag drops to 0 the docked window gets its old type back. A window that stays visible while the
// desktop is shown is left as it is. During a withdrawal nothing is done, as the unmap is our own;
// the MapNotify that follows starts the timer again, so a flag changed meanwhile is still seen.
void X11Pinning::reconsider()
{
    xcb_connection_t *c = connection();
    if (!c || !gadget || !gadget->isVisible() || withdrawing || !seenMapped)
        return;
    const Atoms atoms = atomsOf(c);
    const bool showing = cardinal(c, root, atoms.showingDesktop) == 1;
    const bool mapped = isMapped(c, window);
    const std::vector<xcb_atom_t> states = atomList(c, window, atoms.netWmState);
    const bool hidden = !mapped || contains(states, atoms.hidden);
    if (mapped && contains(states, atoms.demandsAttention))
        dropAttention();
    if (showing && hidden && !docked) {
        remanage(true);
    } else if (!showing && docked) {
        remanage(false);
    } else if (!showing && hidden) {
        // Hidden by the window manager of its own accord (a minimise, or a
        // show-desktop of its own such as Fluxbox's): mapping an iconic window
        // restores it; one that stays mapped is handed over anew.
        if (mapped)
            remanage(false);
        else
            xcb_map_window(c, window);
        xcb_flush(c);
    }
}

// First half of handing the window over anew. `asDock` is only remembered here; the type itself is
// written in finishRemanage(), once the window manager has let go. `withdrawing` is set before the
// unmap, so that the resulting UnmapNotify does not make reconsider() map the window too early.
void X11Pinning::remanage(bool asDock)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    docked = asDock;
    withdrawing = true;
    // Withdrawn as the ICCCM says: unmapped, and told with a synthetic unmap,
    // since the window manager may have unmapped the window already.
    xcb_unmap_window(c, window);
    xcb_unmap_notify_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = root;
    event.window = window;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    withdrawal.start();
}

// Second half, reached from the WM_STATE change or from the timer, whichever comes first; stopping
// the timer keeps it from running a second time. `withdrawing` is cleared before the checks, so
// that an early return does not block reconsider() for good.
void X11Pinning::finishRemanage()
{
    withdrawal.stop();
    withdrawing = false;
    xcb_connection_t *c = connection();
    // The raw unmap leaves Qt's own visibility untouched, so isVisible() still tells whether the
    // program wants the gadget shown. One hidden in the meantime is not mapped again.
    if (!c || !gadget || !gadget->isVisible())
        return;
    const Atoms atoms = atomsOf(c);
    const std::vector<xcb_atom_t> types = docked ? std::vector<xcb_atom_t>{atoms.dock} : madeTypes;
    // A window that had no type at first gets the property removed, not an empty list.
    if (types.empty())
        xcb_delete_property(c, window, atoms.windowType);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.windowType, XCB_ATOM_ATOM, 32,
                            uint32_t(types.size()), types.data());
    // The window manager dropped the states with the window.
    applyDesktopStates(gadget);
    // Mapping comes last because the window manager reads the type and the states when it takes
    // the window on.
    xcb_map_window(c, window);
    xcb_flush(c);
}

// Climbs from the window to the root and keeps each ancestor in between, innermost first. The list
// is empty when the window sits directly on the root. A failed query ends the climb.
void X11Pinning::findFrames()
{
    xcb_connection_t *c = connection();
    frames.clear();
    if (!c)
        return;
    for (xcb_window_t current = window;;) {
        xcb_query_tree_reply_t *reply =
            xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        const xcb_window_t parent = reply ? reply->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        if (parent == XCB_WINDOW_NONE || parent == root)
            break;
        frames.push_back(parent);
        current = parent;
    }
    for (const xcb_window_t frame : frames) {
        // Only property changes: the frame belongs to the window manager.
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Event masks are kept per client, so this leaves the window manager's own selection on
        // its frame as it was.
        xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
    }
}

// Used after a reparent, when the new frames do not carry the value yet. A remembered value wins
// over the window's property; if neither exists, the frames have theirs removed.
void X11Pinning::copyOpacityToFrames()
{
    xcb_connection_t *c = connection();
    if (!c || frames.empty())
        return;
    if (!frameOpacity) {
        // Before the first fade: what the window itself asks for.
        const std::optional<Property> ours = property(c, window, atomsOf(c).opacity);
        if (ours && !ours->values.empty())
            frameOpacity = ours->values.front();
    }
    writeFrameOpacity();
}

// Maps 0 to 1 onto the full 32-bit range: 1.0 gives 0xffffffff and 0.5 gives 0x80000000. Values
// outside the range are clamped. The value is remembered even while there are no frames, so
// copyOpacityToFrames() can use it later.
void X11Pinning::setFrameOpacity(double opacity)
{
    // Rounded as Qt rounds the window's own value.
    const auto value = quint32(qRound64(qBound(0.0, opacity, 1.0) * 0xffffffffu));
    if (frameOpacity == value)
        return;
    frameOpacity = value;
    writeFrameOpacity();
}

// Brings every frame to the remembered value. With two frames, one step of a fade raises the count
// by two, and the two events that come back lower it again in the filter.
void X11Pinning::writeFrameOpacity()
{
    xcb_connection_t *c = connection();
    if (!c || frames.empty())
        return;
    const xcb_atom_t opacity = atomsOf(c).opacity;
    // The frames tell of each change as of anyone's: those of ours are let pass.
    ownFrameChanges += int(frames.size());
    for (const xcb_window_t frame : frames) {
        if (frameOpacity)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, frame, opacity, XCB_ATOM_CARDINAL, 32, 1,
                                &*frameOpacity);
        else
            xcb_delete_property(c, frame, opacity);
    }
    xcb_flush(c);
}

void X11Pinning::dropAttention()
{
    // KWin marks every ordinary window it maps without focusing it, and a
    // gadget is shown without taking the keyboard; it never asks for
    // attention itself.
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // The window is mapped at this point, so its state list is the window manager's to change and
    // the removal is requested by message.
    sendToRoot(c, root, window, atomsOf(c).netWmState, netWmStateRemove,
               atomsOf(c).demandsAttention, 0, sourceApplication);
    xcb_flush(c);
}

// Asks the server where the window's own top left corner lies on the root, so a frame's border and
// title are not included. At a ratio of 1.5, device position (300, 150) becomes (200, 100). The
// test of windowHandle() comes before winId(), which would otherwise create a native window.
std::optional<QPoint> X11Pinning::serverPosition(QWidget *gadget)
{
    xcb_connection_t *c = connection();
    if (!c || !gadget || !gadget->windowHandle())
        return std::nullopt;
    const auto window = xcb_window_t(gadget->winId());
    const xcb_window_t root = DisplayConnection::rootOf(c, window);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint device(reply->dst_x, reply->dst_y);
    std::free(reply);
    // In Qt's pixels, as pos() has them.
    const qreal ratio = gadget->devicePixelRatioF();
    return QPoint(qRound(device.x() / ratio), qRound(device.y() / ratio));
}

// Goes by way of the check window: a property on the root names a window, and that one carries the
// name. The result is empty when either step fails, so an empty name means unknown.
QByteArray X11Pinning::windowManagerName()
{
    xcb_connection_t *c = connection();
    if (!c)
        return QByteArray();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::vector<xcb_atom_t> names =
        DisplayConnection::atoms(c, {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING"});
    const std::optional<Property> check = property(c, screen->root, names[0]);
    if (!check || check->values.empty())
        return QByteArray();
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, check->values.front(), names[1], names[2], 0, 256), nullptr);
    QByteArray name;
    if (reply && reply->format == 8)
        name = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
}

// Keeps the gadget out of taskbar, pager and switcher and on all desktops. The way depends on
// whether the window is mapped; finishRemanage() calls this before it maps the window, so the
// properties are then written directly.
void X11Pinning::applyDesktopStates(QWidget *gadget)
{
    xcb_connection_t *c = connection();
    if (!c || !gadget)
        return;
    const auto window = xcb_window_t(gadget->winId());
    const std::vector<xcb_atom_t> names = DisplayConnection::atoms(
        c, {"_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY", "_KDE_NET_WM_STATE_SKIP_SWITCHER"});
    const xcb_atom_t netWmState = names[0];
    const xcb_atom_t netWmDesktop = names[1];
    const xcb_atom_t wanted[] = {names[2], names[3], names[4], names[5]};

    if (!isMapped(c, window)) {
        // Before the first map the hints are plain properties; Qt keeps the
        // states it does not manage itself when it maps the window.
        std::vector<xcb_atom_t> states = atomList(c, window, netWmState);
        // States already present are kept, since the property is replaced as a whole below.
        for (xcb_atom_t state : wanted) {
            if (!contains(states, state))
                states.push_back(state);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmDesktop, XCB_ATOM_CARDINAL, 32,
                            1, &allDesktops);
    } else {
        // A mapped window belongs to the window manager: ask it.
        const xcb_window_t root = DisplayConnection::rootOf(c, window);
        // One state message has room for two atoms, so the four states take two messages.
        sendToRoot(c, root, window, netWmState, netWmStateAdd, wanted[0], wanted[1],
                   sourceApplication);
        sendToRoot(c, root, window, netWmState, netWmStateAdd, wanted[2], wanted[3],
                   sourceApplication);
        sendToRoot(c, root, window, netWmDesktop, allDesktops, sourceApplication, 0, 0);
    }
    xcb_flush(c);
}

// Restores the window first if it is unmapped or marked hidden, then asks for the top of the
// stack. With no sibling named, it goes above all its siblings. A gadget the program has hidden is
// not brought back.
void X11Pinning::raiseWindow(QWidget *gadget)
{
    xcb_connection_t *c = connection();
    if (!c || !gadget || !gadget->isVisible())
        return;
    const auto window = xcb_window_t(gadget->winId());
    const Atoms atoms = atomsOf(c);
    if (!isMapped(c, window) || contains(atomList(c, window, atoms.netWmState), atoms.hidden))
        xcb_map_window(c, window);
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

// The part of `screen` left free by panels, in Qt's pixels. Qt's own answer is returned when a
// work area is published, and also when the struts would leave nothing.
QRect X11Pinning::workArea(const QScreen *screen)
{
    if (!screen)
        return QRect();
    const QRect available = screen->availableGeometry();
    xcb_connection_t *c = connection();
    if (!c)
        return available;
    const xcb_screen_t *x = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const Atoms atoms = atomsOf(c);
    if (!x || property(c, x->root, atoms.workArea))
        return available;

    // No work area published: the panels' struts, which are measured from the
    // root window's edges, in device pixels. Panels are top-level windows, or
    // the child of one where the window manager reparents them.
    std::vector<xcb_window_t> windows = children(c, x->root);
    // The count is taken before the loop, so only top-level windows are expanded and the children
    // added here are not searched in turn. Access is by index because inserting may move the
    // vector's storage.
    for (std::size_t i = 0, topLevels = windows.size(); i < topLevels; ++i) {
        const std::vector<xcb_window_t> inner = children(c, windows[i]);
        windows.insert(windows.end(), inner.begin(), inner.end());
    }
    // The requests pending for one window. All are sent before the first reply is read, so the
    // wait is about one round trip, not three for every window.
    struct Asked
    {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t partial, plain;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t id : windows)
        asked.push_back({xcb_get_window_attributes(c, id),
                         xcb_get_property(c, 0, id, atoms.strutPartial, XCB_ATOM_CARDINAL, 0, 12),
                         xcb_get_property(c, 0, id, atoms.strut, XCB_ATOM_CARDINAL, 0, 4)});

    const qreal ratio = screen->devicePixelRatio();
    const QRect logical = screen->geometry();
    const QRect device(qRound(logical.x() * ratio), qRound(logical.y() * ratio),
                       qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    // Struts count from the edges of the whole root, which may span several screens, so the right
    // and bottom edges are worked out from its size and not from the screen's.
    const int rootWidth = x->width_in_pixels;
    const int rootHeight = x->height_in_pixels;
    int left = device.left();
    int top = device.top();
    int right = device.right();
    int bottom = device.bottom();
    // Both ranges include their ends. The unsigned values are widened to 64 bits, so a huge one
    // does not turn negative in the comparison.
    const auto overlaps = [](quint32 start, quint32 end, int from, int to) {
        return qint64(start) <= to && qint64(end) >= from;
    };
    for (const Asked &question : asked) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, question.attributes, nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        quint32 strut[12] = {};
        bool found = false;
        // The partial strut is tried first and wins when both are set. The reply to the plain one
        // is fetched all the same, so that it is freed and not left queued on the connection.
        for (const auto &[cookie, count] :
             {std::pair{question.partial, 12}, std::pair{question.plain, 4}}) {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
            if (!found && reply && reply->format == 32 &&
                xcb_get_property_value_length(reply) >= count * 4) {
                std::memcpy(strut, xcb_get_property_value(reply), size_t(count) * 4);
                if (count == 4) {
                    // A plain strut spans its whole edge.
                    strut[5] = strut[7] = quint32(rootHeight - 1);
                    strut[9] = strut[11] = quint32(rootWidth - 1);
                }
                found = true;
            }
            std::free(reply);
        }
        // Skipped only after all three replies have been read. A panel that is not viewable takes
        // no room.
        if (!viewable || !found)
            continue;
        // The widest strut on an edge counts; they are not added up. A left strut of 60 leaves a
        // screen that starts at x = 1920 unchanged, since 1920 is the larger.
        if (strut[0] > 0 && overlaps(strut[4], strut[5], device.top(), device.bottom()))
            left = qMax(left, int(strut[0]));
        // `right` is the last free column: a root 1920 wide with a strut of 40 gives 1879.
        if (strut[1] > 0 && overlaps(strut[6], strut[7], device.top(), device.bottom()))
            right = qMin(right, rootWidth - int(strut[1]) - 1);
        if (strut[2] > 0 && overlaps(strut[8], strut[9], device.left(), device.right()))
            top = qMax(top, int(strut[2]));
        if (strut[3] > 0 && overlaps(strut[10], strut[11], device.left(), device.right()))
            bottom = qMin(bottom, rootHeight - int(strut[3]) - 1);
    }
    if (right < left || bottom < top)
        return available;
    // The far edges are inclusive, so one is added before scaling and taken off after: at ratio 2,
    // a right edge of 3839 becomes 3840 / 2 - 1 = 1919.
    return QRect(QPoint(qRound(left / ratio), qRound(top / ratio)),
                 QPoint(qRound((right + 1) / ratio) - 1, qRound((bottom + 1) / ratio) - 1));
}
