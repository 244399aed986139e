#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include "model/eventchange.h"

// Writes one change into a local calendar file through the safe writer (a
// whole copy beside it, synced, renamed over it), keeping every byte of what
// the change does not touch. A file that changed on disk since it was read
// is read again and the change applied to what is there now, unless the
// event itself changed or went meanwhile; a file that could not be read whole
// is never written, since that would lose what was set aside.
class CalendarFileWriter
{
    Q_DECLARE_TR_FUNCTIONS(CalendarFileWriter)

public:
    enum class Status
    {
        Done,
        // The event was changed or removed on disk since it was read.
        Changed,
        // The file (as read, or as it is now) is not whole.
        Incomplete,
        // Not a file Datewick may write (permissions, a link, not a regular file).
        Refused,
        // The event or its series is not in the file, or the draft cannot be written.
        NotWritten,
        // Reading or writing failed (a full disk among others).
        Failed
    };
    struct Result
    {
        Status status = Status::Done;
        QByteArray text; // what the file holds now, when Done
        QString uid;     // the event's UID
        QString problem; // plain words naming the file, unless Done
    };

    // As large as a calendar file Datewick reads.
    static constexpr qint64 sizeCap = qint64(64) << 20;

    // Empty when the user may change the file at `path` (and make the new
    // copy beside it); otherwise why not, naming it.
    static QString writeProblem(const QString &path);
    // Empty when `text` is a whole calendar; otherwise what is not: a
    // calendar or component cut short, a line too long to be read.
    static QString incompleteness(QByteArrayView text);

    // Applies `change` to the file at `path`, which read as `asRead`;
    // `readWhole` is false when reading it set any event aside.
    static Result write(const QString &path, const QByteArray &asRead, bool readWhole,
                        const EventChange &change,
                        const QDateTime &now = QDateTime::currentDateTimeUtc());
};
