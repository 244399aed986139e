#include "app/displayplatform.h"

#include <QtGlobal>

QByteArray DisplayPlatform::choose(const QByteArray &qpaPlatform, const QByteArray &waylandDisplay,
                                   const QByteArray &sessionType, const QByteArray &x11Display)
{
    // The user's own choice stands, and so does a -platform option, which Qt
    // prefers over the environment.
    if (!qpaPlatform.isEmpty())
        return QByteArray();
    const bool wayland = !waylandDisplay.isEmpty() || sessionType == "wayland";
    // Without an X display (no XWayland) the xcb plugin could not start at
    // all; Qt's own choice at least shows the window.
    if (!wayland || x11Display.isEmpty())
        return QByteArray();
    return QByteArrayLiteral("xcb");
}

void DisplayPlatform::apply()
{
    const QByteArray platform = choose(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                       qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

QByteArray DisplayPlatform::unsupportedWord(const QString &platformName)
{
    if (!platformName.startsWith(QLatin1String("wayland")))
        return QByteArray();
    return QByteArrayLiteral(
        "native Wayland is not supported: Wayland lets no program place its window or keep it "
        "on every desktop, so the window opens where the compositor puts it and cannot be "
        "dragged; run it through XWayland (leave QT_QPA_PLATFORM unset, or set it to xcb)");
}
