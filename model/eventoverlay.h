#pragma once

#include <QString>

#include "model/event.h"
#include "model/eventchange.h"
#include "model/eventdraft.h"

// A write shown on the events of a page before the calendar holds it: a new
// event's days added, a removed one's taken away, a changed one's replaced.
// What it puts there is marked as not yet saved (Event::isPending()).
class EventOverlay
{
public:
    // `calendarKey` is what the events of that calendar carry as theirs
    // (empty where a source has one calendar only).
    static void apply(EventList &events, const QString &calendarKey, const EventChange &change);
    // The days `draft` marks, as Events (no colour or name yet).
    static EventList marksOf(const EventDraft &draft);
};
