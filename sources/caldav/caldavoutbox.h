#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "model/eventchange.h"
#include "sources/caldav/caldavwriter.h"

// The changes of one CalDAV account that could not reach its server yet, or
// that it refused, kept on disk until they are sent or the user gives them
// up: one file per account in the user's data folder, readable by its owner
// only and written through the safe writer, so that a program killed in
// between loses none. Like the cached copy, its name reveals neither the
// address nor the user.
class CalDavOutbox
{
public:
    struct Entry
    {
        // Stays the same across runs: what a change is known by.
        QString id;
        // The address of the account's calendar it goes to.
        QString calendar;
        EventChange change;
        // For a change or removal: the resource as it was read (its ETag).
        CalDavWriter::Resource resource;
        // Once the server refused it: its words. A refused change waits for
        // the user to send it again or give it up.
        bool refused = false;
        QString problem;
    };

    CalDavOutbox(const QUrl &address, const QString &username);

    QString fileName() const { return path; }
    // None when there is no file; a damaged one reads as none, with why.
    QList<Entry> load(QString *problem = nullptr) const;
    // No entries: the file goes.
    bool save(const QList<Entry> &entries, QString *problem = nullptr) const;

    static QByteArray encode(const QList<Entry> &entries);
    static QList<Entry> decode(const QByteArray &bytes, bool *ok);

private:
    QString path;
};
