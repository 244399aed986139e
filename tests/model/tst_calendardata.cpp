#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <ctime>

#include "model/calendardata.h"

namespace {

// The pages of the month grid: six weeks from the Monday on or before the first.
const QDate januaryFirst(2024, 1, 1), januaryLast(2024, 2, 11);
// 1 February 2024 is a Thursday, so the page begins on Monday 29 January and ends 41 days later,
// on 10 March. It overlaps the January page by two weeks, so one event can be expected on both.
const QDate februaryFirst(2024, 1, 29), februaryLast(2024, 3, 10);
// 1 March 2024 is a Friday: four days back is 26 February, and 41 days on from there is 7 April.
const QDate marchFirst(2024, 2, 26), marchLast(2024, 4, 7);
// 1 April 2024 is itself a Monday, so this page has no days of the month before.
const QDate aprilFirst(2024, 4, 1), aprilLast(2024, 5, 12);

// Returns the whole file as raw bytes, so a byte order mark and the line endings reach the parser
// as they were written. The directory macro has to be a string literal, because it is joined to
// "/" at compile time.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + name);
    // A missing file ends the whole run. The helper returns a value and is also called while test
    // tables are filled, where a failed check could not stop the caller.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// "day|title" for all-day events, "day|HH:mm|title" for timed ones.
QStringList describe(const EventList &events)
{
    // The lines keep the order of the list, so comparing them checks how events are sorted within
    // a day as well as which ones are there.
    QStringList lines;
    for (const Event &event : events) {
        QString line = event.date().toString(Qt::ISODate) + QLatin1Char('|');
        // An invalid time is how an all-day event is told from a timed one. An event at midnight
        // has a valid time and is written with 00:00.
        if (event.time().isValid())
            line += event.time().toString(QStringLiteral("HH:mm|"));
        // An event without a title leaves the bar at the end of its line, as in "2024-03-15|".
        lines << line + event.title();
    }
    return lines;
}

// The expectation for the zone this run is in (TZ, set by the test runs).
QStringList inZone(const QStringList &utc, const QStringList &losAngeles,
                   const QStringList &auckland)
{
    // The variable is compared as text, so another name for the same zone does not match. Lists
    // are chosen while the table is filled, which means a row holds the expectation for one zone
    // only.
    const QByteArray zone = qgetenv("TZ");
    if (zone == "America/Los_Angeles")
        return losAngeles;
    if (zone == "Pacific/Auckland")
        return auckland;
    // An unset or different TZ ends the run, because no list here would fit it and each timed
    // comparison would fail without telling why.
    if (zone != "UTC")
        qFatal("run with TZ=UTC, America/Los_Angeles or Pacific/Auckland");
    return utc;
}

} // namespace

// Qt Test runs the private slots. One whose name ends in _data fills the table for the slot of the
// same name, which is then called once for each row; the others run once. Each test builds its own
// models, so none relies on what another one read. A new slot must be declared here to be run.
class TestCalendarData : public QObject
{
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void rejectsWhatIsNotICalendar_data();
    void rejectsWhatIsNotICalendar();
    void readsKeptFuzzInputs();
    void zoneWithRunawayRuleIsLookedUpByName();
    void pagingKeepsSeriesWhole();
    void overridesMeetTheirSeriesAcrossBodies();
    void refreshHint_data();
    void refreshHint();
    void calendarsOwnName_data();
    void calendarsOwnName();
    void hostileBodiesFinish_data();
    void hostileBodiesFinish();
    void dayKeepsBoundedList();
    void eventsKnowTheirSpan();
    void seriesWithinTheDayShowTheirFirstTime();
    void countSeriesContinuesFromEarlierPages();
    void readsRealWorldQuirks_data();
    void readsRealWorldQuirks();
    void otherCalendarSystems();
    void seriesOnlyInTheirMonths_data();
    void seriesOnlyInTheirMonths();
    void keptOccurrencesMatchAFreshModel_data();
    void keptOccurrencesMatchAFreshModel();
    void anotherZoneMovesWhatWasKept();
};

