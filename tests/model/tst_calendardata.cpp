#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include "model/calendardata.h"

namespace {

// The pages of the month grid: six weeks from the Monday on or before the first.
const QDate januaryFirst(2024, 1, 1), januaryLast(2024, 2, 11);
const QDate februaryFirst(2024, 1, 29), februaryLast(2024, 3, 10);
const QDate marchFirst(2024, 2, 26), marchLast(2024, 4, 7);
const QDate aprilFirst(2024, 4, 1), aprilLast(2024, 5, 12);

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// "day|title" for all-day events, "day|HH:mm|title" for timed ones.
QStringList describe(const EventList &events)
{
    QStringList lines;
    for (const Event &event : events) {
        QString line = event.date().toString(Qt::ISODate) + QLatin1Char('|');
        if (event.time().isValid())
            line += event.time().toString(QStringLiteral("HH:mm|"));
        lines << line + event.title();
    }
    return lines;
}

// The expectation for the zone this run is in (TZ, set by the test runs).
QStringList inZone(const QStringList &utc, const QStringList &losAngeles,
                   const QStringList &auckland)
{
    const QByteArray zone = qgetenv("TZ");
    if (zone == "America/Los_Angeles")
        return losAngeles;
    if (zone == "Pacific/Auckland")
        return auckland;
    if (zone != "UTC")
        qFatal("run with TZ=UTC, America/Los_Angeles or Pacific/Auckland");
    return utc;
}

} // namespace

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
    QTest::newRow("BOM, CRLF, folded line") << "bom.ics" << marchFirst << marchLast << false
                                            << QStringList{"2024-03-20|Spring equinox"};
    // The second calendar's own VTIMEZONE carries a name no zone database knows.
    QTest::newRow("two VCALENDARs") << "two-calendars.ics" << marchFirst << marchLast << true
                                    << inZone({"2024-03-04|First", "2024-03-04|23:30|Second"},
                                              {"2024-03-04|First", "2024-03-04|15:30|Second"},
                                              {"2024-03-04|First", "2024-03-05|12:30|Second"});
}

void TestCalendarData::marks()
{
    QFETCH(QString, file);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, timed);
    QFETCH(QStringList, expected);

    CalendarData data;
    QString error = QStringLiteral("untouched");
    QVERIFY(data.add(fixture(file), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(describe(data.events(first, last, timed)), expected);
    // Asking again gives the same answer: nothing is used up by the first expansion.
    QCOMPARE(describe(data.events(first, last, timed)), expected);
}

void TestCalendarData::rejectsWhatIsNotICalendar_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n  \n");
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("sign-in page") << QByteArray(
        "<!DOCTYPE html>\n<html><head><title>Sign "
        "in</title></head><body><form></form></body></html>\n");
    QTest::newRow("plain 404") << QByteArray("404 Not Found\n");
    QTest::newRow("JSON") << QByteArray("{\"error\": \"unauthorized\"}");
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("vCard") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Fred\nEND:VCARD\n");
    QTest::newRow("cut short") << fixture(QStringLiteral("single.ics")).left(120);
}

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

