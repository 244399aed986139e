#include "model/calendardata.h"

#include "model/componentsplitter.h"
#include "model/recurrencecheck.h"
#include "model/zonetable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QTimeZone>
#include <QUtf8StringView>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <libical/ical.h>

namespace {

constexpr int floatingZone = ZoneTable::floating;
constexpr int utcZone = ZoneTable::utc;

// No series is stepped further than this in one expansion, and none shows more
// occurrences than this on one page. Each step is itself bounded: libical is
// told to stop at the end of the page (UNTIL), rules it could not finish are
// set aside before (RecurrenceCheck), and a series that may repeat within a day
// is moved on to the next day once it marked one.
constexpr int stepCap = 50000;
constexpr size_t occurrenceCap = 2000;
// Events listed for one day at most; the last one kept counts the rest.
constexpr int dayCap = 50;
// A series that costs more than this on one page is set aside: with the steps above bounded
// it never comes to it unless a rule repeating every second is limited to a few of them.
constexpr qint64 seriesBudgetMs = 100;
// Past this much stepping for one page the series still to step are left for the next time
// the page is asked (a COUNT series then goes on from where it stopped).
constexpr qint64 pageBudgetMs = 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("CalendarData", text);
}

icaltimetype wallTime(const QDate &date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

// A value that is there and names a day QDate can hold.
bool holdsDate(const icaltimetype &t)
{
    return !icaltime_is_null_time(t) && ZoneTable::dateOf(t).isValid();
}

icaltimetype asDate(icaltimetype t)
{
    t.is_date = 1;
    t.hour = t.minute = t.second = 0;
    t.zone = nullptr;
    return t;
}

// Wall-clock values compared field by field, whatever zone they are in.
qint64 wallSeconds(const icaltimetype &t)
{
    return ZoneTable::dateOf(t).toJulianDay() * 86400 +
           (t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second);
}

// A point in time as written: its wall date and time, and for values with a
// zone also the absolute second. Used to match EXDATE, RECURRENCE-ID and UNTIL
// against occurrences written in another form.
struct Instant
{
    QDate date;
    qint64 wall = 0;
    qint64 utc = 0;
    bool zoned = false;
    bool dateOnly = false;
};

bool sameInstant(const Instant &a, const Instant &b)
{
    if (a.dateOnly || b.dateOnly)
        return a.date == b.date;
    if (a.zoned && b.zoned)
        return a.utc == b.utc;
    return a.wall == b.wall;
}

// `occurrence` lies after `until`.
bool isAfter(const Instant &occurrence, const Instant &until)
{
    if (occurrence.dateOnly || until.dateOnly)
        return occurrence.date > until.date;
    if (occurrence.zoned && until.zoned)
        return occurrence.utc > until.utc;
    return occurrence.wall > until.wall;
}

struct Stamp
{
    icaltimetype t; // wall-clock value, its zone pointer unused
    int zone = floatingZone;
};

// Where stepping a COUNT series stopped: its last occurrence and how many it was.
struct Checkpoint
{
    qint64 wall = 0;
    icaltimetype last;
    int counted = 0;
};

struct Rule
{
    // UNTIL and COUNT cleared: UNTIL is checked here against instants, COUNT by
    // counting, so that libical can be started anywhere and stopped at each page's end.
    // libical's form of a rule takes 2.9 KB; kept as its text unless that reads back as
    // something else.
    QByteArray text;
    std::unique_ptr<icalrecurrencetype> whole;
    icalrecurrencetype_frequency freq = ICAL_NO_RECURRENCE;
    icalrecurrencetype recur() const
    {
        return whole ? *whole : icalrecurrencetype_from_string(text.constData());
    }
    int count = 0;
    // A COUNT rule that only repeats at its INTERVAL ends at a wall time known beforehand, so
    // it needs no counting (and no stepping from DTSTART).
    qint64 lastWall = std::numeric_limits<qint64>::max();
    QByteArray rscale; // the calendar system (RFC 7529), empty for Gregorian
    // A rule repeating within the day that limits its days has them checked here, not
    // by libical, which would look at every second in between.
    std::unique_ptr<icalrecurrencetype> dayLimits;
    bool severalADay = false;
    // The months it can begin in: no iterator is made for a page that holds none of them.
    RecurrenceCheck::Months months;
    bool hasUntil = false;
    Instant until;
    // A COUNT series goes on from where an earlier page left it.
    mutable std::vector<Checkpoint> checkpoints;
    mutable bool refused = false; // by libical's iterator
};

// One occurrence of a series as it shows: the local days it marks and its local start.
// Kept for months on either side of the page shown, so held in 24 bytes.
struct Occurrence
{
    qint64 key = 0;
    qint32 wallDay = 0; // the Julian day it starts on as written, which files it
    qint32 firstDay = 0;
    qint32 lastDay = 0;
    qint32 msecs = -1; // of its local start, -1 for none

    QDate first() const { return QDate::fromJulianDay(firstDay); }
    QDate last() const { return QDate::fromJulianDay(lastDay); }
    QTime time() const { return msecs < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(msecs); }
};

// Wall days, both included, over which a series' occurrences are all known.
struct Covered
{
    qint32 first;
    qint32 last;
};

int monthOf(const QDate &day)
{
    return day.year() * 12 + day.month() - 1;
}

QDate monthStart(int month)
{
    const int year = month >= 0 ? month / 12 : (month - 11) / 12;
    return QDate(year, month - year * 12 + 1, 1);
}

// A VALARM that shows or sounds (DISPLAY, AUDIO): when it goes off, and how often again.
struct AlarmRule
{
    bool absolute = false; // TRIGGER;VALUE=DATE-TIME, `at` in seconds since the epoch
    bool fromEnd = false;  // RELATED=END
    qint64 offset = 0;     // seconds from the start or end
    qint64 at = 0;
    int repeat = 0;
    qint64 interval = 0;
    QString trigger; // as written, for the alarm's key
};

struct VEvent
{
    QString title;
    QString uid;
    int calendar = 0;
    int order = 0; // position in reading order, to keep sorting stable
    bool allDay = false;
    bool cancelled = false;
    bool isOverride = false;
    bool superseded = false; // an override given again with a higher SEQUENCE
    int sequence = 0;
    Stamp start;
    int days = 1;            // all-day: number of days marked from the start
    qint64 durationSecs = 0; // timed
    Instant recurrenceId;    // overrides
    std::vector<Rule> rules;
    std::vector<Stamp> rdates;
    std::vector<Instant> exdates;
    std::vector<AlarmRule> alarms;

    // Single events: the local days marked and the local start, worked out once.
    QDate firstDay;
    QDate lastDay;
    QTime localTime;
    qint64 sortKey = 0;

    // Series: resolved occurrences in order of their wall days, complete over `covered`;
    // dropped when an override of the series arrives.
    mutable std::vector<Occurrence> occurrences;
    mutable std::vector<Covered> covered;

    bool recurring() const { return !isOverride && (!rules.empty() || !rdates.empty()); }
};

struct Mark
{
    QDate day;
    bool timed;
    qint64 key;
    int order;
    QTime time;
    const VEvent *event;
    QDate spanFirst; // the first and last day this occurrence marks
    QDate spanLast;
};

} // namespace

