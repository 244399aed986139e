/*
 * Drives CalDavSource over real connections, against a Radicale server for ordinary behaviour and
 * against TestServer with scripted replies for faults, redirects and sign-in schemes. A Client
 * bundles one source with signal spies, starts it and asks for the January 2027 page; the tests
 * wait on the spies and then compare events, error texts and the requests the server saw. One
 * Radicale is shared: alice's calendars are only read, while bob and carol own the ones that
 * change. init() empties the disk cache and marks the server's log, so request counts and cached
 * answers belong to one case.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimeZone>

#include <memory>

#include <sys/stat.h>

#include "keyring/accountcredentials.h"
#include "sources/caldav/caldavcache.h"
#include "sources/caldav/caldavsource.h"
#include "sources/network/transferlimits.h"
#include "support/radicaleserver.h"
#include "support/testserver.h"
#include "tests/support/testprocess.h"
#include "tests/support/watchdog.h"

// QVariant needs both: lastEvents() takes an EventList out of a spy, and the sign-in tests carry a
// Scheme in a data column.
Q_DECLARE_METATYPE(EventList)
Q_DECLARE_METATYPE(TestServer::Scheme)

namespace {

// Milliseconds, as an upper bound: the waits end as soon as their condition holds, so a generous
// value costs time only when a test fails.
constexpr int patience = 20000;

// The January 2027 page as the days table shows it, Monday first.
const QDate pageFirst(2026, 12, 28);
// Six whole weeks, 42 days: 4 in December, 31 in January and 7 in February.
const QDate pageLast(2027, 2, 7);

const QString alice = QStringLiteral("alice");
const QString aliceSecret = QStringLiteral("s3cret-alice");

QString dataFile(const QString &name)
{
    return QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + name;
}

QString serviceData(const char *name)
{
    return QStringLiteral(DATEWICK_SERVICE_DATA_DIR "/") + QLatin1String(name);
}

// Ends the program when the file is missing, since a helper that returns a value cannot use
// QVERIFY.
QByteArray fixture(const QString &name)
{
    QFile file(dataFile(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    return file.readAll();
}

// "2027-01-15 Trip to Lyon [Work]", sorted, so a failure prints the whole list.
QStringList describe(const EventList &events)
{
    QStringList lines;
    for (const Event &event : events) {
        QString line = event.date().toString(Qt::ISODate) + QLatin1Char(' ');
        // Only timed events have a valid time; all-day ones are listed without it.
        if (event.time().isValid())
            line += event.time().toString(QStringLiteral("HH:mm "));
        lines << line + event.title() + QStringLiteral(" [") + event.calendarName() +
                     QLatin1Char(']');
    }
    // The order in which calendars answer is not part of what is tested, so expected lists are
    // sorted as well before they are compared.
    lines.sort();
    return lines;
}

// One line in the form describe() gives an all-day event, returned as a list so that several days
// can be joined with +.
QStringList day(const char *date, const char *title, const char *calendar)
{
    return {QLatin1String(date) + QLatin1Char(' ') + QString::fromUtf8(title) +
            QStringLiteral(" [") + QLatin1String(calendar) + QLatin1Char(']')};
}

// One account's source, asked for the January page, with spies on what it says.
struct Client
{
    // The spies are attached before start(), so a signal sent from within start() is caught too:
    // plainHttpOnlyToLoopback() finds discovery finished as soon as the constructor returns.
    Client(const QUrl &address, const QString &user, const QString &password, bool timed = false)
        : source(address, user, password, timed), events(&source, &CalDavSource::eventsAvailable),
          discovered(&source, &CalDavSource::discoveryFinished),
          status(&source, &CalDavSource::statusChanged)
    {
        source.start();
        // Asked straight after the start, without waiting for discovery; the page's events arrive
        // once the calendars are known.
        source.requestEvents(pageFirst, pageLast);
    }
    // Discovery may have ended already, while the test waited for the kept marks.
    bool waitForDiscovery() { return !discovered.isEmpty() || discovered.wait(patience); }
    // Reads the flag of the latest discoveryFinished signal; false as well while none has come.
    bool found() const { return !discovered.isEmpty() && discovered.last().at(0).toBool(); }
    // Needs at least one eventsAvailable signal, so callers wait for that first: last() on an
    // empty spy is not allowed.
    EventList lastEvents() const { return events.last().at(0).value<EventList>(); }

    // Must stay ahead of the spies: members are built in the order of declaration, and the spies
    // connect to this object.
    CalDavSource source;
    QSignalSpy events;
    QSignalSpy discovered;
    QSignalSpy status;
};

ScriptedReply reply(int status, const QByteArray &reason, const HeaderList &headers = {},
                    const QByteArray &body = {})
{
    ScriptedReply r;
    r.status = status;
    r.reason = reason;
    r.headers = headers;
    r.body = body;
    return r;
}

// The wrapper declares DAV: as the default namespace and C for CalDAV, and the fragments put into
// it rely on both.
ScriptedReply multiStatus(const QByteArray &responses)
{
    return reply(207, "Multi-Status", {},
                 "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">" +
                     responses + "</multistatus>");
}

// The account's address names its calendar home.
ScriptedReply homeAt(const QByteArray &href)
{
    return multiStatus("<response><href>/</href><propstat><prop><C:calendar-home-set><href>" +
                       href +
                       "</href></C:calendar-home-set></prop><status>HTTP/1.1 200 OK</status>"
                       "</propstat></response>");
}

// The home lists these calendars of events.
ScriptedReply calendarsAt(const QList<QByteArray> &hrefs)
{
    // No display name is given, so the source falls back on the last part of the path: /h/a/ shows
    // up as "a" in the expected lines.
    QByteArray responses;
    for (const QByteArray &href : hrefs)
        responses += "<response><href>" + href +
                     "</href><propstat><prop><resourcetype><collection/><C:calendar/>"
                     "</resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>"
                     "</response>";
    return multiStatus(responses);
}

// The calendar text goes into the XML unescaped, so a fixture used here must not contain an
// ampersand or a "less than" sign.
ScriptedReply eventsOf(const QByteArray &icalendar)
{
    return multiStatus("<response><href>/h/a/e.ics</href><propstat><prop><C:calendar-data>" +
                       icalendar +
                       "</C:calendar-data></prop><status>HTTP/1.1 200 OK</status></propstat>"
                       "</response>");
}

QUrl addressOf(const TestServer &server)
{
    return QUrl(QStringLiteral("https://") + server.authority() + QLatin1Char('/'));
}

} // namespace

class TestCalDavSource : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void init();
    void discovery_data();
    void discovery();
    void calendarsMergedWithoutTasks();
    void seriesWithOverrideAndZonedEvents();
    void wrongPassword();
    void challenges_data();
    void challenges();
    void digestWithoutEntry_data();
    void digestWithoutEntry();
    void credentialsStayAtTheOrigin_data();
    void credentialsStayAtTheOrigin();
    void homeWithThousandsOfCalendars();
    void changedCalendarIsAskedForAgain();
    void alarmsBeyondThePageShown();
    void serverGone();
    void cachedCopyThatIsNoFile();
    void tls_data();
    void tls();
    void typedAddress_data();
    void typedAddress();
    void plainHttpOnlyToLoopback();
    void failuresInPlainWords_data();
    void failuresInPlainWords();
    void redirectToAnotherHostIsNotFollowed();
    void oneCalendarFailingKeepsTheOthers();
    void throughTheProxy();

private:
    // Started once in initTestCase() and left running; tests that need to stop a server or give it
    // a certificate start their own.
    RadicaleServer radicale;
};

void TestCalDavSource::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    TestServer::trustCertificate(serviceData("ca.pem"));

    QString why;
    // Skipping in initTestCase() skips the whole class, including the cases that need only
    // TestServer.
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    // The chain keeps the order: the accounts are set up before the server starts, and the first
    // failure leaves its reason in "why".
    if (!radicale.addUser(alice, aliceSecret, &why) ||
        !radicale.addUser(QStringLiteral("bob"), QStringLiteral("bob-pass"), &why) ||
        !radicale.addUser(QStringLiteral("carol"), QStringLiteral("carol-pass"), &why) ||
        !radicale.start(&why))
        QFAIL(qPrintable(why));
    QVERIFY(radicale.makeCalendar(alice, aliceSecret, QStringLiteral("/alice/work/"),
                                  QStringLiteral("Work")));
    QVERIFY(radicale.makeCalendar(alice, aliceSecret, QStringLiteral("/alice/home/"),
                                  QStringLiteral("Home")));
    // Holds to-dos only, so it must be neither listed among the calendars nor asked for events.
    QVERIFY(radicale.makeCalendar(alice, aliceSecret, QStringLiteral("/alice/tasks/"),
                                  QStringLiteral("Tasks"), {"VTODO"}));
    const QList<std::pair<const char *, const char *>> resources{
        {"/alice/work/trip.ics", "trip.ics"},
        {"/alice/work/yoga.ics", "yoga.ics"},
        {"/alice/work/dentist.ics", "dentist.ics"},
        {"/alice/home/birthday.ics", "birthday.ics"},
        {"/alice/tasks/taxes.ics", "taxes.ics"}};
    for (const auto &[path, file] : resources)
        QVERIFY2(
            radicale.put(alice, aliceSecret, QLatin1String(path), fixture(QLatin1String(file))),
            path);
}

void TestCalDavSource::init()
{
    // Each case starts without the answers an earlier one left on disk.
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    // requestCount() counts from this mark, which keeps the uploads and earlier cases out of the
    // numbers.
    radicale.markLog();
}

void TestCalDavSource::discovery_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("calendars");

    // In sorted order, since discovery() sorts the names it gets. The task list is absent on
    // purpose.
    const QStringList both{QStringLiteral("Home"), QStringLiteral("Work")};
    QTest::newRow("server root") << QStringLiteral("/") << both;
    QTest::newRow("principal") << QStringLiteral("/alice/") << both;
    // An address that is itself a calendar gives that calendar alone, not its neighbours in the
    // account.
    QTest::newRow("one calendar's own address")
        << QStringLiteral("/alice/work/") << QStringList{QStringLiteral("Work")};
    QTest::newRow("outside the account: the well-known address")
        << QStringLiteral("/nowhere/") << both;
}

void TestCalDavSource::discovery()
{
    QFETCH(QString, path);
    QFETCH(QStringList, calendars);

    Client client(radicale.url(path), alice, aliceSecret);
    QVERIFY(client.waitForDiscovery());
    QVERIFY2(client.found(), qPrintable(client.source.lastError()));
    QStringList names = client.source.calendarNames();
    names.sort();
    QCOMPARE(names, calendars);
    QVERIFY(client.source.description().contains(QStringLiteral("alice")));
    // The description is text for display: it names the user but must never contain the password.
    QVERIFY(!client.source.description().contains(aliceSecret));
}

void TestCalDavSource::calendarsMergedWithoutTasks()
{
    Client client(radicale.url(), alice, aliceSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!client.events.isEmpty(), patience);

    // The three-day trip counts as one event per day. The weekly Yoga falls on the 4th, 11th, 18th
    // and 25th, with the 11th replaced by the renamed one on the 13th.
    QStringList expected =
        day("2027-01-15", "Trip to Lyon", "Work") + day("2027-01-16", "Trip to Lyon", "Work") +
        day("2027-01-17", "Trip to Lyon", "Work") + day("2027-01-15", "Anna's birthday", "Home") +
        day("2027-01-04", "Yoga", "Work") + day("2027-01-13", "Yoga in the park", "Work") +
        day("2027-01-18", "Yoga", "Work") + day("2027-01-25", "Yoga", "Work");
    expected.sort();
    QCOMPARE(describe(client.lastEvents()), expected);
    QVERIFY(client.source.lastError().isEmpty());
    QVERIFY(client.source.lastUpdated().isValid());
    // One query per calendar that holds events; none for the task list.
    QCOMPARE(radicale.requestCount("REPORT"), 2);
    QCOMPARE(radicale.requestCount("REPORT", QStringLiteral("/alice/tasks/")), 0);
    // The two calendars were queried separately, yet the page is announced once, with the answers
    // merged.
    QCOMPARE(client.events.size(), 1);
}

void TestCalDavSource::seriesWithOverrideAndZonedEvents()
{
    // Opened at the work calendar's own address and with timed events on, so the dentist's
    // appointment is included.
    Client client(radicale.url(QStringLiteral("/alice/work/")), alice, aliceSecret, true);
    QTRY_VERIFY_WITH_TIMEOUT(!client.events.isEmpty(), patience);
    const QStringList lines = describe(client.lastEvents());

    // The override moves its occurrence from the 11th to the 13th and renames it.
    QVERIFY2(!lines.join(u'\n').contains(QStringLiteral("2027-01-11")),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(day("2027-01-13", "Yoga in the park", "Work").first()),
             qPrintable(lines.join(u'\n')));
    // The zoned event is shown at its local time, wherever the test runs.
    const QDateTime dentist(QDate(2027, 1, 21), QTime(9, 0), QTimeZone("Europe/Berlin"));
    // Derived from the same instant as the event. 09:00 in Berlin is 08:00 UTC in January, so a
    // machine set to UTC expects "2027-01-21 08:00 Dentist [Work]"; far from Berlin even the date
    // can differ.
    const QString expected = dentist.toLocalTime().date().toString(Qt::ISODate) + QLatin1Char(' ') +
                             dentist.toLocalTime().time().toString(QStringLiteral("HH:mm")) +
                             QStringLiteral(" Dentist [Work]");
    QVERIFY2(lines.contains(expected), qPrintable(lines.join(u'\n')));

    // Without timed events the same answers are shown again, from memory.
    radicale.markLog();
    // Switching the setting announces the page a second time. The expected list is the first one
    // without the dentist, and the count of zero queries shows that the answers were filtered, not
    // fetched again.
    client.source.setTimedEvents(false);
    QTRY_COMPARE(client.events.size(), 2);
    QStringList allDay = lines;
    allDay.removeAll(expected);
    QCOMPARE(describe(client.lastEvents()), allDay);
    QCOMPARE(radicale.requestCount("REPORT"), 0);
}

void TestCalDavSource::wrongPassword()
{
    Client client(radicale.url(), alice, QStringLiteral("not-the-password"));
    QVERIFY(client.waitForDiscovery());
    QVERIFY(!client.found());
    QVERIFY2(client.source.lastError().contains(
                 QStringLiteral("the server refused this user name and password")),
             qPrintable(client.source.lastError()));
    // The error is shown to the user, so the rejected password must not be repeated in it.
    QVERIFY(!client.source.lastError().contains(QStringLiteral("not-the-password")));
    QVERIFY(client.events.isEmpty());
    // Sent unasked, then once in answer to the challenge; no other address is tried.
    QCOMPARE(radicale.requestCount("PROPFIND"), 2);
}

void TestCalDavSource::challenges_data()
{
    QTest::addColumn<TestServer::Scheme>("scheme");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("challenges"); // -1: any, as long as the account works

    // No challenge at all, because the password goes out with the first request without being
    // asked for.
    QTest::newRow("Basic, right password") << TestServer::Scheme::Basic << aliceSecret << 0;
    // Two refusals: the unasked attempt and the one answer to the challenge.
    QTest::newRow("Basic, wrong password")
        << TestServer::Scheme::Basic << QStringLiteral("wrong") << 2;
    QTest::newRow("Digest only, right password") << TestServer::Scheme::Digest << aliceSecret << -1;
    QTest::newRow("Digest only, wrong password")
        << TestServer::Scheme::Digest << QStringLiteral("wrong") << 2;
}

void TestCalDavSource::challenges()
{
    QFETCH(TestServer::Scheme, scheme);
    QFETCH(QString, password);
    QFETCH(int, challenges);

    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    // The scheme is enforced by the server itself, ahead of the scripted replies: a refused
    // request does not use one up, which the request count below depends on.
    server.requireCredentials(scheme, alice.toUtf8(), aliceSecret.toUtf8());
    server.enqueue(homeAt("/h/"));
    server.enqueue(calendarsAt({"/h/a/"}));
    server.enqueue(eventsOf(fixture(QStringLiteral("newyear.ics"))));

    Client client(addressOf(server), alice, password);
    QVERIFY(client.waitForDiscovery());
    QList<RecordedRequest> requests = server.requests();
    if (password != aliceSecret) {
        QVERIFY(!client.found());
        QCOMPARE(client.source.lastError(),
                 server.authority() + QStringLiteral(": the server refused this user name and "
                                                     "password."));
        // The first request once, then once more in answer to its challenge; no other.
        QCOMPARE(requests.size(), 2);
        // The second request repeats the first. Trying the well-known address instead would only
        // present the same rejected password again.
        QCOMPARE(requests.at(0).target, requests.at(1).target);
        QCOMPARE(server.challengeCount(), challenges);
        return;
    }
    QVERIFY2(client.found(), qPrintable(client.source.lastError()));
    QTRY_VERIFY_WITH_TIMEOUT(!client.events.isEmpty(), patience);
    QCOMPARE(describe(client.lastEvents()), day("2027-01-01", "New Year", "a"));
    QVERIFY2(client.source.lastError().isEmpty(), qPrintable(client.source.lastError()));
    requests = server.requests();
    if (challenges >= 0)
        QCOMPARE(server.challengeCount(), challenges);
    // Every challenge answered once, at the first try.
    QCOMPARE(requests.size(), 3 + server.challengeCount());
    if (scheme == TestServer::Scheme::Digest) {
        // Once Digest let a request through, Basic is no longer sent unasked.
        qsizetype firstAccepted = 0;
        // Finds the first request that carries a Digest answer. The loop needs no bound: the
        // source was let in by a server that accepts nothing but Digest, so there is one.
        while (!requests.at(firstAccepted).header("Authorization").startsWith("Digest"))
            ++firstAccepted;
        for (qsizetype i = firstAccepted; i < requests.size(); ++i)
            QVERIFY(!requests.at(i).header("Authorization").startsWith("Basic"));
    }
}

void TestCalDavSource::digestWithoutEntry_data()
{
    QTest::addColumn<TestServer::Scheme>("scheme");
    QTest::addColumn<QString>("words");

    // The server calls each answer outdated and hands out a new nonce, which invites a client to
    // try again without end.
    QTest::newRow("every answer a stale nonce")
        << TestServer::Scheme::DigestStale << QStringLiteral("each answer");
    // The error has to name the algorithm, so that the user learns why a correct password does not
    // help.
    QTest::newRow("SHA-256 only") << TestServer::Scheme::DigestSha256 << QStringLiteral("SHA-256");
}

// A server whose challenge is never met: a handful of requests, then words
// that say why, never a loop until the transfer's deadline.
void TestCalDavSource::digestWithoutEntry()
{
    QFETCH(TestServer::Scheme, scheme);
    QFETCH(QString, words);

    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    server.requireCredentials(scheme, alice.toUtf8(), aliceSecret.toUtf8());
    // No reply is queued, because no request ever gets past the challenge.
    Client client(addressOf(server), alice, aliceSecret);
    QVERIFY(client.waitForDiscovery());
    QVERIFY(!client.found());
    const QString error = client.source.lastError();
    QVERIFY2(error.contains(words) && error.contains(server.authority()), qPrintable(error));
    QVERIFY(!error.contains(aliceSecret));
    // Nothing more is sent afterwards (a loop sends hundreds a second).
    QTest::qWait(500);
    // The limit comes from the constant the credentials code itself uses, so the test follows when
    // that number changes.
    QVERIFY2(server.requests().size() <= AccountCredentials::sendsPerRequest + 1,
             qPrintable(QString::number(server.requests().size())));
}

void TestCalDavSource::credentialsStayAtTheOrigin_data()
{
    QTest::addColumn<QList<ScriptedReply>>("replies");
    QTest::addColumn<QString>("words"); // OTHER: the other port's origin

    // The second server's port is not known while the rows are built, so OTHER stands in until the
    // test replaces it in bodies, headers and expected words.
    const QByteArray other = "https://127.0.0.1:OTHER";
    QTest::newRow("calendar home on another port")
        << QList<ScriptedReply>{homeAt(other + "/h/")}
        << QStringLiteral("keeps the calendars on another port (127.0.0.1:OTHER)");
    // One good calendar is listed beside the foreign one. Only the two scripted requests may
    // arrive, so not even /h/a/ is queried.
    QTest::newRow("a calendar listed on another port")
        << QList<ScriptedReply>{homeAt("/h/"), calendarsAt({"/h/a/", other + "/h/b/"})}
        << QStringLiteral("enter 127.0.0.1:OTHER as the server address");
    QTest::newRow("307 to another port")
        << QList<ScriptedReply>{reply(307, "Temporary Redirect", {{"Location", other + "/dav/"}})}
        << QStringLiteral("redirected to another port (127.0.0.1:OTHER); Datewick does not "
                          "follow it with your password");
    // Discovery succeeds here and the redirect meets the event query, the third request.
    QTest::newRow("the calendar query sent on to another port")
        << QList<ScriptedReply>{homeAt("/h/"), calendarsAt({"/h/a/"}),
                                reply(307, "Temporary Redirect", {{"Location", other + "/h/a/"}})}
        << QStringLiteral("redirected to another port (127.0.0.1:OTHER)");
}

void TestCalDavSource::credentialsStayAtTheOrigin()
{
    QFETCH(QList<ScriptedReply>, replies);
    QFETCH(QString, words);

    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    TestServer otherPort(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen() && otherPort.listen());
    const QByteArray port = QByteArray::number(otherPort.port());
    // Takes each reply by value, since the placeholder is replaced in the copy before it is
    // queued.
    for (ScriptedReply r : std::as_const(replies)) {
        r.body.replace("OTHER", port);
        for (auto &header : r.headers)
            header.second.replace("OTHER", port);
        server.enqueue(r);
    }
    // The other port would answer properly and asks for no password, so a source that went there
    // would get events and be caught by the checks below.
    otherPort.enqueue(calendarsAt({"/h/a/"}));
    otherPort.enqueue(eventsOf(fixture(QStringLiteral("newyear.ics"))));

    Client client(addressOf(server), alice, aliceSecret);
    words.replace(QStringLiteral("OTHER"), QString::fromLatin1(port));
    // Waits for the error text and not for discovery, which in the last row ends well before the
    // query fails.
    QTRY_VERIFY_WITH_TIMEOUT(client.source.lastError().contains(words), patience);
    QVERIFY(client.events.isEmpty());
    // One request per scripted reply: nothing is retried after the refusal.
    QCOMPARE(server.requests().size(), replies.size());
    // Nothing at all goes there: it would carry the password.
    QCOMPARE(otherPort.requests().size(), 0);
}

void TestCalDavSource::homeWithThousandsOfCalendars()
{
    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    server.enqueue(homeAt("/h/"));
    QList<QByteArray> hrefs;
    // Far more than the source takes on; the paths run from /h/c0/ to /h/c2999/.
    for (int i = 0; i < 3000; ++i)
        hrefs << "/h/c" + QByteArray::number(i) + '/';
    server.enqueue(calendarsAt(hrefs));
    // Slow enough answers that unbounded queries would pile up.
    for (int i = 0; i < 100; ++i)
        server.enqueue(
            ScriptedReply::delayed(eventsOf(fixture(QStringLiteral("newyear.ics"))), 20));

    Client client(addressOf(server), alice, aliceSecret);
    // Becomes valid when the round of queries is complete, so the counts below are final.
    QTRY_VERIFY_WITH_TIMEOUT(client.source.lastUpdated().isValid(), patience);
    const auto reports = [&server] {
        const QList<RecordedRequest> requests = server.requests();
        return std::count_if(requests.cbegin(), requests.cend(),
                             [](const RecordedRequest &r) { return r.method == "REPORT"; });
    };
    // The cap on calendars. 100 event answers are queued, so a 51st query would be answered and
    // counted as well.
    QCOMPARE(reports(), 50);
    // Gives late queries time to appear before the count is taken again.
    QTest::qWait(200);
    QCOMPARE(reports(), 50);
    // At most four queries may be open at a time, and the next check asks for more than one, so
    // that running them strictly one after another fails too.
    QVERIFY2(server.mostOutstanding() <= 4, qPrintable(QString::number(server.mostOutstanding())));
    QVERIFY(server.mostOutstanding() > 1);
    QCOMPARE(client.source.calendarNames().size(), 50);
    QVERIFY2(client.source.notes().contains(
                 QStringLiteral("127.0.0.1 lists 3000 calendars with events; Datewick shows the "
                                "first 50, in the order the server lists them.")),
             qPrintable(client.source.notes().join(u'\n')));
    // The description names the first eight calendars, c0 to c7, and counts the rest: 50 - 8 = 42.
    QVERIFY2(client.source.description().endsWith(QStringLiteral("c6, c7, and 42 more)")),
             qPrintable(client.source.description()));
}

void TestCalDavSource::changedCalendarIsAskedForAgain()
{
    const QString bob = QStringLiteral("bob");
    const QString bobPass = QStringLiteral("bob-pass");
    QVERIFY(radicale.makeCalendar(bob, bobPass, QStringLiteral("/bob/plans/"),
                                  QStringLiteral("Plans")));
    // Stays empty. It accounts for the second query in the counts and shows that an unchanged
    // calendar is left alone later on.
    QVERIFY(radicale.makeCalendar(bob, bobPass, QStringLiteral("/bob/quiet/"),
                                  QStringLiteral("Quiet")));
    QVERIFY(radicale.put(bob, bobPass, QStringLiteral("/bob/plans/newyear.ics"),
                         fixture(QStringLiteral("newyear.ics"))));
    radicale.markLog();

    Client client(radicale.url(), bob, bobPass);
    QTRY_VERIFY_WITH_TIMEOUT(!client.events.isEmpty(), patience);
    QCOMPARE(describe(client.lastEvents()), day("2027-01-01", "New Year", "Plans"));
    QCOMPARE(radicale.requestCount("REPORT"), 2);

    // Nothing changed: the calendars are listed again and no query is sent.
    const auto refreshed = [&client] {
        // Cleared before the refresh, so an old signal cannot pass for the new one; the result is
        // false when no status comes in time.
        client.status.clear();
        client.source.refresh();
        return client.status.wait(patience);
    };
    radicale.markLog();
    QVERIFY(refreshed());
    QVERIFY(client.source.lastError().isEmpty());
    // One listing is enough to see that nothing changed: neither the principal nor the home is
    // looked up again.
    QCOMPARE(radicale.requestCount("PROPFIND"), 1);
    QCOMPARE(radicale.requestCount("REPORT"), 0);
    // A refresh without changes does not announce the page again.
    QCOMPARE(client.events.size(), 1);

    // Another page, then back: the first page is still current.
    client.source.requestEvents(QDate(2027, 2, 1), QDate(2027, 3, 14));
    QTRY_COMPARE_WITH_TIMEOUT(client.events.size(), 2, patience);
    // Going back announces the January page at once from the answers kept. The two queries counted
    // below were sent for the February page, one for each calendar.
    client.source.requestEvents(pageFirst, pageLast);
    QTRY_COMPARE_WITH_TIMEOUT(client.events.size(), 3, patience);
    QCOMPARE(describe(client.lastEvents()), day("2027-01-01", "New Year", "Plans"));
    QCOMPARE(radicale.requestCount("REPORT"), 2);

    // One calendar changes: only it is asked for again.
    QVERIFY(radicale.put(bob, bobPass, QStringLiteral("/bob/plans/trip.ics"),
                         fixture(QStringLiteral("trip.ics"))));
    radicale.markLog();
    // Remembered because the status can arrive before the new events do, hence the waiting
    // comparison after the refresh.
    const int before = client.events.size();
    QVERIFY(refreshed());
    QTRY_COMPARE_WITH_TIMEOUT(client.events.size(), before + 1, patience);
    QCOMPARE(radicale.requestCount("REPORT"), 1);
    QCOMPARE(radicale.requestCount("REPORT", QStringLiteral("/bob/plans/")), 1);
    QStringList expected =
        day("2027-01-01", "New Year", "Plans") + day("2027-01-15", "Trip to Lyon", "Plans") +
        day("2027-01-16", "Trip to Lyon", "Plans") + day("2027-01-17", "Trip to Lyon", "Plans");
    expected.sort();
    QCOMPARE(describe(client.lastEvents()), expected);
}

// The reminders' days are fetched whichever page is shown, and an answer the
// calendar has changed since reminds no more.
void TestCalDavSource::alarmsBeyondThePageShown()
{
    const QString carol = QStringLiteral("carol");
    const QString carolPass = QStringLiteral("carol-pass");
    QVERIFY(radicale.makeCalendar(carol, carolPass, QStringLiteral("/carol/work/"),
                                  QStringLiteral("Work")));
    // Builds an hour's meeting with a reminder 15 minutes ahead. The UID never changes, so a
    // second upload to the same path moves the meeting instead of adding another.
    const auto meeting = [](const QByteArray &start) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\n"
               "UID:meeting@datewick.test\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:" +
               start +
               "\r\nDURATION:PT1H\r\nSUMMARY:Meeting\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
               "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    QVERIFY(radicale.put(carol, carolPass, QStringLiteral("/carol/work/meeting.ics"),
                         meeting("20270310T090000Z")));
    Client client(radicale.url(), carol, carolPass);
    // The spy holds signals, not events: nothing of carol's falls in January, and the empty page
    // is announced all the same.
    QTRY_VERIFY_WITH_TIMEOUT(!client.events.isEmpty(), patience);

    // January is shown; the reminders ask for a day in March.
    QSignalSpy alarms(&client.source, &EventSource::alarmsAvailable);
    const QDateTime from(QDate(2027, 3, 10), QTime(0, 0), QTimeZone::utc());
    // Asks for one day's alarms and returns them as text. qWaitFor() looks at its condition before
    // it waits, so an answer given within requestAlarms() counts too; after a timeout a marker
    // line makes the comparison fail readably.
    const auto asked = [&] {
        alarms.clear();
        client.source.requestAlarms(from, from.addDays(1), 0);
        QStringList got;
        if (!QTest::qWaitFor([&] { return !alarms.isEmpty(); }, patience))
            return QStringList{QStringLiteral("(no answer)")};
        for (const Alarm &alarm : alarms.last().at(0).value<AlarmList>())
            got << alarm.title + QLatin1Char(' ') + alarm.when.toUTC().toString(Qt::ISODate) +
                       QStringLiteral(" [") + alarm.calendarName + QLatin1Char(']');
        return got;
    };
    // The meeting starts at 09:00 UTC and the trigger is 15 minutes earlier, so the alarm is due
    // at 08:45.
    QCOMPARE(asked(), QStringList{QStringLiteral("Meeting 2027-03-10T08:45:00Z [Work]")});
    radicale.markLog();
    // Asked again, the answer kept serves.
    QCOMPARE(asked(), QStringList{QStringLiteral("Meeting 2027-03-10T08:45:00Z [Work]")});
    QCOMPARE(radicale.requestCount("REPORT"), 0);

    // Moved on the server: after the refresh it reminds at the new time only.
    QVERIFY(radicale.put(carol, carolPass, QStringLiteral("/carol/work/meeting.ics"),
                         meeting("20270310T100000Z")));
    client.status.clear();
    client.source.refresh();
    // The refresh has to end first, because it is what finds that the calendar has changed and the
    // kept answer is out of date.
    QVERIFY(client.status.wait(patience));
    QCOMPARE(asked(), QStringList{QStringLiteral("Meeting 2027-03-10T09:45:00Z [Work]")});
}

void TestCalDavSource::serverGone()
{
    // A server of its own, because the test stops it; the shared one must keep running for the
    // other cases.
    RadicaleServer server;
    QString why;
    QVERIFY2(server.addUser(alice, aliceSecret, &why) && server.start(&why), qPrintable(why));
    QVERIFY(server.makeCalendar(alice, aliceSecret, QStringLiteral("/alice/cal/"),
                                QStringLiteral("Cal")));
    QVERIFY(server.put(alice, aliceSecret, QStringLiteral("/alice/cal/trip.ics"),
                       fixture(QStringLiteral("trip.ics"))));
    // Taken while the server runs and used again later: the cached answers are found only under
    // the same address and user.
    const QUrl address = server.url();
    const QStringList trip = day("2027-01-15", "Trip to Lyon", "Cal") +
                             day("2027-01-16", "Trip to Lyon", "Cal") +
                             day("2027-01-17", "Trip to Lyon", "Cal");

    // Held by pointer so that the first client can be ended midway, before its file is inspected
    // and a new start is played through.
    auto first = std::make_unique<Client>(address, alice, aliceSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!first->events.isEmpty(), patience);
    QCOMPARE(describe(first->lastEvents()), trip);
    const QDateTime updated = first->source.lastUpdated();

    // A failed refresh keeps the marks and says why.
    server.stop();
    first->status.clear();
    first->source.refresh();
    QVERIFY(first->status.wait(patience));
    QVERIFY(!first->source.lastError().isEmpty());
    // Still the time of the last success; a failed attempt does not move it.
    QCOMPARE(first->source.lastUpdated(), updated);
    QCOMPARE(first->events.size(), 1);
    first.reset();

    // The answers were kept for the owner's eyes only, without the password.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/caldav");
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    // One account, one file, even though the source made several requests.
    QCOMPARE(files.size(), 1);
    // The mask keeps the owner, group and other digits and leaves out the "user" digit (0x0700),
    // which describes whoever runs the test. What remains must be read and write for the owner
    // alone.
    QCOMPARE(files.first().permissions() & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folder also needs the owner's execute bit, without which its files could not be opened.
    QCOMPARE(QFileInfo(folder).permissions() & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile cached(files.first().filePath());
    // Opened for writing as well, since the same handle shortens the file further down.
    QVERIFY(cached.open(QIODevice::ReadWrite));
    QVERIFY(!cached.readAll().contains(aliceSecret.toUtf8()));

    // Started again with the server gone: the marks come from disk before the network fails.
    Client second(address, alice, aliceSecret);
    QTRY_COMPARE(second.events.size(), 1);
    QCOMPARE(describe(second.lastEvents()), trip);
    QVERIFY(second.waitForDiscovery());
    QVERIFY(!second.found());
    QVERIFY(!second.source.lastError().isEmpty());
    // The failure neither withdraws the marks nor announces them a second time.
    QCOMPARE(second.events.size(), 1);

    // A copy cut short is not believed, and nothing else breaks.
    QVERIFY(cached.resize(cached.size() / 2));
    cached.close();
    Client third(address, alice, aliceSecret);
    QVERIFY(third.waitForDiscovery());
    QVERIFY(third.events.isEmpty());
}

void TestCalDavSource::cachedCopyThatIsNoFile()
{
    // A FIFO blocks an open for reading until someone writes to it.
    const QString path = CalDavCache(radicale.url(), alice).fileName();
    // init() removed the cache folder, so it has to be made before the FIFO can be placed in it.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // The warning is required, not just tolerated: QtTest fails the case when an announced message
    // does not come. The path is escaped because its dots would otherwise match any character.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("the cached copy is not used: ") +
                                            QRegularExpression::escape(path) +
                                            QStringLiteral(" is not a regular file")));
    // Built by hand, since a Client would call start() in its constructor, before the watchdog is
    // set.
    CalDavSource source(radicale.url(), alice, aliceSecret, false);
    QSignalSpy events(&source, &CalDavSource::eventsAvailable);
    {
        // A blocked open would stop the event loop, and with it the timeout of QTRY_VERIFY. The
        // watchdog works without the loop, and its 60 seconds exceed the 20 of "patience", so an
        // ordinary failure is reported first.
        const Watchdog watchdog("reading the cached answers", std::chrono::seconds(60));
        source.start();
        source.requestEvents(pageFirst, pageLast);
        QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), patience);
    }
    // The answers that came take its place.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).isFile(), patience);
}

void TestCalDavSource::tls_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("trusted");

    // The first column is the stem of a file pair: a .pem certificate and a .key file of the same
    // name.
    QTest::newRow("certificate of the trusted CA") << QStringLiteral("server") << true;
    QTest::newRow("self-signed certificate") << QStringLiteral("untrusted") << false;
}

void TestCalDavSource::tls()
{
    QFETCH(QString, certificate);
    QFETCH(bool, trusted);

    RadicaleServer server;
    // The last argument is the certificate that vouches for the server's own. A self-signed one
    // vouches for itself, so the test can fill the server although the source has never been told
    // to accept it.
    server.useTls(serviceData("") + certificate + QStringLiteral(".pem"),
                  serviceData("") + certificate + QStringLiteral(".key"),
                  trusted ? serviceData("ca.pem") : serviceData("untrusted.pem"));
    QString why;
    QVERIFY2(server.addUser(alice, aliceSecret, &why) && server.start(&why), qPrintable(why));
    QVERIFY(server.makeCalendar(alice, aliceSecret, QStringLiteral("/alice/cal/"),
                                QStringLiteral("Cal")));
    QVERIFY(server.put(alice, aliceSecret, QStringLiteral("/alice/cal/newyear.ics"),
                       fixture(QStringLiteral("newyear.ics"))));
    // Marks the log after the setup requests, so that a count of 0 speaks of the client alone.
    server.markLog();

    Client client(server.url(), alice, aliceSecret);
    QCOMPARE(client.source.description().contains(QStringLiteral("127.0.0.1")), true);
    QVERIFY(client.waitForDiscovery());
    if (trusted) {
        QVERIFY2(client.found(), qPrintable(client.source.lastError()));
        QTRY_VERIFY_WITH_TIMEOUT(!client.events.isEmpty(), patience);
        QCOMPARE(describe(client.lastEvents()), day("2027-01-01", "New Year", "Cal"));
    } else {
        QVERIFY(!client.found());
        QVERIFY2(
            client.source.lastError().contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
            qPrintable(client.source.lastError()));
        // The handshake failed before any request reached the server.
        QCOMPARE(server.requestCount("PROPFIND"), 0);
    }
}

void TestCalDavSource::typedAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");

    // Without a scheme https is assumed, and an empty path becomes the root.
    QTest::newRow("host alone") << QStringLiteral("cloud.example.org")
                                << QStringLiteral("https://cloud.example.org/");
    QTest::newRow("host, port and path, blanks around")
        << QStringLiteral("  caldav.example.com:8443/dav/ ")
        << QStringLiteral("https://caldav.example.com:8443/dav/");
    // A complete address is taken as typed: no slash is added to a path that has none.
    QTest::newRow("full DAV address") << QStringLiteral("https://cloud.example.org/remote.php/dav")
                                      << QStringLiteral("https://cloud.example.org/remote.php/dav");
    // http is kept when it is typed; which hosts may use it is decided later, by the source.
    QTest::newRow("loopback over http")
        << QStringLiteral("http://127.0.0.1:5232") << QStringLiteral("http://127.0.0.1:5232/");
    QTest::newRow("nothing") << QStringLiteral(" ") << QString();
}

void TestCalDavSource::typedAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QCOMPARE(CalDavSource::serverUrl(typed).toString(), address);
}

void TestCalDavSource::plainHttpOnlyToLoopback()
{
    Client client(QUrl(QStringLiteral("http://calendar.example/dav/")), alice, aliceSecret);
    // Already there without waiting: the refusal happens inside start(), before the network is
    // used.
    QCOMPARE(client.discovered.size(), 1);
    QVERIFY(!client.found());
    QVERIFY2(client.source.lastError().contains(QStringLiteral("only over https")),
             qPrintable(client.source.lastError()));
    // Nothing was sent, so the password never travelled in the clear.
    QCOMPARE(client.source.requestCount(), 0);
}

void TestCalDavSource::failuresInPlainWords_data()
{
    QTest::addColumn<QList<ScriptedReply>>("replies");
    QTest::addColumn<QString>("words");

    const HeaderList html{{"Content-Type", "text/html"}};
    // Two replies, because a refusal at the typed address makes the source try the well-known one
    // before it gives up.
    QTest::newRow("403 at the address and the well-known one")
        << QList<ScriptedReply>{reply(403, "Forbidden"), reply(403, "Forbidden")}
        << QStringLiteral("refused access to the calendars (403 Forbidden)");
    QTest::newRow("404 at the address and the well-known one")
        << QList<ScriptedReply>{reply(404, "Not Found"), reply(404, "Not Found")}
        << QStringLiteral("has nothing at this address (404 Not Found)");
    // A single reply: a server error ends discovery at once, with no second address tried.
    QTest::newRow("500") << QList<ScriptedReply>{reply(500, "Internal Server Error")}
                         << QStringLiteral(
                                "failed with an error of its own (500 Internal Server Error)");
    // An ordinary page answers with 200 but no multistatus, and the well-known address does not
    // accept the method; together they must read as "not CalDAV", not as a bare 405.
    QTest::newRow("a web site, not CalDAV")
        << QList<ScriptedReply>{reply(200, "OK", html, "<html>Welcome</html>"),
                                reply(405, "Method Not Allowed", html, "<html>No</html>")}
        << QStringLiteral("does not answer as a CalDAV server");
    ScriptedReply oversized = reply(207, "Multi-Status", {}, "<multistatus xmlns=\"DAV:\"/>");
    // The length announced is one byte over the cap while the body stays tiny, so the refusal has
    // to come from the announcement and no large transfer is needed.
    oversized.announcedLength = TransferLimits::calendarReplyCap + 1;
    QTest::newRow("an answer beyond the size cap")
        << QList<ScriptedReply>{oversized} << QStringLiteral("was abandoned");
    // The address is refused on sight: one request is made and the named host is not contacted.
    QTest::newRow("calendar home on another host")
        << QList<ScriptedReply>{reply(
               207, "Multi-Status", {},
               "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
               "<href>/</href><propstat><prop><C:calendar-home-set>"
               "<href>https://p07-caldav.example.net/123/calendars/</href></C:calendar-home-set>"
               "</prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>")}
        << QStringLiteral("keeps the calendars on another host (p07-caldav.example.net)");
    // The home is valid, but its only calendar accepts nothing but VTODO, which has to read
    // differently from a home that cannot be found.
    QTest::newRow("home lists no calendar of events")
        << QList<ScriptedReply>{reply(207, "Multi-Status", {},
                                      "<multistatus xmlns=\"DAV:\" "
                                      "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
                                      "<href>/</href><propstat><prop><C:calendar-home-set><href>/h/"
                                      "</href>"
                                      "</C:calendar-home-set></prop><status>HTTP/1.1 200 "
                                      "OK</status></propstat>"
                                      "</response></multistatus>"),
                                reply(
                                    207, "Multi-Status", {},
                                    "<multistatus xmlns=\"DAV:\" "
                                    "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
                                    "<href>/h/todo/</"
                                    "href><propstat><prop><resourcetype><collection/><C:calendar/>"
                                    "</resourcetype><C:supported-calendar-component-set><C:comp "
                                    "name=\"VTODO\"/>"
                                    "</C:supported-calendar-component-set></prop><status>HTTP/1.1 "
                                    "200 OK</status>"
                                    "</propstat></response></multistatus>")}
        << QStringLiteral("holds no calendar with events");
}

void TestCalDavSource::failuresInPlainWords()
{
    QFETCH(QList<ScriptedReply>, replies);
    QFETCH(QString, words);

    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    for (const ScriptedReply &r : replies)
        server.enqueue(r);
    Client client(QUrl(QStringLiteral("https://") + server.authority() + QLatin1Char('/')), alice,
                  aliceSecret);
    QVERIFY(client.waitForDiscovery());
    QVERIFY(!client.found());
    QVERIFY2(client.source.lastError().contains(words), qPrintable(client.source.lastError()));
    // Ties the number of requests to the script: fewer would mean that a step was skipped, more
    // that the source went on after the failure.
    QCOMPARE(server.requests().size(), replies.size());
}

void TestCalDavSource::redirectToAnotherHostIsNotFollowed()
{
    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    // "localhost" is the same machine under another name: another host all the same.
    const QByteArray elsewhere = "https://localhost:" + QByteArray::number(server.port()) + "/dav/";
    server.enqueue(reply(404, "Not Found"));
    // This second reply goes to the well-known address, which is tried because of the 404 before
    // it. The target uses the same port, so a followed redirect would reach this very server and
    // show up as a third request.
    server.enqueue(reply(301, "Moved Permanently", {{"Location", elsewhere}}));

    Client client(QUrl(QStringLiteral("https://") + server.authority() + QStringLiteral("/cal/")),
                  alice, aliceSecret);
    QVERIFY(client.waitForDiscovery());
    QVERIFY(!client.found());
    QVERIFY2(client.source.lastError().contains(QStringLiteral("another host (localhost)")),
             qPrintable(client.source.lastError()));
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).target, QByteArray("/.well-known/caldav"));
    // The Host header tells under which name the server was addressed; "localhost" would mean that
    // the redirect had been followed.
    for (const RecordedRequest &request : requests)
        QVERIFY(request.header("Host").startsWith("127.0.0.1"));
}

void TestCalDavSource::throughTheProxy()
{
    const QString microsocks = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
    if (microsocks.isEmpty())
        QSKIP("microsocks is not installed");
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // Releases the port, first to be a dead proxy address and later to be taken by microsocks.
    probe.close();
    const QNetworkProxy proxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), port);

    // Nothing listens there yet: the account is not reached around the proxy.
    {
        CalDavSource source(radicale.url(), alice, aliceSecret, false);
        QSignalSpy discovered(&source, &CalDavSource::discoveryFinished);
        // The proxy has to be in place before start() sends the first request, which is why no
        // Client is used here.
        source.setProxy(proxy);
        source.start();
        QVERIFY(discovered.wait(patience));
        QVERIFY(!discovered.first().at(0).toBool());
        // Radicale itself is up, so a source that ignored the proxy would have left requests in
        // its log.
        QCOMPARE(radicale.requestCount("PROPFIND"), 0);
    }

    QProcess socks;
    socks.start(microsocks, {QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("-p"), QString::number(port)});
    QVERIFY(socks.waitForStarted());
    // The macro evaluates its expression again and again, so the lambda, called on the spot, makes
    // a new connection attempt each time until microsocks listens.
    QTRY_VERIFY_WITH_TIMEOUT(
        [port] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(1000);
        }(),
        patience);
    CalDavSource source(radicale.url(), alice, aliceSecret, false);
    QSignalSpy events(&source, &CalDavSource::eventsAvailable);
    source.setProxy(proxy);
    source.start();
    source.requestEvents(pageFirst, pageLast);
    QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), patience);
    QVERIFY2(source.lastError().isEmpty(), qPrintable(source.lastError()));
    // Ended and waited for here, so that the QProcess is not destroyed while its program still
    // runs.
    socks.kill();
    socks.waitForFinished();
}

void TestCalDavSource::oneCalendarFailingKeepsTheOthers()
{
    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    const QByteArray ns = "xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"";
    server.enqueue(
        reply(207, "Multi-Status", {},
              "<multistatus " + ns +
                  "><response><href>/</href><propstat><prop>"
                  "<C:calendar-home-set><href>/h/</href></C:calendar-home-set></prop>"
                  "<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>"));
    QByteArray calendars = "<multistatus " + ns + ">";
    // Two calendars, /h/a/ and /h/b/, this time with display names, A and B.
    for (const char *name : {"a", "b"})
        calendars += QByteArray("<response><href>/h/") + name +
                     "/</href><propstat><prop><resourcetype><collection/><C:calendar/>"
                     "</resourcetype><displayname>" +
                     QByteArray(name).toUpper() +
                     "</displayname></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
    server.enqueue(reply(207, "Multi-Status", {}, calendars + "</multistatus>"));
    // The two queries go out together: whichever comes first is answered.
    server.enqueue(reply(207, "Multi-Status", {},
                         "<multistatus " + ns +
                             "><response><href>/h/x/trip.ics</href><propstat>"
                             "<prop><C:calendar-data>" +
                             fixture(QStringLiteral("trip.ics")) +
                             "</C:calendar-data></prop><status>HTTP/1.1 200 OK</status></propstat>"
                             "</response></multistatus>"));
    // Goes to whichever query arrives second, so either calendar may be the one that fails.
    server.enqueue(reply(503, "Service Unavailable"));

    Client client(QUrl(QStringLiteral("https://") + server.authority() + QLatin1Char('/')), alice,
                  aliceSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!client.events.isEmpty(), patience);
    const EventList events = client.lastEvents();
    // The trip's three days, all from the calendar that was answered. Its name is not certain, so
    // the loop only checks that the three agree.
    QCOMPARE(events.size(), 3);
    for (const Event &event : events)
        QCOMPARE(event.calendarName(), events.first().calendarName());
    // The failure is still reported although there are events to show.
    QVERIFY2(client.source.lastError().contains(QStringLiteral("503 Service Unavailable")),
             qPrintable(client.source.lastError()));
    // Home, calendar list and one query for each calendar; the failed one is not repeated.
    QCOMPARE(server.requests().size(), 4);
}

QTEST_MAIN(TestCalDavSource)
#include "tst_caldavsource.moc"