void TestCalendarData::readsKeptFuzzInputs()
{
    // Bodies the fuzzer once broke the model with: each reads to an end, marks within range.
    const QDir data(QStringLiteral(DATEWICK_TEST_DATA_DIR));
    const QStringList inputs = data.entryList({QStringLiteral("fuzz-*")}, QDir::Files);
    QVERIFY(!inputs.isEmpty());
    for (const QString &name : inputs) {
        CalendarData calendar;
        QString error;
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
    QVERIFY2(calendar.add(fixture(QStringLiteral("fuzz-hourly-zone.ics")), &error), qPrintable(error));
    const QDateTime start(QDate(2024, 3, 12), QTime(20, 0), QTimeZone("Europe/Berlin"));
    const QDateTime local = start.toLocalTime();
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
    QVERIFY(data.add(fixture(QStringLiteral("endless.ics")), &error));
    QCOMPARE(describe(data.events(januaryFirst, januaryLast, false)),
             QStringList({"2024-01-01|Class", "2024-01-01|Bins", "2024-01-08|Class",
                          "2024-01-08|Bins", "2024-01-15|Class", "2024-01-15|Bins",
                          "2024-01-22|Class", "2024-01-22|Bins", "2024-01-29|Class",
                          "2024-01-29|Bins", "2024-02-05|Class", "2024-02-05|Bins"}));
    QCOMPARE(describe(data.events(aprilFirst, aprilLast, false)),
             QStringList({"2024-04-01|Class", "2024-04-01|Bins", "2024-04-08|Class",
                          "2024-04-08|Bins", "2024-04-15|Class", "2024-04-15|Bins",
                          "2024-04-22|Class", "2024-04-22|Bins", "2024-04-29|Class",
                          "2024-04-29|Bins", "2024-05-06|Class", "2024-05-06|Bins"}));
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
    const QByteArray master = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:series-9\n"
                              "DTSTART;TZID=Europe/Berlin:20240304T100000\nDURATION:PT1H\n"
                              "RRULE:FREQ=DAILY;COUNT=3\nSUMMARY:Review\nEND:VEVENT\n"
                              "END:VCALENDAR\n";
    const QByteArray cancelled = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:series-9\n"
                                 "RECURRENCE-ID;TZID=Europe/Berlin:20240304T100000\n"
                                 "DTSTART;TZID=Europe/Berlin:20240304T100000\nSTATUS:CANCELLED\n"
                                 "SUMMARY:Review\nEND:VEVENT\nEND:VCALENDAR\n";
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
    QVERIFY(data.add(moved, &error, QStringLiteral("Work")));
    QCOMPARE(shown(data), QStringList({"2024-03-07 Review (moved) Work"}));
    QVERIFY(data.add(master, &error, QStringLiteral("Team")));
    QCOMPARE(shown(data), QStringList({"2024-03-04 Review Team", "2024-03-05 Review Team",
                                       "2024-03-07 Review (moved) Work"}));
    // An override arriving after the series was shown still takes its occurrence away.
    QVERIFY(data.add(cancelled, &error, QStringLiteral("Team")));
    QCOMPARE(shown(data),
             QStringList({"2024-03-05 Review Team", "2024-03-07 Review (moved) Work"}));

    data.clear();
    QVERIFY(data.isEmpty());
    QVERIFY(shown(data).isEmpty());
}

void TestCalendarData::refreshHint_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<qint64>("seconds");

    QTest::newRow("none") << QByteArray() << qint64(0);
    QTest::newRow("REFRESH-INTERVAL")
        << QByteArray("REFRESH-INTERVAL;VALUE=DURATION:PT2H\n") << qint64(7200);
    QTest::newRow("X-PUBLISHED-TTL") << QByteArray("X-PUBLISHED-TTL:P1D\n") << qint64(86400);
    QTest::newRow("both: the standard one counts")
        << QByteArray("X-PUBLISHED-TTL:PT1H\nREFRESH-INTERVAL;VALUE=DURATION:PT30M\n")
        << qint64(1800);
    QTest::newRow("malformed") << QByteArray("X-PUBLISHED-TTL:often\n") << qint64(0);
}

void TestCalendarData::refreshHint()
{
    QFETCH(QByteArray, properties);
    QFETCH(qint64, seconds);

    CalendarData data;
    QString error;
    // The hint is the last body's: an earlier one's does not linger.
    QVERIFY(
        data.add("BEGIN:VCALENDAR\nVERSION:2.0\nX-PUBLISHED-TTL:PT5H\nEND:VCALENDAR\n", &error));
    QCOMPARE(data.refreshHintSeconds(), qint64(5 * 3600));
    QVERIFY(data.add("BEGIN:VCALENDAR\nVERSION:2.0\n" + properties + "END:VCALENDAR\n", &error));
    QCOMPARE(data.refreshHintSeconds(), seconds);
}

QTEST_GUILESS_MAIN(TestCalendarData)
#include "tst_calendardata.moc"
