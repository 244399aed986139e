/*
 * These tests drive CalendarService through login, session opening and event queries against a
 * scripted local TLS server, then check the requests it sent and the signals, errors and ready
 * state it shows. A test queues its replies on the server in the order in which the requests will
 * arrive, so a login takes two replies, one for the token and one for the session, and the query
 * after it is request index 2. The code before the test class builds those replies and the
 * expected query targets. Since login() waits in an event loop of its own, several tests act from
 * a server signal while that call is still running.
 */
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "sources/classic/calendarservice.h"
#include "support/testserver.h"

// Lets QVariant carry an EventList, which is how QSignalSpy keeps the argument of eventsAvailable
// until value<EventList>() takes it out again.
Q_DECLARE_METATYPE(EventList)

namespace {

const QByteArray feedPath = "/calendar/feeds/default/private/full";

// DATEWICK_TEST_DATA_DIR has to be a string literal from the build, because it is joined to the
// "/" at compile time.
QString dataFile(const char *name)
{
    return QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + QLatin1String(name);
}

// The project's own feeds and traces.
QString fixture(const char *name)
{
    return QStringLiteral(DATEWICK_TEST_DATA_DIR "/gdata/") + QLatin1String(name);
}

// Looks in a separate directory that may be absent, so a test using it first checks for the file,
// as recordedSessionAndFeed() does.
QString recorded(const char *name)
{
    return QStringLiteral(DATEWICK_FIXTURES_DIR "/gdata/") + QLatin1String(name);
}

// The reason text matters for failures: tests look for it in errorString(). So 403 gives
// "Forbidden", 500 and 412 give "Failed", and anything below 400, a 302 included, gives "OK".
ScriptedReply reply(int status, const HeaderList &headers = {}, const QByteArray &body = {})
{
    ScriptedReply r;
    r.status = status;
    r.reason = status < 400 ? "OK" : status == 403 ? "Forbidden" : "Failed";
    r.headers = headers;
    r.body = body;
    return r;
}

// The value after "Auth=" is the token that must come back later as "GoogleLogin auth=tok" in the
// Authorization header.
ScriptedReply loginReply()
{
    return reply(200, {{"Content-Type", "text/plain"}}, "SID=s\nLSID=l\nAuth=tok\n");
}

// Pairs an error status with the session header. The login must still succeed, since the header
// outweighs the status. For the id "sid" the part after the first "=" is "sid".
ScriptedReply sessionReply(const QByteArray &id)
{
    return reply(412, {{"X-Redirect-Location", "https://h" + feedPath + "?gsessionid=" + id}});
}

ScriptedReply feedFile(const QString &path)
{
    QFile file(path);
    // This helper is not a test function and cannot fail just one test, so an unreadable file ends
    // the whole run.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return reply(200, {{"Content-Type", "application/atom+xml; charset=UTF-8; type=feed"}},
                 file.readAll());
}

ScriptedReply feedReply(const char *fixtureName)
{
    return feedFile(fixture(fixtureName));
}

// The session redirect of a trace, as the service answers when told not to redirect.
ScriptedReply redirectWithHeader(const QString &tracePath, ScriptedReply *plain = nullptr)
{
    ScriptedReply recordedReply = ScriptedReply::fromTrace(tracePath);
    QByteArray location;
    for (auto &header : recordedReply.headers) {
        if (header.first == "Location") {
            // Points back at the test server: a redirect followed would show up there.
            header.second.replace("https://www.google.com", "https://127.0.0.1");
            location = header.second;
        }
    }
    // Copied after the host was rewritten but before the extra header is added, so the plain
    // variant differs from the returned one in that header alone.
    if (plain)
        *plain = recordedReply;
    recordedReply.headers.append({"X-Redirect-Location", location});
    return recordedReply;
}

// Turns events into lines such as "2024-03-11|Conference", in list order, so one comparison checks
// dates, titles and order and a failure prints readably.
QStringList describe(const EventList &events)
{
    QStringList lines;
    for (const Event &event : events)
        lines << event.date().toString(Qt::ISODate) + QLatin1Char('|') + event.title();
    return lines;
}