struct CalendarData::Private
{
    std::vector<VEvent> events;
    ZoneTable zones;
    QStringList calendarNames;
    QHash<QString, std::vector<int>> overridesByUid;
    QHash<QString, std::vector<int>> seriesByUid;
    qint64 refreshHint = 0;
    const std::atomic_bool *stop = nullptr;

    // What was set aside, for notes(): how many of each kind and the first few titles.
    struct SetAside
    {
        int count = 0;
        QStringList titles;
        void add(const QString &title)
        {
            ++count;
            if (titles.size() < 3 && !title.isEmpty() && !titles.contains(title))
                titles.append(title);
        }
    };
    mutable SetAside neverOccurs;
    mutable SetAside tooCostly;
    SetAside longLines;
    SetAside shortTimes;         // UTC times short of a digit, read as UTC
    QStringList calendarSystems; // RSCALE values libical cannot follow
    bool stopping() const { return stop && stop->load(std::memory_order_relaxed); }
    mutable QElapsedTimer pageTimer; // the stepping of the page being worked out
    // Where a prepare() cut short goes on, for the same range.
    mutable size_t prepareNext = 0;
    mutable qint64 prepareKey = 0;

    // Reading.
    Stamp readStamp(icalproperty *property, const icaltimetype &value);
    void readCalendar(const ComponentSplitter::Calendar &calendar, int calendarIndex);
    void readProperties(const QByteArray &properties);
    static QString titleOf(const QByteArray &properties);
    // `paddedTimes`: a UTC time of the event was short of a digit (padShortUtcTimes).
    void readEvent(icalcomponent *component, int calendarIndex, std::vector<AlarmRule> &&alarms,
                   bool paddedTimes);
    static std::vector<AlarmRule> readAlarms(QByteArrayView component, QByteArray &buffer);
    void addAlarms(const VEvent &event, const QDateTime &from, const QDateTime &to,
                   int defaultLeadMinutes, AlarmList &out) const;
    void finishSingle(VEvent &event) const;

    // Time.
    QDateTime toDateTime(const icaltimetype &t, int zone) const
    {
        return zones.toDateTime(t, zone);
    }
    QDateTime toLocal(const QDateTime &dateTime) const { return zones.toLocal(dateTime); }
    Instant instantOf(const icaltimetype &t, int zone) const;

    // Expansion.
    void expand(const VEvent &event, const QDate &first, const QDate &last,
                std::vector<Mark> &marks) const;
    // Works out the occurrences of `event` starting on the wall days `from` to `to` that are
    // not known yet and keeps them; those that could not be settled go to `unsettled`.
    bool fill(const VEvent &event, qint32 from, qint32 to,
              std::vector<Occurrence> *unsettled) const;
    // Lets go of what is kept of `event` outside the wall days `from` to `to`.
    void trim(const VEvent &event, qint32 from, qint32 to) const;
    // What was worked out is in local days and times: another zone makes it wrong.
    void forgetOccurrences()
    {
        for (VEvent &event : events) {
            event.occurrences.clear();
            event.covered.clear();
            if (!event.recurring())
                finishSingle(event);
        }
        prepareKey = 0;
    }
    Occurrence resolve(const VEvent &event, const Stamp &start) const;
    bool collect(const VEvent &event, const QDate &windowStart, const QDate &windowEnd,
                 std::vector<Occurrence> &out) const;
    bool step(const VEvent &event, const Rule &rule, const QDate &windowStart,
              const QDate &windowEnd, std::vector<Stamp> &starts) const;
    bool prepareRule(const VEvent &event, icalrecurrencetype recur, const QByteArray &rscale,
                     Rule &rule);
};

namespace {

void addMarks(const VEvent &event, const QDate &from, const QDate &to, const QTime &time,
              qint64 key, const QDate &first, const QDate &last, std::vector<Mark> &marks)
{
    const QDate begin = std::max(from, first);
    const QDate end = std::min(to, last);
    for (QDate day = begin; day <= end; day = day.addDays(1))
        marks.push_back(Mark{day, !event.allDay, key, event.order, time, &event, from, to});
}

// The last local day a timed event touches: one ending exactly at midnight
// does not reach into the next day.
QDate lastTouchedDay(const QDateTime &start, const QDateTime &end)
{
    if (end <= start)
        return start.date();
    if (end.time() == QTime(0, 0))
        return std::max(start.date(), end.date().addDays(-1));
    return end.date();
}

bool isTrue(const char *value)
{
    return value && qstricmp(value, "TRUE") == 0;
}

qint64 durationSeconds(const icaldurationtype &duration)
{
    return icaldurationtype_as_int(duration);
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
        qsizetype nameEnd = line;
        while (nameEnd < end && properties[nameEnd] != ';' && properties[nameEnd] != ':')
            ++nameEnd;
        const QByteArrayView name(properties.constData() + line, nameEnd - line);
        const bool wanted = std::any_of(std::begin(names), std::end(names), [&](QByteArrayView n) {
            return name.compare(n, Qt::CaseInsensitive) == 0;
        });
        qsizetype at = nameEnd;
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
            if (text.size() == 15 && isDigits(text.first(8)) && text[8] == 'T' &&
                isDigits(text.sliced(9, 5)) && (text[14] == 'Z' || text[14] == 'z')) {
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

Stamp CalendarData::Private::readStamp(icalproperty *property, const icaltimetype &value)
{
    Stamp stamp;
    stamp.t = value;
    stamp.t.zone = nullptr;
    if (value.is_date)
        return stamp; // a date never moves with a zone
    if (icaltime_is_utc(value)) {
        stamp.zone = utcZone;
    } else if (icalparameter *tzid =
                   icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (const char *name = icalparameter_get_tzid(tzid))
            stamp.zone = zones.resolve(QByteArray(name));
    }
    return stamp;
}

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
        if (part.longestLine > ComponentSplitter::lineCap) {
            longLines.add(QString());
            continue;
        }
        ComponentSplitter::keepProperties(part.text, {"TZID"}, buffer);
        icalcomponent *vtimezone = icalparser_parse_string(buffer.constData());
        icalproperty *tzid =
            vtimezone ? icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY) : nullptr;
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
        if (stopping())
            break;
        if (part.name.compare("VEVENT", Qt::CaseInsensitive) != 0)
            continue;
        if (part.longestLine > ComponentSplitter::lineCap) {
            longLines.add(QString());
            continue;
        }
        std::vector<AlarmRule> alarms = readAlarms(part.text, buffer);
        ComponentSplitter::keepProperties(part.text, eventProperties, buffer);
        const bool paddedTimes = padShortUtcTimes(buffer);
        if (icalcomponent *component = icalparser_parse_string(buffer.constData())) {
            if (icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT)
                readEvent(component, calendarIndex, std::move(alarms), paddedTimes);
            icalcomponent_free(component);
        }
    }
    zones.endCalendar();
}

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
    if (refreshHint <= 0)
        refreshHint = interval > 0 ? interval : std::max<qint64>(ttl, 0);
}

QString CalendarData::plainText(const QString &escaped)
{
    // Commas, semicolons and backslashes come escaped.
    QString text;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        QChar c = escaped.at(i);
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
        title = plainText(QString::fromUtf8(value));
        break;
    }
    icalcomponent_free(calendar);
    return title;
}

