// Linked only where main.cpp is not: see readsProcessCommandLine.
#include "app/commandline.h"

extern const bool readsProcessCommandLine = false;
