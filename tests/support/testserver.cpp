/*
 * Plays a scripted HTTPS peer for tests. A finished TLS connection goes to serve(), and
 * readRequests() gathers its bytes until one whole request is there, records it and picks the
 * reply: a challenge while credentials are demanded and not met, else the head of the queue. The
 * reply is then written by timers and socket signals, so the test's event loop must run for
 * anything to be answered. Per-connection state lives in dynamic properties of the socket; the
 * queue, counters and nonces belong to the server and span all connections.
 */
#include "testserver.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

// Sent in the challenge and compared in authorized(), so both sides must use these same constants;
// the realm is also part of the hashed secret.
const QByteArray realm = "datewick-tests";
const QByteArray opaque = "5ccc069c403ebaf9f0171e9517f40e41";

// Gives lower-case hex, the form in which Digest hashes are fed into one another.
QByteArray md5(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

QByteArray sha256(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// The parameters of a Digest header: name=token or name="quoted string", comma-separated.
QHash<QByteArray, QByteArray> digestParameters(const QByteArray &text)
{
    QHash<QByteArray, QByteArray> parameters;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Each turn reads one parameter: `qop=auth, nc=00000001` gives "auth" under "qop", then skips
    // the comma and space and gives "00000001" under "nc". Names are lowered for lookup, and a
    // repeated name keeps its last value.
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
            ++i;
        const qsizetype equals = text.indexOf('=', i);
        if (equals < 0)
            break;
        const QByteArray name = text.mid(i, equals - i).trimmed().toLower();
        i = equals + 1;
        QByteArray value;
        if (i < n && text[i] == '"') {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // value, and commas inside the quotes stay part of it.
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < n)
                    ++i;
                value += text[i];
            }
            // Steps over the closing quote. When it is missing, i ends one past n, which the loop
            // conditions stand.
            ++i;
        } else {
            while (i < n && text[i] != ',')
                value += text[i++];
            value = value.trimmed();
        }
        parameters.insert(name, value);
    }
    return parameters;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// Tells a header sent with an empty value from one that was not sent; both compare equal to ""
// through header().
bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::formField(const QByteArray &name) const
{
    // The '=' belongs to the match, so asking for "Pass" does not find "Passwd=x". With
    // "Email=a%40b" the field "Email" gives "a@b".
    for (const QByteArray &field : body.split('&')) {
        if (field.startsWith(name + '='))
            return QByteArray::fromPercentEncoding(field.mid(name.size() + 1));
    }
    return {};
}

ScriptedReply classicLoginAccepted()
{
    ScriptedReply reply;
    reply.body = "SID=s\nLSID=l\nAuth=token\n";
    return reply;
}

ScriptedReply classicSessionOpened()
{
    // The status stays 200: the new address travels in a header of its own, so the HTTP layer does
    // not follow it and the client's code has to.
    ScriptedReply reply;
    reply.headers = {{"X-Redirect-Location",
                      "https://host/calendar/feeds/default/private/full?gsessionid=session"}};
    return reply;
}

// The connection stays open until the client leaves, which then counts as closed early; until that
// moment the request stays outstanding.
ScriptedReply ScriptedReply::silence()
{
    ScriptedReply reply;
    reply.silent = true;
    return reply;
}

// Works on its own copy and keeps the other fields, so it can be combined with trickled().
ScriptedReply ScriptedReply::delayed(ScriptedReply reply, int ms)
{
    reply.delayMs = ms;
    return reply;
}

// The head goes out at once and the first body byte after `ms`. Five bytes at 100 ms arrive from
// 100 to 500 ms, and the connection closes at about 600 ms.
ScriptedReply ScriptedReply::trickled(ScriptedReply reply, int ms)
{
    reply.trickleMs = ms;
    return reply;
}

ScriptedReply ScriptedReply::oversize(qint64 bytes, bool announceOnly)
{
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "application/atom+xml"}};
    if (announceOnly) {
        // A slow drip keeps the connection open: only the announcement can end it early.
        reply.announcedLength = bytes;
        reply.body = QByteArray(16, 'x');
        reply.trickleMs = 1000;
    } else {
        // With neither a length nor an announcement, the client can notice the size only by
        // counting what it receives.
        reply.omitLength = true;
        reply.streamedBytes = bytes;
    }
    return reply;
}

