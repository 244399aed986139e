/*
 * Feeds small iCalendar texts to CalendarData, and through EngineClient, and checks which alarms
 * come back for a span of time, in what order and with which keys. The texts are nested by
 * helpers: alarm makes a block for timed, whose events calendar wraps into a whole file. On the
 * way back, describe turns the alarms into short lines that can be compared with the expected
 * ones. The tests share no data, but their expected times depend on the process's time zone.
 */
#include <QSignalSpy>
#include <QTest>

#include "engine/engineclient.h"
#include "model/calendardata.h"

// The reminders a calendar asks for. Runs with TZ=Europe/Berlin (UTC+1 in
// December), so local times below are Berlin's.
class TestAlarms : public QObject
{
    Q_OBJECT

private slots:
    void alarmTimes_data();
    void alarmTimes();
    void keysStayAcrossReads();
    void engineAnswersAlarms();
};

namespace {

// Wraps events into a complete calendar. The name Work set here is the one alarmTimes expects in
// each alarm.
QByteArray calendar(const QByteArray &events)
{
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                      "X-WR-CALNAME:Work\r\n" +
                      events + "END:VCALENDAR\r\n";
    // Events may be written with bare newlines, and this gives all lines the CRLF ending of the
    // format. The first replacement also doubles the returns already in the wrapper, so the second
    // one folds those back.
    return body.replace("\n", "\r\n").replace("\r\r\n", "\r\n");
}

// The start argument may hold any property lines, such as a recurrence rule, and not just the
// start. The texts are joined as they are, so every line passed in must end with a newline. By
// default the event runs from 10:00 to 11:00 in Berlin.
QByteArray timed(const QByteArray &uid, const QByteArray &title, const QByteArray &alarms,
                 const QByteArray &start = "DTSTART;TZID=Europe/Berlin:20261221T100000\n"
                                           "DTEND;TZID=Europe/Berlin:20261221T110000\n")
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nSUMMARY:" + title + "\n" + start + alarms +
           "END:VEVENT\n";
}

// The lines need their own final newline, or DESCRIPTION would become part of the last one.
QByteArray alarm(const QByteArray &lines, const QByteArray &action = "DISPLAY")
{
    return "BEGIN:VALARM\nACTION:" + action + "\n" + lines + "DESCRIPTION:x\nEND:VALARM\n";
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the times.
QStringList describe(const AlarmList &alarms)
{
    QStringList lines;
    for (const Alarm &a : alarms)
        lines << a.when.toString(QStringLiteral("MM-dd HH:mm ")) + a.title;
    return lines;
}

} // namespace

