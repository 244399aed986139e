/*
 * Joins the calendar list and the merged set of sources to the grid, the reminders and the connect
 * button's tooltip. The grid asks the set for days and the set answers the grid directly, while
 * status changes come back here to rebuild the tooltip. attach() has to come before the sources
 * start, since the reminders need the window and the tooltip needs the button. Sources then run
 * through start(), for calendars already listed, or through takeConnected(), for one just
 * connected. Both paths share the started flag.
 */
#include "app/eventpresenter.h"

#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "gadget/button.h"
#include "gadget/showntext.h"
#include "module/sourcemodule.h"
#include "module/sourcemoduleloader.h"
#include "preferences/preferences.h"
#include "reminders/notifier.h"
#include "reminders/reminders.h"
#include "reminders/reminderscheduler.h"
#include "sources/eventsource.h"
#include "window/daystable.h"

EventPresenter::EventPresenter()
{
    calendars = new CalendarList(this);
    merged = new CalendarSet(calendars, this);
    // A calendar given its own choice may be the one that reminds, or the last.
    for (auto signal : {&CalendarList::added, &CalendarList::changed, &CalendarList::removed})
        connect(calendars, signal, this, [this] {
            // No reminders exist until a source does; ensureReminders() then reads the choices
            // itself, so a change before that needs no handling.
            if (reminding)
                reminding->setEnabled(anyReminds());
        });
}

void EventPresenter::attach(QWidget *parentWindow, DaysTable *daysTable, Button *button)
{
    // The presenter is made without a parent; from here the window owns it and deletes it.
    setParent(parentWindow);
    window = parentWindow;
    grid = daysTable;
    connectButton = button;
    connect(grid, &DaysTable::requestEvents, merged, &CalendarSet::requestEvents);
    connect(merged, &EventSource::eventsAvailable, grid, &DaysTable::displayEvents);
    connect(merged, &EventSource::statusChanged, this, &EventPresenter::updateTip);
    // Sources may appear well after start() has returned, so the reminders are made from this
    // signal. Later signals find them made and change nothing.
    connect(merged, &CalendarSet::stateChanged, this, [this] {
        if (hasSources())
            ensureReminders();
    });
    connect(merged, &CalendarSet::notStarted, this,
            [this](const QString &key, const QString &problem) {
                // The classic account is not logged in with a password that cannot be had.
                const bool google = calendars->entry(key).source.kind == QLatin1String("google");
                reportNotStarted(problem, google);
            });
}

EventPresenter::~EventPresenter()
{
    // The sources go before the grid they mark.
    delete merged;
    // hasSources() and updateTip() test this pointer, so a call that still comes during
    // destruction finds no set. The list and the reminders are children and go later, with the
    // QObject base.
    merged = nullptr;
}

bool EventPresenter::startsAtLaunch() const
{
    return !calendars->entries().isEmpty();
}

bool EventPresenter::hasSources() const
{
    // Counts the sources living as children of the set, not the entries of the list: a listed
    // calendar that did not start gives no source.
    return merged && !merged->findChildren<EventSource *>().isEmpty();
}

void EventPresenter::start(PasswordKeeper *keeper)
{
    if (started || !startsAtLaunch())
        return;
    // Without a keeper the loader's error is reported and started stays false, so a later call
    // with a keeper can still start the calendars.
    if (!keeper) {
        const QString problem = SourceModuleLoader::errorString();
        qWarning("Datewick: no connection at start: %s", qPrintable(problem));
        reportNotStarted(problem, false);
        return;
    }
    started = true;
    // The keeper must be in the list before the set starts, because starting may need the
    // passwords.
    calendars->setPasswordKeeper(keeper);
    merged->start();
}

void EventPresenter::reportNotStarted(const QString &problem, bool connectAgain)
{
    // start() has logged its own problem before calling, so only the other case is logged here.
    if (connectAgain)
        qWarning("Datewick: no connection at start: %s", qPrintable(problem));
    // The message box runs its own event loop, so it waits until the caller has returned to the
    // event loop. The timer is dropped if the presenter goes first, and the QPointer tells whether
    // the window is still there.
    QTimer::singleShot(0, this, [this, problem, connectAgain] {
        if (!window)
            return;
        QMessageBox::warning(
            window, tr("Datewick"),
            tr("<b>Datewick did not connect at start.</b><br>") +
                ShownText::escaped(problem, ShownText::MessageLength) +
                (connectAgain ? tr("<br>Connect again with the G button.") : QString()),
            QMessageBox::Ok, QMessageBox::NoButton);
    });
}

