#include "window/minutetimer.h"

#include <QSocketNotifier>

#include <cerrno>

#include "model/clock.h"

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace {

// The start of the minute after `moment`, in its own time.
QDateTime nextMinute(const QDateTime &moment)
{
    const QTime time = moment.time();
    return moment.addMSecs(-(time.second() * 1000 + time.msec())).addSecs(60);
}

} // namespace

MinuteTimer::MinuteTimer(QObject *parent) : QObject(parent)
{
    timer.setSingleShot(true);
    // The aim is exact already; a precise timer keeps Qt from moving it.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &MinuteTimer::fired);
#ifdef Q_OS_LINUX
    wallFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wallFd >= 0) {
        notifier = new QSocketNotifier(wallFd, QSocketNotifier::Read, this);
        notifier->setEnabled(false);
        connect(notifier, &QSocketNotifier::activated, this, &MinuteTimer::wallFired);
    }
#endif
}

MinuteTimer::~MinuteTimer()
{
#ifdef Q_OS_LINUX
    delete notifier;
    if (wallFd >= 0)
        ::close(wallFd);
#endif
}

void MinuteTimer::start()
{
    active = true;
    arm();
}

void MinuteTimer::stop()
{
    active = false;
    aim = QDateTime();
    timer.stop();
#ifdef Q_OS_LINUX
    if (wallFd >= 0) {
        const itimerspec off = {};
        timerfd_settime(wallFd, 0, &off, nullptr);
        notifier->setEnabled(false);
    }
#endif
}

void MinuteTimer::arm()
{
    const QDateTime now = Clock::now();
    aim = nextMinute(now);
    if (!Clock::isFixed() && armWall()) {
        timer.stop();
        return;
    }
    if (notifier)
        notifier->setEnabled(false);
    // One millisecond past the minute, so the time read then is in it.
    timer.start(int(qBound(qint64(0), now.msecsTo(aim), qint64(60000))) + 1);
}

bool MinuteTimer::armWall()
{
#ifdef Q_OS_LINUX
    if (wallFd < 0)
        return false;
    // At the minute on the wall clock itself, so neither a set clock nor a
    // sleep of the machine leaves it aimed at a moment that no longer is;
    // the kernel ends it at either.
    // One millisecond past it, as below.
    const qint64 at = aim.toMSecsSinceEpoch() + 1;
    itimerspec when = {};
    when.it_value.tv_sec = time_t(at / 1000);
    when.it_value.tv_nsec = long(at % 1000) * 1000000L;
    if (timerfd_settime(wallFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) != 0)
        return false;
    notifier->setEnabled(true);
    return true;
#else
    return false;
#endif
}

void MinuteTimer::wallFired()
{
#ifdef Q_OS_LINUX
    quint64 expirations = 0;
    if (::read(wallFd, &expirations, sizeof expirations) < 0 && errno == EAGAIN)
        return;
    // Expired, or ended by a set clock (ECANCELED): the time is new either way.
    notifier->setEnabled(false);
    if (!active)
        return;
    arm();
    emit turned();
#endif
}

void MinuteTimer::fired()
{
    if (!active)
        return;
    // Come a little early (timers are moved to wake together), it waits for
    // the minute; come a minute or more before it, the clock was set back.
    const QDateTime now = Clock::now();
    if (now < aim && now >= aim.addSecs(-60)) {
        timer.start(int(now.msecsTo(aim)) + 1);
        return;
    }
    arm();
    emit turned();
}
