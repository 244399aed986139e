/*
 * Maps a reminder choice to its lead in seconds, where -1 stands for no fixed lead and cannot be
 * mistaken for one, since real leads start at 0. Also compares drafts field by field, looking only
 * at the dates when they are all-day.
 */
#include "model/eventdraft.h"

int EventDraft::reminderLead(Reminder reminder)
{
    switch (reminder) {
    case Reminder::AtStart:
        return 0;
    case Reminder::FiveMinutes:
        return 5 * 60;
    case Reminder::FifteenMinutes:
        return 15 * 60;
    case Reminder::ThirtyMinutes:
        return 30 * 60;
    case Reminder::OneHour:
        return 60 * 60;
    case Reminder::OneDay:
        return 24 * 60 * 60;
    case Reminder::None:
    case Reminder::Other:
        break;
    }
    return -1;
}

bool EventDraft::operator==(const EventDraft &other) const
{
    const bool sameTimes =
        allDay ? start.date() == other.start.date() && end.date() == other.end.date()
               : start == other.start && end == other.end;
    return title == other.title && allDay == other.allDay && sameTimes &&
           location == other.location && notes == other.notes && repeat == other.repeat &&
           reminder == other.reminder;
}
