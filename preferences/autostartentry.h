#pragma once

#include <QString>

// The user's XDG autostart entry that starts Datewick at login, in the
// working directory that holds this run's settings file, so the entry brings
// back these settings and no others.
class AutostartEntry
{
public:
    // <config home>/autostart/<application id>.desktop, $XDG_CONFIG_HOME honoured.
    static QString filePath();
    // The folder the entry starts Datewick in: the one holding Settings.ini.
    static QString workingDirectory();
    // The folder an existing entry starts Datewick in; empty without an entry.
    static QString startsIn();
    // An entry exists and starts Datewick with this run's settings.
    static bool isEnabled();
    // Write or remove the entry; on failure the reason is in `error` and the
    // file is as it was.
    static bool enable(QString *error);
    static bool disable(QString *error);
};
