/*
 * Checks the agenda in two halves: Agenda::group() and Agenda::nextToday() get a given time and
 * locale and are compared as text, while AgendaPopup and EventView are really shown and read back
 * through their child widgets, accessible names and key presses. The table tests build their
 * events by hand with timed(), allDay() and everyDay(); the event view tests parse calendar text
 * through fromBody(). Dates are fixed, so the results do not depend on the day of the run, but the
 * texts need the time zone and locale that initTestCase() checks first.
 */
#include <QAccessible>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>

#include "window/agenda.h"
#include "window/agendapopup.h"
#include "window/eventview.h"
#include "model/calendardata.h"
#include "model/eventdetails.h"

// What comes next and the whole of an event: the agenda's days and order,
// its popup, and the event view's fields from real calendar bodies.
class TestAgenda : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by its name, given as a string in viewLinksOnlyTheWeb(), so it
    // has to stay a slot that takes one QUrl; a rename would not be noticed by the compiler.
    void opened(const QUrl &url) { openedLinks.append(url); }

private slots:
    void initTestCase();
    void group_data();
    void group();
    void nextToday_data();
    void nextToday();
    void popupOpensAnEvent();
    void popupScrollsWithinTheWorkArea();
    void emptyAgenda();
    void viewOfAnInvitation();
    void viewOfASeries();
    void viewLinksOnlyTheWeb();
    void viewActionsOnlyWhereGiven();

private:
    // Nothing empties this list between tests, and viewLinksOnlyTheWeb() compares the whole of it,
    // so another test that lets links reach opened() would have to clear it.
    QList<QUrl> openedLinks;
};