void TestCalendarData::marks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("timed");
    QTest::addColumn<QStringList>("expected");

    // Titles: none, one in Latin-1, one with escapes to undo.
    QTest::newRow("single all-day")
        << "single.ics" << marchFirst << marchLast << false
        << QStringList{"2024-03-12|Dentist", "2024-03-15|", "2024-03-18|Café crème",
                       "2024-03-19|Café , ; \\ \n done"};
    QTest::newRow("multi-day into the next month")
        << "multiday.ics" << januaryFirst << januaryLast << false
        << QStringList{"2024-01-26|Conference", "2024-01-27|Conference", "2024-01-28|Conference",
                       "2024-01-29|Conference", "2024-01-30|Conference", "2024-01-30|Ski trip",
                       "2024-01-31|Ski trip",   "2024-02-01|Ski trip",   "2024-02-02|Ski trip"};
    QTest::newRow("multi-day begun before the page")
        << "multiday.ics" << februaryFirst << februaryLast << false
        << QStringList{"2024-01-29|Conference", "2024-01-30|Conference", "2024-01-30|Ski trip",
                       "2024-01-31|Ski trip",   "2024-02-01|Ski trip",   "2024-02-02|Ski trip"};
    QTest::newRow("DTEND equal, missing, before; DURATION")
        << "ends.ics" << marchFirst << marchLast << false
        << QStringList{
               "2024-03-04|Same end",   "2024-03-06|No end",     "2024-03-11|End before start",
               "2024-03-13|Three days", "2024-03-14|Three days", "2024-03-15|Three days",
               "2024-03-20|One week",   "2024-03-21|One week",   "2024-03-22|One week",
               "2024-03-23|One week",   "2024-03-24|One week",   "2024-03-25|One week",
               "2024-03-26|One week"};
    // An RDATE adds a day; one naming a day the rule gives already adds nothing.
    QTest::newRow("weekly with COUNT, RDATE")
        << "weekly-count.ics" << marchFirst << marchLast << false
        << QStringList{"2024-03-05|Course", "2024-03-12|Course", "2024-03-19|Course",
                       "2024-03-26|Course", "2024-03-28|Course"};
    QTest::newRow("weekly with COUNT, after its end")
        << "weekly-count.ics" << aprilFirst << aprilLast << false << QStringList{};
    QTest::newRow("weekly with UNTIL")
        << "weekly-until.ics" << marchFirst << marchLast << false
        << QStringList{"2024-03-04|Yoga", "2024-03-11|Yoga", "2024-03-18|Yoga"};
    // UNTIL in UTC ends a series written in Berlin time on its last occurrence, included.
    QTest::newRow("weekly with UNTIL, timed")
        << "weekly-until.ics" << marchFirst << marchLast << true
        << inZone({"2024-03-04|Yoga", "2024-03-06|18:00|Choir", "2024-03-11|Yoga",
                   "2024-03-13|18:00|Choir", "2024-03-18|Yoga", "2024-03-20|18:00|Choir"},
                  {"2024-03-04|Yoga", "2024-03-06|10:00|Choir", "2024-03-11|Yoga",
                   "2024-03-13|11:00|Choir", "2024-03-18|Yoga", "2024-03-20|11:00|Choir"},
                  {"2024-03-04|Yoga", "2024-03-07|07:00|Choir", "2024-03-11|Yoga",
                   "2024-03-14|07:00|Choir", "2024-03-18|Yoga", "2024-03-21|07:00|Choir"});
    QTest::newRow("endless series years after its start")
        << "endless.ics" << marchFirst << marchLast << false
        << QStringList{"2024-02-26|Bins",     "2024-03-04|Bins", "2024-03-11|Bins",
                       "2024-03-12|Birthday", "2024-03-18|Bins", "2024-03-25|Bins",
                       "2024-04-01|Bins"};
    QTest::newRow("EXDATE") << "exdate.ics" << marchFirst << marchLast << false
                            << QStringList{"2024-03-05|Piano", "2024-03-19|Piano",
                                           "2024-04-02|Piano"};
    // One EXDATE in the series' zone, one in UTC: both match their occurrence.
    QTest::newRow("EXDATE, timed") << "exdate.ics" << marchFirst << marchLast << true
                                   << inZone({"2024-03-04|09:00|Standup", "2024-03-05|Piano",
                                              "2024-03-19|Piano", "2024-04-02|Piano"},
                                             {"2024-03-04|01:00|Standup", "2024-03-05|Piano",
                                              "2024-03-19|Piano", "2024-04-02|Piano"},
                                             {"2024-03-04|22:00|Standup", "2024-03-05|Piano",
                                              "2024-03-19|Piano", "2024-04-02|Piano"});
    QTest::newRow("moved occurrences")
        << "moved.ics" << marchFirst << marchLast << false
        << QStringList{"2024-03-05|Team lunch", "2024-03-14|Team lunch (Thursday)",
                       "2024-03-19|Team lunch"};
    QTest::newRow("occurrence moved into another month")
        << "moved.ics" << aprilFirst << aprilLast << false
        << QStringList{"2024-04-10|Team lunch (April)"};
    QTest::newRow("orphan override") << "orphan.ics" << marchFirst << marchLast << false
                                     << QStringList{"2024-03-08|Moved alone"};
    QTest::newRow("cancelled event and occurrence")
        << "cancelled.ics" << marchFirst << marchLast << false
        << QStringList{"2024-03-20|Workshop", "2024-03-22|Workshop"};
    QTest::newRow("Outlook, timed events off")
        << "outlook.ics" << marchFirst << marchLast << false
        << QStringList{"2024-03-11|Cleaning", "2024-03-18|Offsite", "2024-03-19|Offsite",
                       "2024-03-25|Cleaning"};
    // Windows zone names with and without a VTIMEZONE; an unknown one stays floating. The
    // all-day series and its EXDATE keep their written dates in every zone.
    QTest::newRow("Outlook, timed events on")
        << "outlook.ics" << marchFirst << marchLast << true
        << inZone({"2024-03-11|Cleaning", "2024-03-12|19:00|Board meeting",
                   "2024-03-14|16:00|Vendor call", "2024-03-15|08:30|Gym", "2024-03-18|Offsite",
                   "2024-03-19|Offsite", "2024-03-25|Cleaning"},
                  {"2024-03-11|Cleaning", "2024-03-12|12:00|Board meeting",
                   "2024-03-14|09:00|Vendor call", "2024-03-15|08:30|Gym", "2024-03-18|Offsite",
                   "2024-03-19|Offsite", "2024-03-25|Cleaning"},
                  {"2024-03-11|Cleaning", "2024-03-13|08:00|Board meeting",
                   "2024-03-15|05:00|Vendor call", "2024-03-15|08:30|Gym", "2024-03-18|Offsite",
                   "2024-03-19|Offsite", "2024-03-25|Cleaning"});
    QTest::newRow("timed events off")
        << "floating.ics" << marchFirst << marchLast << false << QStringList{"2024-03-13|Holiday"};
    QTest::newRow("floating and UTC near midnight")
        << "floating.ics" << marchFirst << marchLast << true
        << inZone({"2024-03-12|23:30|Late show", "2024-03-12|23:30|Call", "2024-03-13|Holiday",
                   "2024-03-13|23:30|Late show", "2024-03-13|06:00|Night flight"},
                  {"2024-03-12|16:30|Call", "2024-03-12|23:00|Night flight",
                   "2024-03-12|23:30|Late show", "2024-03-13|Holiday",
                   "2024-03-13|23:00|Night flight", "2024-03-13|23:30|Late show"},
                  {"2024-03-12|23:30|Late show", "2024-03-13|Holiday", "2024-03-13|23:30|Late show",
                   "2024-03-13|12:30|Call", "2024-03-13|19:00|Night flight"});
    // Damaged events lose only what is damaged; the rest of the calendar shows.
    QTest::newRow("damaged events")
        << "damaged.ics" << marchFirst << marchLast << false
        << QStringList{"2024-03-07|Unreadable rule", "2024-03-08|Stray line",
                       "2024-03-12|Unreadable end"};
    // Times the clocks skip when they go forward read as the hour after.
    QTest::newRow("times skipped by daylight saving")
        << "gaps.ics" << QDate(2024, 3, 1) << QDate(2024, 9, 30) << true
        << inZone({"2024-03-10|02:30|Early run", "2024-03-31|01:30|Night shift",
                   "2024-09-29|02:30|Early swim"},
                  {"2024-03-10|03:30|Early run", "2024-03-30|18:30|Night shift",
                   "2024-09-29|02:30|Early swim"},
                  {"2024-03-10|02:30|Early run", "2024-03-31|14:30|Night shift",
                   "2024-09-29|03:30|Early swim"});
    // The calendar's own VTIMEZONE wins over the zone database's rules for the same name
    // (Brazil kept daylight saving time until 2019), even when it comes after the event.
    QTest::newRow("own VTIMEZONE before the IANA zone")
        << "own-zone.ics" << januaryFirst << januaryLast << true
        << inZone({"2024-01-15|12:00|Carnival planning"}, {"2024-01-15|04:00|Carnival planning"},
                  {"2024-01-16|01:00|Carnival planning"});
    // RSCALE's SKIP=FORWARD moves a day the month lacks to the first of the next month, and
    // such a moved occurrence counts towards COUNT.
    QTest::newRow("SKIP=FORWARD into the next month")
        << "skip.ics" << QDate(2012, 1, 1) << QDate(2016, 3, 31) << false
        << QStringList{"2012-02-29|Leap day",          "2012-02-29|Leap day, counted",
                       "2012-07-31|Month end",         "2012-10-01|Month end",
                       "2012-12-01|Month end",         "2013-03-01|Leap day",
                       "2013-03-01|Leap day, counted", "2014-03-01|Leap day",
                       "2014-03-01|Leap day, counted", "2015-03-01|Leap day",
                       "2015-03-01|Leap day, counted", "2016-02-29|Leap day"};
    // Of a property an event may hold once, the first counts: a second DTSTART (a typo for
    // DTEND), DTEND, DURATION, SUMMARY, STATUS or UID is passed over.
    QTest::newRow("properties given twice")
        << "repeated.ics" << marchFirst << marchLast << true
        << inZone({"2024-03-04|Swim", "2024-03-12|12:00|Lunch", "2024-03-13|Swim (Wednesday)",
                   "2024-03-18|Swim", "2024-03-20|09:00|Call"},
                  {"2024-03-04|Swim", "2024-03-12|05:00|Lunch", "2024-03-13|Swim (Wednesday)",
                   "2024-03-18|Swim", "2024-03-20|02:00|Call"},
                  {"2024-03-04|Swim", "2024-03-13|Swim (Wednesday)", "2024-03-13|01:00|Lunch",
                   "2024-03-18|Swim", "2024-03-20|22:00|Call"});
    QTest::newRow("BOM, CRLF, folded line") << "bom.ics" << marchFirst << marchLast << false
                                            << QStringList{"2024-03-20|Spring equinox"};
    // The second calendar's own VTIMEZONE carries a name no zone database knows.
    QTest::newRow("two VCALENDARs") << "two-calendars.ics" << marchFirst << marchLast << true
                                    << inZone({"2024-03-04|First", "2024-03-04|23:30|Second"},
                                              {"2024-03-04|First", "2024-03-04|15:30|Second"},
                                              {"2024-03-04|First", "2024-03-05|12:30|Second"});
}

