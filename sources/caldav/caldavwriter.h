#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

#include "model/eventchange.h"

class DavClient;

// Writes events to a CalDAV calendar (RFC 4791 section 5.3.2): a new event
// is a PUT of a new resource named after its UID with If-None-Match: *, a
// change a PUT and a removal a DELETE with If-Match: the ETag the resource
// was read with. Nothing the server holds is written over unseen: when
// another client changed the resource meanwhile (412), the server's version
// is fetched and handed back beside what the change makes of it, and only
// keepMine() sends that, against the server's new ETag. After a write the
// ETag comes from the answer, or from fetching the resource when the answer
// has none (a server that rewrites what it is sent).
class CalDavWriter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalDavWriter)

public:
    struct Resource
    {
        QUrl url;
        QByteArray etag; // as the server sent it, quotes and all
        QByteArray body; // empty when the resource is gone
    };
    enum class Outcome
    {
        Done,
        // Someone else changed or removed the resource: see `server` and `mine`.
        Conflict,
        Failed
    };
    struct Result
    {
        Outcome outcome = Outcome::Done;
        // Done: the resource as it is now on the server (empty body once removed).
        Resource resource;
        // Conflict: the server's version (an empty body when it was removed),
        // and the body the change makes of it (empty for a removal, or when
        // the event is gone from it).
        Resource server;
        QByteArray mine;
        QString uid;
        int status = 0;  // the HTTP status of the write
        QString problem; // plain words, when Failed
    };
    using Callback = std::function<void(const Result &)>;

    // The client is the account's (credentials go only to its origin).
    explicit CalDavWriter(DavClient *client, QObject *parent = nullptr);
    ~CalDavWriter() override;

    // Applies `change` to `resource` (as read, with its ETag; for a Create
    // only its calendar's address matters: `calendar`) and writes it.
    void write(const QUrl &calendar, const Resource &resource, const EventChange &change,
               Callback done);
    // After a Conflict: the user keeps their change, applied to the server's
    // version and sent against its ETag. Another conflict may follow.
    void keepMine(const Result &conflict, const EventChange &change, Callback done);

    // Where a new event with `uid` goes in `calendar`.
    static QUrl resourceUrl(const QUrl &calendar, const QString &uid);

private:
    void send(const QByteArray &method, const Resource &target, const QByteArray &body,
              const EventChange &change, const QString &uid, Callback done);
    void fetch(const QUrl &url, std::function<void(int status, const Resource &)> done);

    DavClient *client;
};
