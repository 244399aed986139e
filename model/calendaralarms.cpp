// CalendarData: the alarms of its events.
#include "model/calendardataprivate.h"

// Cuts each VALARM out of the raw text of one component and lets libical parse it alone, then
// turns it into an AlarmRule for addAlarms(). Blocks are found in an upper-case copy and sliced
// from the original at the same offsets, which works because toUpper() on bytes keeps the length.
// `buffer` is scratch space that each block overwrites.
std::vector<AlarmRule> CalendarData::Private::readAlarms(QByteArrayView component,
                                                         QByteArray &buffer)
{
    std::vector<AlarmRule> rules;
    // Most events have none: no copy unless the word is there.
    const QByteArray upper = component.contains("ALARM") || component.contains("alarm")
                                 ? component.toByteArray().toUpper()
                                 : QByteArray();
    qsizetype from = 0;
    while (!upper.isEmpty()) {
        // The leading line break keeps the tag from matching in the middle of a line.
        const qsizetype begin = upper.indexOf("\nBEGIN:VALARM", from);
        if (begin < 0)
            break;
        const qsizetype endLine = upper.indexOf("\nEND:VALARM", begin);
        // A block without its end stops the search; the alarms read before it are kept.
        if (endLine < 0)
            break;
        qsizetype end = upper.indexOf('\n', endLine + 1);
        end = end < 0 ? upper.size() : end + 1;
        // Steps back onto the line break that closed this block, since the search needs one in
        // front of the next BEGIN.
        from = end - 1; // the next BEGIN may follow at once
        ComponentSplitter::fold(component.sliced(begin + 1, end - begin - 1), buffer);
        icalcomponent *alarm = icalparser_parse_string(buffer.constData());
        if (!alarm)
            continue;
        AlarmRule rule;
        bool shows = false, hasTrigger = false, hasDuration = false;
        for (icalproperty *p = icalcomponent_get_first_property(alarm, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(alarm, ICAL_ANY_PROPERTY)) {
            switch (icalproperty_isa(p)) {
            case ICAL_ACTION_PROPERTY: {
                const icalproperty_action action = icalproperty_get_action(p);
                // Another action, such as EMAIL, leaves `shows` false, and the alarm is dropped
                // after the loop.
                shows = action == ICAL_ACTION_DISPLAY || action == ICAL_ACTION_AUDIO;
                break;
            }
            case ICAL_TRIGGER_PROPERTY: {
                const icaltriggertype trigger = icalproperty_get_trigger(p);
                if (!icaltime_is_null_time(trigger.time)) {
                    // This break leaves only the switch: `hasTrigger` stays false, so a date QDate
                    // cannot hold gives no rule.
                    if (!holdsDate(trigger.time))
                        break;
                    // Absolute triggers are UTC by definition.
                    rule.absolute = true;
                    rule.at = QDateTime(ZoneTable::dateOf(trigger.time),
                                        ZoneTable::timeOf(trigger.time), Qt::UTC)
                                  .toSecsSinceEpoch();
                } else if (!icaldurationtype_is_bad_duration(trigger.duration)) {
                    // Negative before the start or end: -PT15M becomes -900.
                    rule.offset = durationSeconds(trigger.duration);
                } else {
                    break;
                }
                icalparameter *related =
                    icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
                // RELATED is a parameter, not part of the value's text, so the key text below gets
                // "/end" added. Without it, -PT15M from the start and -PT15M from the end of one
                // event would share a key and count as one reminder.
                rule.fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
                const char *text = icalproperty_get_value_as_string(p);
                rule.trigger = QString::fromUtf8(text ? text : "") +
                               (rule.fromEnd ? QStringLiteral("/end") : QString());
                hasTrigger = true;
                break;
            }
            case ICAL_REPEAT_PROPERTY:
                // The bound keeps a huge REPEAT from filling the list: 5000 becomes 100, and a
                // negative count becomes 0.
                rule.repeat = std::clamp(icalproperty_get_repeat(p), 0, 100);
                break;
            case ICAL_DURATION_PROPERTY: {
                const icaldurationtype interval = icalproperty_get_duration(p);
                if (!icaldurationtype_is_bad_duration(interval)) {
                    rule.interval = durationSeconds(interval);
                    // A zero or negative interval does not count as a DURATION, so the repetitions
                    // are dropped below and the first alarm stays.
                    hasDuration = rule.interval > 0;
                }
                break;
            }
            default:
                break;
            }
        }
        icalcomponent_free(alarm);
        // REPEAT counts only with a DURATION between the repetitions.
        if (!hasDuration)
            rule.repeat = 0;
        if (shows && hasTrigger)
            rules.push_back(std::move(rule));
    }
    return rules;
}

namespace {

// Names an override's original start for the alarm key. The date and UTC forms are spelled as
// addAlarms() spells the occurrences of a series, so an override's alarm is known by the
// occurrence it replaces. A floating time is written as its plain count of wall seconds.
QString instantKey(const Instant &instant)
{
    if (instant.dateOnly)
        return instant.date.toString(QStringLiteral("yyyyMMdd"));
    if (instant.zoned)
        return QDateTime::fromSecsSinceEpoch(instant.utc, Qt::UTC)
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    return QString::number(instant.wall);
}

} // namespace

// Appends to `out` the reminders of one event due in the half-open span from `from` to `to`. It
// first settles which rules apply (the event's own, its series' or the default lead), then works
// out the starts they count from and lets `emitFor` build the alarms. The list is neither sorted
// nor freed of duplicates here; alarms() does both.
void CalendarData::Private::addAlarms(const VEvent &event, const QDateTime &from,
                                      const QDateTime &to, int defaultLeadMinutes,
                                      AlarmList &out) const
{
    const std::vector<AlarmRule> *rules = &event.alarms;
    // An override that says nothing of alarms keeps its series' ones.
    if (rules->empty() && event.isOverride && !event.uid.isEmpty()) {
        const auto series = seriesByUid.constFind(event.uid);
        if (series != seriesByUid.constEnd()) {
            for (int index : *series) {
                // The same UID may also stand in another calendar, whose alarms must not be
                // borrowed.
                const VEvent &parent = events[size_t(index)];
                if (parent.calendar == event.calendar && !parent.alarms.empty()) {
                    rules = &parent.alarms;
                    break;
                }
            }
        }
    }
    // Declared out here because `rules` may point at it until the function returns.
    std::vector<AlarmRule> lead;
    if (rules->empty()) {
        // The default lead is for timed events only, and 0 or less turns it off.
        if (defaultLeadMinutes <= 0 || event.allDay)
            return;
        // Keyed without the minutes: choosing another lead does not remind again.
        lead.push_back(AlarmRule{false, false, -qint64(defaultLeadMinutes) * 60, 0, 0, 0,
                                 QStringLiteral("lead")});
        rules = &lead;
    }

    const QString calendarName = calendarNames.value(event.calendar);
    // An event without a UID is known by its title instead.
    const QString uid = event.uid.isEmpty() ? event.title : event.uid;
    const auto emitFor = [&](const QDateTime &start, const QString &occurrence, bool absolutes,
                             bool relatives) {
        // All-day ends are counted in calendar days, not in seconds, so they stay at local
        // midnight when the clocks change in between.
        const QDateTime end = event.allDay ? start.date().addDays(event.days).startOfDay()
                                           : start.addSecs(event.durationSecs);
        for (const AlarmRule &rule : *rules) {
            if (rule.absolute ? !absolutes : !relatives)
                continue;
            const QDateTime base = rule.absolute
                                       ? QDateTime::fromSecsSinceEpoch(rule.at, Qt::UTC)
                                       : (rule.fromEnd ? end : start).addSecs(rule.offset);
            // Round 0 is the alarm itself: a repeat of 2 at 300 seconds gives three reminders, 0,
            // 5 and 10 minutes after `base`.
            for (int r = 0; r <= rule.repeat; ++r) {
                const QDateTime when = base.addSecs(qint64(r) * rule.interval);
                // With the end excluded, a moment on the border of two adjoining spans belongs to
                // the later one alone.
                if (when < from || when >= to)
                    continue;
                Alarm alarm;
                alarm.when = when.toLocalTime();
                alarm.start = start.toLocalTime();
                alarm.allDay = event.allDay;
                alarm.title = event.title;
                alarm.calendarName = calendarName;
                // The round closes the key, so each repetition is a reminder of its own.
                alarm.key = uid + QLatin1Char('|') + occurrence + QLatin1Char('|') + rule.trigger +
                            QLatin1Char('|') + QString::number(r);
                out.append(alarm);
            }
        }
    };
    const auto startOf = [&](const Stamp &stamp) {
        return event.allDay ? ZoneTable::dateOf(stamp.t).startOfDay()
                            : toDateTime(stamp.t, stamp.zone);
    };
    const QString ownOccurrence = event.isOverride ? instantKey(event.recurrenceId) : QString();

    // Overrides take this way too, since recurring() is false for them.
    if (!event.recurring()) {
        emitFor(startOf(event.start), ownOccurrence, true, true);
        return;
    }
    // An absolute trigger goes off once for the whole series.
    emitFor(startOf(event.start), QString(), true, false);

    const qint64 length = event.allDay ? qint64(event.days) * 86400 : event.durationSecs;
    qint64 earliest = std::numeric_limits<qint64>::max();
    qint64 latest = std::numeric_limits<qint64>::min();
    for (const AlarmRule &rule : *rules) {
        if (rule.absolute)
            continue;
        // The range of offsets tells how far starts may lie from the span. A rule of -900 with 2
        // repeats every 300 seconds gives an earliest of -900 and a latest of -300, so starts from
        // `from` + 300 to `to` + 900 seconds matter.
        const qint64 offset = rule.offset + (rule.fromEnd ? length : 0);
        earliest = std::min(earliest, offset);
        latest = std::max(latest, offset + qint64(rule.repeat) * rule.interval);
    }
    // Still the two start values: no relative rule, hence nothing to look for in the occurrences.
    if (earliest > latest)
        return;
    // The starts whose alarms fall between `from` and `to`, a zone's shift of days around them.
    const QDate windowStart = std::max(from.addSecs(-latest).toLocalTime().date().addDays(-2),
                                       ZoneTable::dateOf(event.start.t));
    const QDate windowEnd = to.addSecs(-earliest).toLocalTime().date().addDays(2);
    if (windowStart > windowEnd)
        return;
    std::vector<Occurrence> found;
    // The days asked for are wider than needed; the exact test on each moment is the one in
    // `emitFor`.
    collect(event, windowStart, windowEnd, found);
    for (const Occurrence &occurrence : found) {
        if (event.allDay) {
            emitFor(occurrence.first().startOfDay(),
                    occurrence.first().toString(QStringLiteral("yyyyMMdd")), false, true);
        } else {
            // For timed series the occurrence's key is its start in milliseconds since the epoch.
            const QDateTime start = QDateTime::fromMSecsSinceEpoch(occurrence.key, Qt::UTC);
            emitFor(start, start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")), false, true);
        }
    }
}
