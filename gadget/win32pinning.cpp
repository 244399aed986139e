/*
 * Watches foreground changes through a WinEvent hook and calls one stored handler when a window
 * whose class WorkerWindowClass accepts comes up. The callback arrives through the message loop of
 * the thread that installed the hook, so that thread must keep pumping messages. Raising a window
 * is independent of the hook.
 */
#include "gadget/win32pinning.h"

#include "gadget/workerwindowclass.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

static_assert(EVENT_SYSTEM_FOREGROUND == 0x0003);
static_assert(WINEVENT_OUTOFCONTEXT == 0);
static_assert((SWP_NOMOVE | SWP_NOSIZE) == 0x0003);
static_assert((SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW) == 0x0043);

// A WinEvent callback carries no user pointer, so the handler lives here; a later install replaces
// it.
void (*desktopShownHandler)() = nullptr;

void CALLBACK foregroundEventProc(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD,
                                  DWORD)
{
    if (event != EVENT_SYSTEM_FOREGROUND)
        return;
    // Zero-filled, so a failed GetClassNameW leaves an empty name, which does not match.
    wchar_t name[256] = {};
    GetClassNameW(window, name, 250);
    char16_t name16[256];
    for (int i = 0; i < 256; ++i)
        name16[i] = char16_t(name[i]);
    if (WorkerWindowClass::matches(name16) && desktopShownHandler)
        desktopShownHandler();
}

} // namespace

Win32Pinning::Hook Win32Pinning::installForegroundHook(void (*desktopShown)())
{
    desktopShownHandler = desktopShown;
    return SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                           foregroundEventProc, 0, 0, WINEVENT_OUTOFCONTEXT);
}

void Win32Pinning::removeForegroundHook(Hook hook)
{
    if (hook)
        UnhookWinEvent(static_cast<HWINEVENTHOOK>(hook));
}

void Win32Pinning::raiseWindow(std::uintptr_t window)
{
    const HWND handle = reinterpret_cast<HWND>(window);
    if (!handle)
        return;
    // Each pair enters the topmost band and drops back to the top of the
    // normal band: above the worker window, but not above windows opened later.
    for (int i = 0; i < 10; ++i) {
        SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetWindowPos(handle, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
}