void CalendarData::Private::readEvent(icalcomponent *component, int calendarIndex,
                                      std::vector<AlarmRule> &&alarms, bool paddedTimes)
{
    VEvent event;
    event.calendar = calendarIndex;
    event.alarms = std::move(alarms);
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
                rscales.push_back(QByteArray(recur.rscale ? recur.rscale : "").toUpper());
                recur.rscale = nullptr; // owned by the parsed tree
                rrules.push_back(recur);
            }
            break;
        }
        case ICAL_RDATE_PROPERTY: {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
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
    if (paddedTimes)
        shortTimes.add(event.title);
    if (!hasStart)
        return;

    const auto atMidnight = [](const icaltimetype &t) {
        return t.is_date || (t.hour == 0 && t.minute == 0 && t.second == 0);
    };
    event.allDay = event.start.t.is_date ||
                   (outlookAllDay && atMidnight(event.start.t) && (!hasEnd || atMidnight(end.t)));

    if (event.allDay) {
        // Outlook's midnight-to-midnight times count by their written dates, as DATE values do.
        event.start = Stamp{asDate(event.start.t), floatingZone};
        qint64 days = 1;
        if (hasEnd)
            days = ZoneTable::dateOf(event.start.t).daysTo(ZoneTable::dateOf(end.t));
        else if (hasDuration)
            days = durationSeconds(duration) / 86400;
        event.days = int(std::clamp<qint64>(days, 1, 100000));
        for (Stamp &rdate : event.rdates)
            rdate = Stamp{asDate(rdate.t), floatingZone};
    } else if (hasEnd) {
        event.durationSecs = std::max<qint64>(
            0, toDateTime(event.start.t, event.start.zone).secsTo(toDateTime(end.t, end.zone)));
    } else if (hasDuration) {
        event.durationSecs = std::max<qint64>(0, durationSeconds(duration));
    }

    if (hasRecurrenceId) {
        event.isOverride = true;
        event.recurrenceId = instantOf(recurrenceId.t, recurrenceId.zone);
        event.rdates.clear();
    } else {
        for (size_t r = 0; r < rrules.size(); ++r) {
            const icalrecurrencetype &recur = rrules[r];
            // A rule whose end cannot be read is left out rather than run on for ever.
            if (!icaltime_is_null_time(recur.until) && !holdsDate(recur.until))
                continue;
            Rule rule;
            if (!prepareRule(event, recur, rscales[r], rule))
                continue;
            if (!icaltime_is_null_time(recur.until)) {
                rule.hasUntil = true;
                const icaltimetype until = recur.until;
                rule.until.date = ZoneTable::dateOf(until);
                rule.until.wall = wallSeconds(until);
                if (event.allDay || until.is_date) {
                    rule.until.dateOnly = true;
                } else if (icaltime_is_utc(until)) {
                    const QDateTime utc(ZoneTable::dateOf(until), ZoneTable::timeOf(until),
                                        Qt::UTC);
                    rule.until.zoned = true;
                    rule.until.utc = utc.toSecsSinceEpoch();
                    // A floating series is compared in local wall time.
                    const QDateTime local = toLocal(utc);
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
            if (other.sequence >= event.sequence)
                return;
            other.superseded = true;
        }
        overrides.push_back(event.order);
        const auto series = seriesByUid.constFind(event.uid);
        if (series != seriesByUid.constEnd()) {
            for (int index : *series) {
                events[size_t(index)].occurrences.clear();
                events[size_t(index)].covered.clear();
            }
        }
    }
    if (event.recurring() && !event.uid.isEmpty())
        seriesByUid[event.uid].push_back(event.order);
    events.push_back(std::move(event));
}

namespace {

bool isSubDaily(icalrecurrencetype_frequency freq)
{
    return freq == ICAL_SECONDLY_RECURRENCE || freq == ICAL_MINUTELY_RECURRENCE ||
           freq == ICAL_HOURLY_RECURRENCE;
}

template <size_t N> int valuesIn(const short (&values)[N])
{
    int count = 0;
    while (size_t(count) < N && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return count;
}

// The calendar systems libical can step (through ICU), by upper-case name.
const QList<QByteArray> &supportedCalendarSystems()
{
    static const QList<QByteArray> names = [] {
        QList<QByteArray> list;
        if (!icalrecurrencetype_rscale_is_supported())
            return list;
        if (icalarray *supported = icalrecurrencetype_rscale_supported_calendars()) {
            for (size_t i = 0; i < supported->num_elements; ++i) {
                if (auto *name = static_cast<const char **>(icalarray_element_at(supported, i)))
                    list.append(QByteArray(*name).toUpper());
            }
            icalarray_free(supported);
        }
        return list;
    }();
    return names;
}

} // namespace

namespace {

bool sameRule(const icalrecurrencetype &a, const icalrecurrencetype &b)
{
    const auto same = [](const auto &x, const auto &y) { return std::memcmp(x, y, sizeof x) == 0; };
    return a.freq == b.freq && a.count == b.count && a.interval == b.interval &&
           a.week_start == b.week_start && a.skip == b.skip && !a.rscale == !b.rscale &&
           icaltime_is_null_time(a.until) && icaltime_is_null_time(b.until) &&
           same(a.by_second, b.by_second) && same(a.by_minute, b.by_minute) &&
           same(a.by_hour, b.by_hour) && same(a.by_day, b.by_day) &&
           same(a.by_month_day, b.by_month_day) && same(a.by_year_day, b.by_year_day) &&
           same(a.by_week_no, b.by_week_no) && same(a.by_month, b.by_month) &&
           same(a.by_set_pos, b.by_set_pos);
}

} // namespace

bool CalendarData::Private::prepareRule(const VEvent &event, icalrecurrencetype recur,
                                        const QByteArray &rscale, Rule &rule)
{
    recur.until = icaltime_null_time();
    rule.count = recur.count;
    recur.count = 0;
    const bool gregorian = rscale.isEmpty() || rscale == "GREGORIAN";
    // BYWEEKNO without BYDAY means DTSTART's weekday in those weeks; libical 3.0 works such
    // a rule out wrongly and writes past its own arrays on weeks counted from the end.
    if (recur.freq == ICAL_YEARLY_RECURRENCE && valuesIn(recur.by_week_no) > 0 &&
        valuesIn(recur.by_day) == 0) {
        recur.by_day[0] = short(ZoneTable::dateOf(event.start.t).dayOfWeek() % 7 + 1);
        recur.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    if (!gregorian) {
        // Other calendars go to libical as they are: what is decided here about days and
        // months holds for the Gregorian calendar only.
        if (!supportedCalendarSystems().contains(rscale) || RecurrenceCheck::limitsDays(recur)) {
            if (!calendarSystems.contains(QString::fromLatin1(rscale)))
                calendarSystems.append(QString::fromLatin1(rscale));
            return false;
        }
        rule.rscale = rscale;
    } else if ((event.start.t.is_date && isSubDaily(recur.freq)) ||
               !RecurrenceCheck::canOccur(recur, ZoneTable::dateOf(event.start.t))) {
        // A date has no time of day to repeat within: libical steps such a rule in place.
        neverOccurs.add(event.title);
        return false;
    }
    const bool plain =
        valuesIn(recur.by_second) + valuesIn(recur.by_minute) + valuesIn(recur.by_hour) +
            valuesIn(recur.by_day) + valuesIn(recur.by_month_day) + valuesIn(recur.by_year_day) +
            valuesIn(recur.by_week_no) + valuesIn(recur.by_month) + valuesIn(recur.by_set_pos) ==
        0;
    const qint64 step = recur.freq == ICAL_SECONDLY_RECURRENCE   ? 1
                        : recur.freq == ICAL_MINUTELY_RECURRENCE ? 60
                        : recur.freq == ICAL_HOURLY_RECURRENCE   ? 3600
                        : recur.freq == ICAL_DAILY_RECURRENCE    ? 86400
                        : recur.freq == ICAL_WEEKLY_RECURRENCE   ? 7 * 86400
                                                                 : 0;
    if (rule.count > 0 && plain && step > 0 && gregorian) {
        rule.lastWall = wallSeconds(event.start.t) +
                        qint64(rule.count - 1) * step * std::max<int>(recur.interval, 1);
        rule.count = 0;
    }
    if (gregorian)
        rule.months = RecurrenceCheck::startMonths(recur, ZoneTable::dateOf(event.start.t));
    rule.severalADay = isSubDaily(recur.freq) || valuesIn(recur.by_hour) > 1 ||
                       valuesIn(recur.by_minute) > 1 || valuesIn(recur.by_second) > 1;
    if (gregorian && RecurrenceCheck::limitsDays(recur)) {
        rule.dayLimits = std::make_unique<icalrecurrencetype>(recur);
        recur = RecurrenceCheck::withoutDayLimits(recur);
    }
    rule.freq = recur.freq;
    if (char *text = icalrecurrencetype_as_string_r(&recur)) {
        rule.text = text;
        free(text);
    }
    if (!sameRule(icalrecurrencetype_from_string(rule.text.constData()), recur)) {
        rule.text.clear();
        rule.whole = std::make_unique<icalrecurrencetype>(recur);
    }
    return true;
}

void CalendarData::Private::finishSingle(VEvent &event) const
{
    if (event.allDay) {
        event.firstDay = ZoneTable::dateOf(event.start.t);
        event.lastDay = event.firstDay.addDays(event.days - 1);
        event.sortKey = event.firstDay.toJulianDay();
        return;
    }
    const QDateTime start = toLocal(toDateTime(event.start.t, event.start.zone));
    event.firstDay = start.date();
    event.lastDay = lastTouchedDay(start, start.addSecs(event.durationSecs));
    event.localTime = start.time();
    event.sortKey = start.toMSecsSinceEpoch();
}

Occurrence CalendarData::Private::resolve(const VEvent &event, const Stamp &start) const
{
    Occurrence occurrence;
    occurrence.wallDay = qint32(ZoneTable::dateOf(start.t).toJulianDay());
    if (event.allDay) {
        occurrence.firstDay = occurrence.wallDay;
        occurrence.lastDay = occurrence.firstDay + event.days - 1;
        occurrence.key = occurrence.firstDay;
        return occurrence;
    }
    const QDateTime local = toLocal(toDateTime(start.t, start.zone));
    occurrence.firstDay = qint32(local.date().toJulianDay());
    occurrence.lastDay =
        qint32(lastTouchedDay(local, local.addSecs(event.durationSecs)).toJulianDay());
    occurrence.msecs = local.time().msecsSinceStartOfDay();
    occurrence.key = local.toMSecsSinceEpoch();
    return occurrence;
}

namespace {

qint64 unitSeconds(icalrecurrencetype_frequency freq)
{
    switch (freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return 1;
    case ICAL_MINUTELY_RECURRENCE:
        return 60;
    case ICAL_HOURLY_RECURRENCE:
        return 3600;
    default:
        return 0;
    }
}

icaltimetype fromWallSeconds(qint64 seconds, bool isDate)
{
    const qint64 day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const qint64 rest = seconds - day * 86400;
    icaltimetype t = wallTime(QDate::fromJulianDay(day));
    if (!isDate) {
        t.is_date = 0;
        t.hour = int(rest / 3600);
        t.minute = int(rest / 60 % 60);
        t.second = int(rest % 60);
    }
    return t;
}

} // namespace

bool CalendarData::Private::step(const VEvent &event, const Rule &rule, const QDate &askedStart,
                                 const QDate &askedEnd, std::vector<Stamp> &starts) const
{
    // Only the months of the window the rule can begin in are stepped.
    int firstMonth = monthOf(askedStart), lastMonth = monthOf(askedEnd);
    while (firstMonth <= lastMonth && !rule.months.allows(firstMonth))
        ++firstMonth;
    while (lastMonth >= firstMonth && !rule.months.allows(lastMonth))
        --lastMonth;
    if (firstMonth > lastMonth)
        return true;
    const QDate windowStart = std::max(askedStart, monthStart(firstMonth));
    const QDate windowEnd = std::min(askedEnd, monthStart(lastMonth + 1).addDays(-1));

    icaltimetype dtstart = event.start.t;
    dtstart.zone = nullptr;
    const bool isDate = dtstart.is_date;
    const qint64 origin = wallSeconds(dtstart);
    icalrecurrencetype recur = rule.recur();
    const qint64 unit = unitSeconds(recur.freq) * std::max<int>(recur.interval, 1);
    // A start of its own for a rule repeating within the day, to begin stepping near `wall`:
    // the start of the period (hour, minute, second) the INTERVAL allows that holds `wall`,
    // with the first of the values the rule spreads over the period. libical gives such a
    // start back first without looking at those values, so it has to be one of the rule's.
    const qint64 base = unitSeconds(recur.freq);
    const auto startAt = [&](qint64 wall) {
        if (unit == 0 || wall <= origin)
            return fromWallSeconds(std::max(wall, origin), isDate);
        const qint64 periodOrigin = origin - origin % base;
        const qint64 period = periodOrigin + (wall - periodOrigin) / unit * unit;
        icaltimetype t = fromWallSeconds(period, false);
        const auto first = [](const short *values, int fallback) {
            int lowest = fallback;
            if (values[0] != ICAL_RECURRENCE_ARRAY_MAX) {
                lowest = 60;
                for (int i = 0; values[i] != ICAL_RECURRENCE_ARRAY_MAX && i < 61; ++i)
                    lowest = std::min<int>(lowest, values[i]);
            }
            return std::min(lowest, 59);
        };
        if (recur.freq == ICAL_HOURLY_RECURRENCE)
            t.minute = first(recur.by_minute, dtstart.minute);
        if (recur.freq != ICAL_SECONDLY_RECURRENCE)
            t.second = first(recur.by_second, dtstart.second);
        return t;
    };

    recur.rscale = rule.rscale.isEmpty() ? nullptr : const_cast<char *>(rule.rscale.constData());
    // libical checks UNTIL at every step it takes within one call: the end of the page
    // bounds a search that would otherwise go on for centuries.
    recur.until = wallTime(windowEnd);
    if (!isDate) {
        recur.until.is_date = 0;
        recur.until.hour = 23;
        recur.until.minute = 59;
        recur.until.second = 59;
    }

    const qint64 windowWall = windowStart.toJulianDay() * 86400;
    int counted = 0;
    bool resume = false;
    qint64 resumeAt = 0;
    qint64 previous = std::numeric_limits<qint64>::min();
    if (rule.count > 0) {
        // The latest place an earlier page stopped before this one.
        auto checkpoint =
            std::lower_bound(rule.checkpoints.begin(), rule.checkpoints.end(), windowWall,
                             [](const Checkpoint &c, qint64 wall) { return c.wall < wall; });
        if (checkpoint != rule.checkpoints.begin()) {
            --checkpoint;
            if (checkpoint->counted >= rule.count)
                return true;
            counted = checkpoint->counted;
            previous = checkpoint->wall;
            resume = true;
            // From the start of its day: what libical gives again up to the checkpoint is
            // passed over below.
            resumeAt = unit > 0 ? checkpoint->wall + 1 : checkpoint->wall / 86400 * 86400;
        }
    } else if (windowWall > origin) {
        resume = true;
        resumeAt = windowWall;
    }

    if (rule.refused || windowWall > rule.lastWall)
        return true;
    if (pageTimer.isValid() && pageTimer.elapsed() > pageBudgetMs)
        return false;
    // libical's set_start keeps the time of day of DTSTART in rules repeating within the day,
    // so those start anew from a start of their own, in step with the INTERVAL.
    icalrecur_iterator *it = nullptr;
    // A rule repeating within the day is handed one day at a time (UNTIL at its end): libical
    // may look at every second of it before it finds the next occurrence.
    qint64 openDay = 0;
    const auto open = [&](qint64 wall) {
        if (it)
            icalrecur_iterator_free(it);
        const icaltimetype from = unit > 0 && wall > origin ? startAt(wall) : dtstart;
        if (unit > 0) {
            openDay = std::max(wall, origin) / 86400;
            if (openDay < windowEnd.toJulianDay())
                recur.until = fromWallSeconds(openDay * 86400 + 86399, false);
            else
                recur.until = fromWallSeconds(windowEnd.toJulianDay() * 86400 + 86399, false);
        }
        it = icalrecur_iterator_new(recur, from);
        if (it && unit == 0 && wall > origin)
            icalrecur_iterator_set_start(it, fromWallSeconds(wall, isDate));
        return it != nullptr;
    };
    if (!open(resume ? resumeAt : origin)) {
        rule.refused = true;
        neverOccurs.add(event.title);
        return true;
    }
    QElapsedTimer spent;
    spent.start();
    // The budget is a page's; a longer stretch worked out ahead has that many pages' worth.
    const qint64 budget = seriesBudgetMs * (askedStart.daysTo(askedEnd) / 92 + 1);

    bool settled = true;
    Checkpoint reached;
    bool stepped = false;
    int stuck = 0;
    QDate shownDay; // the local day of the last start kept
    for (int stepNumber = 0;; ++stepNumber) {
        if (stepNumber == stepCap || ((stepNumber & 1023) == 0 && stopping())) {
            settled = false;
            break;
        }
        if (spent.elapsed() > budget) {
            // Whatever is left of this rule's cost, it is not worth the page: set aside.
            rule.refused = true;
            tooCostly.add(event.title);
            settled = false;
            break;
        }
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t)) {
            if (unit == 0)
                break;
            QDate next = QDate::fromJulianDay(openDay + 1);
            while (rule.dayLimits && next <= windowEnd &&
                   !RecurrenceCheck::dayMatches(*rule.dayLimits, next))
                next = next.addDays(1);
            if (next > windowEnd || !open(next.toJulianDay() * 86400))
                break;
            continue;
        }
        const qint64 wall = wallSeconds(t);
        if (wall > rule.lastWall)
            break;
        if (wall <= previous) {
            // Given again (after a restart) or gone back: passed over, and never for long.
            if (++stuck > 1000)
                break;
            continue;
        }
        stuck = 0;
        previous = wall;
        const QDate day = ZoneTable::dateOf(t);
        if (day > windowEnd)
            break;
        if (rule.dayLimits && !RecurrenceCheck::dayMatches(*rule.dayLimits, day)) {
            QDate next = day.addDays(1);
            while (next <= windowEnd && !RecurrenceCheck::dayMatches(*rule.dayLimits, next))
                next = next.addDays(1);
            if (next > windowEnd || !open(next.toJulianDay() * 86400))
                break;
            continue;
        }
        if (rule.count > 0) {
            reached = Checkpoint{wall, t, ++counted};
            stepped = true;
        }
        if (day >= windowStart) {
            if (rule.hasUntil && day > rule.until.date.addDays(1))
                break;
            if (!rule.hasUntil || !isAfter(instantOf(t, event.start.zone), rule.until)) {
                starts.push_back(Stamp{t, event.start.zone});
                if (starts.size() >= occurrenceCap)
                    break;
            }
        }
        if (rule.count > 0) {
            if (counted >= rule.count)
                break;
            continue;
        }
        if (!rule.severalADay || day < windowStart)
            continue;
        // One mark a day is all a series shows: on to the next local day.
        const QDateTime local = toLocal(toDateTime(t, event.start.zone));
        if (local.date() != shownDay) {
            shownDay = local.date();
            continue;
        }
        if (unit > 0) {
            const QDateTime nextDay = local.date().addDays(1).startOfDay(local.timeZone());
            const qint64 target = wallSeconds(zones.toWall(nextDay, event.start.zone));
            if (target > wall && !open(target))
                break;
        } else {
            // libical moves on by whole days only; unless the rest of this day in the series'
            // zone still falls on the same local day, it is stepped through.
            icaltimetype dayEnd = t;
            dayEnd.hour = 23;
            dayEnd.minute = dayEnd.second = 59;
            if (toLocal(toDateTime(dayEnd, event.start.zone)).date() == shownDay)
                icalrecur_iterator_set_start(
                    it, fromWallSeconds((day.toJulianDay() + 1) * 86400, isDate));
        }
    }
    if (it)
        icalrecur_iterator_free(it);

    if (stepped) {
        auto at = std::lower_bound(rule.checkpoints.begin(), rule.checkpoints.end(), reached.wall,
                                   [](const Checkpoint &c, qint64 wall) { return c.wall < wall; });
        if (at == rule.checkpoints.end() || at->wall != reached.wall)
            rule.checkpoints.insert(at, reached);
        if (rule.checkpoints.size() > 256)
            rule.checkpoints.erase(rule.checkpoints.begin() + 128);
    }
    // Stopped short of the page's end (the step cap, or the stop flag): not to be kept as the
    // page's answer. A COUNT series is then taken further from here when asked again.
    return settled;
}

bool CalendarData::Private::collect(const VEvent &event, const QDate &windowStart,
                                    const QDate &windowEnd, std::vector<Occurrence> &out) const
{
    std::vector<Stamp> starts;
    const auto inWindow = [&](const icaltimetype &t) {
        const QDate day = ZoneTable::dateOf(t);
        return day >= windowStart && day <= windowEnd;
    };
    if (inWindow(event.start.t))
        starts.push_back(event.start);

    bool settled = true;
    for (const Rule &rule : event.rules) {
        if (rule.hasUntil && rule.until.date.addDays(1) < windowStart)
            continue;
        if (!step(event, rule, windowStart, windowEnd, starts))
            settled = false;
    }
    for (const Stamp &rdate : event.rdates) {
        if (inWindow(rdate.t))
            starts.push_back(rdate);
    }
    if (starts.empty())
        return settled;

    // DTSTART, the rules and RDATE may name the same start.
    std::sort(starts.begin(), starts.end(), [](const Stamp &a, const Stamp &b) {
        const qint64 wa = wallSeconds(a.t), wb = wallSeconds(b.t);
        return wa != wb ? wa < wb : a.zone < b.zone;
    });
    starts.erase(std::unique(starts.begin(), starts.end(),
                             [](const Stamp &a, const Stamp &b) {
                                 return a.zone == b.zone && wallSeconds(a.t) == wallSeconds(b.t);
                             }),
                 starts.end());

    const std::vector<int> *overrides = nullptr;
    if (!event.uid.isEmpty()) {
        const auto found = overridesByUid.constFind(event.uid);
        if (found != overridesByUid.constEnd())
            overrides = &*found;
    }
    for (const Stamp &start : starts) {
        if (!event.exdates.empty() || overrides) {
            const Instant occurrence = instantOf(start.t, start.zone);
            const auto excluded =
                std::any_of(event.exdates.begin(), event.exdates.end(),
                            [&](const Instant &exdate) { return sameInstant(occurrence, exdate); });
            if (excluded)
                continue;
            // An override replaces its occurrence wherever it moves it, and marks on its own.
            if (overrides && std::any_of(overrides->begin(), overrides->end(), [&](int index) {
                    return sameInstant(occurrence, events[size_t(index)].recurrenceId);
                }))
                continue;
        }
        out.push_back(resolve(event, start));
    }
    return settled;
}

bool CalendarData::Private::fill(const VEvent &event, qint32 from, qint32 to,
                                 std::vector<Occurrence> *unsettled) const
{
    // The stretches of wall days not known yet.
    std::vector<Covered> gaps;
    qint32 at = from;
    for (const Covered &known : event.covered) {
        if (known.last < at)
            continue;
        if (known.first > to)
            break;
        if (known.first > at)
            gaps.push_back({at, known.first - 1});
        at = std::max(at, known.last + 1);
        if (at > to)
            break;
    }
    if (at <= to)
        gaps.push_back({at, to});

    bool settled = true;
    // Rules that can mark every day, and those libical may search second by second, are
    // handed about a page at a time: a longer stretch would meet the caps meant for a page.
    const bool dense = std::any_of(event.rules.begin(), event.rules.end(), [](const Rule &rule) {
        return rule.severalADay || rule.dayLimits || rule.freq == ICAL_DAILY_RECURRENCE;
    });
    const qint32 stretch = dense ? 92 : 366;
    std::vector<Occurrence> found;
    // As many occurrences as one page may show, however the stretch is cut.
    size_t total = 0;
    for (const Covered &gap : gaps) {
        for (qint32 begin = gap.first; begin <= gap.last; begin += stretch) {
            const qint32 end = std::min(gap.last, begin + stretch - 1);
            if (stopping())
                return false;
            if (total >= occurrenceCap)
                return settled;
            found.clear();
            const bool complete =
                collect(event, QDate::fromJulianDay(begin), QDate::fromJulianDay(end), found);
            total += found.size();
            if (!complete) {
                // Not kept: worked out again when next asked.
                settled = false;
                if (unsettled)
                    unsettled->insert(unsettled->end(), found.begin(), found.end());
                continue;
            }
            std::vector<Occurrence> &kept = event.occurrences;
            const auto into = std::lower_bound(
                kept.begin(), kept.end(), begin,
                [](const Occurrence &occurrence, qint32 day) { return occurrence.wallDay < day; });
            kept.insert(into, found.begin(), found.end());
            std::vector<Covered> &spans = event.covered;
            auto span = std::lower_bound(
                spans.begin(), spans.end(), begin,
                [](const Covered &known, qint32 day) { return known.first < day; });
            span = spans.insert(span, {begin, end});
            if (span + 1 != spans.end() && (span + 1)->first <= end + 1) {
                span->last = std::max(end, (span + 1)->last);
                spans.erase(span + 1);
            }
            if (span != spans.begin() && (span - 1)->last + 1 >= begin) {
                (span - 1)->last = std::max((span - 1)->last, span->last);
                spans.erase(span);
            }
        }
    }
    return settled;
}

void CalendarData::Private::trim(const VEvent &event, qint32 from, qint32 to) const
{
    std::vector<Occurrence> &kept = event.occurrences;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const Occurrence &occurrence) {
                                  return occurrence.wallDay < from || occurrence.wallDay > to;
                              }),
               kept.end());
    std::vector<Covered> &spans = event.covered;
    for (Covered &known : spans) {
        known.first = std::max(known.first, from);
        known.last = std::min(known.last, to);
    }
    spans.erase(std::remove_if(spans.begin(), spans.end(),
                               [](const Covered &known) { return known.first > known.last; }),
                spans.end());
    if (kept.capacity() > 2 * kept.size() + 16)
        kept.shrink_to_fit();
}

