#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "model/alarm.h"

class EventSource;
class Notifier;
class ReminderPopup;
class ReminderScheduler;
class QWidget;

// Turns the scheduler's alarms into what the user sees: a desktop
// notification ("Standup — in 10 minutes", the local time and the calendar,
// Snooze 5 minutes and Dismiss), or where no notification server answers a
// popup beside the gadget doing the same; the alarms missed while not running,
// and those falling together, as one summary each.
class Reminders : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Reminders)

public:
    static constexpr int snoozeMinutes = 5;
    // How long Snooze puts a reminder off: five minutes, or as many seconds
    // as DATEWICK_SNOOZE_SECONDS says (for tests; the buttons keep their text).
    static int snoozeSeconds();

    // `gadget` is the window the popup goes beside; `statePath` as for the scheduler.
    explicit Reminders(QWidget *gadget, const QString &statePath = QString(),
                       QObject *parent = nullptr);
    ~Reminders() override;

    // Null for no desktop notifications: the popup only.
    void setNotifier(Notifier *notifier);
    void setSource(EventSource *source);
    void setEnabled(bool enabled);
    void setLeadMinutes(int minutes);

    ReminderScheduler *scheduler() const { return schedule; }
    // The popup shown where no notification server answers; null before.
    ReminderPopup *popup() const;

    static QString summaryOf(const Alarm &alarm, const QDateTime &now);
    static QString bodyOf(const Alarm &alarm, const QDateTime &now);

private:
    void remind(const Alarm &alarm);
    void remindMissed(const AlarmList &alarms);
    void remindTogether(const AlarmList &alarms);
    // One notification without actions: `summary`, and a line for each of the first alarms.
    void showSummary(const QString &summary, const AlarmList &alarms);
    void show(quint64 id);
    void showPopup(quint64 id);
    void shown(quint64 id, bool taken);
    // The popup's reminder was snoozed or dismissed: the next one waiting comes.
    void popupDone();

    struct Shown
    {
        Alarm alarm;
        QString summary;
        QString body;
        bool actions = true;
    };

    QPointer<QWidget> gadget;
    ReminderScheduler *schedule;
    QPointer<ReminderPopup> fallback; // a child of the gadget
    QPointer<Notifier> notifier;
    QHash<quint64, Shown> pending;
    quint64 nextId = 1;
    quint64 popupId = 0;
    // Waiting for the popup, in the order they came.
    QList<quint64> popupQueue;
};
