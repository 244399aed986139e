/*
 * Runs calendar sets against real .ics files in a temporary folder and against local Radicale
 * servers, and checks the pages, reminders, agenda days, errors and writes they give. A test
 * writes its fixtures first, then the settings that name them, then makes a CalendarList and a
 * CalendarSet on it and starts the set. Answers come back as signals, so the tests hook up a spy
 * or lambda and run the event loop until the expected state is there. The outbox test also starts
 * this same executable as a second process, which main() steers into outboxChild() by an
 * environment variable. Fixture helpers come first, and a second group of helpers for writes
 * stands further down.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <csignal>

#include <algorithm>

#include "calendars/calendarlist.h"
#include "calendars/calendarpalette.h"
#include "calendars/calendarset.h"
#include "dialogs/eventform.h"
#include "settings/settings.h"
#include "sources/caldav/caldavoutbox.h"
#include "support/radicaleserver.h"
#include "tests/support/contrast.h"
#include "tests/support/settingsfile.h"
#include "tests/support/testprocess.h"
#include "window/daystable.h"
#include "window/eventwriting.h"
#include "window/token.h"

namespace {

// The page that waitForPage() asks for: six whole weeks, 42 days from a Monday to a Sunday, around
// March 2026. An event put on a date outside it would not count towards the sizes the tests wait
// for.
const QDate first(2026, 2, 23);
const QDate last(2026, 4, 5);

// A calendar of the given VEVENT bodies; `header` goes into the VCALENDAR.
QByteArray calendar(const QByteArray &header, const QList<QByteArray> &events)
{
    // `header` and each event are pasted in as they are, so each of their lines must already end
    // in CRLF.
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n" + header;
    // Counted anew for each call, so the first event of every calendar has UID 1. Tests with
    // several calendars therefore hold equal UIDs in different ones, and these must still come out
    // as separate events.
    int uid = 0;
    for (const QByteArray &event : events)
        body +=
            "BEGIN:VEVENT\r\nUID:" + QByteArray::number(++uid) + "\r\n" + event + "END:VEVENT\r\n";
    return body + "END:VCALENDAR\r\n";
}

// An all-day event: a DATE start without an end. The text ends after a complete line, so callers
// can append further properties of the event, as the tests do with X-MINE and ORGANIZER.
QByteArray allDay(const QByteArray &date, const QByteArray &title)
{
    return "DTSTART;VALUE=DATE:" + date + "\r\nSUMMARY:" + title + "\r\n";
}

// An event that ends when it starts. The start carries neither a zone nor a Z, so it is local
// wall-clock time and 20260310T090000 reads back as 09:00 wherever the tests run. `alarm` is a
// whole VALARM component and comes last, after the event's own properties.
QByteArray timed(const QByteArray &start, const QByteArray &title,
                 const QByteArray &alarm = QByteArray())
{
    return "DTSTART:" + start + "\r\nDTEND:" + start + "\r\nSUMMARY:" + title + "\r\n" + alarm;
}

// Replaces what the file held; false when it cannot be opened or takes fewer bytes than given. The
// file is closed on return, so a set started or told to refresh afterwards reads the whole
// contents.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// "date title [calendar name] [colour]" for each event of the day `day`.
QStringList listed(const EventList &events, const QDate &day)
{
    // Lines keep the order of `events`, which is what lets callers check the merge order by
    // comparing lists.
    QStringList lines;
    for (const Event &event : events) {
        if (event.date() != day)
            continue;
        // The name is added without a test, so an event without one would leave a trailing space
        // in the line.
        QString line = event.title() + QLatin1Char(' ') + event.calendarName();
        // An all-day event has no valid time and gets no prefix: "Sprint Work" beside "09:00
        // Standup Work".
        if (event.time().isValid())
            line.prepend(event.time().toString(QStringLiteral("HH:mm ")));
        if (event.color().isValid())
            line += QLatin1Char(' ') + event.color().name();
        // An event that stands for others left out shows their number, so a moreCount() of 15 ends
        // the line in " +15".
        if (event.moreCount() > 0)
            line += QStringLiteral(" +%1").arg(event.moreCount());
        lines << line;
    }
    return lines;
}

} // namespace

// Qt Test calls the private slots in the order declared, and init() before each test, data rows
// included. A slot ending in _data supplies the rows for the slot of the same name without the
// ending. No list or set is kept between tests; what they share is the process settings and the
// folder.
class TestCalendarSet : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void init();
    void mergesTheShownCalendars();
    void onlyCalendarsThatRemindGiveAlarms();
    void upcomingDaysBesideThePage();
    void hiddenCalendarsMarkNothing();
    void oneFailingCalendarKeepsTheOthers();
    void dayKeepsItsCap_data();
    void dayKeepsItsCap();
    void oneCalendarLooksAsBefore();
    void calendarsOfAnAccountShowAndHideOnTheirOwn();
    void calendarsOfAnAccountAreMarkedApart();
    void onlyWritableCalendarsAreOffered();
    void fileWritesShowAtOnceAndKeepTheRest();
    void accountWritesReachTheServer();
    void outboxOutlivesAKill();
    void refusedChangesWaitForTheUser();
    void conflictShowsBothVersions_data();
    void conflictShowsBothVersions();

private:
    // The set's answer for the page once `done` holds for it.
    EventList waitForPage(CalendarSet &set, const std::function<bool(const EventList &)> &done);

    // One folder for the whole run, removed with the object. Tests may use the same name again
    // (work.ics and family.ics appear twice), which works because each writes its files before
    // starting its set.
    QTemporaryDir folder;
};

void TestCalendarSet::init()
{
    // A failure here makes Qt Test leave out the test that would follow, so no test runs without a
    // place for its files.
    QVERIFY(folder.isValid());
}

// Asks for the page and runs the event loop until an answer satisfies `done`, for at most 10
// seconds. On a timeout it warns and still returns the latest answer, empty if there was none,
// because QVERIFY cannot be used in a function that returns a value. Callers have to check what
// they get.
EventList TestCalendarSet::waitForPage(CalendarSet &set,
                                       const std::function<bool(const EventList &)> &done)
{
    EventList latest;
    bool ready = false;
    // Connected before the request, so that an answer given while requestEvents() is still running
    // is not missed.
    const QMetaObject::Connection watch =
        connect(&set, &EventSource::eventsAvailable, this, [&](const EventList &events) {
            latest = events;
            // Overwritten by each answer, not latched: a partial page leaves it false, and the
            // returned list is the one `done` last judged.
            ready = done(events);
        });
    set.requestEvents(first, last);
    const bool answered = QTest::qWaitFor([&] { return ready; }, 10000);
    // The lambda refers to locals of this call, while `this` and the set live on. Left connected,
    // the next answer would write to variables that are gone.
    disconnect(watch);
    if (!answered)
        qWarning("The set's last answer, of %d events, is not the one waited for",
                 int(latest.size()));
    return latest;
}

// Two files and a CalDAV-less mix: each event carries its calendar's key,
// name and colour, and a day lists them all-day first, then by time.
void TestCalendarSet::mergesTheShownCalendars()
{
    const QString work = folder.filePath(QStringLiteral("work.ics"));
    const QString family = folder.filePath(QStringLiteral("family.ics"));
    const QString club = folder.filePath(QStringLiteral("club-feed.ics"));
    QVERIFY(writeFile(work, calendar("X-WR-CALNAME:Work\r\nX-APPLE-CALENDAR-COLOR:#0B7A75FF\r\n",
                                     {timed("20260310T090000", "Standup",
                                            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"
                                            "DESCRIPTION:Standup\r\nEND:VALARM\r\n"),
                                      allDay("20260310", "Sprint")})));
    QVERIFY(writeFile(family, calendar("NAME:Family\r\nCOLOR:darkorchid\r\n",
                                       {timed("20260310T073000", "School run"),
                                        allDay("20260311", "Birthday")})));
    QVERIFY(writeFile(club, calendar("", {allDay("20260310", "Match")})));
    // The list is a QSettings array, counted from 1, while entries() counts from 0: group 1 here
    // is entries.at(0) below. The paths go in with one arg() call, which replaces all markers in a
    // single pass, so a percent sign in a path cannot be taken for a marker.
    useSettingsFile(QStringLiteral("[Source]\nTimedEvents=true\n[Sources]\nsize=3\n"
                                   "1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n2\\Name=Home\n2\\Color=#aa3300\n"
                                   "3\\Kind=ical\n3\\Address=%3\n")
                        .arg(work, family, club)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    // Two events from work, two from family and one from club. Smaller pages, given while a file
    // is still unread, do not end the wait.
    const auto all = [](const EventList &events) { return events.size() == 5; };
    const EventList events = waitForPage(set, all);
    const QList<CalendarEntry> entries = list.entries();
    // The club has no colour in its file or the settings, so the one it was given is read from the
    // list instead of being written down here.
    const QString clubColor = entries.at(2).color.name();
    // Both all-day events lead, in the order of their calendars, then the times: 07:30 of the
    // second calendar before 09:00 of the first. The user's Home and #aa3300 win over the file's
    // Family and darkorchid, and the alpha at the end of #0B7A75FF is dropped.
    QCOMPARE(listed(events, QDate(2026, 3, 10)),
             (QStringList{"Sprint Work #0b7a75", "Match club-feed.ics " + clubColor,
                          "07:30 School run Home #aa3300", "09:00 Standup Work #0b7a75"}));
    QCOMPARE(listed(events, QDate(2026, 3, 11)), QStringList{"Birthday Home #aa3300"});
    for (const Event &event : events)
        QVERIFY(!event.calendarKey().isEmpty());
    // The first event is Sprint, from the first calendar. For a file the event's key is the
    // entry's own key; calendars of an account have longer ones, as the account tests show.
    QCOMPARE(events.constFirst().calendarKey(), entries.at(0).key);

    // The calendar's own name and colour (RFC 7986) where the user gave none.
    QCOMPARE(set.state(entries.at(1).key).calendars.value(0).name, QStringLiteral("Family"));
    // Without a name in the settings the entry goes by the file's X-WR-CALNAME, and without that
    // by the file's name, as the club does on the next line.
    QCOMPARE(set.state(entries.at(0).key).name, QStringLiteral("Work"));
    QCOMPARE(set.state(entries.at(2).key).name, QStringLiteral("club-feed.ics"));
    QVERIFY2(set.summary().startsWith(QLatin1String("3 calendars, updated ")),
             qPrintable(set.summary()));

    // Reminders come with the calendar's name.
    QSignalSpy alarms(&set, &EventSource::alarmsAvailable);
    // Standup's reminder falls at 08:55 on 10 March, five minutes before its start and inside this
    // range. School run has no VALARM, hence the single alarm expected below.
    set.requestAlarms(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                      QDateTime(QDate(2026, 3, 31), QTime(0, 0)), 0);
    // wait() counts signals from its own start, so this also requires the answer to come after
    // requestAlarms() has returned.
    QVERIFY(alarms.wait(5000));
    const AlarmList got = alarms.last().at(0).value<AlarmList>();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().title, QStringLiteral("Standup"));
    QCOMPARE(got.first().calendarName, QStringLiteral("Work"));
}

// A calendar that does not remind gives no alarms and is not waited for; it
// gives its own once it is made to remind.
void TestCalendarSet::onlyCalendarsThatRemindGiveAlarms()
{
    // Both events carry this alarm, so a title missing from the answer can only be due to the
    // Reminds setting.
    const QByteArray alarm = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"
                             "DESCRIPTION:x\r\nEND:VALARM\r\n";
    const QString work = folder.filePath(QStringLiteral("work.ics"));
    const QString family = folder.filePath(QStringLiteral("family.ics"));
    QVERIFY(writeFile(work, calendar("", {timed("20260310T090000", "Standup", alarm)})));
    QVERIFY(writeFile(family, calendar("", {timed("20260310T073000", "School run", alarm)})));
    useSettingsFile(QStringLiteral("[Source]\nTimedEvents=true\n[Sources]\nsize=2\n"
                                   "1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n2\\Reminds=false\n")
                        .arg(work, family)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    waitForPage(set, [](const EventList &events) { return events.size() == 2; });

    QSignalSpy alarms(&set, &EventSource::alarmsAvailable);
    set.requestAlarms(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                      QDateTime(QDate(2026, 3, 31), QTime(0, 0)), 0);
    // Kept short: waiting for the calendar that does not remind would use up the time.
    QVERIFY(alarms.wait(1500));
    // Reads the latest answer at each call, so the QTRY below can poll it while new answers
    // arrive. It needs at least one recorded signal, since last() on an empty spy is invalid; the
    // wait above sees to that.
    const auto titles = [&alarms] {
        QStringList shown;
        for (const Alarm &got : alarms.last().at(0).value<AlarmList>())
            shown << got.title;
        return shown;
    };
    QCOMPARE(titles(), QStringList{"Standup"});
    QVERIFY(alarms.last().at(1).toBool());

    // A copy: the change has no effect on the list until update() hands it back.
    CalendarEntry second = list.entries().at(1);
    second.source.reminds = true;
    list.update(second);
    // No second requestAlarms(): the change of the entry alone must lead to a new answer. School
    // run comes first because its reminder is at 07:25 and Standup's at 08:55, although Standup's
    // calendar is first in the list.
    QTRY_COMPARE_WITH_TIMEOUT(titles(), (QStringList{"School run", "Standup"}), 5000);
    QVERIFY(alarms.last().at(1).toBool());
}

// The agenda's days are answered beside the page, whichever page is shown,
// merged and stamped as the page is; a page asked meanwhile cancels neither.
void TestCalendarSet::upcomingDaysBesideThePage()
{
    const QString work = folder.filePath(QStringLiteral("upcoming-work.ics"));
    const QString family = folder.filePath(QStringLiteral("upcoming-family.ics"));
    // Beyond and Before lie one day outside each end of the span asked for below, 10 to 22 March,
    // so a span a day too wide at either end shows up as a fourth event.
    QVERIFY(writeFile(work, calendar("X-WR-CALNAME:Work\r\n",
                                     {timed("20260310T090000", "Standup"),
                                      allDay("20260323", "Beyond"), allDay("20260309", "Before")})));
    QVERIFY(writeFile(family, calendar("X-WR-CALNAME:Family\r\n",
                                       {allDay("20260310", "Holiday"),
                                        allDay("20260316", "Birthday")})));
    useSettingsFile(QStringLiteral("[Sources]\nsize=2\n1\\Kind=ical\n1\\Address=%1\n"
                                   "1\\TimedEvents=true\n2\\Kind=ical\n2\\Address=%2\n")
                        .arg(work, family)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    // Holds the latest agenda. The lambda replaces it whole, so the checks below see a single
    // answer and not a sum of several.
    EventList coming;
    connect(&set, &EventSource::upcomingAvailable, this,
            [&coming](const EventList &events) { coming = events; });
    // Asked before the calendars are read: answered once they are.
    set.requestUpcoming(QDate(2026, 3, 10), QDate(2026, 3, 22));
    set.start();
    // A page a year away, asked at once, takes nothing from the agenda.
    set.requestEvents(QDate(2027, 2, 22), QDate(2027, 4, 4));
    // Holiday, Standup and Birthday. Fewer would mean that one of the calendars was not merged in,
    // or that the page request took the agenda's place.
    QTRY_COMPARE_WITH_TIMEOUT(coming.size(), 3, 10000);
    QStringList shown;
    for (const Event &event : std::as_const(coming))
        shown << event.date().toString(Qt::ISODate) + QLatin1Char(' ') + event.title() +
                     QLatin1Char(' ') + event.calendarName();
    // On 10 March the all-day Holiday precedes the timed Standup, although Family is the second
    // calendar.
    QCOMPARE(shown, (QStringList{"2026-03-10 Holiday Family", "2026-03-10 Standup Work",
                                 "2026-03-16 Birthday Family"}));
    QVERIFY(coming.at(0).color().isValid());

    // The calendar's file changes: the agenda is answered anew by itself.
    QVERIFY(writeFile(family, calendar("X-WR-CALNAME:Family\r\n", {allDay("20260311", "Moved")})));
    set.refresh();
    // Moved takes the place of both Holiday and Birthday, which leaves Standup on the 10th and
    // Moved on the 11th. The size is tested first, so at(1) is not reached while the list is
    // shorter.
    QTRY_VERIFY_WITH_TIMEOUT(coming.size() == 2 && coming.at(1).title() == QLatin1String("Moved"),
                             10000);
}

// A hidden entry has no source: nothing marks, nothing is fetched or read
// while paging; shown again, it marks again.
void TestCalendarSet::hiddenCalendarsMarkNothing()
{
    const QString a = folder.filePath(QStringLiteral("a.ics"));
    const QString b = folder.filePath(QStringLiteral("b.ics"));
    QVERIFY(writeFile(a, calendar("", {allDay("20260302", "From A")})));
    QVERIFY(writeFile(b, calendar("", {allDay("20260302", "From B")})));
    // Both files hold an event on the same day, and only the second entry is hidden. A hidden
    // calendar that was read after all would show as a second event.
    useSettingsFile(QStringLiteral("[Sources]\nsize=2\n1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n2\\Shown=false\n")
                        .arg(a, b)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    EventList events = waitForPage(set, [](const EventList &e) { return e.size() == 1; });
    // No colour at the end: with a single calendar shown, the events carry none.
    QCOMPARE(listed(events, QDate(2026, 3, 2)), QStringList{"From A a.ics"});
    // The sources are child objects of the set, and findChildren() does not count the set itself.
    // One child for two entries shows that the hidden one has no source at all, not merely a
    // silent one.
    QCOMPARE(set.findChildren<EventSource *>().size(), 1);
    QCOMPARE(set.shownCount(), 1);

    // Entries are addressed by key and not by position.
    const QString second = list.entries().at(1).key;
    list.setShown(second, true);
    events = waitForPage(set, [](const EventList &e) { return e.size() == 2; });
    QCOMPARE(events.size(), 2);
    // Two calendars shown: the marks carry their colours now.
    QVERIFY(events.at(0).color().isValid());

    list.setShown(list.entries().at(0).key, false);
    events = waitForPage(set, [](const EventList &e) { return e.size() == 1; });
    // Down to one calendar again, so the colour seen a moment ago is gone from the line as well.
    QCOMPARE(listed(events, QDate(2026, 3, 2)), QStringList{"From B b.ics"});
    // Hiding must take the source away too, not only its events.
    QCOMPARE(set.findChildren<EventSource *>().size(), 1);
}

// A calendar whose file turns to something unreadable, and one that is not
// there at all, keep their errors; the last good copy still marks, and the
// other calendar still follows its file.
void TestCalendarSet::oneFailingCalendarKeepsTheOthers()
{
    const QString good = folder.filePath(QStringLiteral("good.ics"));
    const QString broken = folder.filePath(QStringLiteral("broken.ics"));
    const QString missing = folder.filePath(QStringLiteral("missing.ics"));
    QVERIFY(writeFile(good, calendar("", {allDay("20260305", "Good")})));
    QVERIFY(writeFile(broken, calendar("", {allDay("20260306", "Kept")})));
    // Only the second entry has a name from the user. The third has none and its file does not
    // exist, so the summary can call it only by its file name.
    useSettingsFile(QStringLiteral("[Sources]\nsize=3\n1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n2\\Name=Club\n"
                                   "3\\Kind=ical\n3\\Address=%3\n")
                        .arg(good, broken, missing)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    // Good and Kept. The missing file adds nothing and must not hold up the page of the other two.
    EventList events = waitForPage(set, [](const EventList &e) { return e.size() == 2; });
    QCOMPARE(events.size(), 2);
    const QList<CalendarEntry> entries = list.entries();
    // Polled, because the page can be complete before the missing file has been reported.
    QTRY_VERIFY(!set.state(entries.at(2).key).error.isEmpty());

    // Neither refresh() nor a page request follows: the set has to notice by itself that the file
    // was replaced.
    QVERIFY(writeFile(broken, "this is no calendar"));
    QTRY_VERIFY_WITH_TIMEOUT(!set.state(entries.at(1).key).error.isEmpty(), 10000);
    QVERIFY(
        writeFile(good, calendar("", {allDay("20260305", "Good"), allDay("20260307", "Better")})));
    // Good, Better and Kept. The third can only come from the copy read before the file was
    // spoilt, since broken.ics no longer holds an event.
    events = waitForPage(set, [](const EventList &e) { return e.size() == 3; });
    QCOMPARE(listed(events, QDate(2026, 3, 6)).size(), 1);
    QCOMPARE(listed(events, QDate(2026, 3, 7)).size(), 1);
    QVERIFY(set.state(entries.at(0).key).error.isEmpty());
    const QString summary = set.summary();
    // A failing calendar is listed as its name, a colon and its error, parted from what precedes
    // it by a semicolon. Club is the name from the settings, missing.ics the name of the file.
    QVERIFY2(summary.contains(QLatin1String("; Club: ")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("; missing.ics: ")), qPrintable(summary));
}

void TestCalendarSet::dayKeepsItsCap_data()
{
    // The column names must be those QFETCH uses in dayKeepsItsCap(), and the types must match
    // too.
    QTest::addColumn<int>("timedOfA");
    QTest::addColumn<int>("allDayOfB");
    QTest::addColumn<int>("more");
    // 30 and 30 make 60 events on the day: 50 are listed and the last says 10 more. Neither
    // calendar reaches the cap alone, so the count has to come from the merge.
    QTest::newRow("two under the cap") << 30 << 30 << 10;
    // A's model keeps 50 of its 60 (B's come first, all-day): the count
    // still holds those it left out.
    QTest::newRow("one over the cap alone") << 60 << 5 << 15;
    // 45 and 5 make exactly 50, so nothing is left out and even the last event has no count.
    QTest::newRow("exactly the cap") << 45 << 5 << 0;
}

// A day lists the first 50 of all its calendars in start order (all-day
// events first, whichever calendar holds them), the last saying how many
// more the day holds.
void TestCalendarSet::dayKeepsItsCap()
{
    QFETCH(int, timedOfA);
    QFETCH(int, allDayOfB);
    QFETCH(int, more);
    QList<QByteArray> timedEvents;
    // One event a minute from 10:00: i = 0 gives 100000 and i = 59 gives 105900. Rows must keep
    // timedOfA at 60 or less, because i = 60 would give 106000, which is not a time.
    for (int i = 0; i < timedOfA; ++i)
        timedEvents << timed("20260318T" + QByteArray::number(100000 + i * 100),
                             "A " + QByteArray::number(i));
    QList<QByteArray> allDayEvents;
    // These all start alike, so their order in the answer depends on ties being kept in file
    // order.
    for (int i = 0; i < allDayOfB; ++i)
        allDayEvents << allDay("20260318", "B " + QByteArray::number(i));
    const QString a = folder.filePath(QStringLiteral("many-a.ics"));
    const QString b = folder.filePath(QStringLiteral("many-b.ics"));
    QVERIFY(writeFile(a, calendar("", timedEvents)));
    QVERIFY(writeFile(b, calendar("", allDayEvents)));
    useSettingsFile(QStringLiteral("[Source]\nTimedEvents=true\n[Sources]\nsize=2\n"
                                   "1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n")
                        .arg(a, b)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    // 50 is the cap under test. The smaller of the two is taken so that a row with fewer events
    // would wait for its real number.
    const int shown = std::min(timedOfA + allDayOfB, 50);
    const EventList events =
        waitForPage(set, [shown](const EventList &e) { return e.size() == shown; });
    // Checked again because waitForPage() also returns after a timeout, and the checks below index
    // into the list by these numbers.
    QCOMPARE(events.size(), shown);
    QCOMPARE(events.last().moreCount(), more);
    // The others must be 0, or the day would announce left-out events more than once. Writing i +
    // 1 < size() leaves out the last event and also holds for an empty list.
    for (qsizetype i = 0; i + 1 < events.size(); ++i)
        QCOMPARE(events.at(i).moreCount(), 0);
    // Allows equal starts; it fails only when an event starts before the one ahead of it.
    QVERIFY(std::is_sorted(events.cbegin(), events.cend(), Event::startsBefore));
    // All of B stands at the front in file order, though B is the second calendar of the list.
    for (int i = 0; i < allDayOfB; ++i)
        QCOMPARE(events.at(i).title(), QStringLiteral("B %1").arg(i));
    // The first place after the all-day events goes to A's earliest. This needs rows with fewer
    // all-day events than the cap.
    QCOMPARE(events.at(allDayOfB).title(), QStringLiteral("A 0"));
}

// The single calendar of [Source]: no colours, and the source's own words
// for the connect button.
void TestCalendarSet::oneCalendarLooksAsBefore()
{
    const QString only = folder.filePath(QStringLiteral("only.ics"));
    QVERIFY(writeFile(only, calendar("X-WR-CALNAME:Only\r\n", {allDay("20260303", "Alone")})));
    // Just the [Source] group and no [Sources] array: the list must make its one entry from these
    // keys.
    useSettingsFile(QStringLiteral("[Source]\nKind=ical\nAddress=%1\n").arg(only).toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    const EventList events = waitForPage(set, [](const EventList &e) { return e.size() == 1; });
    // The name comes from the file, and no colour follows it.
    QCOMPARE(listed(events, QDate(2026, 3, 3)), QStringList{"Alone Only"});
    QTRY_VERIFY(set.lastUpdated().isValid());
    QCOMPARE(set.description(), QStringLiteral("Calendar file only.ics"));
    QCOMPARE(set.lastError(), QString());
    // Reading and showing the calendar of [Source] must not by itself make the list count as
    // written.
    QVERIFY(!list.isWritten());
}

// Each calendar of a CalDAV account is shown or hidden on its own; a hidden
// one is not asked for when paging, and the server's calendar-color is used.
void TestCalendarSet::calendarsOfAnAccountShowAndHideOnTheirOwn()
{
    QString why;
    // `why` receives the reason, so the test is reported as skipped with it instead of failing on
    // a machine without the server.
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("alice");
    const QString secret = QStringLiteral("alice-pass");
    // The user is added before the server starts, and the && stops at the first step that fails,
    // so `why` tells of that step.
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    QVERIFY(radicale.makeCalendar(user, secret, QStringLiteral("/alice/work/"),
                                  QStringLiteral("Work")));
    QVERIFY(radicale.makeCalendar(user, secret, QStringLiteral("/alice/team/"),
                                  QStringLiteral("Team")));
    // 207 is WebDAV's Multi-Status and says that the request was answered property by property.
    // Whether the colour was taken shows further down, where Review must come out as #2e7d32.
    QCOMPARE(
        radicale.send("PROPPATCH", QStringLiteral("/alice/work/"), user, secret,
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<D:propertyupdate xmlns:D=\"DAV:\" xmlns:A=\"http://apple.com/ns/ical/\">"
                      "<D:set><D:prop><A:calendar-color>#2E7D32FF</A:calendar-color>"
                      "</D:prop></D:set></D:propertyupdate>",
                      "application/xml; charset=utf-8"),
        207);
    QVERIFY(radicale.put(user, secret, QStringLiteral("/alice/work/review.ics"),
                         calendar("", {allDay("20260312", "Review")})));
    QVERIFY(radicale.put(user, secret, QStringLiteral("/alice/team/lunch.ics"),
                         calendar("", {allDay("20260312", "Lunch")})));
    const QString notes = folder.filePath(QStringLiteral("notes.ics"));
    QVERIFY(writeFile(notes, calendar("", {allDay("20260312", "Note")})));
    useSettingsFile(QStringLiteral("[Sources]\nsize=2\n1\\Kind=caldav\n1\\Address=%1\n"
                                   "1\\Username=alice\n1\\IsRemembered=true\n"
                                   "2\\Kind=ical\n2\\Address=%2\n")
                        .arg(radicale.url().toString(), notes)
                        .toUtf8());
    // The key is that of group 1 of the array, the account. It comes after useSettingsFile(), so
    // that it goes into the settings the list will read.
    QVERIFY(Settings::setSealedPassword(QStringLiteral("Sources/1/Password"), secret));
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    const QDate day(2026, 3, 12);
    EventList events =
        waitForPage(set, [&day](const EventList &e) { return listed(e, day).size() == 3; });
    QStringList shown = listed(events, day);
    // Sorted by text, so the test does not depend on the order of the all-day events of different
    // calendars: Lunch, Note, Review.
    shown.sort();
    const QString notesColor = list.entries().at(1).color.name();
    const QString account = list.entries().at(0).key;
    QString team;
    // Calendars of an account are told apart by address, and the address is taken as the set
    // reports it, since setCalendarShown() and colorOf() are given the same text.
    for (const CalendarSet::Calendar &each : set.state(account).calendars) {
        if (each.name == QLatin1String("Team"))
            team = each.address;
    }
    QVERIFY(!team.isEmpty());
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0), QStringLiteral("Lunch Team ") + set.colorOf(account, team).name());
    QCOMPARE(shown.at(1), QStringLiteral("Note notes.ics ") + notesColor);
    QCOMPARE(shown.at(2), QStringLiteral("Review Work #2e7d32"));
    // Counts calendars and not entries: the account's two and the file make three from a list of
    // two.
    QCOMPARE(set.shownCount(), 3);

    list.setCalendarShown(account, team, false);
    // The entry remembers what is hidden, not what is shown, so one address is stored and Work
    // needs no mention.
    QCOMPARE(list.entry(account).hidden, QStringList{team});
    events = waitForPage(set, [&day](const EventList &e) { return listed(e, day).size() == 2; });
    QCOMPARE(listed(events, day).size(), 2);
    // Hiding one calendar leaves the account's state in place, with its calendars still listed.
    QVERIFY(!set.state(account).calendars.isEmpty());

    // Another month: the hidden calendar is not asked for.
    radicale.markLog();
    bool answered = false;
    const QMetaObject::Connection watch =
        connect(&set, &EventSource::eventsAvailable, this, [&answered] { answered = true; });
    // A page that does not overlap the first, so Work has to be asked for and its REPORT shows
    // that the fetch has begun.
    set.requestEvents(QDate(2026, 4, 27), QDate(2026, 6, 7));
    QTRY_VERIFY(radicale.requestCount("REPORT", QStringLiteral("/alice/work/")) > 0);
    // A request for Team could come just after the one for Work. The zero below means something
    // only after some time for such a latecomer.
    QTest::qWait(300);
    disconnect(watch);
    QCOMPARE(radicale.requestCount("REPORT", QStringLiteral("/alice/team/")), 0);
}

// Four calendars of one account with events on one day: each is a calendar
// of its own, by address, down to the grid's lanes: two of the same name keep
// their own colours; a colour as pale as the window's is darkened, a fully
// transparent one is none and a palette colour takes its place.
void TestCalendarSet::calendarsOfAnAccountAreMarkedApart()
{
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("bob");
    const QString secret = QStringLiteral("bob-pass");
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    // The place in this list ties everything together: entry 2 is the collection /bob/c2/ and
    // holds the event E2. Two calendars share the name Work, so the checks below cannot go by
    // name.
    const QList<std::pair<QString, QString>> calendars = {
        {QStringLiteral("Work"), QStringLiteral("#2E7D32FF")},
        {QStringLiteral("Family"), QStringLiteral("#00000000")},
        {QStringLiteral("Sports"), QStringLiteral("#FFF59DFF")},
        {QStringLiteral("Work"), QStringLiteral("#1565C0FF")}};
    for (int i = 0; i < calendars.size(); ++i) {
        const QString path = QStringLiteral("/bob/c%1/").arg(i);
        QVERIFY(radicale.makeCalendar(user, secret, path, calendars.at(i).first));
        QCOMPARE(
            radicale.send("PROPPATCH", path, user, secret,
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:propertyupdate "
                          "xmlns:D=\"DAV:\" xmlns:A=\"http://apple.com/ns/ical/\"><D:set><D:prop>"
                          "<A:calendar-color>" +
                              calendars.at(i).second.toLatin1() +
                              "</A:calendar-color></D:prop></D:set></D:propertyupdate>",
                          "application/xml; charset=utf-8"),
            207);
        // Each collection has a resource of the same name with the same UID, 1, which leaves the
        // calendar's address as the thing that tells the events apart.
        QVERIFY(radicale.put(user, secret, path + QStringLiteral("e.ics"),
                             calendar("", {allDay("20260312", "E" + QByteArray::number(i))})));
    }
    useSettingsFile(QStringLiteral("[Sources]\nsize=1\n1\\Kind=caldav\n1\\Address=%1\n"
                                   "1\\Username=bob\n1\\IsRemembered=true\n")
                        .arg(radicale.url().toString())
                        .toUtf8());
    QVERIFY(Settings::setSealedPassword(QStringLiteral("Sources/1/Password"), secret));
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    const QDate day(2026, 3, 12);
    const EventList events =
        waitForPage(set, [&day](const EventList &e) { return listed(e, day).size() == 4; });
    QCOMPARE(set.shownCount(), 4);

    // Keyed by the event's title, which is unique here, unlike the calendars' names.
    QHash<QString, QColor> colourOf;
    QSet<QString> keys;
    QSet<QString> colours;
    for (const Event &event : events) {
        if (event.date() != day)
            continue;
        colourOf.insert(event.title(), event.color());
        keys.insert(event.calendarKey());
        colours.insert(event.color().name());
    }
    // Four keys from one settings entry: the key belongs to the calendar within the account, not
    // to the account.
    QCOMPARE(keys.size(), 4);
    QCOMPARE(colours.size(), 4);
    QCOMPARE(colourOf.value(QStringLiteral("E0")).name(), QStringLiteral("#2e7d32"));
    QCOMPARE(colourOf.value(QStringLiteral("E3")).name(), QStringLiteral("#1565c0"));
    // E1 comes from the fully transparent colour. Which palette colour takes its place is left
    // open; it must be one of them, and the four distinct colours above rule out a clash with the
    // others.
    QVERIFY(CalendarPalette::colors().contains(colourOf.value(QStringLiteral("E1"))));
    const QColor yellow(255, 255, 180);
    const QColor sports = colourOf.value(QStringLiteral("E2"));
    // The server's pale yellow must have become dark enough to stand out from this background,
    // with a contrast ratio of at least 3 to 1.
    QVERIFY2(Contrast::ratio(sports, yellow) >= 3.0, qPrintable(sports.name()));
    // Darkened, not replaced: the hue may move by 3 degrees at most from that of #fff59d, about
    // 54.
    QVERIFY(qAbs(sports.hslHue() - QColor(0xff, 0xf5, 0x9d).hslHue()) <= 3);

    // The calendars dialog's swatches: the same colours, by address.
    const QString account = list.entries().at(0).key;
    for (const CalendarSet::Calendar &each : set.state(account).calendars) {
        // The address ends in a slash, so the last section is empty and the one before it is the
        // collection: /bob/c2/ gives "c2", mid(1) leaves "2", and the title is E2.
        const QString title = QStringLiteral("E") + each.address.section(u'/', -2, -2).mid(1);
        QCOMPARE(set.colorOf(account, each.address), colourOf.value(title));
    }

    // Three lanes in three colours on the day, and a "+" for the fourth.
    DaysTable table(nullptr);
    table.displayDate(QDate(2026, 3, 1));
    table.displayEvents(events);
    // focusCell() gives the cell of the focused day, so the focus has to be on the 12th before the
    // cell is asked for.
    table.setFocusDate(day);
    const auto *cell = qobject_cast<Token *>(table.focusCell());
    // The cast gives null if the cell is not a Token, and the marks below would then be read
    // through a null pointer.
    QVERIFY(cell);
    const QList<Token::Mark> marks = cell->marks();
    QCOMPARE(marks.size(), 3);
    QSet<QString> laneColours;
    for (int lane = 0; lane < 3; ++lane) {
        // Each mark names the lane it is drawn in, and these must run 0, 1, 2 in the order of the
        // list, without a gap or a lane used twice.
        QCOMPARE(marks.at(lane).lane, lane);
        laneColours.insert(marks.at(lane).color.name());
    }
    QCOMPARE(laneColours.size(), 3);
    QVERIFY(cell->hasMoreMarks());
}

namespace {

// The change the form makes of a new event.
EventChange created(const QString &title, const QDateTime &start, int minutes = 60)
{
    EventChange change;
    change.kind = EventChange::Kind::Create;
    change.draft.title = title;
    change.draft.start = start;
    change.draft.end = start.addSecs(minutes * 60);
    return change;
}

// The first event with this title, or null. The pointer leads into `events`, so it holds only
// while that list lives unchanged; on a temporary list the result is good for nothing but the test
// for null.
const Event *find(const EventList &events, const QString &title)
{
    for (const Event &event : events) {
        if (event.title() == title)
            return &event;
    }
    return nullptr;
}

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Calendar addresses and the classic account only read: each is offered with
// its reason, and a write to it is refused with that reason and shows nothing.
void TestCalendarSet::onlyWritableCalendarsAreOffered()
{
    const QString mine = folder.filePath(QStringLiteral("mine.ics"));
    QVERIFY(writeFile(mine, calendar("", {allDay("20260310", "Mine")})));
    // One entry of each kind: a file that can be written, an address and a classic account. Their
    // order here is the order of the offers below.
    useSettingsFile(QStringLiteral("[Sources]\nsize=3\n"
                                   "1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=https://127.0.0.1:9/feed.ics\n"
                                   "3\\Kind=google\n3\\Username=ann@example.org\n")
                        .arg(mine)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    // The file's single event is enough; the other two entries add nothing to the page and must
    // not delay it.
    waitForPage(set, [](const EventList &events) { return events.size() == 1; });
    const QList<CalendarSet::Writable> offered = set.writableCalendars();
    QCOMPARE(offered.size(), 3);
    // An empty reason means that the calendar can be written. The others are offered too, so a
    // form can say why they cannot be chosen.
    QCOMPARE(offered.at(0).readOnlyReason, QString());
    QCOMPARE(offered.at(1).readOnlyReason, EventSource::addressReadOnly());
    QCOMPARE(offered.at(2).readOnlyReason, EventSource::classicReadOnly());

    for (int refused = 1; refused < 3; ++refused) {
        // Made anew in each round, so the counts below belong to this write alone.
        QSignalSpy written(&set, &EventSource::written);
        QSignalSpy shown(&set, &EventSource::eventsAvailable);
        const quint64 number = set.nextWriteNumber();
        set.write(offered.at(refused).key,
                  created(QStringLiteral("Nope"), QDateTime(QDate(2026, 3, 12), QTime(9, 0))),
                  number);
        // Checked without running the event loop: a refusal must be reported before write()
        // returns.
        QCOMPARE(written.size(), 1);
        const auto result = written.at(0).at(0).value<EventWrite>();
        // The caller picks the number and finds it again in the result, which is how it knows
        // which of its writes was meant.
        QCOMPARE(result.number, number);
        QCOMPARE(result.status, EventWrite::Status::Failed);
        QCOMPARE(result.problem, offered.at(refused).readOnlyReason);
        // Looks at each page sent during the refused write; no page at all is fine too.
        for (const QList<QVariant> &answer : shown)
            QVERIFY(!find(answer.at(0).value<EventList>(), QStringLiteral("Nope")));
    }
}

// A new event is on the page the moment it is asked for, marked as not yet
// saved, and then in the file with every other byte kept; it opens again
// from what it carries, and a removal takes it off the page at once.
void TestCalendarSet::fileWritesShowAtOnceAndKeepTheRest()
{
    const QString path = folder.filePath(QStringLiteral("home.ics"));
    // X-ODD with its parameter and X-MINE are properties the program has no use for. They are here
    // to show that a write carries over lines it does not understand.
    const QByteArray before = calendar(
        "X-WR-CALNAME:Home\r\nX-ODD;P=1:kept as is\r\n",
        {allDay("20260310", "Sprint") + "X-MINE:odd\r\n", timed("20260311T080000", "Gym")});
    QVERIFY(writeFile(path, before));
    useSettingsFile(QStringLiteral("[Source]\nTimedEvents=true\n[Sources]\nsize=1\n1\\Kind=ical\n"
                                   "1\\Address=%1\n")
                        .arg(path)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    waitForPage(set, [](const EventList &events) { return events.size() == 2; });
    const QString key = list.entries().at(0).key;

    EventList shownNow;
    const QMetaObject::Connection watch = connect(&set, &EventSource::eventsAvailable, this,
                                                  [&](const EventList &e) { shownNow = e; });
    QSignalSpy written(&set, &EventSource::written);
    // `watch` and the spy are both in place by now, since part of the answer comes while write()
    // is still running.
    set.write(key, created(QStringLiteral("Dentist"), QDateTime(QDate(2026, 3, 12), QTime(15, 0))),
              set.nextWriteNumber());
    // In the same turn of the event loop: no wait.
    const Event *ahead = find(shownNow, QStringLiteral("Dentist"));
    // `ahead` points into shownNow, which the next answer replaces, so it is used up before the
    // event loop runs again.
    QVERIFY(ahead);
    QCOMPARE(ahead->date(), QDate(2026, 3, 12));
    QCOMPARE(ahead->time(), QTime(15, 0));
    QVERIFY(ahead->isPending());
    QCOMPARE(ahead->calendarKey(), key);
    disconnect(watch);
    // The result may have come already or come now. If it was there before, wait() finds no
    // further signal and gives false after its 5 seconds, and the second test decides.
    QVERIFY(written.wait(5000) || !written.isEmpty());
    QCOMPARE(written.at(0).at(0).value<EventWrite>().status, EventWrite::Status::Done);

    const QByteArray after = contents(path);
    QVERIFY(after.contains("SUMMARY:Dentist"));
    // The file as it was, the new event put in before its end.
    QVERIFY(after.startsWith(before.left(before.lastIndexOf("END:VCALENDAR"))));

    // The page shown ahead of the write already has a Dentist. The wait is for the one that is no
    // longer pending.
    const EventList read = waitForPage(set, [](const EventList &events) {
        const Event *dentist = find(events, QStringLiteral("Dentist"));
        return dentist && !dentist->isPending();
    });
    const Event *dentist = find(read, QStringLiteral("Dentist"));
    QVERIFY(dentist && !dentist->uid().isEmpty());
    // The draft is looked up by what the event itself carries: calendar key, uid and occurrence.
    // Nothing remembered from the write goes in.
    const std::optional<EventDraft> draft =
        set.draftOf(dentist->calendarKey(), dentist->uid(), dentist->occurrence());
    QVERIFY(draft);
    QCOMPARE(draft->title, QStringLiteral("Dentist"));
    QCOMPARE(draft->start, QDateTime(QDate(2026, 3, 12), QTime(15, 0)));
    QCOMPARE(draft->calendarKey, key);

    EventChange removal;
    // A removal names the event by uid and gives in `before` the version the user saw; `draft`
    // keeps its defaults.
    removal.kind = EventChange::Kind::Remove;
    removal.uid = dentist->uid();
    removal.before = *draft;
    // Emptied so that the check below cannot pass on a page from before the removal.
    shownNow.clear();
    const QMetaObject::Connection again = connect(&set, &EventSource::eventsAvailable, this,
                                                  [&](const EventList &e) { shownNow = e; });
    set.write(key, removal, set.nextWriteNumber());
    // Disconnected right after the call, so what shownNow holds must have been sent from within
    // write().
    disconnect(again);
    // Sprint and Gym remain.
    QCOMPARE(shownNow.size(), 2);
    QVERIFY(!find(shownNow, QStringLiteral("Dentist")));
    // Adding and then removing must give back the file byte for byte, line ends and unknown
    // properties included.
    QCOMPARE(contents(path), before);
}

// Through a CalDAV account: a new event reaches the server; a change after
// another client's meanwhile is a conflict that shows their version and
// writes nothing until the user keeps theirs; an event organised by someone
// else is said to be.
void TestCalendarSet::accountWritesReachTheServer()
{
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("bob@example.org");
    const QString secret = QStringLiteral("bob-pass");
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    const QString path = QStringLiteral("/bob@example.org/work/");
    QVERIFY(radicale.makeCalendar(user, secret, path, QStringLiteral("Work")));
    // The user is an attendee and someone else the organiser, which is the case
    // isOrganisedByOthers() has to recognise.
    QVERIFY(radicale.put(
        user, secret, path + QStringLiteral("invite.ics"),
        calendar("", {allDay("20260310", "Invite") + "ORGANIZER:mailto:carol@example.org\r\n"
                                                     "ATTENDEE:mailto:bob@example.org\r\n"})));
    useSettingsFile(QStringLiteral("[Source]\nTimedEvents=true\n[Sources]\nsize=1\n1\\Kind=caldav\n"
                                   "1\\Address=%1\n1\\Username=%2\n1\\IsRemembered=true\n")
                        .arg(radicale.url().toString(), user)
                        .toUtf8());
    QVERIFY(Settings::setSealedPassword(QStringLiteral("Sources/1/Password"), secret));
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    // This `first` hides the date of the same name for the rest of the function; waitForPage()
    // still asks for the usual page.
    const EventList first =
        waitForPage(set, [](const EventList &events) { return events.size() == 1; });
    QCOMPARE(first.size(), 1);
    const QString calendarKey = first.at(0).calendarKey();
    // The key of a calendar within an account has a newline in it. The outbox tests rely on this
    // to pick such a calendar from the writable ones.
    QVERIFY(calendarKey.contains(QLatin1Char('\n')));
    QVERIFY(set.isOrganisedByOthers(calendarKey, first.at(0).uid()));
    QCOMPARE(set.writableCalendars().value(0).readOnlyReason, QString());

    QSignalSpy written(&set, &EventSource::written);
    set.write(calendarKey,
              created(QStringLiteral("Dentist"), QDateTime(QDate(2026, 3, 12), QTime(15, 0))),
              set.nextWriteNumber());
    QVERIFY(written.wait(10000));
    // Taken out of the spy, so that after the next wait the first element is again the newest
    // result.
    const auto made = written.takeFirst().at(0).value<EventWrite>();
    QCOMPARE(made.status, EventWrite::Status::Done);
    // An event made here has no organiser, so it must not count as someone else's.
    QVERIFY(!set.isOrganisedByOthers(calendarKey, made.uid));
    const EventList withNew = waitForPage(set, [](const EventList &events) {
        const Event *dentist = find(events, QStringLiteral("Dentist"));
        return dentist && !dentist->isPending();
    });
    const Event *dentist = find(withNew, QStringLiteral("Dentist"));
    QVERIFY(dentist);
    QCOMPARE(dentist->uid(), made.uid);
    // Dentist does not repeat, so the occurrence is left null.
    const std::optional<EventDraft> draft = set.draftOf(calendarKey, made.uid, QDateTime());
    QVERIFY(draft);

    // Another client renames it meanwhile.
    const QString resource = path + made.uid + QStringLiteral(".ics");
    // Same UID, start and end as the event just made, with another title. The two sides then
    // differ only in the fields the merge is about: their title and my location.
    const QByteArray theirs =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\nUID:" +
        made.uid.toUtf8() +
        "\r\nDTSTAMP:20260301T000000Z\r\nDTSTART:20260312T150000\r\n"
        "DTEND:20260312T160000\r\nSUMMARY:Dentist (moved by Ann)\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    // Goes to the resource named after the uid. This has to be the one the set wrote, or the set's
    // own copy would still be current and no conflict would arise.
    const int status =
        radicale.send("PUT", resource, user, secret, theirs, "text/calendar; charset=utf-8");
    // Servers answer a replacing PUT with 204 or with 201, and both count as stored.
    QVERIFY2(status == 204 || status == 201, qPrintable(QString::number(status)));
    // `before` is the version the form was opened with and `draft` the edited one. Their
    // difference, the location alone, is what the user changed, and this is what lets the two
    // versions be merged later.
    EventChange change;
    change.kind = EventChange::Kind::Change;
    change.uid = made.uid;
    change.before = *draft;
    change.draft = *draft;
    change.draft.location = QStringLiteral("Main Street 1");
    const quint64 number = set.nextWriteNumber();
    set.write(calendarKey, change, number);
    QVERIFY(written.wait(10000));
    const auto conflict = written.takeFirst().at(0).value<EventWrite>();
    QCOMPARE(conflict.status, EventWrite::Status::Conflict);
    QCOMPARE(conflict.server.title, QStringLiteral("Dentist (moved by Ann)"));
    // Uses the number of the write that met the conflict. True keeps the user's change, which then
    // gives a second result under the spy.
    set.resolve(number, true);
    QVERIFY(written.wait(10000));
    QCOMPARE(written.takeFirst().at(0).value<EventWrite>().status, EventWrite::Status::Done);
    waitForPage(set, [](const EventList &events) {
        return find(events, QStringLiteral("Dentist (moved by Ann)")) != nullptr;
    });
    // Read anew after the page shows their title; `draft` from above is still the version before
    // both changes.
    const std::optional<EventDraft> kept = set.draftOf(calendarKey, made.uid, QDateTime());
    QVERIFY(kept);
    // Their title and my location: only what I changed was written over theirs.
    QCOMPARE(kept->title, QStringLiteral("Dentist (moved by Ann)"));
    QCOMPARE(kept->location, QStringLiteral("Main Street 1"));
}

// The program's side of the outbox test, run as a child of the suite: it
// shows the account of the settings, says "ready" once its calendar is
// known, adds an event when told (the server stopped by then), says
// "queued" once the change waits in the outbox, and waits to be killed.
int outboxChild()
{
    // The exit codes tell where it stopped: 2 no writable calendar in time, 3 another word than
    // "go", 4 the change did not come to wait, 6 it was not shown as unsaved, 5 nobody killed the
    // process.
    TestProcess process;
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    set.requestEvents(first, last);
    QString key;
    const bool known = QTest::qWaitFor(
        [&] {
            // Asked again at each poll, because the account's calendars are known only once the
            // server has answered. The newline picks a calendar within the account, and the empty
            // reason one that can be written.
            for (const CalendarSet::Writable &calendar : set.writableCalendars()) {
                if (calendar.key.contains(QLatin1Char('\n')) && calendar.readOnlyReason.isEmpty())
                    key = calendar.key;
            }
            return !key.isEmpty();
        },
        20000);
    if (!known)
        return 2;
    QTextStream out(stdout);
    // Qt::endl also flushes. Without that the word could stay in the buffer and the parent would
    // wait for it until its timeout.
    out << "ready" << Qt::endl;
    QTextStream in(stdin);
    // Blocks the whole thread, event loop included, so the set does nothing between "ready" and
    // "go", while the parent stops the server.
    if (in.readLine() != QLatin1String("go"))
        return 3;
    // Follows the latest result, so it is true only while the last thing said about the write is
    // that it waits.
    bool waiting = false;
    QObject::connect(&set, &EventSource::written, [&waiting](const EventWrite &result) {
        waiting = result.status == EventWrite::Status::Waiting;
    });
    EventList shownNow;
    QObject::connect(&set, &EventSource::eventsAvailable,
                     [&shownNow](const EventList &events) { shownNow = events; });
    set.write(key, created(QStringLiteral("Offline"), QDateTime(QDate(2026, 3, 12), QTime(9, 0))),
              set.nextWriteNumber());
    if (!QTest::qWaitFor([&waiting] { return waiting; }, 30000))
        return 4;
    // On the grid, and in the connect button's summary, as not yet saved.
    const Event *shown = find(shownNow, QStringLiteral("Offline"));
    if (!shown || !shown->isPending() ||
        !set.summary().contains(QLatin1String("1 change not yet saved")))
        return 6;
    // Said only after the change waits and is shown as such, so the parent may kill the process at
    // any moment from here on.
    out << "queued" << Qt::endl;
    // Ten minutes of running event loop, far longer than the parent needs to send the kill.
    QTest::qWait(600000);
    return 5;
}

// A change made while the server cannot be reached waits on disk, for the
// owner only, shown as not yet saved; the program killed (SIGKILL) and
// started again once the server is back sends it, once.
void TestCalendarSet::outboxOutlivesAKill()
{
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("bob");
    const QString secret = QStringLiteral("bob-pass");
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    const QString path = QStringLiteral("/bob/work/");
    QVERIFY(radicale.makeCalendar(user, secret, path, QStringLiteral("Work")));
    useSettingsFile(QStringLiteral("[Source]\nTimedEvents=true\n[Sources]\nsize=1\n"
                                   "1\\Kind=caldav\n1\\Address=%1\n"
                                   "1\\Username=bob\n1\\IsRemembered=true\n")
                        .arg(radicale.url().toString())
                        .toUtf8());
    QVERIFY(Settings::setSealedPassword(QStringLiteral("Sources/1/Password"), secret));
    // The child reads the settings from the file.
    Settings::instance().sync();
    // The outbox is made here only to learn its file name, which depends on the server's address
    // and the user.
    const QString outboxPath = CalDavOutbox(radicale.url(), user).fileName();
    // A file left by an earlier run would make the check for its existence below pass without the
    // child having written anything.
    QFile::remove(outboxPath);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable that makes main() run outboxChild() instead of the tests. Set in the child's
    // environment only, so this process is unaffected.
    environment.insert(QStringLiteral("DATEWICK_OUTBOX_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Errors of the child go straight to this process's error output, while its standard output
    // stays a channel for the two words.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Collects output until the word is in it, since one read may end in the middle: "rea", then
    // "dy". False when nothing comes for 30 seconds or the child has ended. Whatever follows the
    // word in the same read is dropped, which costs nothing here because the child says "queued"
    // only after "go".
    const auto said = [&child](const QByteArray &word) {
        QByteArray heard;
        while (!heard.contains(word)) {
            if (!child.waitForReadyRead(30000))
                return false;
            heard += child.readAllStandardOutput();
        }
        return true;
    };
    QVERIFY(said("ready"));
    // Stopped between the two words, so the child knows the calendar but cannot reach the server
    // when it writes.
    radicale.stop();
    // The newline ends the child's readLine().
    child.write("go\n");
    QVERIFY(said("queued"));
    QVERIFY(QFile::exists(outboxPath));
    // Takes away the owner's and user's bits and requires that nothing is left, so neither group
    // nor others have any access.
    QCOMPARE(QFile::permissions(outboxPath) &
                 ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadOwner |
                   QFile::WriteOwner | QFile::ExeOwner),
             QFileDevice::Permissions());
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    // Shows that the kill ended it. Had the child returned one of its codes, this would be a
    // normal exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The settings still hold the address of the first start, so the server must be found there
    // again.
    QVERIFY2(radicale.start(&why), qPrintable(why));
    // A new list and set in this process play the program started again. They know of the event
    // only through the outbox on disk.
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    // Shown from the outbox, not yet saved, then as the server has it.
    const EventList sent = waitForPage(set, [](const EventList &events) {
        const Event *offline = find(events, QStringLiteral("Offline"));
        return offline && !offline->isPending();
    });
    const Event *offline = find(sent, QStringLiteral("Offline"));
    QVERIFY(offline && !offline->isPending());
    // Exactly one: none would mean that the change was lost, two that it was sent more than once.
    QCOMPARE(radicale.get(user, secret, path).count("SUMMARY:Offline"), 1);
    // Polled, as the page may show the event as saved before the outbox has let go of it.
    QTRY_VERIFY(set.unsaved().isEmpty());
    QVERIFY(!QFile::exists(outboxPath));
}

// A change the server refuses stays in the outbox with the server's words,
// shown as not yet saved; sent again once the server takes it, it is there
// once; given up, it is gone from the grid and the outbox.
void TestCalendarSet::refusedChangesWaitForTheUser()
{
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("bob");
    const QString secret = QStringLiteral("bob-pass");
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    const QString path = QStringLiteral("/bob/work/");
    QVERIFY(radicale.makeCalendar(user, secret, path, QStringLiteral("Work")));
    // From now on bodies over 2 KB are too large (413).
    radicale.stop();
    radicale.setMaxContentLength(2048);
    QVERIFY2(radicale.start(&why), qPrintable(why));
    // Written after the restart with the limit, so the address is that of the server now running.
    useSettingsFile(QStringLiteral("[Sources]\nsize=1\n1\\Kind=caldav\n1\\Address=%1\n"
                                   "1\\Username=bob\n1\\IsRemembered=true\n")
                        .arg(radicale.url().toString())
                        .toUtf8());
    QVERIFY(Settings::setSealedPassword(QStringLiteral("Sources/1/Password"), secret));
    const QString outboxPath = CalDavOutbox(radicale.url(), user).fileName();
    QFile::remove(outboxPath);
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    QString key;
    // A calendar to write to exists only once the account has been read, so this polls as the
    // child of the outbox test does.
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const CalendarSet::Writable &calendar : set.writableCalendars()) {
                if (calendar.key.contains(QLatin1Char('\n')) && calendar.readOnlyReason.isEmpty())
                    key = calendar.key;
            }
            return !key.isEmpty();
        },
        10000));
    set.requestEvents(first, last);

    QSignalSpy written(&set, &EventSource::written);
    EventChange large =
        created(QStringLiteral("Long notes"), QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
    large.draft.allDay = true;
    large.draft.end = large.draft.start;
    // 3000 characters of notes alone put the body over the limit of 2048 bytes.
    large.draft.notes = QString(3000, QLatin1Char('x'));
    // A copy with the same long notes, refused for the same reason. Just the title differs, so the
    // two can be told apart on the page and on the server.
    EventChange other = large;
    other.draft.title = QStringLiteral("Given up");
    set.write(key, large, set.nextWriteNumber());
    QVERIFY(written.wait(10000));
    const auto refused = written.takeFirst().at(0).value<EventWrite>();
    QCOMPARE(refused.status, EventWrite::Status::Failed);
    // The words come from the server, so either the number or its phrase will do.
    QVERIFY2(refused.problem.contains(QLatin1String("413")) ||
                 refused.problem.contains(QLatin1String("large"), Qt::CaseInsensitive),
             qPrintable(refused.problem));
    set.write(key, other, set.nextWriteNumber());
    QVERIFY(written.wait(10000));
    // The second refused change must join the first in the outbox and not replace it.
    QCOMPARE(set.unsaved().size(), 2);
    QVERIFY2(set.unsaved().first().contains(QLatin1String("refused")),
             qPrintable(set.unsaved().first()));
    QVERIFY(set.summary().contains(QLatin1String("2 changes not yet saved")));
    EventList shown = waitForPage(set, [](const EventList &events) {
        const Event *kept = find(events, QStringLiteral("Long notes"));
        return kept && kept->isPending();
    });
    // The wait above looks at Long notes only, so the other change is checked for here.
    QVERIFY(find(shown, QStringLiteral("Given up")));
    QVERIFY(QFile::exists(outboxPath));
    // Nothing reached the server.
    QCOMPARE(radicale.get(user, secret, path).count("SUMMARY:"), 0);

    // Sent again where the server takes it: once there.
    radicale.stop();
    // 0 lifts the limit: the same bodies of over 3000 bytes go through after this restart.
    radicale.setMaxContentLength(0);
    QVERIFY2(radicale.start(&why), qPrintable(why));
    // Sends again what is still unsaved; neither event is written a second time by the test.
    set.retryUnsaved();
    QTRY_VERIFY_WITH_TIMEOUT(set.unsaved().isEmpty(), 20000);
    const QByteArray stored = radicale.get(user, secret, path);
    // Counted, not merely looked for, since a change refused once and sent again could end up
    // stored twice.
    QCOMPARE(stored.count("SUMMARY:Long notes"), 1);
    QCOMPARE(stored.count("SUMMARY:Given up"), 1);
    QVERIFY(!QFile::exists(outboxPath));

    // Refused again, then given up: gone from the grid and the outbox.
    radicale.stop();
    radicale.setMaxContentLength(2048);
    QVERIFY2(radicale.start(&why), qPrintable(why));
    // Still has the long notes of `large`, so it is refused under the limit that is back in force.
    other.draft.title = QStringLiteral("Dropped");
    set.write(key, other, set.nextWriteNumber());
    QTRY_COMPARE_WITH_TIMEOUT(set.unsaved().size(), 1, 10000);
    // Takes effect at once: the list of unsaved changes and the file are checked without running
    // the event loop.
    set.discardUnsaved();
    QVERIFY(set.unsaved().isEmpty());
    QVERIFY(!QFile::exists(outboxPath));
    // Also asks for Long notes, which is on the server. An empty or half-read page would otherwise
    // pass as one without Dropped.
    shown = waitForPage(set, [](const EventList &events) {
        return find(events, QStringLiteral("Long notes")) &&
               !find(events, QStringLiteral("Dropped"));
    });
    QVERIFY(!find(shown, QStringLiteral("Dropped")));
    QCOMPARE(radicale.get(user, secret, path).count("SUMMARY:Dropped"), 0);
}

void TestCalendarSet::conflictShowsBothVersions_data()
{
    // Each row runs the whole test with a server of its own, since the choice ends the conflict.
    QTest::addColumn<bool>("keepMine");
    QTest::newRow("keep mine") << true;
    QTest::newRow("take theirs") << false;
}

// Changed through the window's form while another client changed it too:
// both versions side by side, nothing written until the user chooses; kept,
// theirs and mine are merged field by field; taken, theirs stands as it is.
void TestCalendarSet::conflictShowsBothVersions()
{
    QFETCH(bool, keepMine);
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("bob");
    const QString secret = QStringLiteral("bob-pass");
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    const QString path = QStringLiteral("/bob/work/");
    QVERIFY(radicale.makeCalendar(user, secret, path, QStringLiteral("Work")));
    // calendar() gives the only event UID 1 each time, so both versions made with this are the
    // same event, and the second PUT replaces the first.
    const auto event = [](const QByteArray &title, const QByteArray &more) {
        return calendar("", {"DTSTAMP:20260301T000000Z\r\nDTSTART;VALUE=DATE:20260312\r\n"
                             "SUMMARY:" +
                             title + "\r\n" + more});
    };
    QVERIFY(radicale.put(user, secret, path + QStringLiteral("1.ics"), event("Dentist", "")));
    useSettingsFile(QStringLiteral("[Sources]\nsize=1\n1\\Kind=caldav\n1\\Address=%1\n"
                                   "1\\Username=bob\n1\\IsRemembered=true\n")
                        .arg(radicale.url().toString())
                        .toUtf8());
    QVERIFY(Settings::setSealedPassword(QStringLiteral("Sources/1/Password"), secret));
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    const EventList shown =
        waitForPage(set, [](const EventList &events) { return events.size() == 1; });
    QCOMPARE(shown.size(), 1);

    // Never shown. It serves as the parent under which the form and the conflict dialog are made
    // and found.
    QWidget window;
    EventWriting writing(&window, &set);
    EventForm *form = writing.open(shown.first());
    QVERIFY(form && !form->isReadOnly());
    // Another client, meanwhile.
    QVERIFY(radicale.put(user, secret, path + QStringLiteral("1.ics"),
                         event("Dentist (Ann)", "LOCATION:Old Street\r\n")));
    // The field is found by its accessible name. If none matched, nothing would be edited and the
    // check of `mine` further down would fail.
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        if (edit->accessibleName() == QLatin1String("Location"))
            edit->setText(QStringLiteral("Main Street 4"));
    }
    // Sends the change on the basis of the version the form was opened with, which the server has
    // meanwhile replaced.
    form->accept();

    QDialog *conflict = nullptr;
    // The assignment inside the condition is intended: it keeps the dialog for the lines below as
    // soon as one turns up among the window's children.
    QVERIFY(QTest::qWaitFor(
        [&] { return (conflict = window.findChild<QDialog *>(QStringLiteral("conflictDialog"))); },
        10000));
    const QString theirs = conflict->findChild<QLabel *>(QStringLiteral("theirs"))->text();
    const QString mine = conflict->findChild<QLabel *>(QStringLiteral("mine"))->text();
    QVERIFY2(theirs.contains(QLatin1String("Dentist (Ann)")) &&
                 theirs.contains(QLatin1String("Old Street")),
             qPrintable(theirs));
    QVERIFY2(mine.contains(QLatin1String("Main Street 4")), qPrintable(mine));
    // The texts come in part from the server. As plain text, markup in a title or location is
    // shown as typed and not interpreted by the label.
    for (const QLabel *label : conflict->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    // Nothing written over theirs yet.
    QVERIFY(radicale.get(user, secret, path + QStringLiteral("1.ics")).contains("Old Street"));

    // Made after the conflict has come up, so it records only what the choice leads to.
    QSignalSpy written(&set, &EventSource::written);
    conflict
        ->findChild<QAbstractButton *>(keepMine ? QStringLiteral("keepMine")
                                                : QStringLiteral("takeTheirs"))
        ->click();
    // Taking theirs writes nothing: told at once.
    QVERIFY(!written.isEmpty() || written.wait(10000));
    QCOMPARE(written.last().at(0).value<EventWrite>().status, EventWrite::Status::Done);
    const QByteArray stored = radicale.get(user, secret, path + QStringLiteral("1.ics"));
    // Holds for both choices: the user did not touch the title, so even keeping mine leaves
    // theirs.
    QVERIFY(stored.contains("SUMMARY:Dentist (Ann)"));
    // The location was changed on both sides, so here the choice decides: Main Street 4 when mine
    // is kept, Old Street when theirs is taken.
    QCOMPARE(stored.contains("LOCATION:Main Street 4"), keepMine);
    QCOMPARE(stored.contains("LOCATION:Old Street"), !keepMine);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Decided before the test object is made, so the child has just the one TestProcess of
    // outboxChild() and runs no tests.
    if (qEnvironmentVariableIsSet("DATEWICK_OUTBOX_CHILD"))
        return outboxChild();
    TestCalendarSet test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_calendarset.moc"
