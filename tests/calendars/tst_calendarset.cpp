#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "calendars/calendarlist.h"
#include "calendars/calendarpalette.h"
#include "calendars/calendarset.h"
#include "settings/settings.h"
#include "support/radicaleserver.h"
#include "tests/support/contrast.h"
#include "tests/support/settingsfile.h"
#include "tests/support/testprocess.h"
#include "window/daystable.h"
#include "window/token.h"

namespace {

const QDate first(2026, 2, 23);
const QDate last(2026, 4, 5);

// A calendar of the given VEVENT bodies; `header` goes into the VCALENDAR.
QByteArray calendar(const QByteArray &header, const QList<QByteArray> &events)
{
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n" + header;
    int uid = 0;
    for (const QByteArray &event : events)
        body +=
            "BEGIN:VEVENT\r\nUID:" + QByteArray::number(++uid) + "\r\n" + event + "END:VEVENT\r\n";
    return body + "END:VCALENDAR\r\n";
}

QByteArray allDay(const QByteArray &date, const QByteArray &title)
{
    return "DTSTART;VALUE=DATE:" + date + "\r\nSUMMARY:" + title + "\r\n";
}

QByteArray timed(const QByteArray &start, const QByteArray &title,
                 const QByteArray &alarm = QByteArray())
{
    return "DTSTART:" + start + "\r\nDTEND:" + start + "\r\nSUMMARY:" + title + "\r\n" + alarm;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// "date title [calendar name] [colour]" for each event of the day `day`.
QStringList listed(const EventList &events, const QDate &day)
{
    QStringList lines;
    for (const Event &event : events) {
        if (event.date() != day)
            continue;
        QString line = event.title() + QLatin1Char(' ') + event.calendarName();
        if (event.time().isValid())
            line.prepend(event.time().toString(QStringLiteral("HH:mm ")));
        if (event.color().isValid())
            line += QLatin1Char(' ') + event.color().name();
        if (event.moreCount() > 0)
            line += QStringLiteral(" +%1").arg(event.moreCount());
        lines << line;
    }
    return lines;
}

} // namespace

class TestCalendarSet : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void init();
    void mergesTheShownCalendars();
    void hiddenCalendarsMarkNothing();
    void oneFailingCalendarKeepsTheOthers();
    void dayKeepsItsCap_data();
    void dayKeepsItsCap();
    void oneCalendarLooksAsBefore();
    void calendarsOfAnAccountShowAndHideOnTheirOwn();
    void calendarsOfAnAccountAreMarkedApart();

private:
    // The set's answer for the page once `done` holds for it.
    EventList waitForPage(CalendarSet &set, const std::function<bool(const EventList &)> &done);

    QTemporaryDir folder;
};

void TestCalendarSet::init()
{
    QVERIFY(folder.isValid());
}

EventList TestCalendarSet::waitForPage(CalendarSet &set,
                                       const std::function<bool(const EventList &)> &done)
{
    EventList latest;
    bool ready = false;
    const QMetaObject::Connection watch =
        connect(&set, &EventSource::eventsAvailable, this, [&](const EventList &events) {
            latest = events;
            ready = done(events);
        });
    set.requestEvents(first, last);
    const bool answered = QTest::qWaitFor([&] { return ready; }, 10000);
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
    useSettingsFile(QStringLiteral("[Source]\nTimedEvents=true\n[Sources]\nsize=3\n"
                                   "1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n2\\Name=Home\n2\\Color=#aa3300\n"
                                   "3\\Kind=ical\n3\\Address=%3\n")
                        .arg(work, family, club)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    const auto all = [](const EventList &events) { return events.size() == 5; };
    const EventList events = waitForPage(set, all);
    const QList<CalendarEntry> entries = list.entries();
    const QString clubColor = entries.at(2).color.name();
    QCOMPARE(listed(events, QDate(2026, 3, 10)),
             (QStringList{"Sprint Work #0b7a75", "Match club-feed.ics " + clubColor,
                          "07:30 School run Home #aa3300", "09:00 Standup Work #0b7a75"}));
    QCOMPARE(listed(events, QDate(2026, 3, 11)), QStringList{"Birthday Home #aa3300"});
    for (const Event &event : events)
        QVERIFY(!event.calendarKey().isEmpty());
    QCOMPARE(events.constFirst().calendarKey(), entries.at(0).key);

    // The calendar's own name and colour (RFC 7986) where the user gave none.
    QCOMPARE(set.state(entries.at(1).key).calendars.value(0).name, QStringLiteral("Family"));
    QCOMPARE(set.state(entries.at(0).key).name, QStringLiteral("Work"));
    QCOMPARE(set.state(entries.at(2).key).name, QStringLiteral("club-feed.ics"));
    QVERIFY2(set.summary().startsWith(QLatin1String("3 calendars, updated ")),
             qPrintable(set.summary()));

    // Reminders come with the calendar's name.
    QSignalSpy alarms(&set, &EventSource::alarmsAvailable);
    set.requestAlarms(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                      QDateTime(QDate(2026, 3, 31), QTime(0, 0)), 0);
    QVERIFY(alarms.wait(5000));
    const AlarmList got = alarms.last().at(0).value<AlarmList>();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().title, QStringLiteral("Standup"));
    QCOMPARE(got.first().calendarName, QStringLiteral("Work"));
}