ScriptedReply ScriptedReply::htmlPage(int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : "Found";
    reply.headers = {{"Content-Type", "text/html; charset=UTF-8"}};
    // Only a redirect carries a target; a 200 page must be recognised by its content.
    if (status / 100 == 3)
        reply.headers.append(
            qMakePair(QByteArray("Location"), QByteArray("https://127.0.0.1/login")));
    reply.body = "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n"
                 "<body><form method='post'><input name='Passwd' type='password'></form>"
                 "</body></html>\n";
    return reply;
}

// Walks the trace with two states: `seen` is the number of the response being read, from 0, and
// `part` the place within it. Only lines of response `index` are kept. An unreadable file or too
// high an index ends the test program through qFatal.
ScriptedReply ScriptedReply::fromTrace(const QString &path, int index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read trace %s", qPrintable(path));

    ScriptedReply reply;
    enum
    {
        Outside,
        Headers,
        Body
    } part = Outside;
    int seen = -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A line without the prefix ends the current response. An empty body line still has its "<
        // " and so does not end it.
        if (!line.startsWith("< ")) {
            if (part == Body && seen == index)
                break;
            part = Outside;
            continue;
        }
        const QByteArray text = line.mid(2);
        if (text.startsWith("HTTP/1.")) {
            if (++seen > index)
                break;
            if (seen == index) {
                const QList<QByteArray> words = text.split(' ');
                reply.status = words.value(1).toInt();
                // Takes everything after the second space, as a reason may hold spaces: in
                // "HTTP/1.1 404 Not Found" that is from 8 + 3 + 2 = 13, "Not Found".
                reply.reason = text.mid(words.value(0).size() + words.value(1).size() + 2);
            }
            part = Headers;
        } else if (seen != index) {
            continue;
        } else if (part == Headers && text.isEmpty()) {
            part = Body;
        } else if (part == Headers) {
            const qsizetype colon = text.indexOf(':');
            const QByteArray name = text.left(colon);
            // These described the recorded connection; sent along, they would contradict the
            // length and the close that readRequests() writes. The Soup-Debug lines are the
            // logger's own additions.
            static const QList<QByteArray> framing = {"Content-Length", "Transfer-Encoding",
                                                      "Connection"};
            if (!framing.contains(name) && !name.startsWith("Soup-Debug"))
                reply.headers.append({name, text.mid(colon + 1).trimmed()});
        } else if (part == Body) {
            // The split took the line ends away; each is put back as '\n', so a non-empty body
            // always ends with one.
            reply.body += text + '\n';
        }
    }
    if (seen < index)
        qFatal("trace %s holds no response %d", qPrintable(path), index);
    return reply;
}

TestServer::TestServer(const QString &certificatePath, const QString &keyPath, QObject *parent)
    : QObject(parent)
{
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        qFatal("cannot read %s or %s", qPrintable(certificatePath), qPrintable(keyPath));

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
    // The key must be an elliptic-curve key in PEM form; another kind would load as a null key.
    config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    // Clients are not asked for a certificate of their own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server.setSslConfiguration(config);

    // Counted at the start of the handshake, so a client that rejects the certificate is counted
    // too, though it never gets as far as serve().
    connect(&server, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections; });
    connect(&server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (server.hasPendingConnections())
            serve(qobject_cast<QSslSocket *>(server.nextPendingConnection()));
    });
}

TestServer::~TestServer() = default;

// Port 0 lets the system pick a free one, so suites can run side by side. port() and authority()
// are of use only after this returned true.
bool TestServer::listen()
{
    return server.listen(QHostAddress::LocalHost, 0);
}

quint16 TestServer::port() const
{
    return server.serverPort();
}

QString TestServer::authority() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void TestServer::enqueue(const ScriptedReply &reply)
{
    queue.append(reply);
}

// Nonces given out earlier stay known when this is called again.
void TestServer::requireCredentials(Scheme required, const QByteArray &name,
                                    const QByteArray &secret)
{
    guarded = true;
    scheme = required;
    user = name;
    password = secret;
}

