/*
 * Calls back the owners of watched files when a file is written, replaced, made or removed. On
 * Linux one inotify descriptor serves the files and, where needed, their folders; elsewhere, or
 * when inotify cannot be started, QFileSystemWatcher does the work. watch() records a path and
 * sets up its watches; readEvents() collects changed paths, renews their watches and then calls
 * tell(). The maps files, fileOfWatch, folders and folderOfWatch describe the same watches from
 * different sides, so they have to change together. Nothing here takes a lock.
 */
#include "sources/address/filewatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <utility>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
// The file itself: written, closed after writing, its mode changed, removed or moved away.
constexpr uint32_t fileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// Its folder, while the file is missing: an entry made, renamed into place,
// removed or renamed away.
constexpr uint32_t folderEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
                                  IN_ONLYDIR;
#endif

} // namespace

FileWatch *FileWatch::instance()
{
    // Made at the first call and not deleted at exit.
    static auto *watch = new FileWatch;
    return watch;
}

FileWatch::FileWatch()
{
#ifdef Q_OS_LINUX
    // Non-blocking, because readEvents() reads until nothing is left and would otherwise hang on
    // the last read; close-on-exec keeps the descriptor out of programs started from this one.
    inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify >= 0) {
        notifier = new QSocketNotifier(inotify, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &FileWatch::readEvents);
        return;
    }
    qWarning("Datewick: calendar files cannot be watched with inotify; Qt's watcher is used");
#endif
    fallback = new QFileSystemWatcher(this);
    connect(fallback, &QFileSystemWatcher::fileChanged, this, &FileWatch::tell);
    connect(fallback, &QFileSystemWatcher::directoryChanged, this, [this](const QString &folder) {
        // The folder's entries are not told apart here: each file in it checks its own.
        const QList<QString> paths = files.keys();
        for (const QString &path : paths) {
            // Looked up again for each path, because a callback run by tell() may have unwatched
            // it since the keys were copied.
            auto found = files.find(path);
            if (found == files.end() || found->folder != folder)
                continue;
            // Qt's watcher drops a file once it is removed or renamed, so one that is back at its
            // path has to be added again.
            if (QFileInfo::exists(path) && !fallback->files().contains(path))
                fallback->addPath(path);
            tell(path);
        }
    });
}

FileWatch::~FileWatch()
{
#ifdef Q_OS_LINUX
    if (inotify >= 0)
        ::close(inotify);
#endif
}

// Several owners may watch one path, and they share its system watches: only the first call for a
// path sets them up. An owner that calls twice for the same path is called back twice, until one
// unwatch() removes both entries.
void FileWatch::watch(const QString &path, QObject *owner, Changed changed)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    auto found = files.find(absolute);
    if (found == files.end()) {
        Watched watched;
        watched.folder = info.absolutePath();
        watched.name = info.fileName();
        found = files.insert(absolute, watched);
        watchFile(*found);
        updateFolderWatch(watched.folder);
        // Made while the folder's watch was being set up.
        if (found->fileWatch < 0 && QFileInfo::exists(absolute)) {
            watchFile(*found);
            updateFolderWatch(watched.folder);
        }
    }
    found->watchers << Watcher{owner, std::move(changed)};
    // Unique, so an owner with several files is still forgotten once; forget() goes through all
    // its paths.
    connect(owner, &QObject::destroyed, this, &FileWatch::forget, Qt::UniqueConnection);
}

void FileWatch::unwatch(const QString &path, QObject *owner)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    auto found = files.find(absolute);
    if (found == files.end())
        return;
    // Entries whose owner is already gone are cleared out along with this owner's.
    found->watchers.removeIf([owner](const Watcher &watcher) {
        return !watcher.owner || watcher.owner == owner;
    });
    if (!found->watchers.isEmpty())
        return;
    // Copied because erasing the entry destroys the string.
    const QString folder = found->folder;
    if (found->fileWatch >= 0)
        dropFileWatch(found->fileWatch, absolute);
    if (fallback)
        fallback->removePath(absolute);
    // Erased before the folder is looked at again: updateFolderWatch() goes through files, and
    // this entry could otherwise keep its folder watched.
    files.erase(found);
    updateFolderWatch(folder);
}

int FileWatch::systemWatches() const
{
    if (fallback)
        return int(fallback->files().size() + fallback->directories().size());
    // Folders whose watch failed are not counted: they are in folders with -1, but not in
    // folderOfWatch.
    return int(folderOfWatch.size() + fileOfWatch.size());
}

// Can be called again at any time to follow what is at the path now. With inotify, fileWatch
// becomes -1 when the file cannot be watched, which is what makes needsFolder() ask for the
// folder.
void FileWatch::watchFile(Watched &watched)
{
    const QString path = watched.folder + QLatin1Char('/') + watched.name;
#ifdef Q_OS_LINUX
    if (inotify >= 0) {
        // The file now at the path: the same watch while it is the same file.
        const int descriptor =
            ::inotify_add_watch(inotify, QFile::encodeName(path).constData(), fileEvents);
        // A file replaced by another gives a new descriptor: if the path had 3 and now gets 7, it
        // leaves 3 and joins 7. For an unchanged file inotify returns the same number, and nothing
        // is dropped.
        if (watched.fileWatch >= 0 && watched.fileWatch != descriptor)
            dropFileWatch(watched.fileWatch, path);
        watched.fileWatch = descriptor;
        // Two paths may lead to one file (a link): the one watch serves both.
        if (descriptor >= 0 && !fileOfWatch.value(descriptor).contains(path))
            fileOfWatch[descriptor] << path;
        return;
    }
#endif
    if (fallback && QFileInfo::exists(path) && !fallback->files().contains(path))
        fallback->addPath(path);
}

