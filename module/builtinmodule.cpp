// Linked into programs that carry the sources themselves (the tests): the
// loader then hands these out and loads nothing.

#include "module/networkmodule.h"
#include "module/sourcemoduleloader.h"

namespace {

const bool registered = [] {
    static NetworkModule module;
    SourceModuleLoader::setBuiltIn(&module);
    return true;
}();

} // namespace
