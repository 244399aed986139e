#pragma once

#include <cstdint>

// The Win32 side of desktop pinning: the foreground hook and the raise.
// Plain C++ without Qt, built only for Windows.
class Win32Pinning
{
public:
    using Hook = void *;

    // Installs an out-of-context hook on foreground changes of every process;
    // `desktopShown` runs on this thread whenever the worker window of the
    // desktop comes to the foreground.
    static Hook installForegroundHook(void (*desktopShown)());
    static void removeForegroundHook(Hook hook);
    // Lifts the window above the worker window without leaving it topmost.
    static void raiseWindow(std::uintptr_t window);
};