// Runs one row: reads the file, asks for the page and compares the lines.
void TestCalendarData::marks()
{
    QFETCH(QString, file);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, timed);
    QFETCH(QStringList, expected);

    CalendarData data;
    // The text is set beforehand so that an add() that succeeds must empty it, not just leave it
    // alone.
    QString error = QStringLiteral("untouched");
    QVERIFY(data.add(fixture(file), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(describe(data.events(first, last, timed)), expected);
    // Asking again gives the same answer: nothing is used up by the first expansion.
    QCOMPARE(describe(data.events(first, last, timed)), expected);
}

void TestCalendarData::rejectsWhatIsNotICalendar_data()
{
    // Each body must make add() return false and give a reason. A calendar without events is a
    // different case: it is accepted, as refreshHint() relies on.
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n  \n");
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("sign-in page") << QByteArray(
        "<!DOCTYPE html>\n<html><head><title>Sign "
        "in</title></head><body><form></form></body></html>\n");
    QTest::newRow("plain 404") << QByteArray("404 Not Found\n");
    QTest::newRow("JSON") << QByteArray("{\"error\": \"unauthorized\"}");
    // The length is given because the bytes include zeros. Without it the array would stop at the
    // first one and hold 8 bytes, not 16.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("vCard") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Fred\nEND:VCARD\n");
    // The first 120 bytes keep the start of a real calendar but lose its end, so the body is
    // refused even though it opens correctly.
    QTest::newRow("cut short") << fixture(QStringLiteral("single.ics")).left(120);
    // A complete calendar followed by one that breaks off is refused as a whole; the first half
    // does not make the body acceptable.
    QTest::newRow("second calendar cut short")
        << fixture(QStringLiteral("single.ics")) + "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n";
}

// Offers the bad body to a model that already holds a good one, so that a refusal which changed or
// emptied the model would show.
void TestCalendarData::rejectsWhatIsNotICalendar()
{
    QFETCH(QByteArray, body);

    CalendarData data;
    QString error;
    QVERIFY(data.add(fixture(QStringLiteral("single.ics")), &error));
    QVERIFY(!data.add(body, &error));
    QVERIFY(!error.isEmpty());
    // What was read before stays.
    QCOMPARE(describe(data.events(marchFirst, marchLast, false)),
             QStringList({"2024-03-12|Dentist", "2024-03-15|", "2024-03-18|Café crème",
                          "2024-03-19|Café , ; \\ \n done"}));
}

// Kept inputs are found by their file name, so a new one is tested as soon as it lies in the data
// directory with the "fuzz-" prefix.
void TestCalendarData::readsKeptFuzzInputs()
{
    // Bodies the fuzzer once broke the model with: each reads to an end, marks within range.
    const QDir data(QStringLiteral(DATEWICK_TEST_DATA_DIR));
    const QStringList inputs = data.entryList({QStringLiteral("fuzz-*")}, QDir::Files);
    // With a wrong directory the loop below would check nothing and the test would pass; this line
    // makes that a failure.
    QVERIFY(!inputs.isEmpty());
    for (const QString &name : inputs) {
        CalendarData calendar;
        QString error;
        // The result is ignored on purpose. A damaged body may be refused or read; what counts is
        // that the call returns and that nothing is marked outside the page.
        calendar.add(fixture(name), &error);
        for (const Event &event : calendar.events(marchFirst, marchLast, true))
            QVERIFY2(event.date() >= marchFirst && event.date() <= marchLast, qPrintable(name));
    }
}

void TestCalendarData::zoneWithRunawayRuleIsLookedUpByName()
{
    // A zone whose onset repeats hourly from 1601 would cost libical tens of
    // millions of steps for an event ending in 4048; the body's definition is
    // set aside and the Windows name gives the zone instead.
    CalendarData calendar;
    QString error;
    // The body must be accepted although its zone definition is not used: setting the definition
    // aside is no reason to refuse the calendar.
    QVERIFY2(calendar.add(fixture(QStringLiteral("fuzz-hourly-zone.ics")), &error),
             qPrintable(error));
    // The expected time is worked out by Qt, not written down, so this holds in any zone. 20:00 in
    // Berlin is 19:00 UTC in winter, which is 12:00 in Los Angeles and 08:00 on the 13th in
    // Auckland.
    const QDateTime start(QDate(2024, 3, 12), QTime(20, 0), QTimeZone("Europe/Berlin"));
    const QDateTime local = start.toLocalTime();
    // The range is the single local day the event falls on. First and last day are both part of
    // the range, so equal dates ask for one day.
    const EventList events = calendar.events(local.date(), local.date(), true);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().title(), QStringLiteral("Board meeting"));
    QCOMPARE(events.first().time(), local.time());
}

void TestCalendarData::pagingKeepsSeriesWhole()
{
    // Series are expanded as far as the pages asked so far and kept: a page asked later,
    // after or before, must still see every occurrence. Twenty Mondays from New Year.
    const QByteArray twenty = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:twenty\n"
                              "DTSTART;VALUE=DATE:20240101\nRRULE:FREQ=WEEKLY;COUNT=20\n"
                              "SUMMARY:Class\nEND:VEVENT\nEND:VCALENDAR\n";
    CalendarData data;
    QString error;
    QVERIFY(data.add(twenty, &error));
    // A second body adds to the model. Both series fall on Mondays, and on each shared day the
    // lists below expect Class, which was added first, ahead of Bins.
    QVERIFY(data.add(fixture(QStringLiteral("endless.ics")), &error));
    QCOMPARE(describe(data.events(januaryFirst, januaryLast, false)),
             QStringList({"2024-01-01|Class", "2024-01-01|Bins", "2024-01-08|Class",
                          "2024-01-08|Bins", "2024-01-15|Class", "2024-01-15|Bins",
                          "2024-01-22|Class", "2024-01-22|Bins", "2024-01-29|Class",
                          "2024-01-29|Bins", "2024-02-05|Class", "2024-02-05|Bins"}));
    // April is asked straight after January, which skips a part of the year. The twentieth Monday
    // is 13 May, a day after this page ends, so COUNT does not cut the series yet.
    QCOMPARE(describe(data.events(aprilFirst, aprilLast, false)),
             QStringList({"2024-04-01|Class", "2024-04-01|Bins", "2024-04-08|Class",
                          "2024-04-08|Bins", "2024-04-15|Class", "2024-04-15|Bins",
                          "2024-04-22|Class", "2024-04-22|Bins", "2024-04-29|Class",
                          "2024-04-29|Bins", "2024-05-06|Class", "2024-05-06|Bins"}));
    // Now the page in between. Its days lie before the point the series has already reached, so
    // they must come from what was kept or be worked out again.
    QCOMPARE(
        describe(data.events(marchFirst, marchLast, false)),
        QStringList({"2024-02-26|Class", "2024-02-26|Bins", "2024-03-04|Class", "2024-03-04|Bins",
                     "2024-03-11|Class", "2024-03-11|Bins", "2024-03-12|Birthday",
                     "2024-03-18|Class", "2024-03-18|Bins", "2024-03-25|Class", "2024-03-25|Bins",
                     "2024-04-01|Class", "2024-04-01|Bins"}));
}

void TestCalendarData::overridesMeetTheirSeriesAcrossBodies()
{
    // A CalDAV calendar hands over one resource at a time, in any order. The times fall on the
    // same days in every zone these tests run in.
    const QByteArray moved = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:series-9\n"
                             "RECURRENCE-ID:20240306T090000Z\nDTSTART:20240307T100000Z\n"
                             "DURATION:PT1H\nSUMMARY:Review (moved)\nEND:VEVENT\nEND:VCALENDAR\n";
    // 10:00 in Berlin on 4, 5 and 6 March is 09:00 UTC. The override above names 09:00 UTC on 6
    // March and so means the third occurrence, though the two bodies write the time differently.
    const QByteArray master = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:series-9\n"
                              "DTSTART;TZID=Europe/Berlin:20240304T100000\nDURATION:PT1H\n"
                              "RRULE:FREQ=DAILY;COUNT=3\nSUMMARY:Review\nEND:VEVENT\n"
                              "END:VCALENDAR\n";
    // This one names the first occurrence, 4 March, in the zone of the series, and cancels it
    // without moving it.
    const QByteArray cancelled = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:series-9\n"
                                 "RECURRENCE-ID;TZID=Europe/Berlin:20240304T100000\n"
                                 "DTSTART;TZID=Europe/Berlin:20240304T100000\nSTATUS:CANCELLED\n"
                                 "SUMMARY:Review\nEND:VEVENT\nEND:VCALENDAR\n";
    // Joins day, title and calendar name for 1 to 10 March. The name tells which body an event
    // came from, which describe() does not show.
    const auto shown = [](const CalendarData &data) {
        QStringList days;
        for (const Event &event : data.events(QDate(2024, 3, 1), QDate(2024, 3, 10), true))
            days << event.date().toString(Qt::ISODate) + QLatin1Char(' ') + event.title() +
                        QLatin1Char(' ') + event.calendarName();
        return days;
    };

    CalendarData data;
    QVERIFY(data.isEmpty());
    QString error;
    // The override comes first, with no series known for its UID, and stands alone on 7 March.
    QVERIFY(data.add(moved, &error, QStringLiteral("Work")));
    QCOMPARE(shown(data), QStringList({"2024-03-07 Review (moved) Work"}));
    QVERIFY(data.add(master, &error, QStringLiteral("Team")));
    // Once the series arrives, its occurrence on the 6th gives way to the override kept from
    // before. Each event keeps the name its own body was added with, so Work and Team appear side
    // by side for one UID.
    QCOMPARE(shown(data), QStringList({"2024-03-04 Review Team", "2024-03-05 Review Team",
                                       "2024-03-07 Review (moved) Work"}));
    // An override arriving after the series was shown still takes its occurrence away.
    QVERIFY(data.add(cancelled, &error, QStringLiteral("Team")));
    QCOMPARE(shown(data),
             QStringList({"2024-03-05 Review Team", "2024-03-07 Review (moved) Work"}));

    // clear() must drop the overrides as well as the series; otherwise the moved one would still
    // show.
    data.clear();
    QVERIFY(data.isEmpty());
    QVERIFY(shown(data).isEmpty());
}

