#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "model/alarm.h"

class ClockWatcher;
class EventSource;
class QTimer;

// Says when an event of the calendar shown asks to be reminded of, each alarm
// once. One single-shot timer runs to the next alarm, and nothing runs in
// between: a clock that jumped (a resume, a change of the system time) or a
// change of the time zone comes from the clock watcher, and the alarms are
// asked for again and the timer armed anew from the new time. The alarms
// shown, each by its key and the moment it falls at, are kept in a small
// private file, so a restart or a refresh shows none again, while an event
// moved to another time reminds again at its new time. Alarms that fell while
// Datewick was not running (since its last run, at most a day back) come once
// at start, together, as soon as every calendar has been read or has failed.
// Alarms falling together come as one summary: more than three in a minute
// and the rest wait for the minute to end. A snooze is kept in the file too,
// so it outlasts a restart.
class ReminderScheduler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReminderScheduler)

public:
    // The state is kept in `statePath`; empty means the cache folder's.
    explicit ReminderScheduler(const QString &statePath = QString(), QObject *parent = nullptr);
    ~ReminderScheduler() override;

    static QString defaultStatePath();
    // Where the clock watcher cannot tell a set clock, the longest the timer
    // runs before it looks at the clock again.
    static constexpr qint64 longestWaitSeconds = 5 * 60;
    // How far back alarms missed while not running are shown.
    static constexpr qint64 missedSeconds = 24 * 3600;
    // At most this many reminders in `togetherSeconds`, a summary counting as
    // one: what falls beyond comes together.
    static constexpr int togetherCount = 3;
    static constexpr qint64 togetherSeconds = 60;

    void setSource(EventSource *source);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }
    // Minutes before timed events without alarms of their own; 0 for none.
    void setLeadMinutes(int minutes);

    // Shows `alarm` again `seconds` from now.
    void snooze(const Alarm &alarm, int seconds);

    // When the timer fires next (invalid while it does not run).
    QDateTime nextCheck() const;
    ClockWatcher *clockWatcher() const { return watcher; }

public slots:
    // What the timer does: shows what is due and arms the timer anew, asking
    // the calendar again when the clock jumped or the alarms known run out.
    void check();
    // Asks the calendar for its alarms anew (it changed).
    void reload();
    // Writes the state now (it is written whenever an alarm is shown, and at quit).
    void save();

signals:
    void remind(const Alarm &alarm);
    // Alarms that fell while Datewick was not running, in time order, once.
    void remindMissed(const AlarmList &alarms);
    // Alarms that fell together, in time order, in place of remind() for each.
    void remindTogether(const AlarmList &alarms);

private:
    void take(const AlarmList &alarms, bool whole);
    void load();
    void arm();
    // Shows the alarms due now and those waiting, alone or together.
    void tell(const AlarmList &due, const QDateTime &now);
    bool isShown(const Alarm &alarm) const;
    void markShown(const Alarm &alarm);
    bool clockJumped() const;

    QString statePath;
    QPointer<EventSource> source;
    QTimer *timer;
    ClockWatcher *watcher;
    bool enabled = true;
    int leadMinutes = 0;

    QDateTime startedAt;
    QDateTime showFrom; // alarms before this are not shown on their own
    QDateTime lastRun;  // of the run before, from the state
    bool missedPending = true;
    // key -> when it falls, seconds since the epoch; one key may fall at several
    QMultiHash<QString, qint64> shown;
    bool dirty = false;
    // When the reminders of the last minute were told, oldest first.
    QList<QDateTime> told;
    // Due, waiting for the minute to end; by key and moment in `waitingIds`.
    AlarmList waiting;
    QSet<std::pair<QString, qint64>> waitingIds;

    AlarmList known;
    // The alarms known hold every calendar's.
    bool knownWhole = false;
    QDateTime knownUntil;
    bool waitingForAlarms = false;
    QList<std::pair<QDateTime, Alarm>> snoozed;
    // Snoozed before a restart, until the calendar's alarms name them again.
    QHash<QString, qint64> snoozedKeys;

    // To tell a jump of the wall clock from time going by.
    QElapsedTimer sinceArmed;
    QDateTime wallAtArm;
    int offsetAtArm = 0;
};
