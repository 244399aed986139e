/*
 * Runs calendar subscriptions against scripted HTTPS servers in the same process and against files
 * in temporary folders, then checks what is shown, which error is worded and what is left in the
 * cache. For each data row init() empties the cache folder and starts a fresh server; a test
 * queues replies in the order they will be used, builds a source, calls connectNow() or refresh(),
 * and compares the recorded requests with the source's state. Printed messages are gathered over
 * the whole test and searched for the secret part of the address in cleanup(). Tests that need
 * another owner, a mount or inotify skip themselves where these are not to be had.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keyring/accountcredentials.h"
#include "preferences/preferences.h"
#include "settings/safefile.h"
#include "sources/address/calendaraddress.h"
#include "sources/address/filewatch.h"
#include "sources/address/subscriptionsource.h"
#include "sources/caldav/caldavsource.h"
#include "support/testserver.h"
#include "tests/support/testprocess.h"
#include "tests/support/watchdog.h"

// Lets the scheme travel in a QVariant, which is how addColumn() and QFETCH hand table values to a
// test.
Q_DECLARE_METATYPE(TestServer::Scheme)

namespace {

// The page that tests ask for: Monday 23 February to Sunday 5 April 2026, 42 days or six whole
// weeks. The event made by calendar(), on 10 March, must stay inside it, or titles() would come
// back empty for a calendar that was read correctly.
const QDate first(2026, 2, 23);
const QDate last(2026, 4, 5);

// The certificates belong to another test's data folder, so the path climbs out of this one's;
// cleanPath() folds the ".." parts away. The folder macro must be a string literal, since it is
// joined to the next literal at compile time.
QString certificate(const char *name)
{
    return QDir::cleanPath(QStringLiteral(DATEWICK_TEST_DATA_DIR "/../../sources/classic/data/") +
                           QLatin1String(name));
}

// One all-day event on 10 March 2026; `extra` goes into the VCALENDAR.
QByteArray calendar(const QByteArray &title, const QByteArray &extra = QByteArray())
{
    // `extra` is pasted in front of BEGIN:VEVENT as it is, so it must consist of whole lines, each
    // with its own CRLF. The UID is made from the title: calendars with different titles hold
    // different events, not two versions of one.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n" + extra +
           "BEGIN:VEVENT\r\nUID:" + title +
           "@test\r\nDTSTART;VALUE=DATE:20260310\r\n"
           "SUMMARY:" +
           title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A calendar reply with the status that ScriptedReply starts with. The content type is added to
// whatever headers are given, so even the sign-in page among the failures arrives labelled
// text/calendar and has to be recognised by its body.
ScriptedReply served(const QByteArray &body, const HeaderList &headers = {})
{
    ScriptedReply reply;
    reply.headers = headers;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/calendar")));
    reply.body = body;
    return reply;
}

// A reply that matters for its code and headers, such as a 304, a redirect or an error; the body
// is left as ScriptedReply makes it.
ScriptedReply status(int code, const QByteArray &reason, const HeaderList &headers = {})
{
    ScriptedReply reply;
    reply.status = code;
    reply.reason = reason;
    reply.headers = headers;
    return reply;
}

// The titles the source gives for the page, as the calendar window would
// receive them, once the engine has answered; empty when it has nothing to
// show (no calendar has been read).
QStringList titles(SubscriptionSource &source)
{
    QStringList shown;
    // Without this a source that has read nothing would cost the full ten seconds of waiting
    // below; tests that expect a refusal call this function too.
    if (!source.lastUpdated().isValid())
        return shown;
    // The spy must exist before the request, because the answer may be emitted inside
    // requestEvents(). For the same reason the wait is skipped when something has already arrived:
    // wait() takes notice of new emissions only and would sit out its time.
    QSignalSpy answered(&source, &EventSource::eventsAvailable);
    source.requestEvents(first, last);
    if (answered.isEmpty() && !answered.wait(10000))
        return shown;
    // Several answers may have come in by now, for instance when a reload falls in between; the
    // latest is the one a window would be left showing.
    for (const Event &event : answered.last().at(0).value<EventList>())
        shown << event.title();
    return shown;
}

// Everything the process printed through Qt while a test ran.
QStringList printed;
// The handler that was in place before recordMessage(), set in initTestCase(). recordMessage()
// calls it without checking, so it must be set before any test prints.
QtMessageHandler testlibHandler = nullptr;

// Keeps a copy of each message and passes it on. The passing on matters: QTest::ignoreMessage() is
// matched in the test library's own handler, so the tests that expect a warning would fail without
// it.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    printed << message;
    testlibHandler(type, context, message);
}

// A file that cannot be opened gives the same empty result as an empty file. That is enough here,
// because callers compare with the bytes of a whole calendar and fail in both cases.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rewrites the file in place, keeping the same inode, unlike the replacement by rename that some
// tests do on purpose. The bytes are flushed when `file` goes out of scope, so they are on hand
// once this returns. QVERIFY leaves only this helper when it fails: the caller runs on, with the
// test already marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Puts what `kind` names where a file is expected: a FIFO (which blocks an
// open for reading), a link to /dev/zero (endless), a folder, a socket (which
// cannot be opened), a file past the 64 MiB cap, a file nobody may read.
bool plant(const QString &kind, const QString &path, QLocalServer *socket)
{
    // Each kind returns whether it could be set up, so the caller can stop before testing against
    // something that is not there. Kinds not named here, "oversize" and "unreadable", fall through
    // to the regular file at the end.
    if (kind == u"fifo")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == u"device")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == u"directory")
        return QDir().mkpath(path);
    if (kind == u"socket") {
        // A socket's own name is short; it is moved into place.
        const QString named =
            QDir::tempPath() +
            QStringLiteral("/datewick-%1.socket").arg(QCoreApplication::applicationPid());
        // Clears what an earlier row of this process may have left, since listening on a name that
        // exists fails.
        QFile::remove(named);
        // Renaming keeps the socket what it is, so `path` now names a socket. The caller owns the
        // server object and keeps it alive during the test.
        return socket->listen(named) && QFile::rename(named, path);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // 65 MiB is one past the 64 MiB cap, so the size by itself must lead to the refusal.
    if (kind == u"oversize")
        return file.resize(65 * 1024 * 1024); // sparse: nothing is written
    // The mode is dropped after opening, and the descriptor already held can still write. The
    // content is a valid calendar titled "Stale": if it were read in spite of its mode, the title
    // would show up in the test.
    return file.write(calendar("Stale")) > 0 && file.setPermissions(QFile::Permissions());
}

// Root passes permission checks and may give files away, so some rows make sense only with it and
// others only without it.
bool isRoot()
{
    return ::geteuid() == 0;
}

} // namespace

// QTest finds the private slots by name and calls `x_data` before `x`, once for the whole table;
// init() and cleanup() then surround every row. A _data function therefore runs while `server` is
// empty and must not use it.
class TestSubscriptionSource : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addressForms_data();
    void addressForms();
    void redirectRule_data();
    void redirectRule();

    void webcalIsFetchedOverHttps();
    void conditionalRefresh();
    void challenges_data();
    void challenges();
    void digestWithoutEntry_data();
    void digestWithoutEntry();
    void passwordStaysAtTheOrigin_data();
    void passwordStaysAtTheOrigin();
    void untrustedServerIsRefused();
    void redirects_data();
    void redirects();
    void failedFetchKeepsTheLastCopy_data();
    void failedFetchKeepsTheLastCopy();
    void offlineStartShowsTheCachedCopy();
    void localFileIsReadAgainWhenItChanges();
    void manyFilesShareOneWatch();
    void entriesBesideAFileWakeNothing();
    void failuresWordedAlikeForEveryKind_data();
    void failuresWordedAlikeForEveryKind();
    void calendarNameForThePopup_data();
    void calendarNameForThePopup();
    void onlyRegularCalendarFilesAreRead_data();
    void onlyRegularCalendarFilesAreRead();
    void cachedCopyThatIsNoFile_data();
    void cachedCopyThatIsNoFile();
    void cachedCopyBehindALink_data();
    void cachedCopyBehindALink();
    void fullDiskKeepsTheLastCopy();
    void refreshInterval_data();
    void refreshInterval();

private:
    // A source for `path` on the current server, over https and without a proxy. It needs a
    // listening server, as the address is built from its authority; a test that has dropped the
    // server builds its source by hand.
    std::unique_ptr<SubscriptionSource> source(const QString &path, const QString &user = QString(),
                                               const QString &password = QString());

    // Replaced in init() for each row, so queued replies, recorded requests and demanded
    // credentials do not carry over to the next.
    std::unique_ptr<TestServer> server;
};

void TestSubscriptionSource::initTestCase()
{
    // Both names are part of the path that QStandardPaths gives for the cache, which init()
    // deletes and offlineStartShowsTheCachedCopy() checks. They must be set before either runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    TestServer::trustCertificate(certificate("ca.pem"));
    // Short limits, so the failing fetches end quickly: 1.5 s for a transfer that stands still and
    // 3 s for one as a whole. The second is quoted in an expected message, "took longer than 3 s",
    // so the two have to be changed together.
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "1500");
    qputenv("DATEWICK_TRANSFER_DEADLINE_MS", "3000");
    // The call returns the handler it displaces, here the test library's, which recordMessage()
    // needs for passing messages on.
    testlibHandler = qInstallMessageHandler(recordMessage);
}

void TestSubscriptionSource::init()
{
    // A copy cached by an earlier test could otherwise be loaded by a source with the same address
    // and user, and a test would pass without its own fetch.
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    server = std::make_unique<TestServer>(certificate("server.pem"), certificate("server.key"));
    // When this fails QTest skips the test function, so no test runs against a server that does
    // not listen.
    QVERIFY(server->listen());
}

// Runs after every row, failed ones included, so a leaked address is caught on error paths as
// well.
void TestSubscriptionSource::cleanup()
{
    server.reset();
    // The secret part of an address is a credential: never printed, whatever happened.
    const QStringList messages = std::exchange(printed, QStringList());
    for (const QString &message : messages)
        QVERIFY2(!message.contains(QLatin1String("secret-token")), qPrintable(message));
}

std::unique_ptr<SubscriptionSource>
TestSubscriptionSource::source(const QString &path, const QString &user, const QString &password)
{
    return std::make_unique<SubscriptionSource>(
        QStringLiteral("https://%1%2").arg(server->authority(), path), user, password, false,
        QNetworkProxy(QNetworkProxy::NoProxy));
}

// A valid row fills either `url` or `file`, and a refused one leaves both empty; addressForms()
// works out the expected validity from that alone.
void TestSubscriptionSource::addressForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");  // what is fetched; empty for a file or a refusal
    QTest::addColumn<QString>("file"); // what is read
    QTest::addColumn<QString>("shown");

    const QString home = QDir::homePath();
    // The blanks around the address stand for a careless paste: they must be gone from the URL.
    QTest::newRow("https") << QStringLiteral(" https://cal.example/a.ics ")
                           << QStringLiteral("https://cal.example/a.ics") << QString()
                           << QStringLiteral("cal.example");
    QTest::newRow("webcal reads as https")
        << QStringLiteral("webcal://calendar.google.com/calendar/ical/x/private-abc/basic.ics")
        << QStringLiteral("https://calendar.google.com/calendar/ical/x/private-abc/basic.ics")
        << QString() << QStringLiteral("calendar.google.com");
    QTest::newRow("webcals") << QStringLiteral("WEBCALS://cal.example/b")
                             << QStringLiteral("https://cal.example/b") << QString()
                             << QStringLiteral("cal.example");
    QTest::newRow("http to this machine") << QStringLiteral("http://127.0.0.1:8080/c.ics")
                                          << QStringLiteral("http://127.0.0.1:8080/c.ics")
                                          << QString() << QStringLiteral("127.0.0.1");
    // The host comes back in lower case, so the test for the local machine cannot depend on how it
    // was typed.
    QTest::newRow("http to localhost")
        << QStringLiteral("http://LocalHost/c.ics") << QStringLiteral("http://localhost/c.ics")
        << QString() << QStringLiteral("localhost");
    QTest::newRow("http to ::1") << QStringLiteral("http://[::1]:5232/c.ics")
                                 << QStringLiteral("http://[::1]:5232/c.ics") << QString()
                                 << QStringLiteral("::1");
    QTest::newRow("http elsewhere")
        << QStringLiteral("http://cal.example/c.ics") << QString() << QString() << QString();
    // Begins like the loopback address but is an ordinary host name, so plain http must be
    // refused. A comparison by prefix would let it through.
    QTest::newRow("http to a loopback look-alike")
        << QStringLiteral("http://127.0.0.1.example/c.ics") << QString() << QString() << QString();
    QTest::newRow("other scheme") << QStringLiteral("ftp://cal.example/c.ics") << QString()
                                  << QString() << QString();
    QTest::newRow("no host") << QStringLiteral("https:///c.ics") << QString() << QString()
                             << QString();
    QTest::newRow("empty") << QStringLiteral("  ") << QString() << QString() << QString();
    // The path is tidied before use: "/srv/cal/.." folds to "/srv", which leaves
    // /srv/holidays.ics.
    QTest::newRow("file URL") << QStringLiteral("file:///srv/cal/../holidays.ics") << QString()
                              << QStringLiteral("/srv/holidays.ics")
                              << QStringLiteral("holidays.ics");
    QTest::newRow("path") << QStringLiteral("/srv/cal/team.ics") << QString()
                          << QStringLiteral("/srv/cal/team.ics") << QStringLiteral("team.ics");
    QTest::newRow("home path") << QStringLiteral("~/cal.ics") << QString()
                               << home + QStringLiteral("/cal.ics") << QStringLiteral("cal.ics");
}

void TestSubscriptionSource::addressForms()
{
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QFETCH(QString, file);
    QFETCH(QString, shown);

    const CalendarAddress address = CalendarAddress::read(typed);
    // Validity and error text go together: an address is valid exactly when it has a URL or a
    // file, and it carries an error exactly when it is not valid.
    QCOMPARE(address.isValid(), !url.isEmpty() || !file.isEmpty());
    QCOMPARE(address.error().isEmpty(), address.isValid());
    QCOMPARE(address.url().toString(), url);
    QCOMPARE(address.filePath(), file);
    QCOMPARE(address.isFile(), !file.isEmpty());
    // The shown name has a meaning only for an address that was accepted.
    if (address.isValid())
        QCOMPARE(address.shownName(), shown);
}

// Where an address may send the fetch on: to the same host, whatever the case, path or port, and
// still over https. The port is free here because the password is guarded separately, as
// passwordStaysAtTheOrigin() checks.
void TestSubscriptionSource::redirectRule_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("same host, other path") << QStringLiteral("https://Cal.Example/new.ics") << true;
    QTest::newRow("same host, other port") << QStringLiteral("https://cal.example:8443/a") << true;
    QTest::newRow("to http") << QStringLiteral("http://cal.example/a.ics") << false;
    QTest::newRow("another host") << QStringLiteral("https://evil.example/a.ics") << false;
    // A subdomain counts as another host; names are compared whole, not by their ending.
    QTest::newRow("a subdomain") << QStringLiteral("https://x.cal.example/a.ics") << false;
}

void TestSubscriptionSource::redirectRule()
{
    QFETCH(QString, to);
    QFETCH(bool, allowed);
    // The rule is a plain function of two URLs, so it is tested without a server; redirects()
    // covers the same rule within a real fetch.
    QCOMPARE(CalendarAddress::redirectAllowed(QUrl(QStringLiteral("https://cal.example/a.ics")),
                                              QUrl(to)),
             allowed);
}

void TestSubscriptionSource::webcalIsFetchedOverHttps()
{
    server->enqueue(served(calendar("Dentist")));
    // Built by hand, because source() writes https into the address and this test is about the
    // webcal form.
    SubscriptionSource subscription(
        QStringLiteral("webcal://%1/secret-token/basic.ics").arg(server->authority()), QString(),
        QString(), false, QNetworkProxy(QNetworkProxy::NoProxy));
    QCOMPARE(subscription.kind(), QStringLiteral("ical"));

    QVERIFY2(subscription.connectNow(), qPrintable(subscription.lastError()));

    // One fetch is the whole exchange: no request by another scheme and no probe goes first.
    QCOMPARE(server->requests().size(), 1);
    const RecordedRequest request = server->requests().constFirst();
    QCOMPARE(request.target, QByteArray("/secret-token/basic.ics"));
    QVERIFY(request.header("Accept").startsWith("text/calendar"));
    // Nothing to validate against yet.
    QVERIFY(!request.hasHeader("If-None-Match"));
    QCOMPARE(titles(subscription), QStringList{QStringLiteral("Dentist")});
    QVERIFY(subscription.lastUpdated().isValid());
    // The description names the host alone. Port and path are left out, and with them the secret
    // part.
    QCOMPARE(subscription.description(), QStringLiteral("Calendar address at 127.0.0.1"));
}

// Four requests in a row: a full answer with both validators, a 304, a full answer with an ETag
// only, and another 304. The requests are looked up by position, so an extra one would shift the
// checks at indexes 1 and 3.
void TestSubscriptionSource::conditionalRefresh()
{
    auto subscription = source(QStringLiteral("/cal.ics"));
    server->enqueue(
        served(calendar("First"),
               {{"ETag", "\"v1\""}, {"Last-Modified", "Tue, 03 Mar 2026 10:00:00 GMT"}}));
    QVERIFY(subscription->connectNow());
    const QDateTime firstFetch = subscription->lastUpdated();

    server->enqueue(status(304, "Not Modified", {{"ETag", "\"v1\""}}));
    // Made after connectNow(), so the first fetch's own change of status is not counted and the
    // refresh accounts for the one expected.
    QSignalSpy answered(subscription.get(), &EventSource::statusChanged);
    subscription->refresh();
    QTRY_COMPARE(answered.count(), 1);
    // Equal times are accepted, as both answers may fall within one tick of the clock.
    QVERIFY(subscription->lastUpdated() >= firstFetch);
    const RecordedRequest conditional = server->requests().at(1);
    QCOMPARE(conditional.header("If-None-Match"), QByteArray("\"v1\""));
    QCOMPARE(conditional.header("If-Modified-Since"), QByteArray("Tue, 03 Mar 2026 10:00:00 GMT"));
    // Not modified: the copy in memory stays.
    QCOMPARE(subscription->lastError(), QString());
    QCOMPARE(titles(*subscription), QStringList{QStringLiteral("First")});

    server->enqueue(served(calendar("Second"), {{"ETag", "\"v2\""}}));
    subscription->refresh();
    QTRY_COMPARE(titles(*subscription), QStringList{QStringLiteral("Second")});
    server->enqueue(status(304, "Not Modified"));
    subscription->refresh();
    QTRY_COMPARE(server->requests().size(), 4);
    QCOMPARE(server->requests().at(3).header("If-None-Match"), QByteArray("\"v2\""));
    // The second calendar came without Last-Modified. The validators must be replaced as a set:
    // sending the date of the first copy beside the ETag of the second would describe no copy at
    // all.
    QVERIFY(!server->requests().at(3).hasHeader("If-Modified-Since"));
}

// `requests` tells how often the server may be asked. With a pair it is 2, one request without
// credentials and one in answer to the challenge, whether the pair is right or wrong: a refused
// pair is not tried again. Without a pair there is nothing to answer with, so it stays 1.
void TestSubscriptionSource::challenges_data()
{
    QTest::addColumn<TestServer::Scheme>("scheme");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");

    const QString refused = QStringLiteral("the server refused this user name and password");
    for (const auto scheme : {TestServer::Scheme::Basic, TestServer::Scheme::Digest}) {
        const char *name = scheme == TestServer::Scheme::Basic ? "Basic" : "Digest";
        // The password holds a colon, an ampersand and a quote. Basic joins user and password with
        // a colon and splits at the first one, so the second colon has to arrive as part of the
        // password.
        QTest::addRow("%s, right pair", name)
            << scheme << QStringLiteral("joe") << QStringLiteral("p:w&d\"") << 2 << QString();
        QTest::addRow("%s, wrong pair, offered once", name)
            << scheme << QStringLiteral("joe") << QStringLiteral("guess") << 2 << refused;
        QTest::addRow("%s, no pair", name) << scheme << QString() << QString() << 1
                                           << QStringLiteral("asks for a user name and password");
    }
}

void TestSubscriptionSource::challenges()
{
    QFETCH(TestServer::Scheme, scheme);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, requests);
    QFETCH(QString, error);

    server->requireCredentials(scheme, "joe", "p:w&d\"");
    // Queued for every row, but handed out only once the credentials are accepted; a challenge
    // does not use it up, which is why the right pair needs one reply for two requests.
    server->enqueue(served(calendar("Private")));
    auto subscription = source(QStringLiteral("/private.ics"), user, password);

    QCOMPARE(subscription->connectNow(), error.isEmpty());

    QCOMPARE(server->requests().size(), requests);
    // Credentials go only where they are asked for.
    QVERIFY(!server->requests().constFirst().hasHeader("Authorization"));
    QVERIFY2(subscription->lastError().contains(error), qPrintable(subscription->lastError()));
    // The refusal is told without repeating the password that was tried.
    QVERIFY(!subscription->lastError().contains(QLatin1String("guess")));
    QCOMPARE(titles(*subscription).size(), error.isEmpty() ? 1 : 0);
}

// Two challenges that the right password cannot satisfy, each of which must end in a reason the
// user can read.
void TestSubscriptionSource::digestWithoutEntry_data()
{
    QTest::addColumn<TestServer::Scheme>("scheme");
    QTest::addColumn<QString>("words");

    QTest::newRow("every answer a stale nonce")
        << TestServer::Scheme::DigestStale << QStringLiteral("each answer");
    QTest::newRow("SHA-256 only") << TestServer::Scheme::DigestSha256 << QStringLiteral("SHA-256");
}

// As for a CalDAV account: a few requests, then why, in words.
void TestSubscriptionSource::digestWithoutEntry()
{
    QFETCH(TestServer::Scheme, scheme);
    QFETCH(QString, words);

    server->requireCredentials(scheme, "joe", "pw");
    auto subscription =
        source(QStringLiteral("/private.ics"), QStringLiteral("joe"), QStringLiteral("pw"));
    QVERIFY(!subscription->connectNow());
    QVERIFY2(subscription->lastError().contains(words), qPrintable(subscription->lastError()));
    // The connection has already failed, but a resend could still be under way. Half a second in
    // the event loop lets such requests arrive and be counted.
    QTest::qWait(500);
    // A server that calls each nonce stale invites another try every time, so a client without a
    // limit would go on for ever. The bound is taken from AccountCredentials, so the test follows
    // when that limit changes.
    QVERIFY2(server->requests().size() <= AccountCredentials::sendsPerRequest + 1,
             qPrintable(QString::number(server->requests().size())));
}

void TestSubscriptionSource::passwordStaysAtTheOrigin_data()
{
    QTest::addColumn<bool>("askedFirst"); // the address itself asks before it sends the calendar on
    QTest::addColumn<bool>("otherAsks");  // the other port asks for a user name and password

    QTest::newRow("sent on to a port that asks") << false << true;
    QTest::newRow("asked at the address, sent on to a port that asks") << true << true;
    QTest::newRow("sent on to a port that does not ask") << true << false;
}

void TestSubscriptionSource::passwordStaysAtTheOrigin()
{
    QFETCH(bool, askedFirst);
    QFETCH(bool, otherAsks);

    // A second server on the same host with another port. The redirect rule lets the fetch go
    // there, yet it is a different origin, which is the case where a password could slip along.
    TestServer otherPort(certificate("server.pem"), certificate("server.key"));
    QVERIFY(otherPort.listen());
    if (askedFirst)
        server->requireCredentials(TestServer::Scheme::Basic, "joe", "pw");
    if (otherAsks)
        otherPort.requireCredentials(TestServer::Scheme::Basic, "joe", "pw");
    server->enqueue(
        status(307, "Temporary Redirect",
               {{"Location", "https://" + otherPort.authority().toLatin1() + "/c.ics"}}));
    otherPort.enqueue(served(calendar("Moved")));
    auto subscription = source(QStringLiteral("/secret-token/cal.ics"), QStringLiteral("joe"),
                               QStringLiteral("pw"));

    // The fetch succeeds only where the other port hands out the calendar unasked; its demand for
    // a password is not met even though a pair is known.
    QCOMPARE(subscription->connectNow(), !otherAsks);

    // With a challenge at the address there are two requests, one bare and one with the pair, and
    // the last carries the header. Without a challenge the single request is bare.
    QCOMPARE(server->requests().size(), askedFirst ? 2 : 1);
    QCOMPARE(server->requests().constLast().hasHeader("Authorization"), askedFirst);
    // Exactly one request reaches the other port, and it is bare. This holds also for the rows
    // where the pair has just been used at the address, so the header is not carried across the
    // redirect.
    QCOMPARE(otherPort.requests().size(), 1);
    QVERIFY(!otherPort.requests().constFirst().hasHeader("Authorization"));
    if (otherAsks) {
        // Both names include the port, since the port is all that tells the two servers apart.
        QCOMPARE(subscription->lastError(),
                 QStringLiteral("%1 asks for a user name and password, but it is not %2, the "
                                "address entered: Datewick gives the password only to %2.")
                     .arg(otherPort.authority(), server->authority()));
    }
}

void TestSubscriptionSource::untrustedServerIsRefused()
{
    // Its certificate is not signed by the authority that initTestCase() made trusted. Otherwise
    // it behaves like the usual server and has a calendar ready.
    TestServer impostor(certificate("untrusted.pem"), certificate("untrusted.key"));
    QVERIFY(impostor.listen());
    impostor.enqueue(served(calendar("Forged")));
    SubscriptionSource subscription(
        QStringLiteral("https://%1/secret-token/cal.ics").arg(impostor.authority()), QString(),
        QString(), false, QNetworkProxy(QNetworkProxy::NoProxy));

    QVERIFY(!subscription.connectNow());

    // The connection must end during the TLS handshake, before any HTTP is sent. Even the request
    // line would have given away the secret path.
    QVERIFY(impostor.requests().isEmpty());
    QVERIFY2(subscription.lastError().startsWith(QLatin1String("127.0.0.1 could not prove")),
             qPrintable(subscription.lastError()));
    QVERIFY(!subscription.lastError().contains(QLatin1String("secret-token")));
    QCOMPARE(titles(subscription), QStringList());
}

// The addresses carry %1 where the port belongs, because this function runs before a server
// exists; redirects() fills it in.
void TestSubscriptionSource::redirects_data()
{
    QTest::addColumn<QList<QByteArray>>("locations");
    QTest::addColumn<bool>("followed");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");

    QTest::newRow("relative, same host")
        << QList<QByteArray>{"/moved.ics"} << true << 2 << QString();
    QTest::newRow("to http") << QList<QByteArray>{"http://127.0.0.1:%1/moved.ics"} << false << 1
                             << QStringLiteral("only secure addresses on the same server");
    // localhost leads to the same machine, but hosts are compared by name and not by what they
    // resolve to, so this counts as another server.
    QTest::newRow("to another host") << QList<QByteArray>{"https://localhost:%1/moved.ics"} << false
                                     << 1 << QStringLiteral("(on localhost)");
    // Five redirects are followed: the first request, then one for each hop, makes 6, and the
    // sixth gets the calendar. With six redirects the sixth request is answered by one more, which
    // is not followed, so the count is 6 again and only the outcome differs.
    QTest::newRow("five hops") << QList<QByteArray>(5, "/again.ics") << true << 6 << QString();
    QTest::newRow("six hops") << QList<QByteArray>(6, "/again.ics") << false << 6
                              << QStringLiteral("more than 5 times");
}

void TestSubscriptionSource::redirects()
{
    QFETCH(QList<QByteArray>, locations);
    QFETCH(bool, followed);
    QFETCH(int, requests);
    QFETCH(QString, error);

    for (const QByteArray &location : std::as_const(locations)) {
        // replace() changes the array it is called on, so it works on a copy of the constant
        // element. A location without %1 passes through unchanged.
        server->enqueue(status(302, "Found",
                               {{"Location", QByteArray(location).replace(
                                                 "%1", QByteArray::number(server->port()))}}));
    }
    // In the refused rows this reply stays in the queue; it goes away with the server in
    // cleanup().
    server->enqueue(served(calendar("Moved")));
    auto subscription = source(QStringLiteral("/secret-token/cal.ics"), QStringLiteral("joe"),
                               QStringLiteral("pw"));

    QCOMPARE(subscription->connectNow(), followed);

    QCOMPARE(server->requests().size(), requests);
    QVERIFY2(subscription->lastError().contains(error), qPrintable(subscription->lastError()));
    QVERIFY(!subscription->lastError().contains(QLatin1String("secret-token")));
    QCOMPARE(titles(*subscription).size(), followed ? 1 : 0);
}

// Each row is a way for the second fetch to go wrong after a good first one: time, size,
// transport, HTTP status and content. `error` is a part of the expected sentence.
void TestSubscriptionSource::failedFetchKeepsTheLastCopy_data()
{
    QTest::addColumn<ScriptedReply>("failure");
    QTest::addColumn<QString>("error");

    QTest::newRow("silence") << ScriptedReply::silence()
                             << QStringLiteral("did not answer in time");
    ScriptedReply trickle = served(calendar("Trickled"));
    // The pauses of 40 ms are far below the 1.5 s allowed for standing still, so that limit does
    // not end the transfer; the 3 s limit on the whole has to.
    trickle.trickleMs = 40;
    QTest::newRow("trickle") << trickle << QStringLiteral("took longer than 3 s");
    ScriptedReply oversize = served(calendar("Huge"));
    // Only the announced length is past the cap, while the body is a small valid calendar. The
    // refusal must therefore come from the header, without waiting for the data.
    oversize.announcedLength = 65 * 1024 * 1024;
    QTest::newRow("announced oversize") << oversize << QStringLiteral("larger than 64 MiB");
    ScriptedReply truncated = served(calendar("Truncated"));
    // A hundred bytes more are announced than sent. The body is a complete calendar all the same,
    // so the missing bytes must be enough to reject it.
    truncated.announcedLength = truncated.body.size() + 100;
    QTest::newRow("connection ends early") << truncated << QStringLiteral("127.0.0.1");
    QByteArray cut = calendar("Cut");
    // Takes off the final 15 bytes, leaving END:VEVENT as the last line. The HTTP length fits the
    // shortened body, so this cut can be seen only in the calendar text.
    cut.chop(int(qstrlen("END:VCALENDAR\r\n")));
    QTest::newRow("calendar cut short") << served(cut) << QStringLiteral("incomplete");
    QTest::newRow("sign-in page") << served("<!DOCTYPE html><html><body>Sign in</body></html>")
                                  << QStringLiteral("A web page arrived");
    QTest::newRow("not found") << status(404, "Not Found")
                               << QStringLiteral(
                                      "There is no calendar at this address on 127.0.0.1");
    QTest::newRow("server error") << status(503, "Service Unavailable")
                                  << QStringLiteral("answered 503 Service Unavailable");
    // It ends with END:VCALENDAR as a calendar does, so a look at the end alone would accept it;
    // the beginning gives it away.
    QTest::newRow("garbage") << served("BEGIN:VCARD\r\nFN:Joe\r\nEND:VCARD\r\nEND:VCALENDAR\r\n")
                             << QStringLiteral("not an iCalendar calendar");
}

void TestSubscriptionSource::failedFetchKeepsTheLastCopy()
{
    QFETCH(ScriptedReply, failure);
    QFETCH(QString, error);

    auto subscription = source(QStringLiteral("/secret-token/cal.ics"));
    const QByteArray good = calendar("Good");
    server->enqueue(served(good));
    QVERIFY(subscription->connectNow());
    server->enqueue(failure);

    subscription->refresh();
    // The first fetch succeeded, so an error text can come only from the refresh. Ten seconds
    // leaves room for the slowest rows, which run into the 3 s limit.
    QTRY_VERIFY_WITH_TIMEOUT(!subscription->lastError().isEmpty(), 10000);

    QVERIFY2(subscription->lastError().contains(error), qPrintable(subscription->lastError()));
    QVERIFY(!subscription->lastError().contains(QLatin1String("secret-token")));
    // Both copies must survive: the one in memory, still shown, and the one on disk, byte for byte
    // what the server last sent properly.
    QCOMPARE(titles(*subscription), QStringList{QStringLiteral("Good")});
    QCOMPARE(readAll(subscription->cachePath()), good);
}

void TestSubscriptionSource::offlineStartShowsTheCachedCopy()
{
    const QByteArray good = calendar("Cached");
    server->enqueue(served(good, {{"ETag", "\"c1\""}}));
    // Declared outside the block, so the path outlives the online source. That source is gone
    // before the offline one is made, and the two share nothing but the file.
    QString cachePath;
    {
        auto online = source(QStringLiteral("/secret-token/cal.ics"), QStringLiteral("joe"));
        QVERIFY(online->connectNow());
        cachePath = online->cachePath();
    }
    // The copy is the user's alone, and its name gives the address away to nobody.
    QCOMPARE(readAll(cachePath), good);
    // All the rights of group and others; none may be set on the copy or on the folder around it.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(cachePath).permissions() & others, QFile::Permissions());
    QCOMPARE(QFileInfo(QFileInfo(cachePath).absolutePath()).permissions() & others,
             QFile::Permissions());
    QVERIFY(!cachePath.contains(QLatin1String("secret")));
    QVERIFY(QFileInfo(cachePath).absolutePath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    // Another account on the same address has a copy of its own.
    QVERIFY(source(QStringLiteral("/secret-token/cal.ics"), QStringLiteral("ann"))->cachePath() !=
            cachePath);

    // Read before the server goes. The offline source must have the same address and the same
    // user, as otherwise it would look for a different cached copy.
    const QString authority = server->authority();
    server.reset();
    SubscriptionSource offline(QStringLiteral("https://%1/secret-token/cal.ics").arg(authority),
                               QStringLiteral("joe"), QString(), false,
                               QNetworkProxy(QNetworkProxy::NoProxy));
    QStringList shownAtStart;
    // Collects titles only until an error is set. The fetch is bound to fail, so what is gathered
    // here was shown before the failure and must have come from the cached copy.
    connect(&offline, &EventSource::eventsAvailable, this, [&](const EventList &events) {
        if (shownAtStart.isEmpty() && offline.lastError().isEmpty())
            for (const Event &event : events)
                shownAtStart << event.title();
    });
    // The page is asked for while there is nothing to show yet. The source has to remember it and
    // answer when the cached copy has been read.
    offline.requestEvents(first, last);
    offline.start();
    QVERIFY(shownAtStart.isEmpty()); // start() returns before reading anything

    QTRY_VERIFY(!offline.lastError().isEmpty());
    QCOMPARE(shownAtStart, QStringList{QStringLiteral("Cached")});
    // The failed fetch has been reported by now, and the cached events are still there.
    QCOMPARE(titles(offline), QStringList{QStringLiteral("Cached")});
    QVERIFY(offline.lastUpdated().isValid());
    QCOMPARE(readAll(cachePath), good);
}

void TestSubscriptionSource::localFileIsReadAgainWhenItChanges()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("team.ics"));
    writeFile(path, calendar("Before"));
    // Goes in as a file: URL, so the test covers that form too; manyFilesShareOneWatch() passes
    // plain paths.
    SubscriptionSource file(QUrl::fromLocalFile(path).toString(), QString(), QString(), false,
                            QNetworkProxy(QNetworkProxy::NoProxy));
    QVERIFY2(file.connectNow(), qPrintable(file.lastError()));
    QCOMPARE(titles(file), QStringList{QStringLiteral("Before")});
    QCOMPARE(file.description(), QStringLiteral("Calendar file team.ics"));

    QList<QStringList> delivered;
    connect(&file, &EventSource::eventsAvailable, this, [&](const EventList &events) {
        QStringList shown;
        for (const Event &event : events)
            shown << event.title();
        delivered << shown;
    });
    // Makes this the page on display, which the source is to answer again after the file changes.
    file.requestEvents(first, last);

    writeFile(path, calendar("After"));
    QTRY_COMPARE(titles(file), QStringList{QStringLiteral("After")});
    // The page on display was answered anew without being asked.
    QVERIFY(delivered.contains(QStringList{QStringLiteral("After")}));

    // A broken save keeps what was read; replacing the file, as editors do, is noticed.
    writeFile(path, "BEGIN:VCALENDAR\r\nBEGIN:VEV");
    QTRY_VERIFY(file.lastError().contains(QLatin1String("incomplete")));
    QCOMPARE(titles(file), QStringList{QStringLiteral("After")});
    // QFile::rename() does not overwrite, so the old file is removed first. That also gives a
    // moment without a file, which must be reported and then recovered from.
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY(file.lastError().contains(QLatin1String("does not exist")));
    writeFile(folder.filePath(QStringLiteral("new.ics")), calendar("Replaced"));
    QVERIFY(QFile::rename(folder.filePath(QStringLiteral("new.ics")), path));
    QTRY_COMPARE(titles(file), QStringList{QStringLiteral("Replaced")});
    // The error of the missing file must be cleared by the successful read.
    QCOMPARE(file.lastError(), QString());
    // Plain text is no calendar cut short.
    writeFile(path, "Meeting notes\nBring the cake\n");
    // Text that lacks the opening line gets a message of its own. It has no END:VCALENDAR either,
    // so a check for the ending made first would have called it incomplete.
    QTRY_COMPARE(file.lastError(), QStringLiteral("This is not an iCalendar file: it does not "
                                                  "begin with BEGIN:VCALENDAR."));
}

namespace {

// The inotify instances this process holds, from its open descriptors.
int inotifyInstances()
{
    // The descriptor links of inotify point at a name that is no real path, so they count as
    // broken links, and QDir lists those only with the System filter. Entries are told apart by
    // the text of their target.
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &entry : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.symLinkTarget().contains(QLatin1String("inotify")) ||
            QFile::symLinkTarget(entry.absoluteFilePath()).endsWith(QLatin1String("inotify")))
            ++count;
    }
    return count;
}

// Whether an inotify instance of this process has events queued: the
// process would wake for them.
bool inotifyPending()
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &entry : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (!QFile::symLinkTarget(entry.absoluteFilePath()).endsWith(QLatin1String("inotify")))
            continue;
        // The entry's name is the descriptor number. A timeout of 0 makes poll() report at once,
        // and as nothing is read the events stay queued for the watcher itself.
        pollfd descriptor{entry.fileName().toInt(), POLLIN, 0};
        if (::poll(&descriptor, 1, 0) > 0)
            return true;
    }
    return false;
}

} // namespace

// However many calendar files there are, they share one watch: each is read
// again when it is written or replaced, and nothing else in its folder wakes
// any of them.
void TestSubscriptionSource::manyFilesShareOneWatch()
{
#ifndef Q_OS_LINUX
    QSKIP("inotify instances are counted on Linux only");
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The process may hold instances for other purposes, so only the growth from here on is
    // judged.
    const int before = inotifyInstances();
    std::vector<std::unique_ptr<SubscriptionSource>> files;
    for (int i = 0; i < 60; ++i) {
        const QString path = folder.filePath(QStringLiteral("%1.ics").arg(i));
        writeFile(path, calendar("Before " + QByteArray::number(i)));
        files.push_back(std::make_unique<SubscriptionSource>(
            path, QString(), QString(), false, QNetworkProxy(QNetworkProxy::NoProxy)));
        QVERIFY2(files.back()->connectNow(), qPrintable(files.back()->lastError()));
    }
    // At most one, not exactly one: the shared instance may exist already from an earlier test,
    // and then the growth is 0. One instance for each file would give 60.
    QVERIFY2(inotifyInstances() - before <= 1,
             qPrintable(QStringLiteral("%1 inotify instances").arg(inotifyInstances() - before)));

    // File 7 is written in place and file 20 is replaced by another inode under the same name, the
    // two ways in which programs save.
    writeFile(folder.filePath(QStringLiteral("7.ics")), calendar("Written"));
    writeFile(folder.filePath(QStringLiteral("new.ics")), calendar("Replaced"));
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("20.ics"))));
    QVERIFY(QFile::rename(folder.filePath(QStringLiteral("new.ics")),
                          folder.filePath(QStringLiteral("20.ics"))));
    QTRY_COMPARE(titles(*files.at(7)), QStringList{QStringLiteral("Written")});
    QTRY_COMPARE(titles(*files.at(20)), QStringList{QStringLiteral("Replaced")});
    // Replaced, the file is still watched.
    writeFile(folder.filePath(QStringLiteral("20.ics")), calendar("Written again"));
    QTRY_COMPARE(titles(*files.at(20)), QStringList{QStringLiteral("Written again")});
    // A neighbour that was not touched still shows what it had, so the changes reached the right
    // sources.
    QCOMPARE(titles(*files.at(8)), QStringList{QStringLiteral("Before 8")});

    // The watch tells a file's watchers of that file only: the folder's
    // other entries come and go unseen. The events come in order, so once the
    // watched file's has come the others' would have too.
    QObject owner;
    int told = 0;
    FileWatch::instance()->watch(folder.filePath(QStringLiteral("8.ics")), &owner,
                                 [&told] { ++told; });
    writeFile(folder.filePath(QStringLiteral("notes.txt")), "not a calendar");
    QVERIFY(QFile::rename(folder.filePath(QStringLiteral("notes.txt")),
                          folder.filePath(QStringLiteral("notes.old"))));
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("notes.old"))));
    // A change of mode stands for the file's own event because it is a single one, while a write
    // may raise several and would blur the count.
    QVERIFY(QFile::setPermissions(folder.filePath(QStringLiteral("8.ics")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QTRY_VERIFY(told > 0);
    // Exactly one call, from the mode change. Had creating, renaming or removing the notes been
    // passed on, the count would be higher, as those events were queued first.
    QCOMPARE(told, 1);
}

// While the file is there only the file itself is watched: entries made,
// renamed and removed beside it (a download, a build) queue nothing to wake
// the process for. While it is missing its folder is watched, so that it is
// seen coming back by a rename, and then no longer.
void TestSubscriptionSource::entriesBesideAFileWakeNothing()
{
#ifndef Q_OS_LINUX
    QSKIP("inotify is Linux's");
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("team.ics"));
    writeFile(path, calendar("Before"));
    QObject owner;
    int told = 0;
    FileWatch::instance()->watch(path, &owner, [&told] { ++told; });
    // The traffic beside the file: a folder made, filled and removed, and a file created, renamed
    // and removed. It does not run the event loop, so whatever it queues is still there for the
    // check that follows. A failing QVERIFY leaves the lambda only.
    const auto churn = [&folder] {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("build")));
        writeFile(folder.filePath(QStringLiteral("build/part.o")), "object");
        writeFile(folder.filePath(QStringLiteral("download.part")), "half");
        QVERIFY(QFile::rename(folder.filePath(QStringLiteral("download.part")),
                              folder.filePath(QStringLiteral("download.zip"))));
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("download.zip"))));
        QVERIFY(QDir(folder.filePath(QStringLiteral("build"))).removeRecursively());
    };
    // Works off what setting up may have queued, so the next checks see the churn and nothing
    // older.
    QCoreApplication::processEvents();
    QVERIFY(!inotifyPending());
    churn();
    QVERIFY(!inotifyPending());

    QVERIFY(QFile::remove(path));
    QTRY_COMPARE(told, 1);
    writeFile(folder.filePath(QStringLiteral("new.ics")), calendar("Back"));
    QVERIFY(QFile::rename(folder.filePath(QStringLiteral("new.ics")), path));
    // The return may be told more than once, for the name appearing and for the watch being put
    // back, so only a lower bound is fixed.
    QTRY_VERIFY(told >= 2);
    // Waits until the events of the return are used up; the churn after it could not be judged
    // otherwise.
    QTRY_VERIFY(!inotifyPending());
    const int back = told;
    churn();
    // Quiet again, so the folder is no longer watched now that the file is back.
    QVERIFY(!inotifyPending());
    // Still followed where it came back.
    writeFile(path, calendar("Written"));
    // Compared with the count after the return: the new inode is the one being watched, not the
    // removed one.
    QTRY_VERIFY(told > back);
}

void TestSubscriptionSource::failuresWordedAlikeForEveryKind_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("wording");

    QTest::newRow("connection refused")
        << QStringLiteral("closed") << QStringLiteral("127.0.0.1 refused the connection.");
    QTest::newRow("plain http where https was asked")
        << QStringLiteral("plain http")
        << QStringLiteral("127.0.0.1 does not speak https at this address: it answered in plain "
                          "http. Check the address (its port, above all).");
}

// A calendar address and a CalDAV server meet the same failure with the same
// complete sentence, naming the host only.
void TestSubscriptionSource::failuresWordedAlikeForEveryKind()
{
    // Hides the member of the same name: in this test `server` is the row's kind of failure, and
    // the HTTPS test server plays no part.
    QFETCH(QString, server);
    QFETCH(QString, wording);

    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    // Noted while listening. Closing the listener then leaves a port on which nobody answers, so
    // the connection is refused.
    const quint16 port = listener.serverPort();
    if (server == u"closed") {
        listener.close();
    } else {
        // What a plain http server answers to a TLS hello.
        connect(&listener, &QTcpServer::newConnection, this, [&listener] {
            // The listener lives in the test's own thread, so this runs while connectNow() waits
            // and handles events. The socket is a child of the listener and is deleted with it at
            // the latest.
            QTcpSocket *socket = listener.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // The TLS hello is thrown away unread; a plain http server would see no valid
                // request in it and answer 400.
                socket->readAll();
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        });
    }
    const QString base = QStringLiteral("https://127.0.0.1:%1").arg(port);

    SubscriptionSource address(base + QStringLiteral("/secret/cal.ics"), QString(), QString(),
                               false, QNetworkProxy(QNetworkProxy::NoProxy));
    QVERIFY(!address.connectNow());
    CalDavSource account(QUrl(base + QStringLiteral("/dav/")), QStringLiteral("ann"),
                         QStringLiteral("pw"), false);
    QVERIFY(!account.connectNow());
    // Compared whole and not by a part, for both sources, so the wording cannot drift apart.
    // Neither the port nor the path with its secret may appear in it.
    QCOMPARE(address.lastError(), wording);
    QCOMPARE(account.lastError(), wording);
}

void TestSubscriptionSource::calendarNameForThePopup_data()
{
    // `served` picks where the calendar comes from: true for the test server, false for a file in
    // a temporary folder.
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("served");
    QTest::addColumn<QString>("name");

    QTest::newRow("file without a name") << QByteArray() << false << QStringLiteral("team.ics");
    QTest::newRow("file with its own name")
        << QByteArray("X-WR-CALNAME:Team\r\n") << false << QStringLiteral("Team");
    // Only the last part of the address: the rest may be its secret.
    QTest::newRow("address without a name") << QByteArray() << true << QStringLiteral("basic.ics");
}

// The day's popup names each event's calendar: its own name, else its file's
// or address's last part.
void TestSubscriptionSource::calendarNameForThePopup()
{
    QFETCH(QByteArray, extra);
    QFETCH(bool, served);
    QFETCH(QString, name);

    QTemporaryDir folder;
    QString address;
    if (served) {
        // The column's variable hides the helper of the same name, so the helper is reached
        // through the global scope.
        server->enqueue(::served(calendar("Day", extra)));
        address = QStringLiteral("https://%1/private-secret/basic.ics").arg(server->authority());
    } else {
        const QString path = folder.filePath(QStringLiteral("team.ics"));
        writeFile(path, calendar("Day", extra));
        address = path;
    }
    SubscriptionSource source(address, QString(), QString(), false,
                              QNetworkProxy(QNetworkProxy::NoProxy));
    QVERIFY2(source.connectNow(), qPrintable(source.lastError()));
    // titles() would do for the names of events, but this test needs the events themselves. The
    // order is the same as there: spy first, then request, and wait only if no answer has come
    // yet.
    QSignalSpy answered(&source, &EventSource::eventsAvailable);
    source.requestEvents(first, last);
    QVERIFY(!answered.isEmpty() || answered.wait(10000));
    const EventList events = answered.last().at(0).value<EventList>();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.constFirst().calendarName(), name);
}

void TestSubscriptionSource::onlyRegularCalendarFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("fifo") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
    // Reads the device by its own path. The "device" kind of plant(), a link to it, is used for
    // the cached copy instead.
    QTest::newRow("/dev/zero") << QStringLiteral("zero") << QStringLiteral("not a regular file");
    QTest::newRow("folder") << QStringLiteral("directory") << QStringLiteral("not a regular file");
    QTest::newRow("socket") << QStringLiteral("socket") << QStringLiteral("not a regular file");
    // Its size alone refuses it: nothing is read.
    QTest::newRow("past the cap") << QStringLiteral("oversize")
                                  << QStringLiteral("larger than 64 MiB");
}

void TestSubscriptionSource::onlyRegularCalendarFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    // Declared outside plant(), so that the socket still has its server while the source looks at
    // it.
    QLocalServer socket;
    QString path = QStringLiteral("/dev/zero");
    if (kind != u"zero") {
        path = folder.filePath(QStringLiteral("team.ics"));
        QVERIFY(plant(kind, path, &socket));
    }
    SubscriptionSource file(path, QString(), QString(), false,
                            QNetworkProxy(QNetworkProxy::NoProxy));
    bool connected = true;
    {
        // Opening a FIFO with no writer, or reading /dev/zero to its end, would hang for ever. The
        // watchdog covers just the call in this block and is gone before the checks.
        const Watchdog watchdog("reading the calendar file", std::chrono::seconds(60));
        connected = file.connectNow();
    }
    QVERIFY(!connected);
    // The message must name the file as well as the reason, so the user can tell which calendar is
    // meant.
    QVERIFY2(file.lastError().contains(path) && file.lastError().contains(reason),
             qPrintable(file.lastError()));
}

void TestSubscriptionSource::cachedCopyThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Whether the fresh calendar takes the place of what was planted. The connection is expected
    // to succeed either way, as the cache is a convenience and not a condition.
    QTest::addColumn<bool>("replaced");

    const QString notRegular = QStringLiteral("not a regular file");
    QTest::newRow("fifo") << QStringLiteral("fifo") << notRegular << true;
    QTest::newRow("socket") << QStringLiteral("socket") << notRegular << true;
    QTest::newRow("past the cap") << QStringLiteral("oversize")
                                  << QStringLiteral("larger than 64 MiB") << true;
    // A device is never written through its link; a folder cannot be replaced by a file.
    QTest::newRow("link to /dev/zero")
        << QStringLiteral("device")
        << (isRoot() ? notRegular : QStringLiteral("a file of another user")) << false;
    QTest::newRow("folder") << QStringLiteral("directory") << notRegular << false;
    QTest::newRow("unreadable") << QStringLiteral("unreadable")
                                << QStringLiteral("Permission denied") << true;
}

void TestSubscriptionSource::cachedCopyThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, replaced);
    // The row depends on the open being denied, which does not happen to root.
    if (kind == u"unreadable" && isRoot())
        QSKIP("root reads a file whatever its mode");

    auto subscription = source(QStringLiteral("/cal.ics"));
    const QString path = subscription->cachePath();
    // The source has not stored anything yet, so its cache folder must be made before something
    // can be put in the copy's place.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QLocalServer socket;
    QVERIFY(plant(kind, path, &socket));
    const QByteArray good = calendar("Fresh");
    server->enqueue(served(good));

    // This does more than silence the warning: QTest fails the test if no message matches. Path
    // and reason are escaped because they are literal text inside a pattern, and a dot would
    // otherwise match anything.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("the cached copy is not used: .*") +
                                         QRegularExpression::escape(path) + QStringLiteral(".*") +
                                         QRegularExpression::escape(reason)));
    bool connected = false;
    {
        const Watchdog watchdog("reading the cached copy", std::chrono::seconds(60));
        connected = subscription->connectNow();
    }
    QVERIFY2(connected, qPrintable(subscription->lastError()));
    QCOMPARE(titles(*subscription), QStringList{QStringLiteral("Fresh")});
    if (replaced) {
        // isFile() follows links, so the second test is needed to know that the path itself is a
        // regular file now.
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QCOMPARE(readAll(path), good);
    } else if (kind == u"device") {
        // The link is left as it was, and the device behind it is still a device: the copy was
        // neither written through the link nor put in its place.
        QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/zero"));
        QVERIFY(!QFileInfo(QStringLiteral("/dev/zero")).isFile());
    } else {
        QVERIFY(QFileInfo(path).isDir());
    }
}

void TestSubscriptionSource::cachedCopyBehindALink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: the link is followed

    QTest::newRow("own link in own folder") << QStringLiteral("own") << QString();
    QTest::newRow("link of another user")
        << QStringLiteral("link owner") << QStringLiteral("symbolic link of another user");
    QTest::newRow("target of another user")
        << QStringLiteral("target owner") << QStringLiteral("a file of another user");
    QTest::newRow("cache folder shared with others")
        << QStringLiteral("shared folder") << QStringLiteral("is not yours alone");
}

void TestSubscriptionSource::cachedCopyBehindALink()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Matches both "link owner" and "target owner", the two kinds that need chown.
    if (kind.endsWith(u"owner") && !isRoot())
        QSKIP("a file of another user can only be made as root");

    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("copy.ics"));
    const QByteArray before = calendar("Linked");
    writeFile(target, before);
    {
        // Older than the fetch to come, which the connection waits for.
        QFile file(target);
        // Opened for reading and writing, so the content is kept; opening it for writing alone
        // would truncate it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }
    // The group's right to read is a marker: it must be gone when the link is followed and the
    // copy made private, and still be there when the link is refused.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    auto subscription = source(QStringLiteral("/cal.ics"));
    const QString path = subscription->cachePath();
    const QString folder = QFileInfo(path).absolutePath();
    // Makes only the parent. The cache folder itself is created below, either as a real folder or,
    // for the shared kind, as a link that could not be made over an existing folder.
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    if (kind == u"shared folder") {
        // A sticky folder anyone may write to, as /tmp is.
        QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 01777) == 0);
        QVERIFY(QFile::link(elsewhere.path(), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(target, path));
    }
    const QByteArray pathName = QFile::encodeName(path);
    // lchown() changes the link itself, whereas the chown() below changes what it points to. Each
    // gives one of the two to a user other than root, which this process is in these rows.
    if (kind == u"link owner")
        QVERIFY(::lchown(pathName.constData(), 65534, 65534) == 0);
    if (kind == u"target owner")
        QVERIFY(::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
    const QFileInfo targetBefore(target);

    const QByteArray fresh = calendar("Fresh");
    server->enqueue(served(fresh));
    // When the link is refused the reason must be printed as a warning, or QTest fails the row;
    // when it is followed no message is asked for.
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*") +
                                                              QRegularExpression::escape(reason)));
    QVERIFY(subscription->connectNow());
    QCOMPARE(titles(*subscription), QStringList{QStringLiteral("Fresh")});
    // The link survives in every row. A save that renamed a new file over it would have turned it
    // into a regular file.
    QVERIFY(QFileInfo(kind == u"shared folder" ? folder : path).isSymLink());
    if (reason.isEmpty()) {
        // Followed as before: the target holds the new copy, private.
        QCOMPARE(readAll(target), fresh);
        // The mask covers the bits of group and others in Qt's layout. The right given to the
        // group above is 0x0040 and lies within it, so this fails if the mode was left alone.
        QCOMPARE(QFileInfo(target).permissions() & 0x0077, QFile::Permissions());
    } else {
        // Neither rewritten nor made private.
        QCOMPARE(readAll(target), before);
        QCOMPARE(QFileInfo(target).permissions(), targetBefore.permissions());
        QCOMPARE(QFileInfo(target).ownerId(), targetBefore.ownerId());
        // Hidden files are listed too, so neither a copy nor a temporary file may have been made
        // in the folder behind the link.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("copy.ics")});
    }
}

void TestSubscriptionSource::fullDiskKeepsTheLastCopy()
{
    if (!isRoot())
        QSKIP("mounting a small filesystem to fill needs root");
    auto subscription = source(QStringLiteral("/cal.ics"));
    const QString path = subscription->cachePath();
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // The small filesystem is laid over the cache folder alone, so filling it affects nothing
    // else. It is mounted with mode 0700, since a folder open to others is refused, as the
    // shared-folder row of cachedCopyBehindALink() shows.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k,mode=0700"), QStringLiteral("tmpfs"),
                           folder}) != 0)
        QSKIP("no small filesystem could be mounted here");
    // Set up once the mount has succeeded, and run on every way out, including a QVERIFY that
    // fails halfway. The lazy unmount detaches the folder even if a file in it is still open.
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder});
    });

    const QByteArray good = calendar("Good");
    server->enqueue(served(good));
    QVERIFY(subscription->connectNow());
    // There must be a good copy on disk before it fills up; the rest of the test is about keeping
    // exactly these bytes.
    QCOMPARE(readAll(path), good);
    {
        QFile filler(folder + QStringLiteral("/filler"));
        // Unbuffered, so that a full disk shows at once as a short write. With a buffer the writes
        // would seem to succeed, and the loop would go on past the point where the space ran out.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }

    // Larger than what is left, twice: the good copy stays whole, and the full disk is told once.
    QSignalSpy told(SafeFile::notifier(), &SafeFile::diskFull);
    QByteArray padding;
    // Each line is 10 + 70 + 2 = 82 bytes, so 200 of them make 16,400. The filler stopped when a
    // block of 4096 no longer fitted, so a calendar of this size cannot fit either.
    for (int line = 0; line < 200; ++line)
        padding += "X-PADDING:" + QByteArray(70, 'p') + "\r\n";
    for (const char *title : {"Bigger", "Biggest"}) {
        server->enqueue(served(calendar(title, padding)));
        subscription->refresh();
        // The new calendar is shown although it could not be saved: a full disk costs the cached
        // copy its update, not the user the events.
        QTRY_COMPARE(titles(*subscription), QStringList{QString::fromLatin1(title)});
        QCOMPARE(readAll(path), good);
    }
    // Two saves failed, but the signal came once, so a disk that stays full does not bring a new
    // notice with each refresh.
    QCOMPARE(told.count(), 1);
    QVERIFY2(told.first().first().toString().contains(folder),
             qPrintable(told.first().first().toString()));
    QCOMPARE(SafeFile::diskFullProblem(), told.first().first().toString());
    // Nothing half-written is left behind.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({QFileInfo(path).fileName(), QStringLiteral("filler")}));
}

// Each row gives the calendar's own hint, the minutes set in the preferences and the minutes
// expected. A hint beats the preference in both directions, and without one the preference is used
// as it is.
void TestSubscriptionSource::refreshInterval_data()
{
    QTest::addColumn<QByteArray>("hint");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("minutes");

    QTest::newRow("none: hourly") << QByteArray() << 60 << 60;
    QTest::newRow("none: as the preferences say") << QByteArray() << 180 << 180;
    QTest::newRow("two hours") << QByteArray("REFRESH-INTERVAL;VALUE=DURATION:PT2H\r\n") << 60
                               << 120;
    QTest::newRow("the calendar's word first")
        << QByteArray("REFRESH-INTERVAL;VALUE=DURATION:PT2H\r\n") << 15 << 120;
    QTest::newRow("published TTL") << QByteArray("X-PUBLISHED-TTL:PT30M\r\n") << 60 << 30;
    // Hints are held between 15 minutes and a day: PT1M, one minute, is raised to 15, and P1W,
    // which is 10,080 minutes, is cut to 24 * 60 = 1440.
    QTest::newRow("too often") << QByteArray("REFRESH-INTERVAL;VALUE=DURATION:PT1M\r\n") << 60
                               << 15;
    QTest::newRow("too seldom") << QByteArray("X-PUBLISHED-TTL:P1W\r\n") << 60 << 24 * 60;
}

void TestSubscriptionSource::refreshInterval()
{
    QFETCH(QByteArray, hint);
    QFETCH(int, preferred);
    QFETCH(int, minutes);

    // Set in every row, including those where the hint wins, because the preference would
    // otherwise still hold the value of the row before.
    Preferences::setRefreshMinutes(preferred);
    server->enqueue(served(calendar("Hinted", hint)));
    auto subscription = source(QStringLiteral("/cal.ics"));
    QVERIFY(subscription->connectNow());
    // The interval is in milliseconds: the two-hour rows expect 120 * 60 * 1000 = 7,200,000.
    QCOMPARE(subscription->refreshInterval(), minutes * 60 * 1000);
}

// Creates the application object first and the test object after it, then runs the slots. The
// include that follows brings in the meta-object code, which must be compiled here because the
// class is declared in a source file and not in a header.
QTEST_MAIN(TestSubscriptionSource)
#include "tst_subscriptionsource.moc"
