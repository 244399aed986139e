/*
 * Finds the module's library, calls its entry point and keeps the SourceModule it returns in
 * `loaded`, which a built-in module can fill instead. Failures leave their text in lastError() for
 * errorString().
 */
#include "module/sourcemoduleloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "module/sourcemodule.h"

namespace {

// Constant-initialised, so a built-in module may be handed over before main.
SourceModule *loaded = nullptr;

QString &lastError()
{
    // Built on first use, so it does not depend on the order in which statics are initialised.
    static QString error;
    return error;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("SourceModuleLoader", text);
}

} // namespace

SourceModule *SourceModuleLoader::module()
{
    // Only success is remembered: after a failure the next call searches the folders again.
    if (loaded)
        return loaded;

    const QString fileName = QStringLiteral(DATEWICK_MODULE_FILE);
    const QStringList folders = searchPath();
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: the sources it made live as long as the window.
        auto *library = new QLibrary(path);
        // Every symbol resolved now: one the executable lacks fails here, not
        // in the middle of a login.
        library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const auto entry =
            reinterpret_cast<SourceModuleEntry>(library->resolve(DATEWICK_SOURCE_MODULE_ENTRY));
        // A file that is found but does not load ends the search; later folders are not tried, so
        // the message names the file at fault.
        if (!entry) {
            lastError() = tr("Datewick's network part, %1, could not be loaded: %2")
                              .arg(QDir::toNativeSeparators(path), library->errorString());
            // Deleted after the message is built, which still reads the library's error.
            delete library;
            return nullptr;
        }
        loaded = entry();
        // Drops the message of an earlier failed attempt.
        lastError().clear();
        return loaded;
    }
    QStringList shown;
    for (const QString &folder : folders)
        shown << QDir::toNativeSeparators(folder);
    lastError() = tr("Datewick's network part, %1, is missing (looked for in %2). "
                     "Install Datewick again to connect to a calendar.")
                      .arg(fileName, shown.join(QLatin1String(", ")));
    return nullptr;
}

QString SourceModuleLoader::errorString()
{
    return lastError();
}

bool SourceModuleLoader::isLoaded()
{
    return loaded != nullptr;
}

void SourceModuleLoader::setBuiltIn(SourceModule *module)
{
    // From here on module() returns this pointer without searching. Ownership stays with the
    // caller.
    loaded = module;
}

QStringList SourceModuleLoader::searchPath()
{
    const QString chosen = qEnvironmentVariable("DATEWICK_MODULE_DIR");
    // An empty variable counts as unset.
    if (!chosen.isEmpty())
        return {chosen};
    const QString here = QCoreApplication::applicationDirPath();
    return {here,
            QDir::cleanPath(here + QLatin1Char('/') + QLatin1String(DATEWICK_MODULE_RELATIVE_DIR))};
}
