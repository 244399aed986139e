/*
 * Compares a window class name with one fixed name, unit by unit, up to both terminators.
 */
#include "gadget/workerwindowclass.h"

bool WorkerWindowClass::matches(const char16_t *name)
{
    if (!name)
        return false;
    const char16_t expected[] = u"WorkerW";
    for (const char16_t *wanted = expected;; ++wanted, ++name) {
        if (*wanted != *name)
            return false;
        if (*wanted == u'\0')
            return true;
    }
}