void TestAlarms::alarmTimes_data()
{
    QTest::addColumn<QByteArray>("events");
    // Minutes before the start for timed events that have no alarm of their own; 0 asks for none.
    QTest::addColumn<int>("lead");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("relative to the start") << timed("a", "Standup", alarm("TRIGGER:-PT15M\n")) << 0
                                           << QStringList{"12-21 09:45 Standup"};
    // Counted from the end at 11:00 and not from the start, which would give 09:55.
    QTest::newRow("relative to the end")
        << timed("a", "Review", alarm("TRIGGER;RELATED=END:-PT5M\n")) << 0
        << QStringList{"12-21 10:55 Review"};
    QTest::newRow("absolute, in UTC")
        << timed("a", "Call", alarm("TRIGGER;VALUE=DATE-TIME:20261221T080000Z\n")) << 0
        << QStringList{"12-21 09:00 Call"};
    // REPEAT counts the extra alarms after the first, so 2 gives three in all, 10 minutes apart
    // from 09:30.
    QTest::newRow("repeated") << timed("a", "Train",
                                       alarm("TRIGGER:-PT30M\nREPEAT:2\nDURATION:PT10M\n"))
                              << 0
                              << QStringList{"12-21 09:30 Train", "12-21 09:40 Train",
                                             "12-21 09:50 Train"};
    QTest::newRow("repeat without a duration goes off once")
        << timed("a", "Train", alarm("TRIGGER:-PT30M\nREPEAT:2\n")) << 0
        << QStringList{"12-21 09:30 Train"};
    // The e-mail alarm would come at 09:00 and the unknown action at 08:00. Just the audio one, 20
    // minutes before the start, may appear.
    QTest::newRow("only display and audio alarms")
        << timed("a", "Lunch",
                 alarm("TRIGGER:-PT1H\nSUMMARY:s\nATTENDEE:mailto:a@example.org\n", "EMAIL") +
                     alarm("TRIGGER:-PT20M\n", "AUDIO") + alarm("TRIGGER:-PT2H\n", "X-BEEP"))
        << 0 << QStringList{"12-21 09:40 Lunch"};
    // Midnight at the start of the 22nd less 15 hours is 09:00 on the 21st; plus 9 hours is 09:00
    // on the day itself.
    QTest::newRow("all-day, from local midnight")
        << timed("a", "Birthday", alarm("TRIGGER:-PT15H\n") + alarm("TRIGGER:PT9H\n"),
                 "DTSTART;VALUE=DATE:20261222\nDTEND;VALUE=DATE:20261223\n")
        << 0 << QStringList{"12-21 09:00 Birthday", "12-22 09:00 Birthday"};
    // The end date of an all-day event is the first day after it, so this one ends at midnight
    // before the 24th, and an hour earlier is 23:00 on the 23rd.
    QTest::newRow("all-day, from its end")
        << timed("a", "Trip", alarm("TRIGGER;RELATED=END:-PT1H\n"),
                 "DTSTART;VALUE=DATE:20261222\nDTEND;VALUE=DATE:20261224\n")
        << 0 << QStringList{"12-23 23:00 Trip"};
    // 09:00 in New York is 15:00 in Berlin, less the quarter of an hour.
    QTest::newRow("another time zone")
        << timed("a", "New York", alarm("TRIGGER:-PT15M\n"),
                 "DTSTART;TZID=America/New_York:20261221T090000\nDURATION:PT1H\n")
        << 0 << QStringList{"12-21 14:45 New York"};
    QTest::newRow("UTC start") << timed("a", "Zulu", alarm("TRIGGER:-P1D\n"),
                                        "DTSTART:20261222T120000Z\n")
                               << 0 << QStringList{"12-21 13:00 Zulu"};
    // Occurrences on the 21st..24th: the 22nd moved with its own alarm, the 23rd cancelled,
    // the 24th moved without alarms of its own, so it keeps the series'.
    QTest::newRow("series with overrides")
        << timed("s", "Daily", alarm("TRIGGER:-PT10M\n"),
                 "DTSTART;TZID=Europe/Berlin:20261221T090000\nDURATION:PT30M\n"
                 "RRULE:FREQ=DAILY;COUNT=4\n") +
               timed("s", "Daily moved", alarm("TRIGGER:-PT1H\n"),
                     "RECURRENCE-ID;TZID=Europe/Berlin:20261222T090000\n"
                     "DTSTART;TZID=Europe/Berlin:20261222T140000\nDURATION:PT30M\n") +
               timed("s", "Daily cancelled", alarm("TRIGGER:-PT10M\n"),
                     "RECURRENCE-ID;TZID=Europe/Berlin:20261223T090000\nSTATUS:CANCELLED\n"
                     "DTSTART;TZID=Europe/Berlin:20261223T090000\nDURATION:PT30M\n") +
               timed("s", "Daily late", "",
                     "RECURRENCE-ID;TZID=Europe/Berlin:20261224T090000\n"
                     "DTSTART;TZID=Europe/Berlin:20261224T160000\nDURATION:PT30M\n")
        << 0
        << QStringList{"12-21 08:50 Daily", "12-22 13:00 Daily moved", "12-24 15:50 Daily late"};
    // The series falls on Mondays, and the 21st is the one Monday within the span asked for. With
    // that date excluded nothing is left.
    QTest::newRow("series begun long ago, excluded date")
        << timed("w", "Weekly", alarm("TRIGGER:-PT1H\n"),
                 "DTSTART;TZID=Europe/Berlin:20200106T100000\nDURATION:PT1H\n"
                 "RRULE:FREQ=WEEKLY\nEXDATE;TZID=Europe/Berlin:20261221T100000\n")
        << 0 << QStringList{};
    QTest::newRow("all-day series") << timed("y", "Anniversary", alarm("TRIGGER:-PT2H\n"),
                                             "DTSTART;VALUE=DATE:20101222\nRRULE:FREQ=YEARLY\n")
                                    << 0 << QStringList{"12-21 22:00 Anniversary"};
    // In Berlin the two triggers are midnight on the 20th and on the 26th, exactly the two ends of
    // the span asked for.
    QTest::newRow("window: from included, to excluded")
        << timed("a", "Early", alarm("TRIGGER;VALUE=DATE-TIME:20261219T230000Z\n")) +
               timed("b", "Late", alarm("TRIGGER;VALUE=DATE-TIME:20261225T230000Z\n"))
        << 0 << QStringList{"12-20 00:00 Early"};
    QTest::newRow("cancelled event")
        << timed("a", "Off", alarm("TRIGGER:-PT15M\n") + "STATUS:CANCELLED\n") << 0
        << QStringList{};
    // The lead of 10 minutes applies to the first event alone. The second keeps its own alarm
    // without getting another, and the all-day event gets none.
    QTest::newRow("lead for timed events without alarms")
        << timed("a", "Plain", "") + timed("b", "Own", alarm("TRIGGER:-PT1H\n")) +
               timed("c", "Holiday", "", "DTSTART;VALUE=DATE:20261222\n")
        << 10 << QStringList{"12-21 09:00 Own", "12-21 09:50 Plain"};
    QTest::newRow("no lead by default") << timed("a", "Plain", "") << 0 << QStringList{};
}

