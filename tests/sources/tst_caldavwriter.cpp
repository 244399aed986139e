/*
 * Exercises CalDavWriter end to end: drafts are written to live Radicale and Xandikos servers and
 * read back through a separate plain HTTP client, so the writer's own report is never the only
 * evidence. initTestCase starts both servers once and records why one can't be used; the
 * data-driven cases then skip that server's rows instead of failing. The writer answers through
 * callbacks, which run() turns into plain results. One case swaps the live servers for a scripted
 * TLS server, to fix the exact requests sent, and another checks that CalDavSource hands out the
 * same address and ETag the writer got.
 */
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "model/eventeditor.h"
#include "sources/caldav/caldavsource.h"
#include "sources/caldav/caldavwriter.h"
#include "sources/caldav/davclient.h"
#include "support/radicaleserver.h"
#include "support/testserver.h"
#include "support/xandikosserver.h"
#include "tests/support/testprocess.h"

namespace {

using Kind = EventChange::Kind;
using Outcome = CalDavWriter::Outcome;

// The account that initTestCase registers with Radicale. Xandikos is reached without a user.
const QString alice = QStringLiteral("alice");
const QString aliceSecret = QStringLiteral("alice-secret");

// The folder is a macro that must expand to a string literal, since it is joined to "/" at compile
// time.
QString serviceData(const char *name)
{
    return QStringLiteral(DATEWICK_SERVICE_DATA_DIR "/") + QLatin1String(name);
}

// An empty user means request() sends no Authorization header.
struct Account
{
    QUrl calendar;
    QString user;
    QString password;
};

// The status stays 0 when no HTTP answer came, because the missing attribute converts to 0; a
// comparison with 200 or 404 then fails on its own.
struct Fetched
{
    int status = 0;
    QByteArray etag;
    QByteArray body;
};

// What another client does meanwhile, with a plain HTTP request.
Fetched request(const Account &account, const QByteArray &method, const QUrl &url,
                const QByteArray &body = QByteArray())
{
    // A manager of its own, apart from the DavClient under test, so what comes back is what the
    // server has stored and not something the client remembers.
    QNetworkAccessManager manager;
    QNetworkRequest r(url);
    if (!account.user.isEmpty())
        r.setRawHeader(
            "Authorization",
            "Basic " + (account.user + QLatin1Char(':') + account.password).toUtf8().toBase64());
    // In this suite a body is sent just for the PUT of a changed event; GET and DELETE go without
    // one and need no content type.
    if (!body.isEmpty())
        r.setRawHeader("Content-Type", "text/calendar; charset=utf-8");
    QNetworkReply *reply = manager.sendCustomRequest(r, method, body);
    QEventLoop loop;
    // The signal is delivered from the event loop, so connecting before exec() is enough to catch
    // it.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Fetched fetched;
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.etag = reply->rawHeader("ETag");
    fetched.body = reply->readAll();
    // The reply is a child of the manager. Deleting it here takes it out of the parent's list, so
    // the manager doesn't delete it again when it goes out of scope.
    delete reply;
    return fetched;
}

// One hour, 15:00 to 16:00 on 14 March 2024. The times carry no zone and so are local; the checks
// for TZID=Europe/Berlin in writes() hold only while the process runs in that zone.
EventDraft dentist()
{
    EventDraft d;
    d.title = QStringLiteral("Dentist");
    d.start = QDateTime(QDate(2024, 3, 14), QTime(15, 0));
    d.end = d.start.addSecs(3600);
    return d;
}

} // namespace

// Qt Test calls initTestCase() first and then each case once per row of its _data() function. The
// servers are members, so they outlive the single rows, and events written by one row are still
// there for the next.
class TestCalDavWriter : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void writes_data();
    void writes();
    void answerWithoutETagIsReadBack();
    void sourceKnowsWhatItMayWrite_data();
    void sourceKnowsWhatItMayWrite();

private:
    // Starts a write through the given call and waits for its callback; a timeout is recorded as a
    // failure and gives back a default Result.
    CalDavWriter::Result run(CalDavWriter &writer,
                             const std::function<void(CalDavWriter::Callback)> &call);

    RadicaleServer radicale;
    XandikosServer xandikos;
    // Empty while the server is usable. Any text here makes the rows of that server skip with it
    // as the reason.
    QString radicaleProblem;
    QString xandikosProblem;
};

