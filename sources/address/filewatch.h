#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QSocketNotifier;

// One watch on the calendar files of every source, however many there are:
// a single inotify instance on Linux (a file watcher each would soon use up
// the user's inotify instances and file descriptors), one QFileSystemWatcher
// elsewhere. A file is watched itself, for writes, its replacement by a
// rename and its removal; its folder only while the file is missing (or the
// path is a link, which may be pointed elsewhere), for the file to appear. On
// Linux the folder's other entries therefore never wake the process while the
// file is there; elsewhere they are not passed on.
class FileWatch : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileWatch)

public:
    using Changed = std::function<void()>;

    // The one of the process, made on first use in the thread that uses it.
    static FileWatch *instance();

    // Calls `changed` whenever the file at `path` may have changed, until
    // `owner` is destroyed or unwatch() is called. The file may be missing:
    // it is watched from the moment it appears.
    void watch(const QString &path, QObject *owner, Changed changed);
    void unwatch(const QString &path, QObject *owner);

    // How many system watches are held (files and folders), for the tests.
    int systemWatches() const;

private:
    FileWatch();
    ~FileWatch() override;

    struct Watcher
    {
        QPointer<QObject> owner;
        Changed changed;
    };
    struct Watched
    {
        QString folder;
        QString name;
        int fileWatch = -1;
        QList<Watcher> watchers;
    };

    void watchFile(Watched &watched);
    void dropFileWatch(int descriptor, const QString &path);
    void watchFolder(const QString &folder);
    // Watches the folder while one of its watched files needs it, and lets
    // the watch go once none does.
    void updateFolderWatch(const QString &folder);
    bool needsFolder(const Watched &watched) const;
    void readEvents();
    void tell(const QString &path);
    void forget(QObject *owner);

    // By the file's absolute path.
    QHash<QString, Watched> files;
    // Folder -> its watch descriptor; file or folder watch -> what it watches.
    QHash<QString, int> folders;
    QHash<int, QStringList> fileOfWatch;
    QHash<int, QString> folderOfWatch;
    int inotify = -1;
    QSocketNotifier *notifier = nullptr;
    QFileSystemWatcher *fallback = nullptr;
};
