#include "reminders/clockwatcher.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <cerrno>
#include <ctime>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace {

// Zone files are a few kilobytes; a bigger one is read only this far.
constexpr qint64 zoneFileCap = 1 << 20;

} // namespace

ClockWatcher::ClockWatcher(QObject *parent)
    : QObject(parent), zoneWatcher(new QFileSystemWatcher(this)), zone(zoneIdentity())
{
#ifdef Q_OS_LINUX
    timerFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd >= 0 && armClock()) {
        clockNotifier = new QSocketNotifier(timerFd, QSocketNotifier::Read, this);
        connect(clockNotifier, &QSocketNotifier::activated, this, &ClockWatcher::clockFired);
    } else if (timerFd >= 0) {
        ::close(timerFd);
        timerFd = -1;
    }
#endif
    connect(zoneWatcher, &QFileSystemWatcher::directoryChanged, this, &ClockWatcher::lookAtZone);
    connect(zoneWatcher, &QFileSystemWatcher::fileChanged, this, &ClockWatcher::lookAtZone);
    watchZone();
}

ClockWatcher::~ClockWatcher()
{
#ifdef Q_OS_LINUX
    delete clockNotifier;
    if (timerFd >= 0)
        ::close(timerFd);
#endif
}

bool ClockWatcher::armClock()
{
#ifdef Q_OS_LINUX
    // Armed at the end of time it never expires; the kernel cancels it when
    // the wall clock is set, and at a resume, which it counts as a set.
    itimerspec far = {};
    far.it_value.tv_sec = std::numeric_limits<time_t>::max();
    return timerfd_settime(timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) ==
           0;
#else
    return false;
#endif
}

void ClockWatcher::clockFired()
{
#ifdef Q_OS_LINUX
    quint64 expirations = 0;
    const ssize_t got = ::read(timerFd, &expirations, sizeof expirations);
    if (got < 0 && errno == EAGAIN)
        return;
    // Cancelled (ECANCELED) or, against all odds, expired: armed again either way.
    armClock();
    emit clockChanged();
#endif
}

QString ClockWatcher::zoneFile()
{
    QByteArray tz = qgetenv("TZ");
    if (!qEnvironmentVariableIsSet("TZ"))
        return QStringLiteral("/etc/localtime");
    if (tz.startsWith(':'))
        tz.remove(0, 1);
    if (tz.isEmpty())
        return QString(); // UTC
    if (tz.startsWith('/'))
        return QFile::decodeName(tz);
    // A name from the zone database, or rules written out (no file to watch).
    const QByteArray folder =
        qEnvironmentVariableIsSet("TZDIR") ? qgetenv("TZDIR") : QByteArray("/usr/share/zoneinfo");
    const QString path = QFile::decodeName(folder + '/' + tz);
    return QFileInfo(path).isFile() ? path : QString();
}

QByteArray ClockWatcher::zoneIdentity()
{
    // What it says, not where it lies: a zone file copied over /etc/localtime
    // changes its contents, a symbolic link set anew its target.
    QByteArray identity = qgetenv("TZ") + '\n';
    const QString path = zoneFile();
    if (path.isEmpty())
        return identity;
    identity += QFile::encodeName(QFileInfo(path).canonicalFilePath()) + '\n';
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        identity += QCryptographicHash::hash(file.read(zoneFileCap), QCryptographicHash::Sha256);
    return identity;
}

void ClockWatcher::watchZone()
{
    // The folder, for a link or file replaced; the file itself, for one
    // written in place. A replaced file drops out of the watch: added again.
    const QString path = zoneFile();
    QStringList paths;
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        paths << info.absolutePath();
        if (info.exists())
            paths << info.absoluteFilePath();
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty() && target != info.absoluteFilePath())
            paths << target;
    }
    const QStringList files = zoneWatcher->files();
    if (!files.isEmpty())
        zoneWatcher->removePaths(files);
    const QStringList folders = zoneWatcher->directories();
    for (const QString &folder : folders) {
        if (!paths.contains(folder))
            zoneWatcher->removePath(folder);
    }
    for (const QString &wanted : std::as_const(paths)) {
        if (!folders.contains(wanted))
            zoneWatcher->addPath(wanted);
    }
}

void ClockWatcher::lookAtZone()
{
    watchZone();
    const QByteArray now = zoneIdentity();
    if (now == zone)
        return;
    zone = now;
    tzset();
    emit zoneChanged();
}