namespace {

// Wall-clock starts are looked for a little beyond the days asked: a zone shifts a day by
// at most one, and an occurrence that began earlier may still cover the first day.
bool windowOf(const VEvent &event, const QDate &first, const QDate &last, qint32 &from, qint32 &to)
{
    const qint64 span = event.allDay ? event.days - 1 : event.durationSecs / 86400 + 1;
    from =
        qint32(std::max(first.addDays(-2 - span), ZoneTable::dateOf(event.start.t)).toJulianDay());
    to = qint32(last.addDays(2).toJulianDay());
    return from <= to;
}

} // namespace

void CalendarData::Private::expand(const VEvent &event, const QDate &first, const QDate &last,
                                   std::vector<Mark> &marks) const
{
    qint32 windowStart = 0, windowEnd = 0;
    if (!windowOf(event, first, last, windowStart, windowEnd))
        return;
    // Occurrences are kept between pages: stepping libical's iterator costs microseconds a
    // step, and the same days are shown again and again.
    std::vector<Occurrence> unsettled;
    fill(event, windowStart, windowEnd, &unsettled);
    const size_t begin = marks.size();
    const auto mark = [&](const Occurrence &occurrence) {
        addMarks(event, occurrence.first(), occurrence.last(), occurrence.time(), occurrence.key,
                 first, last, marks);
    };
    const std::vector<Occurrence> &kept = event.occurrences;
    for (auto at = std::lower_bound(
             kept.begin(), kept.end(), windowStart,
             [](const Occurrence &occurrence, qint32 day) { return occurrence.wallDay < day; });
         at != kept.end() && at->wallDay <= windowEnd; ++at)
        mark(*at);
    for (const Occurrence &occurrence : unsettled)
        mark(occurrence);
    // A series marks a day once, with its first occurrence there.
    if (marks.size() - begin > 1) {
        const auto from = marks.begin() + std::ptrdiff_t(begin);
        std::sort(from, marks.end(), [](const Mark &a, const Mark &b) {
            return a.day != b.day ? a.day < b.day : a.key < b.key;
        });
        marks.erase(std::unique(from, marks.end(),
                                [](const Mark &a, const Mark &b) { return a.day == b.day; }),
                    marks.end());
    }
}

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
        const qsizetype begin = upper.indexOf("\nBEGIN:VALARM", from);
        if (begin < 0)
            break;
        const qsizetype endLine = upper.indexOf("\nEND:VALARM", begin);
        if (endLine < 0)
            break;
        qsizetype end = upper.indexOf('\n', endLine + 1);
        end = end < 0 ? upper.size() : end + 1;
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
                shows = action == ICAL_ACTION_DISPLAY || action == ICAL_ACTION_AUDIO;
                break;
            }
            case ICAL_TRIGGER_PROPERTY: {
                const icaltriggertype trigger = icalproperty_get_trigger(p);
                if (!icaltime_is_null_time(trigger.time)) {
                    if (!holdsDate(trigger.time))
                        break;
                    // Absolute triggers are UTC by definition.
                    rule.absolute = true;
                    rule.at = QDateTime(ZoneTable::dateOf(trigger.time),
                                        ZoneTable::timeOf(trigger.time), Qt::UTC)
                                  .toSecsSinceEpoch();
                } else if (!icaldurationtype_is_bad_duration(trigger.duration)) {
                    rule.offset = durationSeconds(trigger.duration);
                } else {
                    break;
                }
                icalparameter *related =
                    icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
                rule.fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
                const char *text = icalproperty_get_value_as_string(p);
                rule.trigger = QString::fromUtf8(text ? text : "") +
                               (rule.fromEnd ? QStringLiteral("/end") : QString());
                hasTrigger = true;
                break;
            }
            case ICAL_REPEAT_PROPERTY:
                rule.repeat = std::clamp(icalproperty_get_repeat(p), 0, 100);
                break;
            case ICAL_DURATION_PROPERTY: {
                const icaldurationtype interval = icalproperty_get_duration(p);
                if (!icaldurationtype_is_bad_duration(interval)) {
                    rule.interval = durationSeconds(interval);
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
                const VEvent &parent = events[size_t(index)];
                if (parent.calendar == event.calendar && !parent.alarms.empty()) {
                    rules = &parent.alarms;
                    break;
                }
            }
        }
    }
    std::vector<AlarmRule> lead;
    if (rules->empty()) {
        if (defaultLeadMinutes <= 0 || event.allDay)
            return;
        // Keyed without the minutes: choosing another lead does not remind again.
        lead.push_back(AlarmRule{false, false, -qint64(defaultLeadMinutes) * 60, 0, 0, 0,
                                 QStringLiteral("lead")});
        rules = &lead;
    }

    const QString calendarName = calendarNames.value(event.calendar);
    const QString uid = event.uid.isEmpty() ? event.title : event.uid;
    const auto emitFor = [&](const QDateTime &start, const QString &occurrence, bool absolutes,
                             bool relatives) {
        const QDateTime end = event.allDay ? start.date().addDays(event.days).startOfDay()
                                           : start.addSecs(event.durationSecs);
        for (const AlarmRule &rule : *rules) {
            if (rule.absolute ? !absolutes : !relatives)
                continue;
            const QDateTime base = rule.absolute
                                       ? QDateTime::fromSecsSinceEpoch(rule.at, Qt::UTC)
                                       : (rule.fromEnd ? end : start).addSecs(rule.offset);
            for (int r = 0; r <= rule.repeat; ++r) {
                const QDateTime when = base.addSecs(qint64(r) * rule.interval);
                if (when < from || when >= to)
                    continue;
                Alarm alarm;
                alarm.when = when.toLocalTime();
                alarm.start = start.toLocalTime();
                alarm.allDay = event.allDay;
                alarm.title = event.title;
                alarm.calendarName = calendarName;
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
        const qint64 offset = rule.offset + (rule.fromEnd ? length : 0);
        earliest = std::min(earliest, offset);
        latest = std::max(latest, offset + qint64(rule.repeat) * rule.interval);
    }
    if (earliest > latest)
        return;
    // The starts whose alarms fall between `from` and `to`, a zone's shift of days around them.
    const QDate windowStart = std::max(from.addSecs(-latest).toLocalTime().date().addDays(-2),
                                       ZoneTable::dateOf(event.start.t));
    const QDate windowEnd = to.addSecs(-earliest).toLocalTime().date().addDays(2);
    if (windowStart > windowEnd)
        return;
    std::vector<Occurrence> found;
    collect(event, windowStart, windowEnd, found);
    for (const Occurrence &occurrence : found) {
        if (event.allDay) {
            emitFor(occurrence.first().startOfDay(),
                    occurrence.first().toString(QStringLiteral("yyyyMMdd")), false, true);
        } else {
            const QDateTime start = QDateTime::fromMSecsSinceEpoch(occurrence.key, Qt::UTC);
            emitFor(start, start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")), false, true);
        }
    }
}

CalendarData::CalendarData() : d(new Private) {}

CalendarData::~CalendarData()
{
    delete d;
}

CalendarData::CalendarData(CalendarData &&other) noexcept : d(other.d)
{
    other.d = new Private;
}

CalendarData &CalendarData::operator=(CalendarData &&other) noexcept
{
    std::swap(d, other.d);
    return *this;
}

bool CalendarData::add(const QByteArray &body, QString *error, const QString &calendarName)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };

    // Look at the edges without copying the body: it may be megabytes.
    const char *begin = body.constData();
    const char *end = begin + body.size();
    if (end - begin >= 3 && qstrncmp(begin, "\xEF\xBB\xBF", 3) == 0)
        begin += 3;
    while (begin < end && (isspace(uchar(*begin)) || *begin == '\0'))
        ++begin;
    while (end > begin && (isspace(uchar(end[-1])) || end[-1] == '\0'))
        --end;
    if (begin == end)
        return fail(tr("The calendar is empty: it holds no iCalendar data."));
    static const char beginTag[] = "BEGIN:VCALENDAR";
    const qsizetype beginLength = sizeof(beginTag) - 1;
    if (end - begin < beginLength || qstrnicmp(begin, beginTag, beginLength) != 0) {
        if (*begin == '<')
            return fail(tr("This is a web page, not a calendar in iCalendar format."));
        return fail(tr("This is not a calendar in iCalendar format."));
    }
    // What follows the last END:VCALENDAR (a proxy's trailer, say) is not part of the
    // calendar; a calendar without its end was cut short.
    const std::vector<ComponentSplitter::Calendar> calendars =
        ComponentSplitter::split(QByteArrayView(begin, end - begin));
    if (calendars.empty())
        return fail(tr("The calendar could not be read as iCalendar."));
    if (!calendars.back().closed)
        return fail(tr("The calendar is incomplete: it stops before its end (END:VCALENDAR)."));

    const QString name =
        calendarName.isEmpty() ? Private::titleOf(calendars.front().properties) : calendarName;
    int calendarIndex = int(d->calendarNames.indexOf(name));
    if (calendarIndex < 0) {
        calendarIndex = int(d->calendarNames.size());
        d->calendarNames.append(name);
    }
    d->refreshHint = 0;
    d->prepareKey = 0; // an override may have dropped what a series kept
    if (d->zones.readLocalZone())
        d->forgetOccurrences();
    for (const ComponentSplitter::Calendar &calendar : calendars) {
        if (d->stopping())
            break;
        d->readCalendar(calendar, calendarIndex);
    }
    if (error)
        error->clear();
    return true;
}

