#pragma once

#include <QDate>

#include <libical/ical.h>

#include <bitset>

// Looks at a recurrence rule before libical's iterator steps it. The iterator
// searches until the rule matches, with no bound inside one call: on a rule
// that can never occur it never returns, and a rule repeating every second or
// minute that matches on few days costs a step per second in between. What is
// decided here keeps both away from it. Gregorian rules only (no RSCALE).
class RecurrenceCheck
{
public:
    // Whether the rule gives any occurrence at all from `start`, its DTSTART.
    // These are the cases found to run on for ever or for seconds in libical
    // 3.0, each decided here without stepping:
    //  - BYMONTHDAY that no month the rule reaches has (31 with only February,
    //    April, June, September, November; 30 with only February; a MONTHLY
    //    INTERVAL of 12 from March with BYMONTH=2...), or with BYMONTH that the
    //    INTERVAL never reaches;
    //  - BYYEARDAY or BYWEEKNO outside every BYMONTH (yearday 1 in February,
    //    week 1 in June) or BYMONTHDAY;
    //  - BYDAY with a position no month or year holds (6MO, -6MO, 5MO with
    //    BYMONTHDAY=1), or a numbered BYDAY in a DAILY or shorter rule, which
    //    libical compares with plain weekdays and so never matches, or with
    //    BYWEEKNO, where libical finds none either;
    //  - BYSETPOS beyond the number of occurrences the rest of the rule gives in
    //    one period (BYMONTHDAY=1;BYSETPOS=2, BYDAY=MO;BYSETPOS=6);
    //  - a DAILY INTERVAL that is a multiple of seven with BYDAY lacking the
    //    weekday of DTSTART;
    //  - BYSECOND=60 alone (libical never gives a leap second);
    //  - a rule repeating within the day on a DTSTART that is a date (stepped in
    //    place: set aside by the caller).
    // What passes and still costs too much (every second, limited to a few
    // minutes of a few days) is bounded by the caller while stepping.
    static bool canOccur(const icalrecurrencetype &rule, const QDate &start);

    // Whether `day` passes the limits a rule repeating every hour, minute or
    // second puts on days (BYMONTH, BYMONTHDAY, BYYEARDAY, BYDAY).
    static bool dayMatches(const icalrecurrencetype &rule, const QDate &day);

    // Whether the rule repeats more often than daily and limits its days, which
    // libical would search second by second.
    static bool limitsDays(const icalrecurrencetype &rule);

    // The months an occurrence can begin in as far as the rule says, more rather
    // than fewer (with SKIP=FORWARD, the month after each of them too): a series
    // is not stepped over months it cannot reach. A month is numbered
    // year * 12 + month - 1, in the wall calendar the rule is written in.
    struct Months
    {
        std::bitset<12> names{0xfff}; // January is 0
        // Only the months monthPhase + k * monthEvery, of the years yearPhase + k * yearEvery.
        int monthEvery = 1;
        int monthPhase = 0;
        int yearEvery = 1;
        int yearPhase = 0;
        bool allows(int month) const;
    };
    static Months startMonths(const icalrecurrencetype &rule, const QDate &start);

    // The rule without its limits on days, for libical to step within days that
    // dayMatches() let through.
    static icalrecurrencetype withoutDayLimits(icalrecurrencetype rule);
};
