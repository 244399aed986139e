/*
 * Drives the real calendar window with clicks, keys, wheel turns and settings, and checks what it
 * shows: the month, the geometry, the menus, the dialogs and the clock line. init() writes known
 * settings and shows a new window, cleanup() resets the clock and deletes the window, and a test
 * that needs other settings or another time puts them in place and then makes a new window. Paging
 * is followed through two witnesses, the grid's requestEvents signal and the state of its slide
 * animation. A QVERIFY that fails in a helper leaves only that helper, so callers ask
 * QTest::currentTestFailed() where going on would mislead.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

#include "app/eventpresenter.h"
#include "calendars/calendarset.h"
#include "dialogs/calendarsdialog.h"
#include "gadget/button.h"
#include "model/clock.h"
#include "model/event.h"
#include "preferences/preferencesdialog.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "tests/support/contrast.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"
#include "window/calendarheader.h"
#include "window/daystable.h"
#include "window/focusring.h"
#include "window/token.h"

using Geometries = QMap<QString, QRect>;

// Opens the window's fields to the test; everything else is driven from outside.
class CalendarProbe : public Calendar
{
public:
    CalendarProbe() : Calendar(new EventPresenter) {}

    using Calendar::contextMenu;
    using Calendar::currentDate;
    using Calendar::daysTable;
    using Calendar::displayedDate;
    using Calendar::minute;
    using Calendar::showCalendars;
    using Calendar::showPreferences;
    // The header's menus.
    QMenu *const monthsMenu = findChild<QMenu *>(QStringLiteral("monthsMenu"));
    // Both menus are looked up once, when the base constructor is done, so it has to have made
    // them by then. The pointers are constant: the window may refill its menus but not replace
    // them, or the tests would hold dead ones.
    QMenu *const yearsMenu = findChild<QMenu *>(QStringLiteral("yearsMenu"));
    using Calendar::refreshEvents;

    // Puts a date on display without a button, key or menu. The tests call it before they set up a
    // QSignalSpy, so that this redraw is not counted among the requests they check.
    void showMonth(const QDate &date)
    {
        displayedDate = date;
        updateDisplay();
    }
};

class TestCalendar : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();

    void navigation_data();
    void navigation();
    void quickClicksDropTheSecondSlide();
    void menuSlotsNeedAMenuEntry_data();
    void menuSlotsNeedAMenuEntry();
    void yearsMenuEntries_data();
    void yearsMenuEntries();
    void menusPopUpOverTheirButtons_data();
    void menusPopUpOverTheirButtons();
    void menusMarkTheShownMonthAndYear_data();
    void menusMarkTheShownMonthAndYear();
    void contextMenu_data();
    void contextMenu();
    void fontsFollowTheWindow_data();
    void fontsFollowTheWindow();
    void controlsGrowWithTheWindow_data();
    void controlsGrowWithTheWindow();
    void sideButtonsStandOut_data();
    void sideButtonsStandOut();
    void todayFromTheClockLine();
    void clickGivesTheFocus();
    void failingCalendarIsMarked();
    void keys_data();
    void keys();
    void enterShowsTheDay();
    void escapeClosesAMenu();
    void closeKeys_data();
    void closeKeys();
    void wheel_data();
    void wheel();
    void wheelOverTheHeaderDoesNotPage();
    void clockLine();
    void clockLineTurnsOnTheMinute_data();
    void clockLineTurnsOnTheMinute();
    void calendarsStartAfterTheFirstFrame_data();
    void calendarsStartAfterTheFirstFrame();
    void namesFollowTheLocale_data();
    void namesFollowTheLocale();
    void dateChangeRedrawsTheGrid_data();
    void dateChangeRedrawsTheGrid();
    void todayMovesAtMidnight_data();
    void todayMovesAtMidnight();
    void yearsBeforeTheFirst();
    void tooltipsWhileAnotherWindowIsActive_data();
    void tooltipsWhileAnotherWindowIsActive();
    void storedGeometryOffTheScreen_data();
    void storedGeometryOffTheScreen();
    void aboutBox();
    void dialogsOpenBesideTheWindow_data();
    void dialogsOpenBesideTheWindow();
    void geometryRestoredAndStoredAtTheFinalClose();

private:
    // Finds a widget by its object name and gives up the whole run when there is none, so callers
    // can use the result without a check. Renaming a child of the window therefore ends the suite
    // here, with the name in the message.
    template <typename T> T *child(const char *name) const
    {
        T *found = calendar->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    // Looked up anew at each call, because restart() and some tests replace the window and its
    // animation with it.
    QSequentialAnimationGroup *transition() const
    {
        return calendar->daysTable->findChild<QSequentialAnimationGroup *>();
    }
    // Runs the event loop until the slide has stopped. A slide lasts 800 ms, well within the five
    // seconds that QTRY_COMPARE waits by default.
    void waitForSlide() const { QTRY_COMPARE(transition()->state(), QAbstractAnimation::Stopped); }
    void pickFromMenu(const char *button, QMenu *menu, const QString &text) const;
    // A click on the grid, as a user starts typing to the calendar.
    void focusByClick() const;
    // Day cell i (0 to 41) of the grid, row by row.
    Token *dayCell(int i) const
    {
        // The layout's first item is the grid. Its row 0 and column 0 hold other labels, so the
        // days start at (1, 1): cell 16 is in row 1 + 16 / 7 = 3 and column 1 + 16 % 7 = 3, the
        // third day of the third week.
        QWidget *grid = calendar->daysTable->layout()->itemAt(0)->widget();
        auto *cells = qobject_cast<QGridLayout *>(grid->layout());
        return qobject_cast<Token *>(cells->itemAtPosition(1 + i / 7, 1 + i % 7)->widget());
    }
    // The new window picks up the settings and the clock as it is made and shown, so a test has to
    // set them before it calls this. Pointers to children of the old window are dead afterwards.
    void restart()
    {
        delete calendar;
        calendar = new CalendarProbe;
        calendar->show();
        QVERIFY(QTest::qWaitForWindowExposed(calendar));
    }

    // Owned by the fixture: init() makes it and cleanup() deletes it. A test that deletes it has
    // to put a new one in its place.
    CalendarProbe *calendar = nullptr;
};

void TestCalendar::initTestCase()
{
    // Every run must see the locale it names: an uninstalled locale would fall back
    // to C and the names below would prove nothing.
    const QString expected =
        qEnvironmentVariable("DATEWICK_EXPECTED_LOCALE", QStringLiteral("en_US"));
    // Without the variable the run counts as the English one. Other locales need a run of their
    // own with both the locale and this variable set.
    QCOMPARE(QLocale::system().name(), expected);
}

void TestCalendar::init()
{
    // Written before the window is made, so each test starts from the same source kind, place and
    // size, whatever the test before it stored when its window closed.
    Settings::setSourceKind(QStringLiteral("google"));
    Settings::setCalendarPosition(QPoint(10, 10));
    Settings::setCalendarSize(QSize(350, 250));
    calendar = new CalendarProbe;
    calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(calendar));
}

void TestCalendar::cleanup()
{
    // An invalid time ends the use of a test clock. Later tests compare with the system's own date
    // and would fail if a fixed time stayed behind.
    Clock::set(QDateTime());
    // A tooltip is a window of its own and could otherwise still be up when the next test looks
    // for one.
    QToolTip::hideText();
    delete calendar;
    calendar = nullptr;
}

// Goes the way a user does: opens the menu by its button, finds the entry by its exact text and
// triggers it. Any of the checks can end it early without ending the test that called it.
void TestCalendar::pickFromMenu(const char *button, QMenu *menu, const QString &text) const
{
    QTest::mouseClick(child<Button>(button), Qt::LeftButton);
    QVERIFY(menu->isVisible());
    const QList<QAction *> actions = menu->actions();
    const auto entry = std::find_if(actions.cbegin(), actions.cend(),
                                    [&](const QAction *action) { return action->text() == text; });
    QVERIFY2(entry != actions.cend(), qPrintable(text));
    (*entry)->trigger();
    // trigger() runs the action but does not close the popup as a real click on the entry would,
    // and an open popup would swallow the next click.
    menu->hide();
}

// At 350 by 250 the header adds up from the left: 13 + 25 + 2 = 40, 40 + 177 + 2 = 219, 219 + 70 +
// 2 = 291, and 291 + 25 = 316 leaves the right margin of 34. Downwards it is 13 + 25 + 6 = 44 and
// 44 + 162 + 6 = 212. At 1.2 times the margins round to 16 and 41 and the buttons grow to 30,
// while the spacings of 2 and 6 stay as they are.
void TestCalendar::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Geometries>("expected");

    // Inside margins 13, 13, 34, 13: the header row spaced by 2, then the grid and
    // the clock line spaced by 6; the side buttons stacked at the right edge.
    QTest::newRow("350 x 250") << QSize(350, 250)
                               << Geometries{{"prevMonthButton", QRect(13, 13, 25, 25)},
                                             {"monthButton", QRect(40, 13, 177, 25)},
                                             {"yearButton", QRect(219, 13, 70, 25)},
                                             {"nextMonthButton", QRect(291, 13, 25, 25)},
                                             {"daysTable", QRect(13, 44, 303, 162)},
                                             {"currentButton", QRect(13, 212, 303, 25)},
                                             {"connectButton", QRect(325, 30, 20, 20)},
                                             {"aboutButton", QRect(325, 52, 20, 20)}};
    // The text grows with the window, and the buttons and the frame's
    // margins with it (1.2 times here).
    QTest::newRow("420 x 300") << QSize(420, 300)
                               << Geometries{{"prevMonthButton", QRect(16, 16, 30, 30)},
                                             {"monthButton", QRect(48, 16, 213, 30)},
                                             {"yearButton", QRect(263, 16, 84, 30)},
                                             {"nextMonthButton", QRect(349, 16, 30, 30)},
                                             {"daysTable", QRect(16, 52, 363, 196)},
                                             {"currentButton", QRect(16, 254, 363, 30)},
                                             {"connectButton", QRect(390, 36, 24, 24)},
                                             {"aboutButton", QRect(390, 62, 24, 24)}};
}

void TestCalendar::layout()
{
    QFETCH(QSize, size);
    QFETCH(Geometries, expected);

    calendar->resize(size);
    // A window system may apply a new size later, and positions read before that would be the old
    // ones.
    QTRY_COMPARE(calendar->size(), size);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // In the window's coordinates, whichever row holds it.
        const QWidget *widget = child<QWidget>(qPrintable(it.key()));
        const QRect actual(widget->mapTo(calendar, QPoint(0, 0)), widget->size());
        QVERIFY2(actual == it.value(), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                      .arg(it.key())
                                                      .arg(actual.x())
                                                      .arg(actual.y())
                                                      .arg(actual.width())
                                                      .arg(actual.height())));
    }
}

void TestCalendar::navigation_data()
{
    QTest::addColumn<QDate>("start");
    // A step is "next", "prev", "month N" or "year N"; navigation() splits it at the space and
    // takes the last word as the number or as the menu entry's text.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDate>("expected");

    const QStringList next{QStringLiteral("next")};
    QTest::newRow("31 March, next") << QDate(2011, 3, 31) << next << QDate(2011, 4, 30);
    // A day lost to a shorter month does not come back: 31 March becomes 30 April, and going back
    // counts from the 30th. The same holds for 28 February two rows further on, which leads to 28
    // March.
    QTest::newRow("31 March, next, previous")
        << QDate(2011, 3, 31) << QStringList{QStringLiteral("next"), QStringLiteral("prev")}
        << QDate(2011, 3, 30);
    QTest::newRow("1 January, previous")
        << QDate(2011, 1, 1) << QStringList{QStringLiteral("prev")} << QDate(2010, 12, 1);
    QTest::newRow("31 January, February")
        << QDate(2011, 1, 31) << QStringList{QStringLiteral("month 2")} << QDate(2011, 2, 28);
    QTest::newRow("31 January, February of a leap year")
        << QDate(2012, 1, 31) << QStringList{QStringLiteral("month 2")} << QDate(2012, 2, 29);
    QTest::newRow("31 January, February, next")
        << QDate(2011, 1, 31) << QStringList{QStringLiteral("month 2"), QStringLiteral("next")}
        << QDate(2011, 3, 28);
    // Picking the month already shown still counts as paging: navigation() expects a slide and one
    // request for it, though the date stays.
    QTest::newRow("same month again")
        << QDate(2011, 5, 17) << QStringList{QStringLiteral("month 5")} << QDate(2011, 5, 17);
    // A year without a 29 February takes the 28th, as a shorter month takes its last day; 2032 is
    // a leap year again and keeps the 29th.
    QTest::newRow("29 February, year not leap")
        << QDate(2012, 2, 29) << QStringList{QStringLiteral("year 2013")} << QDate(2013, 2, 28);
    QTest::newRow("29 February, leap year")
        << QDate(2012, 2, 29) << QStringList{QStringLiteral("year 2032")} << QDate(2032, 2, 29);
    QTest::newRow("31 December, ten years back")
        << QDate(2011, 12, 31) << QStringList{QStringLiteral("year 2001")} << QDate(2001, 12, 31);
}

void TestCalendar::navigation()
{
    QFETCH(QDate, start);
    QFETCH(QStringList, steps);
    QFETCH(QDate, expected);

    calendar->showMonth(start);
    // Made after showMonth(), so the count holds just the requests that the steps cause.
    QSignalSpy requests(calendar->daysTable, &DaysTable::requestEvents);
    for (const QString &step : steps) {
        // The slide of the step before has to be over. Otherwise the check for a running one at
        // the end of this round would be met by the old slide and prove nothing about this step.
        waitForSlide();
        const QStringList words = step.split(QLatin1Char(' '));
        if (step == QLatin1String("next")) {
            QTest::mouseClick(child<Button>("nextMonthButton"), Qt::LeftButton);
        } else if (step == QLatin1String("prev")) {
            QTest::mouseClick(child<Button>("prevMonthButton"), Qt::LeftButton);
        } else if (words.first() == QLatin1String("month")) {
            pickFromMenu("monthButton", calendar->monthsMenu,
                         QLocale::system().monthName(words.last().toInt()));
        } else {
            pickFromMenu("yearButton", calendar->yearsMenu, words.last());
        }
        // pickFromMenu() may have failed, which returns from it but not from here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(transition()->state(), QAbstractAnimation::Running);
    }

    QCOMPARE(calendar->displayedDate, expected);
    // One request for each step: fewer would leave old events in the grid, more would fetch the
    // same weeks twice.
    QCOMPARE(requests.count(), steps.count());
    // The grid asks for the six weeks starting with the Monday on or before the 1st.
    const QDate first(expected.year(), expected.month(), 1);
    // Qt counts Monday as 1, so a first that is a Monday moves by 0 days. 1 April 2011 is a
    // Friday, day 5, and 1 - 5 = -4 leads to Monday, 28 March.
    QCOMPARE(requests.last().at(0).toDate(), first.addDays(1 - first.dayOfWeek()));
    QVERIFY(child<Button>("monthButton")
                ->text()
                .contains(QLocale::system().monthName(expected.month())));
    QVERIFY(child<Button>("yearButton")->text().contains(QString::number(expected.year())));
}

void TestCalendar::quickClicksDropTheSecondSlide()
{
    calendar->showMonth(QDate(2011, 11, 15));
    // The second animation of the group is the one that moves the grid. Its target is the widget
    // whose resting place is noted here and compared when the slide is over.
    auto *slide = qobject_cast<QPropertyAnimation *>(transition()->animationAt(1));
    QVERIFY(slide);
    auto *grid = qobject_cast<QWidget *>(slide->targetObject());
    QVERIFY(grid);
    const QRect home = grid->geometry();

    Button *next = child<Button>("nextMonthButton");
    QTest::mouseClick(next, Qt::LeftButton);
    // Only as long as it takes the slide to get going, well inside its 800 ms.
    QTRY_VERIFY(transition()->currentTime() > 0);
    // Read before the second click. A slide started anew would fall back towards 0, so a time that
    // has not gone down shows that the first one carried on.
    const int elapsed = transition()->currentTime();
    QTest::mouseClick(next, Qt::LeftButton);

    // Both clicks page; the first slide runs on instead of starting again.
    QCOMPARE(calendar->displayedDate, QDate(2012, 1, 15));
    QCOMPARE(transition()->state(), QAbstractAnimation::Running);
    QVERIFY(transition()->currentTime() >= elapsed);
    waitForSlide();
    // The dropped slide must not leave the grid halfway: it ends exactly where it rested before
    // the first click.
    QCOMPARE(grid->geometry(), home);
}

void TestCalendar::menuSlotsNeedAMenuEntry_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::newRow("pickMonth") << QByteArray("pickMonth");
    QTest::newRow("pickYear") << QByteArray("pickYear");
}

void TestCalendar::menuSlotsNeedAMenuEntry()
{
    QFETCH(QByteArray, slot);
    calendar->showMonth(QDate(2011, 7, 4));
    // With no slide left over, finding the animation stopped at the end shows that the slot did
    // not start one.
    waitForSlide();
    QSignalSpy requests(calendar->daysTable, &DaysTable::requestEvents);

    auto *header = calendar->findChild<CalendarHeader *>();
    QVERIFY(header);
    // Called by name like this, the slot has no menu entry as its sender, and so nothing to read a
    // month or year from. It has to return without touching the date, the grid or the animation.
    QVERIFY(QMetaObject::invokeMethod(header, slot.constData()));

    QCOMPARE(calendar->displayedDate, QDate(2011, 7, 4));
    QCOMPARE(requests.count(), 0);
    QCOMPARE(transition()->state(), QAbstractAnimation::Stopped);
}

void TestCalendar::yearsMenuEntries_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("pageOn");
    QTest::addColumn<QStringList>("expected");

    // Around the shown year come the three before and the three after, then ten and twenty years
    // either way: for 2011 that is 2008 to 2014 with 1991, 2001, 2021 and 2031.
    QTest::newRow("2011") << QDate(2011, 6, 15) << false
                          << QStringList{"1991", "2001", "2008", "2009", "2010", "2011",
                                         "2012", "2013", "2014", "2021", "2031"};
    // Next from 10 December 2011 shows January 2012, so each entry moves up by one year. A menu
    // still built for the year it was first opened in would start at 1991.
    QTest::newRow("paged from December into 2012")
        << QDate(2011, 12, 10) << true
        << QStringList{"1992", "2002", "2009", "2010", "2011", "2012",
                       "2013", "2014", "2015", "2022", "2032"};
}

void TestCalendar::yearsMenuEntries()
{
    QFETCH(QDate, start);
    QFETCH(bool, pageOn);
    QFETCH(QStringList, expected);

    calendar->showMonth(start);
    QTest::mouseClick(child<Button>("yearButton"), Qt::LeftButton);
    // Closed without a choice, so the shown year is still the one from the start when the paging
    // comes.
    calendar->yearsMenu->hide();
    if (pageOn)
        QTest::mouseClick(child<Button>("nextMonthButton"), Qt::LeftButton);
    // Opened twice: the menu is rebuilt, not added to.
    QTest::mouseClick(child<Button>("yearButton"), Qt::LeftButton);

    QStringList texts;
    for (const QAction *action : calendar->yearsMenu->actions())
        texts << action->text();
    QCOMPARE(texts, expected);
}

void TestCalendar::menusPopUpOverTheirButtons_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("years");
    QTest::newRow("months") << QByteArray("monthButton") << false;
    QTest::newRow("years") << QByteArray("yearButton") << true;
}

void TestCalendar::menusPopUpOverTheirButtons()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, years);
    // Away from where init() put the window, so a menu placed by a remembered position or by
    // window coordinates would miss its button.
    calendar->move(120, 90);
    QMenu *menu = years ? calendar->yearsMenu : calendar->monthsMenu;
    Button *opener = child<Button>(button.constData());

    QTest::mouseClick(opener, Qt::LeftButton);

    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), opener->mapToGlobal(QPoint(0, 0)));
    // The menu lies right over the button, under the pointer, and still no entry may be active
    // until the user moves to one.
    QCOMPARE(menu->activeAction(), nullptr);
    menu->hide();
}

void TestCalendar::menusMarkTheShownMonthAndYear_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("years");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("months") << QByteArray("monthButton") << false << QDate(2010, 12, 24);
    QTest::newRow("years") << QByteArray("yearButton") << true << QDate(2010, 12, 24);
    QTest::newRow("months, later") << QByteArray("monthButton") << false << QDate(2031, 2, 1);
}

void TestCalendar::menusMarkTheShownMonthAndYear()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, years);
    QFETCH(QDate, shown);

    // Once with another month on display, so a stale mark would show.
    for (const QDate &date : {shown.addMonths(-13), shown}) {
        // Thirteen months change both the month and the year: 24 December 2010 is preceded by 24
        // November 2009. One list of dates thus serves both menus.
        calendar->showMonth(date);
        QTest::mouseClick(child<Button>(button.constData()), Qt::LeftButton);
        QMenu *menu = years ? calendar->yearsMenu : calendar->monthsMenu;
        QVERIFY(menu->isVisible());
        QStringList checked;
        for (const QAction *action : menu->actions()) {
            if (action->isChecked())
                checked << action->text();
        }
        menu->hide();
        // The comparison is with a list of one, so a missing mark fails as well as a second one.
        QCOMPARE(checked, QStringList{years ? QString::number(date.year())
                                            : QLocale::system().monthName(date.month())});
    }
}

void TestCalendar::contextMenu_data()
{
    // The number is the entry's place among the visible ones as the test collects them, without
    // separators and the new-event entry, not its place in the menu. A new entry shifts those
    // after it, and the switch in the test with them.
    QTest::addColumn<int>("entry");
    QTest::newRow("Refresh events") << 0;
    QTest::newRow("Coming up") << 1;
    QTest::newRow("Connect") << 2;
    QTest::newRow("Calendars") << 3;
    QTest::newRow("Preferences") << 4;
    QTest::newRow("About") << 5;
    QTest::newRow("Close Datewick") << 6;
}

// A right-click anywhere on the window, a day cell included, opens the menu
// at the pointer; each entry does what its name says.
void TestCalendar::contextMenu()
{
    QFETCH(int, entry);

    // Refreshing is seen on a calendar file: it is read again at once.
    EventSource *source = nullptr;
    int answers = 0;
    // Just the refresh case gets a calendar to read. In the others source stays null, and the test
    // expects the refresh entry to be disabled.
    if (entry == 0) {
        const QString path = QDir::current().filePath(QStringLiteral("refreshed.ics"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
                   "BEGIN:VEVENT\r\nUID:a@test\r\nDTSTART;VALUE=DATE:20250612\r\n"
                   "SUMMARY:Meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        file.close();
        Settings::setSourceKind(QStringLiteral("ical"));
        Settings::setSourceAddress(path);
        restart();
        // The source comes with the start-up connection; it reads the file
        // from the event loop.
        calendar->startSource();
        source = calendar->findChild<EventSource *>();
        QVERIFY(source);
        connect(source, &EventSource::eventsAvailable, this, [&answers] { ++answers; });
        // The first answer has to be in before anything is counted, or it could be taken for the
        // one that refreshing brings.
        QTRY_VERIFY(answers > 0);
    }

    calendar->move(100, 100);
    Token *day = calendar->daysTable->findChildren<Token *>().at(20);
    const QPoint at = day->rect().center();
    // Through the window, as the window system delivers it.
    QTest::mouseClick(calendar->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      day->mapTo(calendar, at));
    QMenu *menu = calendar->contextMenu;
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), day->mapToGlobal(at));
    // The window can be dragged, but a right-click must leave it where it is.
    QCOMPARE(calendar->pos(), QPoint(100, 100));

    QStringList names;
    QList<QAction *> entries;
    QAction *newEvent = nullptr;
    for (QAction *action : menu->actions()) {
        // "Stop connecting" shows only while a connection is made.
        if (action->isSeparator() || !action->isVisible())
            continue;
        // Looked at on its own, below.
        if (action->objectName() == QLatin1String("newEventAction")) {
            newEvent = action;
            continue;
        }
        // The ampersands that mark keyboard access are no part of the name a user reads.
        names << action->text().remove(QLatin1Char('&'));
        entries << action;
    }
    // Refreshing needs a calendar to fetch.
    QCOMPARE(entries.value(0)->isEnabled(), source != nullptr);
    // The English names; a translation has its own.
    if (QLocale::system().name() == QLatin1String("en_US")) {
        QCOMPARE(names, (QStringList{QStringLiteral("Refresh events"), QStringLiteral("Coming up"),
                                     QStringLiteral("Connect…"),
                                     QStringLiteral("Calendars…"), QStringLiteral("Preferences…"),
                                     QStringLiteral("About"), QStringLiteral("Close Datewick")}));
    }
    QCOMPARE(entries.size(), 7);
    // A new event, for today, right after refreshing.
    QVERIFY(newEvent && newEvent->isEnabled());
    // The position is checked in the menu's own list, separators and hidden entries included, so
    // nothing at all may stand between the two.
    QCOMPARE(menu->actions().indexOf(newEvent), menu->actions().indexOf(entries.at(0)) + 1);
    menu->hide();

    QString modal;
    // trigger() does not return while a modal dialog is open, so the way out is arranged first:
    // the timer fires inside the dialog's own event loop, notes its class for the switch below and
    // closes it. Without it the test would hang there.
    QTimer::singleShot(0, this, [&modal] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            modal = QString::fromLatin1(box->metaObject()->className());
            box->close();
        }
    });
    // The file is watched through this count: exactly one more answer has to come, not at least
    // one.
    const int answered = answers;
    entries.at(entry)->trigger();
    switch (entry) {
    case 0:
        QTRY_COMPARE(answers, answered + 1);
        break;
    case 1: {
        auto *agenda = calendar->findChild<QWidget *>(QStringLiteral("agendaPopup"));
        QVERIFY(agenda);
        QVERIFY(agenda->isVisible());
        agenda->close();
        break;
    }
    // The connect dialog and the about box are modal and were closed by the timer, so just the
    // noted class name is left to check. The calendars and preferences dialogs are not, and are
    // looked for in the window.
    case 2:
        QCOMPARE(modal, QStringLiteral("ConnectDialog"));
        break;
    case 3: {
        auto *dialog = calendar->findChild<CalendarsDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        break;
    }
    case 4: {
        auto *dialog = calendar->findChild<PreferencesDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        break;
    }
    case 5:
        QCOMPARE(modal, QStringLiteral("QMessageBox"));
        break;
    default:
        // The fade-out first, then the window is gone.
        QVERIFY(calendar->isVisible());
        QTRY_VERIFY(!calendar->isVisible());
    }
}

void TestCalendar::fontsFollowTheWindow_data()
{
    QTest::addColumn<QSize>("before");
    QTest::addColumn<QSize>("size");
    // A size set in the first column is taken up before the one under test, so that the text has
    // already been scaled once and could hold the window at a larger minimum.
    QTest::addColumn<double>("scale");
    // An invalid size: as small as it goes, in one drag of the corner.
    QTest::newRow("smallest, from a little smaller") << QSize(340, 240) << QSize() << 0.8;
    QTest::newRow("smallest, from three times") << QSize(1050, 750) << QSize() << 0.8;
    QTest::newRow("default") << QSize() << QSize(350, 250) << 1.0;
    // The tighter side decides: 1000 is almost three times the width, but at a height of 250 the
    // text stays as it is.
    QTest::newRow("wide only") << QSize() << QSize(1000, 250) << 1.0;
    QTest::newRow("three times") << QSize() << QSize(1050, 750) << 3.0;
    QTest::newRow("four times") << QSize() << QSize(1400, 1000) << 4.0;
    // The height decides here as well: 2094 / 250 is 8.376 and the width would allow more than 10.
    // The expected scale is slightly below the plain quotient.
    QTest::newRow("a 4K screen's") << QSize() << QSize(3694, 2094) << 8.35;
}

// The text grows with the window over all the sizes a screen allows, and at
// every size every text has its room: day names never run together.
void TestCalendar::fontsFollowTheWindow()
{
    QFETCH(QSize, before);
    QFETCH(QSize, size);
    QFETCH(double, scale);

    if (before.isValid()) {
        calendar->resize(before);
        QTRY_COMPARE(calendar->size(), before);
    }
    if (size.isValid()) {
        calendar->resize(size);
        QTRY_COMPARE(calendar->size(), size);
    } else {
        // Not held back by the larger text it had before.
        calendar->resize(1, 1);
        QApplication::processEvents();
        // A request for 1 by 1 is cut to the smallest size allowed. If that minimum still came
        // from the larger text, the font checked below would be too large.
        QCOMPARE(calendar->size(), calendar->minimumSize());
    }
    // The scale applies to the application's own font, so the expected size is worked out from it
    // and the test does not depend on the platform's default.
    const double base = QApplication::font().pointSizeF();
    QVERIFY2(qAbs(calendar->font().pointSizeF() - base * scale) < 0.01,
             qPrintable(QString::number(calendar->font().pointSizeF())));

    auto *grid =
        qobject_cast<QGridLayout *>(calendar->daysTable->layout()->itemAt(0)->widget()->layout());
    QVERIFY(grid);
    QList<QLabel *> texts{child<QLabel>("monthButton"), child<QLabel>("currentButton")};
    // Row 0 has its names in columns 1 to 7, and the corner at (0, 0) is left out because there is
    // nothing to cast there. The six weeks below are taken from column 0 on.
    for (int row = 0; row <= 6; ++row) {
        for (int column = row == 0 ? 1 : 0; column <= 7; ++column)
            texts << qobject_cast<QLabel *>(grid->itemAtPosition(row, column)->widget());
    }
    for (const QLabel *label : std::as_const(texts)) {
        QVERIFY(label->font() == calendar->font());
        // A label whose hint is larger than its size has its text cut off. The check runs for both
        // directions because a wide, low window is short of height and a narrow one of width.
        QVERIFY2(label->minimumSizeHint().width() <= label->width() &&
                     label->minimumSizeHint().height() <= label->height(),
                 qPrintable(label->text()));
    }
    // The names keep a gap between them.
    auto *monday = qobject_cast<QLabel *>(grid->itemAtPosition(0, 1)->widget());
    QVERIFY(monday->contentsMargins().left() > 0 && monday->contentsMargins().right() > 0);
}

void TestCalendar::controlsGrowWithTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::newRow("designed") << QSize(350, 250) << 1.0;
    QTest::newRow("four times") << QSize(1400, 1000) << 4.0;
    QTest::newRow("large") << QSize(3600, 2000) << 8.0;
}

// The paging arrows, the side buttons and the frame's strip grow with the
// text, and the digits keep their share of a day's cell.
void TestCalendar::controlsGrowWithTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(double, scale);

    calendar->showMonth(QDate(2026, 12, 20));
    calendar->resize(size);
    QTRY_COMPARE(calendar->size(), size);
    QApplication::processEvents();
    // Turns a length of the 350 by 250 design into what is expected at this scale, rounded to
    // whole pixels.
    const auto side = [&](double length) { return qRound(length * scale); };

    for (const char *arrow : {"prevMonthButton", "nextMonthButton"})
        QCOMPARE(child<QWidget>(arrow)->size(), QSize(side(25), side(25)));
    // An empty name matches any button, so this takes the first Button directly below the window,
    // which is the close button. Another one created before it would be picked instead.
    const QWidget *close = calendar->findChild<Button *>(QString(), Qt::FindDirectChildrenOnly);
    const QWidget *connect = child<QWidget>("connectButton");
    const QWidget *about = child<QWidget>("aboutButton");
    for (const QWidget *button : {close, connect, about}) {
        QCOMPARE(button->size(), QSize(side(20), side(20)));
        // 25 from the right edge at the designed size: the button's 20 and a gap of 5. At 350 wide
        // that gives the 325 of the layout table.
        QCOMPARE(button->x(), size.width() - side(25));
    }
    // QRect::bottom() is the last row inside the rectangle, so the 1 leads to the first row below
    // it and the scaled gap is added to that.
    QCOMPARE(connect->y(), close->geometry().bottom() + 1 + side(2));
    // The content keeps clear of the side buttons' strip.
    QVERIFY(child<QWidget>("daysTable")->geometry().right() < close->x());

    // A two-digit day fills as much of its cell as at the designed size.
    const Token *cell = dayCell(10);
    const QFontMetrics metrics(cell->font());
    // The height of a text line against that of the cell. Were the cells to grow without their
    // text, this share would fall with the size of the window.
    const double share = metrics.height() / double(cell->height());
    QVERIFY2(share > 0.45, qPrintable(QString::number(share)));

    // Kept in the working directory for looking at by eye; no check reads it.
    calendar->grab().save(
        QStringLiteral("calendar-%1x%2.png").arg(size.width()).arg(size.height()));
}

void TestCalendar::sideButtonsStandOut_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QSize>("size");
    for (const char *button : {"connectButton", "aboutButton"}) {
        for (const bool hovered : {false, true}) {
            const QString name =
                QStringLiteral("%1 %2").arg(QLatin1String(button), hovered ? "hovered" : "idle");
            QTest::newRow(qPrintable(name)) << button << hovered << QSize(350, 250);
        }
    }
    // The shortest window: the about button lies in the frame's darker part.
    QTest::newRow("aboutButton idle, short") << "aboutButton" << false << QSize();
}

// The side buttons' pictures keep 3:1 against what is behind them, row by
// row: the frame when idle, the button's own colours when hovered.
void TestCalendar::sideButtonsStandOut()
{
    QFETCH(QString, button);
    QFETCH(bool, hovered);
    QFETCH(QSize, size);

    // A row without a size asks for the impossible 1 by 1 and so gets the smallest window there
    // is.
    calendar->resize(size.isValid() ? size : QSize(1, 1));
    QApplication::processEvents();
    auto *side = child<Button>(qPrintable(button));
    if (hovered) {
        // The event is sent by hand, so the result does not depend on where the real pointer is.
        // The button then takes a moment to change, hence the wait for its state before the
        // picture is taken.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), side->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(side, &enter);
        QTRY_COMPARE(side->getState(), Button::Inside);
    }
    // Also in the smallest window, where the text goes down to 0.8 of its size, the side buttons
    // keep their 20 pixels.
    QCOMPARE(side->size(), QSize(20, 20));
    const QImage shot = calendar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // In the picture's pixels, which a HiDPI screen multiplies.
    const qreal ratio = shot.devicePixelRatio();
    const QRect area(side->pos() * ratio, side->size() * ratio);
    // The button with 4 pixels around it is 28 wide, so 112 enlarges it four times on an ordinary
    // screen. The file is there for the eye alone.
    shot.copy(area.adjusted(-4, -4, 4, 4))
        .scaled(112, 112)
        .save(QStringLiteral("side-%1-%2.png").arg(button, hovered ? "hovered" : "idle"));

    // Counts pixels of the picture, and a finer screen has more of them for the same stroke. The
    // number asked for therefore grows with the square of the ratio: 40 at 1, 160 at 2.
    int standingOut = 0;
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        // Beside the picture: the frame left of an idle button, the button's
        // own gradient inside its border when hovered.
        const QColor behind = shot.pixelColor(hovered ? area.left() + 1 : area.left() - 2, y);
        // The button's outermost columns are left out, as its first and last rows are, so that the
        // border does not count as part of the sign.
        for (int x = area.left() + 2; x < area.right() - 1; ++x) {
            if (Contrast::ratio(shot.pixelColor(x, y), behind) >= 3.0)
                ++standingOut;
        }
    }
    // The G's stroke or the question mark's, not a few stray pixels.
    QVERIFY2(standingOut >= 40 * ratio * ratio, qPrintable(QString::number(standingOut)));
}

void TestCalendar::todayFromTheClockLine()
{
    // Both the year and the month differ from today's, so coming back shows that the whole date
    // was set.
    calendar->showMonth(calendar->currentDate.addYears(-3).addMonths(5));
    QTest::mouseClick(child<Button>("currentButton"), Qt::LeftButton);
    QCOMPARE(calendar->displayedDate, calendar->currentDate);
    QCOMPARE(transition()->state(), QAbstractAnimation::Running);
}

void TestCalendar::focusByClick() const
{
    // On the day shown, through the native window as the window system delivers a click.
    const QWidget *day = calendar->daysTable->focusCell();
    // Null would mean that the grid has no cell for the day shown, and there would be nothing to
    // click on.
    QVERIFY(day);
    QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      day->mapTo(calendar, day->rect().center()));
    // The click has to make the window active as well; without that no widget in it could have the
    // focus, and key presses sent to the focus widget would go astray.
    QTRY_VERIFY(calendar->isActiveWindow());
    QVERIFY(calendar->daysTable->focusCell());
    QCOMPARE(QApplication::focusWidget(), calendar->daysTable->focusCell());
}

// One of two calendars fails: the connect button carries a red mark, in the
// grid's sight, and its tooltip the words; once it reads again, the mark goes.
void TestCalendar::failingCalendarIsMarked()
{
    const QString good = QDir::current().filePath(QStringLiteral("good.ics"));
    const QString gone = QDir::current().filePath(QStringLiteral("gone.ics"));
    const QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:g@test\r\nDTSTART;VALUE=DATE:20250612\r\n"
                            "SUMMARY:Meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // True only when the file could be opened and something was written, so the QVERIFY around it
    // catches a directory that cannot be written to.
    const auto write = [&body](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) > 0;
    };
    QVERIFY(write(good));
    // An earlier run in the same directory may have left the file, as the end of this test creates
    // it; the failure needs it absent.
    QFile::remove(gone);
    // The list of sources is written by hand: two calendar files, of which the second does not
    // exist.
    Settings::instance().beginWriteArray(QStringLiteral("Sources"), 2);
    for (int i = 0; i < 2; ++i) {
        Settings::instance().setArrayIndex(i);
        Settings::instance().setValue(QStringLiteral("Kind"), QStringLiteral("ical"));
        Settings::instance().setValue(QStringLiteral("Address"), i == 0 ? good : gone);
    }
    Settings::instance().endArray();
    // The list would outlive this test in the settings and be read by the windows of later ones.
    // The guard removes it on every way out, a failed check included, and has to be a named
    // variable to last until then.
    const auto cleanUp = qScopeGuard([] { Settings::instance().remove(QStringLiteral("Sources")); });
    // Red as the mark's, whatever the scale.
    const auto marked = [](QWidget *button) {
        const QImage picture = button->grab().toImage();
        int red = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // The comparison counts as 1 or 0. The limits leave room for softened edges around
                // the pure colour.
                red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        }
        return red;
    };
    restart();
    auto *button = child<Button>("connectButton");
    // No source has been started yet. The check also shows that the plain button has no pixel that
    // would count as red, so what is found later is the mark.
    QCOMPARE(marked(button), 0);
    calendar->startSource();
    // The failure arrives from the event loop some time after the start, and the tooltip has to
    // name the file that failed.
    QTRY_VERIFY(button->toolTip().contains(QStringLiteral("gone.ics")));
    QTRY_VERIFY(marked(button) >= 4);

    QVERIFY(write(gone));
    // Nothing tells the window that the file has appeared; asking for the events again makes it
    // read both and take the mark away.
    calendar->refreshEvents();
    QTRY_COMPARE(marked(button), 0);
}

void TestCalendar::clickGivesTheFocus()
{
    // The offscreen platform activates every window it shows; that showing
    // leaves the focus alone is seen on a real desktop.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(calendar->testAttribute(Qt::WA_ShowWithoutActivating));

    focusByClick();
    if (QTest::currentTestFailed())
        return;

    // A click on a day of the month shown moves the focus there; one on a day
    // of the next month leaves it.
    calendar->showMonth(QDate(2011, 5, 17));
    // Asks the grid for the date of each widget in it, so the test need not know where a day is
    // drawn. A date outside the six weeks on display finds no cell and fails.
    const auto clickDay = [this](const QDate &day) {
        QWidget *cell = nullptr;
        for (QWidget *widget : calendar->daysTable->findChildren<QWidget *>()) {
            if (calendar->daysTable->dateOf(widget) == day)
                cell = widget;
        }
        QVERIFY(cell);
        QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          cell->mapTo(calendar, cell->rect().center()));
    };
    clickDay(QDate(2011, 5, 26));
    QCOMPARE(calendar->displayedDate, QDate(2011, 5, 26));
    QCOMPARE(QApplication::focusWidget(), calendar->daysTable->focusCell());
    // May 2011 begins on a Sunday, so its grid runs from 25 April to 5 June and the 2nd of June
    // can be clicked. The shown day stays at the 26th and nothing slides.
    clickDay(QDate(2011, 6, 2));
    QCOMPARE(calendar->displayedDate, QDate(2011, 5, 26));
    QCOMPARE(transition()->state(), QAbstractAnimation::Stopped);
}

void TestCalendar::keys_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QKeySequence>("keys");
    // An invalid date stands for today. The table cannot name the day, so keys() fills in the
    // window's current one.
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("slides");

    const QDate may17(2011, 5, 17);
    QTest::newRow("Page Down") << QDate(2011, 3, 31) << QKeySequence(Qt::Key_PageDown)
                               << QDate(2011, 4, 30) << true;
    QTest::newRow("Page Up into the year before")
        << QDate(2011, 1, 15) << QKeySequence(Qt::Key_PageUp) << QDate(2010, 12, 15) << true;
    QTest::newRow("j") << QDate(2011, 12, 10) << QKeySequence(Qt::Key_J) << QDate(2012, 1, 10)
                       << true;
    QTest::newRow("k") << may17 << QKeySequence(Qt::Key_K) << QDate(2011, 4, 17) << true;
    // With Shift the step is a year, and 29 February gives way to the 28th just as when a year is
    // picked from the menu.
    QTest::newRow("Shift+Page Down from 29 February")
        << QDate(2012, 2, 29) << QKeySequence(Qt::ShiftModifier | Qt::Key_PageDown)
        << QDate(2013, 2, 28) << true;
    QTest::newRow("Shift+Page Up")
        << may17 << QKeySequence(Qt::ShiftModifier | Qt::Key_PageUp) << QDate(2010, 5, 17) << true;
    QTest::newRow("Home") << QDate(2003, 7, 4) << QKeySequence(Qt::Key_Home) << QDate() << true;
    QTest::newRow("two Page Downs and Home")
        << QDate(2003, 7, 4) << QKeySequence(Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Home)
        << QDate() << true;
    QTest::newRow("Right") << may17 << QKeySequence(Qt::Key_Right) << QDate(2011, 5, 18) << false;
    // Up is a week back and Left a day: 17 - 7 - 1 = 9, still in May, so the grid does not slide.
    QTest::newRow("Up, Left") << may17 << QKeySequence(Qt::Key_Up, Qt::Key_Left)
                              << QDate(2011, 5, 9) << false;
    // 30 May and seven days are 6 June: leaving the month pages as the buttons do, while keeping
    // to the exact day.
    QTest::newRow("Down out of the month")
        << QDate(2011, 5, 30) << QKeySequence(Qt::Key_Down) << QDate(2011, 6, 6) << true;
    QTest::newRow("Left out of the month")
        << QDate(2011, 5, 1) << QKeySequence(Qt::Key_Left) << QDate(2011, 4, 30) << true;
    QTest::newRow("Ctrl+Page Down is no paging key")
        << may17 << QKeySequence(Qt::ControlModifier | Qt::Key_PageDown) << may17 << false;
}

void TestCalendar::keys()
{
    QFETCH(QDate, start);
    QFETCH(QKeySequence, keys);
    QFETCH(QDate, expected);
    QFETCH(bool, slides);
    if (!expected.isValid())
        expected = calendar->currentDate;

    calendar->showMonth(start);
    focusByClick();
    if (QTest::currentTestFailed())
        return;
    QSignalSpy requests(calendar->daysTable, &DaysTable::requestEvents);
    // The key sequence serves merely as a list of presses, of which it can hold up to four. The
    // focus widget is asked for again each time, because a press can move the focus to another
    // cell.
    for (int i = 0; i < keys.count(); ++i)
        QTest::keyClick(QApplication::focusWidget(), keys[i].key(), keys[i].keyboardModifiers());

    QCOMPARE(calendar->displayedDate, expected);
    // Checked right after the last press without running the event loop for long, so a slide that
    // was started is still on its way.
    QCOMPARE(transition()->state() == QAbstractAnimation::Running, slides);
    // The grid is redrawn only when the month changes, as a click would.
    QCOMPARE(requests.isEmpty(), !slides);
    QVERIFY(child<Button>("monthButton")
                ->text()
                .contains(QLocale::system().monthName(expected.month())));
    // The focus stays on the grid, on the day shown.
    QCOMPARE(QApplication::focusWidget(), calendar->daysTable->focusCell());
    // Today's cell says so first.
    const QString day = QLocale::system().toString(expected, QLocale::LongFormat);
    // The day is spoken in the locale's long form, with the word for today in front through the
    // translation the cell itself uses. The Home rows are the ones that reach this case.
    QCOMPARE(qobject_cast<Token *>(calendar->daysTable->focusCell())->spokenName(),
             expected == Clock::today()
                 ? QCoreApplication::translate("Token", "Today, %1").arg(day)
                 : day);
    // Drawn around that day, now that the keyboard is in use.
    const auto *ring = calendar->daysTable->findChild<FocusRing *>();
    QVERIFY(ring && ring->isVisible());
    // Geometry is relative to the parent, so the two compare only because ring and cell share one,
    // which the next check makes sure of.
    QCOMPARE(ring->geometry(), calendar->daysTable->focusCell()->geometry());
    QCOMPARE(ring->parentWidget(), calendar->daysTable->focusCell()->parentWidget());
    // A click puts it away again.
    focusByClick();
    QVERIFY(!ring->isVisible());
}

void TestCalendar::enterShowsTheDay()
{
    const QDate day(2011, 5, 17);
    calendar->showMonth(day);
    Event event;
    event.setDate(day.addDays(1));
    event.setTitle(QStringLiteral("Dentist"));
    // The event goes straight into the grid, so no calendar source is needed. It lies on the 18th,
    // one day after the cell that gets the focus.
    calendar->daysTable->displayEvents(EventList{event});
    focusByClick();
    if (QTest::currentTestFailed())
        return;

    // The day the arrows reach, not the one clicked: a day without events
    // opens nothing, the next one its popup.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The popup may not exist before it is first needed, so a null pointer is as good as a hidden
    // one here, and it is looked up again after the next press.
    QWidget *popup = calendar->daysTable->findChild<QWidget *>(QStringLiteral("dayPopup"));
    QVERIFY(!popup || !popup->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // Enter on the number pad arrives as another key than Return and with its own modifier; both
    // have to open the day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    popup = calendar->daysTable->findChild<QWidget *>(QStringLiteral("dayPopup"));
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    QStringList texts;
    // The texts of all labels are joined, so the test does not depend on which of them holds the
    // title.
    for (const QLabel *label : popup->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.join(QLatin1Char(' ')).contains(QLatin1String("Dentist")),
             qPrintable(texts.join(QLatin1Char(' '))));
    popup->hide();
}

void TestCalendar::escapeClosesAMenu()
{
    calendar->showMonth(QDate(2011, 5, 17));
    QTest::mouseClick(child<Button>("monthButton"), Qt::LeftButton);
    QVERIFY(calendar->monthsMenu->isVisible());
    // The press goes to the open menu, as the window system would send it. It must neither pick an
    // entry nor reach the window and close that.
    QTest::keyClick(calendar->monthsMenu, Qt::Key_Escape);
    QTRY_VERIFY(!calendar->monthsMenu->isVisible());
    QCOMPARE(calendar->displayedDate, QDate(2011, 5, 17));
    QVERIFY(calendar->isVisible());
}

void TestCalendar::closeKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::ControlModifier | Qt::Key_Q);
    QTest::newRow("Alt+F4") << QKeySequence(Qt::AltModifier | Qt::Key_F4);
}

void TestCalendar::closeKeys()
{
    QFETCH(QKeySequence, key);
    // A shortcut works only in the active window, and a gadget that shows itself without
    // activating has to be clicked first.
    focusByClick();
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
    // The fade-out first, as with the close button.
    QVERIFY(calendar->isVisible());
    QTRY_VERIFY(!calendar->isVisible());
}

void TestCalendar::wheel_data()
{
    // Qt counts a notch of an ordinary wheel as 120, and towards the user as negative. The columns
    // give the turns in order and the months they should add up to.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("months");

    QTest::newRow("one notch towards you") << QList<int>{-120} << 1;
    QTest::newRow("one notch away") << QList<int>{120} << -1;
    QTest::newRow("two notches at once") << QList<int>{-240} << 2;
    // A touchpad sends small steps, which have to be kept until they make a notch: three times -40
    // is -120, one month on. The next row stops at -80 and pages nothing.
    QTest::newRow("touchpad steps add up") << QList<int>{-40, -40, -40} << 1;
    QTest::newRow("touchpad steps short of a notch") << QList<int>{-40, -40} << 0;
    // If the -60 were kept, 120 would bring the sum to 60 and no page would turn. A change of
    // direction drops what was saved, so the full notch back counts.
    QTest::newRow("a turn back starts afresh") << QList<int>{-60, 120} << -1;
}

void TestCalendar::wheel()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, months);

    const QDate start(2011, 12, 17);
    calendar->showMonth(start);
    // Over a day of the grid, through the native window as the window system sends it.
    QWidget *cell = calendar->daysTable->focusCell();
    const QPointF at = cell->mapTo(calendar, cell->rect().center());
    for (const int step : std::as_const(steps)) {
        // The turn is given as the angle alone, with an empty pixel distance, and the position
        // both in the window's and in the screen's coordinates.
        QWheelEvent event(at, calendar->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(calendar->windowHandle(), &event);
    }
    QCOMPARE(calendar->displayedDate, start.addMonths(months));
}

void TestCalendar::wheelOverTheHeaderDoesNotPage()
{
    const QDate start(2011, 12, 17);
    calendar->showMonth(start);
    const QPointF at = child<Button>("monthButton")->geometry().center();
    QWheelEvent event(at, calendar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(calendar->windowHandle(), &event);
    // The same single notch over the grid would have paged by a month.
    QCOMPARE(calendar->displayedDate, start);
}

void TestCalendar::clockLine()
{
    // Wide enough for the whole line on any day of the year.
    calendar->resize(500, 250);
    QTRY_COMPARE(calendar->width(), 500);
    Button *clock = child<Button>("currentButton");
    // Emptied, so the text found afterwards can come only from the update called next.
    clock->clear();
    QVERIFY(QMetaObject::invokeMethod(calendar, "updateCurrent"));

    // The clock wakes next at the start of the next minute, and not before.
    QVERIFY(calendar->minute.isActive());
    const QDateTime due = calendar->minute.due();
    QCOMPARE(due.time().second(), 0);
    QCOMPARE(due.time().msec(), 0);
    // Measured against the system's clock after the update. Zero or less would mean a time already
    // past, more than 60000 ms a minute left out.
    const qint64 ahead = QDateTime::currentDateTime().msecsTo(due);
    QVERIFY2(ahead > 0 && ahead <= 60000, qPrintable(QString::number(ahead)));

    // The locale's own long date and short time: in English the 12-hour clock,
    // elsewhere (German, Spanish) the 24-hour one.
    const QDate today = QDate::currentDate();
    const bool english = QLocale::system().name() == QLatin1String("en_US");
    // The date is put in escaped, since some locales write it with characters that mean something
    // in a pattern, as German does with the full stop after the day. The time is left open to a
    // pattern because the minute may turn during the test.
    const QRegularExpression line(
        QStringLiteral("^<font size=\"4\" color=\"black\" face=\"Verdana\">%1 %2</font></color>$")
            .arg(QRegularExpression::escape(QLocale::system().toString(today, QLocale::LongFormat)),
                 english ? QStringLiteral("([1-9]|1[0-2]):[0-5][0-9] (AM|PM)")
                         : QStringLiteral("([01]?[0-9]|2[0-3]):[0-5][0-9]")));
    QVERIFY2(line.match(clock->text()).hasMatch(), qPrintable(clock->text()));
    if (!english)
        return;

    // QDate::toString uses English names whatever the locale: an independent spelling.
    const QString date = today.toString(QStringLiteral("dddd, MMMM d, yyyy"));
    const QRegularExpression shape(
        QStringLiteral("^<font size=\"4\" color=\"black\" face=\"Verdana\">%1 "
                       "([1-9]|1[0-2]):[0-5][0-9] (AM|PM)"
                       "</font></color>$")
            .arg(QRegularExpression::escape(date)));
    QVERIFY2(shape.match(clock->text()).hasMatch(), qPrintable(clock->text()));
    // The update also has to set the date the window takes for today.
    QCOMPARE(calendar->currentDate, today);
}

void TestCalendar::clockLineTurnsOnTheMinute_data()
{
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QDateTime>("after");

    const QDate day(2027, 3, 14);
    // The clock stands 10 ms before the minute, so the real timer is due almost at once and the
    // test need not wait for a minute to pass.
    QTest::newRow("a minute") << QDateTime(day, QTime(10, 41, 59, 990))
                              << QDateTime(day, QTime(10, 42, 0, 1));
    QTest::newRow("an hour") << QDateTime(day, QTime(10, 59, 59, 990))
                             << QDateTime(day, QTime(11, 0, 0, 1));
    QTest::newRow("midnight") << QDateTime(day, QTime(23, 59, 59, 990))
                              << QDateTime(day.addDays(1), QTime(0, 0, 0, 1));
    // Whenever the timer comes, it finds the time the clock was set to.
    QTest::newRow("clock set on") << QDateTime(day, QTime(10, 41, 59, 990))
                                  << QDateTime(day.addDays(40), QTime(17, 5, 30));
    QTest::newRow("clock set back")
        << QDateTime(day, QTime(10, 41, 59, 990)) << QDateTime(day.addDays(-1), QTime(8, 3, 10));
}

void TestCalendar::clockLineTurnsOnTheMinute()
{
    QFETCH(QDateTime, before);
    QFETCH(QDateTime, after);

    // Wide enough for the whole line.
    Settings::setCalendarSize(QSize(500, 250));
    // Set before the window is made, so its first line and the first time it aims at both come
    // from the test clock.
    Clock::set(before);
    restart();
    Button *clock = child<Button>("currentButton");
    const QLocale locale = QLocale::system();
    const auto line = [&](const QDateTime &at) {
        return locale.toString(at.date(), QLocale::LongFormat) + u' ' +
               locale.toString(at.time(), QLocale::ShortFormat);
    };
    QVERIFY2(clock->text().contains(line(before)), qPrintable(clock->text()));
    // The seconds are cut off and a minute is added: 10:41:59.990 becomes 10:41 and then 10:42.
    // From 23:59 the sum leads to 0:00 of the next day.
    QCOMPARE(
        calendar->minute.due(),
        QDateTime(before.date(), QTime(before.time().hour(), before.time().minute())).addSecs(60));

    // The test clock does not run on by itself: moved past the minute, the
    // timer due then finds it there.
    QSignalSpy turned(&calendar->minute, &MinuteTimer::turned);
    Clock::set(after);
    // The window is told nothing about the new time; only its own timer can bring the change,
    // within five real seconds.
    QVERIFY(turned.wait(5000));
    QVERIFY2(clock->text().contains(line(after)), qPrintable(clock->text()));
    QCOMPARE(calendar->currentDate, after.date());
    // And it is aimed at the minute after the new time.
    QCOMPARE(
        calendar->minute.due(),
        QDateTime(after.date(), QTime(after.time().hour(), after.time().minute())).addSecs(60));
}

void TestCalendar::calendarsStartAfterTheFirstFrame_data()
{
    QTest::addColumn<bool>("shown");
    // The unshown window needs another way to start its calendars than the first paint, or it
    // would have none at all.
    QTest::newRow("shown") << true;
    // A window that never paints (not on screen) starts them all the same.
    QTest::newRow("never painted") << false;
}

void TestCalendar::calendarsStartAfterTheFirstFrame()
{
    QFETCH(bool, shown);

    const QString path = QDir::current().filePath(QStringLiteral("first-frame.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
               "BEGIN:VEVENT\r\nUID:a@test\r\nDTSTART;VALUE=DATE:20250612\r\n"
               "SUMMARY:Meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();
    Settings::setSourceKind(QStringLiteral("ical"));
    Settings::setSourceAddress(path);
    // The window from init() has been shown already, so its first frame is past. A fresh one that
    // is still hidden takes its place.
    delete calendar;
    calendar = new CalendarProbe;
    // A calendar counts as started once the set has a source below it. Before that the set itself
    // may be missing, which counts as not started.
    const auto started = [this] {
        const auto *set = calendar->findChild<CalendarSet *>();
        return set && !set->findChildren<EventSource *>().isEmpty();
    };
    bool painted = false;
    bool startedAtFirstPaint = false;
    // Watches the window's events without changing them: returning false lets each one go on to
    // the window. It overrides just a virtual function, so it can be a local class without
    // Q_OBJECT.
    struct PaintSpy : QObject
    {
        std::function<void()> seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                seen();
            return false;
        }
    } spy;
    // Asks at the first paint alone whether a source is there, before noting that the window has
    // painted; later paints leave the answer as it was.
    spy.seen = [&] {
        if (!painted)
            startedAtFirstPaint = started();
        painted = true;
    };
    calendar->installEventFilter(&spy);
    calendar->startSourceAfterFirstFrame();
    QCoreApplication::processEvents();
    // A single pass of the event loop must not be enough, or the start would compete with the
    // first frame after all.
    QVERIFY(!started());
    if (shown) {
        calendar->show();
        QVERIFY(QTest::qWaitForWindowExposed(calendar));
        QTRY_VERIFY(painted);
        QVERIFY(!startedAtFirstPaint);
    }
    QTRY_VERIFY(started());
    calendar->removeEventFilter(&spy);
    // In the hidden case this shows that no paint took place, so the start checked above came
    // about without one.
    QCOMPARE(painted, shown);
}

void TestCalendar::namesFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("december");
    QTest::addColumn<QString>("march");
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("December")
                           << QStringLiteral("March");
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("Dezember")
                           << QStringLiteral("März");
}

void TestCalendar::namesFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, december);
    QFETCH(QString, march);
    // The table has a row for each tested locale, and a run can check just the one it was started
    // in.
    if (QLocale::system().name() != locale)
        QSKIP("runs in its own locale");

    calendar->showMonth(QDate(2010, 12, 24));
    const QString caption =
        QStringLiteral("<font size=\"5\" color=\"black\" face=\"Verdana\">%1</font></color>");
    QCOMPARE(child<Button>("monthButton")->text(), caption.arg(december));
    QCOMPARE(child<Button>("yearButton")->text(), caption.arg(QStringLiteral("2010")));
    // The entries follow the months' order and count from 0, so December is at 11.
    QCOMPARE(calendar->monthsMenu->actions().at(11)->text(), december);

    // Picking March keeps the year and the day: 24 December 2010 becomes 24 March 2010.
    pickFromMenu("monthButton", calendar->monthsMenu, march);
    QCOMPARE(calendar->displayedDate, QDate(2010, 3, 24));
    QCOMPARE(child<Button>("monthButton")->text(), caption.arg(march));
}

void TestCalendar::dateChangeRedrawsTheGrid_data()
{
    QTest::addColumn<int>("monthsBack");
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<bool>("redrawn");

    QTest::newRow("same day") << 0 << 0 << false;
    QTest::newRow("midnight passed") << 0 << 1 << true;
    // A comparison by day of the month alone would take this for the same day.
    QTest::newRow("same day number a year back") << 12 << 0 << true;
}

void TestCalendar::dateChangeRedrawsTheGrid()
{
    QFETCH(int, monthsBack);
    QFETCH(int, daysBack);
    QFETCH(bool, redrawn);

    const QDate today = QDate::currentDate();
    // A year before 29 February Qt gives the 28th, so the day number would not be the same and the
    // row would test something else.
    if (today.month() == 2 && today.day() == 29 && monthsBack)
        QSKIP("no 29 February a year back");
    const QDate shown(2011, 8, 9);
    calendar->showMonth(shown);
    // Pretends that the window last looked at the clock on that earlier day; the update then finds
    // the real date and has to notice the difference.
    calendar->currentDate = today.addMonths(-monthsBack).addDays(-daysBack);
    QSignalSpy requests(calendar->daysTable, &DaysTable::requestEvents);

    QVERIFY(QMetaObject::invokeMethod(calendar, "updateCurrent"));

    // Exactly one redraw when the date has changed, and none when it has not: the update also runs
    // at each turn of the minute and must not fetch events each time.
    QCOMPARE(requests.count(), redrawn ? 1 : 0);
    // A redraw keeps the month the user chose.
    QCOMPARE(calendar->displayedDate, shown);
}

void TestCalendar::aboutBox()
{
    // The box shows the window's icon, which the window has once it is up.
    QTRY_COMPARE(calendar->windowIcon().availableSizes(), QList<QSize>{QSize(257, 257)});

    QString title;
    QString text;
    // Arranged before the box is opened, because showAbout() comes back only after it is closed.
    // The texts are copied out while the box still exists, and accept() lets the call return.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Without a box the two texts stay empty and the comparisons below report it.
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    QVERIFY(QMetaObject::invokeMethod(calendar, "showAbout"));

    QCOMPARE(title, QStringLiteral("About Datewick"));
    QVERIFY2(text.startsWith(QStringLiteral("<b>Datewick</b> version 1.0.7<p>Developed using ")),
             qPrintable(text));
    // qVersion() names the Qt library in use at run time, so the expected text follows an update
    // of Qt without a change here.
    QVERIFY2(text.contains(QStringLiteral("<a href=\"https://www.qt.io/\">Qt %1 framework</a>.</p>")
                               .arg(QString::fromLatin1(qVersion()))),
             qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral(
            "Email: <a href=\"mailto:contact@datewick.example\">contact@datewick.example</a>")),
        qPrintable(text));
}

void TestCalendar::geometryRestoredAndStoredAtTheFinalClose()
{
    // The window from init() has already taken up its geometry, so new settings need a new window
    // to show.
    delete calendar;
    Settings::setCalendarPosition(QPoint(40, 60));
    Settings::setCalendarSize(QSize(420, 300));
    calendar = new CalendarProbe;
    calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(calendar));
    QCOMPARE(calendar->pos(), QPoint(40, 60));
    QCOMPARE(calendar->size(), QSize(420, 300));

    calendar->move(70, 80);
    calendar->resize(380, 270);
    calendar->close();
    // Only the close after the fade stores anything.
    QVERIFY(calendar->isVisible());
    // The first close only begins the fade. The moved window still has its old place on record,
    // until the window is really gone.
    QCOMPARE(Settings::calendarPosition(), QPoint(40, 60));
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(Settings::calendarPosition(), QPoint(70, 80));
    QCOMPARE(Settings::calendarSize(), QSize(380, 270));

    // A file without the group (a calendar written by hand) opens as a first
    // run does, and stores that at its close.
    delete calendar;
    // The defaults are the same numbers that init() writes. With the group removed, finding them
    // shows that the window supplies them itself.
    Settings::instance().remove(QStringLiteral("Calendar"));
    calendar = new CalendarProbe;
    calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(calendar));
    QCOMPARE(calendar->pos(), QPoint(10, 10));
    QCOMPARE(calendar->size(), QSize(350, 250));
    calendar->close();
    QTRY_VERIFY(!calendar->isVisible());
    // Read by its key and not through Settings::calendarSize(), so that a default cannot stand in
    // for a value that was not stored.
    QCOMPARE(Settings::instance().value(QStringLiteral("Calendar/Size")).toSize(), QSize(350, 250));
}

void TestCalendar::todayMovesAtMidnight_data()
{
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QDate>("expected");

    const QDateTime newYearsEve(QDate(2026, 12, 31), QTime(23, 59, 55));
    const QDateTime newYear(QDate(2027, 1, 1), QTime(0, 0, 5));
    // An invalid third date leaves the window on the month it opens with, the one that holds the
    // old today. That view has to follow the new day.
    QTest::newRow("into a new year") << newYearsEve << newYear << QDate() << QDate(2027, 1, 1);
    QTest::newRow("into a new month")
        << QDateTime(QDate(2027, 1, 31), QTime(23, 59, 58))
        << QDateTime(QDate(2027, 2, 1), QTime(0, 0, 8)) << QDate() << QDate(2027, 2, 1);
    QTest::newRow("within the month")
        << QDateTime(QDate(2027, 3, 14), QTime(23, 59))
        << QDateTime(QDate(2027, 3, 15), QTime(0, 0)) << QDate() << QDate(2027, 3, 15);
    // Someone looking elsewhere stays there.
    QTest::newRow("looking at another month")
        << newYearsEve << newYear << QDate(2026, 6, 10) << QDate(2026, 6, 10);
    // The month shown holds the new day, but the user chose the 20th: it is not the old today, so
    // it stays.
    QTest::newRow("looking at the new month already")
        << newYearsEve << newYear << QDate(2027, 1, 20) << QDate(2027, 1, 20);
}

void TestCalendar::todayMovesAtMidnight()
{
    QFETCH(QDateTime, before);
    QFETCH(QDateTime, after);
    QFETCH(QDate, shown);
    QFETCH(QDate, expected);

    Clock::set(before);
    restart();
    QCOMPARE(calendar->currentDate, before.date());
    // Done before the clock moves, since what counts is what was on display at the moment of the
    // change.
    if (shown.isValid())
        calendar->showMonth(shown);

    Clock::set(after);
    QVERIFY(QMetaObject::invokeMethod(calendar, "updateCurrent"));
    QCOMPARE(calendar->currentDate, after.date());
    QCOMPARE(calendar->displayedDate, expected);

    const QLocale locale = QLocale::system();
    // The angle brackets of the markup on either side make sure that the name is the whole caption
    // and not a part of a longer one.
    QVERIFY(child<Button>("monthButton")
                ->text()
                .contains(u'>' + locale.monthName(expected.month()) + u'<'));
    QVERIFY(child<Button>("yearButton")
                ->text()
                .contains(u'>' + QString::number(expected.year()) + u'<'));
    // The new day is the one bold black cell; the old one, if shown, is plain.
    const QDate first(expected.year(), expected.month(), 1);
    const QDate firstDay = first.addDays(1 - first.dayOfWeek());
    const QString bold = QStringLiteral("<b><font size=\"4\" color=\"black\"");
    // The grid is searched from its first Monday, not just at the new day, so a mark left on the
    // old day is found as well.
    for (int i = 0; i < 42; ++i) {
        const QDate day = firstDay.addDays(i);
        // Days of the neighbouring months are not marked even when they are today. For June 2026
        // with a clock in January 2027 no cell may be bold.
        const bool today = day == after.date() && day.month() == expected.month();
        QVERIFY2(dayCell(i)->text().startsWith(bold) == today,
                 qPrintable(day.toString(Qt::ISODate) + u' ' + dayCell(i)->text()));
    }
}

void TestCalendar::yearsBeforeTheFirst()
{
    // There is no year 0: from year 3, three years back is 1 BC, which QDate calls -1.
    calendar->showMonth(QDate(3, 6, 15));
    QTest::mouseClick(child<Button>("yearButton"), Qt::LeftButton);
    QStringList texts;
    for (const QAction *action : calendar->yearsMenu->actions())
        texts << action->text();
    calendar->yearsMenu->hide();
    // Worked out as plain numbers and moved by one where the year 0 is reached or passed: 3 - 3 =
    // 0 becomes -1, 3 - 10 = -7 becomes -8 and 3 - 20 = -17 becomes -18. The years 1 and 2 need no
    // correction.
    QCOMPARE(texts, (QStringList{"-18", "-8", "-1", "1", "2", "3", "4", "5", "6", "13", "23"}));

    pickFromMenu("yearButton", calendar->yearsMenu, QStringLiteral("-1"));
    QCOMPARE(calendar->displayedDate, QDate(-1, 6, 15));
    QVERIFY(child<Button>("yearButton")->text().contains(QStringLiteral(">-1<")));
    waitForSlide();
    // Next from June stays in the same negative year, so months still count forwards in years
    // before the first.
    QTest::mouseClick(child<Button>("nextMonthButton"), Qt::LeftButton);
    QCOMPARE(calendar->displayedDate, QDate(-1, 7, 15));

    // An entry for a year that does not exist changes nothing.
    QAction yearZero(QStringLiteral("0"));
    connect(&yearZero, SIGNAL(triggered()), calendar->findChild<CalendarHeader *>(),
            SLOT(pickYear()));
    // With the animation at rest, the next trigger meets the slot in the same state a user's click
    // would.
    waitForSlide();
    yearZero.trigger();
    QCOMPARE(calendar->displayedDate, QDate(-1, 7, 15));
}

void TestCalendar::tooltipsWhileAnotherWindowIsActive_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("day with events") << QStringLiteral("day");
    QTest::newRow("connect button") << QStringLiteral("connectButton");
    QTest::newRow("close button") << QStringLiteral("close");
}

// A gadget on the desktop is hardly ever the active window.
void TestCalendar::tooltipsWhileAnotherWindowIsActive()
{
    QFETCH(QString, target);

    calendar->showMonth(QDate(2011, 8, 9));
    Event event;
    event.setDate(QDate(2011, 8, 17));
    event.setTitle(QStringLiteral("Harvest fair"));
    // Handed over after showMonth(), so it belongs to the weeks on display and no source is
    // needed.
    calendar->daysTable->displayEvents(EventList{event});

    // Placed clear of the calendar, which init() puts at (10, 10) with 350 by 250, so it cannot
    // cover the widgets the pointer is moved to.
    QWidget other;
    other.setGeometry(500, 500, 200, 150);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Qt shows tooltips only in the active window unless the window asks for them at all times.
    // The test means nothing if the calendar is still active here.
    QVERIFY(!calendar->isActiveWindow());

    QWidget *widget = nullptr;
    if (target == u"day")
        widget = dayCell(16); // 17 August 2011, a Wednesday in the third row
    else if (target == u"close")
        widget = calendar->findChildren<Button *>().constFirst();
    else
        widget = child<QWidget>(qPrintable(target));
    // A day makes its tooltip when the pointer rests on it.
    const auto *day = qobject_cast<Token *>(widget);
    // A day's toolTip() may still be empty at this point, so its text is asked for in the way the
    // cell makes it.
    const QString tip = day ? day->eventsToolTip() : widget->toolTip();
    QVERIFY(!tip.isEmpty());
    if (day)
        QVERIFY(tip.contains(QStringLiteral("Harvest fair")));

    // The tooltip has to come from Qt's own delay after a pointer move; the test does not show it
    // itself.
    QTest::mouseMove(widget, widget->rect().center());
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
}

void TestCalendar::storedGeometryOffTheScreen_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");

    // The offscreen screen's work area is (0, 0) to (799, 799).
    QTest::newRow("far off") << QPoint(-31072, -31072) << QSize(350, 250) << QRect(0, 0, 350, 250);
    // The size is cut to the work area first, and then just (0, 0) leaves room for it, although
    // the stored place was on the screen.
    QTest::newRow("huge") << QPoint(10, 10) << QSize(30000, 30000) << QRect(0, 0, 800, 800);
    // Each direction is corrected on its own: -20 goes to 0, and 700 + 250 = 950 reaches past 800,
    // so the top moves up to 550. The size fits and stays.
    QTest::newRow("partly off") << QPoint(-20, 700) << QSize(350, 250) << QRect(0, 550, 350, 250);
}

void TestCalendar::storedGeometryOffTheScreen()
{
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);

    Settings::setCalendarPosition(position);
    Settings::setCalendarSize(size);
    // The window has to correct the geometry on its way to the screen, so the settings are in
    // place before it is made.
    restart();
    QCOMPARE(calendar->geometry(), expected);
    // What is stored changes only at the final close.
    QCOMPARE(Settings::calendarPosition(), position);
}

void TestCalendar::dialogsOpenBesideTheWindow_data()
{
    QTest::addColumn<QString>("dialog");
    // The dialogs are wider than the room on either side of the window.
    QTest::addColumn<bool>("atTheRight");
    for (const char *dialog : {"preferencesDialog", "calendarsDialog"}) {
        QTest::addRow("%s, window at the left", dialog) << QString::fromLatin1(dialog) << false;
        QTest::addRow("%s, window at the right", dialog) << QString::fromLatin1(dialog) << true;
    }
}

// Preferences and Calendars open beside the window they change, inside the
// work area, on the side that has room.
void TestCalendar::dialogsOpenBesideTheWindow()
{
    QFETCH(QString, dialog);
    QFETCH(bool, atTheRight);
    const QRect area = calendar->screen()->availableGeometry();
    // QRect::right() is the last column inside the area, hence the 1. In both cases 10 pixels are
    // left to the edge, so the room for the dialog is on the other side.
    calendar->move(atTheRight ? area.right() + 1 - calendar->frameGeometry().width() - 10
                              : area.left() + 10,
                   area.top() + 100);
    // With no calendar yet, the connect dialog comes over the list: it is closed.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->reject();
    });
    // Runs again every 20 ms, because it is not known when the modal dialog comes. It has to be
    // going before the call below, which may not return while such a dialog is open.
    closer.start(20);
    if (dialog == QLatin1String("preferencesDialog"))
        calendar->showPreferences();
    else
        calendar->showCalendars();
    auto *shown = calendar->findChild<QDialog *>(dialog);
    QVERIFY(shown && shown->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Frames are compared, not contents, so title bars and borders count as well: neither may
    // leave the work area or cover the other window.
    const QRect placed = shown->frameGeometry();
    const QRect window = calendar->frameGeometry();
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1, %2 %3 × %4")
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
    QVERIFY(!placed.intersects(window));
    shown->close();
}

// The include after it has to follow the class, since moc's code for TestCalendar needs the full
// declaration.
QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