namespace {

// A timed occurrence starting on `day` at `time`, for `minutes`, as the
// model gives it on `on` (its first day unless told).
Event timed(const QDate &day, const QTime &time, int minutes, const QString &title,
            const QDate &on = QDate())
{
    Event event;
    event.setDate(on.isValid() ? on : day);
    event.setTitle(title);
    event.setTime(time);
    event.setDurationSeconds(minutes * 60);
    // addSecs() counts elapsed time, so over a clock change the end on the wall clock is not
    // simply the start plus the minutes.
    const QDateTime end = QDateTime(day, time).addSecs(minutes * 60);
    // The last day marked is not always the day of the end. An event from 22:00 for 120 minutes
    // ends at 00:00 of the next day, and the step back keeps it on its own day. The test against
    // day covers one of no length at midnight, whose last day would otherwise come before its
    // first.
    QDate last = end.date();
    if (end.time() == QTime(0, 0) && last > day)
        last = last.addDays(-1);
    event.setSpan(day, last);
    return event;
}

// Sets no time and no duration, which is what makes it all-day here. The last day is included in
// the span. An invalid `on` will do when the result goes through everyDay(), which dates each copy
// itself.
Event allDay(const QDate &first, const QDate &last, const QString &title, const QDate &on)
{
    Event event;
    event.setDate(on);
    event.setTitle(title);
    event.setSpan(first, last);
    return event;
}

// One Event for each day an event marks, as the calendars answer.
EventList everyDay(const Event &event)
{
    EventList days;
    // Both ends are included: a span from 9 to 12 March gives four copies, dated the 9th, 10th,
    // 11th and 12th, each still carrying the whole span.
    for (QDate day = event.spanFirst(); day <= event.spanLast(); day = day.addDays(1)) {
        Event copy = event;
        copy.setDate(day);
        days.append(copy);
    }
    return days;
}

// "day: when title [now]", day by day.
QStringList lines(const QList<Agenda::Day> &days)
{
    // Flattens the days so that a whole agenda compares in one QCOMPARE. A day without entries
    // would leave no trace here.
    QStringList out;
    for (const Agenda::Day &day : days) {
        for (const Agenda::Entry &entry : day.entries)
            out << day.name + QStringLiteral(": ") + entry.when + QLatin1Char(' ') +
                       entry.event.title() + (entry.now ? QStringLiteral(" [now]") : QString());
    }
    return out;
}

// The weekday and date names in the expected texts are worked out from this day: two days on is
// Thursday, March 12, and thirteen days on is Monday, March 23.
const QDate tuesday(2026, 3, 10);

// Gives the first event the parsed calendar has on the day. A body that does not parse is only
// warned about, and like a day without events it can end in a default Event, so the failure then
// shows in the fields the caller compares.
Event fromBody(const QByteArray &body, const QDate &day)
{
    CalendarData data;
    QString error;
    if (!data.add(body, &error))
        qWarning("%s", qPrintable(error));
    const EventList events = data.events(day, day, true);
    return events.isEmpty() ? Event() : events.first();
}

// Wraps the given properties in the smallest calendar around one event. END:VEVENT is joined on
// directly, so the last property needs its own line ending too.
QByteArray body(const QByteArray &event)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:v1\r\n" +
           event + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

void TestAgenda::initTestCase()
{
    // The event view tests turn times given in UTC or in New York's zone into local ones, and the
    // popup and view texts follow the system's locale. In another environment they would fail for
    // no fault of the code, so this stops the run first.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    QCOMPARE(QLocale::system().name(), QStringLiteral("en_US"));
}

void TestAgenda::group_data()
{
    QTest::addColumn<EventList>("events");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("expected");

    const QDateTime morning(tuesday, QTime(8, 0));
    QTest::newRow("all-day first, then by start, whatever the order given")
        << EventList{timed(tuesday, QTime(14, 0), 30, QStringLiteral("Review")),
                     allDay(tuesday, tuesday, QStringLiteral("Sprint"), tuesday),
                     timed(tuesday, QTime(9, 0), 15, QStringLiteral("Standup"))}
        << morning
        << QStringList{"Today: All day Sprint", "Today: 9:00 AM – 9:15 AM Standup",
                       "Today: 2:00 PM – 2:30 PM Review"};

    EventList spanning = everyDay(allDay(tuesday.addDays(-1), tuesday.addDays(2),
                                         QStringLiteral("Conference"), QDate()));
    // Five hours from 22:00 end at 3:00 on Wednesday, so everyDay() gives two copies of one event.
    // The entry's text depends on which of its days is asked for: "from" on the first, "until" on
    // the last.
    spanning += everyDay(timed(tuesday, QTime(22, 0), 5 * 60, QStringLiteral("Night shift")));
    spanning += timed(tuesday.addDays(1), QTime(1, 0), 30, QStringLiteral("Call"));
    // The conference began on Monday, but its copy for that day lies before today and gives no
    // line. On Wednesday the night shift comes before the call although its own start, 22:00, is
    // the later time of day: it is already going on when the day begins.
    QTest::newRow("several days: each day it marks, what goes on first")
        << spanning << morning
        << QStringList{"Today: All day Conference", "Today: from 10:00 PM Night shift",
                       "Tomorrow: All day Conference", "Tomorrow: until 3:00 AM Night shift",
                       "Tomorrow: 1:00 AM – 1:30 AM Call",
                       "Thursday, March 12, 2026: All day Conference"};

    // At 10:15 the first event has been over for a quarter of an hour and the second has 45
    // minutes to go. The all-day one covers the moment too and still gets no mark.
    QTest::newRow("the timed one going on now is marked, the one just ended not")
        << EventList{timed(tuesday, QTime(9, 0), 60, QStringLiteral("Ended")),
                     timed(tuesday, QTime(10, 0), 60, QStringLiteral("Running")),
                     allDay(tuesday, tuesday, QStringLiteral("Holiday"), tuesday)}
        << QDateTime(tuesday, QTime(10, 15))
        << QStringList{"Today: All day Holiday", "Today: 9:00 AM – 10:00 AM Ended",
                       "Today: 10:00 AM – 11:00 AM Running [now]"};

    // The events lie just inside and just outside the window's ends. From 10 March, fourteen days
    // reach to the 23rd, which is 13 days on; the 9th and the 24th fall out.
    QTest::newRow("only the fourteen days from today")
        << EventList{allDay(tuesday.addDays(-1), tuesday.addDays(-1), QStringLiteral("Gone"),
                            tuesday.addDays(-1)),
                     allDay(tuesday.addDays(13), tuesday.addDays(13), QStringLiteral("Last"),
                            tuesday.addDays(13)),
                     allDay(tuesday.addDays(14), tuesday.addDays(14), QStringLiteral("Beyond"),
                            tuesday.addDays(14))}
        << morning << QStringList{"Monday, March 23, 2026: All day Last"};

    // Berlin's clocks go forward at 02:00 on 29 March: an hour from 01:30 ends at 03:30.
    const QDate change(2026, 3, 29);
    QTest::newRow("over the change to summer time")
        << EventList{timed(change, QTime(1, 30), 60, QStringLiteral("Night train"))}
        << QDateTime(QDate(2026, 3, 28), QTime(12, 0))
        << QStringList{"Tomorrow: 1:30 AM – 3:30 AM Night train"};

    // Midnight sharp belongs to the day it begins, so an event later on the 11th is "Today" and
    // not "Tomorrow".
    QTest::newRow("at midnight the next day is today")
        << EventList{timed(tuesday.addDays(1), QTime(9, 0), 30, QStringLiteral("Dentist"))}
        << QDateTime(tuesday.addDays(1), QTime(0, 0))
        << QStringList{"Today: 9:00 AM – 9:30 AM Dentist"};
}

void TestAgenda::group()
{
    QFETCH(EventList, events);
    QFETCH(QDateTime, now);
    QFETCH(QStringList, expected);
    // The locale is handed in, so these texts hold whatever the system's is; the popup tests leave
    // it out and get the default.
    const QList<Agenda::Day> days = Agenda::group(events, now, QLocale(QLocale::English,
                                                                      QLocale::UnitedStates));
    QCOMPARE(lines(days), expected);
    // Each day once, in order.
    for (qsizetype i = 1; i < days.size(); ++i)
        QVERIFY(days.at(i - 1).date < days.at(i).date);
}

void TestAgenda::nextToday_data()
{
    QTest::addColumn<EventList>("events");
    QTest::addColumn<QString>("expected");

    // The test asks at 9:05, so 9:30 is 25 minutes away. The input is out of order on purpose, and
    // the event that began at 8:00 runs until 9:30 but has already started.
    QTest::newRow("the nearest start after now")
        << EventList{timed(tuesday, QTime(11, 0), 30, QStringLiteral("Review")),
                     timed(tuesday, QTime(9, 30), 15, QStringLiteral("Standup")),
                     timed(tuesday, QTime(8, 0), 90, QStringLiteral("Running"))}
        << QStringLiteral("Next: Standup at 9:30 AM, in 25 minutes");
    // From 9:05 to 15:00 are 5 hours and 55 minutes, which the text rounds to 6 hours.
    QTest::newRow("hours away") << EventList{timed(tuesday, QTime(15, 0), 30, QStringLiteral("Tea"))}
                                << QStringLiteral("Next: Tea at 3:00 PM, in about 6 hours");
    // The shift is the tricky one: it is given on Tuesday but began on Monday at 23:00. Going by
    // its time of day alone, 23:00 would look like a start still to come after 9:05.
    QTest::newRow("all-day ones, tomorrow's and those begun are no next")
        << EventList{allDay(tuesday, tuesday, QStringLiteral("Holiday"), tuesday),
                     timed(tuesday.addDays(1), QTime(9, 30), 30, QStringLiteral("Tomorrow")),
                     timed(tuesday.addDays(-1), QTime(23, 0), 12 * 60, QStringLiteral("Shift"),
                           tuesday)}
        << QString();
}

void TestAgenda::nextToday()
{
    QFETCH(EventList, events);
    QFETCH(QString, expected);
    QCOMPARE(Agenda::nextToday(events, QDateTime(tuesday, QTime(9, 5)),
                               QLocale(QLocale::English, QLocale::UnitedStates)),
             expected);
}

void TestAgenda::popupOpensAnEvent()
{
    QWidget window;
    AgendaPopup popup(&window);
    QSignalSpy chosen(&popup, &AgendaPopup::eventChosen);
    const EventList events{allDay(tuesday, tuesday, QStringLiteral("Sprint <b>2</b>"), tuesday),
                           timed(tuesday.addDays(1), QTime(9, 0), 15, QStringLiteral("Standup"))};
    popup.showAgenda(Agenda::group(events, QDateTime(tuesday, QTime(8, 0))), QRect(100, 100, 40, 30));
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    auto *tree = popup.findChild<QTreeWidget *>();
    QVERIFY(tree);
    // Headings and events are rows of one flat list: 0 is "Today", 1 the sprint, 2 "Tomorrow", 3
    // the standup. The indexes 1 and 3 further down rest on this order.
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        shown << tree->topLevelItem(i)->text(0) + QLatin1Char('|') + tree->topLevelItem(i)->text(1);
    // Titles as written: the tree shows text, never markup.
    QCOMPARE(shown, (QStringList{"Today|", "All day|Sprint <b>2</b>", "Tomorrow|",
                                 "9:00 AM – 9:15 AM|Standup"}));
    // A screen reader meets a named tree of days and events, each event said whole.
    QCOMPARE(popup.accessibleName(), QStringLiteral("Coming up"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(tree);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::Tree);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Coming up in the next 14 days"));
    // The row itself shows just a time and a title, so the spoken text adds the day that a sighted
    // user reads from the heading above.
    QCOMPARE(tree->topLevelItem(3)->data(0, Qt::AccessibleTextRole).toString(),
             QStringLiteral("Tomorrow, 9:00 AM – 9:15 AM, Standup"));
    // The first event has the focus; a step down passes over tomorrow's heading.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentItem(), tree->topLevelItem(3));
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).value<Event>().title(), QStringLiteral("Standup"));
    QVERIFY(!popup.isVisible());

