#pragma once

#include <QCoreApplication>

class QWidget;

// Tells the user, once in a run, that the settings cannot be saved, and once
// that the disk is full (a cached copy could not be kept): a line on stderr
// and a message box beside the window, which does not wait for an answer. The
// program runs on with the values in memory.
class SettingsWarning
{
    Q_DECLARE_TR_FUNCTIONS(SettingsWarning)

public:
    // Warns when the settings store names a problem and no warning was given
    // yet in this run; returns whether it warned. From the first call on, a
    // disk found full later is told beside `window` as well.
    static bool showOnce(QWidget *window);

private:
    static void show(QWidget *window, const QString &text);

    static bool shown;
    static bool diskFullShown;
    static bool watching;
};