void TestCalendarData::refreshHint_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<qint64>("seconds");

    // Zero stands for a calendar that gives no hint.
    QTest::newRow("none") << QByteArray() << qint64(0);
    QTest::newRow("REFRESH-INTERVAL")
        << QByteArray("REFRESH-INTERVAL;VALUE=DURATION:PT2H\n") << qint64(7200);
    QTest::newRow("X-PUBLISHED-TTL") << QByteArray("X-PUBLISHED-TTL:P1D\n") << qint64(86400);
    // The standard property comes second in the body and still wins, so the choice depends on the
    // name and not on the order: 30 minutes are 1800 seconds.
    QTest::newRow("both: the standard one counts")
        << QByteArray("X-PUBLISHED-TTL:PT1H\nREFRESH-INTERVAL;VALUE=DURATION:PT30M\n")
        << qint64(1800);
    // A duration that cannot be read counts as no hint. The body itself must still be accepted.
    QTest::newRow("malformed") << QByteArray("X-PUBLISHED-TTL:often\n") << qint64(0);
}

// Reads two bodies into one model and asks for the hint after each.
void TestCalendarData::refreshHint()
{
    QFETCH(QByteArray, properties);
    QFETCH(qint64, seconds);

    CalendarData data;
    QString error;
    // The hint is the last body's: an earlier one's does not linger.
    QVERIFY(
        data.add("BEGIN:VCALENDAR\nVERSION:2.0\nX-PUBLISHED-TTL:PT5H\nEND:VCALENDAR\n", &error));
    // Five hours must be in place first, so that a row expecting 0 proves the old value was
    // replaced.
    QCOMPARE(data.refreshHintSeconds(), qint64(5 * 3600));
    // The property lines are put between header and end as they are, so each row has to bring its
    // own line break.
    QVERIFY(data.add("BEGIN:VCALENDAR\nVERSION:2.0\n" + properties + "END:VCALENDAR\n", &error));
    QCOMPARE(data.refreshHintSeconds(), seconds);
}

void TestCalendarData::calendarsOwnName_data()
{
    // "given" is the name passed to add(), "shown" the one an event must report afterwards.
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");

    QTest::newRow("X-WR-CALNAME") << QByteArray("X-WR-CALNAME:Holidays\n") << QString()
                                  << QStringLiteral("Holidays");
    // In the body the comma and semicolon each follow a single backslash, which must be gone from
    // the name.
    QTest::newRow("escaped text") << QByteArray("X-WR-CALNAME:Team\\, Ops\\; Berlin\n") << QString()
                                  << QStringLiteral("Team, Ops; Berlin");
    // A name passed to add() takes precedence over the one written in the calendar.
    QTest::newRow("the name given wins") << QByteArray("X-WR-CALNAME:Holidays\n")
                                         << QStringLiteral("Work") << QStringLiteral("Work");
    // With neither, the name is empty and the body is still read.
    QTest::newRow("none") << QByteArray() << QString() << QString();
}

void TestCalendarData::calendarsOwnName()
{
    QFETCH(QByteArray, properties);
    QFETCH(QString, given);
    QFETCH(QString, shown);

    CalendarData data;
    QString error;
    // The event is the same in each row and stands after the calendar's properties, so only the
    // name can differ.
    QVERIFY(data.add("BEGIN:VCALENDAR\nVERSION:2.0\n" + properties +
                         "BEGIN:VEVENT\nUID:n@test\nDTSTART;VALUE=DATE:20240305\nSUMMARY:Day\n"
                         "END:VEVENT\nEND:VCALENDAR\n",
                     &error, given));
    const EventList events = data.events(QDate(2024, 3, 1), QDate(2024, 3, 10), false);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.constFirst().calendarName(), shown);
}

namespace {

// A body holding one event that marks 12 March 2024 and `hostile`, a VEVENT titled "Hostile".
QByteArray withOrdinary(const QByteArray &hostile)
{
    // The text is put in before the end of the calendar as it stands. It need not be an event:
    // rows below also pass a zone definition followed by an event, or a bare property line.
    // Whatever it is has to end with its own line break, or END:VCALENDAR would run into it.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:ordinary\r\n"
           "DTSTART;VALUE=DATE:20240312\r\nSUMMARY:Ordinary\r\nEND:VEVENT\r\n" +
           hostile + "END:VCALENDAR\r\n";
}

QByteArray series(const QByteArray &dtstart, const QByteArray &rule)
{
    // The start is written without VALUE=DATE even when it is a bare date of eight digits. UID and
    // title are fixed, so the tests find these days by the title Hostile.
    return "BEGIN:VEVENT\r\nUID:hostile\r\nDTSTART:" + dtstart + "\r\nRRULE:" + rule +
           "\r\nSUMMARY:Hostile\r\nEND:VEVENT\r\n";
}

QStringList daysOf(const EventList &events, const QString &title)
{
    // A day marked twice is listed twice, so a comparison also catches an occurrence that was not
    // merged with others on its day.
    QStringList days;
    for (const Event &event : events) {
        if (event.title() == title)
            days << event.date().toString(Qt::ISODate);
    }
    return days;
}

QStringList everyDay(const QDate &first, const QDate &last)
{
    // Both ends are included, and the list is empty if last comes before first.
    QStringList days;
    for (QDate day = first; day <= last; day = day.addDays(1))
        days << day.toString(Qt::ISODate);
    return days;
}

} // namespace

