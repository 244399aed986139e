#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Button;
class CalendarList;
class CalendarSet;
class DaysTable;
class EventSource;
class PasswordKeeper;
class QWidget;
class Reminders;

// The window's calendars as it shows them: the calendar list and the set of
// their sources, wired to the grid (the marks of the page shown), to the
// reminders (the alarms of the shown calendars) and to the connect button's
// tooltip (what is connected, when it was updated, what failed). With one
// calendar everything reads as it did when there could be only one.
class EventPresenter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventPresenter)

public:
    EventPresenter(QWidget *window, DaysTable *grid, Button *connectButton);
    ~EventPresenter() override;

    CalendarList *list() const { return calendars; }
    CalendarSet *set() const { return merged; }
    Reminders *reminders() const { return reminding; }

    // Whether the settings name a calendar to connect at start.
    bool startsAtLaunch() const;
    // Whether a calendar's source runs (something to refresh).
    bool hasSources() const;

    // Starts the shown calendars, their remembered passwords coming through
    // `keeper` (the keyring's, made by the sources module); null when the
    // module cannot be had: the window says so.
    void start(PasswordKeeper *keeper);
    // The source the connect dialog connected for the entry `key` of the list.
    void takeConnected(const QString &key, EventSource *source);

    void refresh();
    void setTimedEvents(bool included);
    void applyReminderPreferences();
    // Where the connect dialog now fetches a calendar from (empty: nowhere).
    void setPendingTarget(const QString &target);
    void updateTip();

private:
    void ensureReminders();
    void reportNotStarted(const QString &problem, bool connectAgain);

    QPointer<QWidget> window;
    DaysTable *grid;
    Button *connectButton;
    CalendarList *calendars;
    CalendarSet *merged;
    Reminders *reminding = nullptr;
    QString pendingTarget;
    bool started = false;
};