// Has a side effect: an accepted Digest answer uses up its count for that nonce, so the same
// request checked twice passes only once.
bool TestServer::authorized(const RecordedRequest &request)
{
    const QByteArray header = request.header("Authorization");
    // The whole header is compared byte for byte: user "a" with password "b" must send "Basic
    // YTpi".
    if (scheme == Scheme::Basic)
        return header == "Basic " + (user + ':' + password).toBase64();

    if (scheme == Scheme::DigestStale ||
        (!header.startsWith("Digest ") && !header.startsWith("digest ")))
        return false;
    const bool sha = scheme == Scheme::DigestSha256;
    const auto h = [sha](const QByteArray &text) { return sha ? sha256(text) : md5(text); };
    const QHash<QByteArray, QByteArray> p = digestParameters(header.mid(7));
    const QByteArray nonce = p.value("nonce");
    bool hex = false;
    const quint32 count = p.value("nc").toUInt(&hex, 16);
    // A client may leave the algorithm out, which means MD5; that fails where SHA-256 is demanded.
    const QByteArray algorithm = p.value("algorithm", "MD5").toUpper();
    const QByteArray offered = sha ? "SHA-256" : "MD5";
    // The count must be eight hex digits and higher than the last accepted one. A fresh nonce
    // stands at 0, so 00000001 passes, a repeat of it fails and 00000002 passes next.
    if (p.value("username") != user || p.value("realm") != realm || !nonces.contains(nonce) ||
        p.value("uri") != request.target || p.value("qop") != "auth" || algorithm != offered ||
        p.value("opaque") != opaque || !hex || p.value("nc").size() != 8 ||
        count <= nonces.value(nonce) || p.value("cnonce").isEmpty())
        return false;
    // The first hash ties the answer to the user, realm and password, the second to the method and
    // target, so an answer made for a GET does not fit a PUT.
    const QByteArray ha1 = h(user + ':' + realm + ':' + password);
    const QByteArray ha2 = h(request.method + ':' + p.value("uri"));
    const QByteArray expected =
        h(ha1 + ':' + nonce + ':' + p.value("nc") + ':' + p.value("cnonce") + ":auth:" + ha2);
    if (p.value("response").toLower() != expected)
        return false;
    // Stored only once the response matched, so a wrong answer does not use up a count.
    nonces.insert(nonce, count);
    return true;
}

ScriptedReply TestServer::challenge()
{
    ++challenges;
    ScriptedReply reply;
    reply.status = 401;
    reply.reason = "Unauthorized";
    reply.body = "Sign in first.";
    if (scheme == Scheme::Basic) {
        reply.headers = {{"WWW-Authenticate", "Basic realm=\"" + realm + '"'}};
        return reply;
    }
    // Padded to a fixed 16 hex digits, so 0x1f becomes 000000000000001f. It is registered with
    // count 0, without which authorized() would refuse it as unknown.
    const QByteArray nonce =
        QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
    nonces.insert(nonce, 0);
    const QByteArray algorithm = scheme == Scheme::DigestSha256 ? "SHA-256" : "MD5";
    const QByteArray stale = scheme == Scheme::DigestStale ? ", stale=true" : "";
    reply.headers = {{"WWW-Authenticate",
                      "Digest realm=\"" + realm + "\", qop=\"auth\", algorithm=" + algorithm +
                          ", nonce=\"" + nonce + "\", opaque=\"" + opaque + '"' + stale}};
    return reply;
}

// Changes the default configuration of the whole process, adding to the authorities already there.
// Call it before the client under test takes its configuration from that default.
void TestServer::trustCertificate(const QString &caPath)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(caPath);
    if (certificates.isEmpty())
        qFatal("no certificate in %s", qPrintable(caPath));
    config.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(config);
}

void TestServer::serve(QSslSocket *socket)
{
    if (!socket)
        return;
    // Owned by the server from here on, so a socket still open goes when the server does;
    // otherwise it deletes itself on disconnecting.
    socket->setParent(this);
    connect(socket, &QIODevice::readyRead, this, [this, socket] { readRequests(socket); });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that arrived before the connection to readyRead was made would not be announced again,
    // so they are read now.
    readRequests(socket);
}

