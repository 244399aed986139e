#pragma once

#include <QAbstractNativeEventFilter>

class QWidget;

// Desktop pinning under an X11 window manager. A gadget stays out of the
// task bar and pager and on every workspace, and is shown and raised again
// when the user shows the desktop (_NET_SHOWING_DESKTOP). Everything here does
// nothing unless the application runs on the xcb platform.
class X11Pinning : public QAbstractNativeEventFilter
{
public:
    // Watches the root window of `gadget` for the desktop being shown and
    // calls `desktopShown` then. Null when not running on xcb.
    static X11Pinning *install(QWidget *gadget, void (*desktopShown)());
    ~X11Pinning() override;

    // Asks for skip-taskbar, skip-pager and sticky, and for every workspace.
    static void applyDesktopStates(QWidget *gadget);
    // Maps the gadget again if the window manager hid it, and raises it.
    static void raiseWindow(QWidget *gadget);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11Pinning(unsigned root, unsigned showingDesktopAtom, void (*desktopShown)());
    Q_DISABLE_COPY_MOVE(X11Pinning)

    unsigned root;
    unsigned showingDesktopAtom;
    void (*desktopShown)();
};
