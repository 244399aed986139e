/*
 * Parses small iCalendar texts with CalendarData and checks the EventDetails hung on the resulting
 * Event. onlyEvent() is the path for the tests that read calendars: it loads one text, asks for a
 * range of days and returns the first event, or a default one when nothing was found. The data
 * rows pair properties with the expected link, zone, reminder or wording. firstLink() works on
 * plain strings without a calendar, and initTestCase() first makes sure the local zone is Berlin,
 * on which expected local times rest.
 */
#include <QtTest>

#include "model/calendardata.h"
#include "model/eventdetails.h"

// What the whole of an event shows, read from calendars as programs write
// them: a meeting invitation, an event in another zone, repeating ones.
class TestEventDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void invitation();
    void fields_data();
    void fields();
    void repetition_data();
    void repetition();
    void plainEventCarriesNothing();
    void firstLink_data();
    void firstLink();
};

namespace {

// The caller's lines must each end in CRLF, as END:VEVENT follows directly after them.
QByteArray calendar(const QByteArray &event)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:e1\r\n" +
           event + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A text that cannot be parsed gives a warning and then a default Event, so the caller's title or
// details check fails instead of first() being called on an empty list.
Event onlyEvent(const QByteArray &body, const QDate &first, const QDate &last)
{
    CalendarData data;
    QString error;
    if (!data.add(body, &error))
        qWarning("%s", qPrintable(error));
    const EventList events = data.events(first, last, true);
    return events.isEmpty() ? Event() : events.first();
}

} // namespace

void TestEventDetails::initTestCase()
{
    // The suite runs in Berlin: New York is another zone.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
}

