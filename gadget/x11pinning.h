#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPoint>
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
// compositors of reparenting window managers read it: each step of a fade as
// it is made, written without reading the frames back, and the frames'
// notices of those writes passed over. KWin's mark of a window it mapped without focusing
// it ("demands attention") is taken off again. Everything here does nothing
// unless the application runs on the xcb platform.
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

    // Where the window is on the screen as the X server has it, which is not
    // always where Qt asked for it: some window managers (those of Wayland
    // compositors in XWayland) leave a client's moves undone without a word.
    // Nothing when it cannot be read.
    static std::optional<QPoint> serverPosition(QWidget *gadget);
    // The name the window manager gives itself (_NET_WM_NAME of its
    // _NET_SUPPORTING_WM_CHECK window); empty without one.
    static QByteArray windowManagerName();

    // Puts `opacity` on the window manager's frames, as the window's own
    // property gets it; a value they hold already is not written again.
    void setFrameOpacity(double opacity);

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
    // Writes the window's own opacity on the frames once the window manager
    // reparented it, or the last one a fade wrote.
    void copyOpacityToFrames();
    void writeFrameOpacity();
    // Asks the window manager to drop a "demands attention" it set itself.
    void dropAttention();

    QPointer<QWidget> gadget;
    unsigned window;
    unsigned root;
    void (*desktopShown)();
    std::vector<unsigned> frames;
    // Property changes of the frames that are our own writes, still to come.
    int ownFrameChanges = 0;
    std::vector<unsigned> madeTypes;
    // What the frames were given last, as _NET_WM_WINDOW_OPACITY has it.
    std::optional<quint32> frameOpacity;
    QTimer settle;
    QTimer withdrawal;
    bool seenMapped = false;
    bool docked = false;
    bool withdrawing = false;
};
