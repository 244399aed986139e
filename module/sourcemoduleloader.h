#pragma once

#include <QString>
#include <QStringList>

class SourceModule;

// Loads the sources module the first time an account is used: a start
// without one maps neither QtNetwork nor the calendar readers.
class SourceModuleLoader
{
public:
    // The module, loaded at the first call. Null when it cannot be loaded;
    // errorString() says why, in plain words.
    static SourceModule *module();
    static QString errorString();
    static bool isLoaded();

    // A program that links the sources in (the tests) hands them over here,
    // and nothing is loaded.
    static void setBuiltIn(SourceModule *module);

    // Where the module is looked for, first to last: only $DATEWICK_MODULE_DIR
    // when it is set, else beside the executable, then the installed folder.
    static QStringList searchPath();
};
