/*
 * Gives each reminder from the scheduler an id, keeps its alarm and texts in `pending` under that
 * id, and offers it to the notifier. If there is no notifier, or it answers that nothing was
 * shown, the popup takes over, one reminder at a time, with later ids held in popupQueue. A snooze
 * looks the alarm up by id and hands it back to the scheduler; a snooze or a dismissal then
 * removes the entry.
 */
#include "reminders/reminders.h"

#include <QCoreApplication>
#include <QLocale>
#include <QWidget>

#include "gadget/showntext.h"
#include "model/clock.h"
#include "reminders/notifier.h"
#include "reminders/reminderpopup.h"
#include "reminders/reminderscheduler.h"

Reminders::Reminders(QWidget *gadget, const QString &statePath, QObject *parent)
    : QObject(parent), gadget(gadget), schedule(new ReminderScheduler(statePath, this))
{
    connect(schedule, &ReminderScheduler::remind, this, &Reminders::remind);
    connect(schedule, &ReminderScheduler::remindMissed, this, &Reminders::remindMissed);
    connect(schedule, &ReminderScheduler::remindTogether, this, &Reminders::remindTogether);
}

Reminders::~Reminders() = default;

// A value that is unset, not a number, zero or negative gives the usual 5 * 60 = 300 seconds.
int Reminders::snoozeSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("DATEWICK_SNOOZE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : snoozeMinutes * 60;
}

ReminderPopup *Reminders::popup() const
{
    return fallback.data();
}

// The former notifier is disconnected but not deleted; it belongs to whoever made it.
void Reminders::setNotifier(Notifier *newNotifier)
{
    if (notifier)
        disconnect(notifier, nullptr, this, nullptr);
    notifier = newNotifier;
    if (!notifier)
        return;
    connect(notifier, &Notifier::shown, this, &Reminders::shown);
    connect(notifier, &Notifier::snoozeChosen, this, [this](quint64 id) {
        const auto found = pending.constFind(id);
        // The alarm is read from the entry, so the entry may go only after snooze() has it.
        if (found != pending.constEnd())
            schedule->snooze(found->alarm, snoozeSeconds());
        pending.remove(id);
    });
    connect(notifier, &Notifier::dismissChosen, this, [this](quint64 id) { pending.remove(id); });
}

void Reminders::setSource(EventSource *source)
{
    schedule->setSource(source);
}

void Reminders::setEnabled(bool enabled)
{
    schedule->setEnabled(enabled);
}

void Reminders::setLeadMinutes(int minutes)
{
    schedule->setLeadMinutes(minutes);
}

QString Reminders::summaryOf(const Alarm &alarm, const QDateTime &now)
{
    // The title as the calendar wrote it, of a size a notification can hold.
    const QString title = ShownText::plain(alarm.title, ShownText::TitleLength);
    // Rounded up: a reminder at 9:50:30 for 10:00 says ten minutes.
    const qint64 seconds = now.secsTo(alarm.start);
    // Counted in calendar dates, not hours: at 23:00 an all-day event of the next date is
    // "tomorrow". One that began on an earlier date reads "today".
    if (alarm.allDay) {
        const qint64 days = now.date().daysTo(alarm.start.date());
        if (days <= 0)
            return tr("%1 — today").arg(title);
        if (days == 1)
            return tr("%1 — tomorrow").arg(title);
        return tr("%1 — in %n days", nullptr, int(days)).arg(title);
    }
    // Also covers a start already past, where the seconds are negative.
    if (seconds < 30)
        return tr("%1 — now").arg(title);
    // 570 seconds give (570 + 59) / 60 = 10 minutes, and 30 seconds give 1. Hours further down are
    // cut off instead: 179 minutes read as 2 hours.
    const qint64 minutes = (seconds + 59) / 60;
    // Without a translation the plural forms are the source's: one minute says so itself.
    if (minutes == 1)
        return tr("%1 — in a minute").arg(title);
    if (minutes < 120)
        return tr("%1 — in %n minutes", nullptr, int(minutes)).arg(title);
    return tr("%1 — in %n hours", nullptr, int(minutes / 60)).arg(title);
}

