// CalendarData: reading iCalendar components into its events.
#include "model/calendardataprivate.h"

#include <QUtf8StringView>

#include <cstdlib>
#include <cstring>

namespace {

// A property without a value arrives as null and counts as false.
bool isTrue(const char *value)
{
    return value && qstricmp(value, "TRUE") == 0;
}

// A UTC time short of a digit ("19970701T13000Z") is 15 characters long, as a floating one is,
// and libical reads it as floating, dropping its Z. Such values of the event's times are
// given their last digit here, so that they are read as UTC; true when one was.
bool padShortUtcTimes(QByteArray &properties)
{
    static const QByteArrayView names[] = {"DTSTART", "DTEND", "RECURRENCE-ID", "EXDATE", "RDATE"};
    const auto isDigits = [](QByteArrayView text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    bool padded = false;
    for (qsizetype line = 0; line < properties.size();) {
        qsizetype end = properties.indexOf('\n', line);
        if (end < 0)
            end = properties.size();
        // A property name ends at its first parameter (';') or at its value (':'), so both
        // "DTSTART:" and "DTSTART;TZID=..." give DTSTART.
        qsizetype nameEnd = line;
        while (nameEnd < end && properties[nameEnd] != ';' && properties[nameEnd] != ':')
            ++nameEnd;
        const QByteArrayView name(properties.constData() + line, nameEnd - line);
        const bool wanted = std::any_of(std::begin(names), std::end(names), [&](QByteArrayView n) {
            return name.compare(n, Qt::CaseInsensitive) == 0;
        });
        qsizetype at = nameEnd;
        // Looks for the colon that starts the value. One inside a quoted parameter, as in
        // TZID="A:B", does not count, or the rest of the parameter would be taken for a time.
        for (bool quoted = false; wanted && at < end; ++at) {
            if (properties[at] == '"')
                quoted = !quoted;
            else if (properties[at] == ':' && !quoted)
                break;
        }
        // Each value of a list, and each end of a period, on its own.
        for (qsizetype value = at + 1; wanted && value < end;) {
            qsizetype valueEnd = value;
            while (valueEnd < end && properties[valueEnd] != ',' && properties[valueEnd] != '/' &&
                   properties[valueEnd] != '\r')
                ++valueEnd;
            const QByteArrayView text(properties.constData() + value, valueEnd - value);
            // The exact shape is 8 digits, T, 5 digits and Z. A floating time such as
            // 19970701T130000 is 15 characters long as well, but ends in a digit and is left
            // alone.
            if (text.size() == 15 && isDigits(text.first(8)) && text[8] == 'T' &&
                isDigits(text.sliced(9, 5)) && (text[14] == 'Z' || text[14] == 'z')) {
                // The zero goes in before the Z, so 19970701T13000Z becomes 19970701T130000Z, that
                // is 13:00:00. The text grew by one, so both ends move with it, or the scan would
                // stop a character early. The insertion may also move the array's memory, so the
                // views text and name must not be used after this.
                properties.insert(valueEnd - 1, '0');
                ++valueEnd;
                ++end;
                padded = true;
            }
            value = valueEnd + 1;
        }
        line = end + 1;
    }
    return padded;
}

} // namespace

// Splits a libical time into its written fields and a zone number of our own. The libical zone
// pointer is cleared in the copy, so the zone is carried by stamp.zone alone.
Stamp CalendarData::Private::readStamp(icalproperty *property, const icaltimetype &value)
{
    Stamp stamp;
    stamp.t = value;
    stamp.t.zone = nullptr;
    if (value.is_date)
        return stamp; // a date never moves with a zone
    // Asked of value, not of stamp.t, whose zone has just been cleared. UTC is tested before TZID,
    // so a time ending in Z stays UTC even if the property also names a zone. With neither, the
    // stamp keeps its default zone.
    if (icaltime_is_utc(value)) {
        stamp.zone = utcZone;
    } else if (icalparameter *tzid =
                   icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (const char *name = icalparameter_get_tzid(tzid))
            stamp.zone = zones.resolve(QByteArray(name));
    }
    return stamp;
}

// The date and wall time are filled in for every value, while utc is set only for a time with a
// zone. A date or a floating time has no fixed moment, so zoned has to be checked before utc is
// used.
Instant CalendarData::Private::instantOf(const icaltimetype &t, int zone) const
{
    Instant instant;
    instant.date = ZoneTable::dateOf(t);
    instant.wall = wallSeconds(t);
    instant.dateOnly = t.is_date;
    if (!t.is_date && zone != floatingZone) {
        instant.zoned = true;
        instant.utc = toDateTime(t, zone).toSecsSinceEpoch();
    }
    return instant;
}

// Reads one calendar in three steps: its own properties, the names of its time zones, then its
// events. The zone table is given views into the components' text, not copies, so that text must
// stay alive until endCalendar. The one buffer is refilled for each component, and what was parsed
// from it is freed before the next.
void CalendarData::Private::readCalendar(const ComponentSplitter::Calendar &calendar,
                                         int calendarIndex)
{
    QByteArray buffer;
    readProperties(calendar.properties);

    // The zones first, by name: an event may come before the VTIMEZONE it names. Only the
    // TZID is read here; a zone is parsed whole when an event uses it.
    QHash<QByteArray, QByteArrayView> vtimezones;
    longLines.count += calendar.longLines;
    for (const ComponentSplitter::Component &part : calendar.components) {
        if (part.name.compare("VTIMEZONE", Qt::CaseInsensitive) != 0)
            continue;
        // Nothing of such a component is parsed, so it is noted without a title.
        if (part.longestLine > ComponentSplitter::lineCap) {
            longLines.add(QString());
            continue;
        }
        ComponentSplitter::keepProperties(part.text, {"TZID"}, buffer);
        icalcomponent *vtimezone = icalparser_parse_string(buffer.constData());
        icalproperty *tzid =
            vtimezone ? icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY) : nullptr;
        // The name belongs to the parsed tree, so it is copied into the key before the tree is
        // freed. When two VTIMEZONEs share a TZID, the first is kept.
        if (const char *name = tzid ? icalproperty_get_tzid(tzid) : nullptr) {
            if (!vtimezones.contains(name))
                vtimezones.insert(QByteArray(name), part.text);
        }
        if (vtimezone)
            icalcomponent_free(vtimezone);
    }
    zones.beginCalendar(std::move(vtimezones));