void TestAlarms::alarmTimes()
{
    QFETCH(QByteArray, events);
    QFETCH(int, lead);
    QFETCH(QStringList, expected);

    CalendarData data;
    QString error;
    QVERIFY2(data.add(calendar(events), &error), qPrintable(error));
    // Built without a time zone, so both limits are local midnights.
    const QDateTime from(QDate(2026, 12, 20), QTime(0, 0));
    const QDateTime to(QDate(2026, 12, 26), QTime(0, 0));
    const AlarmList alarms = data.alarms(from, to, lead);
    QCOMPARE(describe(alarms), expected);
    for (const Alarm &a : alarms) {
        QCOMPARE(a.calendarName, QStringLiteral("Work"));
        QVERIFY(a.start.isValid());
    }
}

// Keys have to depend on the calendar's content and the occurrence, not on the object that read it
// or on the span asked for.
void TestAlarms::keysStayAcrossReads()
{
    const QByteArray body =
        calendar(timed("s", "Daily", alarm("TRIGGER:-PT10M\nREPEAT:1\nDURATION:PT5M\n"),
                       "DTSTART;TZID=Europe/Berlin:20261221T090000\nRRULE:FREQ=DAILY;COUNT=3\n") +
                 timed("t", "Other", alarm("TRIGGER:-PT10M\n")));
    // Two separate objects read the same text, as happens when a calendar is loaded again.
    CalendarData first, second;
    QVERIFY(first.add(body, nullptr));
    QVERIFY(second.add(body, nullptr));
    const QDateTime from(QDate(2026, 12, 20), QTime(0, 0));
    const AlarmList a = first.alarms(from, from.addDays(7));
    // Asked in two halves, the same alarms come with the same keys.
    const QDateTime middle(QDate(2026, 12, 22), QTime(8, 52));
    const AlarmList b = second.alarms(from, middle) + second.alarms(middle, from.addDays(7));
    // Three days with an alarm and one repeat make 6, and the other event adds 1.
    QCOMPARE(a.size(), 7);
    QCOMPARE(a, b);
    QSet<QString> keys;
    for (const Alarm &alarm : a)
        keys.insert(alarm.key);
    // A set drops duplicates, so equal sizes mean that even an alarm and its repeat have different
    // keys.
    QCOMPARE(keys.size(), a.size());
    // The alarm goes off at 08:50, but start holds the beginning of the event it belongs to.
    QCOMPARE(a.at(0).start, QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
}

void TestAlarms::engineAnswersAlarms()
{
    EngineClient client;
    QSignalSpy loaded(&client, &EngineClient::loaded);
    QSignalSpy answers(&client, &EngineClient::alarmsReady);
    client.load(1, {calendar(timed("a", "Standup", alarm("TRIGGER:-PT15M\n")))});
    // 08:00 UTC is 09:00 in Berlin, so this alarm comes at 08:55, ahead of the one in set 1. The
    // alarms are requested without waiting for either load, so the answers must still take both
    // into account.
    client.load(2, {calendar(timed("b", "Review", alarm("TRIGGER:-PT5M\n"),
                                   "DTSTART:20261221T080000Z\n"))});
    const QDateTime from(QDate(2026, 12, 20), QTime(0, 0));
    // Only the sets asked for, merged in time order.
    const quint64 both = client.alarms({2, 1}, from, from.addDays(3));
    const quint64 one = client.alarms({2}, from, from.addDays(3));
    // Answers arrive by signal, so the event loop has to run until both are there. The number
    // returned by each request comes back as the first argument, and the answers keep the order of
    // the requests.
    QTRY_COMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0).at(0).toULongLong(), both);
    QCOMPARE(describe(answers.at(0).at(1).value<AlarmList>()),
             (QStringList{"12-21 08:55 Review", "12-21 09:45 Standup"}));
    QCOMPARE(answers.at(1).at(0).toULongLong(), one);
    QCOMPARE(describe(answers.at(1).at(1).value<AlarmList>()), QStringList{"12-21 08:55 Review"});
}

// Uses a QCoreApplication, which supplies the event loop the client's signals need without
// requiring a display.
QTEST_GUILESS_MAIN(TestAlarms)
#include "tst_alarms.moc"