void EventPresenter::takeConnected(const QString &key, EventSource *source)
{
    if (!source)
        return;
    // Marks the calendars as started, so that a later start() returns at once instead of starting
    // the set again.
    started = true;
    merged->adopt(key, source);
    merged->start();
    ensureReminders();
    updateTip();
}

void EventPresenter::ensureReminders()
{
    if (reminding || !window)
        return;
    reminding = new Reminders(window, QString(), this);
    // The module is loaded by now: the sources came from it.
    if (SourceModuleLoader::isLoaded()) {
        if (SourceModule *module = SourceModuleLoader::module())
            reminding->setNotifier(module->createNotifier(reminding));
    }
    // Lead time and on/off state are set before the source, so the first events are already judged
    // by the user's preferences.
    applyReminderPreferences();
    reminding->setSource(merged);
}

void EventPresenter::reloadReminders()
{
    if (reminding)
        reminding->scheduler()->reload();
}

bool EventPresenter::anyReminds() const
{
    const QList<CalendarEntry> entries = calendars->entries();
    // any_of over an empty list is false, which would switch reminders off; with no entries the
    // general preference decides instead.
    if (entries.isEmpty())
        return Preferences::remindersEnabled();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const CalendarEntry &entry) { return entry.source.reminds; });
}

void EventPresenter::applyReminderPreferences()
{
    if (!reminding)
        return;
    // The preference is each calendar's unless it has its own: the
    // reminders run while any calendar reminds, and ask the set anew, which
    // leaves out the calendars that do not.
    const bool any = anyReminds();
    reminding->setLeadMinutes(Preferences::reminderLeadMinutes());
    // When the on/off state stays the same, the set is still asked again. Example: two calendars
    // remind and one is switched off; any is still true and the scheduler still enabled, so this
    // reload is what drops the silent calendar's alarms.
    if (any == reminding->scheduler()->isEnabled())
        reminding->scheduler()->reload();
    reminding->setEnabled(any);
}

void EventPresenter::refresh()
{
    merged->refresh();
}

void EventPresenter::setTimedEvents(bool included)
{
    merged->setTimedEvents(included);
}

void EventPresenter::setPendingTarget(const QString &target)
{
    // An empty target ends the fetching text and brings the normal tooltip back.
    pendingTarget = target;
    updateTip();
}

void EventPresenter::updateTip()
{
    if (!merged || !connectButton)
        return;
    const auto show = [this](const QStringList &lines) {
        connectButton->setToolTip(ShownText::richToolTip(lines));
    };
    QStringList lines;
    const QString what = merged->description();
    if (!pendingTarget.isEmpty()) {
        // The target goes in as plain text and the finished line is escaped once; escaping the
        // target as well would show an ampersand as its entity.
        lines << tr("Fetching the calendar from %1…")
                     .arg(ShownText::plain(pendingTarget))
                     .toHtmlEscaped()
              << tr("Right-click the calendar to cancel.");
        if (hasSources() && !what.isEmpty())
            lines
                << tr("Connected now: %1").arg(ShownText::escaped(what, ShownText::MessageLength));
        show(lines);
        return;
    }
    // With an error and no source the function goes on, so that the failure is shown.
    if (!hasSources() && merged->lastError().isEmpty()) {
        connectButton->setToolTip(tr("Connect a calendar"));
        return;
    }
    // Counts listed calendars, running or not, so two entries of which one failed still get the
    // summary and its notes.
    if (calendars->entries().size() > 1) {
        // Several: the sum of them, and what failed, calendar by calendar.
        for (const QString &part : merged->summaryLines())
            lines << ShownText::escaped(part, ShownText::MessageLength);
        for (const QString &note : merged->notes())
            lines << ShownText::escaped(note, ShownText::MessageLength);
        show(lines);
        return;
    }
    if (what.isEmpty() && merged->lastError().isEmpty()) {
        connectButton->setToolTip(tr("Connect a calendar"));
        return;
    }
    // The description can be empty here only together with an error, which is added below.
    lines << ShownText::escaped(what.isEmpty() ? tr("No calendar connected") : what,
                                ShownText::MessageLength);
    const QDateTime updated = merged->lastUpdated();
    lines << (updated.isValid()
                  ? tr("Last updated: %1")
                        .arg(QLocale::system().toString(updated, QLocale::ShortFormat))
                  : tr("Not updated yet"));
    if (!merged->lastError().isEmpty())
        lines << tr("Last error: %1")
                     .arg(ShownText::escaped(merged->lastError(), ShownText::MessageLength));
    for (const QString &note : merged->notes())
        lines << ShownText::escaped(note, ShownText::MessageLength);
    show(lines);
}