void CalendarData::clear()
{
    d->events.clear();
    d->overridesByUid.clear();
    d->seriesByUid.clear();
    d->calendarNames.clear();
    d->zones.clear();
    d->refreshHint = 0;
    d->prepareKey = 0;
    d->neverOccurs = {};
    d->tooCostly = {};
    d->longLines = {};
    d->shortTimes = {};
    d->calendarSystems.clear();
}

bool CalendarData::isEmpty() const
{
    return d->events.empty();
}

EventList CalendarData::events(const QDate &first, const QDate &last, bool timedEvents) const
{
    EventList list;
    if (!first.isValid() || !last.isValid() || last < first)
        return list;

    std::vector<Mark> marks;
    d->pageTimer.start();
    for (const VEvent &event : d->events) {
        if (d->stopping())
            break;
        if (event.cancelled || event.superseded || (!event.allDay && !timedEvents))
            continue;
        if (event.recurring())
            d->expand(event, first, last, marks);
        else if (event.lastDay >= first && event.firstDay <= last)
            addMarks(event, event.firstDay, event.lastDay, event.localTime, event.sortKey, first,
                     last, marks);
    }
    // Within a day: all-day events first, then by start.
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) {
        if (a.day != b.day)
            return a.day < b.day;
        if (a.timed != b.timed)
            return !a.timed;
        if (a.key != b.key)
            return a.key < b.key;
        return a.order < b.order;
    });

    // Copies of one Event: a fresh one would look up today's date each time.
    const Event blank;
    list.reserve(qsizetype(marks.size()));
    int onDay = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        const Mark &mark = marks[i];
        onDay = i > 0 && marks[i - 1].day == mark.day ? onDay + 1 : 1;
        if (onDay > dayCap) {
            list.last().setMoreCount(list.last().moreCount() + 1);
            continue;
        }
        Event &event = list.emplaceBack(blank);
        event.setDate(mark.day);
        event.setTitle(mark.event->title);
        event.setTime(mark.time);
        event.setSpan(mark.spanFirst, mark.spanLast);
        event.setCalendarName(d->calendarNames.value(mark.event->calendar));
    }
    return list;
}

