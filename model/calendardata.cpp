/*
 * Reads iCalendar bodies into one list of events and answers from it which days are marked, which
 * reminders are due and what was set aside. add() checks a body's edges before anything is stored,
 * then passes each VCALENDAR on to be read; events(), prepare() and alarms() walk the same list
 * and pass over cancelled and superseded entries. Series are worked out on demand and what is
 * found is kept, so even the const calls write to shared state (the page timer, the place
 * prepare() reached, the kept occurrences) and must not run at the same time on one object. Only
 * the stop flag is meant to be raised from another thread.
 */
#include "model/calendardata.h"

#include "model/calendardataprivate.h"

#include <QCoreApplication>

namespace {

// CalendarData is no QObject and has no tr() of its own; the fixed context keeps these texts
// together with the plural ones in notes().
QString tr(const char *text)
{
    return QCoreApplication::translate("CalendarData", text);
}

} // namespace

CalendarData::CalendarData() : d(new Private) {}

CalendarData::~CalendarData()
{
    delete d;
}

// The source gets a fresh Private, so `d` is never null and a moved-from object can be filled
// again. The stop flag moves along with the old one and has to be set anew on the source.
CalendarData::CalendarData(CalendarData &&other) noexcept : d(other.d)
{
    other.d = new Private;
}

CalendarData &CalendarData::operator=(CalendarData &&other) noexcept
{
    // The old contents, stop flag included, pass to `other` and are freed with it.
    std::swap(d, other.d);
    return *this;
}

// Every check comes before the first change to `d`, so a refused body leaves the events, names and
// refresh hint of earlier ones as they were.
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
    // The mark has to go first: its bytes are not white space, so the trimming below would stop at
    // them.
    if (end - begin >= 3 && qstrncmp(begin, "\xEF\xBB\xBF", 3) == 0)
        begin += 3;
    // The cast matters: isspace() is undefined for negative values, which bytes above 127 are
    // where char is signed.
    while (begin < end && (isspace(uchar(*begin)) || *begin == '\0'))
        ++begin;
    while (end > begin && (isspace(uchar(end[-1])) || end[-1] == '\0'))
        --end;
    // Must stay ahead of the look at `*begin` below, which needs at least one byte.
    if (begin == end)
        return fail(tr("The calendar is empty: it holds no iCalendar data."));
    static const char beginTag[] = "BEGIN:VCALENDAR";
    // Without the closing null: 15 characters.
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
    // Only the last calendar is looked at; a body cut short after a complete one is still refused
    // as a whole.
    if (!calendars.back().closed)
        return fail(tr("The calendar is incomplete: it stops before its end (END:VCALENDAR)."));

    const QString name =
        calendarName.isEmpty() ? Private::titleOf(calendars.front().properties) : calendarName;
    // Bodies added under one name share one index, and VEvent::calendar holds that index. This is
    // what lets an override find its series when the two come in separate bodies.
    int calendarIndex = int(d->calendarNames.indexOf(name));
    if (calendarIndex < 0) {
        calendarIndex = int(d->calendarNames.size());
        d->calendarNames.append(name);
    }
    // Cleared for each body, so that a hint from an earlier one does not linger when this one
    // gives none.
    d->refreshHint = 0;
    d->prepareKey = 0; // an override may have dropped what a series kept
    if (d->zones.readLocalZone())
        d->forgetOccurrences();
    for (const ComponentSplitter::Calendar &calendar : calendars) {
        // A raised flag ends the reading between calendars, yet add() still returns true with what
        // it has; the caller has to look at the flag to know.
        if (d->stopping())
            break;
        d->readCalendar(calendar, calendarIndex);
    }
    if (error)
        error->clear();
    return true;
}

// The two UID tables hold positions in `events` and must be emptied with it. The stop flag stays
// set, and a zero `prepareKey` makes the next prepare() start from the first event.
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

namespace {

// What opens the occurrence again: its original start, as RECURRENCE-ID
// names it; invalid for an event that does not repeat.
QDateTime originalStart(const Mark &mark)
{
    const VEvent &event = *mark.event;
    if (event.recurring()) {
        // The key of a mark has two meanings: a Julian day for an all-day series, milliseconds
        // since the epoch for a timed one.
        return event.allDay ? QDateTime(QDate::fromJulianDay(mark.key), QTime(0, 0))
                            : QDateTime::fromMSecsSinceEpoch(mark.key);
    }
    if (!event.isOverride)
        return QDateTime();
    const Instant &id = event.recurrenceId;
    if (id.dateOnly)
        return QDateTime(id.date, QTime(0, 0));
    if (id.zoned)
        return QDateTime::fromSecsSinceEpoch(id.utc);
    // `wall` counts whole days times 86400 plus the time of day, so the remainder is the time:
    // 34200 gives 09:30.
    return QDateTime(id.date, QTime(0, 0).addSecs(int(id.wall % 86400)));
}

} // namespace