// The times make both end days count in full: a range of one day runs from T00:00:00 to T23:59:59
// of the same date. The session id is inserted as it is, so the caller passes it already
// percent-encoded.
QByteArray queryTarget(const QByteArray &session, const char *start, const char *end)
{
    return feedPath + "?gsessionid=" + session + "&start-min=" + start +
           "T00:00:00&start-max=" + end + "T23:59:59";
}

} // namespace

// Qt Test runs the private slots in the order declared. initTestCase() runs once, init() and
// cleanup() run around each test and each of its data rows, and a slot ending in _data supplies
// the rows for the slot it is named after.
class TestCalendarService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sessionAndQueryHeaders();
    void sessionReplies_data();
    void sessionReplies();
    void queryRange_data();
    void queryRange();
    void nothingSentWithoutLogin_data();
    void nothingSentWithoutLogin();
    void rangeAskedDuringQueryIsSentAfterIt();
    void rangeAskedOnDeliverySupersedesKeptOne();
    void failedQueryKeepsSession_data();
    void failedQueryKeepsSession();
    void feedBecomesEvents();
    void recordedSessionAndFeed();
    void hostileSession_data();
    void hostileSession();
    void loginDuringQuery_data();
    void loginDuringQuery();
    void secondLoginWhileWaitingIsRefused();
    void waitEndedByQuit_data();
    void waitEndedByQuit();
    void deletedWhileLoggingIn_data();
    void deletedWhileLoggingIn();

private:
    // Logs in against the test server with a session id of "sid".
    bool connectService(CalendarService &service);

    // Created in init() and deleted in cleanup(), so request counts and queued replies start from
    // zero for every row.
    TestServer *server = nullptr;
};

void TestCalendarService::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));
    TestServer::trustCertificate(dataFile("ca.pem"));
    // Keeps the silent-server cases short. The trickled replies send at 100 ms intervals, well
    // inside these 1000 ms, so they are left to the separate deadline.
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "1000");
}

// The host variable is set after listen() because the authority depends on the listening server,
// and before the test body creates its service.
void TestCalendarService::init()
{
    server = new TestServer(dataFile("server.pem"), dataFile("server.key"), this);
    QVERIFY(server->listen());
    qputenv("DATEWICK_SERVICE_HOST", server->authority().toLatin1());
}

// Also runs after a failed test. Removing the deadline here keeps the 1500 ms that some rows set
// from leaking into the next ones.
void TestCalendarService::cleanup()
{
    delete server;
    server = nullptr;
    qunsetenv("DATEWICK_SERVICE_HOST");
    qunsetenv("DATEWICK_TRANSFER_DEADLINE_MS");
}

// Uses up two queued replies and makes requests 0 and 1, which is why callers find their first
// query at index 2. It returns the result instead of checking it, because QVERIFY leaves with a
// plain return and does not fit a function returning bool.
bool TestCalendarService::connectService(CalendarService &service)
{
    server->enqueue(loginReply());
    server->enqueue(sessionReply("sid"));
    return service.login(QStringLiteral("u@example.org"), QStringLiteral("p"));
}

void TestCalendarService::sessionAndQueryHeaders()
{
    CalendarService service;
    // CRLF line ends: the CR must not reach the Authorization header.
    server->enqueue(reply(200, {{"Content-Type", "text/plain"}}, "SID=s\r\nLSID=l\r\nAuth=tok\r\n"));
    server->enqueue(sessionReply("sid"));
    QVERIFY(service.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    server->enqueue(feedReply("empty-event-feed.xml"));
    service.getEvents(QDate(2024, 2, 26), QDate(2024, 4, 7));
    QTRY_COMPARE(server->requests().size(), 3);

    // Request 0 is the login, 1 opens the session and 2 is the query. Only the session request may
    // ask for the redirect to be withheld; the other headers must be the same on both.
    const RecordedRequest session = server->requests().at(1);
    const RecordedRequest query = server->requests().at(2);
    QCOMPARE(session.target, feedPath);
    QCOMPARE(session.header("X-If-No-Redirect"), QByteArray("1"));
    QVERIFY(!query.hasHeader("X-If-No-Redirect"));
    for (const RecordedRequest &request : {session, query}) {
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.header("Authorization"), QByteArray("GoogleLogin auth=tok"));
        QCOMPARE(request.header("GData-Version"), QByteArray("2.0"));
    }
}

