#pragma once

#include <QDateTime>
#include <QString>

#include "model/eventdraft.h"

// One write the user asked for, kept as intent rather than as the bytes it
// made, so that it can be applied again to a newer copy of the calendar (a
// file changed on disk, a server's version after a conflict).
struct EventChange
{
    enum class Kind
    {
        Create,
        // The event, or the whole series.
        Change,
        // One occurrence of a series: an override with its RECURRENCE-ID.
        ChangeOccurrence,
        // One occurrence of a series: an EXDATE on the series.
        RemoveOccurrence,
        // The event, or the whole series with its overrides.
        Remove
    };

    Kind kind = Kind::Create;
    // The event's UID; a Create with none gets a fresh one.
    QString uid;
    // The occurrence's original start (an all-day series: its date), for the
    // occurrence kinds.
    QDateTime occurrence;
    // What the event is to be, for Create, Change and ChangeOccurrence.
    EventDraft draft;
    // What the form opened with. Where it is set (a valid start), only what
    // the user changed is written: a field the draft leaves as it was keeps
    // what the calendar says now, which may be someone else's newer change.
    EventDraft before;
};