QString Reminders::bodyOf(const Alarm &alarm, const QDateTime &now)
{
    const QLocale locale = QLocale::system();
    // Compared with `now` by date: an event of today needs only its time, any other its date too.
    const QDateTime start = alarm.start.toLocalTime();
    QString when;
    if (alarm.allDay)
        when = locale.toString(start.date(), QLocale::LongFormat);
    else if (start.date() == now.date())
        when = locale.toString(start.time(), QLocale::ShortFormat);
    else
        when = locale.toString(start, QLocale::ShortFormat);
    return alarm.calendarName.isEmpty()
               ? when
               : tr("%1, %2").arg(when, ShownText::plain(alarm.calendarName));
}

void Reminders::remind(const Alarm &alarm)
{
    const QDateTime now = Clock::now();
    const quint64 id = nextId++;
    // Stored before show(), which finds it by id, and the notifier may refuse it before notify()
    // even returns. The texts are fixed here, so the popup shows the same ones.
    pending.insert(id, {alarm, summaryOf(alarm, now), bodyOf(alarm, now), true});
    show(id);
}

void Reminders::remindMissed(const AlarmList &alarms)
{
    showSummary(
        tr("%n reminders missed while Datewick was not running", nullptr, int(alarms.size())),
        alarms);
}

void Reminders::remindTogether(const AlarmList &alarms)
{
    showSummary(tr("%n reminders at once", nullptr, int(alarms.size())), alarms);
}

void Reminders::showSummary(const QString &title, const AlarmList &alarms)
{
    QStringList lines;
    const QLocale locale = QLocale::system();
    for (const Alarm &alarm : alarms) {
        // Twelve alarms give ten lines and the "…".
        if (lines.size() == 10) {
            lines << tr("…");
            break;
        }
        const QDateTime start = alarm.start.toLocalTime();
        lines << tr("%1 %2").arg(alarm.allDay ? locale.toString(start.date(), QLocale::ShortFormat)
                                              : locale.toString(start, QLocale::ShortFormat),
                                 ShownText::plain(alarm.title, ShownText::TitleLength));
    }
    Shown summary;
    summary.summary = title;
    summary.body = lines.join(QLatin1Char('\n'));
    // There is no single alarm behind a summary, so nothing to snooze; `alarm` stays empty and
    // this flag keeps it from being used.
    summary.actions = false;
    const quint64 id = nextId++;
    pending.insert(id, summary);
    show(id);
}

void Reminders::show(quint64 id)
{
    const Shown &item = pending[id];
    if (notifier)
        notifier->notify(id, item.summary, item.body, item.actions);
    else
        showPopup(id);
}

// A reminder with actions stays in `pending` after it is taken, since a snooze still needs its
// alarm; a summary is finished at this point.
void Reminders::shown(quint64 id, bool taken)
{
    if (!taken)
        showPopup(id);
    else if (!pending.value(id).actions)
        pending.remove(id);
}

void Reminders::showPopup(quint64 id)
{
    const auto found = pending.constFind(id);
    if (found == pending.constEnd())
        return;
    // Made at the first need, and again if the gadget has taken the former one with it.
    if (!fallback) {
        fallback = new ReminderPopup(gadget);
        connect(fallback, &ReminderPopup::snoozeChosen, this, [this] {
            const auto item = pending.constFind(popupId);
            if (item != pending.constEnd() && item->actions)
                schedule->snooze(item->alarm, snoozeSeconds());
            popupDone();
        });
        connect(fallback, &ReminderPopup::dismissChosen, this, &Reminders::popupDone);
    }
    // One at a time: the others wait their turn, none is lost.
    if (popupId && popupId != id && fallback->isVisible()) {
        if (!popupQueue.contains(id))
            popupQueue.append(id);
        return;
    }
    popupId = id;
    // Without a gadget a single pixel at the origin stands in as the anchor.
    const QRect anchor =
        gadget ? QRect(gadget->mapToGlobal(QPoint(0, 0)), gadget->size()) : QRect(0, 0, 1, 1);
    fallback->showReminder(found->summary, found->body, found->actions, anchor);
}

void Reminders::popupDone()
{
    pending.remove(popupId);
    // 0 means the popup is free; ids start at 1, so it is never a reminder's.
    popupId = 0;
    while (!popupQueue.isEmpty()) {
        const quint64 next = popupQueue.takeFirst();
        // Ids no longer in `pending` are passed over, and the first one still there is shown; the
        // rest wait for the next press.
        if (pending.contains(next)) {
            showPopup(next);
            return;
        }
    }
}
