// Resident memory once an answer past the 64 MiB cap has been abandoned, next
// to the figure after an ordinary fetch: a calendar address and a CalDAV
// request, each answered with 80 MiB streamed without a length. The server
// runs in a child process (this program with --serve), so only the client's
// memory is counted.

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#include "sources/address/subscriptionsource.h"
#include "sources/caldav/davclient.h"
#include "support/testserver.h"

namespace {

// 83,886,080 bytes, 16 MiB past the cap, so the client has to give up before the body ends.
const qint64 streamed = 80LL * 1024 * 1024;
const int idleMs = 2000;

QString serviceData(const char *name)
{
    return QStringLiteral(DATEWICK_SERVICE_DATA_DIR "/") + QLatin1String(name);
}

// The second field of statm counts resident pages, so it is scaled by the page size: 25,600 pages
// of 4,096 bytes give 100 MiB. Returns -1 when the file can't be opened.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Waits by running a nested event loop, so sockets, timers and callbacks of this thread go on
// working meanwhile; a plain sleep would hold them up.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

ScriptedReply calendar()
{
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "text/calendar"}};
    reply.body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\n"
                 "UID:a@bench\r\nDTSTART;VALUE=DATE:20270110\r\nSUMMARY:A\r\nEND:VEVENT\r\n"
                 "END:VCALENDAR\r\n";
    return reply;
}

int serve()
{
    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    if (!server.listen())
        return 1;
    // The replies are queued in the order main() asks for them: the small calendar for
    // connectNow(), then four oversize ones, two for the address refreshes and two for the
    // PROPFIND requests. Changing the rounds in main() means changing this count too.
    server.enqueue(calendar());
    for (int i = 0; i < 4; ++i)
        server.enqueue(ScriptedReply::oversize(streamed, false));
    std::printf("%u\n", unsigned(server.port()));
    // The port line is also the parent's sign that the server is listening. Stdout is a pipe here
    // and so buffered; unflushed, the line would stay in this process and the parent would give up
    // after 10 s.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("DatewickBench"));
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();

    QProcess server;
    // Only stderr is passed through; stdout stays readable here, as it carries the port.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(app.applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const QString authority =
        QStringLiteral("127.0.0.1:%1").arg(QString::fromLatin1(server.readLine().trimmed()));
    TestServer::trustCertificate(serviceData("ca.pem"));
    qputenv("DATEWICK_TRANSFER_DEADLINE_MS", "60000");

    const double start = residentMiB();
    SubscriptionSource address(QStringLiteral("https://%1/cal.ics").arg(authority), QString(),
                               QString(), false, QNetworkProxy(QNetworkProxy::NoProxy));
    if (!address.connectNow()) {
        std::fprintf(stderr, "%s\n", qPrintable(address.lastError()));
        return 1;
    }
    idle(idleMs);
    const double normal = residentMiB();

    // Two rounds tell a cost paid once from one that grows: a second figure well above the first
    // means each abandoned body adds memory.
    double afterAddress[2];
    for (double &figure : afterAddress) {
        address.refresh();
        while (address.lastError().isEmpty())
            idle(50);
        // The same pause as before the ordinary figure, so that the figures compare and cleanup
        // left to the event loop has had its turn.
        idle(idleMs);
        figure = residentMiB();
    }
    std::printf("calendar address: %s\n", qPrintable(address.lastError()));

    DavClient client(QUrl(QStringLiteral("https://%1/").arg(authority)), QStringLiteral("u"),
                     QStringLiteral("p"));
    double afterDav[2];
    for (double &figure : afterDav) {
        bool done = false;
        QString error;
        // The callback writes to `done` and `error` by reference, so both must outlive it; the
        // loop below keeps this round's scope open until it has run.
        client.send("PROPFIND", QUrl(QStringLiteral("https://%1/").arg(authority)), 0, "<x/>",
                    [&](const DavClient::Answer &answer) {
                        done = true;
                        error = answer.error;
                    });
        while (!done)
            idle(50);
        idle(idleMs);
        figure = residentMiB();
        std::printf("CalDAV: %s\n", qPrintable(error));
    }

    std::printf("\nresident memory (MiB), each after %d ms idle\n", idleMs);
    std::printf("at start                                  %7.1f\n", start);
    std::printf("after an ordinary fetch                   %7.1f\n", normal);
    std::printf("after an abandoned address body, 1st, 2nd %7.1f %7.1f\n", afterAddress[0],
                afterAddress[1]);
    std::printf("after an abandoned CalDAV body, 1st, 2nd  %7.1f %7.1f\n", afterDav[0],
                afterDav[1]);
    // The child sits in its event loop and doesn't end by itself.
    server.kill();
    server.waitForFinished();
    return 0;
}