// Takes one path off a descriptor; the system watch ends only when no other path uses it. A
// descriptor already dropped is ignored.
void FileWatch::dropFileWatch(int descriptor, const QString &path)
{
    const auto found = fileOfWatch.find(descriptor);
    if (found == fileOfWatch.end())
        return;
    found->removeAll(path);
    if (!found->isEmpty())
        return;
    fileOfWatch.erase(found);
#ifdef Q_OS_LINUX
    if (inotify >= 0)
        ::inotify_rm_watch(inotify, descriptor);
#endif
}

void FileWatch::watchFolder(const QString &folder)
{
    if (folders.contains(folder))
        return;
#ifdef Q_OS_LINUX
    if (inotify >= 0) {
        const int descriptor =
            ::inotify_add_watch(inotify, QFile::encodeName(folder).constData(), folderEvents);
        // The two maps are inverse: folders finds the descriptor to remove, folderOfWatch finds
        // the folder an event belongs to.
        folders.insert(folder, descriptor);
        if (descriptor >= 0)
            folderOfWatch.insert(descriptor, folder);
        return;
    }
#endif
    folders.insert(folder, -1);
    if (fallback)
        fallback->addPath(folder);
}

bool FileWatch::needsFolder(const Watched &watched) const
{
    // Qt's watcher tells a file's replacement only through its folder.
    if (fallback)
        return true;
    // A file's watch follows a symbolic link to its target, so a link pointed elsewhere shows up
    // only in the folder that holds the link.
    return watched.fileWatch < 0 ||
           QFileInfo(watched.folder + QLatin1Char('/') + watched.name).isSymLink();
}

// Makes the folder's watch match the need: it is kept while at least one watched file in the
// folder needs it and removed otherwise. Call it after each change to files or to a fileWatch.
void FileWatch::updateFolderWatch(const QString &folder)
{
    for (const Watched &watched : std::as_const(files)) {
        if (watched.folder == folder && needsFolder(watched)) {
            watchFolder(folder);
            return;
        }
    }
    if (!folders.contains(folder))
        return;
    const int descriptor = folders.take(folder);
#ifdef Q_OS_LINUX
    if (inotify >= 0 && descriptor >= 0) {
        ::inotify_rm_watch(inotify, descriptor);
        folderOfWatch.remove(descriptor);
    }
#else
    Q_UNUSED(descriptor);
#endif
    if (fallback)
        fallback->removePath(folder);
}

void FileWatch::readEvents()
{
#ifdef Q_OS_LINUX
    QStringList changed;
    // Aligned because the bytes are read in place as inotify_event structures.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(inotify, buffer, sizeof buffer);
        // Zero or less ends the loop; a drained non-blocking queue gives -1.
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Moves on before any continue below. Records vary in size: the 16-byte header is
            // followed by len bytes of padded name, so a len of 16 advances by 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // Events were lost: any file may have changed.
            if (event->mask & IN_Q_OVERFLOW) {
                for (auto it = files.cbegin(); it != files.cend(); ++it) {
                    if (!changed.contains(it.key()))
                        changed << it.key();
                }
                continue;
            }
            if (const auto file = fileOfWatch.constFind(event->wd); file != fileOfWatch.cend()) {
                const QStringList paths = *file;
                for (const QString &path : paths) {
                    if (!changed.contains(path))
                        changed << path;
                    // The file is gone, and its watch with it.
                    if (event->mask & IN_IGNORED)
                        files[path].fileWatch = -1;
                }
                // The kernel has already removed this watch, so the entry goes without
                // inotify_rm_watch().
                if (event->mask & IN_IGNORED)
                    fileOfWatch.remove(event->wd);
                continue;
            }
            // Events without a name concern the folder itself, not an entry in it.
            const auto folder = folderOfWatch.constFind(event->wd);
            if (folder == folderOfWatch.cend() || event->len == 0)
                continue;
            // Only the entries watched: the folder's others are none of ours.
            const QString path = *folder + QLatin1Char('/') + QFile::decodeName(event->name);
            if (files.contains(path) && !changed.contains(path))
                changed << path;
        }
    }
    // Acts only after the queue is read, and once per path: five writes read together give one
    // callback. Each path is looked up anew, since an earlier callback may have removed it.
    for (const QString &path : std::as_const(changed)) {
        auto found = files.find(path);
        if (found == files.end())
            continue;
        // Replaced, made anew or gone: the watch follows what is at the path
        // now, and the folder is watched while nothing is there.
        if (QFileInfo::exists(path))
            watchFile(*found);
        else if (found->fileWatch >= 0)
            dropFileWatch(std::exchange(found->fileWatch, -1), path);
        updateFolderWatch(found->folder);
        // Made while the folder's watch was being set up.
        if (found->fileWatch < 0 && QFileInfo::exists(path)) {
            watchFile(*found);
            updateFolderWatch(found->folder);
        }
        // Last, because a callback may unwatch the path and so make found invalid.
        tell(path);
    }
#endif
}

void FileWatch::tell(const QString &path)
{
    const auto found = files.constFind(path);
    if (found == files.cend())
        return;
    // Copied: a callback may watch or unwatch.
    const QList<Watcher> watchers = found->watchers;
    for (const Watcher &watcher : watchers) {
        // An owner destroyed by an earlier callback in this loop is skipped.
        if (watcher.owner)
            watcher.changed();
    }
}

void FileWatch::forget(QObject *owner)
{
    // Paths are collected first because unwatch() may erase entries from files, which would upset
    // the iteration.
    QStringList paths;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        for (const Watcher &watcher : it->watchers) {
            if (watcher.owner == owner || !watcher.owner) {
                paths << it.key();
                break;
            }
        }
    }
    for (const QString &path : std::as_const(paths))
        unwatch(path, owner);
}