void TestCalendarData::hostileBodiesFinish_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("hostileDays"); // one entry "*" leaves them unchecked
    QTest::addColumn<QString>("note"); // a word the notes must hold, empty for none, "?" unchecked

    // Rules that can never occur: libical would search on for ever. The first date stays.
    const QStringList onlyStart{"2024-03-01"};
    // 09:00 UTC on 1 March is 01:00 in Los Angeles and 22:00 in Auckland. The start falls on the
    // same day in all three zones, so the one-day list needs no inZone().
    const QByteArray start = "20240301T090000Z", startDate = "20240301";
    // Some of these are impossible only together with the start. Every 12 months from March stays
    // in March and misses February; every 7 days from Friday 1 March stays on Fridays and misses
    // Tuesday. Others fail on their own: no month has six Mondays, and the first of the month is
    // one day, so there is no second to pick.
    const struct
    {
        const char *name;
        const char *rule;
    } never[] = {
        {"every 30 s on Monday 31 February", "FREQ=MINUTELY;BYSECOND=0,30;BYDAY=MO;BYMONTH=2;"
                                             "BYMONTHDAY=31"},
        {"daily on 31 April", "FREQ=DAILY;BYMONTHDAY=31;BYMONTH=4"},
        {"hourly on 30 February", "FREQ=HOURLY;BYMONTHDAY=30;BYMONTH=2"},
        {"monthly on 31 April", "FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4"},
        {"yearly on 30 February", "FREQ=YEARLY;BYMONTHDAY=30;BYMONTH=2"},
        {"sixth Monday", "FREQ=MONTHLY;BYDAY=6MO"},
        {"last but five Monday", "FREQ=MONTHLY;BYDAY=-6MO"},
        {"fifth Monday on the first", "FREQ=MONTHLY;BYDAY=5MO;BYMONTHDAY=1"},
        {"second of one", "FREQ=MONTHLY;BYMONTHDAY=1;BYSETPOS=2"},
        {"sixth of five Mondays", "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6"},
        {"yearday 1 in February", "FREQ=YEARLY;BYYEARDAY=1;BYMONTH=2"},
        {"week 1 in June", "FREQ=YEARLY;BYWEEKNO=1;BYMONTH=6"},
        {"every 12 months never February", "FREQ=MONTHLY;INTERVAL=12;BYMONTH=2"},
        {"every 7 days, never Tuesday", "FREQ=DAILY;INTERVAL=7;BYDAY=TU"},
        {"leap second", "FREQ=SECONDLY;BYSECOND=60"},
        {"numbered day, daily", "FREQ=DAILY;BYDAY=2MO"},
    };
    for (const auto &row : never) {
        // Yearly and monthly rules start from a bare date, the finer ones from 09:00 UTC, so the
        // table covers both kinds of start.
        const bool dated = QByteArray(row.rule).startsWith("FREQ=YEARLY") ||
                           QByteArray(row.rule).startsWith("FREQ=MONTHLY");
        // The first date must stay although the rule gives nothing, and the reader is told by a
        // note containing "never occur".
        QTest::newRow(row.name) << withOrdinary(series(dated ? startDate : start, row.rule))
                                << marchFirst << marchLast << onlyStart
                                << QStringLiteral("never occur");
    }

    // Rules that occur, but where libical would look at every second between the days.
    QTest::newRow("every second in April")
        << withOrdinary(series(start, "FREQ=SECONDLY;BYMONTH=4")) << marchFirst << marchLast
        << inZone({"2024-03-01", "2024-04-01", "2024-04-02", "2024-04-03", "2024-04-04",
                   "2024-04-05", "2024-04-06", "2024-04-07"},
                  {"2024-03-01", "2024-03-31", "2024-04-01", "2024-04-02", "2024-04-03",
                   "2024-04-04", "2024-04-05", "2024-04-06", "2024-04-07"},
                  {"2024-03-01", "2024-04-01", "2024-04-02", "2024-04-03", "2024-04-04",
                   "2024-04-05", "2024-04-06", "2024-04-07"})
        << QString();
    // The rule is read in UTC, where the first match after the start is 13 September 2024. Those
    // 24 hours begin at 17:00 on the 12th in Los Angeles and end at noon on the 14th in Auckland,
    // so both zones mark two days.
    QTest::newRow("every second on Friday 13th")
        << withOrdinary(series(start, "FREQ=SECONDLY;BYDAY=FR;BYMONTHDAY=13")) << marchFirst
        << QDate(2024, 9, 30)
        << inZone({"2024-03-01", "2024-09-13"}, {"2024-03-01", "2024-09-12", "2024-09-13"},
                  {"2024-03-01", "2024-09-13", "2024-09-14"})
        << QString();
    // The start lies one day after 29 February 2024, so the next match is four years away. The
    // page asks for 2028 directly and all the time between has to be passed quickly.
    QTest::newRow("every minute on 29 February")
        << withOrdinary(series(start, "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=29")) << QDate(2028, 2, 1)
        << QDate(2028, 3, 31)
        << inZone({"2028-02-29"}, {"2028-02-28", "2028-02-29"}, {"2028-02-29", "2028-03-01"})
        << QString();
    // Found by fuzzing: every second of a few minutes of a few days, which libical searches
    // second by second (whether it is followed to the end depends on the machine's speed),
    // and rules repeating within the day on a date.
    QTest::newRow("every second of minute 5 of three hours")
        << withOrdinary(series(start, "FREQ=SECONDLY;BYMONTHDAY=-20,-18,26;BYHOUR=0,16,18;"
                                      "BYMINUTE=5"))
        << marchFirst << marchLast << QStringList{"*"} << QStringLiteral("?");
    // An hour holds 3600 starts, so 56856 of them run out on the sixteenth day. How far the series
    // is followed may differ between machines, hence neither its days nor its note are checked.
    QTest::newRow("every second at 20:00, counted")
        << withOrdinary(series(start, "FREQ=SECONDLY;BYHOUR=20;COUNT=56856")) << marchFirst
        << marchLast << QStringList{"*"} << QStringLiteral("?");
    // A bare date has no hour that BYHOUR=21 could match, so only the first date is expected.
    QTest::newRow("every minute from a date")
        << withOrdinary(series(startDate, "FREQ=MINUTELY;BYHOUR=21")) << marchFirst << marchLast
        << onlyStart << QStringLiteral("never occur");
    // A week has a single Monday, so asking for the fifth one in week 43 gives nothing.
    QTest::newRow("fifth Monday of week 43")
        << withOrdinary(series(startDate, "FREQ=YEARLY;BYWEEKNO=43;BYDAY=5MO")) << marchFirst
        << marchLast << onlyStart << QStringLiteral("never occur");
    // libical writes past its arrays on BYWEEKNO without BYDAY: DTSTART's weekday is meant.
    QTest::newRow("week 5 from the end")
        << withOrdinary(series(startDate, "FREQ=YEARLY;BYWEEKNO=-5")) << QDate(2024, 11, 1)
        << QDate(2025, 12, 31) << QStringList{"2024-11-29", "2025-11-28"} << QString();
    // Occurring all the time: each day marked once.
    QTest::newRow("every second") << withOrdinary(series(start, "FREQ=SECONDLY")) << marchFirst
                                  << marchLast << everyDay(QDate(2024, 3, 1), marchLast)
                                  << QString();
    // A hundred million seconds last about 1157 days, well past the page. The days are left
    // unchecked, but no note may appear.
    QTest::newRow("every second, counted")
        << withOrdinary(series(start, "FREQ=SECONDLY;COUNT=100000000")) << marchFirst << marchLast
        << QStringList{"*"} << QString();
    // 1 March 2030 is 2191 days after the start and far from using up the count. The days must be
    // exact, so the series cannot simply be cut off after some number of steps.
    QTest::newRow("every day, counted, years on")
        << withOrdinary(series(startDate, "FREQ=DAILY;COUNT=100000000")) << QDate(2030, 3, 1)
        << QDate(2030, 3, 3) << QStringList{"2030-03-01", "2030-03-02", "2030-03-03"} << QString();

    // A zone whose changes libical would step through for ever inside one conversion is
    // looked up by name instead.
    const auto values = [](int from, int to) {
        // values(1, 3) gives "1,2,3": the comma goes in front of each number but the first.
        QByteArray list;
        for (int value = from; value <= to; ++value)
            list += (list.isEmpty() ? "" : ",") + QByteArray::number(value);
        return list;
    };
    // 10:00 in Berlin on 5 March is 01:00 in Los Angeles and 22:00 in Auckland, so one expected
    // day serves all three zones.
    const QByteArray berlinEvent = "BEGIN:VEVENT\r\nUID:zoned\r\nDTSTART;TZID=Europe/Berlin:"
                                   "20240305T100000\r\nSUMMARY:Hostile\r\nEND:VEVENT\r\n";
    // The definition carries the name of a real zone. When it is set aside, Europe/Berlin can
    // still be found by that name and the event keeps its day.
    const auto zone = [](const QByteArray &onsets) {
        return "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n" + onsets + "END:VTIMEZONE\r\n";
    };
    // The offset is +0100 before and after, so these changes do not move the clock; only their
    // number matters. Starting in 1601, a rule has centuries to step through before it reaches the
    // event.
    const auto onset = [](const QByteArray &rule) {
        return "BEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nTZOFFSETFROM:+0100\r\n"
               "TZOFFSETTO:+0100\r\nRRULE:" +
               rule + "\r\nEND:STANDARD\r\n";
    };
    // Twelve months, 24 hours, 60 minutes and 60 seconds combine to 1,036,800 changes a year,
    // written as one short rule.
    QTest::newRow("zone changing every second of the year")
        << withOrdinary(
               zone(onset("FREQ=YEARLY;BYMONTH=" + values(1, 12) + ";BYHOUR=" + values(0, 23) +
                          ";BYMINUTE=" + values(0, 59) + ";BYSECOND=" + values(0, 59))) +
               berlinEvent)
        << marchFirst << marchLast << QStringList{"2024-03-05"} << QString();
    // Here no single rule is costly, but there are 5000 of them. The remainders keep months within
    // 1 to 12 and days within 1 to 28, so each date exists in each year, February included.
    QByteArray manyOnsets;
    for (int i = 0; i < 5000; ++i)
        manyOnsets += onset("FREQ=YEARLY;BYMONTH=" + QByteArray::number(i % 12 + 1) +
                            ";BYMONTHDAY=" + QByteArray::number(i % 28 + 1));
    QTest::newRow("zone of five thousand yearly changes")
        << withOrdinary(zone(manyOnsets) + berlinEvent) << marchFirst << marchLast
        << QStringList{"2024-03-05"} << QString();

    // Content lines past 1 MiB drop their event, folded or not.
    const QByteArray longTitle(2 << 20, 'x');
    // Folding breaks a long line into pieces, each continued after a line break and one space.
    // Every physical line is then about 75 bytes, so a limit on those alone would not notice the 2
    // MiB they add up to.
    QByteArray folded;
    for (qsizetype at = 0; at < longTitle.size(); at += 74)
        folded += longTitle.mid(at, 74) + "\r\n ";
    // Takes off the break and space that follow the last piece, since nothing continues there.
    folded.chop(3);
    // The title is 2,097,152 bytes, twice the limit of 1,048,576. The event is dropped and a note
    // says so, while the rest of the body is read.
    QTest::newRow("2 MiB title") << withOrdinary("BEGIN:VEVENT\r\nUID:long\r\nDTSTART:" + start +
                                                 "\r\nSUMMARY:Hostile " + longTitle +
                                                 "\r\nEND:VEVENT\r\n")
                                 << marchFirst << marchLast << QStringList{}
                                 << QStringLiteral("1 MiB");
    // The same length in folded form must end the same way.
    QTest::newRow("2 MiB title, folded")
        << withOrdinary("BEGIN:VEVENT\r\nUID:long\r\nDTSTART:" + start + "\r\nSUMMARY:" + folded +
                        "\r\nEND:VEVENT\r\n")
        << marchFirst << marchLast << QStringList{} << QStringLiteral("1 MiB");
    // The long line belongs to the calendar and not to an event, so there is no event to drop. The
    // ordinary one has to survive it.
    QTest::newRow("2 MiB calendar description")
        << withOrdinary("X-WR-CALDESC:" + longTitle + "\r\n") << marchFirst << marchLast
        << QStringList{} << QStringLiteral("1 MiB");
    // The long text is in the description: 921,600 bytes, just under the limit. The title stays a
    // plain "Hostile", by which daysOf() finds the event, and no note is expected.
    QTest::newRow("900 KiB title is kept")
        << withOrdinary("BEGIN:VEVENT\r\nUID:long\r\nDTSTART:" + start + "\r\nSUMMARY:Hostile" +
                        "\r\nDESCRIPTION:" + QByteArray(900 << 10, 'y') + "\r\nEND:VEVENT\r\n")
        << marchFirst << marchLast << onlyStart << QString();
}

