/*
 * Asks the X server where other processes of this program have visible windows. For each X screen
 * it gathers candidate windows, then narrows them by class name, process id and visibility before
 * translating the corner of each one left into Qt's coordinates. Every request waits for its
 * reply, and a window may vanish between two of them, so a null reply skips that window or counts
 * as an empty property. Builds without X11 pinning get an empty list.
 */
#include "gadget/othercopies.h"

#if defined(DATEWICK_X11_PINNING)
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gadget/displayconnection.h"

namespace {

// xcb hands out replies allocated with malloc, which the caller must release with free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *answer)
{
    return Reply<T>(answer, &std::free);
}

QByteArray bytesOf(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // The length counts four-byte units, so at most 1024 bytes come back: 256 window ids of a
    // client list.
    const auto answer = reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 256), nullptr));
    if (!answer || answer->type == XCB_ATOM_NONE)
        return QByteArray();
    return QByteArray(static_cast<const char *>(xcb_get_property_value(answer.get())),
                      xcb_get_property_value_length(answer.get()));
}

// The clients the window manager manages, or without one the root's children.
std::vector<xcb_window_t> topLevels(xcb_connection_t *c, xcb_window_t root, xcb_atom_t clientList)
{
    const QByteArray managed = bytesOf(c, root, clientList, XCB_ATOM_WINDOW);
    std::vector<xcb_window_t> windows;
    for (qsizetype at = 0; at + 4 <= managed.size(); at += 4)
        windows.push_back(*reinterpret_cast<const xcb_window_t *>(managed.constData() + at));
    // The root's children are added even when the client list was found, so a window can appear
    // twice; the caller drops repeats.
    const auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        windows.insert(windows.end(), children,
                       children + xcb_query_tree_children_length(tree.get()));
    }
    return windows;
}

// Qt's coordinates for a place on the X screen: scaled about the origin of
// the screen it lies on.
QPoint logical(const QPoint &native)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QPoint origin = screen->geometry().topLeft();
        // The origin is taken as native already and only the size is scaled. With origin (1920, 0)
        // and ratio 2, native (2120, 100) lies 200 and 100 into the screen and becomes (2020, 50).
        const QRect nativeArea(origin, screen->geometry().size() * ratio);
        if (nativeArea.contains(native))
            return origin + (native - origin) / ratio;
    }
    // A corner outside all screens, such as that of a window pushed past the left edge, stays
    // unscaled.
    return native;
}

} // namespace

QList<QPoint> OtherCopies::windowPositions()
{
    QList<QPoint> positions;
    xcb_connection_t *c = DisplayConnection::x11();
    const xcb_setup_t *setup = c ? xcb_get_setup(c) : nullptr;
    if (!setup)
        return positions;
    const std::vector<std::uint32_t> atoms =
        DisplayConnection::atoms(c, {"_NET_CLIENT_LIST", "_NET_WM_PID"});
    const QByteArray ownClass = QCoreApplication::applicationName().toLocal8Bit();
    const quint32 ownPid = quint32(::getpid());

    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        const xcb_window_t root = screens.data->root;
        std::vector<xcb_window_t> seen;
        for (const xcb_window_t window : topLevels(c, root, atoms[0])) {
            if (std::find(seen.begin(), seen.end(), window) != seen.end())
                continue;
            seen.push_back(window);
            // WM_CLASS holds the instance name, then the class name.
            const QList<QByteArray> names =
                bytesOf(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
            // A window without the property yields fewer than two names and is passed over.
            if (names.size() < 2 || names.at(1) != ownClass)
                continue;
            const QByteArray pid = bytesOf(c, window, atoms[1], XCB_ATOM_CARDINAL);
            // The size check guards the four-byte read; a window that gives no process id cannot
            // be told from our own, so it is left out.
            if (pid.size() != 4 || *reinterpret_cast<const quint32 *>(pid.constData()) == ownPid)
                continue;
            const auto attributes = reply(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
            // Menus and tooltips pass by; a hidden window is no place taken.
            if (!attributes || attributes->override_redirect ||
                attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            // A window manager may have put the window inside a frame, so its own position could
            // be relative to that; translating its (0, 0) gives the place on the root.
            const auto corner = reply(xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
            if (corner)
                positions.append(logical(QPoint(corner->dst_x, corner->dst_y)));
        }
    }
    return positions;
}

#else

QList<QPoint> OtherCopies::windowPositions()
{
    return {};
}

#endif
