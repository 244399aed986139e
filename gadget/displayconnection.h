#pragma once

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
};
