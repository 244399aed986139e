#pragma once

// The inside of CalendarData, shared by its sources alone: the reading of
// components (calendarreading.cpp), the expansion of series and the
// occurrences kept (seriesexpansion.cpp), the alarms (calendaralarms.cpp)
// and the page with the face itself (calendardata.cpp).

#include "model/calendardata.h"

#include "model/componentsplitter.h"
#include "model/recurrencecheck.h"
#include "model/zonetable.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include <libical/ical.h>

namespace CalendarParts {

constexpr int floatingZone = ZoneTable::floating;
constexpr int utcZone = ZoneTable::utc;

// No series is stepped further than this in one expansion, and none shows more
// occurrences than this on one page. Each step is itself bounded: libical is
// told to stop at the end of the page (UNTIL), rules it could not finish are
// set aside before (RecurrenceCheck), and a series that may repeat within a day
// is moved on to the next day once it marked one.
constexpr int stepCap = 50000;
constexpr size_t occurrenceCap = 2000;
// A series that costs more than this on one page is set aside: with the steps above bounded
// it never comes to it unless a rule repeating every second is limited to a few of them.
constexpr qint64 seriesBudgetMs = 100;
// Past this much stepping for one page the series still to step are left for the next time
// the page is asked (a COUNT series then goes on from where it stopped).
constexpr qint64 pageBudgetMs = 1000;

inline icaltimetype wallTime(const QDate &date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

// A value that is there and names a day QDate can hold.
inline bool holdsDate(const icaltimetype &t)
{
    return !icaltime_is_null_time(t) && ZoneTable::dateOf(t).isValid();
}

inline icaltimetype asDate(icaltimetype t)
{
    t.is_date = 1;
    t.hour = t.minute = t.second = 0;
    t.zone = nullptr;
    return t;
}

// Wall-clock values compared field by field, whatever zone they are in.
inline qint64 wallSeconds(const icaltimetype &t)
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

inline bool sameInstant(const Instant &a, const Instant &b)
{
    if (a.dateOnly || b.dateOnly)
        return a.date == b.date;
    if (a.zoned && b.zoned)
        return a.utc == b.utc;
    return a.wall == b.wall;
}

// `occurrence` lies after `until`.
inline bool isAfter(const Instant &occurrence, const Instant &until)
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

inline int monthOf(const QDate &day)
{
    return day.year() * 12 + day.month() - 1;
}

inline QDate monthStart(int month)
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

inline void addMarks(const VEvent &event, const QDate &from, const QDate &to, const QTime &time,
                     qint64 key, const QDate &first, const QDate &last, std::vector<Mark> &marks)
{
    const QDate begin = std::max(from, first);
    const QDate end = std::min(to, last);
    for (QDate day = begin; day <= end; day = day.addDays(1))
        marks.push_back(Mark{day, !event.allDay, key, event.order, time, &event, from, to});
}

inline qint64 durationSeconds(const icaldurationtype &duration)
{
    return icaldurationtype_as_int(duration);
}

// Wall-clock starts are looked for a little beyond the days asked: a zone shifts a day by
// at most one, and an occurrence that began earlier may still cover the first day.
inline bool windowOf(const VEvent &event, const QDate &first, const QDate &last, qint32 &from,
                     qint32 &to)
{
    const qint64 span = event.allDay ? event.days - 1 : event.durationSecs / 86400 + 1;
    from =
        qint32(std::max(first.addDays(-2 - span), ZoneTable::dateOf(event.start.t)).toJulianDay());
    to = qint32(last.addDays(2).toJulianDay());
    return from <= to;
}

} // namespace CalendarParts

// Only the sources of CalendarData include this.
using namespace CalendarParts;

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
