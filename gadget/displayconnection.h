#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

struct xcb_connection_t;

// The application's connection to the display server.
class DisplayConnection
{
public:
    // The connection to the X server on the xcb platform, null elsewhere.
    static xcb_connection_t *x11();
    // Sends what is queued for the X server now. Qt's GLib event loop sends
    // its requests only when an X event comes in, so window property changes
    // made from a timer (the steps of a fade) would reach the compositor all
    // at once at the end. Does nothing off xcb.
    static void flush();

    // The atom `name` stands for on `c`; none (0) when the server does not answer.
    static std::uint32_t atom(xcb_connection_t *c, const char *name);
    // The atoms for `names`, in their order, asked for together: one wait for
    // the server instead of one per name. The application's own connection
    // remembers them, so asking again costs nothing.
    static std::vector<std::uint32_t> atoms(xcb_connection_t *c,
                                            std::initializer_list<const char *> names);
    // The root window of the screen `window` is on; none (0) when it is unknown.
    static std::uint32_t rootOf(xcb_connection_t *c, std::uint32_t window);
};