// Reads the body, asks for the page and then checks time, days and notes. For "*" and "?" a row
// gives up the exact comparison, because the outcome may depend on the machine.
void TestCalendarData::hostileBodiesFinish()
{
    QFETCH(QByteArray, body);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, hostileDays);
    QFETCH(QString, note);

    // Only a runaway fails here: the time is no measure of speed.
    QElapsedTimer timer;
    // The clock starts before add(), so reading the body and working out its days share the ten
    // seconds.
    timer.start();
    CalendarData data;
    QString error;
    QVERIFY2(data.add(body, &error), qPrintable(error));
    const EventList events = data.events(first, last, true);
    QVERIFY2(timer.elapsed() < 10000, "a hostile body ran away");
    if (hostileDays != QStringList{"*"})
        QCOMPARE(daysOf(events, QStringLiteral("Hostile")), hostileDays);
    // The ordinary event proves that the rest of the calendar is still shown. Pages that leave out
    // 12 March 2024, such as those in 2028 and 2030, cannot check it.
    if (first <= QDate(2024, 3, 12) && last >= QDate(2024, 3, 12))
        QCOMPARE(daysOf(events, QStringLiteral("Ordinary")), QStringList{"2024-03-12"});
    const QStringList notes = data.notes();
    // The rule may or may not be given up in time, so one note or none is accepted, but not one
    // for each attempt.
    if (note == QLatin1String("?")) {
        QVERIFY(notes.size() <= 1);
    } else if (note.isEmpty()) {
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    } else {
        // Exactly one note is allowed, even though a rule may be looked at more than once.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(note), qPrintable(notes.first()));
    }
    // Asked again (the same page, then the next) it still ends.
    data.events(first, last, true);
    // This page begins on the last day of the one before and runs 42 days on, so the model has to
    // carry the series further.
    data.events(last, last.addDays(42), true);
    // The clock was not restarted, so all calls together must stay under ten seconds.
    QVERIFY2(timer.elapsed() < 10000, "a hostile body ran away");
}

void TestCalendarData::dayKeepsBoundedList()
{
    // Sixty events on one day: fifty are listed, the last of them tells how many more.
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // Each event gets a UID of its own; with a shared one they could be taken for versions of the
    // same event.
    for (int i = 0; i < 60; ++i)
        body += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) +
                "\r\nDTSTART;VALUE=DATE:20240312\r\nSUMMARY:Event " + QByteArray::number(i) +
                "\r\nEND:VEVENT\r\n";
    body += "BEGIN:VEVENT\r\nUID:next\r\nDTSTART;VALUE=DATE:20240313\r\nSUMMARY:Next day\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n";
    CalendarData data;
    QString error;
    QVERIFY(data.add(body, &error));
    const EventList events = data.events(marchFirst, marchLast, false);
    // Fifty of the sixty plus the one on the next day.
    QCOMPARE(events.size(), 51);
    QCOMPARE(events.at(49).title(), QStringLiteral("Event 49"));
    // 60 events less the 50 listed leave 10. The number sits on the last entry of the day only,
    // and the entry before it says 0.
    QCOMPARE(events.at(49).moreCount(), 10);
    QCOMPARE(events.at(48).moreCount(), 0);
    // The limit holds for each day by itself: a full 12 March takes nothing from the 13th.
    QCOMPARE(events.at(50).title(), QStringLiteral("Next day"));
    QCOMPARE(events.at(50).moreCount(), 0);
}

// Every day of an occurrence knows the first and last day it marks, also where the page
// begins inside it; a timed event ending at midnight stays a one-day event.
void TestCalendarData::eventsKnowTheirSpan()
{
    // The end date is not part of an event, so Trip, ending on the 16th, covers 13 to 15. Night
    // runs from 22:00 for four hours, to 02:00 on the 21st, and covers two days. Evening ends at
    // 00:00 on the 23rd and covers only the 22nd. The times are floating, which makes the spans
    // the same in every zone.
    const QByteArray body =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:trip\r\nDTSTART;VALUE=DATE:20240313\r\n"
        "DTEND;VALUE=DATE:20240316\r\nSUMMARY:Trip\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:course\r\nDTSTART;VALUE=DATE:20240311\r\n"
        "DTEND;VALUE=DATE:20240313\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:Course\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:night\r\nDTSTART:20240320T220000\r\nDURATION:PT4H\r\n"
        "SUMMARY:Night\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:evening\r\nDTSTART:20240322T200000\r\n"
        "DTEND:20240323T000000\r\nSUMMARY:Evening\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    CalendarData data;
    QString error;
    QVERIFY(data.add(body, &error));
    QStringList spans;
    // The page begins on the 14th, inside Trip, whose span must still say 13. Course's first week,
    // 11 and 12 March, lies before the page and only the second is listed.
    for (const Event &event : data.events(QDate(2024, 3, 14), QDate(2024, 3, 31), true))
        spans << QStringLiteral("%1|%2|%3..%4")
                     .arg(event.date().toString(QStringLiteral("dd")), event.title(),
                          event.spanFirst().toString(QStringLiteral("dd")),
                          event.spanLast().toString(QStringLiteral("dd")));
    QCOMPARE(spans, (QStringList{"14|Trip|13..15", "15|Trip|13..15", "18|Course|18..19",
                                 "19|Course|18..19", "20|Night|20..21",
                                 "21|Night|20..21", "22|Evening|22..22"}));
}

void TestCalendarData::seriesWithinTheDayShowTheirFirstTime()
{
    // Moved on to each next day, a rule repeating within the day still shows that day's first
    // occurrence: at midnight for every half hour, whatever DTSTART's minutes.
    const QByteArray body =
        withOrdinary(series("20240301T091500Z", "FREQ=HOURLY;BYMINUTE=0,30") +
                     "BEGIN:VEVENT\r\nUID:counted\r\nDTSTART:20240301T091500Z\r\n"
                     "RRULE:FREQ=MINUTELY;INTERVAL=20;BYHOUR=6,12;COUNT=40\r\n"
                     "SUMMARY:Counted\r\nEND:VEVENT\r\n");
    CalendarData data;
    QString error;
    QVERIFY(data.add(body, &error));
    // The page leaves out the day of the start, where the first time is that of DTSTART and not
    // midnight.
    const EventList events = data.events(QDate(2024, 3, 4), QDate(2024, 3, 31), true);
    int days = 0;
    for (const Event &event : events) {
        if (event.title() == QLatin1String("Hostile")) {
            // The three zones are whole hours away from UTC, so a rule for minutes 0 and 30 has an
            // occurrence at local midnight in each of them.
            QCOMPARE(event.time(), QTime(0, 0));
            ++days;
        }
    }
    // 4 to 31 March are 28 days, each marked once although the rule occurs 48 times on an ordinary
    // day.
    QCOMPARE(days, 28);
    // 40 starts: 12:15, 12:35 and 12:55 UTC on 1 March (DTSTART itself is at another hour),
    // then six a day, the last at 06:15 on 8 March.
    QStringList counted;
    // This page goes back before the start and past the end, so the whole counted series is on it.
    for (const Event &event : data.events(QDate(2024, 2, 26), QDate(2024, 4, 7), true)) {
        if (event.title() == QLatin1String("Counted"))
            counted << event.date().toString(Qt::ISODate);
    }
    // 06:15 UTC on the 8th is 22:15 on the 7th in Los Angeles and 19:15 on the 8th in Auckland.
    QCOMPARE(counted.last(), inZone({"2024-03-08"}, {"2024-03-07"}, {"2024-03-08"}).first());
}