    // Escape closes it without opening anything.
    popup.showAgenda(Agenda::group(events, QDateTime(tuesday, QTime(8, 0))), QRect(100, 100, 40, 30));
    // The tree found before is used again, so a second showAgenda() has to refill the same widget
    // and not make a new one.
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(!popup.isVisible());
    QCOMPARE(chosen.size(), 1);
}

void TestAgenda::popupScrollsWithinTheWorkArea()
{
    QWidget window;
    AgendaPopup popup(&window);
    EventList events;
    // Twelve half-hour events on each of fourteen days make 168 rows besides the headings, more
    // than the screen has room for.
    for (int day = 0; day < 14; ++day) {
        for (int hour = 6; hour < 18; ++hour)
            events << timed(tuesday.addDays(day), QTime(hour, 0), 30,
                            QStringLiteral("Slot %1").arg(hour));
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The button's rectangle sits in the bottom right corner, where a popup that simply opened
    // below or beside it would leave the screen.
    popup.showAgenda(Agenda::group(events, QDateTime(tuesday, QTime(5, 0))),
                     QRect(area.right() - 30, area.bottom() - 30, 30, 30));
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // No taller nor wider than the work area, and placed in it (the offscreen
    // platform moves a window by its own frame margins once shown).
    QVERIFY(popup.height() <= area.height());
    QVERIFY(popup.width() <= area.width());
    QVERIFY(area.contains(popup.geometry().topLeft()));
    auto *tree = popup.findChild<QTreeWidget *>();
    // A maximum above zero means that there is more than fits, so the height was limited and the
    // rows were not squeezed or dropped.
    QVERIFY(tree->verticalScrollBar()->maximum() > 0);
    // The last event can be reached.
    tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    tree->scrollToItem(tree->currentItem());
    QVERIFY(tree->viewport()->rect().intersects(tree->visualItemRect(tree->currentItem())));
}

void TestAgenda::emptyAgenda()
{
    QWidget window;
    AgendaPopup popup(&window);
    popup.showAgenda({}, QRect(100, 100, 40, 30));
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // The tree and the message both exist in the popup; which one is visible tells whether there
    // is anything to show.
    auto *empty = popup.findChild<QLabel *>(QStringLiteral("agendaEmpty"));
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("Nothing in the next 14 days"));
    QVERIFY(!popup.findChild<QTreeWidget *>()->isVisible());
}