// A hidden entry has no source: nothing marks, nothing is fetched or read
// while paging; shown again, it marks again.
void TestCalendarSet::hiddenCalendarsMarkNothing()
{
    const QString a = folder.filePath(QStringLiteral("a.ics"));
    const QString b = folder.filePath(QStringLiteral("b.ics"));
    QVERIFY(writeFile(a, calendar("", {allDay("20260302", "From A")})));
    QVERIFY(writeFile(b, calendar("", {allDay("20260302", "From B")})));
    useSettingsFile(QStringLiteral("[Sources]\nsize=2\n1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n2\\Shown=false\n")
                        .arg(a, b)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    EventList events = waitForPage(set, [](const EventList &e) { return e.size() == 1; });
    QCOMPARE(listed(events, QDate(2026, 3, 2)), QStringList{"From A a.ics"});
    QCOMPARE(set.findChildren<EventSource *>().size(), 1);
    QCOMPARE(set.shownCount(), 1);

    const QString second = list.entries().at(1).key;
    list.setShown(second, true);
    events = waitForPage(set, [](const EventList &e) { return e.size() == 2; });
    QCOMPARE(events.size(), 2);
    // Two calendars shown: the marks carry their colours now.
    QVERIFY(events.at(0).color().isValid());

    list.setShown(list.entries().at(0).key, false);
    events = waitForPage(set, [](const EventList &e) { return e.size() == 1; });
    QCOMPARE(listed(events, QDate(2026, 3, 2)), QStringList{"From B b.ics"});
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
    useSettingsFile(QStringLiteral("[Sources]\nsize=3\n1\\Kind=ical\n1\\Address=%1\n"
                                   "2\\Kind=ical\n2\\Address=%2\n2\\Name=Club\n"
                                   "3\\Kind=ical\n3\\Address=%3\n")
                        .arg(good, broken, missing)
                        .toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    EventList events = waitForPage(set, [](const EventList &e) { return e.size() == 2; });
    QCOMPARE(events.size(), 2);
    const QList<CalendarEntry> entries = list.entries();
    QTRY_VERIFY(!set.state(entries.at(2).key).error.isEmpty());

    QVERIFY(writeFile(broken, "this is no calendar"));
    QTRY_VERIFY_WITH_TIMEOUT(!set.state(entries.at(1).key).error.isEmpty(), 10000);
    QVERIFY(
        writeFile(good, calendar("", {allDay("20260305", "Good"), allDay("20260307", "Better")})));
    events = waitForPage(set, [](const EventList &e) { return e.size() == 3; });
    QCOMPARE(listed(events, QDate(2026, 3, 6)).size(), 1);
    QCOMPARE(listed(events, QDate(2026, 3, 7)).size(), 1);
    QVERIFY(set.state(entries.at(0).key).error.isEmpty());
    const QString summary = set.summary();
    QVERIFY2(summary.contains(QLatin1String("; Club: ")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("; missing.ics: ")), qPrintable(summary));
}

void TestCalendarSet::dayKeepsItsCap_data()
{
    QTest::addColumn<int>("timedOfA");
    QTest::addColumn<int>("allDayOfB");
    QTest::addColumn<int>("more");
    QTest::newRow("two under the cap") << 30 << 30 << 10;
    // A's model keeps 50 of its 60 (B's come first, all-day): the count
    // still holds those it left out.
    QTest::newRow("one over the cap alone") << 60 << 5 << 15;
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
    for (int i = 0; i < timedOfA; ++i)
        timedEvents << timed("20260318T" + QByteArray::number(100000 + i * 100),
                             "A " + QByteArray::number(i));
    QList<QByteArray> allDayEvents;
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
    const int shown = std::min(timedOfA + allDayOfB, 50);
    const EventList events =
        waitForPage(set, [shown](const EventList &e) { return e.size() == shown; });
    QCOMPARE(events.size(), shown);
    QCOMPARE(events.last().moreCount(), more);
    for (qsizetype i = 0; i + 1 < events.size(); ++i)
        QCOMPARE(events.at(i).moreCount(), 0);
    QVERIFY(std::is_sorted(events.cbegin(), events.cend(), Event::startsBefore));
    for (int i = 0; i < allDayOfB; ++i)
        QCOMPARE(events.at(i).title(), QStringLiteral("B %1").arg(i));
    QCOMPARE(events.at(allDayOfB).title(), QStringLiteral("A 0"));
}

// The single calendar of [Source]: no colours, and the source's own words
// for the connect button.
void TestCalendarSet::oneCalendarLooksAsBefore()
{
    const QString only = folder.filePath(QStringLiteral("only.ics"));
    QVERIFY(writeFile(only, calendar("X-WR-CALNAME:Only\r\n", {allDay("20260303", "Alone")})));
    useSettingsFile(QStringLiteral("[Source]\nKind=ical\nAddress=%1\n").arg(only).toUtf8());
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    const EventList events = waitForPage(set, [](const EventList &e) { return e.size() == 1; });
    QCOMPARE(listed(events, QDate(2026, 3, 3)), QStringList{"Alone Only"});
    QTRY_VERIFY(set.lastUpdated().isValid());
    QCOMPARE(set.description(), QStringLiteral("Calendar file only.ics"));
    QCOMPARE(set.lastError(), QString());
    QVERIFY(!list.isWritten());
}

// Each calendar of a CalDAV account is shown or hidden on its own; a hidden
// one is not asked for when paging, and the server's calendar-color is used.
void TestCalendarSet::calendarsOfAnAccountShowAndHideOnTheirOwn()
{
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("alice");
    const QString secret = QStringLiteral("alice-pass");
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    QVERIFY(radicale.makeCalendar(user, secret, QStringLiteral("/alice/work/"),
                                  QStringLiteral("Work")));
    QVERIFY(radicale.makeCalendar(user, secret, QStringLiteral("/alice/team/"),
                                  QStringLiteral("Team")));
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
    QVERIFY(Settings::setSealedPassword(QStringLiteral("Sources/1/Password"), secret));
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    const QDate day(2026, 3, 12);
    EventList events =
        waitForPage(set, [&day](const EventList &e) { return listed(e, day).size() == 3; });
    QStringList shown = listed(events, day);
    shown.sort();
    const QString notesColor = list.entries().at(1).color.name();
    const QString account = list.entries().at(0).key;
    QString team;
    for (const CalendarSet::Calendar &each : set.state(account).calendars) {
        if (each.name == QLatin1String("Team"))
            team = each.address;
    }
    QVERIFY(!team.isEmpty());
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0), QStringLiteral("Lunch Team ") + set.colorOf(account, team).name());
    QCOMPARE(shown.at(1), QStringLiteral("Note notes.ics ") + notesColor);
    QCOMPARE(shown.at(2), QStringLiteral("Review Work #2e7d32"));
    QCOMPARE(set.shownCount(), 3);

    list.setCalendarShown(account, team, false);
    QCOMPARE(list.entry(account).hidden, QStringList{team});
    events = waitForPage(set, [&day](const EventList &e) { return listed(e, day).size() == 2; });
    QCOMPARE(listed(events, day).size(), 2);
    QVERIFY(!set.state(account).calendars.isEmpty());

    // Another month: the hidden calendar is not asked for.
    radicale.markLog();
    bool answered = false;
    const QMetaObject::Connection watch =
        connect(&set, &EventSource::eventsAvailable, this, [&answered] { answered = true; });
    set.requestEvents(QDate(2026, 4, 27), QDate(2026, 6, 7));
    QTRY_VERIFY(radicale.requestCount("REPORT", QStringLiteral("/alice/work/")) > 0);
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
    QCOMPARE(keys.size(), 4);
    QCOMPARE(colours.size(), 4);
    QCOMPARE(colourOf.value(QStringLiteral("E0")).name(), QStringLiteral("#2e7d32"));
    QCOMPARE(colourOf.value(QStringLiteral("E3")).name(), QStringLiteral("#1565c0"));
    QVERIFY(CalendarPalette::colors().contains(colourOf.value(QStringLiteral("E1"))));
    const QColor yellow(255, 255, 180);
    const QColor sports = colourOf.value(QStringLiteral("E2"));
    QVERIFY2(Contrast::ratio(sports, yellow) >= 3.0, qPrintable(sports.name()));
    QVERIFY(qAbs(sports.hslHue() - QColor(0xff, 0xf5, 0x9d).hslHue()) <= 3);

    // The calendars dialog's swatches: the same colours, by address.
    const QString account = list.entries().at(0).key;
    for (const CalendarSet::Calendar &each : set.state(account).calendars) {
        const QString title = QStringLiteral("E") + each.address.section(u'/', -2, -2).mid(1);
        QCOMPARE(set.colorOf(account, each.address), colourOf.value(title));
    }

    // Three lanes in three colours on the day, and a "+" for the fourth.
    DaysTable table(nullptr);
    table.displayDate(QDate(2026, 3, 1));
    table.displayEvents(events);
    table.setFocusDate(day);
    const auto *cell = qobject_cast<Token *>(table.focusCell());
    QVERIFY(cell);
    const QList<Token::Mark> marks = cell->marks();
    QCOMPARE(marks.size(), 3);
    QSet<QString> laneColours;
    for (int lane = 0; lane < 3; ++lane) {
        QCOMPARE(marks.at(lane).lane, lane);
        laneColours.insert(marks.at(lane).color.name());
    }
    QCOMPARE(laneColours.size(), 3);
    QVERIFY(cell->hasMoreMarks());
}

QTEST_MAIN(TestCalendarSet)
#include "tst_calendarset.moc"
