#pragma once

class QWidget;

// Whether translucent windows are blended with what lies below them.
class Compositing
{
public:
    // Under X11 only while a compositing manager owns the _NET_WM_CM_S<n>
    // selection of the window's screen; other platforms always blend.
    static bool isActive(const QWidget *window);
    // Whether the desktop shows a window at the opacity its window property
    // asks for (_NET_WM_WINDOW_OPACITY under X11): X11 compositors and the
    // Wayland compositors KWin and Mutter read it, the X11 window managers of
    // weston and of the wlroots compositors (sway and others) ignore it, and a
    // native Wayland window has no such property. Where it is not read, the
    // window paints its opacity itself.
    static bool readsWindowOpacity();
};
