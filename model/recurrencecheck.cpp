/*
 * Answers questions about a libical recurrence rule by arithmetic on the calendar, without
 * expanding the rule. canOccur steps through the periods INTERVAL reaches, reduces each year or
 * month to one of a few kinds and tests a sample of each kind through periodHolds and inPeriod;
 * weekly and shorter rules are tested on the days of 28 sample years. startMonths sums up a rule
 * as a Months filter, which allows then queries. The remaining public methods deal with the parts
 * of a rule that choose days. Apart from a table of sample years built once, nothing is kept
 * between calls.
 */
#include "model/recurrencecheck.h"

#include <array>
#include <bitset>
#include <cstdlib>
#include <vector>

namespace {

// Marks the end of the used entries in a BY list; as the first entry it means the rule has no such
// part.
constexpr short arrayEnd = ICAL_RECURRENCE_ARRAY_MAX;

template <size_t N> bool has(const short (&values)[N])
{
    return values[0] != arrayEnd;
}

// The bound N matters as well as the end mark, since a list filled to its last entry has no room
// for one.
template <size_t N> bool contains(const short (&values)[N], int value)
{
    for (size_t i = 0; i < N && values[i] != arrayEnd; ++i) {
        if (values[i] == value)
            return true;
    }
    return false;
}

template <size_t N> int countOf(const short (&values)[N])
{
    int count = 0;
    while (size_t(count) < N && values[count] != arrayEnd)
        ++count;
    return count;
}

// libical's weekday numbers: 1 is Sunday.
int weekdayOf(const QDate &day)
{
    // QDate counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 7.
    return day.dayOfWeek() % 7 + 1;
}

bool isLeap(int year)
{
    return QDate::isLeapYear(year);
}

// Every kind of Gregorian year (leap or not, the weekday of 1 January) comes up in these 28.
constexpr int firstSample = 2000, sampleYears = 28;

// Kinds 0 to 6 are common years beginning on Monday to Sunday, 7 to 13 leap years likewise. 2000
// is a leap year that began on a Saturday: 7 + 6 - 1 = 12. Two years of one kind have the same
// weekday on every date.
int yearKind(int year)
{
    return (isLeap(year) ? 7 : 0) + QDate(year, 1, 1).dayOfWeek() - 1;
}

// A year of the 28 sampled of the same kind as `year`.
int sampleOf(int year)
{
    static const std::array<int, 14> samples = [] {
        std::array<int, 14> years{};
        // Running backwards lets the earliest year of each kind overwrite later ones. 2100, a
        // common year beginning on a Friday, is thus sampled by 2010.
        for (int y = firstSample + sampleYears - 1; y >= firstSample; --y)
            years[size_t(yearKind(y))] = y;
        return years;
    }();
    return samples[size_t(yearKind(year))];
}

// The first day of week 1 of `year` for weeks beginning on `weekStart` (libical's numbers).
QDate firstWeek(int year, int weekStart)
{
    const QDate january(year, 1, 1);
    const int offset = (weekdayOf(january) - weekStart + 7) % 7;
    // Week 1 is the first with at least four days in the year. With weeks from Monday, 1 January
    // 2021 is a Friday, offset 4, so week 1 begins on 4 January; with an offset of 3 or less it
    // begins on or before 1 January.
    return offset <= 3 ? january.addDays(-offset) : january.addDays(7 - offset);
}

// The week number of `day` and the number of weeks in its week's year.
void weekOf(const QDate &day, int weekStart, int &week, int &weeks)
{
    int year = day.year();
    QDate begin = firstWeek(year, weekStart);
    // The first days of January can belong to the last week of the year before. 1 January 2021
    // with weeks from Monday is counted from 30 December 2019 and comes out as week 53 of 53.
    if (day < begin)
        begin = firstWeek(--year, weekStart);
    QDate next = firstWeek(year + 1, weekStart);
    // Likewise the last days of December can already be in week 1 of the next year.
    if (day >= next) {
        begin = next;
        next = firstWeek(++year + 1, weekStart);
    }
    week = int(begin.daysTo(day) / 7) + 1;
    weeks = int(begin.daysTo(next) / 7);
}

// The stretch of days in which a numbered BYDAY entry, such as the second Tuesday, is counted.
enum class Scope
{
    none,
    week,
    month,
    year
};

bool positionMatches(int position, const QDate &day, Scope scope)
{
    if (position == 0)
        return true;
    int index = 0, length = 0;
    if (scope == Scope::month) {
        index = day.day();
        length = day.daysInMonth();
    } else if (scope == Scope::year) {
        index = day.dayOfYear();
        length = day.daysInYear();
    } else {
        // Outside a month or year libical compares the numbered day with plain weekdays, and
        // within numbered weeks it finds none either.
        return scope == Scope::week;
    }
    // Each weekday comes once in every seven days, so the block of seven a day lies in gives its
    // number, counted from the front or the back. In a month of 31 days the 25th has (31 - 25) / 7
    // + 1 = 1 and matches -1, while the 24th matches -2.
    return position > 0 ? (index - 1) / 7 + 1 == position : (length - index) / 7 + 1 == -position;
}

// One matching entry is enough; each must agree in both weekday and number.
bool byDayMatches(const icalrecurrencetype &rule, const QDate &day, Scope scope)
{
    const int weekday = weekdayOf(day);
    for (size_t i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != arrayEnd; ++i) {
        if (int(icalrecurrencetype_day_day_of_week(rule.by_day[i])) == weekday &&
            positionMatches(icalrecurrencetype_day_position(rule.by_day[i]), day, scope))
            return true;
    }
    return false;
}

bool monthMatches(const icalrecurrencetype &rule, int month)
{
    // A leap month (RSCALE) never comes in the Gregorian calendar.
    return !has(rule.by_month) || contains(rule.by_month, month);
}

bool monthDayMatches(const icalrecurrencetype &rule, const QDate &day)
{
    // The second test is the day counted from the month's end: 28 February of a common year is 28
    // - 28 - 1 = -1, but in a leap year it is -2.
    return contains(rule.by_month_day, day.day()) ||
           contains(rule.by_month_day, day.day() - day.daysInMonth() - 1);
}

bool yearDayMatches(const icalrecurrencetype &rule, const QDate &day)
{
    // Negative days count back from the year's end, so 31 December is -1 in leap and common years
    // alike.
    return contains(rule.by_year_day, day.dayOfYear()) ||
           contains(rule.by_year_day, day.dayOfYear() - day.daysInYear() - 1);
}

// The occurrences one day brings to the set BYSETPOS picks from.
int timesPerDay(const icalrecurrencetype &rule)
{
    int seconds = 0;
    // Second 60 adds nothing, so a rule with BYSECOND=60 alone has no times at all and canOccur
    // finds it empty.
    for (size_t i = 0; i < ICAL_BY_SECOND_SIZE && rule.by_second[i] != arrayEnd; ++i)
        seconds += rule.by_second[i] < 60 ? 1 : 0;
    if (!has(rule.by_second))
        seconds = 1;
    const int minutes = has(rule.by_minute) ? countOf(rule.by_minute) : 1;
    // A part that is finer than the frequency multiplies the set, a coarser one only filters.
    // DAILY with BYHOUR=9,17 and BYMINUTE=0,30 gives 1 * 2 * 2 = 4 times a day, while HOURLY with
    // the same parts gives 2 in its hour.
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return seconds > 0 ? 1 : 0;
    case ICAL_MINUTELY_RECURRENCE:
        return seconds;
    case ICAL_HOURLY_RECURRENCE:
        return seconds * minutes;
    default:
        return seconds * minutes * (has(rule.by_hour) ? countOf(rule.by_hour) : 1);
    }
}