bool CalendarData::prepare(const QDate &first, const QDate &last, bool timedEvents) const
{
    if (!first.isValid() || !last.isValid() || last < first)
        return true;
    const qint64 key = (first.toJulianDay() * 100000 + first.daysTo(last)) * 2 + timedEvents;
    if (key != d->prepareKey) {
        d->prepareKey = key;
        d->prepareNext = 0;
    }
    d->pageTimer.start();
    for (size_t i = d->prepareNext; i < d->events.size(); ++i) {
        const VEvent &event = d->events[i];
        if (!event.recurring())
            continue;
        if (d->stopping() || d->pageTimer.elapsed() > pageBudgetMs) {
            // Taken up here next time: each call settles one series at least.
            d->prepareNext = i;
            return false;
        }
        if (event.cancelled || event.superseded || (!event.allDay && !timedEvents))
            continue;
        qint32 from = 0, to = 0;
        if (windowOf(event, first, last, from, to))
            d->fill(event, from, to, nullptr);
    }
    d->prepareNext = d->events.size();
    return true;
}

void CalendarData::keepWithin(const QDate &first, const QDate &last) const
{
    if (!first.isValid() || !last.isValid())
        return;
    for (const VEvent &event : d->events) {
        if (event.recurring())
            d->trim(event, qint32(first.toJulianDay()), qint32(last.toJulianDay()));
    }
    d->prepareKey = 0;
}

