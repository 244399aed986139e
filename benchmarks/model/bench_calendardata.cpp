/*
 * Times CalendarData, the calendar model, on iCalendar text made in memory, and prints its figures
 * to standard output. One part compares add() with libical's parser alone and asks for the 42-day
 * pages of three years. Others time pages not asked before, the work of prepare() and bodies built
 * to be costly, with heap growth taken as differences between two readings. Each part builds
 * models of its own, so no part finds pages worked out by another. Only the generated text is
 * shared: measureCalendar() returns it and measureHostile() cuts its ordinary events from it.
 */
#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <libical/ical.h>
#include <malloc.h>

#include "benchmarks/support/benchmarkcalendar.h"
#include "model/calendardata.h"

namespace {

// Also sets the span of time covered, since generatedCalendar() places event n at n * 1.28 days
// after the origin.
constexpr int eventCount = 2000;
constexpr int rounds = 7;
constexpr int pageRounds = 20;

// Serves both generators: generatedCalendar() appends it before its events, and the sized
// calendars get it as an argument to BenchmarkCalendar::generated(). The events refer to it by
// TZID, so that name must match theirs exactly.
const char vtimezone[] =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nX-LIC-LOCATION:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "TZNAME:CET\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// Content lines folded at 75 octets, as producers write them.
void addLine(QByteArray &body, const QByteArray &line)
{
    // A continuation takes only 74 octets of the line because the space that marks it counts as
    // one too. A line of 200 octets is written as pieces of 75, 74 and 51.
    qsizetype at = 0;
    while (line.size() - at > 75) {
        body += line.mid(at, at == 0 ? 75 : 74);
        body += "\r\n ";
        at += at == 0 ? 75 : 74;
    }
    body += line.mid(at);
    body += "\r\n";
}

QByteArray stamp(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The properties a calendar service writes around every event.
void addDetails(QByteArray &body, int n)
{
    // A moved occurrence is written with the same n as its series, so both carry the same room,
    // description and guests.
    const QByteArray id = QByteArray::number(n);
    addLine(body, "DTSTAMP:20240101T120000Z");
    addLine(body, "CREATED:20181201T090000Z");
    addLine(body, "LAST-MODIFIED:20231115T101500Z");
    addLine(body, "SEQUENCE:2");
    addLine(body, "STATUS:CONFIRMED");
    addLine(body, "TRANSP:OPAQUE");
    addLine(body, "LOCATION:Room " + id + "\\, Building B\\, 12 Long Street\\, Springfield");
    // The commas and line ends inside the text are written as backslash escapes, as iCalendar text
    // values require; a bare line end would break the property in two. The seven items make one
    // long line that addLine() folds many times.
    QByteArray description = "DESCRIPTION:";
    for (int i = 0; i < 7; ++i)
        description += "Agenda item " + QByteArray::number(i) + " of meeting " + id +
                       ": review the figures\\, agree on next steps and write them down.\\n";
    addLine(body, description);
    addLine(body, "ORGANIZER;CN=Fred Flintstone:mailto:fred.flintstone@example.com");
    // Each of these lines is longer than 75 octets, so every guest adds at least one fold for the
    // parser to undo.
    for (int i = 0; i < 6; ++i)
        addLine(body, "ATTENDEE;CUTYPE=INDIVIDUAL;ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED;"
                      "RSVP=TRUE;CN=Person " +
                          QByteArray::number(i) + ";X-NUM-GUESTS=0:mailto:person" +
                          QByteArray::number(i) + ".name@example.com");
    // The alarm is a component nested in the event, with a DESCRIPTION of its own. The caller must
    // therefore have an open VEVENT and close it afterwards.
    addLine(body, "BEGIN:VALARM");
    addLine(body, "ACTION:DISPLAY");
    addLine(body, "DESCRIPTION:This is an event reminder");
    addLine(body, "TRIGGER:-P0DT0H10M0S");
    addLine(body, "END:VALARM");
}

// 2,000 events over seven years in the shape of a large Google calendar: a
// quarter all-day, half timed in Berlin or UTC, a quarter repeating in five
// kinds of rule, each series with an EXDATE, a moved and a cancelled occurrence.
QByteArray generatedCalendar()
{
    QByteArray body = "BEGIN:VCALENDAR\r\nPRODID:-//Datewick benchmark//EN\r\nVERSION:2.0\r\n"
                      "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nX-WR-CALNAME:Benchmark\r\n"
                      "X-WR-TIMEZONE:Europe/Berlin\r\n";
    body += vtimezone;
    const QDate origin(2019, 1, 1);
    for (int n = 0; n < eventCount; ++n) {
        // Multiplying before dividing keeps the fraction: n = 3 falls on day 3 and n = 4 on day 5.
        // The last event, n = 1999, falls on day 2558, which is 2 January 2026, so the pages of
        // 2023 to 2025 that measureCalendar() asks for lie within the events.
        const QDate day = origin.addDays(n * 128 / 100);
        const QByteArray uid = "UID:bench-" + QByteArray::number(n) + "@example.com";
        // The escapes are the UTF-8 octets of an accented letter, so each title holds text beyond
        // ASCII.
        const QByteArray title =
            "SUMMARY:Event number " + QByteArray::number(n) + " \xc3\xa9t\xc3\xa9";
        body += "BEGIN:VEVENT\r\n";
        if (n % 4 == 1) {
            // DTEND of an all-day event is the day after its last one, so 1 + n % 3 is the length
            // in days: n = 1 lasts two days, n = 5 three and n = 9 one.
            addLine(body, "DTSTART;VALUE=DATE:" + stamp(day));
            addLine(body, "DTEND;VALUE=DATE:" + stamp(day.addDays(1 + n % 3)));
        } else if (n % 4 == 2) {
            addLine(body, "DTSTART;TZID=Europe/Berlin:" + stamp(day) + "T100000");
            addLine(body, "DTEND;TZID=Europe/Berlin:" + stamp(day) + "T113000");
        } else if (n % 4 == 3) {
            // Runs over midnight in UTC. In Berlin it is 23:30 to 02:00 in winter but 00:30 to
            // 03:00 in summer, so there the start falls on the next day for part of the year.
            addLine(body, "DTSTART:" + stamp(day) + "T223000Z");
            addLine(body, "DTEND:" + stamp(day.addDays(1)) + "T010000Z");
        } else {
            // Picks the rule below: n = 0, 4, 8, 12 and 16 give kinds 0 to 4, and n = 20 starts
            // again at 0. Kind 4 is the all-day one, so its start, duration and exceptions are all
            // written as plain dates.
            const int kind = (n / 4) % 5;
            const QByteArray start = kind == 4
                                         ? "DTSTART;VALUE=DATE:" + stamp(day)
                                         : "DTSTART;TZID=Europe/Berlin:" + stamp(day) + "T090000";
            addLine(body, start);
            addLine(body, kind == 4 ? QByteArray("DURATION:P1D") : QByteArray("DURATION:PT1H"));
            // The order must match the kinds. Kind 0 names the weekday of its own start, so the
            // first occurrence fits the rule: 1 January 2019 is a Tuesday, dayOfWeek() is 2, the
            // offset is 2 and the two letters are TU. UNTIL is in UTC, as the standard asks when
            // the start has a time zone.
            const QByteArray rules[] = {
                "RRULE:FREQ=WEEKLY;BYDAY=" +
                    QByteArray(&"MOTUWETHFRSASU"[2 * (day.dayOfWeek() - 1)], 2),
                "RRULE:FREQ=WEEKLY;UNTIL=" + stamp(day.addYears(1)) + "T080000Z",
                "RRULE:FREQ=DAILY;COUNT=10", "RRULE:FREQ=MONTHLY;BYDAY=2TU", "RRULE:FREQ=YEARLY"};
            addLine(body, rules[kind]);
            // An EXDATE removes an occurrence only if it names that occurrence's exact start,
            // hence the same zone and time as DTSTART. The daily kind 2 still has its day 7 within
            // COUNT=10. Kind 3 gets none: it falls on second Tuesdays, which an offset from the
            // start day need not hit.
            if (kind != 3)
                addLine(body, kind == 4 ? "EXDATE;VALUE=DATE:" + stamp(day.addYears(1))
                                        : "EXDATE;TZID=Europe/Berlin:" + stamp(day.addDays(7)) +
                                              "T090000");
        }
        addLine(body, uid);
        addLine(body, title);
        addDetails(body, n);
        body += "END:VEVENT\r\n";

        if (n % 4 == 0 && (n / 4) % 5 != 3) {
            // A moved and a cancelled occurrence of the series.
            const bool allDay = (n / 4) % 5 == 4;
            // The exceptions keep clear of the excluded day. Kind 0 excludes day 7, moves day 14
            // and cancels day 21; the daily kind 2 uses days 2 and 3, before its excluded day 7.
            // The all-day series excludes the first anniversary, moves the second and cancels the
            // third.
            const QDate moved = allDay ? day.addYears(2) : day.addDays((n / 4) % 5 == 0 ? 14 : 2);
            const QDate cancelled =
                allDay ? day.addYears(3) : day.addDays((n / 4) % 5 == 0 ? 21 : 3);
            // Writes the value in the form the series itself uses, a date or a Berlin time, since
            // RECURRENCE-ID has to match the start of the occurrence it replaces. For all-day
            // series the time passed in is ignored.
            const auto when = [allDay](const char *name, const QDate &d, const char *time) {
                return allDay ? name + QByteArray(";VALUE=DATE:") + stamp(d)
                              : name + QByteArray(";TZID=Europe/Berlin:") + stamp(d) + time;
            };
            body += "BEGIN:VEVENT\r\n";
            addLine(body, when("RECURRENCE-ID", moved, "T090000"));
            // A timed occurrence moves to 15:00 on the next day, an all-day one just to the next
            // day.
            addLine(body, when("DTSTART", moved.addDays(1), "T150000"));
            addLine(body, allDay ? QByteArray("DURATION:P1D") : QByteArray("DURATION:PT1H"));
            // The UID shared with the series, together with RECURRENCE-ID, makes this a
            // replacement of one occurrence and not a separate event.
            addLine(body, uid);
            addLine(body, title + " (moved)");
            addDetails(body, n);
            body += "END:VEVENT\r\nBEGIN:VEVENT\r\n";
            addLine(body, when("RECURRENCE-ID", cancelled, "T090000"));
            addLine(body, when("DTSTART", cancelled, "T090000"));
            addLine(body, uid);
            // addDetails() is left out for this one because it would write STATUS:CONFIRMED as
            // well.
            addLine(body, "STATUS:CANCELLED");
            addLine(body, title);
            body += "END:VEVENT\r\n";
        }
    }
    body += "END:VCALENDAR\r\n";
    return body;
}

// Bodies a hostile publisher could send, each beside the ordinary calendar's first 100
// events: rules libical cannot finish, rules it would search second by second, series with
// COUNT far beyond the page, 50 series repeating every second, a 4 MiB unfolded title.
struct Hostile
{
    const char *name;
    // Whole VEVENT blocks without the calendar around them; measureHostile() puts the header
    // before them and END:VCALENDAR after.
    QByteArray events;
};

// Each copy gets a UID of its own, so the copies count as separate series. All start on 1 March
// 2024, within the first year of pages measureHostile() asks for.
QByteArray hostileSeries(const QByteArray &rule, int copies = 1)
{
    QByteArray events;
    for (int i = 0; i < copies; ++i)
        events += "BEGIN:VEVENT\r\nUID:hostile-" + QByteArray::number(i) +
                  "\r\nDTSTART:20240301T090000Z\r\nRRULE:" + rule +
                  "\r\nSUMMARY:Hostile\r\nEND:VEVENT\r\n";
    return events;
}

std::vector<Hostile> hostileBodies()
{
    // The first two rules have no occurrence at all: February has no 31st and no month has six
    // Mondays, so a search for the next one finds nothing to stop at. A COUNT of 100,000,000
    // seconds lasts about 1,157 days, into 2027, so the pages of 2030 lie after the end of that
    // series.
    return {
        {"every 30 s on Monday 31 February",
         hostileSeries("FREQ=MINUTELY;BYSECOND=0,30;BYDAY=MO;BYMONTH=2;BYMONTHDAY=31")},
        {"sixth Monday of the month, 100 series", hostileSeries("FREQ=MONTHLY;BYDAY=6MO", 100)},
        {"every second in April", hostileSeries("FREQ=SECONDLY;BYMONTH=4")},
        {"every second of minute 5 of 3 hours",
         hostileSeries("FREQ=SECONDLY;BYMONTHDAY=-20,-18,26;BYHOUR=0,16,18;BYMINUTE=5")},
        {"100 daily series, COUNT=100000000", hostileSeries("FREQ=DAILY;COUNT=100000000", 100)},
        {"50 series every second", hostileSeries("FREQ=SECONDLY", 50)},
        {"50 series every second, COUNT", hostileSeries("FREQ=SECONDLY;COUNT=100000000", 50)},
        {"50 series every second of 2 minutes, COUNT",
         hostileSeries("FREQ=SECONDLY;BYMINUTE=0,30;COUNT=100000000", 50)},
        {"4 MiB title", "BEGIN:VEVENT\r\nUID:long\r\nDTSTART:20240301T090000Z\r\nSUMMARY:" +
                            QByteArray(4 << 20, 'x') + "\r\nEND:VEVENT\r\n"},
    };
}

// The memory allocated and in use, in MiB (large blocks are mapped apart): what the model
// holds, whatever pages the allocator keeps.
double heapMiB()
{
    // Needs glibc. Callers subtract two readings, so what the process held before does not matter.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The list must not be empty, as the result of min_element() is dereferenced unchecked; the
// callers fill it in loops of a fixed, positive count.
double best(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

// Reading the generated calendar and its pages, first asked and asked again.
QByteArray measureCalendar()
{
    const QByteArray body = generatedCalendar();

    // Reading: libical's parser alone against the whole of add(), alternating rounds so both
    // see the same machine; the best round of each counts as the least disturbed.
    std::vector<double> parseTimes, freeTimes, addTimes;
    // Runs one pass more than `rounds`, since pass 0 is thrown away: eight passes give seven
    // times.
    for (int i = 0; i <= rounds; ++i) {
        icalcomponent *root = nullptr;
        // The caller owns the parsed tree, so it is released in the same pass, timed apart to keep
        // the cost out of the parse figure.
        const double parse = elapsedMs([&] { root = icalparser_parse_string(body.constData()); });
        const double release = elapsedMs([&] { icalcomponent_free(root); });
        // A new model in each pass, so add() starts from an empty one every time.
        CalendarData data;
        QString error;
        const double add = elapsedMs([&] { data.add(body, &error); });
        if (i == 0)
            continue; // warms the caches
        parseTimes.push_back(parse);
        freeTimes.push_back(release);
        addTimes.push_back(add);
    }

    // Pages: the 42 days shown for each month of 2023 to 2025, timed events on. The first
    // request of a page is measured apart: it steps the COUNT series for the first time.
    CalendarData data;
    QString error;
    data.add(body, &error);
    double worstFirst = 0, sumFirst = 0, worstPage = 0, sumPages = 0;
    // Overwritten by every page, so in the end it holds the marks of the last one, December 2025.
    qsizetype marks = 0;
    int pages = 0;
    for (QDate month(2023, 1, 1); month < QDate(2026, 1, 1); month = month.addMonths(1), ++pages) {
        // The Monday on or before the 1st. 1 January 2023 is a Sunday, dayOfWeek() is 7, so the
        // page starts six days earlier, on 26 December, and ends 41 days later, on 5 February.
        const QDate first = month.addDays(1 - month.dayOfWeek());
        const QDate last = first.addDays(41);
        // Has to come before the repeated requests below, which would otherwise take the
        // first-time work out of this figure.
        const double firstAsk = elapsedMs([&] { data.events(first, last, true); });
        worstFirst = std::max(worstFirst, firstAsk);
        sumFirst += firstAsk;
        std::vector<double> times;
        for (int i = 0; i < pageRounds; ++i)
            times.push_back(elapsedMs([&] { marks = data.events(first, last, true).size(); }));
        // The slowest page is judged by its best round, so one disturbed round does not make a
        // page look slow.
        worstPage = std::max(worstPage, best(times));
        sumPages += best(times);
    }

    // The error text is printed so that a failed read shows beside the times.
    std::printf("calendar: %d events, %lld bytes, error \"%s\"\n", eventCount,
                static_cast<long long>(body.size()), qPrintable(error));
    std::printf("icalparser_parse_string:      %8.2f ms (best of %d)\n", best(parseTimes), rounds);
    std::printf("icalcomponent_free:           %8.2f ms (best of %d)\n", best(freeTimes), rounds);
    std::printf("CalendarData::add:            %8.2f ms (best of %d)\n", best(addTimes), rounds);
    std::printf("ratio add / parse:            %8.2f\n", best(addTimes) / best(parseTimes));
    std::printf("page of 42 days, mean:        %8.3f ms (%d pages, best of %d each)\n",
                sumPages / pages, pages, pageRounds);
    std::printf("page of 42 days, worst:       %8.3f ms (last page: %lld marks)\n", worstPage,
                static_cast<long long>(marks));
    std::printf("page of 42 days, first ask:   %8.3f ms mean, %.3f ms at worst (paging on "
                "month by month)\n",
                sumFirst / pages, worstFirst);

    return body;
}

void measureColdPages()
{
    QString error;
    // Pages never asked before with a calendar of 200 and of 20,000 events: after the page of
    // this month, seven pages a year to three years on, four months apart so that none shares
    // a month with another. Each size in a fresh model, three rounds; the median of all.
    std::printf("cold pages (never asked, no month shared), median of 21, and memory\n");
    double coldMedian[2] = {0, 0};
    const int sizes[] = {200, 20000};
    for (int s = 0; s < 2; ++s) {
        const QByteArray sized = BenchmarkCalendar::generated(sizes[s], 0, 1, vtimezone);
        std::vector<double> cold;
        double readMs = 0, before = 0, afterRead = 0, afterPages = 0;
        for (int round = 0; round < 3; ++round) {
            // Heap readings come from the first round only. This one is taken after the text was
            // generated, so the text is not counted as memory of the model.
            if (round == 0)
                before = heapMiB();
            CalendarData calendar;
            // Overwritten in each round: the read time printed is that of the third.
            readMs = elapsedMs([&] { calendar.add(sized, &error); });
            if (round == 0)
                afterRead = heapMiB();
            const QDate today = QDate::currentDate();
            // Any day of a month gives the Monday its page starts on: 15 August 2024 goes to
            // Thursday the 1st and from there back three days to 29 July.
            const auto pageOf = [](const QDate &month) {
                const QDate start(month.year(), month.month(), 1);
                return start.addDays(1 - start.dayOfWeek());
            };
            // Asked but not timed, so work done once for the first page stays out of the cold
            // figures. It is the eighth of the 8 pages in the heap figure.
            calendar.events(pageOf(today), pageOf(today).addDays(41), true);
            // Gives 12, 16 and so on to 36, seven pages a round and 21 in all. A page reaches at
            // most into the month before and the one after, so pages 12 and 16 touch months 11 to
            // 13 and 15 to 17.
            for (int months = 12; months <= 36; months += 4) {
                const QDate first = pageOf(today.addMonths(months));
                cold.push_back(elapsedMs([&] { calendar.events(first, first.addDays(41), true); }));
            }
            if (round == 0)
                afterPages = heapMiB();
        }
        std::sort(cold.begin(), cold.end());
        // With 21 sorted times this is element 10, the middle one.
        coldMedian[s] = cold[cold.size() / 2];
        std::printf("  %5d events: read %7.1f ms, cold page %7.2f ms (min %.2f, max %.2f), "
                    "heap +%.1f MiB read, +%.1f MiB after 8 pages\n",
                    sizes[s], readMs, coldMedian[s], cold.front(), cold.back(), afterRead - before,
                    afterPages - afterRead);
    }
    std::printf("  ratio 20,000 / 200: %.1f\n", coldMedian[1] / coldMedian[0]);
}

// Working out ahead the months around the page shown, as the engine does in idle time: the
// time each reach takes (in one-second calls), the memory it holds, and then a page within
// the reach and one beyond it.
void measurePrepared()
{
    std::printf("\nprepared ahead around this month, 20,000 events (200 in brackets)\n");
    const int sizes[] = {20000, 200};
    QString error;
    // The first index is the calendar size, with 20,000 events at 0, the reverse of
    // measureColdPages(). In the second, 0 stands for the state before any preparing and r + 1 for
    // reach r, so times[s][0] stays unused.
    double times[2][4] = {}, memory[2][4] = {}, within[2] = {}, beyond[2] = {};
    const int reaches[] = {12, 24, 36};
    for (int s = 0; s < 2; ++s) {
        const QByteArray sized = BenchmarkCalendar::generated(sizes[s], 0, 1, vtimezone);
        const double before = heapMiB();
        CalendarData calendar;
        calendar.add(sized, &error);
        const QDate today = QDate::currentDate();
        const QDate month(today.year(), today.month(), 1);
        const QDate first = month.addDays(1 - month.dayOfWeek());
        calendar.events(first, first.addDays(41), true);
        memory[s][0] = heapMiB() - before;
        for (int r = 0; r < 3; ++r) {
            // All reaches run on the same model in growing order, so each time is what the wider
            // reach takes on top of the one before, while the memory is the total since `before`.
            times[s][r + 1] = elapsedMs([&] {
                // prepare() is called until it returns true. The range takes whole months on both
                // sides: from June 2024 a reach of 12 runs from 1 June 2023 to 30 June 2025.
                while (!calendar.prepare(month.addMonths(-reaches[r]),
                                         month.addMonths(reaches[r] + 1).addDays(-1), true)) {
                }
            });
            memory[s][r + 1] = heapMiB() - before;
        }
        const auto pageAt = [&](int months) {
            const QDate start = month.addMonths(months);
            const QDate page = start.addDays(1 - start.dayOfWeek());
            return elapsedMs([&] { calendar.events(page, page.addDays(41), true); });
        };
        // 24 months lies inside the widest reach of 36 and 48 outside it, even with the days of
        // neighbouring months on the page. Both must follow the preparing loop.
        within[s] = pageAt(24);
        beyond[s] = pageAt(48);
    }
    std::printf("  model read, this month shown:  heap +%.1f MiB (+%.1f)\n", memory[0][0],
                memory[1][0]);
    for (int r = 0; r < 3; ++r)
        std::printf("  then +-%d months: %8.0f ms (%.0f), heap +%.1f MiB (+%.1f)\n", reaches[r],
                    times[0][r + 1], times[1][r + 1], memory[0][r + 1], memory[1][r + 1]);
    std::printf("  page two years on, prepared: %7.2f ms (%.2f)\n", within[0], within[1]);
    std::printf("  page four years on, beyond:  %7.2f ms (%.2f)\n", beyond[0], beyond[1]);
}

void measureHostile(const QByteArray &body)
{
    QString error;
    // Hostile bodies: reading, then the twelve pages of 2024 and 2030 each asked for the first
    // time, the slowest page counted.
    const qsizetype cut = body.indexOf("BEGIN:VEVENT\r\nDTSTART", 0);
    // Each step finds the next END:VEVENT line and passes its 12 octets, line end included, so the
    // result is just behind the 100th block. Moved and cancelled occurrences count as blocks too.
    // The text must hold at least 100 of them, because a failed search is not checked.
    qsizetype hundredth = cut;
    for (int i = 0; i < 100; ++i)
        hundredth = body.indexOf("END:VEVENT\r\n", hundredth) + 12;
    const QByteArray ordinary = body.left(hundredth);
    std::printf("\nhostile bodies (with 100 ordinary events): read, slowest first page, "
                "notes\n");
    for (const Hostile &hostile : hostileBodies()) {
        // The cut-off text still has the calendar header and the time zone but no END:VCALENDAR,
        // which is added here after the hostile events.
        const QByteArray text = ordinary + hostile.events + "END:VCALENDAR\r\n";
        CalendarData calendar;
        const double read = elapsedMs([&] { calendar.add(text, &error); });
        double slowest = 0;
        // One model serves both years, so the pages of 2030 are asked when those of 2024 are
        // already worked out.
        for (int year : {2024, 2030}) {
            for (QDate month(year, 1, 1); month.year() == year; month = month.addMonths(1)) {
                const QDate first = month.addDays(1 - month.dayOfWeek());
                slowest = std::max(
                    slowest, elapsedMs([&] { calendar.events(first, first.addDays(41), true); }));
            }
        }
        std::printf("  %-40s %8.1f ms %8.1f ms  %lld\n", hostile.name, read, slowest,
                    static_cast<long long>(calendar.notes().size()));
    }
}

} // namespace

// Without arguments it runs every part; "cold" only the sized calendars' pages and preparing.
int main(int argc, char *argv[])
{
    // This way skips generatedCalendar() altogether, as both parts make their own sized calendars.
    if (argc > 1 && qstrcmp(argv[1], "cold") == 0) {
        measureColdPages();
        measurePrepared();
        return 0;
    }
    const QByteArray body = measureCalendar();
    std::printf("\n");
    measureColdPages();
    measurePrepared();
    measureHostile(body);
    return 0;
}
