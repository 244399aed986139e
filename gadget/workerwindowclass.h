#pragma once

// The window class of the desktop's worker window, which Windows brings to
// the foreground when the user shows the desktop. Plain C++ so the test runs
// on every platform.
class WorkerWindowClass
{
public:
    // True only for the whole, case-sensitive class name "WorkerW";
    // `name` is null-terminated UTF-16 as GetClassNameW writes it.
    static bool matches(const char16_t *name);
};
