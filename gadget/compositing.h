#pragma once

class QWidget;

// Whether translucent windows are blended with what lies below them.
class Compositing
{
public:
    // Under X11 only while a compositing manager owns the _NET_WM_CM_S<n>
    // selection of the window's screen; other platforms always blend.
    static bool isActive(const QWidget *window);
};
