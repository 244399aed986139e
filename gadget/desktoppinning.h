#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

class QScreen;
class QWidget;

// Keeps shown gadgets visible when the user shows the desktop.
class DesktopPinning
{
public:
    // Handle of the window-event hook a gadget installs at its first show.
    using Hook = void *;

    // Called by a gadget's show event: registers it and installs its hook once.
    static void registerGadget(QWidget *gadget, Hook &hook);
    // Called by a gadget's destructor: releases the hook and every registration.
    static void releaseGadget(QWidget *gadget, Hook &hook);
    static const QList<QWidget *> &shownGadgets();
    // Raises every registered gadget above the desktop window.
    static void raiseGadgets();
    // The part of `screen` that windows may take, without the task bar and
    // panels.
    static QRect workArea(const QScreen *screen);
    // Where the window system has the gadget's window, which a window manager
    // that ignores a client's moves keeps from Qt; nothing where it cannot be
    // asked.
    static std::optional<QPoint> serverPosition(QWidget *gadget);
    // Tells the window manager's frames around the gadget the opacity the
    // window takes, at each step of a fade (under X11; nothing elsewhere).
    static void setFrameOpacity(Hook hook, double opacity);

private:
    static QList<QWidget *> registry;
};
