/*
 * Drives the preferences dialog on a shown calendar window and checks three places for the effect
 * of a change: the stored settings, the window itself and the autostart entry on disk. A test
 * prepares its files first, then calls openDialog(), because the window reads its settings as it
 * is built and shown. From there it moves the dialog's fields, found by object name, and compares
 * what the Preferences, Settings and AutostartEntry functions report with what the grid cells
 * show. The settings file, the entry and the configuration folder are shared by the whole process,
 * so init() and cleanup() reset them around each data row.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/eventpresenter.h"
#include "preferences/autostartentry.h"
#include "preferences/preferences.h"
#include "preferences/preferencesdialog.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "tests/support/realprogram.h"
#include "tests/support/settingsfile.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"
#include "window/daystable.h"
#include "window/token.h"

namespace {

// Opens the window's fields to the test.
class CalendarProbe : public Calendar
{
public:
    CalendarProbe() : Calendar(new EventPresenter) {}

    using Calendar::daysTable;
    using Calendar::showPreferences;

    // Jumps straight to the month holding the given date, without stepping there through the
    // window's buttons. The day within the month is free: openDialog() passes 18 June, the data
    // rows pass the first.
    void showMonth(const QDate &date)
    {
        displayedDate = date;
        updateDisplay();
    }
};

// Settings.ini as the given bytes, read afresh.
QString entryPath()
{
    // The variable is read at each call, so a test that points XDG_CONFIG_HOME elsewhere moves
    // this path along with it.
    return qEnvironmentVariable("XDG_CONFIG_HOME") +
           QStringLiteral("/autostart/example.datewick.Datewick.desktop");
}

QStringList entryLines()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The grid lives in a widget of its own, the first item of the table's layout. Cell positions and
// widths are therefore relative to this widget and not to the table.
QWidget *gridOf(DaysTable *table)
{
    return table->layout()->itemAt(0)->widget();
}

// Row 0 holds the day names and column 0 the week numbers, so the days fill rows 1 to 6 and
// columns 1 to 7. The position must be occupied: an empty one has no item to take a widget from.
Token *cellAt(DaysTable *table, int row, int column)
{
    auto *grid = qobject_cast<QGridLayout *>(gridOf(table)->layout());
    return qobject_cast<Token *>(grid->itemAtPosition(row, column)->widget());
}

// What a cell reads, without its markup.
QString plain(const QLabel *label)
{
    // The label's text is parsed as HTML and read back as plain text, so the comparisons hold
    // whatever colours or weights the cell is given.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Answers the next message box and keeps its text.
void answerMessageBox(QObject *context, QString *text)
{
    // A message box runs its own event loop and holds up the code that opened it, so the answer
    // has to be queued beforehand. The zero timer fires once that loop turns. The string is
    // written through the pointer and must still exist then.
    QTimer::singleShot(0, context, [text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no box open the text stays empty, and the caller's check on its contents fails.
        if (!box)
            return;
        *text = box->text();
        box->accept();
    });
}

// Leeway for comparing window opacities: a target of 0.1 accepts 0.08 to 0.12, far from the other
// targets used here, 0.4 and 1.0.
constexpr double opacityStep = 0.02;

} // namespace

// QtTest runs init() and cleanup() around each row of a data-driven test, so no row sees the
// window, entry or settings of the one before.
class TestPreferences : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void init();
    void cleanup();

    void storedValues_data();
    void storedValues();
    void oldSettingsFileShowsTheGridAsBefore();

    void idleOpacityAfterTheFade();
    void firstDayOfWeek_data();
    void firstDayOfWeek();
    void hiddenWeekNumbers();
    void timedEventsFromACalendarFile();
    void refreshIntervalStored();
    void reminderChoices_data();
    void reminderChoices();

    void cancelPutsBackWhatWasThere_data();
    void cancelPutsBackWhatWasThere();

    void autostartEntryWrittenAndRemoved();
    void autostartEntryOfAnotherFolder();
    void autostartEntryForTheConfigFolder();
    void autostartFailureKeepsTheBoxAndSaysWhy();

private:
    PreferencesDialog *openDialog();

    // Owned by the fixture and deleted in cleanup(). The dialog is a child of this window, so
    // pointers to it or to its fields end with the window.
    CalendarProbe *calendar = nullptr;
};

void TestPreferences::init()
{
    // The starting point for tests that need nothing special. Those that do call this again with
    // more text before they open the window.
    useSettingsFile(RealProgram::defaultSettingsFile);
    QFile::remove(entryPath());
    // Away from where the window opens, so that it starts idle.
    QCursor::setPos(900, 700);
}

void TestPreferences::cleanup()
{
    // The window goes before its files do. Tests that open no window leave the pointer null, which
    // delete accepts; resetting it keeps the next cleanup from deleting the same window twice.
    delete calendar;
    calendar = nullptr;
    QFile::remove(entryPath());
    // Takes away whatever else a test left there, such as the plain file that stands in the place
    // of the autostart folder, which removing the entry alone doesn't reach.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
}

// Returns null if the window isn't exposed in time or the dialog isn't showing, so callers check
// the result before using it. Showing the preferences must not block: the tests go on working
// while the dialog is open.
PreferencesDialog *TestPreferences::openDialog()
{
    calendar = new CalendarProbe;
    // A fixed month keeps the expected cells independent of the day the suite runs on.
    calendar->showMonth(QDate(2025, 6, 18));
    calendar->show();
    if (!QTest::qWaitForWindowExposed(calendar))
        return nullptr;
    calendar->showPreferences();
    auto *dialog = calendar->findChild<PreferencesDialog *>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void TestPreferences::storedValues_data()
{
    // Text appended to the default settings file; the other columns are what must be read back
    // from the result.
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("weekStart");
    QTest::addColumn<bool>("weekNumbers");
    QTest::addColumn<bool>("timed");
    QTest::addColumn<int>("refresh");

    QTest::newRow("no group: as before")
        << QByteArray() << 10 << int(Preferences::MondayFirst) << true << false << 60;
    // The timed events switch is stored in the Source group, apart from the other preferences.
    QTest::newRow("chosen") << QByteArray("[Preferences]\nIdleOpacity=45\nFirstDayOfWeek=sunday\n"
                                          "WeekNumbers=false\nRefreshMinutes=180\n"
                                          "[Source]\nTimedEvents=true\n")
                            << 45 << int(Preferences::SundayFirst) << false << true << 180;
    QTest::newRow("locale") << QByteArray("[Preferences]\nFirstDayOfWeek=Locale\n") << 10
                            << int(Preferences::LocaleFirst) << true << false << 60;
    // An opacity of 0 reads as 10 and an interval of 1 minute as 15, the lower ends of the two
    // ranges.
    QTest::newRow("below the range")
        << QByteArray("[Preferences]\nIdleOpacity=0\nRefreshMinutes=1\n") << 10
        << int(Preferences::MondayFirst) << true << false << 15;
    // 250 reads as 100 %, and 100000 minutes as 1440, which is one day.
    QTest::newRow("above the range")
        << QByteArray("[Preferences]\nIdleOpacity=250\nRefreshMinutes=100000\n") << 100
        << int(Preferences::MondayFirst) << true << false << 1440;
    // Text where a number or a choice belongs, and an empty value, give 10 %, Monday, week numbers
    // shown and 60 minutes, the same as a file without the group.
    QTest::newRow("unreadable values")
        << QByteArray("[Preferences]\nIdleOpacity=half\nFirstDayOfWeek=friday\nWeekNumbers=maybe\n"
                      "RefreshMinutes=\n")
        << 10 << int(Preferences::MondayFirst) << true << false << 60;
}

// Hand-edited values outside the range take its nearest end; unreadable ones
// read as the default, and the file keeps them.
void TestPreferences::storedValues()
{
    QFETCH(QByteArray, group);
    QFETCH(int, opacity);
    QFETCH(int, weekStart);
    QFETCH(bool, weekNumbers);
    QFETCH(bool, timed);
    QFETCH(int, refresh);

    useSettingsFile(RealProgram::defaultSettingsFile + group);
    QCOMPARE(Preferences::idleOpacity(), opacity);
    QCOMPARE(int(Preferences::weekStart()), weekStart);
    QCOMPARE(Preferences::weekNumbersShown(), weekNumbers);
    QCOMPARE(Settings::timedEvents(), timed);
    QCOMPARE(Preferences::refreshMinutes(), refresh);
    // Writes out anything still pending, so that the file read next would show a group added
    // merely by asking for values.
    Settings::instance().sync();
    QFile file(Settings::instance().fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reading must not store defaults: a file that came without the group still has none
    // afterwards.
    QCOMPARE(file.readAll().contains("[Preferences]"), group.contains("[Preferences]"));
}

// A settings file from before the preferences existed: Monday first, week
// numbers on the left, 10 % when idle.
void TestPreferences::oldSettingsFileShowsTheGridAsBefore()
{
    QVERIFY(openDialog());
    DaysTable *table = calendar->daysTable;
    QCOMPARE(plain(cellAt(table, 0, 1)),
             QLocale::system().dayName(Qt::Monday, QLocale::ShortFormat));
    // June 2025 begins on a Sunday, the last column of a Monday-first week, so the first row
    // starts on Monday 26 May, in ISO week 22.
    QCOMPARE(plain(cellAt(table, 1, 1)), QStringLiteral("26"));
    QVERIFY(cellAt(table, 1, 0)->isVisible());
    QCOMPARE(plain(cellAt(table, 1, 0)), QStringLiteral("22"));
    // Polled, because the opacity is reached by a fade and not in one step.
    QTRY_VERIFY(qAbs(calendar->windowOpacity() - 0.1) <= opacityStep);

    auto *dialog = calendar->findChild<PreferencesDialog *>();
    // Fields are looked up by object name. Renaming one in the dialog makes findChild() return
    // null here, so the names have to change together.
    QCOMPARE(dialog->findChild<QSpinBox *>(QStringLiteral("idleOpacity"))->value(), 10);
    QCOMPARE(
        dialog->findChild<QComboBox *>(QStringLiteral("firstDayOfWeek"))->currentData().toInt(),
        int(Preferences::MondayFirst));
    QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("weekNumbers"))->isChecked());
    QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("timedEvents"))->isChecked());
    QCOMPARE(
        dialog->findChild<QComboBox *>(QStringLiteral("refreshInterval"))->currentData().toInt(),
        60);
    QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("startAtLogin"))->isChecked());
}

// The window fades to the chosen opacity at once when the pointer is
// elsewhere, and back to it after every hover; hovering stays 100 %.
void TestPreferences::idleOpacityAfterTheFade()
{
    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    QTRY_VERIFY2(qAbs(calendar->windowOpacity() - 0.1) <= opacityStep,
                 qPrintable(QString::number(calendar->windowOpacity())));

    dialog->findChild<QSpinBox *>(QStringLiteral("idleOpacity"))->setValue(40);
    // Stored as soon as the value changes, before OK is pressed; the fade that follows takes
    // longer and is waited for.
    QCOMPARE(Preferences::idleOpacity(), 40);
    QTRY_VERIFY2(qAbs(calendar->windowOpacity() - 0.4) <= opacityStep,
                 qPrintable(QString::number(calendar->windowOpacity())));

    // The real pointer is parked away from the window, so entering and leaving are sent to it as
    // events.
    QEvent enter(QEvent::HoverEnter);
    QApplication::sendEvent(calendar, &enter);
    QTRY_VERIFY(qAbs(calendar->windowOpacity() - 1.0) <= opacityStep);
    QEvent leave(QEvent::HoverLeave);
    QApplication::sendEvent(calendar, &leave);
    QTRY_VERIFY(qAbs(calendar->windowOpacity() - 0.4) <= opacityStep);

    // A later start begins at the chosen opacity.
    delete calendar;
    // The dialog went with the first window, so the 40 % can come only from the stored preference.
    // Keeping the new window in the member leaves its deletion to cleanup().
    calendar = new CalendarProbe;
    calendar->show();
    QTRY_VERIFY(qAbs(calendar->windowOpacity() - 0.4) <= opacityStep);
}

void TestPreferences::firstDayOfWeek_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QDate>("firstCell");
    // One number for each of the six rows of days.
    QTest::addColumn<QList<int>>("weeks");

    // June 2025 begins on a Sunday.
    QTest::newRow("Monday, June 2025")
        << int(Preferences::MondayFirst) << QDate(2025, 6, 1) << QStringLiteral("Mon")
        << QDate(2025, 5, 26) << QList<int>{22, 23, 24, 25, 26, 27};
    // A row is numbered by the ISO week of its Thursday. Sunday 1 June still belongs to week 22,
    // but the row's Thursday, 5 June, is in week 23, so the row shows 23.
    QTest::newRow("Sunday, June 2025")
        << int(Preferences::SundayFirst) << QDate(2025, 6, 1) << QStringLiteral("Sun")
        << QDate(2025, 6, 1) << QList<int>{23, 24, 25, 26, 27, 28};
    // The first row runs from Sunday 28 December, in ISO week 52, to
    // Saturday 3 January; its Thursday, 1 January, is in week 1.
    QTest::newRow("Sunday, January 2026")
        << int(Preferences::SundayFirst) << QDate(2026, 1, 1) << QStringLiteral("Sun")
        << QDate(2025, 12, 28) << QList<int>{1, 2, 3, 4, 5, 6};
    // The suite runs under en_US, whose weeks begin on Sunday.
    QTest::newRow("locale, June 2025")
        << int(Preferences::LocaleFirst) << QDate(2025, 6, 1) << QStringLiteral("Sun")
        << QDate(2025, 6, 1) << QList<int>{23, 24, 25, 26, 27, 28};
}

void TestPreferences::firstDayOfWeek()
{
    QFETCH(int, choice);
    QFETCH(QDate, month);
    QFETCH(QString, firstName);
    QFETCH(QDate, firstCell);
    QFETCH(QList<int>, weeks);

    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    // The window opens on June 2025, so the row's own month is set before the choice is made.
    calendar->showMonth(month);
    auto *days = dialog->findChild<QComboBox *>(QStringLiteral("firstDayOfWeek"));
    // Away first, so that choosing the row's value is a change.
    days->setCurrentIndex(days->findData(
        choice == Preferences::MondayFirst ? Preferences::SundayFirst : Preferences::MondayFirst));
    // Watched only from here on, so the requests made by the switch away don't count.
    QSignalSpy requests(calendar->daysTable, &DaysTable::requestEvents);
    days->setCurrentIndex(days->findData(choice));
    QCOMPARE(int(Preferences::weekStart()), choice);

    DaysTable *table = calendar->daysTable;
    QCOMPARE(plain(cellAt(table, 0, 1)), firstName);
    QCOMPARE(plain(cellAt(table, 1, 1)), QString::number(firstCell.day()));
    // Six weeks of seven days make 42 cells, the last one 41 days after the first: from 26 May
    // that is 6 July.
    QCOMPARE(plain(cellAt(table, 6, 7)), QString::number(firstCell.addDays(41).day()));
    for (int row = 0; row < 6; ++row)
        QCOMPARE(plain(cellAt(table, row + 1, 0)), QString::number(weeks.at(row)));
    // The new days are asked for at once.
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.last().at(0).toDate(), firstCell);
    // The end of the requested range is the day after the last cell: 26 May to 7 July for the
    // Monday row.
    QCOMPARE(requests.last().at(1).toDate(), firstCell.addDays(42));
}

void TestPreferences::hiddenWeekNumbers()
{
    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    DaysTable *table = calendar->daysTable;
    // Where the first day stands beside the week numbers. It must be above 0 for the later move to
    // 0 to mean anything, and the column has to come back to it.
    const int monday = cellAt(table, 1, 1)->x();
    QVERIFY(monday > 0);

    dialog->findChild<QCheckBox *>(QStringLiteral("weekNumbers"))->setChecked(false);
    QVERIFY(!Preferences::weekNumbersShown());
    for (int row = 1; row <= 6; ++row)
        QVERIFY(!cellAt(table, row, 0)->isVisible());
    // The days take the room.
    QTRY_COMPARE(cellAt(table, 1, 1)->x(), 0);
    // Eight equal columns would give a day an eighth of the width. With seven sharing it, a day is
    // wider than that.
    QVERIFY(cellAt(table, 1, 1)->width() > gridOf(table)->width() / 8);

    dialog->findChild<QCheckBox *>(QStringLiteral("weekNumbers"))->setChecked(true);
    QTRY_COMPARE(cellAt(table, 1, 1)->x(), monday);
}

// A calendar file with an all-day and a timed event on one day: the timed one
// comes and goes with the box, at once and without fetching anew.
void TestPreferences::timedEventsFromACalendarFile()
{
    // An absolute path, since it goes into the settings as the source's address.
    const QString path = QDir::current().filePath(QStringLiteral("personal.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first event has a date without a time. The second has a time with neither a zone nor a
    // trailing Z, so it stays 09:30 whatever zone the machine is in.
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
               "BEGIN:VEVENT\r\nUID:offsite@test\r\nDTSTART;VALUE=DATE:20250612\r\n"
               "SUMMARY:Team offsite\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:dentist@test\r\nDTSTART:20250612T093000\r\n"
               "DTEND:20250612T100000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Closing writes out the buffered text before the source gets to read the file.
    file.close();
    useSettingsFile(RealProgram::defaultSettingsFile +
                    "[Source]\nKind=ical\nAddress=" + path.toUtf8() + "\nTimedEvents=false\n");

    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    // The source comes with the start-up connection; it reads the file from
    // the event loop.
    calendar->startSource();
    auto *source = calendar->findChild<EventSource *>();
    QVERIFY(source);
    // Replaced by each answer, so it holds the latest one and doesn't add them up.
    EventList answered;
    connect(source, &EventSource::eventsAvailable, this,
            [&answered](const EventList &events) { answered = events; });
    // A timed event gets its time after the title, as in "Dentist 09:30", while an all-day one has
    // no valid time and stands alone. One comparison thus covers titles, times and order.
    const auto shown = [&answered] {
        QStringList titles;
        for (const Event &event : std::as_const(answered))
            titles << event.title() + (event.time().isValid()
                                           ? event.time().toString(QStringLiteral(" hh:mm"))
                                           : QString());
        return titles;
    };
    QTRY_COMPARE(shown(), QStringList{QStringLiteral("Team offsite")});

    auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("timedEvents"));
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    QVERIFY(Settings::timedEvents());
    QTRY_COMPARE(shown(),
                 (QStringList{QStringLiteral("Team offsite"), QStringLiteral("Dentist 09:30")}));
    // Both pages are known now: each comes back at once.
    box->setChecked(false);
    // Compared without waiting: the answer has to arrive within setChecked() itself, which a new
    // read from the event loop could not do.
    QCOMPARE(shown(), QStringList{QStringLiteral("Team offsite")});
    box->setChecked(true);
    QCOMPARE(shown(),
             (QStringList{QStringLiteral("Team offsite"), QStringLiteral("Dentist 09:30")}));
    box->setChecked(false);
}

void TestPreferences::refreshIntervalStored()
{
    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    QSignalSpy intervals(dialog, &PreferencesDialog::refreshIntervalChanged);
    auto *interval = dialog->findChild<QComboBox *>(QStringLiteral("refreshInterval"));
    // The choices carry their length in minutes as item data, so they are found by 1440 and not by
    // their wording.
    interval->setCurrentIndex(interval->findData(24 * 60));
    QCOMPARE(Preferences::refreshMinutes(), 24 * 60);
    QCOMPARE(intervals.count(), 1);

    // A hand-edited interval that is none of the choices is offered in its place.
    Preferences::setRefreshMinutes(45);
    // The setter goes past the dialog, which shows the new value only after loading again.
    dialog->load();
    QCOMPARE(interval->currentData().toInt(), 45);
    QCOMPARE(interval->currentText(), QStringLiteral("45 minutes"));
    // The extra choice is put in order of length, straight after 30 minutes, and not at the end.
    QCOMPARE(interval->itemData(interval->currentIndex() - 1).toInt(), 30);
}

void TestPreferences::reminderChoices_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("lead");

    QTest::newRow("defaults: on, no lead") << QByteArray() << true << 0;
    QTest::newRow("chosen") << QByteArray(
                                   "[Preferences]\nReminders=false\nReminderLeadMinutes=15\n")
                            << false << 15;
    // An unreadable switch counts as on, and a negative lead as 0, which means none.
    QTest::newRow("out of range, unreadable")
        << QByteArray("[Preferences]\nReminders=perhaps\nReminderLeadMinutes=-5\n") << true << 0;
}

// Read from the file, shown by the dialog, and stored with a signal as they change.
void TestPreferences::reminderChoices()
{
    QFETCH(QByteArray, group);
    QFETCH(bool, enabled);
    QFETCH(int, lead);

    useSettingsFile(RealProgram::defaultSettingsFile + group);
    QCOMPARE(Preferences::remindersEnabled(), enabled);
    QCOMPARE(Preferences::reminderLeadMinutes(), lead);

    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *reminders = dialog->findChild<QCheckBox *>(QStringLiteral("reminders"));
    auto *leadShown = dialog->findChild<QCheckBox *>(QStringLiteral("leadShown"));
    auto *minutes = dialog->findChild<QSpinBox *>(QStringLiteral("leadMinutes"));
    QCOMPARE(reminders->isChecked(), enabled);
    // There is no stored switch for the lead: 0 minutes is shown as an unchecked box, and anything
    // above as a checked one.
    QCOMPARE(leadShown->isChecked(), lead > 0);
    // The minutes can be edited only when both boxes are checked. In the "chosen" row the lead of
    // 15 is there, but reminders are off, so the field is disabled.
    QCOMPARE(minutes->isEnabled(), enabled && lead > 0);
    QSignalSpy changed(dialog, &PreferencesDialog::remindersChanged);
    reminders->setChecked(!enabled);
    QCOMPARE(Preferences::remindersEnabled(), !enabled);
    // Reminders are switched on whichever way the row began, so that the lead's fields can be
    // worked next.
    reminders->setChecked(true);
    leadShown->setChecked(true);
    minutes->setValue(25);
    QCOMPARE(Preferences::reminderLeadMinutes(), 25);
    leadShown->setChecked(false);
    // Unchecking the lead stores 0 in place of the 25 just set.
    QCOMPARE(Preferences::reminderLeadMinutes(), 0);
    QVERIFY(!changed.isEmpty());
    // Puts back the values from when the dialog opened, not those of the last change: 15 minutes
    // and off for the "chosen" row.
    dialog->reject();
    QCOMPARE(Preferences::remindersEnabled(), enabled);
    QCOMPARE(Preferences::reminderLeadMinutes(), lead);
}

void TestPreferences::cancelPutsBackWhatWasThere_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("OK keeps") << QStringLiteral("ok");
}

// Every change shows at once; Cancel and Escape put back what was there when
// the dialog opened, the autostart entry of another folder included, and the
// calendar follows.
void TestPreferences::cancelPutsBackWhatWasThere()
{
    QFETCH(QString, how);

    QVERIFY(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
    // Kept as bytes, because cancelling has to restore the file exactly and not write an
    // equivalent entry.
    const QByteArray otherEntry =
        "[Desktop Entry]\nType=Application\nExec=datewick\nPath=/srv/other\n";
    QFile file(entryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(otherEntry);
    file.close();
    // 30 differs from the default of 10, so going back to what was there can't be mistaken for
    // going back to the default.
    useSettingsFile(RealProgram::defaultSettingsFile + "[Preferences]\nIdleOpacity=30\n");

    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *opacity = dialog->findChild<QSpinBox *>(QStringLiteral("idleOpacity"));
    auto *numbers = dialog->findChild<QCheckBox *>(QStringLiteral("weekNumbers"));
    auto *firstDay = dialog->findChild<QComboBox *>(QStringLiteral("firstDayOfWeek"));
    auto *login = dialog->findChild<QCheckBox *>(QStringLiteral("startAtLogin"));
    QSignalSpy grid(dialog, &PreferencesDialog::gridChanged);
    opacity->setValue(70);
    numbers->setChecked(false);
    firstDay->setCurrentIndex(firstDay->findData(Preferences::SundayFirst));
    // The existing entry names another folder, so the box starts unchecked, and checking it
    // overwrites that entry.
    login->setChecked(true);
    QCOMPARE(Preferences::idleOpacity(), 70);
    QVERIFY(!Preferences::weekNumbersShown());
    QVERIFY(AutostartEntry::isEnabled());

    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    if (how == u"cancel")
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    else if (how == u"escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());

    if (how == u"ok") {
        QCOMPARE(Preferences::idleOpacity(), 70);
        QVERIFY(!Preferences::weekNumbersShown());
        QCOMPARE(Preferences::weekStart(), Preferences::SundayFirst);
        QVERIFY(AutostartEntry::isEnabled());
        // What follows concerns only the two ways that undo the changes.
        return;
    }
    QCOMPARE(Preferences::idleOpacity(), 30);
    QVERIFY(Preferences::weekNumbersShown());
    QCOMPARE(Preferences::weekStart(), Preferences::MondayFirst);
    QCOMPARE(RealProgram::readFile(entryPath()), otherEntry);
    // The grid was told of the way back too.
    QCOMPARE(grid.count(), 4);
    QCOMPARE(Preferences::firstDayOfWeek(), Qt::Monday);
}

void TestPreferences::autostartEntryWrittenAndRemoved()
{
    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("startAtLogin"));
    QCOMPARE(AutostartEntry::filePath(), entryPath());

    box->setChecked(true);
    const QStringList lines = entryLines();
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    // The entry starts the program in the folder the settings are in, here the current one.
    QVERIFY(lines.contains(QStringLiteral("Path=") + QDir::currentPath()));
    QVERIFY(lines.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath()));
    QVERIFY(AutostartEntry::isEnabled());

    // Read back as set when the dialog opens again after OK.
    dialog->accept();
    calendar->showPreferences();
    // The same box is read after reopening, so the dialog has to outlive being accepted, and
    // showing it again has to load the fields afresh.
    QVERIFY(box->isChecked());

    box->setChecked(false);
    QVERIFY(!QFile::exists(entryPath()));
    QVERIFY(!AutostartEntry::isEnabled());
}

// One entry serves one settings file: an entry for another folder is not
// this one's, and checking the box takes it over.
void TestPreferences::autostartEntryOfAnotherFolder()
{
    QVERIFY(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
    QFile file(entryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds a backslash and an s, the desktop entry escape for a space, so the folder
    // reads "/srv/other folder". The Path in the second group belongs to an action and must not be
    // taken for the entry's own.
    file.write("[Desktop Entry]\nType=Application\nExec=datewick\nPath=/srv/other\\sfolder\n"
               "[Desktop Action x]\nPath=/not/this\n");
    file.close();
    QCOMPARE(AutostartEntry::startsIn(), QStringLiteral("/srv/other folder"));

    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("startAtLogin"));
    auto *note = dialog->findChild<QLabel *>(QStringLiteral("autostartNote"));
    // An entry exists, but the box speaks for this folder alone; the note tells where the existing
    // one starts.
    QVERIFY(!box->isChecked());
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("/srv/other folder")), qPrintable(note->text()));

    box->setChecked(true);
    QVERIFY(entryLines().contains(QStringLiteral("Path=") + QDir::currentPath()));
    QVERIFY(!note->isVisible());
}

// Settings in the user's configuration folder are found by the option, as
// the menu entry finds them, without a folder to start in.
void TestPreferences::autostartEntryForTheConfigFolder()
{
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Runs on every way out, a failed check included. cleanup() reads the variable too and has to
    // find the original folder there.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // The link makes the current folder, with its settings file, also the "datewick" folder inside
    // the configuration folder. That is the case in which the entry uses the option.
    QVERIFY(QFile::link(QDir::currentPath(), config.filePath(QStringLiteral("datewick"))));
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("startAtLogin"));
    box->setChecked(true);
    const QStringList lines = entryLines();
    QVERIFY2(lines.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath() +
                            QStringLiteral(" --config-folder")),
             qPrintable(lines.join(QLatin1Char('|'))));
    // With the option the program finds the folder by itself, so no Path may be written beside it.
    QVERIFY(lines.filter(QStringLiteral("Path=")).isEmpty());
    QVERIFY(AutostartEntry::isEnabled());

    // The installed example says the same.
    QFile example(
        QStringLiteral(DATEWICK_LINUX_RESOURCES "/autostart/example.datewick.Datewick.desktop"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QFile entry(entryPath());
    QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(example.readAll());
    entry.close();
    // Compared as folders and not as text: one path may lead through the link and the other not,
    // and QDir sees that they are the same place.
    QCOMPARE(QDir(AutostartEntry::startsIn()), QDir(QDir::currentPath()));
    QVERIFY(AutostartEntry::isEnabled());
    // The box is still checked from before the file was exchanged, so this is a change, and it
    // removes an entry the dialog didn't write.
    box->setChecked(false);
    QVERIFY(!QFile::exists(entryPath()));
}

// With the autostart folder blocked by a file, the box stays unchecked, a
// message names the folder and nothing is lost.
void TestPreferences::autostartFailureKeepsTheBoxAndSaysWhy()
{
    const QString folder = QFileInfo(entryPath()).absolutePath();
    // Makes just the parent; the autostart folder's own name is then taken by a plain file, so
    // creating the folder has to fail.
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();

    PreferencesDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("startAtLogin"));
    QString message;
    // Queued before the box is checked, because the message appears within setChecked(), which
    // returns once it has been answered.
    answerMessageBox(this, &message);
    box->setChecked(true);
    QVERIFY2(message.contains(folder), qPrintable(message));
    // The failed write unchecks the box again, so it keeps showing what is on disk.
    QVERIFY(!box->isChecked());
    QVERIFY(!AutostartEntry::isEnabled());
    // The blocking file must come through with its contents, neither replaced by a folder nor
    // overwritten by the entry.
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