// BYSETPOS can pick something only if one of its positions lies within the set: with 4 members 5
// finds nothing, while -1 works for every set that is not empty.
bool setPosAllows(const icalrecurrencetype &rule, int size)
{
    if (size <= 0)
        return false;
    if (!has(rule.by_set_pos))
        return true;
    for (size_t i = 0; i < ICAL_BY_SETPOS_SIZE && rule.by_set_pos[i] != arrayEnd; ++i) {
        if (std::abs(rule.by_set_pos[i]) <= size)
            return true;
    }
    return false;
}

// Whether a day of a MONTHLY or YEARLY period is in the rule's set.
bool inPeriod(const icalrecurrencetype &rule, const QDate &day, const QDate &start)
{
    if (!monthMatches(rule, day.month()))
        return false;
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    const bool weeks = yearly && has(rule.by_week_no);
    const bool yearDays = yearly && has(rule.by_year_day);
    const bool monthDays = has(rule.by_month_day);
    const bool byDay = has(rule.by_day);
    if (weeks) {
        int week = 0, count = 0;
        weekOf(day, int(rule.week_start), week, count);
        // BYWEEKNO may count from the end: week 53 of 53 is also 53 - 53 - 1 = -1.
        if (!contains(rule.by_week_no, week) && !contains(rule.by_week_no, week - count - 1))
            return false;
    }
    if (yearDays && !yearDayMatches(rule, day))
        return false;
    if (monthDays && !monthDayMatches(rule, day))
        return false;
    if (byDay) {
        // A numbered weekday counts within the month for MONTHLY rules and for YEARLY ones with
        // BYMONTH, else within the whole year.
        const Scope scope = weeks                           ? Scope::week
                            : !yearly || has(rule.by_month) ? Scope::month
                                                            : Scope::year;
        if (!byDayMatches(rule, day, scope))
            return false;
    }
    // With no part to choose the day, DTSTART supplies it. A MONTHLY rule from the 31st so holds
    // only in months of 31 days, and a YEARLY one from 29 February only in leap years.
    if (!weeks && !yearDays && !monthDays && !byDay) {
        if (day.day() != start.day())
            return false;
        if (yearly && !has(rule.by_month) && day.month() != start.month())
            return false;
    }
    // Numbered weeks alone give a week but no day, so the weekday of DTSTART decides.
    if (weeks && !byDay && !yearDays && !monthDays)
        return day.dayOfWeek() == start.dayOfWeek();
    return true;
}

