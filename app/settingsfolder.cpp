#include "app/settingsfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/commandline.h"

namespace {

// Creates the missing folders of `path` for the owner alone; folders that
// exist already keep their permissions.
bool makePrivateFolder(const QString &path)
{
    QStringList missing;
    QFileInfo folder(path);
    while (!folder.exists()) {
        missing.prepend(folder.absoluteFilePath());
        const QString parent = folder.absolutePath();
        if (parent == folder.absoluteFilePath())
            return false;
        folder.setFile(parent);
    }
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &name : std::as_const(missing)) {
        if (!QDir().mkdir(name, ownerOnly) && !QFileInfo(name).isDir())
            return false;
    }
    return QFileInfo(path).isDir();
}

} // namespace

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
    if (folder.isEmpty() || !makePrivateFolder(folder))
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
