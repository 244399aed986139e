#include "app/process.h"

#include "settings/passwordkey.h"

// Q_INIT_RESOURCE declares the registration function in the enclosing
// namespace, so it must be used at global scope.
static void registerImages()
{
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(pixels);
}

static void unregisterImages()
{
    Q_CLEANUP_RESOURCE(pixels);
    Q_CLEANUP_RESOURCE(images);
}

namespace {

// With --config-folder the password key lives beside the settings.
bool chooseKeyFolder(const SettingsFolder &folder)
{
    if (folder.isConfigFolder())
        PasswordKey::setFolder(folder.path());
    return folder.isConfigFolder();
}

QString lockFile(const SettingsFolder &folder)
{
    return folder.isRefused() ? QString() : folder.filePath(QStringLiteral("Datewick.lock"));
}

} // namespace

Process::Process(const QStringList &arguments)
    : line(arguments), folder(line), keyFolderChosen(chooseKeyFolder(folder)),
      lock(lockFile(folder)),
      store(folder.isUsed() ? folder.filePath(QStringLiteral("Settings.ini"))
                            : QStringLiteral("Settings.ini"),
            folder.isUsed() && !lock.isHeldElsewhere() && lock.problem().isEmpty(),
            folder.isRefused() ? folder.problem() : QString())
{
    registerImages();
}

Process::~Process()
{
    unregisterImages();
}
