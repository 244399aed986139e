// The entry point of the loadable module datewick-sources.

#include "sources/networkmodule.h"

extern "C" Q_DECL_EXPORT SourceModule *datewickSourceModule()
{
    static NetworkModule module;
    return &module;
}
