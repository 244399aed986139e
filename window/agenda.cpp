/*
 * Groups events by day, with a heading for each day and a time wording for each entry, and words
 * the next timed start of today. Grouping filters, sorts, then splits in one pass, while the
 * search for the next start scans the list in whatever order it comes. No state is kept between
 * calls: the moment and the locale are passed in.
 */
#include "window/agenda.h"

#include "gadget/showntext.h"
#include "model/timetext.h"

#include <algorithm>

namespace {

// All-day first, then what goes on from the day before, then by start.
int rankOn(const Event &event, const QDate &day)
{
    if (!event.time().isValid())
        return 0;
    return event.spanFirst() < day ? 1 : 2;
}

} // namespace

QString Agenda::dayName(const QDate &day, const QDate &today, const QLocale &locale)
{
    if (day == today)
        return tr("Today");
    if (day == today.addDays(1))
        return tr("Tomorrow");
    // The locale's long format names the weekday with the date.
    return locale.toString(day, QLocale::LongFormat);
}

QString Agenda::timeRange(const Event &event, const QDate &day, const QLocale &locale)
{
    if (!event.time().isValid())
        return tr("All day");
    const QDateTime start = event.start();
    const QDateTime end = event.end();
    // Monday 22:00 to Wednesday 02:00 reads "from 22:00" on Monday, "All day" on Tuesday and
    // "until 02:00" on Wednesday.
    const bool starts = event.spanFirst() == day;
    const bool ends = event.spanLast() == day;
    const QString from = TimeText::shortTime(locale, start.time());
    const QString until = TimeText::shortTime(locale, end.time());
    if (starts && ends)
        return end > start ? tr("%1 – %2").arg(from, until) : from;
    if (starts)
        return tr("from %1").arg(from);
    if (ends)
        return tr("until %1").arg(until);
    return tr("All day");
}

QList<Agenda::Day> Agenda::group(const EventList &events, const QDateTime &now,
                                 const QLocale &locale)
{
    const QDate today = now.date();
    const QDate last = today.addDays(days - 1);
    // Pointers into the caller's list, which must stay unchanged until the entries are copied
    // below.
    QList<const Event *> listed;
    for (const Event &event : events) {
        if (event.date() >= today && event.date() <= last)
            listed.append(&event);
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Event *a, const Event *b) {
        if (a->date() != b->date())
            return a->date() < b->date();
        const int rankA = rankOn(*a, a->date());
        const int rankB = rankOn(*b, b->date());
        if (rankA != rankB)
            return rankA < rankB;
        // Only rank 2 compares times; all-day and carried-over events keep their incoming order,
        // thanks to the stable sort.
        return rankA == 2 && a->time() < b->time();
    });
    QList<Day> grouped;
    for (const Event *event : std::as_const(listed)) {
        // Comparing with the last group alone is enough because the list is sorted by date. Days
        // without events get no group.
        if (grouped.isEmpty() || grouped.last().date != event->date())
            grouped.append({event->date(), dayName(event->date(), today, locale), {}});
        // All-day ones take the whole day: only a timed one is under way now.
        const bool happening =
            event->time().isValid() && event->date() == today && event->isHappeningAt(now);
        grouped.last().entries.append(
            {*event, timeRange(*event, event->date(), locale), happening});
    }
    return grouped;
}

QString Agenda::nextToday(const EventList &events, const QDateTime &now, const QLocale &locale)
{
    const Event *next = nullptr;
    for (const Event &event : events) {
        if (event.date() != now.date() || !event.time().isValid() ||
            event.spanFirst() != now.date() || event.start() <= now)
            continue;
        // Of two events with the same start, the earlier in the list wins.
        if (!next || event.start() < next->start())
            next = &event;
    }
    if (!next)
        return QString();
    // Rounds up to whole minutes: 61 seconds gives 2.
    const qint64 minutes = (now.secsTo(next->start()) + 59) / 60;
    const QString at = TimeText::shortTime(locale, next->time());
    if (minutes < 90)
        return tr("Next: %1 at %2, in %n minutes", nullptr, int(minutes)).arg(ShownText::plain(next->title(), ShownText::TitleLength), at);
    // Rounds to the nearest hour: 149 minutes gives 2, 150 gives 3. Title and time go into one
    // arg() call, so a "%2" within a title stays as it is.
    return tr("Next: %1 at %2, in about %n hours", nullptr, int((minutes + 30) / 60))
        .arg(ShownText::plain(next->title(), ShownText::TitleLength), at);
}
