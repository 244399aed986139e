/*
 * Wraps the application's X connection and the few requests made on it. atom() is a call of
 * atoms() with a single name, so both share the one cache kept there. That cache is static and has
 * no lock, so calls must not overlap on different threads. Built without X11 pinning, the
 * functions remain but yield null or zeros.
 */
#include "gadget/displayconnection.h"

#if defined(DATEWICK_X11_PINNING)
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#endif

xcb_connection_t *DisplayConnection::x11()
{
#if defined(DATEWICK_X11_PINNING)
    // Null before the application object exists, and also when Qt runs on a platform other than
    // xcb.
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
    return atoms(c, {name}).front();
}

std::vector<std::uint32_t> DisplayConnection::atoms(xcb_connection_t *c,
                                                    std::initializer_list<const char *> names)
{
    std::vector<std::uint32_t> result(names.size(), 0);
#if defined(DATEWICK_X11_PINNING)
    // Atoms never change while a connection lasts. Only the application's own
    // connection keeps them: another one may be to another server.
    static QHash<QByteArray, xcb_atom_t> known;
    static xcb_connection_t *knownFor = nullptr;
    const bool remembers = c == x11();
    // Atom numbers belong to one server, so a changed connection empties the cache before it is
    // read.
    if (remembers && knownFor != c) {
        known.clear();
        knownFor = c;
    }

    // Every question first, then the answers.
    const char *const *list = names.begin();
    std::vector<std::pair<std::size_t, xcb_intern_atom_cookie_t>> asked;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // For a foreign connection this is cend() itself, so the test below fails and each name is
        // asked for.
        const auto found = remembers ? known.constFind(QByteArray(list[i])) : known.cend();
        if (found != known.cend())
            result[i] = *found;
        else
            asked.emplace_back(i, xcb_intern_atom(c, 0, uint16_t(std::strlen(list[i])), list[i]));
    }
    // The index ties a reply to its place in the result: with the second of three names cached,
    // `asked` holds 0 and 2.
    for (const auto &[i, cookie] : asked) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
        result[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        // A failed lookup is not kept, so the next call asks again.
        if (remembers && result[i] != XCB_ATOM_NONE)
            known.insert(QByteArray(list[i]), result[i]);
    }
#else
    static_cast<void>(c);
#endif
    return result;
}

std::uint32_t DisplayConnection::rootOf(xcb_connection_t *c, std::uint32_t window)
{
#if defined(DATEWICK_X11_PINNING)
    // Any geometry reply names the root as well; a window the server doesn't know brings no reply
    // and gives 0.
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
