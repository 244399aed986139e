/*
 * Passes each request to the Windows or X11 code chosen at compile time, and elsewhere falls back
 * on Qt or does nothing. The shared registry is filled at each show and emptied of a gadget at its
 * release; the installed hooks call raiseGadgets, which walks it.
 */
#include "gadget/desktoppinning.h"

#include <QScreen>
#include <QWidget>

#if defined(Q_OS_WIN)
#include "gadget/win32pinning.h"
#elif defined(DATEWICK_X11_PINNING)
#include "gadget/x11pinning.h"
#endif

QList<QWidget *> DesktopPinning::registry;

void DesktopPinning::registerGadget(QWidget *gadget, Hook &hook)
{
    // Not checked for duplicates: a gadget shown three times is listed three times, which is why
    // its release uses removeAll.
    registry.append(gadget);
#if defined(Q_OS_WIN)
    if (!hook)
        hook = Win32Pinning::installForegroundHook(&DesktopPinning::raiseGadgets);
#elif defined(DATEWICK_X11_PINNING)
    if (!hook)
        hook = X11Pinning::install(gadget, &DesktopPinning::raiseGadgets);
    // A window manager drops these states whenever the window is hidden, so
    // they are asked for at every show.
    X11Pinning::applyDesktopStates(gadget);
#else
    Q_UNUSED(hook);
#endif
}

void DesktopPinning::releaseGadget(QWidget *gadget, Hook &hook)
{
#if defined(Q_OS_WIN)
    Win32Pinning::removeForegroundHook(hook);
#elif defined(DATEWICK_X11_PINNING)
    // The cast gives the untyped handle its class back, so that the destructor runs; a gadget
    // never shown has a null hook, which delete ignores.
    delete static_cast<X11Pinning *>(hook);
#endif
    hook = nullptr;
    registry.removeAll(gadget);
}

const QList<QWidget *> &DesktopPinning::shownGadgets()
{
    return registry;
}

void DesktopPinning::raiseGadgets()
{
    // A copy: raising delivers window messages, which must not disturb the walk.
    const QList<QWidget *> gadgets = registry;
    for (QWidget *gadget : gadgets) {
#if defined(Q_OS_WIN)
        Win32Pinning::raiseWindow(std::uintptr_t(gadget->winId()));
#elif defined(DATEWICK_X11_PINNING)
        X11Pinning::raiseWindow(gadget);
#else
        Q_UNUSED(gadget);
#endif
    }
}

QRect DesktopPinning::workArea(const QScreen *screen)
{
#if defined(DATEWICK_X11_PINNING)
    return X11Pinning::workArea(screen);
#else
    return screen ? screen->availableGeometry() : QRect();
#endif
}

std::optional<QPoint> DesktopPinning::serverPosition(QWidget *gadget)
{
#if defined(DATEWICK_X11_PINNING)
    return X11Pinning::serverPosition(gadget);
#else
    Q_UNUSED(gadget);
    // Without an answer the gadget relies on Qt's own position and takes its moves as honoured.
    return std::nullopt;
#endif
}

void DesktopPinning::setFrameOpacity(Hook hook, double opacity)
{
#if defined(DATEWICK_X11_PINNING)
    // The hook is null until the first show, and nothing is sent then.
    if (hook)
        static_cast<X11Pinning *>(hook)->setFrameOpacity(opacity);
#else
    Q_UNUSED(hook);
    Q_UNUSED(opacity);
#endif
}
