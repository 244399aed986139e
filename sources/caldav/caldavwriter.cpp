/*
 * Turns one event change into at most one conditional PUT or DELETE and sorts the server's answer
 * into done, conflict or failed. write() and keepMine() choose method, target and body, and both
 * end in send(), which picks the precondition from the target's ETag and reads the outcome.
 * EventEditor makes the text, before the PUT and again on the server's copy after a 412. fetch()
 * serves two moments: reading the version that won a conflict, and reading back a write answered
 * without an ETag. Nothing is kept between calls, so a caller hands the conflict and its change
 * back to keepMine().
 */
#include "sources/caldav/caldavwriter.h"

#include "model/eventeditor.h"
#include "sources/caldav/davclient.h"

CalDavWriter::CalDavWriter(DavClient *davClient, QObject *parent)
    : QObject(parent), client(davClient)
{}

CalDavWriter::~CalDavWriter() = default;

QUrl CalDavWriter::resourceUrl(const QUrl &calendar, const QString &uid)
{
    QUrl base = calendar;
    // Without the closing slash resolved() would replace the last segment instead of adding one:
    // UID x in /cal/work would go to /cal/x.ics, not /cal/work/x.ics.
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    // A UID may hold any character: it becomes one path segment, escaped.
    return base.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(uid) + ".ics")));
}

// A change the editor cannot apply is reported through done before write() returns, with nothing
// sent; otherwise done is called once the server has answered. A removal skips the editor and
// needs only the resource's address and ETag.
void CalDavWriter::write(const QUrl &calendar, const Resource &resource, const EventChange &change,
                         Callback done)
{
    Result failed;
    failed.outcome = Outcome::Failed;
    failed.uid = change.uid;
    if (change.kind == EventChange::Kind::Remove) {
        send("DELETE", resource, QByteArray(), change, change.uid, std::move(done));
        return;
    }
    const bool create = change.kind == EventChange::Kind::Create;
    const EventEditor::Result edited =
        EventEditor::apply(create ? QByteArray() : resource.body, change);
    if (edited.status != EventEditor::Status::Done) {
        failed.problem = edited.problem;
        done(failed);
        return;
    }
    Resource target = resource;
    if (create) {
        // The new resource is named after the UID the editor returned, not the one in the change.
        // The emptied ETag makes send() use If-None-Match, so a resource already at that address
        // gives a 412.
        target.url = resourceUrl(calendar, edited.uid);
        target.etag.clear();
    }
    send("PUT", target, edited.text, change, edited.uid, std::move(done));
}

void CalDavWriter::keepMine(const Result &conflict, const EventChange &change, Callback done)
{
    if (change.kind == EventChange::Kind::Remove) {
        if (conflict.server.body.isEmpty()) {
            // Removed meanwhile: what the user wanted is so.
            Result result;
            // The outcome stays Done and the status 0, as no request is made.
            result.uid = change.uid;
            result.resource.url = conflict.server.url;
            done(result);
            return;
        }
        send("DELETE", conflict.server, QByteArray(), change, change.uid, std::move(done));
        return;
    }
    if (conflict.server.body.isEmpty()) {
        // Removed meanwhile: the user's version comes back as a new resource.
        EventChange again = change;
        again.kind = EventChange::Kind::Create;
        const EventEditor::Result edited = EventEditor::apply(QByteArray(), again);
        Resource target = conflict.server;
        target.etag.clear();
        // The original change goes along, not the Create copy: if this PUT meets a 412 too, send()
        // can apply an edit to the server's text again, which it does not do for a Create.
        send("PUT", target, edited.text, change, change.uid, std::move(done));
        return;
    }
    send("PUT", conflict.server, conflict.mine, change, change.uid, std::move(done));
}

void CalDavWriter::send(const QByteArray &method, const Resource &target, const QByteArray &body,
                        const EventChange &change, const QString &uid, Callback done)
{
    DavClient::Headers headers;
    // For a PUT, an empty ETag demands that nothing exists at the address yet, a filled one that
    // exactly this version is still there.
    if (target.etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        headers.append(qMakePair(QByteArray("If-Match"), QByteArray(target.etag)));
    if (method == "PUT")
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("text/calendar; charset=utf-8")));
    client->sendWith(
        method, target.url, headers, body,
        [this, method, target, body, change, uid, done](const DavClient::Answer &answer) {
            Result result;
            result.uid = uid;
            result.status = answer.status;
            if (answer.status == 412) {
                // Someone else was first: fetch what the server holds now.
                fetch(target.url, [change, uid, done, answer](int status, const Resource &server) {
                    Result conflict;
                    conflict.uid = uid;
                    conflict.status = answer.status;
                    // A 404 is a usable answer: the resource is gone, and its empty body says so.
                    // With any other status, 0 included, the server's version is unknown and no
                    // choice can be offered. The result's status stays 412; only the text names
                    // that of the fetch.
                    if (status != 200 && status != 404) {
                        conflict.outcome = Outcome::Failed;
                        conflict.problem = tr("Someone else changed the event meanwhile, and "
                                              "fetching their version failed (%1).")
                                               .arg(status);
                        done(conflict);
                        return;
                    }
                    conflict.outcome = Outcome::Conflict;
                    conflict.server = server;
                    if (!server.body.isEmpty() && change.kind != EventChange::Kind::Remove &&
                        change.kind != EventChange::Kind::Create) {
                        // The change is applied afresh to the server's text, so what the other
                        // client altered is the base of this version.
                        const EventEditor::Result mine = EventEditor::apply(server.body, change);
                        if (mine.status == EventEditor::Status::Done)
                            conflict.mine = mine.text;
                    }
                    done(conflict);
                });
                return;
            }
            // DavClient follows redirects itself, so a 3xx seen here is one it did not follow. It
            // fails like a 4xx, a 5xx or a 0.
            if (answer.status < 200 || answer.status >= 300) {
                result.outcome = Outcome::Failed;
                result.problem = answer.error;
                if (answer.status == 403 || answer.status == 409 || answer.status == 415) {
                    // Often the server's own words on a body it rejects.
                    const QString words = QString::fromUtf8(answer.body.left(400)).simplified();
                    if (!words.isEmpty())
                        result.problem += QLatin1Char(' ') + words;
                }
                done(result);
                return;
            }
            result.resource.url = answer.url.isValid() ? answer.url : target.url;
            if (method == "DELETE") {
                done(result);
                return;
            }
            // With an ETag in the answer, the text sent is taken to be the text stored, which
            // saves a second request.
            if (!answer.etag.isEmpty()) {
                result.resource.etag = answer.etag;
                result.resource.body = body;
                done(result);
                return;
            }
            // No ETag: the server may have changed what it stored. Read it back.
            fetch(result.resource.url, [result, done](int status, const Resource &stored) mutable {
                if (status == 200) {
                    result.resource = stored;
                } else {
                    // Failed does not mean unwritten here: the PUT went through, the status keeps
                    // its 2xx code, and the resource has its address but no ETag or body.
                    result.outcome = Outcome::Failed;
                    result.problem =
                        tr("The event was saved, but reading it back failed (%1).").arg(status);
                }
                done(result);
            });
        });
}

void CalDavWriter::fetch(const QUrl &url, std::function<void(int, const Resource &)> done)
{
    client->sendWith("GET", url, {qMakePair(QByteArray("Accept"), QByteArray("text/calendar"))},
                     QByteArray(), [url, done](const DavClient::Answer &answer) {
                         Resource resource;
                         resource.url = url;
                         if (answer.status == 200) {
                             resource.etag = answer.etag;
                             resource.body = answer.body;
                         }
                         done(answer.status, resource);
                     });
}