AlarmList CalendarData::alarms(const QDateTime &from, const QDateTime &to,
                               int defaultLeadMinutes) const
{
    AlarmList list;
    if (!from.isValid() || !to.isValid() || to <= from)
        return list;
    // The zone may have changed since the calendar was read: floating times
    // remind by the zone of now.
    if (d->zones.readLocalZone())
        d->forgetOccurrences();
    d->pageTimer.start();
    for (const VEvent &event : d->events) {
        if (d->stopping())
            break;
        if (event.cancelled || event.superseded)
            continue;
        d->addAlarms(event, from, to, defaultLeadMinutes, list);
    }
    std::sort(list.begin(), list.end(), [](const Alarm &a, const Alarm &b) {
        return a.when != b.when ? a.when < b.when : a.key < b.key;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const Alarm &a, const Alarm &b) { return a.key == b.key; }),
               list.end());
    return list;
}

qint64 CalendarData::refreshHintSeconds() const
{
    return d->refreshHint;
}

QStringList CalendarData::notes() const
{
    const auto titles = [](const Private::SetAside &kind) {
        QStringList quoted;
        for (const QString &title : kind.titles)
            quoted << tr("“%1”").arg(title);
        if (kind.count > kind.titles.size() && !quoted.isEmpty())
            quoted << tr("…");
        return quoted.join(tr(", "));
    };
    QStringList notes;
    const auto note = [&](const QString &text, const Private::SetAside &kind) {
        const QString which = titles(kind);
        notes << (which.isEmpty() ? text + tr(".") : tr("%1: %2.").arg(text, which));
    };
    const auto count = [](const char *text, int n) {
        return QCoreApplication::translate("CalendarData", text, nullptr, n);
    };
    if (d->neverOccurs.count == 1)
        note(tr("A repeating event follows a rule that can never occur; only its first date is "
                "shown"),
             d->neverOccurs);
    else if (d->neverOccurs.count > 1)
        note(count(QT_TRANSLATE_N_NOOP(
                       "CalendarData",
                       "%n repeating events follow rules that can never occur; only their first "
                       "dates are shown"),
                   d->neverOccurs.count),
             d->neverOccurs);
    if (d->tooCostly.count == 1)
        note(tr("A repeating event costs too much to follow further; what was found of it is "
                "shown"),
             d->tooCostly);
    else if (d->tooCostly.count > 1)
        note(
            count(QT_TRANSLATE_N_NOOP(
                      "CalendarData",
                      "%n repeating events cost too much to follow further; what was found of them "
                      "is shown"),
                  d->tooCostly.count),
            d->tooCostly);
    if (d->longLines.count == 1)
        notes << tr("A line longer than 1 MiB was left out, with the event that held it.");
    else if (d->longLines.count > 1)
        notes << count(
            QT_TRANSLATE_N_NOOP(
                "CalendarData",
                "%n lines longer than 1 MiB were left out, with the events that held them."),
            d->longLines.count);
    if (d->shortTimes.count == 1)
        note(tr("A time written with a digit missing was read as UTC"), d->shortTimes);
    else if (d->shortTimes.count > 1)
        note(count(QT_TRANSLATE_N_NOOP("CalendarData",
                                       "%n events have times written with a digit missing; "
                                       "they were read as UTC"),
                   d->shortTimes.count),
             d->shortTimes);
    for (const QString &system : d->calendarSystems)
        notes << tr("Repeating events in the %1 calendar cannot be followed here; only their "
                    "first date is shown.")
                     .arg(system);
    return notes;
}

void CalendarData::setStopFlag(const std::atomic_bool *stop)
{
    d->stop = stop;
}