// The rows set out when a session counts as open. With X-Redirect-Location present the status does
// not matter. Without it the status decides: 200 and 302 open a session with an empty id, while
// 403 fails the login.
void TestCalendarService::sessionReplies_data()
{
    QTest::addColumn<ScriptedReply>("session");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("sentSessionId");

    ScriptedReply plain;
    const ScriptedReply withHeader =
        redirectWithHeader(fixture("event-query-302-gsessionid.http.txt"), &plain);

    QTest::newRow("302 with X-Redirect-Location")
        << withHeader << true << QByteArray("Qx4_session-id9");
    QTest::newRow("302 alone: not followed, empty id") << plain << true << QByteArray();
    QTest::newRow("error status with the header")
        << sessionReply("abc") << true << QByteArray("abc");
    // The first "=" follows the "a", so the id is "b&gsessionid=xyz". It has to be encoded when
    // sent, or its "&" and "=" would split the query into other parameters.
    QTest::newRow("everything after the first =")
        << reply(412, {{"X-Redirect-Location", "https://h/f?a=b&gsessionid=xyz"}}) << true
        << QByteArray("b%26gsessionid%3Dxyz");
    QTest::newRow("no header, no error") << reply(200) << true << QByteArray();
    QTest::newRow("no header, error status") << reply(403) << false << QByteArray();
}

void TestCalendarService::sessionReplies()
{
    QFETCH(ScriptedReply, session);
    QFETCH(bool, ok);
    QFETCH(QByteArray, sentSessionId);

    CalendarService service;
    server->enqueue(loginReply());
    server->enqueue(session);
    QCOMPARE(service.login(QStringLiteral("u@example.org"), QStringLiteral("p")), ok);
    QCOMPARE(server->requests().size(), 2);
    QCOMPARE(service.isReady(), ok);
    if (!ok) {
        QVERIFY2(service.errorString().contains(QLatin1String("Forbidden")),
                 qPrintable(service.errorString()));
        return;
    }
    QCOMPARE(service.errorString(), QString());

    // The id is not read from the service but from the next query, where it must appear in encoded
    // form.
    server->enqueue(feedReply("empty-event-feed.xml"));
    service.getEvents(QDate(2013, 7, 29), QDate(2013, 9, 8));
    QTRY_COMPARE(server->requests().size(), 3);
    QCOMPARE(server->requests().at(2).target,
             queryTarget(sentSessionId, "2013-07-29", "2013-09-08"));
}

void TestCalendarService::queryRange_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("six weeks") << QDate(2024, 2, 26) << QDate(2024, 4, 7)
                               << queryTarget("sid", "2024-02-26", "2024-04-07");
    QTest::newRow("padded digits, across a year") << QDate(2025, 12, 29) << QDate(2026, 2, 8)
                                                  << queryTarget("sid", "2025-12-29", "2026-02-08");
    // A year below 1000 shows the padding to four digits: 987 must be sent as 0987. The equal
    // dates also show that start and end may be the same day.
    QTest::newRow("one day") << QDate(987, 1, 5) << QDate(987, 1, 5)
                             << queryTarget("sid", "0987-01-05", "0987-01-05");
}

void TestCalendarService::queryRange()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QByteArray, target);

    CalendarService service;
    QVERIFY(connectService(service));
    server->enqueue(feedReply("empty-event-feed.xml"));
    service.getEvents(start, end);
    QTRY_COMPARE(server->requests().size(), 3);
    QCOMPARE(server->requests().at(2).target, target);
}

// Covers the three ways to be without a session: no login tried, a login answered with status 200
// but no token, and a valid token followed by a failed session request.
void TestCalendarService::nothingSentWithoutLogin_data()
{
    QTest::addColumn<QList<ScriptedReply>>("loginReplies");

    QTest::newRow("never logged in") << QList<ScriptedReply>();
    QTest::newRow("refused login")
        << QList<ScriptedReply>{reply(200, {}, "Error=BadAuthentication\n")};
    QTest::newRow("failed session") << QList<ScriptedReply>{loginReply(), reply(403)};
}

