/*
 * Logs in with AuthService against a local HTTPS server and checks both the request sent and what
 * is kept from the reply. newServer() starts a TestServer and points the service at it through an
 * environment variable, so it comes before the login; the case then queues replies. login()
 * returns only when the outcome is known and runs the event loop meanwhile, which lets the server
 * answer from the same thread and lets cases read the results directly. initTestCase() sets up the
 * trust, the application names and the short timeout that the cases rely on.
 */
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include "service/authservice.h"
#include "support/testserver.h"

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + QLatin1String(name);
}

QString trace(const char *name)
{
    return QStringLiteral(DATEWICK_FIXTURES_DIR "/gdata/") + QLatin1String(name);
}

// Status 200 comes from the defaults of ScriptedReply, so only the body matters to the case.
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
    void errorStatusClearsEarlierToken();
    void unreachableHost();
    void silentServerTimesOut();
    void untrustedCertificateSendsNoPassword();
    void secondLoginWhileWaitingIsRefused();

private:
    TestServer *newServer(const char *certificate = "server");
};

// The three names make up the "source" field of the login, "Home-Datewick-1.0.7", so changing one
// breaks the expected bodies below. The timeout of 1000 ms keeps the silent server's case short.
void TestAuthService::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));
    TestServer::trustCertificate(dataFile("ca.pem"));
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "1000");
}

// The next case must not reach the server of this one by a host name left in the environment.
void TestAuthService::cleanup()
{
    qunsetenv("DATEWICK_SERVICE_HOST");
}

// The name picks a pair of files, the certificate and its key. A failure to listen ends the
// program, because QVERIFY cannot be used in a function that returns a value. The servers belong
// to the test object and last until it goes.
TestServer *TestAuthService::newServer(const char *certificate)
{
    auto *server = new TestServer(dataFile(certificate) + QLatin1String(".pem"),
                                  dataFile(certificate) + QLatin1String(".key"), this);
    if (!server->listen())
        qFatal("test server cannot listen");
    qputenv("DATEWICK_SERVICE_HOST", server->authority().toLatin1());
    return server;
}

void TestAuthService::requestOnTheWire_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("plain") << QStringLiteral("jane.doe@gmail.com") << QStringLiteral("secret")
                           << QByteArray("accountType=HOSTED_OR_GOOGLE&Email=jane.doe%40gmail.com"
                                         "&Passwd=secret&service=cl&source=Home-Datewick-1.0.7");
    // Every character that would split the form is escaped: & is %26, = is %3D, + is %2B and % is
    // %25. A space becomes %20 and not a plus, and ü is escaped as its two UTF-8 bytes.
    QTest::newRow("form delimiters and non-ASCII")
        << QStringLiteral("a+b@example.org") << QStringLiteral("p&s=w+r%d ü")
        << QByteArray("accountType=HOSTED_OR_GOOGLE&Email=a%2Bb%40example.org"
                      "&Passwd=p%26s%3Dw%2Br%25d%20%C3%BC&service=cl&source=Home-Datewick-1.0.7");
    // Empty fields are still sent, each with its name.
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

    QCOMPARE(server->requests().size(), 1);
    const RecordedRequest request = server->requests().constFirst();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/accounts/ClientLogin"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.body, body);
    // Splitting at & gives accountType, Email and Passwd as parts 0, 1 and 2; an & inside the
    // password is escaped and cannot shift them. sizeof counts the closing zero, so one less skips
    // the seven characters of "Passwd=".
    const QByteArray decoded = QByteArray::fromPercentEncoding(
        request.body.split('&').value(2).mid(sizeof("Passwd=") - 1));
    QCOMPARE(QString::fromUtf8(decoded), password);
}

