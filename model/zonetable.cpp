/*
 * Gives zones numbers and converts wall-clock values to instants and back through them. A calendar
 * is read between beginCalendar() and endCalendar(); in between, resolve() turns a TZID into a
 * number that toDateTime() and toWall() take. Numbers from zero up are indexes into `zones`, which
 * grows until clear() empties it, so a number outlives its calendar but not a clear(). `named` and
 * `definitions` keep answers across calendars, `resolved` for the current one.
 */
#include "model/zonetable.h"

#include "model/componentsplitter.h"

#include <algorithm>
#include <limits>

QDate ZoneTable::dateOf(const icaltimetype &t)
{
    return QDate(t.year, t.month, t.day);
}

QTime ZoneTable::timeOf(const icaltimetype &t)
{
    // libical can hold second 60, for which QTime would be invalid: 23:59:60 becomes 23:59:59.
    return QTime(t.hour, t.minute, std::min(t.second, 59));
}

ZoneTable::ZoneTable() : localZone(QTimeZone::systemTimeZone()) {}

ZoneTable::~ZoneTable()
{
    // Zone has no destructor of its own, so the libical zones it points to have to be released
    // here.
    clear();
}

void ZoneTable::beginCalendar(QHash<QByteArray, QByteArrayView> texts)
{
    vtimezones = std::move(texts);
    // Another calendar may define the same TZID differently, so answers by bare TZID must not
    // carry over.
    resolved.clear();
}

void ZoneTable::endCalendar()
{
    // The views point into text that need not outlive this call.
    vtimezones.clear();
    resolved.clear();
}

void ZoneTable::clear()
{
    for (Zone &zone : zones) {
        // Null for zones found by name. The 1 has libical free the structure along with its
        // contents.
        if (zone.ical)
            icaltimezone_free(zone.ical, 1);
    }
    zones.clear();
    // Both caches hold indexes into `zones`; kept past this point they would name entries that are
    // gone.
    named.clear();
    definitions.clear();
    endCalendar();
}

bool ZoneTable::readLocalZone()
{
    const QTimeZone now = QTimeZone::systemTimeZone();
    if (now == localZone)
        return false;
    localZone = now;
    return true;
}

QTimeZone ZoneTable::systemZone(const QByteArray &tzid)
{
    // The IANA reading goes first. A Windows name such as "W. Europe Standard Time" fails here and
    // is mapped to Europe/Berlin below; a name unknown to both gives an invalid zone.
    if (QTimeZone::isTimeZoneIdAvailable(tzid))
        return QTimeZone(tzid);
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
    return iana.isEmpty() ? QTimeZone() : QTimeZone(iana);
}

int ZoneTable::resolve(const QByteArray &tzid)
{
    const auto known = resolved.constFind(tzid);
    if (known != resolved.constEnd())
        return *known;

    // Here `floating` means nothing found yet. It is also what fromVtimezone() returns for a
    // definition it rejects, so that case goes on to the name as well.
    int zone = floating;
    const auto text = vtimezones.constFind(tzid);
    if (text != vtimezones.constEnd())
        zone = fromVtimezone(tzid, *text);
    if (zone == floating) {
        const auto name = named.constFind(tzid);
        if (name != named.constEnd()) {
            zone = *name;
        } else {
            const QTimeZone qt = systemZone(tzid);
            if (qt.isValid()) {
                // The size before the push is the index of the new entry.
                zone = int(zones.size());
                zones.push_back(Zone{nullptr, qt, 0, 0, QTimeZone()});
            }
            // Failures are stored too, as `floating`, so an unknown name is searched for once
            // until clear().
            named.insert(tzid, zone);
        }
    }
    resolved.insert(tzid, zone);
    return zone;
}

