#include "radicaleserver.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

// The offset counts bytes, not characters, to match the file sizes that callers pass. A file that
// cannot be opened reads as empty, so a log that does not exist yet looks like one with nothing in
// it.
QString readAll(const QString &path, qint64 from = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    file.seek(from);
    return QString::fromUtf8(file.readAll());
}

} // namespace

RadicaleServer::RadicaleServer() = default;

// Returns the interpreter's path, or an empty string with the reason in why. The import is really
// tried in a child process, since finding python3 says nothing about its modules; execute() gives
// a negative value if the program cannot run or crashes, which counts as not installed too.
// htpasswd is checked here as well because start() cannot make its users file without it.
QString RadicaleServer::interpreter(QString *why)
{
    // Debian's python3-radicale lives beside the system's own Python, which another
    // python3 earlier on the PATH would not see.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty() ||
        QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import radicale")}) != 0) {
        *why = QStringLiteral("Radicale (python3-radicale) is not installed");
        return QString();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("htpasswd")).isEmpty()) {
        *why = QStringLiteral("htpasswd (apache2-utils) is not installed");
        return QString();
    }
    return python;
}

bool RadicaleServer::isInstalled(QString *why)
{
    return !interpreter(why).isEmpty();
}

RadicaleServer::~RadicaleServer()
{
    // Members are destroyed after this body, so the server is gone before dir, whose files it
    // uses.
    stop();
}

// Call this before start(): url() switches to https at once, but the server learns of the
// certificate and key only from the configuration written there. The authorities are for the
// client side, in send() and get().
void RadicaleServer::useTls(const QString &certificatePath, const QString &keyPath,
                            const QString &caPath)
{
    tls = true;
    certificate = certificatePath;
    key = keyPath;
    authorities = QSslCertificate::fromPath(caPath);
}

bool RadicaleServer::addUser(const QString &name, const QString &password, QString *why)
{
    const QString htpasswd = QStandardPaths::findExecutable(QStringLiteral("htpasswd"));
    if (htpasswd.isEmpty()) {
        *why = QStringLiteral("htpasswd (apache2-utils) is not installed");
        return false;
    }
    const QString users = dir.filePath(QStringLiteral("users"));
    QStringList arguments{QStringLiteral("-B"), QStringLiteral("-b")};
    // -c creates the file and would empty an existing one, so only the first user gets it; later
    // ones are added to the file.
    if (!QFile::exists(users))
        arguments << QStringLiteral("-c");
    arguments << users << name << password;
    QProcess process;
    process.start(htpasswd, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        *why = QStringLiteral("htpasswd failed: ") +
               QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

// Returns true only once the server has answered a request. On false, why holds the reason.
bool RadicaleServer::start(QString *why)
{
    const QString python = interpreter(why);
    if (python.isEmpty())
        return false;
    if (!dir.isValid()) {
        *why = QStringLiteral("no temporary directory");
        return false;
    }
    // The configuration names this file, so it must exist even when a test has added no user of
    // its own.
    if (!QFile::exists(dir.filePath(QStringLiteral("users"))) &&
        !addUser(QStringLiteral("nobody"), QStringLiteral("unused"), why))
        return false;

    // Started again after stop(): on the same port, so that clients find it where it was.
    QString config = QStringLiteral("[server]\n"
                                    "hosts = 127.0.0.1:%1\n")
                         .arg(listeningPort);
    // Cleared once the old port is in the configuration, so that a nonzero value below can only
    // come from this start's log.
    listeningPort = 0;
    if (maxContentLength > 0)
        config += QStringLiteral("max_content_length = %1\n").arg(maxContentLength);
    if (tls) {
        config += QStringLiteral("ssl = True\ncertificate = %1\nkey = %2\n").arg(certificate, key);
    }
    // bcrypt here has to agree with the -B that addUser() passes. Under owner_only a user's
    // collections lie below a path with their own name, such as /anna/work/ for anna.
    config += QStringLiteral("[auth]\n"
                             "type = htpasswd\n"
                             "htpasswd_filename = %1\n"
                             "htpasswd_encryption = bcrypt\n"
                             "delay = 0\n"
                             "[rights]\n"
                             "type = owner_only\n"
                             "[storage]\n"
                             "filesystem_folder = %2\n"
                             "[web]\n"
                             "type = none\n"
                             "[logging]\n"
                             "level = info\n"
                             "mask_passwords = True\n")
                  .arg(dir.filePath(QStringLiteral("users")),
                       dir.filePath(QStringLiteral("collections")));
    QFile configFile(dir.filePath(QStringLiteral("config")));
    if (!configFile.open(QIODevice::WriteOnly) || configFile.write(config.toUtf8()) < 0) {
        *why = QStringLiteral("cannot write the Radicale configuration");
        return false;
    }
    // Closing flushes the text to disk before the child process reads it.
    configFile.close();

    const QString logPath = dir.filePath(QStringLiteral("log"));
    // What this start logs, not an earlier one.
    const qint64 logStart = QFileInfo(logPath).size();
    process = new QProcess;
    process->setStandardOutputFile(logPath, QIODevice::Append);
    process->setStandardErrorFile(logPath, QIODevice::Append);
    // Without a home of its own Radicale would read the user's configuration too.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    process->setProcessEnvironment(environment);
    process->start(python, {QStringLiteral("-m"), QStringLiteral("radicale"),
                            QStringLiteral("--config"), configFile.fileName()});
    if (!process->waitForStarted(10000)) {
        *why = QStringLiteral("radicale did not start: ") + process->errorString();
        return false;
    }

    // Radicale names the port it was given once it listens, then says it is ready.
    static const QRegularExpression listening(
        QStringLiteral("Listening on '\\[127\\.0\\.0\\.1\\]:(\\d+)'"));
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QString text = readAll(logPath, logStart);
        const QRegularExpressionMatch match = listening.match(text);
        if (match.hasMatch() && text.contains(QStringLiteral("Radicale server ready"))) {
            listeningPort = quint16(match.captured(1).toUInt());
            break;
        }
        if (process->state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    if (listeningPort == 0) {
        *why = QStringLiteral("radicale did not come up:\n") + readAll(logPath);
        stop();
        return false;
    }
    // The server answers (with a 401 for an anonymous request) before any test relies on it.
    if (send("OPTIONS", QStringLiteral("/"), QString(), QString()) == 0) {
        *why = QStringLiteral("radicale does not answer:\n") + readAll(logPath);
        stop();
        return false;
    }
    // Leaves the start-up messages and the OPTIONS probe above out of requestCount() and log().
    markLog();
    return true;
}

// Does nothing if no process exists, so calling it twice is harmless. It asks the server to end,
// waits up to ten seconds and then kills it. The port is kept for the next start().
void RadicaleServer::stop()
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(5000);
    }
    delete process;
    process = nullptr;
}

// The path must begin with a slash, or the URL is invalid beside a host. It is taken as decoded
// text: a percent sign in it is itself encoded, so pass a space rather than %20.
QUrl RadicaleServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(listeningPort);
    url.setPath(path);
    return url;
}

