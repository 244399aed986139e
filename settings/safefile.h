#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Reads and writes the program's own files (settings, lock, cached copies)
// without being led astray by what is found in their place. Only regular
// files are read, never more than a cap and never blocking on a FIFO. A
// symbolic link is followed only when the link and its target are the user's
// own and the link lies in a folder nobody else may change (a dotfile
// manager's link); any other link is refused and its target left untouched.
// A file is replaced as a whole or not at all: every write is checked, and
// only a complete, synced copy is renamed over the old one.
class SafeFile : public QObject
{
    Q_OBJECT

public:
    enum class Status
    {
        Done,
        Missing,
        // A link not to be followed, not a regular file, or larger than the cap.
        Refused,
        Failed,
        // No room left for it (a full disk or quota, a file size limit).
        DiskFull
    };
    enum class Mode
    {
        // Readable by the owner alone.
        Private,
        // The mode of the file replaced; a new file is private.
        KeepExisting
    };

    // Reads the whole of `path` into `bytes`. Unless Done, `problem` says why,
    // naming the file.
    static Status read(const QString &path, qint64 cap, QByteArray *bytes, QString *problem);
    // Replaces the file at `path` (the target of a link that may be followed)
    // by `bytes`; the old file stays as it was unless Done. A full disk is
    // reported once a run through diskFull().
    static Status write(const QString &path, const QByteArray &bytes, Mode mode, QString *problem);

    // Empty when `path` is no symbolic link or one that may be followed;
    // otherwise why not, naming it.
    static QString linkProblem(const QString &path);
    // Why `path` is not to be opened at all: a link not to be followed, or
    // something else than a regular file. Empty when it is missing or may be.
    static QString refusal(const QString &path);
    // Belongs to the user, and nobody else may add, remove or rename in it.
    static bool isOwnFolder(const QString &folder);
    // Makes `folder` and its missing parents; a folder of the user's own that
    // is no link is made theirs alone. False, with `problem` set, when it is
    // not then the user's own.
    static bool makePrivateFolder(const QString &folder, QString *problem);
    // Makes the missing folders of `path` for the owner alone; folders that
    // exist already keep their permissions. True when `path` is a folder then.
    static bool makeMissingFolders(const QString &path);

    // The first write of this run that found no room, in plain words naming
    // its disk; empty while there was none.
    static QString diskFullProblem();
    // Emits diskFull() the first time a write finds no room, from the thread that wrote.
    static SafeFile *notifier();

signals:
    void diskFull(const QString &problem);

private:
    SafeFile() = default;

    static void reportDiskFull(const QString &path);
};
