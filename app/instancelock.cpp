#include "app/instancelock.h"

#include <QFile>

#include "settings/safefile.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A lock whose owner cannot be read (empty, damaged, cut short) and that no
// process holds is what a crash while it was written leaves: it is removed, so
// the lock can be taken. QLockFile would wait for it to age, which with no
// stale time is forever. Every running copy holds an flock on its lock file.
void removeIfDamagedAndFree(const QString &fileName)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat info = {};
    char text[64];
    ssize_t length = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        length = ::read(fd, text, sizeof text);
    const QByteArray head(text, int(qMax<ssize_t>(length, 0)));
    const qsizetype end = head.indexOf('\n');
    bool number = false;
    const bool readable = end > 0 && head.left(end).toLongLong(&number) > 0 && number;
    if (S_ISREG(info.st_mode) && !readable && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    ::close(fd);
#else
    Q_UNUSED(fileName);
#endif
}

} // namespace

InstanceLock::InstanceLock(const QString &fileName) : lock(fileName)
{
    // No name: the program only prints its help or version and keeps no files.
    if (fileName.isEmpty())
        return;
    // A running copy's lock never goes stale by age, however long it runs;
    // one left behind by a copy that died is taken over.
    lock.setStaleLockTime(0);
    // QLockFile reads and removes what stands there: a FIFO would block the
    // start, and a link of someone else's must not be followed.
    refusal = SafeFile::refusal(fileName);
    if (!refusal.isEmpty())
        return;
    removeIfDamagedAndFree(fileName);
    if (!lock.tryLock(0))
        heldElsewhere = lock.error() == QLockFile::LockFailedError;
}