void TestCalendarData::countSeriesContinuesFromEarlierPages()
{
    // A COUNT series paged through goes on from where the last page stopped; it must give
    // what stepping it from its start gives, in whatever order the pages are asked.
    const QByteArray body =
        withOrdinary("BEGIN:VEVENT\r\nUID:counted\r\nDTSTART;TZID=Europe/Berlin:20240105T190000\r\n"
                     "RRULE:FREQ=DAILY;INTERVAL=3;BYHOUR=7,19;COUNT=150\r\nSUMMARY:Counted\r\n"
                     "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:weekly\r\nDTSTART;VALUE=DATE:20240102\r\n"
                     "RRULE:FREQ=WEEKLY;BYDAY=TU,FR;COUNT=40\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n");
    // Gives the six-week page of a month. For March 2024 the first is a Friday, day 5 of the week,
    // so the page starts 1 - 5 = -4 days from it, on 26 February, and ends 41 days later on 7
    // April.
    const auto page = [](int month) {
        const QDate first(2024, month, 1);
        return std::make_pair(first.addDays(1 - first.dayOfWeek()),
                              first.addDays(1 - first.dayOfWeek() + 41));
    };
    // Through the year in order, so that each page continues the one before, and then back and
    // forth over months already seen.
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 5, 1, 9, 3};
    CalendarData paged;
    QString error;
    QVERIFY(paged.add(body, &error));
    for (int month : order) {
        // A model asked for nothing else has no earlier page to continue from, so its answer is
        // the measure for the one that was paged.
        CalendarData fresh;
        QVERIFY(fresh.add(body, &error));
        const auto [first, last] = page(month);
        QCOMPARE(describe(paged.events(first, last, true)),
                 describe(fresh.events(first, last, true)));
    }
    CalendarData backwards;
    QVERIFY(backwards.add(body, &error));
    // December comes first, after both series have ended, so nothing has been stored for the
    // earlier months when they are asked.
    for (int month = 12; month >= 1; --month) {
        CalendarData fresh;
        QVERIFY(fresh.add(body, &error));
        const auto [first, last] = page(month);
        QCOMPARE(describe(backwards.events(first, last, true)),
                 describe(fresh.events(first, last, true)));
    }
    // And the series ends where COUNT says: 150 starts, twice every third day, the last at
    // 07:00 on 17 August in Berlin.
    CalendarData whole;
    QVERIFY(whole.add(body, &error));
    const QStringList counted = daysOf(whole.events(QDate(2024, 1, 1), QDate(2024, 12, 31), true),
                                       QStringLiteral("Counted"));
    // The first day has one start, at 19:00 on 5 January. The other 149 are two on each of 74 days
    // and one more, which falls 75 times 3 days later: 17 August at 07:00. In Los Angeles that is
    // 22:00 on the 16th.
    QCOMPARE(counted.last(), inZone({"2024-08-17"}, {"2024-08-16"}, {"2024-08-17"}).first());
}

void TestCalendarData::readsRealWorldQuirks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("note"); // what the one note says, empty for none

    // A caching proxy's comment after END:VCALENDAR.
    QTest::newRow("trailer after the end") << "trailer.ics" << marchFirst << marchLast
                                           << QStringList{"2024-03-14|Pi day"} << QString();
    // The zone's own definition starts in 2018: before that the system's Europe/Berlin holds.
    QTest::newRow("VTIMEZONE starting after the event")
        << "late-zone.ics" << QDate(2016, 12, 1) << QDate(2016, 12, 5)
        << inZone({"2016-12-02|23:00|Advent market"}, {"2016-12-02|15:00|Advent market"},
                  {"2016-12-03|12:00|Advent market"})
        << QString();
    QTest::newRow("VTIMEZONE after its first onset")
        << "late-zone.ics" << QDate(2019, 12, 1) << QDate(2019, 12, 5)
        << inZone({"2019-12-02|23:00|Advent market"}, {"2019-12-02|15:00|Advent market"},
                  {"2019-12-03|12:00|Advent market"})
        << QString();
    // The same override twice is one; of two SEQUENCEs the higher stands.
    QTest::newRow("override given twice")
        << "twice-moved.ics" << marchFirst << marchLast
        << QStringList{"2024-03-04|Choir", "2024-03-13|Choir (Wednesday)",
                       "2024-03-19|Choir (Tuesday)", "2024-03-25|Choir"}
        << QString();
    // An exporter that wrote the zone's changes up to 2020 only: after the last one the
    // system's Europe/Berlin holds, with its winter time.
    QTest::newRow("VTIMEZONE past its last onset")
        << "ended-zone.ics" << QDate(2019, 12, 1) << QDate(2023, 12, 31)
        << inZone({"2019-12-04|13:00|Review", "2023-07-04|12:00|Review", "2023-12-04|13:00|Review"},
                  {"2019-12-04|05:00|Review", "2023-07-04|05:00|Review", "2023-12-04|05:00|Review"},
                  {"2019-12-05|02:00|Review", "2023-07-05|00:00|Review", "2023-12-05|02:00|Review"})
        << QString();
    // A UTC time short of a digit is read as UTC, not as floating time, and said so.
    QTest::newRow("UTC time with five digits")
        << "short-time.ics" << QDate(1997, 6, 30) << QDate(1997, 7, 6)
        << inZone({"1997-07-01|13:00|Launch"}, {"1997-07-01|06:00|Launch"},
                  {"1997-07-02|01:00|Launch"})
        << QStringLiteral("A time written with a digit missing was read as UTC: “Launch”.");
}

void TestCalendarData::readsRealWorldQuirks()
{
    QFETCH(QString, file);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, expected);

    CalendarData data;
    QString error;
    QVERIFY2(data.add(fixture(file), &error), qPrintable(error));
    QFETCH(QString, note);
    QCOMPARE(describe(data.events(first, last, true)), expected);
    QCOMPARE(data.notes(), note.isEmpty() ? QStringList() : QStringList{note});
}

void TestCalendarData::otherCalendarSystems()
{
    // RFC 7529's own examples: Chinese New Year, the eighth of the Hebrew leap month Adar I
    // (the eighth of Adar in common years), the Ethiopic thirteenth month. A calendar libical
    // does not know marks its first date only, and says so once.
    CalendarData data;
    QString error;
    QVERIFY2(data.add(fixture(QStringLiteral("rscale.ics")), &error), qPrintable(error));
    // Four years in one range, so each rule has to find its day in several years. The dates wander
    // from year to year because the months belong to other calendars.
    const EventList events = data.events(QDate(2013, 1, 1), QDate(2016, 12, 31), false);
    QCOMPARE(daysOf(events, QStringLiteral("Chinese New Year")),
             QStringList({"2013-02-10", "2014-01-31", "2015-02-19", "2016-02-08"}));
    QCOMPARE(daysOf(events, QStringLiteral("8 Adar I")),
             QStringList({"2014-02-08", "2015-02-27", "2016-02-17"}));
    QCOMPARE(daysOf(events, QStringLiteral("Pagume")),
             QStringList({"2013-09-06", "2014-09-06", "2015-09-06", "2016-09-06"}));
    QCOMPARE(daysOf(events, QStringLiteral("Day of Honour")), QStringList{"2013-03-01"});
    // Asks for another year so that the series with the unknown calendar is looked at again. The
    // result does not matter, only that no second note is added.
    data.events(QDate(2017, 1, 1), QDate(2017, 12, 31), false);
    const QStringList notes = data.notes();
    QCOMPARE(notes.size(), 1);
    // The note has to name the calendar system that was not understood.
    QVERIFY2(notes.first().contains(QLatin1String("KLINGON")), qPrintable(notes.first()));
}