// The order matters: the chain stops at the first step that fails, so the user is registered
// before Radicale starts, and the calendar is asked for only once the server is up. No failure
// here fails the suite, and trouble with Radicale doesn't keep Xandikos from starting.
void TestCalDavWriter::initTestCase()
{
    if (!RadicaleServer::isInstalled(&radicaleProblem) ||
        !radicale.addUser(alice, aliceSecret, &radicaleProblem) ||
        !radicale.start(&radicaleProblem))
        qWarning("Radicale: %s", qPrintable(radicaleProblem));
    else if (!radicale.makeCalendar(alice, aliceSecret, QStringLiteral("/alice/events/"),
                                    QStringLiteral("Events")))
        radicaleProblem = QStringLiteral("Radicale made no calendar");
    if (!xandikos.start(&xandikosProblem))
        qWarning("Xandikos: %s", qPrintable(xandikosProblem));
}

CalDavWriter::Result TestCalDavWriter::run(CalDavWriter &writer,
                                           const std::function<void(CalDavWriter::Callback)> &call)
{
    Q_UNUSED(writer);
    bool done = false;
    CalDavWriter::Result result;
    // The callback may come at once or later from the event loop; the flag covers both, since the
    // wait below checks it before giving up.
    call([&](const CalDavWriter::Result &r) {
        result = r;
        done = true;
    });
    // On a timeout the macro leaves the function with a bare return, which doesn't compile in a
    // function that returns a Result. The lambda gives it a void function to leave.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 30000); }();
    return result;
}

// Two servers times eight scenarios make 16 rows, named like "radicale: override". writes() picks
// its path from the scenario text, partly by its start ("removed") or end ("take theirs"), so a
// renamed scenario must be changed there too.
void TestCalDavWriter::writes_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("scenario");
    for (const char *server : {"radicale", "xandikos"}) {
        for (const char *scenario :
             {"create", "change", "remove", "override", "exdate", "conflict, keep mine",
              "conflict, take theirs", "removed meanwhile, keep mine"})
            QTest::addRow("%s: %s", server, scenario)
                << QString::fromLatin1(server) << QString::fromLatin1(scenario);
    }
}

