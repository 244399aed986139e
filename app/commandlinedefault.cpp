// Linked only where main.cpp is not: see readsProcessCommandLine.
#include "settings/commandline.h"

extern const bool readsProcessCommandLine = false;
