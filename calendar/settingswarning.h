#pragma once

#include <QCoreApplication>

class QWidget;

// Tells the user, once in a run, that the settings cannot be saved: a line on
// stderr and a message box beside the window, which does not wait for an
// answer. The program runs on with the values in memory.
class SettingsWarning
{
    Q_DECLARE_TR_FUNCTIONS(SettingsWarning)

public:
    // Warns when the settings store names a problem and no warning was given
    // yet in this run; returns whether it warned.
    static bool showOnce(QWidget *window);

private:
    static bool shown;
};
