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
    if (folder.isEmpty() || !SafeFile::makeMissingFolders(folder)) {
        why = tr("The folder %1 for the settings cannot be made.")
                  .arg(QDir::toNativeSeparators(folder));
        return;
    }
    // Whoever else may write there could have put a Settings.ini of theirs in
    // it, naming calendars of their choosing: nothing there is read or written.
    const QString link = SafeFile::linkProblem(folder);
    if (!link.isEmpty() || !SafeFile::isOwnFolder(folder)) {
        why = tr("the folder %1 is not yours alone (it belongs to another user, others may "
                 "write in it, or it is a link to such a folder), so Datewick does not use "
                 "the files in it")
                  .arg(QDir::toNativeSeparators(folder));
        refused = true;
    }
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
