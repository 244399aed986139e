/*
 * Reads, replaces and vets files by path, with a POSIX branch on Unix and a shorter Qt one
 * elsewhere. On Unix, reading and writing first send the path through follow(), which gives either
 * a refusal text or the name at the end of the links. Reading then checks the descriptor it
 * opened, while writing fills a temporary file beside the target and renames it over. The first
 * full disk met on Unix is kept as a shared text under a mutex and announced once through the
 * notifier.
 */
#include "settings/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString notRegular(const QString &path)
{
    return SafeFile::tr("%1 is not a regular file (a folder, a device or a pipe), so Datewick "
                        "does not use it")
        .arg(shown(path));
}

// The division drops the remainder, so a cap of 1536 KiB is shown as 1 MiB.
QString tooLarge(const QString &path, qint64 cap)
{
    return cap >= 1024 * 1024
               ? SafeFile::tr("%1 is larger than %2 MiB, so Datewick does not read it")
                     .arg(shown(path))
                     .arg(cap / (1024 * 1024))
               : SafeFile::tr("%1 is larger than %2 KiB, so Datewick does not read it")
                     .arg(shown(path))
                     .arg(cap / 1024);
}

// Made on first use and never destroyed: the settings object writes during
// static initialisation and again while statics are destroyed.
QMutex &diskFullMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

QString &diskFullText()
{
    static auto *text = new QString;
    return *text;
}

#ifdef Q_OS_UNIX

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// stat() follows links, so the folder a link leads to is the one judged. One write bit for group
// or others is enough to fail: 0755 passes, 0775 does not.
bool ownFolder(const QString &folder)
{
    struct stat info;
    return ::stat(encoded(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && !(info.st_mode & (S_IWGRP | S_IWOTH));
}

// Follows the links at `path` one by one to what they lead to (`final`, which
// may be missing), checking each on the way.
QString follow(const QString &path, QString *final, bool *linked = nullptr)
{
    QString current = QFileInfo(path).absoluteFilePath();
    bool throughLink = false;
    // The bound also ends links that point at each other. A chain of 15 links still reaches its
    // target on the sixteenth pass; a sixteenth link gives the error below.
    for (int hops = 0; hops < 16; ++hops) {
        struct stat info;
        const bool exists = ::lstat(encoded(current).constData(), &info) == 0;
        // A missing name ends the walk without a complaint, so write() can create the file a
        // dangling link points to.
        if (!exists || !S_ISLNK(info.st_mode)) {
            // Whoever owns the target could swap it for anything between the check and the use.
            if (exists && throughLink && info.st_uid != ::geteuid())
                return SafeFile::tr("%1 is a symbolic link to %2, a file of another user, so "
                                    "Datewick does not use it")
                    .arg(shown(path), QDir::toNativeSeparators(current));
            *final = current;
            if (linked)
                *linked = throughLink;
            return QString();
        }
        throughLink = true;
        const QString folder = QFileInfo(current).absolutePath();
        if (info.st_uid != ::geteuid())
            return SafeFile::tr(
                       "%1 is a symbolic link of another user, so Datewick does not use it")
                .arg(shown(path));
        // Anyone who may change the folder may swap the link between the check and the use.
        if (!ownFolder(folder))
            return SafeFile::tr("%1 is a symbolic link in %2, a folder other users can change, so "
                                "Datewick does not use it")
                .arg(shown(path), QDir::toNativeSeparators(folder));
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length =
            ::readlink(encoded(current).constData(), target.data(), target.size());
        // readlink() adds no closing zero and cuts a long target silently, so a result that fills
        // the buffer may be incomplete and counts as unreadable.
        if (length < 0 || length >= target.size())
            return SafeFile::tr("%1 is a symbolic link that cannot be read").arg(shown(path));
        target.truncate(length);
        // A relative target counts from the link's own folder: "../real/a.ini" found in
        // /home/u/cfg becomes /home/u/real/a.ini. An absolute target is taken as it stands.
        current = QDir::cleanPath(QDir(folder).absoluteFilePath(QFile::decodeName(target)));
    }
    return SafeFile::tr("%1 is a chain of too many symbolic links").arg(shown(path));
}

bool isNoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

#endif

} // namespace

// `bytes` is assigned only on Done, so the caller's old content survives every other outcome.
SafeFile::Status SafeFile::read(const QString &path, qint64 cap, QByteArray *bytes,
                                QString *problem)
{
#ifdef Q_OS_UNIX
    QString final;
    *problem = follow(path, &final);
    if (!problem->isEmpty())
        return Status::Refused;
    // Non-blocking: opening a FIFO for reading waits for a writer otherwise.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Kept at once, because the calls below may change errno before the message is built.
        const int error = errno;
        struct stat info;
        if (error == ENOENT) {
            *problem = tr("%1 does not exist").arg(shown(path));
            return Status::Missing;
        }
        // A socket cannot be opened at all.
        if (::stat(encoded(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            *problem = notRegular(path);
            return Status::Refused;
        }
        *problem = tr("%1 cannot be read: %2").arg(shown(path), systemError(error));
        return Status::Failed;
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // What was opened, not what the name named a moment before.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *problem = notRegular(path);
        return Status::Refused;
    }
    if (info.st_size > cap) {
        *problem = tooLarge(path, cap);
        return Status::Refused;
    }
    // The size said is only a hint: the file may grow while it is read.
    QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    // The buffer starts one byte larger than the stated size, so an unchanged file reaches its end
    // without growing it. It never exceeds cap + 1 bytes, and that extra byte is what shows a file
    // to be too large: with a cap of 100, reading a 101st byte ends the loop and leads to Refused.
    qint64 total = 0;
    for (;;) {
        if (total == data.size()) {
            if (total > cap)
                break;
            data.resize(qsizetype(qMin(cap + 1, qMax<qint64>(2 * total, 64 * 1024))));
        }
        const ssize_t count = ::read(fd, data.data() + total, size_t(data.size() - total));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *problem = tr("%1 cannot be read: %2").arg(shown(path), systemError(errno));
            return Status::Failed;
        }
        if (count == 0)
            break;
        total += count;
    }
    if (total > cap) {
        *problem = tooLarge(path, cap);
        return Status::Refused;
    }
    data.truncate(qsizetype(total));
    *bytes = data;
    problem->clear();
    return Status::Done;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        *problem = tr("%1 does not exist").arg(shown(path));
        return Status::Missing;
    }
    if (!info.isFile()) {
        *problem = notRegular(path);
        return Status::Refused;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = tr("%1 cannot be read: %2").arg(shown(path), file.errorString());
        return Status::Failed;
    }
    // Asking for one byte beyond the cap reveals a file that is too large without reading the rest
    // of it.
    const QByteArray data = file.read(cap + 1);
    if (data.size() > cap) {
        *problem = tooLarge(path, cap);
        return Status::Refused;
    }
    *bytes = data;
    problem->clear();
    return Status::Done;
#endif
}

