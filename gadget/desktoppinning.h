#pragma once

#include <QList>
#include <QRect>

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

private:
    static QList<QWidget *> registry;
};
