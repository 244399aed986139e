#include "reminders/reminderscheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

#include "model/clock.h"
#include "reminders/clockwatcher.h"
#include "settings/safefile.h"
#include "sources/eventsource.h"

namespace {

// The alarms asked for reach this far ahead; they are asked again well before.
constexpr qint64 aheadSeconds = 24 * 3600;
// With 24 hours fetched, the next request falls about 12 hours after the last. arm() adds one
// second because check() asks again only when strictly less than this is left; at exactly 12 hours
// it would not.
constexpr qint64 askAgainSeconds = 12 * 3600;
// Keys of alarms due longer ago than this are dropped from the state.
constexpr qint64 keepSeconds = 2 * 24 * 3600;
// A wall clock that moved this much more or less than the monotonic one jumped.
constexpr qint64 jumpSeconds = 60;
constexpr qint64 stateCap = 1 << 20;

} // namespace

ReminderScheduler::ReminderScheduler(const QString &statePath, QObject *parent)
    : QObject(parent), statePath(statePath.isEmpty() ? defaultStatePath() : statePath),
      timer(new QTimer(this)), watcher(new ClockWatcher(this)), startedAt(Clock::now()),
      showFrom(startedAt)
{
    timer->setSingleShot(true);
    // Long waits are kept to the second; short ones (a snooze, the next
    // minute) close to the millisecond, so one that fires early is rare.
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, &ReminderScheduler::check);
    // The alarms are asked for from the new time: a resume shows what fell
    // while asleep, a clock set back shows nothing twice, and the all-day
    // and floating ones follow the new zone.
    connect(watcher, &ClockWatcher::clockChanged, this, &ReminderScheduler::reload);
    connect(watcher, &ClockWatcher::zoneChanged, this, &ReminderScheduler::reload);
    // Saving at quit renews the "last" time, from which the next start reckons what was missed.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ReminderScheduler::save);
    load();
}

ReminderScheduler::~ReminderScheduler() = default;

QString ReminderScheduler::defaultStatePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/reminders");
}

void ReminderScheduler::setSource(EventSource *newSource)
{
    if (source)
        disconnect(source, nullptr, this, nullptr);
    source = newSource;
    known.clear();
    knownWhole = false;
    knownUntil = QDateTime();
    if (source) {
        connect(source, &EventSource::statusChanged, this, &ReminderScheduler::reload);
        connect(source, &EventSource::alarmsAvailable, this, &ReminderScheduler::take);
    }
    reload();
}

void ReminderScheduler::setEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    // What fell while switched off stays unsaid.
    if (on)
        showFrom = Clock::now();
    reload();
}

void ReminderScheduler::setLeadMinutes(int minutes)
{
    // A negative lead counts as zero, and an unchanged one causes no new request.
    minutes = std::max(minutes, 0);
    if (leadMinutes == minutes)
        return;
    leadMinutes = minutes;
    reload();
}

void ReminderScheduler::snooze(const Alarm &alarm, int seconds)
{
    // Saved at once, so the snooze outlives a sudden end of the program. The timer is then set
    // anew, as this may be due before anything it was waiting for.
    snoozed.append({Clock::now().addSecs(seconds), alarm});
    save();
    arm();
}

QDateTime ReminderScheduler::nextCheck() const
{
    // An invalid time means that no check is planned.
    if (!timer->isActive())
        return QDateTime();
    return wallAtArm.addMSecs(qint64(timer->interval()));
}

void ReminderScheduler::reload()
{
    if (!enabled || !source) {
        timer->stop();
        return;
    }
    const QDateTime now = Clock::now();
    knownUntil = now.addSecs(aheadSeconds);
    waitingForAlarms = true;
    // The clock is taken as it is now.
    wallAtArm = now;
    // The clock reference is renewed before the request, because the source may answer within the
    // call. check() would otherwise still see the old jump and reload again, over and over.
    offsetAtArm = now.offsetFromUtc();
    sinceArmed.start();
    // From a day back: what was missed while not running, and what is late after a resume.
    source->requestAlarms(now.addSecs(-missedSeconds), knownUntil, leadMinutes);
    // If the source has already answered, take() cleared the flag and check() set the timer. If
    // not, the timer runs on the alarms known so far, so these and the snoozes are not held up by
    // a slow source.
    if (waitingForAlarms)
        arm();
}