// Each write against a real server, read back by another client; a 412 made
// by another client in between loses neither side's change.
void TestCalDavWriter::writes()
{
    // Each row first creates an event and checks it, then branches. The create, change, remove and
    // series rows return early; what is left are the three rows where another client gets in
    // between.
    QFETCH(QString, server);
    QFETCH(QString, scenario);
    Account account;
    if (server == QLatin1String("radicale")) {
        if (!radicaleProblem.isEmpty())
            QSKIP(qPrintable(radicaleProblem));
        account = {radicale.url(QStringLiteral("/alice/events/")), alice, aliceSecret};
    } else {
        if (!xandikosProblem.isEmpty())
            QSKIP(qPrintable(xandikosProblem));
        account = {xandikos.url(QStringLiteral("/user/calendars/calendar/")), QString(), QString()};
    }
    DavClient client(account.calendar, account.user, account.password);
    CalDavWriter writer(&client);

    // Only these two rows need an event with more than one occurrence; the others write a single
    // one.
    const bool series =
        scenario == QLatin1String("override") || scenario == QLatin1String("exdate");
    EventChange create;
    create.draft = dentist();
    if (series)
        create.draft.repeat = EventDraft::Repeat::Weekly;
    // The empty resource stands for "nothing on the server yet". The change carries no uid either,
    // so the one to use from here on is the one in the result.
    const CalDavWriter::Result created = run(writer, [&](CalDavWriter::Callback done) {
        writer.write(account.calendar, {}, create, done);
    });
    QCOMPARE(created.outcome, Outcome::Done);
    QCOMPARE(created.resource.url, CalDavWriter::resourceUrl(account.calendar, created.uid));
    QVERIFY(!created.resource.etag.isEmpty());
    // The other client must see the same ETag as the writer reported, or the next conditional
    // write would fail for no reason.
    Fetched stored = request(account, "GET", created.resource.url);
    QCOMPARE(stored.status, 200);
    QCOMPARE(stored.etag, created.resource.etag);
    QVERIFY(stored.body.contains(created.uid.toUtf8()));
    // Kept as the state after the first write. The conflict rows send it again once the server has
    // moved on.
    const CalDavWriter::Resource resource = created.resource;

    // Before and after differ in title and times: 15:00 to 16:00 becomes 16:00 to 17:00. The
    // location is the same in both, which is why the conflict rows can expect a place set by
    // someone else to survive.
    EventChange change;
    change.uid = created.uid;
    change.kind = Kind::Change;
    change.before = create.draft;
    change.draft = create.draft;
    change.draft.title = QStringLiteral("Dentist at four");
    change.draft.start = change.draft.start.addSecs(3600);
    change.draft.end = change.draft.end.addSecs(3600);

    if (scenario == QLatin1String("create")) {
        // The name is taken now: the same again is not written over it.
        EventChange again = create;
        // With the uid given, the second create aims at the address already in use.
        again.uid = created.uid;
        again.draft.title = QStringLiteral("Another");
        const CalDavWriter::Result second = run(writer, [&](CalDavWriter::Callback done) {
            writer.write(account.calendar, {}, again, done);
        });
        QCOMPARE(second.outcome, Outcome::Conflict);
        // A conflict brings along what the server holds, here the first event.
        QVERIFY(second.server.body.contains("Dentist"));
        QVERIFY(!request(account, "GET", resource.url).body.contains("Another"));
        return;
    }
    if (scenario == QLatin1String("change")) {
        const CalDavWriter::Result changed = run(writer, [&](CalDavWriter::Callback done) {
            writer.write(account.calendar, resource, change, done);
        });
        QCOMPARE(changed.outcome, Outcome::Done);
        stored = request(account, "GET", resource.url);
        QCOMPARE(stored.etag, changed.resource.etag);
        // Compares the whole draft, so a field lost or altered on the way through iCalendar text
        // shows up as well as a wrong title.
        QCOMPARE(EventEditor::draftOf(stored.body, created.uid), std::optional(change.draft));
        QVERIFY(stored.body.contains("SEQUENCE:1"));
        return;
    }
    if (scenario == QLatin1String("remove")) {
        EventChange removal;
        removal.kind = Kind::Remove;
        removal.uid = created.uid;
        QCOMPARE(run(writer,
                     [&](CalDavWriter::Callback done) {
                         writer.write(account.calendar, resource, removal, done);
                     })
                     .outcome,
                 Outcome::Done);
        QCOMPARE(request(account, "GET", resource.url).status, 404);
        return;
    }
    if (series) {
        EventChange one;
        one.uid = created.uid;
        // Two weeks after the first start: 14 March plus 14 days is 28 March at 15:00, the third
        // of the weekly occurrences and the 20240328T150000 looked for below.
        one.occurrence = create.draft.start.addDays(14);
        one.kind =
            scenario == QLatin1String("override") ? Kind::ChangeOccurrence : Kind::RemoveOccurrence;
        // Read from the stored text for that one occurrence, so its start and end are those of 28
        // March and not of the series. The copy in before is taken ahead of the new title, which
        // leaves the title as the one difference.
        one.draft = *EventEditor::draftOf(stored.body, created.uid, one.occurrence);
        one.before = one.draft;
        one.draft.title = QStringLiteral("Dentist, moved");
        const CalDavWriter::Result written = run(writer, [&](CalDavWriter::Callback done) {
            writer.write(account.calendar, resource, one, done);
        });
        QCOMPARE(written.outcome, Outcome::Done);
        stored = request(account, "GET", resource.url);
        if (one.kind == Kind::ChangeOccurrence) {
            // The override is tied to the series by the start the occurrence had originally.
            QVERIFY(stored.body.contains("RECURRENCE-ID;TZID=Europe/Berlin:20240328T150000"));
            QCOMPARE(EventEditor::draftOf(stored.body, created.uid, one.occurrence)->title,
                     QStringLiteral("Dentist, moved"));
        } else {
            QVERIFY(stored.body.contains("EXDATE;TZID=Europe/Berlin:20240328T150000"));
        }
        // Asked for without an occurrence, the draft is that of the series, whose title must not
        // follow the single change.
        QCOMPARE(EventEditor::draftOf(stored.body, created.uid)->title, QStringLiteral("Dentist"));
        return;
    }

    // Another client changes the place (or removes the event) first.
    const bool removed = scenario.startsWith(QLatin1String("removed"));
    if (removed) {
        // Servers differ in the success code they choose; dividing by 100 accepts any of them, as
        // 204 / 100 is 2.
        QCOMPARE(request(account, "DELETE", resource.url).status / 100, 2);
    } else {
        QByteArray theirs = stored.body;
        // The new line goes in just before the end of the event. These rows don't repeat, so there
        // is one VEVENT to find. The PUT carries no If-Match and so replaces the stored text
        // without a condition, which gives it a new ETag.
        theirs.replace("END:VEVENT", "LOCATION:Their room\r\nEND:VEVENT");
        QCOMPARE(request(account, "PUT", resource.url, theirs).status / 100, 2);
    }
    // Still sent against the ETag of the first write, which no longer matches: this is what
    // provokes the 412.
    const CalDavWriter::Result conflict = run(writer, [&](CalDavWriter::Callback done) {
        writer.write(account.calendar, resource, change, done);
    });
    QCOMPARE(conflict.outcome, Outcome::Conflict);
    QCOMPARE(conflict.status, 412);
    if (removed) {
        QVERIFY(conflict.server.body.isEmpty());
    } else {
        QVERIFY(conflict.server.body.contains("Their room"));
        // The text offered as mine is already merged: their place and our title side by side.
        QVERIFY(conflict.mine.contains("Their room"));
        QVERIFY(conflict.mine.contains("Dentist at four"));
        // Nothing was written over theirs yet.
        QVERIFY(!request(account, "GET", resource.url).body.contains("Dentist at four"));
    }
    // Taking theirs needs no further write, so the stored event must simply be as the other client
    // left it.
    if (scenario.endsWith(QLatin1String("take theirs"))) {
        stored = request(account, "GET", resource.url);
        QCOMPARE(EventEditor::draftOf(stored.body, created.uid)->title, QStringLiteral("Dentist"));
        QVERIFY(stored.body.contains("Their room"));
        return;
    }
    // Takes the conflict just returned together with the original change, and writes past the ETag
    // that failed.
    const CalDavWriter::Result kept =
        run(writer, [&](CalDavWriter::Callback done) { writer.keepMine(conflict, change, done); });
    QCOMPARE(kept.outcome, Outcome::Done);
    stored = request(account, "GET", resource.url);
    QCOMPARE(stored.etag, kept.resource.etag);
    const std::optional<EventDraft> now = EventEditor::draftOf(stored.body, created.uid);
    QVERIFY(now);
    QCOMPARE(now->title, QStringLiteral("Dentist at four"));
    QCOMPARE(now->start, change.draft.start);
    // After a removal the event is made anew from the draft, which has no place; otherwise their
    // place is kept.
    QCOMPARE(now->location, removed ? QString() : QStringLiteral("Their room"));
}

