#pragma once

#include <QDate>
#include <QPixmap>
#include <QTime>
#include <QTimer>

#include "gadget/gadget.h"
#include "model/event.h"
#include "window/minutetimer.h"

class AgendaPopup;
class Button;

class EventView;
class CalendarHeader;
class CalendarsDialog;
class ConnectionWorkflow;
class DaysTable;
class EventSource;
class EventWriting;
class PreferencesDialog;
class QCloseEvent;
class QKeyEvent;
class QContextMenuEvent;
class QMenu;
class SourceModule;
class WindowEvents;

// The program's one window: the displayed month between its paging buttons, the
// month grid and a clock line, with the connect and about buttons at the side.
class Calendar : public Gadget
{
    Q_OBJECT

public:
    // Takes `events`, which presents the calendars' events in the window.
    explicit Calendar(WindowEvents *events);
    ~Calendar() override;

    // Begins the start-up connection: a remembered account's login, a
    // calendar address's cached copy and fetch. It returns at once; what
    // waits runs from the event loop.
    void startSource();
    // The same once the window's first frame is painted (or, should none
    // come because the window is not on screen, a second on): the calendars'
    // start never holds up the window.
    void startSourceAfterFirstFrame();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Fills the clock line from currentDate and currentTime.
    void showClock();
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

protected slots:
    void updateCurrent();
    void updateDisplay();
    void goToPrevMonth();
    void goToNextMonth();
    // A month (1 to 12) of the year shown.
    void goToMonth(int month);
    void goToToday();
    void showConnect();
    void showCalendars();
    void showAbout();
    void showPreferences();
    void refreshEvents();
    void applyGridPreferences();
    void applyReminderPreferences();
    // What comes next, beside the window (or beside `anchor`, today's cell).
    void showAgenda();
    void showAgendaAt(const QRect &anchor);
    void showEventAt(const Event &event, const QRect &anchor);

protected:
    CalendarHeader *header = nullptr;
    DaysTable *daysTable = nullptr;
    Button *currentButton = nullptr;
    Button *connectButton = nullptr;
    Button *aboutButton = nullptr;
    QMenu *contextMenu = nullptr;
    PreferencesDialog *preferencesDialog = nullptr;
    CalendarsDialog *calendarsDialog = nullptr;
    // The clock line's: once a minute, on the minute, and at a set clock.
    MinuteTimer minute;
    QDate currentDate;
    QTime currentTime;
    QDate displayedDate;
    // The calendars as the window shows them: marks, reminders, tooltip.
    WindowEvents *events = nullptr;
    // The event form, removals and their undo.
    EventWriting *writing = nullptr;

private:
    Q_DISABLE_COPY_MOVE(Calendar)

    void goToYearOffset(int years);
    // The displayed day in `year`, sliding there; a year QDate cannot hold is ignored.
    void showYear(int year);
    void moveFocus(int days);
    // Sets the text size for the window's size, as large as fits.
    void scaleFonts();
    // Moves `dialog`, about to be shown, beside the window where the work
    // area has room, so that its changes show on the window as they are made.
    void placeBeside(QWidget *dialog) const;
    void applyFontScale(double scale);
    // The window's minimum: its widest texts at the smallest text size.
    QSize smallestSize();
    void ensureMinimumSize();
    void updateConnectTip();
    void showFetching(bool fetching);
    // The connect button's picture, marked while a shown calendar fails.
    QPixmap connectPicture() const;
    // Asks the calendars for the agenda's days from today on.
    void askUpcoming();
    EventList upcoming;
    AgendaPopup *agendaPopup = nullptr;
    EventView *eventView = nullptr;
    void startWaitingSource();

    // The connect dialog and what it connects; a child of the window.
    ConnectionWorkflow *connection = nullptr;
    // The connect button blinks while a calendar is fetched.
    QTimer fetchingBlink;
    QPixmap connectImage;
    bool blinkFaded = false;
    // Wheel steps not yet worth a month: touchpads scroll in small steps.
    int wheelRemainder = 0;
    // 1 is the application's font, inherited as it is.
    double fontScale = 1.0;
    // The side of the side buttons' pictures now shown.
    int pictureSize = 20;
    bool minimumKnown = false;
    bool sourceWaitsForFrame = false;
    // The window icon is handed to the window manager after the first frame.
    bool iconWaitsForFrame = true;
    // The size last asked for, by the settings or a drag of the corner.
    QSize intendedSize;
};