// Adds up the occurrences from first to last, both included. Without BYSETPOS the first one
// settles the answer; with it the whole period must be counted, because the positions are checked
// against the final size.
bool periodHolds(const icalrecurrencetype &rule, const QDate &first, const QDate &last,
                 const QDate &start)
{
    const int times = timesPerDay(rule);
    int size = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (inPeriod(rule, day, start)) {
            size += times;
            if (!has(rule.by_set_pos) && size > 0)
                return true;
        }
    }
    return setPosAllows(rule, size);
}

} // namespace

// Tests a single day against the day parts on its own, with no period around it. Parts the rule
// lacks let every day pass, so a rule with none of them matches any day.
bool RecurrenceCheck::dayMatches(const icalrecurrencetype &rule, const QDate &day)
{
    if (!monthMatches(rule, day.month()))
        return false;
    if (has(rule.by_month_day) && !monthDayMatches(rule, day))
        return false;
    if (has(rule.by_year_day) && !yearDayMatches(rule, day))
        return false;
    if (has(rule.by_day) && !byDayMatches(rule, day, Scope::none))
        return false;
    return true;
}

bool RecurrenceCheck::limitsDays(const icalrecurrencetype &rule)
{
    // For DAILY and longer rules the answer is false even when such parts are present.
    const bool subDaily = rule.freq == ICAL_SECONDLY_RECURRENCE ||
                          rule.freq == ICAL_MINUTELY_RECURRENCE ||
                          rule.freq == ICAL_HOURLY_RECURRENCE;
    return subDaily && (has(rule.by_month) || has(rule.by_month_day) || has(rule.by_year_day) ||
                        has(rule.by_week_no) || has(rule.by_day));
}