// A server that answers a write without an ETag (it may have rewritten the
// body): the resource is read back, and its ETag and body are what counts.
void TestCalDavWriter::answerWithoutETagIsReadBack()
{
    // The scripted server speaks HTTPS with a certificate from this authority, so the trust has to
    // be in place before the client connects.
    TestServer::trustCertificate(serviceData("ca.pem"));
    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    ScriptedReply created;
    // The replies are used up in the order queued: this one, with no ETag, answers the PUT, and
    // the next one the read that follows.
    created.status = 201;
    created.reason = "Created";
    server.enqueue(created);
    ScriptedReply stored;
    stored.headers = {{"ETag", "\"rewritten-1\""}, {"Content-Type", "text/calendar"}};
    stored.body = "BEGIN:VCALENDAR\r\nPRODID:the server's\r\nEND:VCALENDAR\r\n";
    server.enqueue(stored);

    const QUrl calendar(QStringLiteral("https://%1/cal/").arg(server.authority()));
    DavClient client(calendar, QString(), QString());
    CalDavWriter writer(&client);
    EventChange create;
    create.draft = dentist();
    // A space and a slash, to test the file name: it becomes a%20b%2Fc.ics. A bare slash would
    // split the name into two path segments. Inside the event the uid stays as it is.
    create.uid = QStringLiteral("a b/c");
    const CalDavWriter::Result result =
        run(writer, [&](CalDavWriter::Callback done) { writer.write(calendar, {}, create, done); });
    QCOMPARE(result.outcome, Outcome::Done);
    QCOMPARE(result.resource.etag, QByteArray("\"rewritten-1\""));
    // The body in the result is the server's version, not the text that was sent.
    QCOMPARE(result.resource.body, stored.body);
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("PUT"));
    QCOMPARE(requests[0].target, QByteArray("/cal/a%20b%2Fc.ics"));
    // This condition lets the PUT succeed only where nothing exists yet; If-Match belongs to
    // changes of a known version.
    QCOMPARE(requests[0].header("If-None-Match"), QByteArray("*"));
    QVERIFY(!requests[0].hasHeader("If-Match"));
    QVERIFY(requests[0].header("Content-Type").startsWith("text/calendar"));
    QVERIFY(requests[0].body.contains("UID:a b/c"));
    QCOMPARE(requests[1].method, QByteArray("GET"));
    QCOMPARE(requests[1].target, requests[0].target);
}