namespace {

QByteArray repeating(const QByteArray &start, const QByteArray &rule)
{
    // Takes the whole DTSTART line, not just its value as series() does, so a row can choose
    // between a date, a zone and UTC. The result is a complete calendar with one event.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:series\r\n" + start +
           "\r\nRRULE:" + rule + "\r\nSUMMARY:Series\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

void TestCalendarData::seriesOnlyInTheirMonths_data()
{
    // A series is not stepped through months it cannot begin in; these are the edges of
    // that: INTERVAL in months and years, days of the year, the last day of a month, and
    // the local day a UTC time falls on.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("expected");
    const QByteArray fromDate = "DTSTART;VALUE=DATE:";
    // Counted from 2021 the years are 2021, 2023 and 2025, so 2024 has none although it is on the
    // page.
    QTest::newRow("every other year, on the year")
        << repeating(fromDate + "20210315", "FREQ=YEARLY;INTERVAL=2") << QDate(2023, 1, 1)
        << QDate(2024, 12, 31) << QStringList{"2023-03-15"};
    // 2024 is skipped as a whole. In 2025 both months count, each with the 10th taken from the
    // start.
    QTest::newRow("every other year, two months")
        << repeating(fromDate + "20230110", "FREQ=YEARLY;INTERVAL=2;BYMONTH=1,7")
        << QDate(2024, 1, 1) << QDate(2025, 12, 31) << QStringList{"2025-01-10", "2025-07-10"};
    // Day 60 is 1 March in an ordinary year and 29 February in a leap year (31 + 29). The month of
    // the start therefore says nothing about where a later occurrence falls.
    QTest::newRow("day 60 of the year")
        << repeating(fromDate + "20230301", "FREQ=YEARLY;BYYEARDAY=60") << QDate(2024, 1, 29)
        << QDate(2024, 3, 10) << QStringList{"2024-02-29"};
    // The last day has to be worked out for each month: the start is on 28 February 2023, but a
    // year later it is the 29th, and in August the 31st.
    QTest::newRow("last day of two months")
        << repeating(fromDate + "20230228", "FREQ=YEARLY;BYMONTH=2,8;BYMONTHDAY=-1")
        << QDate(2024, 1, 29) << QDate(2024, 9, 8) << QStringList{"2024-02-29", "2024-08-31"};
    // Five months on from January are June and then November, whose last Fridays are the 28th and
    // the 29th.
    QTest::newRow("every fifth month, last Friday")
        << repeating(fromDate + "20240126", "FREQ=MONTHLY;INTERVAL=5;BYDAY=-1FR")
        << QDate(2024, 2, 1) << QDate(2024, 12, 31) << QStringList{"2024-06-28", "2024-11-29"};
    // The four starts are in January, March, May and July. The two before the page use up half the
    // count, so nothing follows July.
    QTest::newRow("every other month, counted")
        << repeating(fromDate + "20240115", "FREQ=MONTHLY;INTERVAL=2;COUNT=4") << QDate(2024, 4, 1)
        << QDate(2024, 12, 31) << QStringList{"2024-05-15", "2024-07-15"};
    // 23:30 UTC on 31 January is 12:30 on 1 February in Auckland. The rule occurs in January while
    // the marked day lies in February, so skipping by the month of the page alone would lose it.
    // The other two zones see nothing on that day.
    QTest::newRow("yearly at night in UTC")
        << repeating("DTSTART:20240131T233000Z", "FREQ=YEARLY") << QDate(2025, 2, 1)
        << QDate(2025, 2, 1) << inZone({}, {}, {"2025-02-01"});
}

void TestCalendarData::seriesOnlyInTheirMonths()
{
    QFETCH(QByteArray, body);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, expected);
    CalendarData data;
    QString error;
    QVERIFY2(data.add(body, &error), qPrintable(error));
    QCOMPARE(daysOf(data.events(first, last, true), QStringLiteral("Series")), expected);
    // Asked a month at a time, each month is stepped on its own.
    CalendarData monthly;
    // A second model, so that the months are not answered from what the first one already worked
    // out for the whole range.
    QVERIFY(monthly.add(body, &error));
    QStringList paged;
    // Each piece ends the day before the next begins, and the last one is cut at the end of the
    // range. From 29 January the pieces are 29 January to 28 February, then 29 February to 28
    // March, with no gap or overlap.
    for (QDate day = first; day <= last; day = day.addMonths(1))
        paged += daysOf(monthly.events(day, std::min(last, day.addMonths(1).addDays(-1)), true),
                        QStringLiteral("Series"));
    // As the pieces do not overlap, joining them must give the same list as the single request. A
    // day lost or doubled at a border would show here.
    QCOMPARE(paged, expected);
}

void TestCalendarData::keptOccurrencesMatchAFreshModel_data()
{
    QTest::addColumn<QByteArray>("body");
    for (const char *name : {"endless.ics", "weekly-count.ics", "weekly-until.ics", "exdate.ics",
                             "moved.ics", "multiday.ics", "own-zone.ics", "late-zone.ics",
                             "floating.ics", "rscale.ics", "twice-moved.ics"})
        QTest::newRow(name) << fixture(QString::fromLatin1(name));
    // Occurs at 07:30 and 19:30, every second day, across the new year and the clock changes in
    // Berlin.
    QTest::newRow("twice a day in Berlin, every other day") << repeating(
        "DTSTART;TZID=Europe/Berlin:20231229T073000", "FREQ=DAILY;INTERVAL=2;BYHOUR=7,19");
    // 30 October 2023 is a Monday with two hours left at 22:00 UTC. 29 full Mondays of 24 hours
    // follow, making 698 starts, and the last two fall on 27 May 2024. The count thus runs out
    // inside the years made ready below.
    QTest::newRow("counted, hourly on Mondays")
        << repeating("DTSTART:20231030T220000Z", "FREQ=HOURLY;BYDAY=MO;COUNT=700");
}

void TestCalendarData::keptOccurrencesMatchAFreshModel()
{
    // What a model keeps between pages (made ready over years, let go of in part, asked in
    // any order, timed events off and on) shows what a model asked once shows.
    QFETCH(QByteArray, body);
    CalendarData kept;
    QString error;
    QVERIFY2(kept.add(body, &error), qPrintable(error));
    int calls = 0;
    // prepare() may do its work in parts and returns true when the range is ready, so it is called
    // until then. The limit of 100 calls turns a lack of progress into a failure.
    while (!kept.prepare(QDate(2023, 6, 1), QDate(2026, 6, 30), false))
        QVERIFY(++calls < 100);
    // Drops what was worked out for 2023 and 2026, leaving a model that holds only the middle of
    // what it had.
    kept.keepWithin(QDate(2024, 1, 1), QDate(2025, 12, 31));
    // This range lies within what was kept, so a single call must be enough.
    QVERIFY(kept.prepare(QDate(2024, 2, 1), QDate(2024, 9, 30), true));
    // Months counted from January 2024. 2 is March 2024, asked twice; 36, 37 and 60 lie beyond the
    // years made ready and -14, November 2022, before them; -1, December 2023, was made ready and
    // then let go.
    const int months[] = {2, 36, -14, 2, 22, 3, -1, 1, 37, 60, 0, 21};
    for (const int month : months) {
        // The same page is asked with timed events and at once without them, so days stored for
        // one setting must not be shown for the other.
        for (const bool timed : {true, false}) {
            const QDate start = QDate(2024, 1, 1).addMonths(month);
            const QDate first = start.addDays(1 - start.dayOfWeek()), last = first.addDays(41);
            CalendarData fresh;
            QVERIFY(fresh.add(body, &error));
            QCOMPARE(describe(kept.events(first, last, timed)),
                     describe(fresh.events(first, last, timed)));
        }
    }
}

void TestCalendarData::anotherZoneMovesWhatWasKept()
{
    // Days worked out in one zone are not shown in another: once the model takes the new
    // zone (as it does for reminders), a series and a single event move with it.
    const QByteArray zone = qgetenv("TZ");
    const QByteArray body =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:late\r\n"
        "DTSTART:20240105T233000Z\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Late\r\n"
        "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:once\r\nDTSTART:20240109T233000Z\r\n"
        "SUMMARY:Once\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    qputenv("TZ", "UTC");
    // The C library keeps the zone it last read, so changing the variable has to be followed by
    // tzset() to take effect.
    tzset();
    CalendarData data;
    QString error;
    QVERIFY(data.add(body, &error));
    const QDate first(2024, 1, 1), last(2024, 1, 31);
    // Asking in UTC first makes the model work out and store these days, so there is something to
    // move afterwards.
    QCOMPARE(describe(data.events(first, last, true)),
             QStringList({"2024-01-05|23:30|Late", "2024-01-09|23:30|Once", "2024-01-12|23:30|Late",
                          "2024-01-19|23:30|Late"}));
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    // The list of alarms is not used. The call is made because it lets the model notice the new
    // zone and drop the days it had worked out in the old one.
    data.alarms(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)));
    // Turned into text while Tokyo is still set, and compared only after the zone is back. A
    // failed QCOMPARE leaves the function at once, and the zone would otherwise stay changed.
    const QStringList tokyo = describe(data.events(first, last, true));
    qputenv("TZ", zone);
    tzset();
    // Tokyo is nine hours ahead of UTC, so 23:30 becomes 08:30 on the next day for the series and
    // the single event alike.
    QCOMPARE(tokyo, QStringList({"2024-01-06|08:30|Late", "2024-01-10|08:30|Once",
                                 "2024-01-13|08:30|Late", "2024-01-20|08:30|Late"}));
}

// Starts the tests with a core application only, so no display is needed. The class with Q_OBJECT
// is defined in a source file, which is why the generated .moc file has to be included after it.
QTEST_GUILESS_MAIN(TestCalendarData)
#include "tst_calendardata.moc"
