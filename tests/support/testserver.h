#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslServer>
#include <QString>

class QSslSocket;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as it reached the server, before any interpretation.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // path and query, exactly as sent
    HeaderList headers;
    QByteArray body;

    // First value of the header, matched without regard to case; null if absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // A field of a form-encoded body, decoded; empty if absent.
    QByteArray formField(const QByteArray &name) const;
};

// What the server answers to one request.
struct ScriptedReply
{
    int status = 200;
    QByteArray reason = "OK";
    HeaderList headers;
    QByteArray body;
    bool silent = false;         // accept the request and never answer
    int delayMs = 0;             // answer this long after the request arrived
    int trickleMs = 0;           // send the body one byte at a time, this far apart
    qint64 announcedLength = -1; // Content-Length to send instead of the body's own
    bool omitLength = false;     // no Content-Length: the body ends when the connection does
    qint64 streamedBytes = 0;    // filler bytes sent after the body, as fast as the peer reads

    static ScriptedReply silence();
    static ScriptedReply delayed(ScriptedReply reply, int ms);
    static ScriptedReply trickled(ScriptedReply reply, int ms);
    // A 200 answer of `bytes` filler bytes, streamed without a length, or only announced
    // (Content-Length `bytes`, nothing sent).
    static ScriptedReply oversize(qint64 bytes, bool announceOnly);
    // A web page, as a captive portal or a login form answers: no token in it.
    static ScriptedReply htmlPage(int status = 200);
    // The index-th response recorded in a libsoup debug trace ("< " lines).
    // Framing headers are dropped; the server adds its own.
    static ScriptedReply fromTrace(const QString &path, int index = 0);
};

// The classic service's answers the workflow suites script: a login that gives
// a token, and the session request's redirect to the feed.
ScriptedReply classicLoginAccepted();
ScriptedReply classicSessionOpened();

// HTTPS server on 127.0.0.1 with a fixed certificate. It records every request
// and answers them with the queued replies in order (a 500 once the queue is
// empty), closing the connection after each answer. Two of them are two ports
// of the same host.
class TestServer : public QObject
{
    Q_OBJECT

public:
    TestServer(const QString &certificatePath, const QString &keyPath, QObject *parent = nullptr);
    ~TestServer() override;

    bool listen();
    quint16 port() const;
    QString authority() const; // "127.0.0.1:port"

    void enqueue(const ScriptedReply &reply);
    QList<RecordedRequest> requests() const { return received; }

    enum class Scheme
    {
        Basic,
        // MD5 with qop=auth, the response checked as RFC 7616 (and 2617) computes
        // it, the nonce one this server gave and its count rising.
        Digest,
        // The same with SHA-256, the only algorithm offered.
        DigestSha256,
        // MD5 Digest whose every answer, right or wrong, is a new challenge
        // saying the nonce was stale: a server that never lets anyone in.
        DigestStale
    };
    // From now on a request without valid credentials of this scheme for this
    // pair is answered 401 with a challenge, and takes no scripted reply.
    void requireCredentials(Scheme scheme, const QByteArray &user, const QByteArray &password);
    // Requests answered with a challenge.
    int challengeCount() const { return challenges; }
    // The most requests that had arrived and were not yet answered at one time.
    int mostOutstanding() const { return outstandingPeak; }
    // TCP connections on which a TLS handshake started.
    int connectionCount() const { return connections; }
    // Connections the client closed before the whole answer was sent.
    int closedEarlyCount() const { return closedEarly; }

    // Makes every later TLS client in the process trust the certificate.
    static void trustCertificate(const QString &caPath);

signals:
    void requestReceived();

private:
    void serve(QSslSocket *socket);
    void readRequests(QSslSocket *socket);
    bool authorized(const RecordedRequest &request);
    ScriptedReply challenge();

    QSslServer server;
    bool guarded = false;
    Scheme scheme = Scheme::Basic;
    QByteArray user;
    QByteArray password;
    // The nonces given out, with the highest count seen for each.
    QHash<QByteArray, quint32> nonces;
    int challenges = 0;
    int outstanding = 0;
    int outstandingPeak = 0;
    QList<ScriptedReply> queue;
    QList<RecordedRequest> received;
    int connections = 0;
    int closedEarly = 0;
};
