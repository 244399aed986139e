#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "window/windowevents.h"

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
// calendar everything reads as it did when there could be only one. Made by
// main with the list and the set, it becomes the window's once handed to it.
class EventPresenter : public QObject, public WindowEvents
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventPresenter)

public:
    EventPresenter();
    ~EventPresenter() override;

    void attach(QWidget *window, DaysTable *grid, Button *connectButton) override;

    CalendarList *list() const override { return calendars; }
    CalendarSet *set() const override { return merged; }
    Reminders *reminders() const { return reminding; }

    bool startsAtLaunch() const override;
    bool hasSources() const override;
    void start(PasswordKeeper *keeper) override;
    void takeConnected(const QString &key, EventSource *source) override;
    void refresh() override;
    void setTimedEvents(bool included) override;
    void applyReminderPreferences() override;
    void reloadReminders() override;
    void setPendingTarget(const QString &target) override;
    void updateTip() override;

private:
    void ensureReminders();
    // Whether any calendar reminds; with none, the program's preference.
    bool anyReminds() const;
    void reportNotStarted(const QString &problem, bool connectAgain);

    QPointer<QWidget> window;
    DaysTable *grid = nullptr;
    Button *connectButton = nullptr;
    CalendarList *calendars;
    CalendarSet *merged;
    Reminders *reminding = nullptr;
    QString pendingTarget;
    bool started = false;
};