SafeFile::Status SafeFile::write(const QString &path, const QByteArray &bytes, Mode mode,
                                 QString *problem)
{
#ifdef Q_OS_UNIX
    QString final;
    bool linked = false;
    *problem = follow(path, &final, &linked);
    if (!problem->isEmpty())
        return Status::Refused;
    // The target is the end of the link chain, so the rename below replaces the file a link leads
    // to and leaves the link itself in place.
    const QByteArray target = encoded(final);
    mode_t permissions = S_IRUSR | S_IWUSR;
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            *problem = tr("%1 is a folder, not a file").arg(shown(path));
            return Status::Failed;
        }
        // What stands at the name itself is replaced; a device a link leads to never is.
        if (linked && !S_ISREG(existing.st_mode)) {
            *problem = notRegular(path);
            return Status::Refused;
        }
        // The mask carries over the nine read, write and execute bits and drops setuid, setgid and
        // sticky.
        if (mode == Mode::KeepExisting && S_ISREG(existing.st_mode))
            permissions = existing.st_mode & 0777;
    }

    // The temporary file lies in the target's folder because rename() cannot cross file systems.
    // mkostemp() writes the chosen name back into this array, which the unlink and the rename then
    // use.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    // `open` tells fail() whether the descriptor still needs closing, and `fd` whether there is a
    // temporary file to remove. The error is passed as an argument because close() and unlink()
    // may overwrite errno.
    bool open = fd >= 0;
    const auto fail = [&](int error) {
        if (open)
            ::close(fd);
        if (fd >= 0)
            ::unlink(temporary.constData());
        if (isNoRoom(error)) {
            reportDiskFull(path);
            *problem = tr("%1 could not be written: the disk is full").arg(shown(path));
            return Status::DiskFull;
        }
        *problem = tr("%1 could not be written: %2").arg(shown(path), systemError(error));
        return Status::Failed;
    };
    if (fd < 0)
        return fail(errno);
    // Before the first byte: a private file is never readable by others, not even for a moment.
    if (::fchmod(fd, permissions) != 0)
        return fail(errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(errno);
        // No progress without an error is treated as a lack of room; trying again could loop
        // forever.
        if (count == 0)
            return fail(ENOSPC);
        // A write may take only part of the data: after 10 of 100 bytes, the next pass offers the
        // other 90.
        written += count;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    // Cleared before close(), so that fail() does not close the descriptor a second time; its
    // number may already belong to another file.
    open = false;
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno);
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(encoded(QFileInfo(final).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported, since the new file already stands under its name.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    problem->clear();
    return Status::Done;
#else
    Q_UNUSED(mode);
    QSaveFile file(path);
    // The checks run left to right, so commit() is reached only after a full write; without it
    // QSaveFile leaves the old file alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        *problem = tr("%1 could not be written: %2").arg(shown(path), file.errorString());
        return Status::Failed;
    }
    problem->clear();
    return Status::Done;
#endif
}

