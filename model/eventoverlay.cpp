/*
 * Shows a pending calendar write in a page's list of events. A draft is turned into one pending
 * event per day it covers, and apply gives these the change's identity before adding them.
 * Depending on the kind of change, it first takes out the events they replace, or only retitles
 * those of a series. The list is sorted once at the end, as new marks are appended without regard
 * to order.
 */
#include "model/eventoverlay.h"

#include <algorithm>

EventList EventOverlay::marksOf(const EventDraft &draft)
{
    // A draft without a valid start marks no day, so applying it as a change removes the old
    // events and adds nothing.
    EventList marks;
    if (!draft.start.isValid())
        return marks;
    const QDate first = draft.start.date();
    QDate last = first;
    if (draft.allDay) {
        // An all-day end is itself a marked day: 3 to 5 May gives three marks.
        last = std::max(first, draft.end.isValid() ? draft.end.date() : first);
    } else if (draft.end.isValid() && draft.end > draft.start) {
        // An end at midnight does not mark the day it begins.
        last = draft.end.time() == QTime(0, 0) ? draft.end.date().addDays(-1) : draft.end.date();
        // Start and end may lie in different zones, so a later end can still carry an earlier
        // date.
        last = std::max(first, last);
    }
    // The cap bounds the number of marks only; the span set on each still reaches the real last
    // day.
    for (QDate day = first; day <= last && marks.size() < 366; day = day.addDays(1)) {
        Event &mark = marks.emplaceBack();
        mark.setDate(day);
        mark.setTitle(draft.title);
        if (!draft.allDay)
            mark.setTime(draft.start.time());
        mark.setSpan(first, last);
        mark.setPending(true);
    }
    return marks;
}

void EventOverlay::apply(EventList &events, const QString &calendarKey, const EventChange &change)
{
    // With an empty key the UID alone decides, whatever calendar the event carries.
    const auto ofEvent = [&](const Event &event) {
        return event.uid() == change.uid &&
               (calendarKey.isEmpty() || event.calendarKey() == calendarKey);
    };
    const auto ofOccurrence = [&](const Event &event) {
        return ofEvent(event) && event.occurrence() == change.occurrence;
    };
    const auto add = [&](const QDateTime &occurrence) {
        for (Event mark : marksOf(change.draft)) {
            mark.setUid(change.uid);
            mark.setOccurrence(occurrence);
            mark.setCalendarKey(calendarKey);
            events.append(mark);
        }
    };
    switch (change.kind) {
    case EventChange::Kind::Create:
        add(QDateTime());
        break;
    case EventChange::Kind::Remove:
        events.removeIf(ofEvent);
        break;
    case EventChange::Kind::RemoveOccurrence:
        events.removeIf(ofOccurrence);
        break;
    case EventChange::Kind::ChangeOccurrence:
        events.removeIf(ofOccurrence);
        add(change.occurrence);
        break;
    case EventChange::Kind::Change:
        if (change.draft.repeat == EventDraft::Repeat::Never &&
            change.before.repeat == EventDraft::Repeat::Never) {
            events.removeIf(ofEvent);
            add(QDateTime());
        } else {
            // A series keeps its days until the calendar expands it anew.
            for (Event &event : events) {
                if (ofEvent(event)) {
                    event.setTitle(change.draft.title);
                    event.setPending(true);
                }
            }
        }
        break;
    }
    std::stable_sort(events.begin(), events.end(), Event::startsBefore);
}