void TestCalendarService::nothingSentWithoutLogin()
{
    QFETCH(QList<ScriptedReply>, loginReplies);

    CalendarService service;
    if (!loginReplies.isEmpty()) {
        for (const ScriptedReply &r : loginReplies)
            server->enqueue(r);
        QVERIFY(!service.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
        QVERIFY(!service.errorString().isEmpty());
    }
    // The number of requests already made differs by row, so the check is that it does not grow.
    const qsizetype before = server->requests().size();
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);
    service.getEvents(QDate(2024, 1, 1), QDate(2024, 2, 11));
    // A request would go out only once the event loop runs, so counting straight after getEvents()
    // would prove nothing.
    QTest::qWait(100);
    QCOMPARE(server->requests().size(), before);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!service.isReady());
}

// Only one query runs at a time, and just one further range is kept. Here the first range is sent,
// the second is kept and then replaced by the third, which gives two login requests plus two
// queries, four in all. The range starting on 2024-02-26 is never sent.
void TestCalendarService::rangeAskedDuringQueryIsSentAfterIt()
{
    CalendarService service;
    QVERIFY(connectService(service));
    server->enqueue(feedReply("empty-event-feed.xml"));
    server->enqueue(feedReply("empty-event-feed.xml"));
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);

    service.getEvents(QDate(2024, 1, 29), QDate(2024, 3, 10));
    QVERIFY(!service.isReady());
    service.getEvents(QDate(2024, 2, 26), QDate(2024, 4, 7));
    service.getEvents(QDate(2024, 4, 1), QDate(2024, 5, 12));

    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(server->requests().size(), 4);
    QCOMPARE(server->requests().at(2).target, queryTarget("sid", "2024-01-29", "2024-03-10"));
    QCOMPARE(server->requests().at(3).target, queryTarget("sid", "2024-04-01", "2024-05-12"));
    QTRY_VERIFY(service.isReady());
}

// The range starting on 2024-02-26 is waiting when the first events arrive, and the receiver asks
// for another one from inside the signal. That newer request must take the place of the waiting
// one, not be sent in addition to it.
void TestCalendarService::rangeAskedOnDeliverySupersedesKeptOne()
{
    CalendarService service;
    QVERIFY(connectService(service));
    // One feed more than should be needed, so a surplus query would be answered and counted rather
    // than left hanging.
    for (int n = 0; n < 3; ++n)
        server->enqueue(feedReply("empty-event-feed.xml"));
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);
    // The receiver of the first events moves on to another month at once.
    connect(
        &service, &CalendarService::eventsAvailable, this,
        [&] { service.getEvents(QDate(2024, 4, 1), QDate(2024, 5, 12)); },
        Qt::SingleShotConnection);

    service.getEvents(QDate(2024, 1, 29), QDate(2024, 3, 10));
    service.getEvents(QDate(2024, 2, 26), QDate(2024, 4, 7));

    QTRY_COMPARE(spy.count(), 2);
    // Leaves time for a wrongly sent third query to show up before the requests are counted.
    QTest::qWait(200);
    QCOMPARE(server->requests().size(), 4);
    QCOMPARE(server->requests().at(3).target, queryTarget("sid", "2024-04-01", "2024-05-12"));
    QVERIFY(service.isReady());
}

// A row with QString() as its error leaves the wording open, and the test then only requires some
// message. The oversize rows offer 1 GiB, sixteen times the 64 MiB cap, once with the length
// announced and once without.
void TestCalendarService::failedQueryKeepsSession_data()
{
    QTest::addColumn<ScriptedReply>("failure");
    QTest::addColumn<QString>("error");

    const QString tooLarge = QStringLiteral("The answer is larger than 64 MiB and was abandoned.");
    QTest::newRow("error status") << reply(500) << QStringLiteral("Failed");
    QTest::newRow("silent server") << ScriptedReply::silence() << QString();
    QTest::newRow("malformed feed")
        << reply(200, {{"Content-Type", "application/atom+xml"}}, "<feed><entry><title>x</feed>")
        << QString();
    // One byte every 100 ms would hold the query, and every later page, for minutes.
    QTest::newRow("trickled past the deadline")
        << ScriptedReply::trickled(feedReply("event-feed.xml"), 100)
        << QStringLiteral("The answer took longer than 1.5 s and was abandoned.");
    QTest::newRow("announced length above the cap")
        << ScriptedReply::oversize(qint64(1) << 30, true) << tooLarge;
    QTest::newRow("streamed body above the cap")
        << ScriptedReply::oversize(qint64(1) << 30, false) << tooLarge;
}