QString SafeFile::linkProblem(const QString &path)
{
#ifdef Q_OS_UNIX
    QString final;
    return follow(path, &final);
#else
    Q_UNUSED(path);
    return QString();
#endif
}

QString SafeFile::refusal(const QString &path)
{
#ifdef Q_OS_UNIX
    QString final;
    const QString why = follow(path, &final);
    if (!why.isEmpty())
        return why;
    // The type is learned without opening anything, so a FIFO cannot block here. A missing file
    // makes stat() fail and is not refused.
    struct stat info;
    if (::stat(encoded(final).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return notRegular(path);
    return QString();
#else
    const QFileInfo info(path);
    return info.exists() && !info.isFile() ? notRegular(path) : QString();
#endif
}

bool SafeFile::isOwnFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    return ownFolder(folder);
#else
    return QFileInfo(folder).isDir();
#endif
}

bool SafeFile::makePrivateFolder(const QString &folder, QString *problem)
{
    if (!QDir().mkpath(folder)) {
        *problem = tr("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
        return false;
    }
#ifdef Q_OS_UNIX
    struct stat info;
    // chmod follows a link: the folder a link leads to is left as it is.
    if (::lstat(encoded(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid())
        ::chmod(encoded(folder).constData(), S_IRWXU);
#endif
    // Checked after the chmod on Unix: the user's own folder with mode 0775 has just become 0700
    // and passes, while another user's folder was left as it was and fails.
    if (!isOwnFolder(folder)) {
        *problem = tr("the folder %1 is not yours alone, so Datewick keeps nothing in it")
                       .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return true;
}

bool SafeFile::makeMissingFolders(const QString &path)
{
    // Collected from the deepest folder upwards and prepended, so parents are made first: if only
    // /a exists, /a/b/c gives /a/b, then /a/b/c.
    QStringList missing;
    QFileInfo folder(path);
    while (!folder.exists()) {
        missing.prepend(folder.absoluteFilePath());
        const QString parent = folder.absolutePath();
        // A root is its own parent; a root that does not exist would otherwise keep the loop
        // going.
        if (parent == folder.absoluteFilePath())
            return false;
        folder.setFile(parent);
    }
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &name : std::as_const(missing)) {
        // A failed mkdir does no harm if the folder is there by now, perhaps made by another
        // process.
        if (!QDir().mkdir(name, ownerOnly) && !QFileInfo(name).isDir())
            return false;
    }
    // If `path` already exists as a plain file, nothing was missing and this gives false.
    return QFileInfo(path).isDir();
}

QString SafeFile::diskFullProblem()
{
    const QMutexLocker locker(&diskFullMutex());
    return diskFullText();
}

// The signal is not repeated, so a receiver that connects later must ask diskFullProblem() for
// what it missed.
SafeFile *SafeFile::notifier()
{
    static auto *instance = new SafeFile;
    return instance;
}

void SafeFile::reportDiskFull(const QString &path)
{
    // The text doubles as the mark that a full disk was already reported. The lock ends before the
    // signal is emitted, because a directly connected slot may call diskFullProblem(), which takes
    // the same non-recursive mutex and would wait forever.
    QString text;
    {
        const QMutexLocker locker(&diskFullMutex());
        if (!diskFullText().isEmpty())
            return;
        text = tr("the disk holding %1 is full")
                   .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        diskFullText() = text;
    }
    emit notifier()->diskFull(text);
}
