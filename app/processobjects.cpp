// The process-wide objects that exist before main runs. They are defined in
// one translation unit so that they are constructed in this order, and
// destroyed in the reverse order at process exit.
#include <QtGlobal>

#include "app/instancelock.h"
#include "gadget/desktoppinning.h"
#include "settings/settings.h"

QList<QWidget *> DesktopPinning::registry;

// Before the settings: a second copy must not even write the defaults.
const InstanceLock instanceLock(QStringLiteral("Datewick.lock"));

Settings settings(QStringLiteral("Settings.ini"),
                  !instanceLock.isHeldElsewhere() && instanceLock.problem().isEmpty());

// Q_INIT_RESOURCE declares the registration function in the enclosing
// namespace, so it must be used at global scope.
static void registerImages()
{
    Q_INIT_RESOURCE(images);
}

static void unregisterImages()
{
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
