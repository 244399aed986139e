/*
 * Drives a live calendar window over a small iCalendar file and checks what each way of writing
 * events does to the grid and to the file's bytes. Before each test, init() writes the same file,
 * pins the clock and waits until the events are on the grid. The tests then act through keys,
 * clicks and menu actions, and pick up the form, question or reminder that opens by its object
 * name. What the file should come to hold is polled for, as the write may finish after the dialog
 * has closed.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/eventpresenter.h"
#include "dialogs/eventform.h"
#include "model/clock.h"
#include "reminders/reminderpopup.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"
#include "window/daypopup.h"
#include "window/daystable.h"
#include "window/token.h"

// The window's ways to write events, on a calendar file: the form opened from
// the grid, the popup and the menu; changes and removals from the popup, with
// the question for a series and Undo.
class WritingProbe : public Calendar
{
public:
    WritingProbe() : Calendar(new EventPresenter) {}
    using Calendar::contextMenu;
    using Calendar::daysTable;
    using Calendar::displayedDate;

    // Moves the display only, not the clock: 15 April can be shown while today stays 9 April.
    // updateDisplay() takes no date, so the field has to be set first.
    void showMonth(const QDate &date)
    {
        displayedDate = date;
        updateDisplay();
    }
};

namespace {

// The month shown: from Monday 29 March 2027, 12 April is cell 14.
const QDate shown(2027, 4, 15);
// The origin of the cell numbers in cellOf() and openDay(). It is not derived from the month
// shown, so the two dates must be changed together.
const QDate firstCell(2027, 3, 29);

// The pieces end their lines in CRLF, as iCalendar requires, and are compared byte for byte with
// what is in the file later.
const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
                        "X-KEPT:what Datewick does not know\r\n";
// The times carry neither a zone nor a Z, so they are local wherever the test runs. X-ODD, with
// its parameter, stands for a property that a change must carry through.
const QByteArray dentist = "BEGIN:VEVENT\r\nUID:dentist@test\r\nDTSTAMP:20270101T000000Z\r\n"
                           "DTSTART:20270412T150000\r\nDTEND:20270412T160000\r\n"
                           "SUMMARY:Dentist\r\nX-ODD;P=1:kept\r\nEND:VEVENT\r\n";
// Four Mondays: 5, 12, 19 and 26 April. The second shares its day with the dentist, so a test on
// either event can check that the other is left alone.
const QByteArray course = "BEGIN:VEVENT\r\nUID:course@test\r\nDTSTAMP:20270101T000000Z\r\n"
                          "DTSTART:20270405T180000\r\nDTEND:20270405T190000\r\n"
                          "RRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Course\r\nEND:VEVENT\r\n";
// An all-day event whose organizer is not the attendee.
const QByteArray invite = "BEGIN:VEVENT\r\nUID:invite@test\r\nDTSTAMP:20270101T000000Z\r\n"
                          "DTSTART;VALUE=DATE:20270414\r\nSUMMARY:Board meeting\r\n"
                          "ORGANIZER:mailto:boss@example.org\r\n"
                          "ATTENDEE:mailto:me@example.org\r\nEND:VEVENT\r\n";
const QByteArray tail = "END:VCALENDAR\r\n";

// Finds a field by its exact accessible name, so the names passed in must match the form's
// wording. The first match wins; null means there is none.
template <typename T> T *named(QWidget *in, const char *name)
{
    for (T *widget : in->findChildren<T *>()) {
        if (widget->accessibleName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of its _data slot, with init() and
// cleanup() around every row.
class TestEventWriting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newEventFromTheWindow_data();
    void newEventFromTheWindow();
    void openedEventIsChangedInItsFile();
    void removalAsksAndCanBeUndone_data();
    void removalAsksAndCanBeUndone();
    void seriesAskWhichOccurrences_data();
    void seriesAskWhichOccurrences();
    void othersEventsOpenReadOnly();
    void newEventsReminderComesAtOnce();

private:
    QByteArray file() const;
    Token *cellOf(const QDate &day) const;
    // The day's popup, open, with the titles listed.
    DayPopup *openDay(const QDate &day) const;
    QLabel *row(DayPopup *popup, const QString &title) const;
    template <typename T> T *waitFor(const char *objectName) const;

    // Constructed with the test object, so it is in place before init() asks for the current
    // directory or stores a setting.
    TestProcess process;
    QString path;
    // Made in init() and deleted in cleanup(); null between tests.
    WritingProbe *window = nullptr;
};

void TestEventWriting::init()
{
    path = QDir::current().filePath(QStringLiteral("home.ics"));
    QFile out(path);
    // Truncating drops what the previous test wrote. Without the Text flag the CRLF line ends go
    // out unchanged on every platform.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(head + dentist + course + invite + tail);
    out.close();
    // Today is a Friday with no events, three days before the Monday most tests use.
    Clock::set(QDateTime(QDate(2027, 4, 9), QTime(10, 20)));
    Settings::setSourceKind(QStringLiteral("ical"));
    Settings::setSourceAddress(path);
    Settings::setTimedEvents(true);
    Settings::setCalendarPosition(QPoint(10, 10));
    Settings::setCalendarSize(QSize(350, 250));
    // Created only now, when the file, the clock and the settings it is to work with are all in
    // place.
    window = new WritingProbe;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->showMonth(shown);
    window->startSource();
    // Loading may take a few turns of the event loop. Without this wait a test could open a day
    // that is still empty.
    QTRY_VERIFY(cellOf(QDate(2027, 4, 12))->hasEvents());
}

void TestEventWriting::cleanup()
{
    // A test that failed halfway returns early and can leave a popup, form or question open, which
    // would be found by the next test's waitFor(). The window itself is left out, as it is deleted
    // below.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible())
            top->close();
    }
    delete window;
    window = nullptr;
    Clock::set(QDateTime());
}

// Reads from disk on every call, so that a QTRY check around it sees each new state. A file that
// can't be opened reads as empty.
QByteArray TestEventWriting::file() const
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Row 0 and column 0 hold no days, hence the added ones. For 13 April: 15 days from the first
// cell, 15 / 7 = 2 and 15 % 7 = 1, so row 3, column 2. The day must lie within the grid shown.
Token *TestEventWriting::cellOf(const QDate &day) const
{
    QWidget *grid = window->daysTable->layout()->itemAt(0)->widget();
    auto *cells = qobject_cast<QGridLayout *>(grid->layout());
    const qint64 i = firstCell.daysTo(day);
    return qobject_cast<Token *>(cells->itemAtPosition(1 + int(i) / 7, 1 + int(i) % 7)->widget());
}

// Null when no popup is visible afterwards, so callers verify the result before they use it.
DayPopup *TestEventWriting::openDay(const QDate &day) const
{
    window->daysTable->showDayEvents(int(firstCell.daysTo(day)));
    auto *popup = window->daysTable->findChild<DayPopup *>();
    return popup && popup->isVisible() ? popup : nullptr;
}

// Compares the whole title. Null is also an answer: the removal test uses it to show that an event
// is gone.
QLabel *TestEventWriting::row(DayPopup *popup, const QString &title) const
{
    for (QLabel *label : popup->findChildren<QLabel *>(QStringLiteral("title"))) {
        if (label->text() == title)
            return label;
    }
    return nullptr;
}

// Looks among the top-level widgets while the event loop runs, so a dialog may open late. Hidden
// ones are passed over, since a dialog closed earlier may still exist under the same name. Null
// after five seconds.
template <typename T> T *TestEventWriting::waitFor(const char *objectName) const
{
    T *found = nullptr;
    const bool appeared = QTest::qWaitFor(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *widget = qobject_cast<T *>(top);
                if (widget && widget->isVisible() &&
                    widget->objectName() == QLatin1String(objectName)) {
                    found = widget;
                    return true;
                }
            }
            return false;
        },
        5000);
    return appeared ? found : nullptr;
}

void TestEventWriting::newEventFromTheWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QDate>("day");
    QTest::newRow("double-click on a day") << QStringLiteral("double-click") << QDate(2027, 4, 13);
    QTest::newRow("n on the focused day") << QStringLiteral("n") << QDate(2027, 4, 13);
    QTest::newRow("Insert on the focused day") << QStringLiteral("Insert") << QDate(2027, 4, 13);
    // This day already has two events; 13 April has none.
    QTest::newRow("the day's popup") << QStringLiteral("popup") << QDate(2027, 4, 12);
    QTest::newRow("the menu, for today") << QStringLiteral("menu") << QDate(2027, 4, 9);
}

// Whichever way it is asked for, the form opens on the day with the title
// focused; typing a title and Enter puts the event on the grid at once and
// into the file, the file's other bytes as they were.
void TestEventWriting::newEventFromTheWindow()
{
    QFETCH(QString, how);
    QFETCH(QDate, day);
    const QByteArray before = file();
    Token *cell = cellOf(day);
    if (how == QLatin1String("double-click")) {
        QTest::mouseDClick(cell, Qt::LeftButton);
    } else if (how == QLatin1String("n") || how == QLatin1String("Insert")) {
        // Sets both the table's own focus date and Qt's keyboard focus, so that the two agree on
        // the day when the key arrives.
        window->daysTable->setFocusDate(day);
        cell->setFocus();
        QTest::keyClick(cell, how == QLatin1String("n") ? Qt::Key_N : Qt::Key_Insert);
    } else if (how == QLatin1String("popup")) {
        DayPopup *popup = openDay(day);
        QVERIFY(popup);
        auto *button = popup->findChild<QPushButton *>(QStringLiteral("newEventButton"));
        QVERIFY(button);
        button->click();
    } else {
        // Sent by hand, with the position in the window and on the screen. sendEvent() returns
        // only when the event has been handled, so the menu can be searched right after.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    window->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(window, &menuEvent);
        QAction *action =
            window->contextMenu->findChild<QAction *>(QStringLiteral("newEventAction"));
        QVERIFY(action);
        // trigger() does not close the menu, and an open popup menu would keep the keyboard from
        // the form.
        window->contextMenu->hide();
        action->trigger();
    }
    auto *form = waitFor<EventForm>("eventForm");
    QVERIFY(form);
    // Focus arrives once the form's window is active, so it is waited for. The keys below go to
    // whatever has the focus, not to a field looked up by name.
    QTRY_COMPARE(QApplication::focusWidget(), named<QLineEdit>(form, "Title"));
    QCOMPARE(form->draft().start.date(), day);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Haircut"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // On the grid before the event loop turns.
    QVERIFY(cellOf(day)->hasEvents());
    DayPopup *popup = openDay(day);
    // This is the check that counts for 12 April, whose cell had events before.
    QVERIFY(popup && row(popup, QStringLiteral("Haircut")));
    popup->hide();
    QTRY_VERIFY(file().contains("SUMMARY:Haircut"));
    const QByteArray after = file();
    // The new event goes in ahead of the closing line, so everything before that line has to match
    // the old file.
    QVERIFY(after.startsWith(before.left(before.lastIndexOf("END:VCALENDAR"))));
}

// Enter on a row opens the event as its calendar holds it; what the user
// changes is written, and nothing else of the event or the file.
void TestEventWriting::openedEventIsChangedInItsFile()
{
    DayPopup *popup = openDay(QDate(2027, 4, 12));
    QVERIFY(popup);
    QLabel *title = row(popup, QStringLiteral("Dentist"));
    QVERIFY(title);
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Return);
    auto *form = waitFor<EventForm>("eventForm");
    QVERIFY(form);
    QCOMPARE(form->draft().title, QStringLiteral("Dentist"));
    QCOMPARE(form->draft().start, QDateTime(QDate(2027, 4, 12), QTime(15, 0)));
    QVERIFY(!form->isReadOnly());
    auto *location = named<QLineEdit>(form, "Location");
    location->setText(QStringLiteral("Main Street 4"));
    form->accept();
    QTRY_VERIFY(file().contains("LOCATION:Main Street 4"));
    const QByteArray after = file();
    // The dentist's block has gained a line and can't be compared whole, so its unknown property
    // stands for the rest. The other two events are compared byte for byte.
    QVERIFY(after.contains("X-ODD;P=1:kept"));
    QVERIFY(after.contains(course));
    QVERIFY(after.contains(invite));
    QVERIFY(after.startsWith(head));
}

void TestEventWriting::removalAsksAndCanBeUndone_data()
{
    QTest::addColumn<bool>("fromPopup");
    QTest::newRow("Undo in the popup") << true;
    QTest::newRow("Ctrl+Z in the window") << false;
}

// Delete asks first; cancelled, nothing changes; confirmed, the event is off
// the grid at once and out of the file, and Undo puts it back.
void TestEventWriting::removalAsksAndCanBeUndone()
{
    QFETCH(bool, fromPopup);
    const QDate day(2027, 4, 12);
    const QByteArray before = file();
    // Cancel comes first: the second round can only find the row again if the first one left the
    // event in place.
    for (const bool confirm : {false, true}) {
        DayPopup *popup = openDay(day);
        QVERIFY(popup);
        QLabel *title = row(popup, QStringLiteral("Dentist"));
        QVERIFY(title);
        title->setFocus();
        QTest::keyClick(title, Qt::Key_Delete);
        auto *question = waitFor<QMessageBox>("removeQuestion");
        QVERIFY(question);
        QVERIFY(question->text().contains(QLatin1String("Dentist")));
        QAbstractButton *choice = nullptr;
        for (QAbstractButton *button : question->buttons()) {
            // The confirming button is known by its role, Cancel by being a standard button.
            if (confirm ? question->buttonRole(button) == QMessageBox::AcceptRole
                        : question->standardButton(button) == QMessageBox::Cancel)
                choice = button;
        }
        QVERIFY(choice);
        choice->click();
        if (!confirm) {
            // That nothing is written can't be polled for, so a late write gets a moment to show
            // itself.
            QTest::qWait(50);
            QCOMPARE(file(), before);
        }
    }
    // The course of that day stays.
    DayPopup *left = openDay(day);
    QVERIFY(left && !row(left, QStringLiteral("Dentist")) && row(left, QStringLiteral("Course")));
    left->hide();
    QTRY_VERIFY(!file().contains("dentist@test"));
    QVERIFY(file().contains(course));

    if (fromPopup) {
        // A day with events: the popup offers Undo.
        DayPopup *popup = openDay(QDate(2027, 4, 5));
        QVERIFY(popup);
        auto *undo = popup->findChild<QPushButton *>(QStringLiteral("undoButton"));
        QVERIFY(undo && undo->isVisible());
        QVERIFY(undo->text().contains(QLatin1String("Dentist")));
        undo->click();
    } else {
        // Goes to the window itself, with no popup open.
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    }
    QTRY_VERIFY(file().contains("UID:dentist@test"));
    QVERIFY(file().contains("SUMMARY:Dentist"));
    // The event went in without a zone, and no other event here has a TZID, so this matches only
    // the event as Undo wrote it anew.
    QVERIFY(file().contains("DTSTART;TZID="));
    // Back on the grid; undone once, nothing more to undo.
    DayPopup *popup = openDay(day);
    QVERIFY(popup && row(popup, QStringLiteral("Dentist")));
    QVERIFY(!popup->findChild<QPushButton *>(QStringLiteral("undoButton"))->isVisible());
}

// The last column is text that the starting file lacks and the write must bring: RECURRENCE-ID
// marks a single changed occurrence, EXDATE a day taken out. Empty means that the whole series
// must go.
void TestEventWriting::seriesAskWhichOccurrences_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("change this occurrence") << false << false << QByteArray("RECURRENCE-ID");
    QTest::newRow("change all occurrences") << false << true << QByteArray("SUMMARY:Course!");
    QTest::newRow("remove this occurrence") << true << false << QByteArray("EXDATE");
    QTest::newRow("remove all occurrences") << true << true << QByteArray();
}

// An occurrence of a series asks which occurrences the change or removal is for.
void TestEventWriting::seriesAskWhichOccurrences()
{
    QFETCH(bool, remove);
    QFETCH(bool, all);
    QFETCH(QByteArray, written);
    const QDate day(2027, 4, 12);
    DayPopup *popup = openDay(day);
    QVERIFY(popup);
    QLabel *title = row(popup, QStringLiteral("Course"));
    QVERIFY(title);
    title->setFocus();
    QTest::keyClick(title, remove ? Qt::Key_Delete : Qt::Key_Return);
    if (remove) {
        auto *question = waitFor<QMessageBox>("removeQuestion");
        QVERIFY(question);
        QAbstractButton *choice = nullptr;
        for (QAbstractButton *button : question->buttons()) {
            // With a series the question offers two removals: the accepting button takes this
            // occurrence, the destructive one the whole series.
            if (question->buttonRole(button) ==
                (all ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole))
                choice = button;
        }
        QVERIFY(choice);
        choice->click();
    } else {
        auto *form = waitFor<EventForm>("eventForm");
        QVERIFY(form);
        // The start is that of the occurrence opened, 12 April, not the series' first day in
        // DTSTART.
        QCOMPARE(form->draft().start, QDateTime(day, QTime(18, 0)));
        auto *scope = named<QComboBox>(form, "Applies to");
        QVERIFY(scope && scope->isVisibleTo(form));
        // Entry 0 is this occurrence, entry 1 the whole series.
        scope->setCurrentIndex(all ? 1 : 0);
        named<QLineEdit>(form, "Title")->setText(QStringLiteral("Course!"));
        form->accept();
    }
    if (written.isEmpty()) {
        QTRY_VERIFY(!file().contains("course@test"));
    } else {
        QTRY_VERIFY(file().contains(written));
        // The series stays one, its first day as it was.
        QVERIFY(file().contains("RRULE:FREQ=WEEKLY;COUNT=4"));
        QVERIFY(cellOf(QDate(2027, 4, 5))->hasEvents());
    }
    QVERIFY(file().contains(dentist));
}

// An invitation someone else sent opens read only, saying where it is answered.
void TestEventWriting::othersEventsOpenReadOnly()
{
    DayPopup *popup = openDay(QDate(2027, 4, 14));
    QVERIFY(popup);
    QLabel *title = row(popup, QStringLiteral("Board meeting"));
    QVERIFY(title);
    // A click opens the row here, where other tests press Enter.
    QTest::mouseClick(title, Qt::LeftButton);
    auto *form = waitFor<EventForm>("eventForm");
    QVERIFY(form);
    QVERIFY(form->isReadOnly());
    QStringList texts;
    for (const QLabel *label : form->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Invitations are answered in your mail calendar.")),
             qPrintable(texts.join(QLatin1Char('|'))));
    // Accepting a read-only form must leave the invitation's bytes alone.
    form->accept();
    QTest::qWait(50);
    QVERIFY(file().contains(invite));
}

// A reminder chosen in the form is scheduled as soon as the event is written:
// one due now shows at once.
void TestEventWriting::newEventsReminderComesAtOnce()
{
    const QDate today(2027, 4, 9);
    // Moved on from 10:20 so that the reminder chosen below falls due at this very minute.
    Clock::set(QDateTime(today, QTime(10, 45)));
    window->daysTable->setFocusDate(today);
    Token *cell = cellOf(today);
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_N);
    auto *form = waitFor<EventForm>("eventForm");
    QVERIFY(form);
    // From the next full hour, a quarter of an hour from now.
    QCOMPARE(form->draft().start, QDateTime(today, QTime(11, 0)));
    named<QLineEdit>(form, "Title")->setText(QStringLiteral("Standup"));
    auto *reminder = named<QComboBox>(form, "Reminder");
    // Picked by its value, not its text. 11:00 less 15 minutes is 10:45, the pinned time.
    reminder->setCurrentIndex(reminder->findData(15));
    form->accept();
    QTRY_VERIFY(file().contains("SUMMARY:Standup"));
    auto *popup = waitFor<ReminderPopup>("reminderPopup");
    QVERIFY(popup);
    QStringList texts;
    for (const QLabel *label : popup->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.join(QLatin1Char(' ')).contains(QLatin1String("Standup")),
             qPrintable(texts.join(QLatin1Char('|'))));
}

// Supplies a main() with a QApplication, which widgets need.
QTEST_MAIN(TestEventWriting)
#include "tst_eventwriting.moc"