// A query that fails must emit no events and set an error, but leave the service ready with its
// token and session id intact, so that the next query works without a login.
void TestCalendarService::failedQueryKeepsSession()
{
    QFETCH(ScriptedReply, failure);
    QFETCH(QString, error);

    CalendarService service;
    QVERIFY(connectService(service));
    // Set after the login, so the shorter deadline has to take effect on the query alone.
    if (failure.trickleMs > 0)
        qputenv("DATEWICK_TRANSFER_DEADLINE_MS", "1500");
    server->enqueue(failure);
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);
    service.getEvents(QDate(2024, 1, 1), QDate(2024, 2, 11));
    QTRY_VERIFY_WITH_TIMEOUT(service.isReady(), 10000);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!service.errorString().isEmpty());
    QVERIFY2(service.errorString().contains(error), qPrintable(service.errorString()));
    // The service must drop the connection while the server is still sending, not read the rest
    // and throw it away.
    if (failure.trickleMs > 0 || failure.streamedBytes > 0)
        QTRY_COMPARE(server->closedEarlyCount(), 1);

    // Same token and session id, no new login.
    server->enqueue(feedReply("empty-event-feed.xml"));
    service.getEvents(QDate(2024, 1, 1), QDate(2024, 2, 11));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(server->requests().size(), 4);
    // The same range with the same session id gives the same target, so equality shows that the id
    // survived the failure.
    QCOMPARE(server->requests().at(3).target, server->requests().at(2).target);
    QCOMPARE(server->requests().at(3).header("Authorization"), QByteArray("GoogleLogin auth=tok"));
    // A successful query also clears the message left by the failed one.
    QCOMPARE(service.errorString(), QString());
}

// An empty feed is still a result: the signal must fire with an empty list, so a receiver can tell
// "no events" from a failed query.
void TestCalendarService::feedBecomesEvents()
{
    CalendarService service;
    QVERIFY(connectService(service));
    server->enqueue(feedReply("event-feed.xml"));
    server->enqueue(feedReply("empty-event-feed.xml"));
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);

    service.getEvents(QDate(2024, 2, 26), QDate(2024, 4, 7));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(describe(spy.at(0).at(0).value<EventList>()),
             (QStringList{QStringLiteral("2024-03-11|Conference"),
                          QStringLiteral("2024-03-18|Weekly review")}));

    service.getEvents(QDate(2013, 7, 29), QDate(2013, 9, 8));
    QTRY_COMPARE(spy.count(), 2);
    QVERIFY(spy.at(1).at(0).value<EventList>().isEmpty());
}

// Only the feed file is looked for, and the session trace is expected beside it. Without this
// check feedFile() would end the whole run on a machine that lacks the recordings.
void TestCalendarService::recordedSessionAndFeed()
{
    if (!QFileInfo::exists(recorded("objc-calendar-event-feed.xml")))
        QSKIP("no recorded service data in " DATEWICK_FIXTURES_DIR "/gdata; the project's own cover the same shapes");

    CalendarService service;
    server->enqueue(loginReply());
    server->enqueue(redirectWithHeader(recorded("libgdata-v2-event-query-302-gsessionid.http.txt")));
    QVERIFY(service.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    server->enqueue(feedFile(recorded("objc-calendar-event-feed.xml")));
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);
    service.getEvents(QDate(2006, 10, 30), QDate(2006, 12, 10));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(server->requests().at(2).target,
             queryTarget("zX87lcTPkns-ErdX3socLw", "2006-10-30", "2006-12-10"));
    QCOMPARE(describe(spy.at(0).at(0).value<EventList>()),
             (QStringList{QStringLiteral("2006-11-13|3 days"),
                          QStringLiteral("2006-11-20|Daily for 5 days")}));
}

