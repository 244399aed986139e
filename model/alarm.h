#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One moment an event asks to be reminded of, as a plain value the engine's
// thread hands to the window's. `key` stays the same for the same alarm of
// the same occurrence across reads of the calendar, so a reminder shown once
// is known again.
struct Alarm
{
    QDateTime when;  // the instant to remind at
    QDateTime start; // the occurrence's start (local midnight for all-day events)
    bool allDay = false;
    QString title;
    QString calendarName;
    QString key; // UID, occurrence and trigger

    bool operator==(const Alarm &other) const
    {
        return key == other.key && when == other.when && start == other.start &&
               allDay == other.allDay && title == other.title && calendarName == other.calendarName;
    }
};

using AlarmList = QList<Alarm>;