void TestEventDetails::invitation()
{
    QFile file(QFINDTESTDATA("data/invitation.ics"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Event event = onlyEvent(file.readAll(), QDate(2026, 3, 10), QDate(2026, 3, 10));
    // The tags are part of the title as text: they are neither stripped nor interpreted.
    QCOMPARE(event.title(), QStringLiteral("Planning <b>Q2</b>"));
    // 09:00 in New York, still on winter time in Berlin: six hours later.
    QCOMPARE(event.start(), QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    // On 10 March 2026 New York is already on summer time, UTC-4, and Berlin still on UTC+1, so
    // 09:00 there is 14:00 here and 10:00 is 15:00.
    QCOMPARE(event.end(), QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
    const EventDetails *details = event.details();
    // A failed QVERIFY returns from the test, so details is not dereferenced when null.
    QVERIFY(details);
    QCOMPARE(details->uid, QStringLiteral("4kq9s0example@google.com"));
    QCOMPARE(details->location, QStringLiteral("Room 4, Main Street 1"));
    QVERIFY2(details->description.startsWith(
                 QStringLiteral("Quarterly planning, part 2.\n\nAgenda:\n- budget\n")),
             qPrintable(details->description));
    QCOMPARE(details->conference, QStringLiteral("https://meet.google.com/abc-defg-hij"));
    QCOMPARE(details->zone, QByteArray("America/New_York"));
    QVERIFY(details->repetition.isEmpty());
    QVERIFY(details->hasReminder);
    // Seconds before the start: 600 is ten minutes.
    QCOMPARE(details->reminderSeconds, 600);
}

void TestEventDetails::fields_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("conference");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("reminder"); // seconds before; -1: none

    // CONFERENCE wins over the link in LOCATION. A start in UTC has no TZID, so the zone is
    // expected empty.
    QTest::newRow("RFC 7986 conference before the location's link")
        << QByteArray("DTSTART:20260310T090000Z\r\nLOCATION:https://zoom.example/j/1\r\n"
                      "CONFERENCE;VALUE=URI;FEATURE=VIDEO:https://jitsi.example/room\r\n")
        << QString() << QStringLiteral("https://jitsi.example/room") << QByteArray() << -1LL;
    QTest::newRow("a link in the location, its full stop left out")
        << QByteArray("DTSTART:20260310T090000Z\r\n"
                      "LOCATION:Online: https://zoom.example/j/77?pwd=x.\r\n")
        << QString() << QStringLiteral("https://zoom.example/j/77?pwd=x") << QByteArray()
        << -1LL;
    QTest::newRow("URL is a page, not a meeting")
        << QByteArray("DTSTART;VALUE=DATE:20260310\r\nURL:https://club.example/events/9\r\n")
        << QStringLiteral("https://club.example/events/9") << QString() << QByteArray() << -1LL;
    // The zone keeps the name written in the file. PT5M is positive, so the alarm fires five
    // minutes after the start and the lead is -300 seconds.
    QTest::newRow("zone by its Windows name, reminder after the start")
        << QByteArray("DTSTART;TZID=Tokyo Standard Time:20260310T090000\r\n"
                      "DESCRIPTION:x\r\n"
                      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT5M\r\nEND:VALARM\r\n")
        << QString() << QString() << QByteArray("Tokyo Standard Time") << -300LL;
    // DESCRIPTION gives the event something to carry: a plain event has null details, and the test
    // needs them to see hasReminder false.
    QTest::newRow("an alarm at a set time is no lead")
        << QByteArray("DTSTART:20260310T090000Z\r\nDESCRIPTION:x\r\n"
                      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20260310T080000Z\r\n"
                      "END:VALARM\r\n")
        << QString() << QString() << QByteArray() << -1LL;
}

void TestEventDetails::fields()
{
    QFETCH(QByteArray, event);
    QFETCH(QString, url);
    QFETCH(QString, conference);
    QFETCH(QByteArray, zone);
    QFETCH(qint64, reminder);

    // A day on either side of the 10th leaves room for zone shifts: 09:00 in Tokyo is 01:00 in
    // Berlin.
    const Event read = onlyEvent(calendar("SUMMARY:Meet\r\n" + event), QDate(2026, 3, 9),
                                 QDate(2026, 3, 11));
    QCOMPARE(read.title(), QStringLiteral("Meet"));
    const EventDetails *details = read.details();
    QVERIFY(details);
    QCOMPARE(details->url, url);
    QCOMPARE(details->conference, conference);
    QCOMPARE(details->zone, zone);
    // The condition is true for each value but -1: -300 expects a reminder, -1 none.
    QCOMPARE(details->hasReminder, reminder >= 0 || reminder < -1);
    if (details->hasReminder)
        QCOMPARE(details->reminderSeconds, reminder);
}

void TestEventDetails::repetition_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<QString>("words");

    QTest::newRow("weekly on a day") << QByteArray("RRULE:FREQ=WEEKLY;BYDAY=TU\r\n")
                                     << QStringLiteral("every week on Tuesday");
    // The start is a Tuesday, but without BYDAY the words name no day.
    QTest::newRow("weekly on the start's day") << QByteArray("RRULE:FREQ=WEEKLY\r\n")
                                               << QStringLiteral("every week");
    QTest::newRow("every other week on two days")
        << QByteArray("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH\r\n")
        << QStringLiteral("every 2 weeks on Tuesday, Thursday");
    QTest::newRow("second Tuesday") << QByteArray("RRULE:FREQ=MONTHLY;BYDAY=2TU\r\n")
                                    << QStringLiteral("every month on the second Tuesday");
    // The start on the 10th is not a last day, yet the event must be found there, as repetition()
    // asks for that day alone.
    QTest::newRow("last day of the month") << QByteArray("RRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\n")
                                           << QStringLiteral("every month on its last day");
    QTest::newRow("daily, counted") << QByteArray("RRULE:FREQ=DAILY;COUNT=5\r\n")
                                    << QStringLiteral("every day, 5 times");
    // The limit is 00:59:59 on 1 January 2031 in Berlin; the words keep the date written in the
    // rule.
    QTest::newRow("yearly until") << QByteArray("RRULE:FREQ=YEARLY;UNTIL=20301231T235959Z\r\n")
                                  << QStringLiteral("every year, until 12/31/30");
    QTest::newRow("dates only") << QByteArray("RDATE:20260317T090000Z\r\n")
                                << QStringLiteral("on several dates");
}

void TestEventDetails::repetition()
{
    QFETCH(QByteArray, rule);
    QFETCH(QString, words);
    // A Tuesday.
    const Event read = onlyEvent(calendar("SUMMARY:Standup\r\nDTSTART:20260310T090000Z\r\n" + rule),
                                 QDate(2026, 3, 10), QDate(2026, 3, 10));
    QVERIFY(read.details());
    QCOMPARE(read.details()->repetition, words);
}

// Most events say nothing more: they carry no details at all.
void TestEventDetails::plainEventCarriesNothing()
{
    const Event read = onlyEvent(calendar("SUMMARY:Lunch\r\nDTSTART:20260310T120000Z\r\n"
                                          "DTEND:20260310T130000Z\r\n"),
                                 QDate(2026, 3, 10), QDate(2026, 3, 10));
    QCOMPARE(read.title(), QStringLiteral("Lunch"));
    // A null pointer is a normal result here, so code that uses details() has to test it first.
    // The length stays on the Event itself.
    QVERIFY(!read.details());
    QCOMPARE(read.durationSeconds(), 3600);
}

void TestEventDetails::firstLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("link");
    QTest::newRow("none") << QStringLiteral("Room 4") << QString();
    QTest::newRow("other schemes are no links")
        << QStringLiteral("javascript:alert(1) file:///etc/passwd") << QString();
    // The closing parenthesis belongs to the sentence and is left out of the link.
    QTest::newRow("in parentheses") << QStringLiteral("Call (https://meet.example/x)")
                                    << QStringLiteral("https://meet.example/x");
    // The scheme is matched without regard to case, and the link is returned as written.
    QTest::newRow("upper case scheme") << QStringLiteral("HTTPS://A.example/b")
                                       << QStringLiteral("HTTPS://A.example/b");
}

void TestEventDetails::firstLink()
{
    QFETCH(QString, text);
    QFETCH(QString, link);
    QCOMPARE(EventDetails::firstLink(text), link);
}

QTEST_GUILESS_MAIN(TestEventDetails)
#include "tst_eventdetails.moc"