void ReminderScheduler::take(const AlarmList &alarms, bool whole)
{
    waitingForAlarms = false;
    known = alarms;
    knownWhole = whole;
    for (const Alarm &alarm : alarms) {
        const auto found = snoozedKeys.constFind(alarm.key);
        if (found != snoozedKeys.constEnd()) {
            snoozed.append({QDateTime::fromSecsSinceEpoch(*found), alarm});
            snoozedKeys.erase(found);
        }
    }
    check();
}

void ReminderScheduler::check()
{
    if (!enabled) {
        timer->stop();
        return;
    }
    const bool stale = clockJumped() ||
                       (knownUntil.isValid() && Clock::now().secsTo(knownUntil) < askAgainSeconds);
    const QDateTime now = Clock::now();
    // Not before every calendar has answered: one still unread would lose its missed alarms.
    if (missedPending && knownWhole && !waitingForAlarms && knownUntil.isValid()) {
        missedPending = false;
        const QDateTime since =
            lastRun.isValid() ? std::max(lastRun, startedAt.addSecs(-missedSeconds)) : startedAt;
        AlarmList missed;
        for (const Alarm &alarm : std::as_const(known)) {
            if (alarm.when >= since && alarm.when < startedAt && !isShown(alarm)) {
                markShown(alarm);
                missed.append(alarm);
            }
        }
        if (!missed.isEmpty()) {
            told.append(now);
            emit remindMissed(missed);
        }
    }
    AlarmList due;
    for (const Alarm &alarm : std::as_const(known)) {
        if (alarm.when > now)
            break;
        if (alarm.when >= showFrom && !isShown(alarm) &&
            !waitingIds.contains({alarm.key, alarm.when.toSecsSinceEpoch()}))
            due.append(alarm);
    }
    for (qsizetype i = 0; i < snoozed.size();) {
        if (snoozed.at(i).first <= now) {
            due.append(snoozed.takeAt(i).second);
            dirty = true;
        } else {
            ++i;
        }
    }
    tell(due, now);
    if (dirty)
        save();
    if (stale && source)
        reload();
    else
        arm();
}

void ReminderScheduler::tell(const AlarmList &due, const QDateTime &now)
{
    for (const Alarm &alarm : due) {
        waiting.append(alarm);
        waitingIds.insert({alarm.key, alarm.when.toSecsSinceEpoch()});
    }
    // What was told more than a minute ago, or after now by a clock set
    // back, counts no more.
    told.removeIf([&now](const QDateTime &when) {
        return when.secsTo(now) >= togetherSeconds || when > now;
    });
    if (waiting.isEmpty())
        return;
    // Counted as shown once told: a quit while they wait loses none.
    if (told.size() + waiting.size() <= togetherCount) {
        for (const Alarm &alarm : std::as_const(waiting)) {
            told.append(now);
            markShown(alarm);
            emit remind(alarm);
        }
    } else if (told.size() < togetherCount) {
        told.append(now);
        for (const Alarm &alarm : std::as_const(waiting))
            markShown(alarm);
        emit remindTogether(waiting);
    } else {
        // The timer runs to the end of the oldest one's minute.
        return;
    }
    waiting.clear();
    waitingIds.clear();
}

bool ReminderScheduler::isShown(const Alarm &alarm) const
{
    return shown.contains(alarm.key, alarm.when.toSecsSinceEpoch());
}

void ReminderScheduler::arm()
{
    if (!enabled) {
        timer->stop();
        return;
    }
    const QDateTime now = Clock::now();
    // Without a watch on the clock a jump is only noticed by looking.
    qint64 wait =
        watcher->watchesClock() ? std::numeric_limits<int>::max() : longestWaitSeconds * 1000;
    // The alarms known are asked for again before they run out.
    if (knownUntil.isValid())
        wait = std::min(wait, now.msecsTo(knownUntil.addSecs(-askAgainSeconds)) + 1000);
    for (const Alarm &alarm : std::as_const(known)) {
        if (alarm.when > now && !isShown(alarm)) {
            wait = std::min(wait, now.msecsTo(alarm.when));
            break;
        }
    }
    for (const auto &[when, alarm] : std::as_const(snoozed))
        wait = std::min(wait, std::max<qint64>(now.msecsTo(when), 0));
    if (!waiting.isEmpty() && !told.isEmpty())
        wait = std::min(
            wait, std::max<qint64>(now.msecsTo(told.constFirst().addSecs(togetherSeconds)), 0));
    wallAtArm = now;
    offsetAtArm = now.offsetFromUtc();
    sinceArmed.start();
    timer->start(int(std::max<qint64>(wait, 0)));
}