void TestCalDavWriter::sourceKnowsWhatItMayWrite_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("radicale") << QStringLiteral("radicale");
    QTest::newRow("xandikos") << QStringLiteral("xandikos");
}

// The account's calendars say whether they may be written, and every event
// fetched keeps the address and ETag a change is sent against.
void TestCalDavWriter::sourceKnowsWhatItMayWrite()
{
    // One event is written first, so there is a uid, address and ETag to compare with what the
    // source finds by itself.
    QFETCH(QString, server);
    Account account;
    if (server == QLatin1String("radicale")) {
        if (!radicaleProblem.isEmpty())
            QSKIP(qPrintable(radicaleProblem));
        account = {radicale.url(QStringLiteral("/alice/events/")), alice, aliceSecret};
    } else {
        if (!xandikosProblem.isEmpty())
            QSKIP(qPrintable(xandikosProblem));
        account = {xandikos.url(QStringLiteral("/user/calendars/calendar/")), QString(), QString()};
    }
    DavClient client(account.calendar, account.user, account.password);
    CalDavWriter writer(&client);
    EventChange create;
    create.draft = dentist();
    // 2 May, 9:00 to 9:30, which lies inside the range requested below.
    create.draft.start = QDateTime(QDate(2024, 5, 2), QTime(9, 0));
    create.draft.end = create.draft.start.addSecs(1800);
    const CalDavWriter::Result created = run(writer, [&](CalDavWriter::Callback done) {
        writer.write(account.calendar, {}, create, done);
    });
    QCOMPARE(created.outcome, Outcome::Done);

    CalDavSource source(account.calendar, account.user, account.password, true);
    // The spy has to exist before start(), or an early signal would be missed.
    QSignalSpy discovered(&source, &CalDavSource::discoveryFinished);
    source.start();
    QTRY_VERIFY_WITH_TIMEOUT(!discovered.isEmpty(), 30000);
    QCOMPARE(discovered.first().first().toBool(), true);
    QCOMPARE(source.knownCalendars().size(), 1);
    const QString calendar = source.knownCalendars().first().address;
    QVERIFY(source.isWritable(calendar));
    // An address the source doesn't know must not count as writable.
    QVERIFY(!source.isWritable(QStringLiteral("https://elsewhere.example/cal/")));
    source.requestEvents(QDate(2024, 4, 29), QDate(2024, 6, 9));
    // Events arrive after requestEvents() has returned, and until then the resource has an empty
    // ETag. The lookup goes by uid, so events left by other rows don't disturb it.
    QTRY_VERIFY_WITH_TIMEOUT(!source.resource(calendar, created.uid).etag.isEmpty(), 30000);
    const CalDavWriter::Resource known = source.resource(calendar, created.uid);
    QCOMPARE(known.url, created.resource.url);
    QCOMPARE(known.etag, request(account, "GET", known.url).etag);
    QCOMPARE(EventEditor::draftOf(known.body, created.uid)->title, QStringLiteral("Dentist"));
}

// Network code needs an event loop but no windows, hence the main without a GUI.
QTEST_GUILESS_MAIN(TestCalDavWriter)
#include "tst_caldavwriter.moc"