    static const std::vector<QByteArrayView> eventProperties = {
        "DTSTART",
        "DTEND",
        "DURATION",
        "SUMMARY",
        "UID",
        "SEQUENCE",
        "STATUS",
        "RRULE",
        "RDATE",
        "EXDATE",
        "RECURRENCE-ID",
        "X-MICROSOFT-CDO-ALLDAYEVENT",
        "X-MICROSOFT-MSNCALENDAR-ALLDAYEVENT"};
    for (const ComponentSplitter::Component &part : calendar.components) {
        // Leaves the loop rather than the function, so that endCalendar still runs. Events read up
        // to here stay.
        if (stopping())
            break;
        if (part.name.compare("VEVENT", Qt::CaseInsensitive) != 0)
            continue;
        if (part.longestLine > ComponentSplitter::lineCap) {
            longLines.add(QString());
            continue;
        }
        // Alarms are read from the component's full text, since the list above keeps no alarm
        // properties for the event. This has to come before keepProperties, because both are
        // handed the same buffer and the event's text must be in it when it is parsed below.
        std::vector<AlarmRule> alarms = readAlarms(part.text, buffer);
        ComponentSplitter::keepProperties(part.text, eventProperties, buffer);
        // Has to run before parsing: once libical has dropped the Z, a short UTC time cannot be
        // told from a floating one.
        const bool paddedTimes = padShortUtcTimes(buffer);
        if (icalcomponent *component = icalparser_parse_string(buffer.constData())) {
            if (icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT)
                readEvent(component, calendarIndex, std::move(alarms), paddedTimes);
            icalcomponent_free(component);
        }
    }
    zones.endCalendar();
}

// Finds how often the calendar asks to be refreshed. The properties come without their enclosing
// lines, so they are wrapped in a VCALENDAR of their own for libical to parse.
void CalendarData::Private::readProperties(const QByteArray &properties)
{
    if (properties.isEmpty())
        return;
    icalcomponent *calendar = icalparser_parse_string(
        ("BEGIN:VCALENDAR\r\n" + properties + "END:VCALENDAR\r\n").constData());
    if (!calendar)
        return;
    qint64 interval = 0, ttl = 0;
    for (icalproperty *p = icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY)) {
        if (icalproperty_isa(p) == ICAL_REFRESHINTERVAL_PROPERTY) {
            interval = durationSeconds(icalproperty_get_refreshinterval(p));
        } else if (icalproperty_isa(p) == ICAL_X_PROPERTY) {
            const char *name = icalproperty_get_x_name(p);
            const char *value = icalproperty_get_x(p);
            if (name && value && qstricmp(name, "X-PUBLISHED-TTL") == 0) {
                const icaldurationtype duration = icaldurationtype_from_string(value);
                if (!icaldurationtype_is_bad_duration(duration))
                    ttl = durationSeconds(duration);
            }
        }
    }
    icalcomponent_free(calendar);
    // REFRESH-INTERVAL goes before X-PUBLISHED-TTL: with an interval of 0 and a TTL of PT1H the
    // hint is 3600, and with both above 0 the TTL is ignored. A negative TTL counts as 0. A hint
    // that is already above 0 stays, so among several calendars the first to give one decides.
    if (refreshHint <= 0)
        refreshHint = interval > 0 ? interval : std::max<qint64>(ttl, 0);
}