bool ReminderScheduler::clockJumped() const
{
    if (!wallAtArm.isValid() || !sinceArmed.isValid())
        return false;
    const QDateTime now = Clock::now();
    // Compares the wall clock with where it should be by elapsed time. Armed at 9:00 with 10
    // minutes elapsed, 9:10 is expected: 9:12 is 120 seconds off and a jump, 9:10:40 is not. A
    // changed UTC offset, as at a switch to summer time, counts too.
    const qint64 drift = wallAtArm.addMSecs(sinceArmed.elapsed()).secsTo(now);
    return std::abs(drift) > jumpSeconds || now.offsetFromUtc() != offsetAtArm;
}

void ReminderScheduler::markShown(const Alarm &alarm)
{
    if (isShown(alarm))
        return;
    shown.insert(alarm.key, alarm.when.toSecsSinceEpoch());
    dirty = true;
}

void ReminderScheduler::load()
{
    QByteArray bytes;
    QString problem;
    const SafeFile::Status status = SafeFile::read(statePath, stateCap, &bytes, &problem);
    if (status != SafeFile::Status::Done) {
        if (status != SafeFile::Status::Missing)
            qWarning("Datewick: the reminders shown are not known: %s", qPrintable(problem));
        return;
    }
    // "last <seconds>", then "<seconds due> <key, percent-encoded>" a line (a
    // key may come again with another time: an alarm moved), and "snooze
    // <seconds due again> <key>" for each snoozed.
    for (QByteArray line : bytes.split('\n')) {
        const bool snoozedLine = line.startsWith("snooze ");
        if (snoozedLine)
            line.remove(0, 7);
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        bool ok = false;
        const QByteArray first = line.left(space);
        const qint64 seconds = line.mid(space + 1).toLongLong(&ok);
        if (first == "last" && !snoozedLine) {
            if (ok)
                lastRun = QDateTime::fromSecsSinceEpoch(seconds);
            continue;
        }
        if (snoozedLine) {
            const qint64 due = first.toLongLong(&ok);
            const QByteArray key = line.mid(space + 1);
            if (ok && !key.isEmpty())
                snoozedKeys.insert(QUrl::fromPercentEncoding(key), due);
            continue;
        }
        const qint64 due = first.toLongLong(&ok);
        const QByteArray key = line.mid(space + 1);
        const QString text = QUrl::fromPercentEncoding(key);
        if (ok && !key.isEmpty() && !shown.contains(text, due))
            shown.insert(text, due);
    }
}

void ReminderScheduler::save()
{
    const QDateTime now = Clock::now();
    const qint64 oldest = now.toSecsSinceEpoch() - keepSeconds;
    // An entry has to outlive the span that reload() asks back for; dropped sooner, its alarm
    // would come again and be announced twice.
    for (auto it = shown.begin(); it != shown.end();) {
        if (it.value() < oldest)
            it = shown.erase(it);
        else
            ++it;
    }
    for (auto it = snoozedKeys.begin(); it != snoozedKeys.end();) {
        if (it.value() < oldest)
            it = snoozedKeys.erase(it);
        else
            ++it;
    }
    // Percent-encoding leaves no space or newline in a key, which load() relies on when it splits
    // lines and fields.
    QByteArray bytes = "last " + QByteArray::number(now.toSecsSinceEpoch()) + '\n';
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        bytes += QByteArray::number(it.value()) + ' ' + QUrl::toPercentEncoding(it.key()) + '\n';
    for (const auto &[when, alarm] : std::as_const(snoozed))
        bytes += "snooze " + QByteArray::number(when.toSecsSinceEpoch()) + ' ' +
                 QUrl::toPercentEncoding(alarm.key) + '\n';
    // Snoozes whose alarm the source has not delivered yet are written back, or this save would
    // lose them.
    for (auto it = snoozedKeys.cbegin(); it != snoozedKeys.cend(); ++it)
        bytes += "snooze " + QByteArray::number(it.value()) + ' ' +
                 QUrl::toPercentEncoding(it.key()) + '\n';
    QString problem;
    if (!SafeFile::makePrivateFolder(QFileInfo(statePath).absolutePath(), &problem) ||
        SafeFile::write(statePath, bytes, SafeFile::Mode::Private, &problem) !=
            SafeFile::Status::Done) {
        // dirty is not cleared here, and the lists in memory stay complete for a later attempt.
        qWarning("Datewick: the reminders shown are not kept: %s", qPrintable(problem));
        return;
    }
    dirty = false;
}
