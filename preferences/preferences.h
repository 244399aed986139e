#pragma once

#include <Qt>

// The user's choices from the preferences dialog, kept in the settings file's
// own "Preferences" group (whether timed events are shown is the sources'
// own setting, Settings::timedEvents). A file without the group, or a value that does not
// parse, reads as the program's original behaviour.
class Preferences
{
public:
    enum WeekStart
    {
        MondayFirst,
        SundayFirst,
        LocaleFirst
    };

    static constexpr int minimumIdleOpacity = 10;
    static constexpr int maximumIdleOpacity = 100;
    static constexpr int minimumRefreshMinutes = 15;
    static constexpr int maximumRefreshMinutes = 24 * 60;

    // Opacity in percent while the pointer is elsewhere.
    static int idleOpacity();
    static void setIdleOpacity(int percent);
    static WeekStart weekStart();
    static void setWeekStart(WeekStart start);
    // The day each grid row begins with, the locale's choice resolved.
    static Qt::DayOfWeek firstDayOfWeek();
    static bool weekNumbersShown();
    static void setWeekNumbersShown(bool shown);
    // How often the event sources fetch anew, in minutes.
    static int refreshMinutes();
    static void setRefreshMinutes(int minutes);
    // Whether alarms of the calendars shown remind.
    static bool remindersEnabled();
    static void setRemindersEnabled(bool enabled);
    // Minutes before timed events without alarms of their own they remind
    // too; 0 (the default) for not at all.
    static constexpr int maximumLeadMinutes = 24 * 60;
    static int reminderLeadMinutes();
    static void setReminderLeadMinutes(int minutes);
};