QString CalendarData::plainText(const QString &escaped)
{
    // Commas, semicolons and backslashes come escaped.
    QString text;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        QChar c = escaped.at(i);
        // An escaped n becomes a space, since the result is a single line; another escaped
        // character stands for itself, so "Room 1\, left\nside" gives "Room 1, left side". A lone
        // backslash at the very end has nothing to escape and is kept.
        if (c == QLatin1Char('\\') && i + 1 < escaped.size()) {
            c = escaped.at(++i);
            if (c == QLatin1Char('n') || c == QLatin1Char('N'))
                c = QLatin1Char(' ');
        }
        text += c;
    }
    return text.simplified();
}

// The name the calendar gives itself, as calendar programs publish it.
QString CalendarData::Private::titleOf(const QByteArray &properties)
{
    if (properties.isEmpty())
        return QString();
    icalcomponent *calendar = icalparser_parse_string(
        ("BEGIN:VCALENDAR\r\n" + properties + "END:VCALENDAR\r\n").constData());
    if (!calendar)
        return QString();
    QString title;
    for (icalproperty *p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        const char *name = icalproperty_get_x_name(p);
        const char *value = icalproperty_get_x(p);
        if (!name || !value || qstricmp(name, "X-WR-CALNAME") != 0)
            continue;
        // fromUtf8 copies the value, so the title outlives the tree freed below. The first
        // X-WR-CALNAME decides, even if its text is empty.
        title = plainText(QString::fromUtf8(value));
        break;
    }
    icalcomponent_free(calendar);
    return title;
}

