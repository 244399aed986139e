#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <optional>
#include <vector>

class QScreen;
class QWidget;

// Desktop pinning under an X11 window manager. A gadget stays out of the
// task bar, pager and window switcher and on every workspace, and stays on
// the desktop when the user shows it: window managers hide ordinary windows
// then (unmapped, or mapped with _NET_WM_STATE_HIDDEN), so for as long as the
// desktop is shown the gadget is handed to the window manager anew as a dock,
// which every one of them leaves in view, and afterwards as an ordinary
// window again. A gadget the window manager hides on its own (a minimise) is
// brought back. Its opacity is also put on the window manager's frame, where
// compositors of reparenting window managers read it. Everything here does
// nothing unless the application runs on the xcb platform.
class X11Pinning : public QAbstractNativeEventFilter
{
public:
    // Watches the root window of `gadget` for the desktop being shown and
    // calls `desktopShown` then, and watches the gadget's own window. Null
    // when not running on xcb.
    static X11Pinning *install(QWidget *gadget, void (*desktopShown)());
    ~X11Pinning() override;

    // Asks for skip-taskbar, skip-pager, skip-switcher and sticky, and for
    // every workspace.
    static void applyDesktopStates(QWidget *gadget);
    // Maps the gadget again if the window manager hid it, and raises it.
    static void raiseWindow(QWidget *gadget);
    // The part of `screen` left to windows: what Qt reads from _NET_WORKAREA
    // where the window manager publishes it, otherwise the screen less the
    // struts of the panels on it (i3, or no window manager).
    static QRect workArea(const QScreen *screen);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11Pinning(QWidget *gadget, unsigned window, unsigned root, void (*desktopShown)());
    Q_DISABLE_COPY_MOVE(X11Pinning)

    // Looks at whether the desktop is shown and the gadget hidden, and acts.
    void reconsider();
    // Withdraws the window and, once the window manager let it go, maps it
    // again typed as a dock or as it was made.
    void remanage(bool asDock);
    void finishRemanage();
    // The window manager's frames around the window, up to the root.
    void findFrames();
    // Gives the frames the window's opacity: the one the gadget set (a fade's
    // step needs no question to the X server), or with `readBack` the one the
    // window carries.
    void copyOpacityToFrames(bool readBack = false);

    QPointer<QWidget> gadget;
    unsigned window;
    unsigned root;
    void (*desktopShown)();
    std::vector<unsigned> frames;
    // The opacity the frames were last given, as the property's value (none: opaque).
    std::optional<quint32> framesOpacity;
    bool framesGiven = false;
    // Property changes of the frames that are our own writes, still to come.
    int ownFrameChanges = 0;
    std::vector<unsigned> madeTypes;
    QTimer settle;
    QTimer withdrawal;
    bool seenMapped = false;
    bool docked = false;
    bool withdrawing = false;
};
