/*
 * Exercises AuthService::login() against a local TLS server that plays back prepared answers. A
 * test starts a server with newServer(), which also points the service at it through an
 * environment variable, queues one or more replies and calls login(), which returns once the
 * outcome is known. The checks then compare the result, token and error text with what the server
 * recorded. The server has to be set up before the login, and cleanup() takes the per-test
 * variables away again.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include "sources/classic/authservice.h"
#include "support/testserver.h"

namespace {

// The directory comes from the build as a string literal, which the compiler joins with the slash.
QString dataFile(const char *name)
{
    return QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + QLatin1String(name);
}

// The project's own traces.
QString trace(const char *name)
{
    return QStringLiteral(DATEWICK_TEST_DATA_DIR "/gdata/") + QLatin1String(name);
}

// These files may be absent on a machine, unlike the project's own; recordedTraces_data() looks
// for one before using them.
QString recordedTrace(const char *name)
{
    return QStringLiteral(DATEWICK_FIXTURES_DIR "/gdata/") + QLatin1String(name);
}

// Sets the content type and body and leaves the rest of the reply, its status included, at the
// defaults of ScriptedReply.
ScriptedReply textReply(const QByteArray &body)
{
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "text/plain"}};
    reply.body = body;
    return reply;
}

} // namespace

class TestAuthService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void requestOnTheWire_data();
    void requestOnTheWire();
    void replies_data();
    void replies();
    void recordedTraces_data();
    void recordedTraces();
    void hostileAnswers_data();
    void hostileAnswers();
    void failedLoginClearsEarlierToken_data();
    void failedLoginClearsEarlierToken();
    void unreachableHost();
    void silentServerTimesOut();
    void untrustedCertificateSendsNoPassword();
    void secondLoginWhileWaitingIsRefused();

private:
    // The name selects a pair of files, such as server.pem and server.key.
    TestServer *newServer(const char *certificate = "server");
};

// Runs once, before the first test. The names and version set here end up in the request as
// source=Home-Datewick-1.0.7, so changing one means changing the expected bodies too.
void TestAuthService::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));
    // Makes certificates issued by the test authority acceptable; without it the logins that
    // should succeed would fail in the handshake.
    TestServer::trustCertificate(dataFile("ca.pem"));
    // One second without data ends a transfer, which keeps the silent-server test short. cleanup()
    // leaves this variable set, so it holds for all tests.
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "1000");
}

// Called after each test function and each data row. A host or deadline left behind would carry
// over into a test that sets none.
void TestAuthService::cleanup()
{
    qunsetenv("DATEWICK_SERVICE_HOST");
    qunsetenv("DATEWICK_TRANSFER_DEADLINE_MS");
}

// Starts a server with the given certificate and makes it the one the next login goes to. Its
// parent is the test object, so it stays alive until the end of the run and callers do not delete
// it; with several started, the latest is the one the variable names.
TestServer *TestAuthService::newServer(const char *certificate)
{
    auto *server = new TestServer(dataFile(certificate) + QLatin1String(".pem"),
                                  dataFile(certificate) + QLatin1String(".key"), this);
    // QVERIFY cannot be used in a function that returns a value, so a server that does not listen
    // ends the whole run.
    if (!server->listen())
        qFatal("test server cannot listen");
    qputenv("DATEWICK_SERVICE_HOST", server->authority().toLatin1());
    return server;
}

// Gives the exact body expected for an address and a password. The fields keep a fixed order,
// because the body is compared as a whole.
void TestAuthService::requestOnTheWire_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("plain") << QStringLiteral("jane.doe@gmail.com") << QStringLiteral("secret")
                           << QByteArray("accountType=HOSTED_OR_GOOGLE&Email=jane.doe%40gmail.com"
                                         "&Passwd=secret&service=cl&source=Home-Datewick-1.0.7");
    // Unescaped, & and = would split the password into more fields and + would be decoded as a
    // blank. So "p&s=w+r%d ü" becomes p%26s%3Dw%2Br%25d%20%C3%BC, the last two bytes being ü in
    // UTF-8.
    QTest::newRow("form delimiters and non-ASCII")
        << QStringLiteral("a+b@example.org") << QStringLiteral("p&s=w+r%d ü")
        << QByteArray("accountType=HOSTED_OR_GOOGLE&Email=a%2Bb%40example.org"
                      "&Passwd=p%26s%3Dw%2Br%25d%20%C3%BC&service=cl&source=Home-Datewick-1.0.7");
    // Empty values are still sent as fields, and the login is not refused beforehand.
    QTest::newRow("empty") << QString() << QString()
                           << QByteArray("accountType=HOSTED_OR_GOOGLE&Email=&Passwd="
                                         "&service=cl&source=Home-Datewick-1.0.7");
}

void TestAuthService::requestOnTheWire()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QByteArray, body);

    TestServer *server = newServer();
    server->enqueue(textReply("Auth=t\n"));
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(auth.login(email, password));

    // login() has already waited for the answer, so the request is on record here.
    QCOMPARE(server->requests().size(), 1);
    const RecordedRequest request = server->requests().constFirst();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/accounts/ClientLogin"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.body, body);
    // Passwd is the third field, hence index 2. The sizeof counts the closing null, so 8 - 1 = 7
    // characters are cut off. Decoding the rest must give back the password as typed.
    const QByteArray decoded = QByteArray::fromPercentEncoding(
        request.body.split('&').value(2).mid(sizeof("Passwd=") - 1));
    QCOMPARE(QString::fromUtf8(decoded), password);
}

// Covers how the lines of an answer are read; a row states the result, the token and the error
// together, so a leftover in any of them fails.
void TestAuthService::replies_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("error");

    QTest::newRow("trace of a success")
        << ScriptedReply::fromTrace(trace("clientlogin-success.http.txt")) << true
        << QStringLiteral("DQAAAHoAAAB-token") << QString();
    // The last line has no line end and must be read all the same.
    QTest::newRow("three lines") << textReply("SID=one\nLSID=two\nAuth=three") << true
                                 << QStringLiteral("three") << QString();
    // An Error= line outweighs a token given earlier in the same answer: the login fails and the
    // token is dropped.
    QTest::newRow("Error= line, no token kept")
        << textReply("Auth=kept\nError=BadAuthentication\n") << false << QString()
        << QStringLiteral("BadAuthentication");
    QTest::newRow("later line wins")
        << textReply("Auth=first\nAuth=second\n") << true << QStringLiteral("second") << QString();
    // The CR would otherwise end up in the Authorization header of every later request.
    QTest::newRow("CRLF line ends are trimmed")
        << textReply("SID=s\r\nAuth=t\r\n") << true << QStringLiteral("t") << QString();
    // The comparison is exact, so a CR left on the error text would fail it.
    QTest::newRow("CRLF Error= line")
        << textReply("Error=CaptchaRequired\r\n") << false << QString()
        << QStringLiteral("CaptchaRequired");
}

// Checks token and error on both outcomes: success must leave the error empty, failure the token.
void TestAuthService::replies()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, ok);
    QFETCH(QString, token);
    QFETCH(QString, error);

    TestServer *server = newServer();
    server->enqueue(reply);
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QCOMPARE(auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")), ok);
    QCOMPARE(auth.authToken(), token);
    QCOMPARE(auth.errorString(), error);
}

void TestAuthService::recordedTraces_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("token");

    // A skip in the data function skips the whole test, so no row is run against a file that is
    // not there.
    if (!QFileInfo::exists(recordedTrace("libgdata-clientlogin-success.http.txt")))
        QSKIP("no recorded traces in " DATEWICK_FIXTURES_DIR "/gdata; the project's own cover the same shapes");
    QTest::newRow("success") << recordedTrace("libgdata-clientlogin-success.http.txt") << true
                             << QStringLiteral("REDACTED");
    QTest::newRow("403") << recordedTrace("libgdata-clientlogin-badauthentication-403.http.txt")
                         << false << QString();
}

void TestAuthService::recordedTraces()
{
    QFETCH(QString, file);
    QFETCH(bool, ok);
    QFETCH(QString, token);

    TestServer *server = newServer();
    server->enqueue(ScriptedReply::fromTrace(file));
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QCOMPARE(auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")), ok);
    QCOMPARE(auth.authToken(), token);
    // The error text must be empty exactly when the login succeeds.
    QCOMPARE(auth.errorString().isEmpty(), ok);
}

// Answers a hostile or broken service may give: none of them logs in, each says why, and
// none holds the login open for long.
void TestAuthService::hostileAnswers_data()
{
    // There is no column for the result: hostileAnswers() expects failure from every row.
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("error");

    const QString noToken = QStringLiteral("The service's answer holds no login token.");
    const QString tooLarge = QStringLiteral("The answer is larger than 64 KiB and was abandoned.");

    QTest::newRow("web page") << ScriptedReply::htmlPage() << noToken;
    // The error quotes the status, and the request count checked later shows that the redirect is
    // not followed on this server.
    QTest::newRow("redirect with a page")
        << ScriptedReply::htmlPage(302)
        << QStringLiteral("The service answered the login with \"302 Found\" instead of a token.");
    // Without a usable Auth= line there is no login, whether it is missing, empty once the CR is
    // trimmed, or holds a blank or control character.
    QTest::newRow("no Auth= line") << textReply("SID=s\nLSID=l\n") << noToken;
    QTest::newRow("empty Auth= line") << textReply("SID=s\nAuth=\r\n") << noToken;
    QTest::newRow("blank inside the token") << textReply("Auth=a b\n") << noToken;
    // The literal is split because b is a hexadecimal digit: written in one piece, \x01b would be
    // read as a single character.
    QTest::newRow("control character in the token") << textReply("Auth=a\x01" "b\n") << noToken;
    // One byte every 100 ms: the silence timeout never fires, the deadline does.
    QTest::newRow("trickled past the deadline")
        << ScriptedReply::trickled(textReply("Auth=t\n" + QByteArray(200, '#')), 100)
        << QStringLiteral("The answer took longer than 1.5 s and was abandoned.");
    // 1 << 30 is 1 GiB announced in advance; the row after it streams 64 << 20 bytes, 64 MiB,
    // without an announced length, so there the limit has to act on what arrives.
    QTest::newRow("announced length above the cap")
        << ScriptedReply::oversize(qint64(1) << 30, true) << tooLarge;
    QTest::newRow("streamed body above the cap")
        << ScriptedReply::oversize(qint64(64) << 20, false) << tooLarge;
    // 1 MiB of zeros packed into about a kilobyte.
    ScriptedReply packed = textReply(qCompress(QByteArray(1024 * 1024, '\0')).mid(4));
    // qCompress() puts a four-byte length before the zlib stream, and mid(4) cuts it off, leaving
    // what the deflate encoding carries. Packed, the body is far below 64 KiB, so this row passes
    // only if the limit counts the unpacked bytes.
    packed.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    QTest::newRow("compressed body above the cap") << packed << tooLarge;
}

void TestAuthService::hostileAnswers()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, error);

    // Matches the "1.5 s" in the expected message. The trickled row has 207 body bytes at 100 ms
    // each, about 20 s in all, so it would run far past this.
    qputenv("DATEWICK_TRANSFER_DEADLINE_MS", "1500");
    TestServer *server = newServer();
    server->enqueue(reply);
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    // One request and no more: a failed login is not tried again.
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(auth.errorString(), error);
    QCOMPARE(auth.authToken(), QString());
    QVERIFY(!auth.isLoggingIn());
    // Only these replies are still being sent when the client gives up. The server notices the
    // closed connection a little later, hence the check that waits.
    if (reply.trickleMs > 0 || reply.streamedBytes > 0) {
        // Abandoned means hung up, not left open for the service to go on with.
        QTRY_COMPARE(server->closedEarlyCount(), 1);
    }
}

// The expected errors are fragments, as they are looked for within the message.
void TestAuthService::failedLoginClearsEarlierToken_data()
{
    QTest::addColumn<ScriptedReply>("failure");
    QTest::addColumn<QString>("error");

    QTest::newRow("error status")
        << ScriptedReply::fromTrace(trace("clientlogin-badauthentication-403.http.txt"))
        << QStringLiteral("Forbidden");
    QTest::newRow("page without a token")
        << ScriptedReply::htmlPage() << QStringLiteral("no login token");
}

// Logs in twice with the same object. The server gives its replies in the order queued, so the
// first login gets a token and the second the failure; after that the old token must be gone, or
// later requests could go on using it.
void TestAuthService::failedLoginClearsEarlierToken()
{
    QFETCH(ScriptedReply, failure);
    QFETCH(QString, error);

    TestServer *server = newServer();
    server->enqueue(textReply("Auth=earlier\n"));
    server->enqueue(failure);
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(auth.login(QStringLiteral("u@example.org"), QStringLiteral("right")));
    QCOMPARE(auth.authToken(), QStringLiteral("earlier"));

    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("wrong")));
    QCOMPARE(auth.authToken(), QString());
    // The network layer's wording, not the body sent with the error status.
    QVERIFY2(auth.errorString().contains(error), qPrintable(auth.errorString()));
    QVERIFY(!auth.errorString().contains(QLatin1String("BadAuthentication")));
}

// Listening on port 0 lets the system pick a free port. Closing the socket again leaves a port
// that nobody answers on, so the connection is refused at once instead of timing out. No
// TestServer is involved, so the variable is set by hand.
void TestAuthService::unreachableHost()
{
    QTcpServer placeholder;
    QVERIFY(placeholder.listen(QHostAddress::LocalHost, 0));
    const quint16 port = placeholder.serverPort();
    placeholder.close();
    qputenv("DATEWICK_SERVICE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(port));

    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QVERIFY2(auth.errorString().contains(QLatin1String("refused")), qPrintable(auth.errorString()));
}

// The request does arrive, so the failure comes from the missing answer. The one-second timeout
// from initTestCase() ends the wait, and the service must not stay in its logging-in state.
void TestAuthService::silentServerTimesOut()
{
    TestServer *server = newServer();
    server->enqueue(ScriptedReply::silence());
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QCOMPARE(server->requests().size(), 1);
    QVERIFY(!auth.errorString().isEmpty());
    QVERIFY(!auth.isLoggingIn());
}

// The queued reply would log in if the certificate were accepted, so a missing check would show as
// a success. A connection has to be made while no request is recorded: the handshake fails before
// the password is sent.
void TestAuthService::untrustedCertificateSendsNoPassword()
{
    TestServer *server = newServer("untrusted");
    server->enqueue(textReply("Auth=t\n"));
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("secret")));
    QVERIFY2(auth.errorString().contains(QLatin1String("SSL"), Qt::CaseInsensitive),
             qPrintable(auth.errorString()));
    QCOMPARE(auth.authToken(), QString());
    QVERIFY(server->connectionCount() >= 1);
    QVERIFY(server->requests().isEmpty());
}

void TestAuthService::secondLoginWhileWaitingIsRefused()
{
    TestServer *server = newServer();
    server->enqueue(textReply("Auth=first\n"));
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));

    // Starts as true so that the test fails if the handler below never runs.
    bool secondResult = true;
    QString secondError;
    // Runs inside the first login's wait, as a click on the window would.
    connect(
        server, &TestServer::requestReceived, this,
        [&] {
            // A failure here returns from the handler alone; secondResult then stays true and the
            // outer test fails as well.
            QVERIFY(auth.isLoggingIn());
            secondResult = auth.login(QStringLiteral("other@example.org"), QStringLiteral("q"));
            // Kept at once, because the first login, when it succeeds, leaves the error text
            // empty.
            secondError = auth.errorString();
        },
        Qt::SingleShotConnection);

    QVERIFY(auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QVERIFY(!secondResult);
    QVERIFY(!secondError.isEmpty());
    // The refused call must not disturb the waiting one: its token arrives, no error remains, and
    // the server has seen a single request.
    QCOMPARE(auth.authToken(), QStringLiteral("first"));
    QCOMPARE(auth.errorString(), QString());
    QCOMPARE(server->requests().size(), 1);
}

QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_authservice.moc"