icalrecurrencetype RecurrenceCheck::withoutDayLimits(icalrecurrencetype rule)
{
    // Ending a list at its first entry empties it, as readers stop there; stale values behind it
    // do no harm. The rule is taken by value, so the caller's own stays as it was.
    rule.by_month[0] = rule.by_month_day[0] = rule.by_year_day[0] = rule.by_week_no[0] =
        rule.by_day[0] = arrayEnd;
    return rule;
}

bool RecurrenceCheck::Months::allows(int month) const
{
    // The remainder of a negative number is negative in C++, so one more turn brings it into
    // range. That lets months before the phase be tested too: with every fourth year from 2024,
    // 2022 gives -2, then 2, and is off the step.
    const auto onStep = [](int value, int phase, int every) {
        return ((value - phase) % every + every) % every == 0;
    };
    // Months are numbered as year * 12 + month - 1. Division rounds towards zero, so negative
    // numbers are shifted first: -1 gives year -1 and name 11, December.
    const int year = month >= 0 ? month / 12 : (month - 11) / 12;
    return names[size_t(month - year * 12)] && onStep(month, monthPhase, monthEvery) &&
           onStep(year, yearPhase, yearEvery);
}

RecurrenceCheck::Months RecurrenceCheck::startMonths(const icalrecurrencetype &rule,
                                                     const QDate &start)
{
    Months months;
    // Numbered weeks cross into the years around, and BYYEARDAY outside a YEARLY rule is
    // not the RFC's: libical is left to it.
    if (!start.isValid() || has(rule.by_week_no) ||
        (has(rule.by_year_day) && rule.freq != ICAL_YEARLY_RECURRENCE))
        return months;
    if (has(rule.by_month)) {
        months.names.reset();
        for (size_t i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != arrayEnd; ++i) {
            // Values outside 1 to 12, such as a leap month, have no bit here, and setting one out
            // of range would throw.
            if (rule.by_month[i] >= 1 && rule.by_month[i] <= 12)
                months.names.set(size_t(rule.by_month[i] - 1));
        }
    } else if (rule.freq == ICAL_YEARLY_RECURRENCE && !has(rule.by_year_day) &&
               !has(rule.by_month_day) && !has(rule.by_day)) {
        // The day and month of DTSTART, every year.
        months.names.reset();
        months.names.set(size_t(start.month() - 1));
    }
    // The INTERVAL counts periods from DTSTART's; each period keeps its occurrences within it.
    const int interval = std::max<int>(rule.interval, 1);
    if (rule.freq == ICAL_MONTHLY_RECURRENCE) {
        months.monthEvery = interval;
        // Uses the same month numbers as allows. MONTHLY with INTERVAL=3 from February 2024 has
        // phase 24289, so May 2024, 24292, is on the step and April is not.
        months.monthPhase = start.year() * 12 + start.month() - 1;
    } else if (rule.freq == ICAL_YEARLY_RECURRENCE) {
        months.yearEvery = interval;
        months.yearPhase = start.year();
    }
    if (rule.skip == ICAL_SKIP_FORWARD) {
        // A day the month lacks (29 February, 31 April) moves to the first of the next month
        // (RFC 7529): each month reached lets the one after it in too. December has every
        // day, so no year is crossed.
        months.names |= months.names << 1;
        // The moved day can fall off the INTERVAL's step: every third month from 31 January
        // reaches April, whose missing 31st becomes 1 May.
        months.monthEvery = 1;
    }
    return months;
}

