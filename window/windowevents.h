#pragma once

#include <QString>

class Button;
class CalendarList;
class CalendarSet;
class DaysTable;
class EventSource;
class PasswordKeeper;
class QWidget;

// What the window asks of the presentation of its calendars' events: the
// calendar list and the set of their sources wired to the grid, the reminders
// and the connect button's tooltip. Made by main (app/EventPresenter) and
// handed to the window, which owns it and wires its parts to it as soon as
// they are made.
class WindowEvents
{
public:
    virtual ~WindowEvents() = default;

    // The window (the parent of everything made from here on), the grid its
    // marks go to, the button whose tooltip tells what is connected.
    virtual void attach(QWidget *window, DaysTable *grid, Button *connectButton) = 0;

    virtual CalendarList *list() const = 0;
    virtual CalendarSet *set() const = 0;

    // Whether the settings name a calendar to connect at start.
    virtual bool startsAtLaunch() const = 0;
    // Whether a calendar's source runs (something to refresh).
    virtual bool hasSources() const = 0;

    // Starts the shown calendars, their remembered passwords coming through
    // `keeper` (the keyring's, made by the sources module); null when the
    // module cannot be had: the window says so.
    virtual void start(PasswordKeeper *keeper) = 0;
    // The source the connect dialog connected for the entry `key` of the list.
    virtual void takeConnected(const QString &key, EventSource *source) = 0;

    virtual void refresh() = 0;
    virtual void setTimedEvents(bool included) = 0;
    virtual void applyReminderPreferences() = 0;
    // A calendar changed by a write from the window: its reminders are asked for anew.
    virtual void reloadReminders() = 0;
    // Where the connect dialog now fetches a calendar from (empty: nowhere).
    virtual void setPendingTarget(const QString &target) = 0;
    virtual void updateTip() = 0;

protected:
    WindowEvents() = default;
    WindowEvents(const WindowEvents &) = default;
    WindowEvents &operator=(const WindowEvents &) = default;
};