// A meeting invitation as Google Calendar sends it: New York's time beside
// Berlin's, the place, the meeting address, the reminder and the notes.
void TestAgenda::viewOfAnInvitation()
{
    QFile file(QFINDTESTDATA("../model/data/invitation.ics"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    Event event = fromBody(file.readAll(), tuesday);
    event.setCalendarName(QStringLiteral("Work"));
    event.setColor(QColor(0x0b, 0x7a, 0x75));
    QWidget window;
    EventView view(&window);
    view.display(event, QRect(100, 100, 40, 30));
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.field(QStringLiteral("title")), QStringLiteral("Planning <b>Q2</b>"));
    QCOMPARE(view.field(QStringLiteral("when")),
             QStringLiteral("Tuesday, March 10, 2026, 2:00 PM – 3:00 PM"));
    // The two times are five hours apart, not the usual six: in 2026 New York changes to summer
    // time on 8 March and Berlin not before the 29th, so 9:00 there is 14:00 here.
    QCOMPARE(view.field(QStringLiteral("zone")),
             QStringLiteral("3/10/26, 9:00 AM – 10:00 AM in America/New_York"));
    QCOMPARE(view.field(QStringLiteral("calendar")), QStringLiteral("Work"));
    QVERIFY(view.findChild<QLabel *>(QStringLiteral("swatch")));
    QCOMPARE(view.field(QStringLiteral("location")), QStringLiteral("Room 4, Main Street 1"));
    QCOMPARE(view.field(QStringLiteral("meeting")),
             QStringLiteral("https://meet.google.com/abc-defg-hij"));
    QCOMPARE(view.field(QStringLiteral("reminder")), QStringLiteral("10 minutes before"));
    // An event that does not repeat leaves this field empty, which is how the tests tell that a
    // field is absent.
    QVERIFY(view.field(QStringLiteral("repeats")).isEmpty());
    QVERIFY(view.field(QStringLiteral("description")).contains(QStringLiteral("- hiring")));
    QCOMPARE(view.accessibleName(), QStringLiteral("Event: Planning <b>Q2</b>"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&view)->role(), QAccessible::Dialog);
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("location"))->accessibleName(),
             QStringLiteral("Where: Room 4, Main Street 1"));
    // The title is shown as written.
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("title"))->textFormat(), Qt::PlainText);
    // Within the work area, at any length of notes.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(view.frameGeometry()));
}