void TestAuthService::replies_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("error");

    QTest::newRow("recorded success")
        << ScriptedReply::fromTrace(trace("libgdata-clientlogin-success.http.txt")) << true
        << QStringLiteral("REDACTED") << QString();
    QTest::newRow("three lines") << textReply("SID=one\nLSID=two\nAuth=three") << true
                                 << QStringLiteral("three") << QString();
    // An Error= line makes the login fail even with status 200, yet the token from the same body
    // is kept. A caller has to go by the result, not by the token.
    QTest::newRow("Error= line keeps Auth=")
        << textReply("Auth=kept\nError=BadAuthentication\n") << false << QStringLiteral("kept")
        << QStringLiteral("BadAuthentication");
    QTest::newRow("later line wins")
        << textReply("Auth=first\nAuth=second\n") << true << QStringLiteral("second") << QString();
    // Lines end at \n alone, so the \r stays as part of the token.
    QTest::newRow("CRLF stays in values")
        << textReply("SID=s\r\nAuth=t\r\n") << true << QStringLiteral("t\r") << QString();
    // Success only means that no error was reported: the token can be empty.
    QTest::newRow("no Auth= line still succeeds")
        << textReply("Something=else\n") << true << QString() << QString();
}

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

// Both logins use one AuthService, so the token of the first is there to be cleared. Unlike an
// Error= line in a 200 reply, a 403 leaves no token behind.
void TestAuthService::errorStatusClearsEarlierToken()
{
    TestServer *server = newServer();
    server->enqueue(textReply("Auth=earlier\n"));
    server->enqueue(
        ScriptedReply::fromTrace(trace("libgdata-clientlogin-badauthentication-403.http.txt")));
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(auth.login(QStringLiteral("u@example.org"), QStringLiteral("right")));
    QCOMPARE(auth.authToken(), QStringLiteral("earlier"));

    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("wrong")));
    QCOMPARE(auth.authToken(), QString());
    // The network layer's wording, not the body sent with the error status.
    QVERIFY2(auth.errorString().contains(QLatin1String("Forbidden")),
             qPrintable(auth.errorString()));
    QVERIFY(!auth.errorString().contains(QLatin1String("BadAuthentication")));
}

void TestAuthService::unreachableHost()
{
    // Listening on port 0 lets the system choose a free port. Once closed, nobody listens there
    // and the connection is refused at once, without waiting for a timeout.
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

void TestAuthService::silentServerTimesOut()
{
    TestServer *server = newServer();
    server->enqueue(ScriptedReply::silence());
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    // The request did arrive, so the failure comes from the missing answer. Afterwards the service
    // must no longer count as logging in, or it would refuse the next attempt.
    QCOMPARE(server->requests().size(), 1);
    QVERIFY(!auth.errorString().isEmpty());
    QVERIFY(!auth.isLoggingIn());
}

void TestAuthService::untrustedCertificateSendsNoPassword()
{
    TestServer *server = newServer("untrusted");
    // Queued so that the login would succeed if the certificate were accepted.
    server->enqueue(textReply("Auth=t\n"));
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));
    QVERIFY(!auth.login(QStringLiteral("u@example.org"), QStringLiteral("secret")));
    QVERIFY2(auth.errorString().contains(QLatin1String("SSL"), Qt::CaseInsensitive),
             qPrintable(auth.errorString()));
    QCOMPARE(auth.authToken(), QString());
    // Shows that the client did reach the server; without it, an empty request list could also
    // mean that no connection was made.
    QVERIFY(server->connectionCount() >= 1);
    QVERIFY(server->requests().isEmpty());
}

void TestAuthService::secondLoginWhileWaitingIsRefused()
{
    TestServer *server = newServer();
    server->enqueue(textReply("Auth=first\n"));
    QNetworkAccessManager manager;
    AuthService auth(&manager, QStringLiteral("cl"));

    // Starts as true so that the case fails if the slot below never runs.
    bool secondResult = true;
    QString secondError;
    // Runs inside the first login's wait, as a click on the window would.
    connect(
        server, &TestServer::requestReceived, this,
        [&] {
            QVERIFY(auth.isLoggingIn());
            secondResult = auth.login(QStringLiteral("other@example.org"), QStringLiteral("q"));
            secondError = auth.errorString();
        },
        Qt::SingleShotConnection);

    QVERIFY(auth.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QVERIFY(!secondResult);
    QVERIFY(!secondError.isEmpty());
    // The refused attempt leaves the first one alone: its token arrives, the error set in between
    // is cleared, and only one request was sent.
    QCOMPARE(auth.authToken(), QStringLiteral("first"));
    QCOMPARE(auth.errorString(), QString());
    QCOMPARE(server->requests().size(), 1);
}

// The network code needs an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_authservice.moc"
