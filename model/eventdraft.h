#pragma once

#include <QDateTime>
#include <QString>

// What the event form edits, as plain values. A timed event runs from `start`
// to `end` and is written in the zone of `start` (the local zone unless it
// carries a named one); an all-day event covers the dates of `start` to `end`,
// both included. `Repeat::Other` and `Reminder::Other` stand for a rule or
// alarms the form cannot show (every second week, an e-mail alarm): a draft
// that keeps them leaves them as they are written.
struct EventDraft
{
    enum class Repeat
    {
        Never,
        Daily,
        Weekly,  // on the start's weekday
        Monthly, // on the start's day of the month
        Yearly,
        Other
    };
    enum class Reminder
    {
        None,
        AtStart,
        FiveMinutes,
        FifteenMinutes,
        ThirtyMinutes,
        OneHour,
        OneDay,
        Other
    };

    QString title;
    bool allDay = false;
    QDateTime start;
    QDateTime end;
    QString location;
    QString notes;
    Repeat repeat = Repeat::Never;
    Reminder reminder = Reminder::None;

    // How long before the start a reminder comes, in seconds; -1 for None and Other.
    static int reminderLead(Reminder reminder);

    bool operator==(const EventDraft &other) const;
    bool operator!=(const EventDraft &other) const { return !(*this == other); }
};