void TestAgenda::viewOfASeries()
{
    // A weekly all-day series of two days, in a calendar of one zone: no second time.
    const Event event = fromBody(body("SUMMARY:Retreat\r\nDTSTART;VALUE=DATE:20260310\r\n"
                                      "DTEND;VALUE=DATE:20260312\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"),
                                 tuesday.addDays(7));
    QWidget window;
    EventView view(&window);
    view.display(event, QRect(100, 100, 40, 30));
    // DTEND of an all-day event is the day after its last one, so 10 to 12 March means the 10th
    // and 11th. The event asked for is the one a week later, the second of three, hence the 17th
    // and 18th.
    QCOMPARE(view.field(QStringLiteral("when")),
             QStringLiteral("Tuesday, March 17, 2026 – Wednesday, March 18, 2026"));
    QCOMPARE(view.field(QStringLiteral("repeats")), QStringLiteral("every week, 3 times"));
    QVERIFY(view.field(QStringLiteral("zone")).isEmpty());
    QVERIFY(view.field(QStringLiteral("reminder")).isEmpty());

    // Berlin's own zone written out by name is no other zone.
    const Event local = fromBody(body("SUMMARY:Lunch\r\nDTSTART;TZID=Europe/Berlin:20260310T120000\r\n"
                                      "DTEND;TZID=Europe/Berlin:20260310T130000\r\nLOCATION:Canteen\r\n"),
                                 tuesday);
    // The same view now takes a second event, so display() has to replace the fields that the
    // series filled.
    view.display(local, QRect(100, 100, 40, 30));
    QCOMPARE(view.field(QStringLiteral("when")),
             QStringLiteral("Tuesday, March 10, 2026, 12:00 PM – 1:00 PM"));
    QVERIFY(view.field(QStringLiteral("zone")).isEmpty());
}

