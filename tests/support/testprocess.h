#pragma once

#include "app/process.h"

// What main makes first, for a test program: the settings and the lock in the
// working folder (ctest gives each suite its own), as for the program started
// there without options; the test runner's arguments are not the program's.
// A suite whose code reads the settings holds one for as long as it runs.
class TestProcess : public Process
{
public:
    TestProcess() : Process({QStringLiteral("datewick")}) {}
};
