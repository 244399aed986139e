// CalendarData: the expansion of series into occurrences, and those kept.
#include "model/calendardataprivate.h"

#include <cstring>

namespace {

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