void TestServer::readRequests(QSslSocket *socket)
{
    // A request may come in several pieces. What has arrived is kept on the socket and parsed from
    // the start each time, until headers and body are complete.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);

    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the line's own CR goes: a stray one in a value must show.
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        QByteArray value = line.mid(colon + 1);
        while (value.startsWith(' ') || value.startsWith('\t'))
            value.remove(0, 1);
        while (value.endsWith(' ') || value.endsWith('\t'))
            value.chop(1);
        request.headers.append({line.left(colon), value});
    }
    // Without the header this is 0, and the request ends at the blank line.
    length = request.header("Content-Length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": headers ending at 100 with a length of 20 need 124
    // bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    // Recorded before the credentials are checked, so requests() also holds those answered with a
    // challenge.
    received.append(request);

    ScriptedReply reply;
    if (guarded && !authorized(request)) {
        reply = challenge();
    } else if (queue.isEmpty()) {
        reply.status = 500;
        reply.reason = "Nothing scripted";
    } else {
        reply = queue.takeFirst();
    }
    outstandingPeak = qMax(outstandingPeak, ++outstanding);
    // Both finish() and the disconnect call `answered`; the mark lets only the first of them lower
    // the count.
    socket->setProperty("outstanding", true);
    const auto answered = [this, socket] {
        if (socket->property("outstanding").toBool()) {
            socket->setProperty("outstanding", false);
            --outstanding;
        }
    };
    // The request is recorded and its reply already chosen, so a reply queued by a slot connected
    // directly serves a later request.
    emit requestReceived();
    // A client that gives up closes the connection before the answer is complete.
    socket->setProperty("complete", false);
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket, answered] {
        answered();
        if (!socket->property("complete").toBool())
            ++closedEarly;
    });
    if (reply.silent)
        return;
    // With the socket as context, a client that leaves during the delay takes the pending answer
    // with it.
    QTimer::singleShot(reply.delayMs, socket, [socket, reply, answered] {
        const auto finish = [socket, answered] {
            answered();
            // Must be set before disconnecting, since the disconnected handler reads it to tell a
            // finished answer from one cut short.
            socket->setProperty("complete", true);
            socket->disconnectFromHost();
        };
        QByteArray answer =
            "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
        for (const auto &h : reply.headers)
            answer += h.first + ": " + h.second + "\r\n";
        // A negative value stands for none given, so that 0 can be announced as well.
        const qint64 announced =
            reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size();
        if (!reply.omitLength)
            answer += "Content-Length: " + QByteArray::number(announced) + "\r\n";
        answer += "Connection: close\r\n\r\n";
        if (reply.streamedBytes > 0) {
            socket->write(answer + reply.body);
            // Tops the socket up as the peer reads, so the filler never sits in memory whole.
            auto remaining = std::make_shared<qint64>(reply.streamedBytes);
            // The lambda is copied into the connection and also called directly; the shared
            // counter makes both copies work on one remainder.
            const auto pump = [socket, remaining, finish] {
                static const QByteArray chunk(64 * 1024, 'x');
                // Writes while less than 256 KiB is waiting, in plain or encrypted form. 100000
                // bytes go out as 65536 and then 34464.
                while (*remaining > 0 && socket->bytesToWrite() + socket->encryptedBytesToWrite() <
                                             4 * chunk.size()) {
                    const qint64 n = qMin<qint64>(*remaining, chunk.size());
                    socket->write(chunk.constData(), n);
                    *remaining -= n;
                }
                // The signal keeps coming while the last chunks drain; the check lets finish() run
                // once.
                if (*remaining == 0 && !socket->property("complete").toBool())
                    finish();
            };
            QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, pump);
            pump();
            return;
        }
        if (reply.trickleMs <= 0) {
            socket->write(answer + reply.body);
            finish();
            return;
        }
        socket->write(answer);
        // A child of the socket, so the dripping ends with the connection. The lambda eats its own
        // copy of the body, and the tick that finds it empty closes.
        auto *drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket,
                         [drip, finish, socket, body = reply.body]() mutable {
                             if (body.isEmpty()) {
                                 drip->stop();
                                 finish();
                                 return;
                             }
                             socket->write(body.left(1));
                             body.remove(0, 1);
                         });
        drip->start(reply.trickleMs);
    });
}