// A session answer that carries the session header but breaks a limit opens nothing.
void TestCalendarService::hostileSession_data()
{
    QTest::addColumn<ScriptedReply>("session");
    QTest::addColumn<QString>("error");

    const QString tooLarge = QStringLiteral("The answer is larger than 64 KiB and was abandoned.");
    ScriptedReply trickled = ScriptedReply::trickled(sessionReply("sid"), 100);
    // 200 bytes at 100 ms each would take about 20 s, far beyond the 1.5 s deadline set in the
    // test.
    trickled.body = QByteArray(200, '#');
    ScriptedReply announced = ScriptedReply::oversize(qint64(1) << 30, true);
    announced.headers = sessionReply("sid").headers;
    // 64 MiB is 1024 times the 64 KiB allowed for a session answer. That cap is much lower than
    // the 64 MiB for feeds, so a body this large suits the test of the smaller limit.
    ScriptedReply streamed = ScriptedReply::oversize(qint64(64) << 20, false);
    streamed.headers = sessionReply("sid").headers;

    QTest::newRow("trickled past the deadline")
        << trickled << QStringLiteral("The answer took longer than 1.5 s and was abandoned.");
    QTest::newRow("announced length above the cap") << announced << tooLarge;
    QTest::newRow("streamed body above the cap") << streamed << tooLarge;
}

// The header alone would be enough to open a session, so these rows show that a broken limit takes
// precedence. The error is compared whole, and the service must end neither ready nor still
// logging in.
void TestCalendarService::hostileSession()
{
    QFETCH(ScriptedReply, session);
    QFETCH(QString, error);

    qputenv("DATEWICK_TRANSFER_DEADLINE_MS", "1500");
    CalendarService service;
    server->enqueue(loginReply());
    server->enqueue(session);
    QVERIFY(!service.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QCOMPARE(service.errorString(), error);
    QVERIFY(!service.isReady());
    QVERIFY(!service.isLoggingIn());
    if (session.trickleMs > 0 || session.streamedBytes > 0)
        QTRY_COMPARE(server->closedEarlyCount(), 1);
}

// Delays in milliseconds. In the first row the old query is answered at 100 while login() waits
// until 400 for its session. In the second the login gets its answers at once and returns with the
// old query still open.
void TestCalendarService::loginDuringQuery_data()
{
    QTest::addColumn<int>("queryDelay");
    QTest::addColumn<int>("sessionDelay");

    QTest::newRow("query ends while the session is opened") << 100 << 400;
    QTest::newRow("query ends after the new login") << 400 << 0;
}

void TestCalendarService::loginDuringQuery()
{
    QFETCH(int, queryDelay);
    QFETCH(int, sessionDelay);

    CalendarService service;
    QVERIFY(connectService(service));
    // Replies go out in request order: the old query, the second login, its session, then the new
    // query. With the first login's two requests this makes six, and the new query is index 5.
    server->enqueue(ScriptedReply::delayed(feedReply("event-feed.xml"), queryDelay));
    server->enqueue(loginReply());
    server->enqueue(ScriptedReply::delayed(sessionReply("second"), sessionDelay));
    server->enqueue(feedReply("empty-event-feed.xml"));
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);

    service.getEvents(QDate(2006, 10, 30), QDate(2006, 12, 10));
    // The old query must have reached the server before login() starts, or the two could take each
    // other's replies.
    QTRY_COMPARE(server->requests().size(), 3);
    QVERIFY(service.login(QStringLiteral("other@example.org"), QStringLiteral("q")));
    QCOMPARE(service.errorString(), QString());
    QVERIFY(service.isReady());

    // The old query's events may belong to the previous account: never shown.
    service.getEvents(QDate(2013, 7, 29), QDate(2013, 9, 8));
    QTRY_COMPARE(server->requests().size(), 6);
    QCOMPARE(server->requests().at(5).target, queryTarget("second", "2013-07-29", "2013-09-08"));
    QTRY_COMPARE(spy.count(), 1);
    // Waits past the moment the old answer is due, 200 ms or 500 ms by row. The old feed holds
    // events and the new one none, so a single empty list shows that only the new query was
    // delivered.
    QTest::qWait(queryDelay + 100);
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.at(0).at(0).value<EventList>().isEmpty());
    QVERIFY(service.isReady());
}

