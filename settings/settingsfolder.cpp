#include "settings/settingsfolder.h"

#include <QDir>
#include <QStandardPaths>

#include "settings/commandline.h"
#include "settings/safefile.h"

SettingsFolder::SettingsFolder(const CommandLine &commandLine)
{
    if (commandLine.action() != CommandLine::Action::Run)
        return;
    used = true;
    config = commandLine.usesConfigFolder();
    if (!config) {
        folder = QDir::currentPath();
        return;
    }
    folder = configFolder();
    // Without it the files would land in the launcher's folder after all:
    // the program says so and keeps its settings in memory.
    if (folder.isEmpty() || !SafeFile::makeMissingFolders(folder))
        why = tr("The folder %1 for the settings cannot be made.")
                  .arg(QDir::toNativeSeparators(folder));
}

QString SettingsFolder::configFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : QDir::cleanPath(base + QStringLiteral("/datewick"));
}

QString SettingsFolder::filePath(const QString &name) const
{
    return used ? folder + QLatin1Char('/') + name : QString();
}
