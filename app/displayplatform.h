#pragma once

#include <QByteArray>
#include <QString>

// Picks the Qt platform plugin before the application object exists. Under
// Wayland a client cannot place its own window or keep it above the desktop,
// so Datewick runs through XWayland there.
class DisplayPlatform
{
public:
    // The value for QT_QPA_PLATFORM, or empty to leave the choice to Qt.
    static QByteArray choose(const QByteArray &qpaPlatform, const QByteArray &waylandDisplay,
                             const QByteArray &sessionType, const QByteArray &x11Display);
    // Reads the environment and sets QT_QPA_PLATFORM when choose() says so.
    static void apply();
    // The one line told on the terminal when the platform chosen is one
    // Datewick does not support (native Wayland), empty otherwise.
    static QByteArray unsupportedWord(const QString &platformName);
};