// The handler runs inside the first login(), which is waiting in its event loop, and calls login()
// again from there. The inner call must fail with an error and send nothing, while the outer one
// goes on and succeeds.
void TestCalendarService::secondLoginWhileWaitingIsRefused()
{
    CalendarService service;
    server->enqueue(loginReply());
    server->enqueue(ScriptedReply::delayed(sessionReply("sid"), 100));

    // Starts as true so that the later check also fails if the handler never runs or leaves early
    // at its own QVERIFY.
    bool secondResult = true;
    // The second request the server sees is the session request: the first
    // login is then between its two steps.
    connect(server, &TestServer::requestReceived, this, [&] {
        if (server->requests().size() != 2)
            return;
        QVERIFY(service.isLoggingIn());
        secondResult = service.login(QStringLiteral("x@example.org"), QStringLiteral("y"));
        QVERIFY(!service.errorString().isEmpty());
    });

    QVERIFY(service.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QVERIFY(!secondResult);
    QVERIFY(!service.isLoggingIn());
    // The refusal set an error, and the success of the first login must have cleared it.
    QCOMPARE(service.errorString(), QString());
    QCOMPARE(server->requests().size(), 2);
}

// Each row ends in a reply that never comes, so login() is sure to be waiting at that step when
// the last expected request arrives.
void TestCalendarService::waitEndedByQuit_data()
{
    QTest::addColumn<QList<ScriptedReply>>("replies");

    QTest::newRow("during the login request") << QList<ScriptedReply>{ScriptedReply::silence()};
    QTest::newRow("during the session request")
        << QList<ScriptedReply>{loginReply(), ScriptedReply::silence()};
}

// An interrupted login must return false with an error and leave no login pending. A later login
// on the same object must then go through both steps again.
void TestCalendarService::waitEndedByQuit()
{
    QFETCH(QList<ScriptedReply>, replies);

    CalendarService service;
    for (const ScriptedReply &r : replies)
        server->enqueue(r);
    // Quitting the application (the window closed during the login) ends
    // every running event loop, the login's included.
    connect(server, &TestServer::requestReceived, this, [&] {
        if (server->requests().size() == replies.size())
            QCoreApplication::exit(0);
    });
    const bool ok = service.login(QStringLiteral("u@example.org"), QStringLiteral("p"));
    disconnect(server, &TestServer::requestReceived, this, nullptr);
    // Waits run again once an application loop has started and ended anew.
    QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    QVERIFY(!ok);
    QVERIFY(!service.isReady());
    QVERIFY(!service.isLoggingIn());
    QVERIFY(!service.errorString().isEmpty());

    const qsizetype before = server->requests().size();
    server->enqueue(loginReply());
    server->enqueue(sessionReply("sid"));
    QVERIFY2(service.login(QStringLiteral("u@example.org"), QStringLiteral("p")),
             qPrintable(service.errorString()));
    QCOMPARE(server->requests().size(), before + 2);
}

void TestCalendarService::deletedWhileLoggingIn_data()
{
    // The same two waiting points apply here, and the column name "replies" is the one this test
    // fetches too.
    waitEndedByQuit_data();
}

// The service is deleted by a handler that runs while its own login() is still on the stack.
// login() must notice this when its wait ends and return false without touching its members.
void TestCalendarService::deletedWhileLoggingIn()
{
    QFETCH(QList<ScriptedReply>, replies);

    // A QPointer turns null when the object is destroyed, so the last check can show that the
    // deletion took place without using a dangling pointer.
    QPointer<CalendarService> service = new CalendarService;
    for (const ScriptedReply &r : replies)
        server->enqueue(r);
    connect(server, &TestServer::requestReceived, this, [&] {
        if (server->requests().size() == replies.size())
            delete service.data();
    });
    QVERIFY(!service->login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QVERIFY(service.isNull());
}

// The guiless form creates a QCoreApplication, which is enough for event loops and networking
// without a display. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestCalendarService)
#include "tst_calendarservice.moc"