// Blocks in a local event loop until the reply finishes and returns the HTTP status, or 0 if no
// response came, which start() takes as a dead server. An empty user sends no Authorization
// header.
int RadicaleServer::send(const QByteArray &method, const QString &path, const QString &user,
                         const QString &password, const QByteArray &body,
                         const QByteArray &contentType)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url(path));
    if (!user.isEmpty()) {
        request.setRawHeader("Authorization",
                             "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
    }
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (tls) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Added to the default authorities for this request alone; without them a certificate from
        // a test's own authority would fail the handshake and the status would be 0.
        ssl.addCaCertificates(authorities);
        request.setSslConfiguration(ssl);
    }
    // A stalled transfer is aborted, which also emits finished, so the loop below cannot hang on a
    // silent server.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

// The display name is escaped for XML, but component names go in as they are, so pass plain ones
// such as VEVENT or VTODO. Any status but 201 is reported as failure.
bool RadicaleServer::makeCalendar(const QString &user, const QString &password, const QString &path,
                                  const QString &displayName, const QList<QByteArray> &components)
{
    QByteArray comps;
    for (const QByteArray &component : components)
        comps += "<C:comp name=\"" + component + "\"/>";
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
        "<D:set><D:prop><D:displayname>" +
        displayName.toHtmlEscaped().toUtf8() +
        "</D:displayname><C:supported-calendar-component-set>" + comps +
        "</C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>";
    return send("MKCALENDAR", path, user, password, body, "application/xml; charset=utf-8") == 201;
}

// Returns the body whatever the status, so an error page comes back like a calendar would; an
// empty result may also mean that no answer came.
QByteArray RadicaleServer::get(const QString &user, const QString &password, const QString &path)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url(path));
    request.setRawHeader("Authorization",
                         "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
    if (tls) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(authorities);
        request.setSslConfiguration(ssl);
    }
    request.setTransferTimeout(30000);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

// No precondition header is sent, so an existing item is simply overwritten. 201 and 204 are the
// statuses for created and replaced.
bool RadicaleServer::put(const QString &user, const QString &password, const QString &path,
                         const QByteArray &icalendar)
{
    const int status = send("PUT", path, user, password, icalendar, "text/calendar; charset=utf-8");
    return status == 201 || status == 204;
}

// Counts requests logged since the last markLog(). A line containing "] PUT request for
// '/anna/work/1.ics'" counts for method PUT and prefix /anna/, but not for put in lower case, as
// the comparison is exact. An empty prefix matches every path.
int RadicaleServer::requestCount(const QByteArray &method, const QString &pathPrefix) const
{
    static const QRegularExpression line(QStringLiteral("\\] ([A-Z]+) request for '([^']*)'"));
    int count = 0;
    QRegularExpressionMatchIterator it =
        line.globalMatch(readAll(dir.filePath(QStringLiteral("log")), logMark));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).toLatin1() == method && match.captured(2).startsWith(pathPrefix))
            ++count;
    }
    return count;
}

// Moves the mark to the log's present end, in bytes, as readAll() expects; the file itself is left
// alone because the server goes on appending to it.
void RadicaleServer::markLog()
{
    logMark = QFile(dir.filePath(QStringLiteral("log"))).size();
}

// The same stretch of log that requestCount() searches, handy for showing why a count was not as
// expected.
QByteArray RadicaleServer::log() const
{
    return readAll(dir.filePath(QStringLiteral("log")), logMark).toUtf8();
}