// Notes from outside: markup shows as text, and only http(s) addresses are
// links, handed to the desktop's handler.
void TestAgenda::viewLinksOnlyTheWeb()
{
    const Event event =
        fromBody(body("SUMMARY:Links\r\nDTSTART:20260310T090000Z\r\n"
                      "DESCRIPTION:<a href=\"file:///etc/passwd\">click</a> javascript:alert(1) "
                      "see https://example.org/a?b=1&c=2.\\nsmb://share/x\r\n"),
                 tuesday);
    QWidget window;
    EventView view(&window);
    view.display(event, QRect(100, 100, 40, 30));
    auto *notes = view.findChild<QLabel *>(QStringLiteral("description"));
    QVERIFY(notes);
    // The label's markup is examined, not the text seen: of the anchor to a file, the script
    // address, the web address and the share, just the web address may have become a link. The
    // full stop that ends the sentence stays outside it.
    const QString html = notes->text();
    QCOMPARE(html.count(QStringLiteral("<a ")), 1);
    QVERIFY(html.contains(QStringLiteral("<a href=\"https://example.org/a?b=1&amp;c=2\">")));
    QVERIFY(html.contains(QStringLiteral("&lt;a href=")));
    // The label must not open links itself, since that would bypass the view's own check of the
    // address when one is activated.
    QVERIFY(!notes->openExternalLinks());

    // Both schemes lead to opened(), so no browser starts, and a file address that the view let
    // through would turn up in the list.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "opened");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "opened");
    // The signal is emitted directly, with an address the markup would not offer as a link, so the
    // check at activation is tested apart from the one made when the text is built.
    emit notes->linkActivated(QStringLiteral("https://example.org/a?b=1&c=2"));
    emit notes->linkActivated(QStringLiteral("file:///etc/passwd"));
    // Handlers belong to the whole process. They go before the comparison, because a QCOMPARE that
    // fails returns at once and would leave them installed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(openedLinks, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a?b=1&c=2"))});
}

// Edit… and Remove… show only where a caller says what they do, and hand it
// the event shown.
void TestAgenda::viewActionsOnlyWhereGiven()
{
    const Event event = fromBody(body("SUMMARY:Lunch\r\nDTSTART:20260310T120000Z\r\n"), tuesday);
    QWidget window;
    EventView view(&window);
    view.display(event, QRect(100, 100, 40, 30));
    auto *edit = view.findChild<QPushButton *>(QStringLiteral("editButton"));
    auto *remove = view.findChild<QPushButton *>(QStringLiteral("removeButton"));
    QVERIFY(edit && remove);
    // The buttons exist from the start and are merely hidden, so the pointers found here stay good
    // for the rest of the test.
    QVERIFY(!edit->isVisible() && !remove->isVisible());

    QStringList asked;
    view.setActions([&asked](const Event &e) { asked << QStringLiteral("edit ") + e.title(); },
                    [&asked](const Event &e) { asked << QStringLiteral("remove ") + e.title(); });
    view.display(event, QRect(100, 100, 40, 30));
    QVERIFY(edit->isVisible() && remove->isVisible());
    QTest::mouseClick(remove, Qt::LeftButton);
    // Choosing an action closes the view, which is why it is displayed again before the next
    // click.
    QVERIFY(!view.isVisible());
    view.display(event, QRect(100, 100, 40, 30));
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(asked, (QStringList{"remove Lunch", "edit Lunch"}));
}

// The include that follows brings in the code moc makes for TestAgenda; it is needed because a
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