namespace {

// libical works out every change of a zone from its first onset up to the year asked for,
// stepping each onset's rule through every year in between, all inside the one call that
// converts a time. Real zones change once or twice a year; a rule repeating hourly from
// 1601, a yearly one naming every day or every second, or thousands of yearly rules would
// hold that call for minutes or for ever. A definition whose rules would take more steps
// than this is not used: the TZID is then looked up by name as if the body held none.
constexpr qint64 expansionCap = 20000;

// Counts the values before libical's end marker. An empty list counts as 1, since the result is a
// factor in a product.
template <size_t N> qint64 countOf(const short (&values)[N])
{
    qint64 count = 0;
    while (size_t(count) < N && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return std::max<qint64>(count, 1);
}

// More rather than fewer: the steps libical takes for one rule of a VTIMEZONE.
qint64 expansionSteps(const icalrecurrencetype &rule, int fromYear)
{
    // One past the cap is enough to have the whole definition refused.
    if (rule.freq != ICAL_YEARLY_RECURRENCE)
        return expansionCap + 1;
    qint64 weekdays = 0;
    // A weekday with a position, such as the last Sunday, falls once in its period; without one it
    // can fall on up to 53 days of a year.
    for (size_t i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        weekdays += icalrecurrencetype_day_position(rule.by_day[i]) != 0 ? 1 : 53;
    const qint64 counts[] = {countOf(rule.by_month),     std::max<qint64>(weekdays, 1),
                             countOf(rule.by_month_day), countOf(rule.by_year_day),
                             countOf(rule.by_week_no),   countOf(rule.by_hour),
                             countOf(rule.by_minute),    countOf(rule.by_second)};
    // Capped after each factor, so long lists cannot overflow the product.
    qint64 perYear = 1;
    for (const qint64 count : counts)
        perYear = std::min(perYear * count, expansionCap + 1);
    int toYear = 2100;
    if (!icaltime_is_null_time(rule.until))
        toYear = std::min(toYear, rule.until.year);
    // An open-ended rule for the last Sunday of March from 1970 gives 1 step a year for 2100 -
    // 1970 + 1 = 131 years. An UNTIL before the start still counts as one year.
    const qint64 years = std::max(1, toYear - fromYear + 1);
    qint64 steps = std::min(perYear * years, expansionCap + 1);
    if (rule.count > 0)
        steps = std::min<qint64>(steps, rule.count);
    return steps;
}

// Adds up the steps of all rules, so many cheap ones can fail together: 152 open-ended yearly
// rules from 1970 make 19912 steps and pass, one more makes 20043 and does not.
bool expandsInBounds(icalcomponent *vtimezone)
{
    qint64 steps = 0;
    for (icalcomponent *onset = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT);
         onset; onset = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        icalproperty *start = icalcomponent_get_first_property(onset, ICAL_DTSTART_PROPERTY);
        const int fromYear = start ? icalproperty_get_dtstart(start).year : 0;
        for (icalproperty *rule = icalcomponent_get_first_property(onset, ICAL_RRULE_PROPERTY);
             rule; rule = icalcomponent_get_next_property(onset, ICAL_RRULE_PROPERTY)) {
            steps += expansionSteps(icalproperty_get_rrule(rule), fromYear);
            if (steps > expansionCap)
                return false;
        }
    }
    return true;
}

// Seconds on a scale without offsets, good for comparing wall values of one zone with each other.
// It is not an instant.
qint64 wallSeconds(const icaltimetype &t)
{
    return ZoneTable::dateOf(t).toJulianDay() * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// The earliest DTSTART of a zone's onsets, in wall seconds.
qint64 firstOnset(icalcomponent *vtimezone)
{
    // Stays at the largest value when no onset has a usable DTSTART; every time then lies before
    // it, and the zone of the same name is used if there is one.
    qint64 first = std::numeric_limits<qint64>::max();
    for (icalcomponent *onset = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT);
         onset; onset = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        if (icalproperty *start = icalcomponent_get_first_property(onset, ICAL_DTSTART_PROPERTY)) {
            const icaltimetype t = icalproperty_get_dtstart(start);
            if (!icaltime_is_null_time(t) && ZoneTable::dateOf(t).isValid())
                first = std::min(first, wallSeconds(t));
        }
    }
    return first;
}

// The latest onset of a zone's onsets, in wall seconds; the largest value when a rule of
// one of them goes on for ever. An UNTIL counts as an onset: it is no earlier than the
// last its rule gives. Called on zones whose rules take few steps (expandsInBounds).
qint64 lastOnset(icalcomponent *vtimezone)
{
    constexpr qint64 endless = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    const auto take = [&last](const icaltimetype &t) {
        if (!icaltime_is_null_time(t) && ZoneTable::dateOf(t).isValid())
            last = std::max(last, wallSeconds(t));
    };
    for (icalcomponent *onset = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT);
         onset; onset = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        icalproperty *start = icalcomponent_get_first_property(onset, ICAL_DTSTART_PROPERTY);
        // Without a DTSTART a COUNT cannot be stepped through, and such a rule ends up as endless
        // below.
        const icaltimetype dtstart = start ? icalproperty_get_dtstart(start) : icaltime_null_time();
        take(dtstart);
        for (icalproperty *p = icalcomponent_get_first_property(onset, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(onset, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            // An RDATE holds either a time or a period; of a period the start is the onset.
            take(icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time);
        }
        for (icalproperty *p = icalcomponent_get_first_property(onset, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(onset, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (!icaltime_is_null_time(rule.until)) {
                take(rule.until);
            } else if (rule.count > 0 && !icaltime_is_null_time(dtstart)) {
                // COUNT does not tell the last date, so the rule is stepped through. The loop also
                // ends when the iterator runs out early.
                icalrecur_iterator *it = icalrecur_iterator_new(rule, dtstart);
                for (int i = 0; it && i < rule.count; ++i) {
                    const icaltimetype t = icalrecur_iterator_next(it);
                    if (icaltime_is_null_time(t))
                        break;
                    take(t);
                }
                if (it)
                    icalrecur_iterator_free(it);
            } else {
                return endless;
            }
        }
    }
    // No usable onset at all leaves the end open.
    return last == std::numeric_limits<qint64>::min() ? endless : last;
}

} // namespace

int ZoneTable::fromVtimezone(const QByteArray &tzid, QByteArrayView text)
{
    // The TZID is part of the key because the entry also stores the system zone of that name:
    // equal text under two names needs two entries.
    const QByteArray definition = tzid + '\n' + text.toByteArray();
    const auto known = definitions.constFind(definition);
    if (known != definitions.constEnd())
        return *known;

    int zone = floating;
    QByteArray folded;
    ComponentSplitter::fold(text, folded);
    // The parser needs terminated text, which a QByteArray gives and a view does not.
    icalcomponent *component = icalparser_parse_string(folded.constData());
    // The bounds check has to come before lastOnset(), which steps through COUNT rules, and before
    // libical converts anything with the zone.
    if (component && icalcomponent_isa(component) == ICAL_VTIMEZONE_COMPONENT &&
        expandsInBounds(component)) {
        icaltimezone *ical = icaltimezone_new();
        const qint64 first = firstOnset(component);
        const qint64 last = lastOnset(component);
        if (icaltimezone_set_component(ical, component)) {
            component = nullptr; // the zone owns it now
            zone = int(zones.size());
            zones.push_back(Zone{ical, QTimeZone(), first, last, systemZone(tzid)});
        } else {
            icaltimezone_free(ical, 1);
        }
    }
    // Reached with a component when it was of another kind, out of bounds or refused by the zone;
    // it is still ours then.
    if (component)
        icalcomponent_free(component);
    // A rejected definition is remembered as well and not parsed again.
    definitions.insert(definition, zone);
    return zone;
}

QDateTime ZoneTable::inZone(const QDate &date, const QTime &time, const QTimeZone &zone) const
{
    if (!zone.isValid())
        return QDateTime(date, time); // a process zone Qt does not know: the C library's
    const QDateTime dateTime(date, time, zone);
    if (dateTime.isValid())
        return dateTime;
    // For a skipped time: 02:30 on 31 March 2024 in Europe/Berlin is read as if UTC, the offset a
    // day earlier is +3600 seconds, and the result is 01:30 UTC, which the clocks there show as
    // 03:30.
    const QDateTime asUtc(date, time, Qt::UTC);
    return asUtc.addSecs(-zone.offsetFromUtc(asUtc.addSecs(-86400)));
}

QDateTime ZoneTable::toDateTime(const icaltimetype &wall, int zone) const
{
    const QDate date = dateOf(wall);
    const QTime time = wall.is_date ? QTime(0, 0) : timeOf(wall);
    if (zone == floating)
        return inZone(date, time, localZone);
    if (zone == utc)
        return QDateTime(date, time, Qt::UTC);
    const Zone &z = zones[size_t(zone)];
    // Has to be asked before libical converts, as it would stretch the definition's nearest offset
    // over years the definition does not cover.
    if (z.ical && z.outside(wallSeconds(wall)))
        return inZone(date, time, z.byName);
    if (z.ical) {
        // libical leaves dates and values without a zone unconverted, so the copy gets its date
        // flag cleared and its zone set.
        icaltimetype local = wall;
        local.is_date = 0;
        local.zone = z.ical;
        const icaltimetype inUtc = icaltime_convert_to_zone(local, icaltimezone_get_utc_timezone());
        return QDateTime(dateOf(inUtc), timeOf(inUtc), Qt::UTC);
    }
    return inZone(date, time, z.qt);
}

namespace {

icaltimetype fields(const QDateTime &shown)
{
    // The null time starts with no date flag and no zone pointer, as toWall() promises.
    icaltimetype wall = icaltime_null_time();
    const QDate date = shown.date();
    const QTime time = shown.time();
    wall.year = date.year();
    wall.month = date.month();
    wall.day = date.day();
    wall.hour = time.hour();
    wall.minute = time.minute();
    wall.second = time.second();
    return wall;
}

} // namespace

icaltimetype ZoneTable::toWall(const QDateTime &instant, int zone) const
{
    if (zone == floating)
        return fields(toLocal(instant));
    if (zone == utc)
        return fields(instant.toUTC());
    const Zone &z = zones[size_t(zone)];
    if (!z.ical)
        return fields(instant.toTimeZone(z.qt));
    icaltimetype inUtc = fields(instant.toUTC());
    inUtc.zone = icaltimezone_get_utc_timezone();
    icaltimetype wall = icaltime_convert_to_zone(inUtc, z.ical);
    // The pointer would dangle after clear().
    wall.zone = nullptr;
    // The limits are wall values, so the instant has to be converted before it is known whether
    // this definition covers it.
    if (z.outside(wallSeconds(wall)))
        return fields(instant.toTimeZone(z.byName));
    return wall;
}

QDateTime ZoneTable::toLocal(const QDateTime &dateTime) const
{
    return localZone.isValid() ? dateTime.toTimeZone(localZone) : dateTime.toLocalTime();
}
