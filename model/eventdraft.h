#pragma once

#include <QDateTime>
#include <QString>

// What the event form edits: a new event, or the fields of an existing one
// that the user may change. Times are local; for an all-day event only the
// dates count, and `end` is its last day (not the day after). An event read
// from a calendar may hold a rule or alarms the form cannot show (every
// second week, an e-mail alarm): Repeat::Other and OtherReminder stand for
// them, and a draft that keeps them leaves them as they are written.
struct EventDraft
{
    enum class Repeat
    {
        Never,
        Daily,
        Weekly,  // on the start's weekday
        Monthly, // on the start's day of the month
        Yearly,
        Other,
    };
    // Minutes before the start; NoReminder for none, 0 at the start,
    // OtherReminder for alarms the form cannot show.
    static constexpr int NoReminder = -1;
    static constexpr int OtherReminder = -2;

    QString title;
    // The calendar of the list it is written to.
    QString calendarKey;
    bool allDay = false;
    QDateTime start;
    QDateTime end;
    QString location;
    QString notes;
    Repeat repeat = Repeat::Never;
    int reminderMinutes = NoReminder;

    bool operator==(const EventDraft &other) const
    {
        return title == other.title && calendarKey == other.calendarKey && allDay == other.allDay &&
               start == other.start && end == other.end && location == other.location &&
               notes == other.notes && repeat == other.repeat &&
               reminderMinutes == other.reminderMinutes;
    }
    bool operator!=(const EventDraft &other) const { return !(*this == other); }
};
