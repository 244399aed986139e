/*
 * Checks that CalendarService sends its traffic through the configured proxy and never around it.
 * A TestServer on loopback plays the calendar service from a queue of scripted replies, and
 * ProxyProcess runs a real HTTP or SOCKS 5 proxy between the two. The test then compares the
 * proxy's log with the number of connections the server accepted. The service finds the server
 * through an environment variable, which has to be set before the login and is removed after each
 * test.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "sources/classic/calendarservice.h"
#include "support/testserver.h"

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + QLatin1String(name);
}

// Port 0 lets the system pick an unused port. The probe closes on return, which leaves the port
// for a proxy to take, or without a listener, as proxyNotRunningFailsLogin() needs it.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return probe.serverPort();
}

// Up to 50 tries, each waiting at most 100 ms for the connection and then pausing 100 ms, so it
// gives up after roughly 5 to 10 seconds. The probe asks for no tunnel and so adds nothing to the
// log lines counted later.
bool acceptsConnections(quint16 port)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return true;
        QTest::qWait(100);
    }
    return false;
}

ScriptedReply reply(const QByteArray &contentType, const QByteArray &body, int status = 200,
                    const HeaderList &extra = {})
{
    ScriptedReply r;
    r.status = status;
    r.reason = "OK";
    r.headers = extra;
    r.headers.append({"Content-Type", contentType});
    r.body = body;
    return r;
}

} // namespace

// Runs one of the proxies the program supports on loopback and keeps its log.
class ProxyProcess
{
public:
    // Returns false (with why) when the proxy cannot be started.
    bool start(const QString &kind, quint16 targetPort, QString &why)
    {
        port = freePort();
        if (kind == QLatin1String("http")) {
            program = QStringLiteral("tinyproxy");
            logPath = dir.filePath(QStringLiteral("tinyproxy.log"));
            const QString configPath = dir.filePath(QStringLiteral("tinyproxy.conf"));
            QFile config(configPath);
            if (!config.open(QIODevice::WriteOnly))
                qFatal("cannot write the proxy configuration");
            // ConnectPort admits CONNECT requests to the test server's port only, and the Connect
            // log level writes the lines the test counts. Each arg() call fills the lowest marker
            // left, so the order port, target, log file matters.
            config.write(QStringLiteral("Port %1\nListen 127.0.0.1\nAllow 127.0.0.1\n"
                                        "ConnectPort %2\nLogFile \"%3\"\nLogLevel Connect\n"
                                        "MaxClients 10\nTimeout 30\n")
                             .arg(port)
                             .arg(targetPort)
                             .arg(logPath)
                             .toUtf8());
            // Flushes the file to disk before tinyproxy reads it.
            config.close();
            // With -d tinyproxy stays in the foreground, so the QProcess remains the proxy itself
            // and the destructor can stop it.
            arguments = {QStringLiteral("-d"), QStringLiteral("-c"), configPath};
        } else {
            // No log file here: logPath stays empty, and log() relies on what the program prints.
            program = QStringLiteral("microsocks");
            arguments = {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(port)};
        }
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            // loginAndQueryGoThroughProxy() looks for the ending "not installed" to skip instead
            // of fail, so the two texts must change together.
            why = program + QLatin1String(" is not installed");
            return false;
        }
        // Joins standard error to standard output, so that readAll() in log() picks up both; it
        // has to be set before the start.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(path, arguments);
        // waitForStarted() only says that the program runs; the connection test says that it
        // listens.
        if (!process.waitForStarted() || !acceptsConnections(port)) {
            why = program + QLatin1String(" did not start: ") + QString::fromLocal8Bit(log());
            return false;
        }
        return true;
    }

    // Stops the proxy and waits for its end before the members go, so no proxy outlives its test.
    ~ProxyProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Can be called repeatedly, as QTRY_COMPARE does. readAll() hands out new output once, so it
    // is collected in captured; the log file is read whole each time and must not be added there,
    // or its lines would count twice.
    QByteArray log()
    {
        captured += process.readAll();
        if (logPath.isEmpty())
            return captured;
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? captured + file.readAll() : captured;
    }

    quint16 port = 0;

private:
    // Declared before the process and therefore destroyed after it, so the folder with the
    // configuration and the log exists as long as the process object does.
    QTemporaryDir dir;
    QString program;
    QStringList arguments;
    QString logPath;
    QProcess process;
    QByteArray captured;
};

class TestServiceProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void loginAndQueryGoThroughProxy_data();
    void loginAndQueryGoThroughProxy();
    void proxyNotRunningFailsLogin_data();
    void proxyNotRunningFailsLogin();
};

void TestServiceProxy::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));
    TestServer::trustCertificate(dataFile("ca.pem"));
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "5000");
}

void TestServiceProxy::cleanup()
{
    // Also runs after a failed or skipped test, so the address of a server that is gone does not
    // reach the next one.
    qunsetenv("DATEWICK_SERVICE_HOST");
}

void TestServiceProxy::loginAndQueryGoThroughProxy_data()
{
    // "type" holds the number of a QNetworkProxy::ProxyType: 1 is Socks5Proxy and 3 is HttpProxy.
    // In "logLine" the test puts the server's port for %1; the blank or line break after it keeps
    // port 4321 from matching 43210.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("logLine");

    // What each proxy logs for one tunnelled connection to the test server.
    QTest::newRow("HTTP CONNECT (tinyproxy)")
        << QStringLiteral("http") << 3 << QByteArray("CONNECT 127.0.0.1:%1 ");
    QTest::newRow("SOCKS 5 (microsocks)")
        << QStringLiteral("socks5") << 1 << QByteArray("connected to 127.0.0.1:%1\n");
}

void TestServiceProxy::loginAndQueryGoThroughProxy()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QByteArray, logLine);

    TestServer server(dataFile("server.pem"), dataFile("server.key"));
    QVERIFY(server.listen());
    qputenv("DATEWICK_SERVICE_HOST", server.authority().toLatin1());

    ProxyProcess proxy;
    QString why;
    if (!proxy.start(kind, server.port(), why)) {
        if (why.endsWith(QLatin1String("not installed")))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }

    CalendarService service;
    service.setProxy(QNetworkProxy::ProxyType(type), QStringLiteral("127.0.0.1"), proxy.port,
                     QString(), QString());
    // Queued in the order of the requests: the login's token, a 412 answer whose redirect address
    // carries a session id, and the feed with one event.
    server.enqueue(reply("text/plain", "Auth=tok\n"));
    server.enqueue(
        reply("text/plain", {}, 412, {{"X-Redirect-Location", "https://h/f?gsessionid=sid"}}));
    server.enqueue(reply("application/atom+xml",
                         "<feed xmlns='http://www.w3.org/2005/Atom' "
                         "xmlns:gd='http://schemas.google.com/g/2005'><entry><title>Trip</title>"
                         "<gd:when startTime='2024-03-04' endTime='2024-03-05'/></entry></feed>"));
    QVERIFY2(service.login(QStringLiteral("u@example.org"), QStringLiteral("p")),
             qPrintable(service.errorString()));

    // Attached before the query starts, so the signal cannot be missed.
    QSignalSpy spy(&service, &CalendarService::eventsAvailable);
    service.getEvents(QDate(2024, 2, 26), QDate(2024, 4, 7));
    QTRY_COMPARE(spy.count(), 1);
    const EventList events = spy.at(0).at(0).value<EventList>();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).title(), QStringLiteral("Trip"));

    // Login, session and query each came over a connection the proxy made.
    QCOMPARE(server.requests().size(), 3);
    const QByteArray line = logLine.replace("%1", QByteArray::number(server.port()));
    // Waits, because the proxy writes its log in its own time. Equal numbers mean that the server
    // saw no connection that bypassed the proxy.
    QTRY_COMPARE(proxy.log().count(line), server.connectionCount());
    QCOMPARE(server.connectionCount(), 3);
}

void TestServiceProxy::proxyNotRunningFailsLogin_data()
{
    QTest::addColumn<int>("type");

    QTest::newRow("SOCKS 5") << 1;
    QTest::newRow("HTTP") << 3;
}

// The server is running and would answer the login, so only the dead proxy can make it fail.
void TestServiceProxy::proxyNotRunningFailsLogin()
{
    QFETCH(int, type);

    TestServer server(dataFile("server.pem"), dataFile("server.key"));
    QVERIFY(server.listen());
    qputenv("DATEWICK_SERVICE_HOST", server.authority().toLatin1());
    server.enqueue(reply("text/plain", "Auth=tok\n"));

    CalendarService service;
    service.setProxy(QNetworkProxy::ProxyType(type), QStringLiteral("127.0.0.1"), freePort(),
                     QString(), QString());
    QVERIFY(!service.login(QStringLiteral("u@example.org"), QStringLiteral("p")));
    QVERIFY2(service.errorString().contains(QLatin1String("proxy"), Qt::CaseInsensitive),
             qPrintable(service.errorString()));
    // No connection at all reached the server: the service does not fall back to a direct one when
    // the proxy is down.
    QCOMPARE(server.connectionCount(), 0);
}

QTEST_GUILESS_MAIN(TestServiceProxy)
#include "tst_serviceproxy.moc"
