#pragma once

#include <QString>

// The user's XDG autostart entry that starts Datewick at login with this
// run's settings file and no other: with --config-folder when the file lies
// in the user's configuration folder, else in the folder that holds it.
class AutostartEntry
{
public:
    // <config home>/autostart/<application id>.desktop, $XDG_CONFIG_HOME honoured.
    static QString filePath();
    // The folder the entry starts Datewick in: the one holding Settings.ini.
    static QString workingDirectory();
    // The settings folder an existing entry starts Datewick with: the
    // configuration folder for --config-folder, else its Path; empty without
    // an entry.
    static QString startsIn();
    // An entry exists and starts Datewick with this run's settings.
    static bool isEnabled();
    // Write or remove the entry; on failure the reason is in `error` and the
    // file is as it was.
    static bool enable(QString *error);
    static bool disable(QString *error);
    // Writes `contents` as the entry, whole or not at all.
    static bool restore(const QByteArray &contents, QString *error);
};
