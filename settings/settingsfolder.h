#pragma once

#include <QCoreApplication>
#include <QString>

class CommandLine;

// Where Settings.ini, Datewick.lock and, with --config-folder, the password
// key file live: the working folder, as always, or the user's configuration
// folder, which a program started from a desktop menu needs (its working
// folder is whatever the launcher's was).
class SettingsFolder
{
    Q_DECLARE_TR_FUNCTIONS(SettingsFolder)

public:
    // Decided once, before the settings are opened; with an action other than
    // running the calendar no file is to be touched at all (isUsed() false).
    explicit SettingsFolder(const CommandLine &commandLine);

    // $XDG_CONFIG_HOME/datewick, or ~/.config/datewick.
    static QString configFolder();

    // Made for the owner alone when it is missing; false when it cannot be.
    bool isUsed() const { return used; }
    bool isConfigFolder() const { return config; }
    // The absolute folder; empty when !isUsed().
    QString path() const { return folder; }
    // `name` in the folder; empty when !isUsed(), so nothing is created.
    QString filePath(const QString &name) const;
    // Why the configuration folder could not be made, or is refused; empty
    // when it was made and is the user's alone.
    QString problem() const { return why; }
    // The configuration folder exists but is not the user's alone: none of
    // the program's files there is read, locked or written.
    bool isRefused() const { return refused; }

private:
    bool used = false;
    bool config = false;
    bool refused = false;
    QString folder;
    QString why;
};
