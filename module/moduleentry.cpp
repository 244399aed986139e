// The entry point of the loadable module datewick-sources.

#include "module/networkmodule.h"

extern "C" Q_DECL_EXPORT SourceModule *datewickSourceModule()
{
    static NetworkModule module;
    return &module;
}