// Tells whether the rule can give any occurrence at all, so that an expansion need not search for
// one that never comes. YEARLY with INTERVAL=4 from 2023 for 29 February is false, since it
// reaches odd years only. COUNT and UNTIL play no part.
bool RecurrenceCheck::canOccur(const icalrecurrencetype &rule, const QDate &start)
{
    if (!start.isValid())
        return false;
    const int interval = std::max<int>(rule.interval, 1);
    switch (rule.freq) {
    case ICAL_YEARLY_RECURRENCE: {
        // Years repeat their kind every 400 years, so 400 steps reach every kind the
        // INTERVAL reaches.
        std::bitset<14> seen;
        for (qint64 k = 0; k < 400; ++k) {
            const int year =
                int((qint64(start.year()) - firstSample + k * interval) % 400 + 400) % 400 +
                firstSample;
            const int kind = yearKind(year);
            if (seen[size_t(kind)])
                continue;
            seen.set(size_t(kind));
            const int sample = sampleOf(year);
            if (periodHolds(rule, QDate(sample, 1, 1), QDate(sample, 12, 31), start))
                return true;
        }
        return false;
    }
    case ICAL_MONTHLY_RECURRENCE: {
        if (has(rule.by_year_day) || has(rule.by_week_no))
            return true; // libical refuses these itself
        // One bit for each month of each kind of year, so at most 168 months are examined day by
        // day, however many steps are taken.
        std::bitset<14 * 12> seen;
        const qint64 first = qint64(start.year() - firstSample) * 12 + start.month() - 1;
        // 4800 months are the 400 years after which the calendar repeats, so further steps would
        // bring nothing new. INTERVAL=12 from a February meets only Februaries, and BYMONTHDAY=30
        // is then found impossible.
        for (qint64 k = 0; k < 4800; ++k) {
            const qint64 index = ((first + k * interval) % 4800 + 4800) % 4800;
            const int year = firstSample + int(index / 12), month = int(index % 12) + 1;
            if (!monthMatches(rule, month))
                continue;
            const size_t kind = size_t(yearKind(year) * 12 + month - 1);
            if (seen[kind])
                continue;
            seen.set(kind);
            const QDate begin(sampleOf(year), month, 1);
            if (periodHolds(rule, begin, begin.addMonths(1).addDays(-1), start))
                return true;
        }
        return false;
    }
    case ICAL_WEEKLY_RECURRENCE: {
        const int times = timesPerDay(rule);
        int perWeek = 1;
        if (has(rule.by_day))
            perWeek = countOf(rule.by_day);
        // Each BYDAY entry counts as one day of the week's set. BYDAY=MO,WE with one time a day
        // makes 2, so BYSETPOS=3 alone can never pick anything.
        if (!setPosAllows(rule, times * perWeek))
            return false;
        for (QDate day(firstSample, 1, 1); day.year() < firstSample + sampleYears;
             day = day.addDays(1)) {
            const bool weekday = has(rule.by_day) ? byDayMatches(rule, day, Scope::week)
                                                  : day.dayOfWeek() == start.dayOfWeek();
            if (weekday && monthMatches(rule, day.month()))
                return true;
        }
        return false;
    }
    default: {
        // DAILY and shorter: every day is a period of its own, or lies within one.
        if (!setPosAllows(rule, timesPerDay(rule)))
            return false;
        // Steps of whole weeks stay on the weekday of DTSTART: INTERVAL=14 from a Monday never
        // meets BYDAY=TU. Any other interval shares no factor with 7 and comes round to all
        // weekdays.
        const bool fixedWeekday = rule.freq == ICAL_DAILY_RECURRENCE && interval % 7 == 0;
        for (QDate day(firstSample, 1, 1); day.year() < firstSample + sampleYears;
             day = day.addDays(1)) {
            if (fixedWeekday && day.dayOfWeek() != start.dayOfWeek())
                continue;
            if (dayMatches(rule, day))
                return true;
        }
        return false;
    }
    }
}
