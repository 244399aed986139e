#pragma once

#include <QStringList>

#include "app/instancelock.h"
#include "settings/commandline.h"
#include "settings/settings.h"
#include "settings/settingsfolder.h"

// What the program makes first, in main, and keeps until it ends: its
// command line, read once, the settings folder it chooses, the lock on that
// folder, the settings read from it and the images. In this order: a second
// copy must not even write the defaults, and a folder refused holds no lock
// of this program's either. A test program makes its own, over the working
// folder (tests/support/testprocess.h).
class Process
{
public:
    // `arguments` as main gets them, the program's name first. With an
    // action other than running (help, version, a refused line) no file is
    // touched: the settings are held in memory.
    explicit Process(const QStringList &arguments);
    ~Process();

    const CommandLine &commandLine() const { return line; }
    const SettingsFolder &settingsFolder() const { return folder; }
    const InstanceLock &instanceLock() const { return lock; }
    Settings &settings() { return store; }

private:
    Q_DISABLE_COPY_MOVE(Process)

    const CommandLine line;
    const SettingsFolder folder;
    // Chosen before the lock and the settings, from the folder.
    const bool keyFolderChosen;
    const InstanceLock lock;
    Settings store;
};