// Turns one parsed VEVENT into an entry of events. The first pass just gathers the properties,
// because they may come in any order; the length, the rules and the exceptions are worked out
// afterwards, when the start and its zone are known. Nothing is stored for an event without a
// readable start, or for an override that an equal or newer one already covers. The caller keeps
// ownership of component and frees it after this returns.
void CalendarData::Private::readEvent(icalcomponent *component, int calendarIndex,
                                      std::vector<AlarmRule> &&alarms, bool paddedTimes)
{
    VEvent event;
    event.calendar = calendarIndex;
    event.alarms = std::move(alarms);
    // The index this event will have in events. It holds because nothing is appended until the
    // last line, and the lookups by UID store it.
    event.order = int(events.size());

    const char *uid = nullptr;
    bool hasStart = false, hasEnd = false, hasDuration = false, outlookAllDay = false;
    Stamp end;
    icaldurationtype duration = icaldurationtype_null_duration();
    std::vector<icalrecurrencetype> rrules;
    std::vector<QByteArray> rscales;
    std::vector<Stamp> exdates;
    Stamp recurrenceId;
    bool hasRecurrenceId = false;

    // Of a property an event holds once at most, a second one (a DTSTART written for DTEND)
    // is passed over: the first counts, as with libical's own getters.
    std::vector<icalproperty_kind> seen;
    const auto first = [&seen](icalproperty_kind kind) {
        if (std::find(seen.begin(), seen.end(), kind) != seen.end())
            return false;
        seen.push_back(kind);
        return true;
    };
    // One pass over the properties: each lookup by kind would walk the list again.
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        // These four kinds may occur many times. X properties all share one kind in libical, so
        // letting only the first through would lose the all-day marks whenever another X property
        // came before them.
        if (kind != ICAL_RRULE_PROPERTY && kind != ICAL_RDATE_PROPERTY &&
            kind != ICAL_EXDATE_PROPERTY && kind != ICAL_X_PROPERTY && !first(kind))
            continue;
        switch (kind) {
        case ICAL_SUMMARY_PROPERTY:
            if (const char *summary = icalproperty_get_summary(p)) {
                // Older producers write their code page; Latin-1 keeps such titles readable.
                const QByteArrayView text(summary);
                event.title = QUtf8StringView(text).isValidUtf8() ? QString::fromUtf8(text)
                                                                  : QString::fromLatin1(text);
            }
            break;
        case ICAL_UID_PROPERTY:
            // Points into the parsed tree; it is copied into event.uid below, while the caller
            // still holds the tree.
            uid = icalproperty_get_uid(p);
            break;
        case ICAL_SEQUENCE_PROPERTY:
            event.sequence = icalproperty_get_sequence(p);
            break;
        case ICAL_STATUS_PROPERTY:
            event.cancelled = icalproperty_get_status(p) == ICAL_STATUS_CANCELLED;
            break;
        case ICAL_DTSTART_PROPERTY:
            event.start = readStamp(p, icalproperty_get_dtstart(p));
            // A first DTSTART that cannot be read still uses up its turn: a later one is passed
            // over, and the event is dropped for want of a start.
            hasStart = holdsDate(event.start.t);
            break;
        case ICAL_DTEND_PROPERTY:
            end = readStamp(p, icalproperty_get_dtend(p));
            hasEnd = holdsDate(end.t);
            break;
        case ICAL_DURATION_PROPERTY:
            duration = icalproperty_get_duration(p);
            hasDuration = !icaldurationtype_is_bad_duration(duration);
            break;
        case ICAL_RRULE_PROPERTY: {
            icalrecurrencetype recur = icalproperty_get_rrule(p);
            if (recur.freq != ICAL_NO_RECURRENCE) {
                // The calendar scale's name is copied out, and the pointer into the tree cleared,
                // so that the stored rule holds no reference to it. rscales and rrules are filled
                // together, so one index serves both; an entry must not be added to one alone.
                rscales.push_back(QByteArray(recur.rscale ? recur.rscale : "").toUpper());
                recur.rscale = nullptr; // owned by the parsed tree
                rrules.push_back(recur);
            }
            break;
        }
        case ICAL_RDATE_PROPERTY: {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            // An RDATE may be a period instead of a time; its start is then the added occurrence,
            // and the period's own length is not used.
            const icaltimetype t =
                icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (holdsDate(t))
                event.rdates.push_back(readStamp(p, t));
            break;
        }
        case ICAL_EXDATE_PROPERTY: {
            const icaltimetype t = icalproperty_get_exdate(p);
            if (holdsDate(t))
                exdates.push_back(readStamp(p, t));
            break;
        }
        case ICAL_RECURRENCEID_PROPERTY:
            recurrenceId = readStamp(p, icalproperty_get_recurrenceid(p));
            hasRecurrenceId = holdsDate(recurrenceId.t);
            break;
        case ICAL_X_PROPERTY: {
            const char *name = icalproperty_get_x_name(p);
            if (name && (qstricmp(name, "X-MICROSOFT-CDO-ALLDAYEVENT") == 0 ||
                         qstricmp(name, "X-MICROSOFT-MSNCALENDAR-ALLDAYEVENT") == 0))
                outlookAllDay = isTrue(icalproperty_get_x(p));
            break;
        }
        default:
            break;
        }
    }
    // Waits until the pass is over, since SUMMARY may follow the times, and comes before the
    // return below, so that an event without a usable start is still noted.
    if (paddedTimes)
        shortTimes.add(event.title);
    if (!hasStart)
        return;

    const auto atMidnight = [](const icaltimetype &t) {
        return t.is_date || (t.hour == 0 && t.minute == 0 && t.second == 0);
    };
    // The Outlook mark alone is not enough: with a start of 00:00 and an end of 09:30 the event
    // stays a timed one, as whole days would hide its real end.
    event.allDay = event.start.t.is_date ||
                   (outlookAllDay && atMidnight(event.start.t) && (!hasEnd || atMidnight(end.t)));

    if (event.allDay) {
        // Outlook's midnight-to-midnight times count by their written dates, as DATE values do.
        event.start = Stamp{asDate(event.start.t), floatingZone};
        // DTEND is the day after the last one, so the difference is the number of days: the 1st to
        // the 3rd gives 2. An end equal to or before the start gives 0 or less and is raised to 1.
        // A duration counts by full days, so PT36H is 129600 / 86400 = 1. The upper limit keeps
        // the value well within an int.
        qint64 days = 1;
        if (hasEnd)
            days = ZoneTable::dateOf(event.start.t).daysTo(ZoneTable::dateOf(end.t));
        else if (hasDuration)
            days = durationSeconds(duration) / 86400;
        event.days = int(std::clamp<qint64>(days, 1, 100000));
        for (Stamp &rdate : event.rdates)
            rdate = Stamp{asDate(rdate.t), floatingZone};
    } else if (hasEnd) {
        // Start and end may be in different zones, so they are compared as moments: 10:00 in
        // Europe/Paris to 10:00 in Europe/London lasts 3600 seconds. An end before the start gives
        // 0. When DTEND and DURATION are both present, DTEND counts.
        event.durationSecs = std::max<qint64>(
            0, toDateTime(event.start.t, event.start.zone).secsTo(toDateTime(end.t, end.zone)));
    } else if (hasDuration) {
        event.durationSecs = std::max<qint64>(0, durationSeconds(duration));
    }

    if (hasRecurrenceId) {
        event.isOverride = true;
        event.recurrenceId = instantOf(recurrenceId.t, recurrenceId.zone);
        // An override stands for a single occurrence. The added dates went straight into the event
        // during the pass, so they are removed here, while the rules and exceptions are still in
        // local lists and are simply not taken over.
        event.rdates.clear();
    } else {
        for (size_t r = 0; r < rrules.size(); ++r) {
            const icalrecurrencetype &recur = rrules[r];
            // A rule whose end cannot be read is left out rather than run on for ever.
            if (!icaltime_is_null_time(recur.until) && !holdsDate(recur.until))
                continue;
            Rule rule;
            // Runs after the all-day handling above, so it is given the event with its final
            // start. A rule it turns down is left out, and the event's other rules still count.
            if (!prepareRule(event, recur, rscales[r], rule))
                continue;
            if (!icaltime_is_null_time(recur.until)) {
                rule.hasUntil = true;
                const icaltimetype until = recur.until;
                // Set for every form of UNTIL; the cases below add how the end is to be compared.
                rule.until.date = ZoneTable::dateOf(until);
                rule.until.wall = wallSeconds(until);
                // Three forms are told apart. For an all-day series, or an UNTIL that is a date,
                // the date decides. An UNTIL in UTC is a fixed moment. One without a zone is read
                // in the zone of the series' start. If the start is floating as well, neither flag
                // is set here, and the written date and wall time are what remains.
                if (event.allDay || until.is_date) {
                    rule.until.dateOnly = true;
                } else if (icaltime_is_utc(until)) {
                    const QDateTime utc(ZoneTable::dateOf(until), ZoneTable::timeOf(until),
                                        Qt::UTC);
                    rule.until.zoned = true;
                    rule.until.utc = utc.toSecsSinceEpoch();
                    // A floating series is compared in local wall time.
                    const QDateTime local = toLocal(utc);
                    // Replaces the wall time set above, which was in UTC. Where local time is one
                    // hour ahead, an UNTIL of 12:00Z becomes 13:00, which is the Julian day times
                    // 86400 plus 46800.
                    rule.until.wall = local.date().toJulianDay() * 86400 +
                                      local.time().msecsSinceStartOfDay() / 1000;
                } else if (event.start.zone != floatingZone) {
                    rule.until.zoned = true;
                    rule.until.utc = toDateTime(until, event.start.zone).toSecsSinceEpoch();
                }
            }
            event.rules.push_back(std::move(rule));
        }
        for (const Stamp &exdate : exdates)
            event.exdates.push_back(instantOf(exdate.t, exdate.zone));
    }

    // Single events keep theirs too: it names their reminders.
    if (uid)
        event.uid = QString::fromUtf8(uid);
    if (!event.recurring())
        finishSingle(event);
    if (event.isOverride && !event.uid.isEmpty()) {
        // The same override given twice (a feed that repeats it, or an older SEQUENCE beside a
        // newer one) is one occurrence: the higher SEQUENCE, else the first, stands.
        std::vector<int> &overrides = overridesByUid[event.uid];
        for (int index : overrides) {
            VEvent &other = events[size_t(index)];
            if (other.superseded || other.calendar != event.calendar ||
                !sameInstant(other.recurrenceId, event.recurrenceId))
                continue;
            // Returning here drops the new event before it is entered anywhere. With a stored
            // SEQUENCE of 2, an arriving 1 or 2 is dropped, while a 3 marks the stored one
            // superseded. That one stays in events, since removing it would shift the indexes
            // other entries rely on.
            if (other.sequence >= event.sequence)
                return;
            other.superseded = true;
        }
        overrides.push_back(event.order);
        // A series may have been read before its override. Occurrences it already holds were
        // worked out without this one, so they are emptied along with the record of what they
        // cover.
        const auto series = seriesByUid.constFind(event.uid);
        if (series != seriesByUid.constEnd()) {
            for (int index : *series) {
                events[size_t(index)].occurrences.clear();
                events[size_t(index)].covered.clear();
            }
        }
    }
    // Has to come before the event is moved from below. Together with the push that follows, it
    // keeps the stored order equal to the event's place in events.
    if (event.recurring() && !event.uid.isEmpty())
        seriesByUid[event.uid].push_back(event.order);
    events.push_back(std::move(event));
}