bool CalendarData::isEmpty() const
{
    return d->events.empty();
}

EventList CalendarData::events(const QDate &first, const QDate &last, bool timedEvents) const
{
    EventList list;
    if (!first.isValid() || !last.isValid() || last < first)
        return list;

    // Marks point into `d->events`, which must not change until the list is built.
    std::vector<Mark> marks;
    d->pageTimer.start();
    for (const VEvent &event : d->events) {
        if (d->stopping())
            break;
        if (event.cancelled || event.superseded || (!event.allDay && !timedEvents))
            continue;
        // Series are expanded for the page; a single event already has its days. One lasting from
        // the 3rd to the 5th, on a page starting on the 5th, gets one mark but keeps its full
        // span.
        if (event.recurring())
            d->expand(event, first, last, marks);
        else if (event.lastDay >= first && event.firstDay <= last)
            addMarks(event, event.firstDay, event.lastDay, event.localTime, event.sortKey, first,
                     last, marks);
    }
    // By day (the expansion comes out by event), and within a day all-day
    // events first, then by start: what the set merges, and what the cap
    // below keeps. Only the first of a day can be shown, whatever the other
    // calendars hold, so no more cross to the window's thread.
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) {
        if (a.day != b.day)
            return a.day < b.day;
        if (a.timed != b.timed)
            return !a.timed;
        if (a.key != b.key)
            return a.key < b.key;
        // std::sort does not keep equal elements in order, so the reading position settles ties
        // the same way on every call.
        return a.order < b.order;
    });

    list.reserve(qsizetype(marks.size()));
    int onDay = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        const Mark &mark = marks[i];
        // Counts the marks of the current day, which the sort has put side by side, and starts
        // again at 1 on a new day.
        onDay = i > 0 && marks[i - 1].day == mark.day ? onDay + 1 : 1;
        if (onDay > Event::dayCap) {
            // The last event let through carries the count of those left out: were the cap 4,
            // seven marks on a day would raise it by 3.
            list.last().setMoreCount(list.last().moreCount() + 1);
            continue;
        }
        Event &event = list.emplaceBack();
        event.setDate(mark.day);
        event.setTitle(mark.event->title);
        event.setTime(mark.time);
        event.setSpan(mark.spanFirst, mark.spanLast);
        event.setCalendarName(d->calendarNames.value(mark.event->calendar));
        event.setDurationSeconds(mark.event->durationSecs);
        event.setDetails(mark.event->details);
        event.setUid(mark.event->uid);
        event.setOccurrence(originalStart(mark));
    }
    return list;
}

bool CalendarData::prepare(const QDate &first, const QDate &last, bool timedEvents) const
{
    if (!first.isValid() || !last.isValid() || last < first)
        return true;
    // Packs start, length and the timed switch into one number, so a change in any of them starts
    // over. Ranges stay distinct as long as they are shorter than 100000 days; switching timed
    // events on alone raises the key by 1.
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
        // False from windowOf() means the series begins after the range. No list is passed for
        // unsettled occurrences, as nothing is shown here.
        if (windowOf(event, first, last, from, to))
            d->fill(event, from, to, nullptr);
    }
    // Another call with the same range finds nothing left to do and returns true at once.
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
    // Occurrences just dropped may lie in the range last prepared, so the next prepare() must go
    // through every series again.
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
    // Equal moments are ordered by key, which puts copies of one alarm side by side; unique()
    // below compares neighbours only. An event held in two calendars under one UID thus reminds
    // once for the same moment.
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
    // Quotes the titles kept, three at most, and ends with an ellipsis when more events were
    // counted: five events with three titles give three names and "…".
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
        // Both texts go in with one arg() call, so a "%1" inside an event's title is not taken for
        // a place to fill. The texts passed in have no full stop, because a colon and the titles
        // may follow.
        notes << (which.isEmpty() ? text + tr(".") : tr("%1: %2.").arg(text, which));
    };
    // Takes the text as a variable, which the translation tools cannot see; QT_TRANSLATE_N_NOOP at
    // the call marks the literal for them.
    const auto count = [](const char *text, int n) {
        return QCoreApplication::translate("CalendarData", text, nullptr, n);
    };
    // One and many have separate sentences, since the untranslated text has no plural forms to
    // choose from.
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
    // Only the pointer is kept: the flag must outlive its use here or be replaced by null. The
    // pointer itself is not atomic, so set it before work starts on another thread.
    d->stop = stop;
}
