// The process-wide objects that exist before main runs. They are defined in
// one translation unit so that they are constructed in this order, and
// destroyed in the reverse order at process exit.
#include <QtGlobal>

#include "app/instancelock.h"
#include "gadget/desktoppinning.h"
#include "settings/commandline.h"
#include "settings/passwordkey.h"
#include "settings/settings.h"
#include "settings/settingsfolder.h"

QList<QWidget *> DesktopPinning::registry;

// The program's options decide where its files are, and whether there are
// any: --help must not leave a settings file behind.
const CommandLine processCommandLine(readsProcessCommandLine ? CommandLine::ofProcess()
                                                             : QStringList());

const SettingsFolder settingsFolder(processCommandLine);

namespace {

struct KeyFolderChoice
{
    KeyFolderChoice()
    {
        if (settingsFolder.isConfigFolder())
            PasswordKey::setFolder(settingsFolder.path());
    }
};

const KeyFolderChoice keyFolderChoice;

} // namespace

// Before the settings: a second copy must not even write the defaults. A
// folder refused holds no lock of this program's either.
const InstanceLock instanceLock(settingsFolder.isRefused()
                                    ? QString()
                                    : settingsFolder.filePath(QStringLiteral("Datewick.lock")));

Settings settings(settingsFolder.isUsed() ? settingsFolder.filePath(QStringLiteral("Settings.ini"))
                                          : QStringLiteral("Settings.ini"),
                  settingsFolder.isUsed() && !instanceLock.isHeldElsewhere() &&
                      instanceLock.problem().isEmpty(),
                  settingsFolder.isRefused() ? settingsFolder.problem() : QString());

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

struct ImageRegistration
{
    ImageRegistration() { registerImages(); }
    ~ImageRegistration() { unregisterImages(); }
};

const ImageRegistration imageRegistration;

} // namespace
