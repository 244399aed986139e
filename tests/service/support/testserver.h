#pragma once

#include <QByteArray>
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
};

// What the server answers to one request.
struct ScriptedReply
{
    int status = 200;
    QByteArray reason = "OK";
    HeaderList headers;
    QByteArray body;
    bool silent = false; // accept the request and never answer
    int delayMs = 0;     // answer this long after the request arrived
    int trickleMs = 0;   // send the body one byte at a time, this far apart
    qint64 announcedLength = -1; // Content-Length to send instead of the body's own

    static ScriptedReply silence();
    static ScriptedReply delayed(ScriptedReply reply, int ms);
    // The index-th response recorded in a libsoup debug trace ("< " lines).
    // Framing headers are dropped; the server adds its own.
    static ScriptedReply fromTrace(const QString &path, int index = 0);
};

// HTTPS server on 127.0.0.1 with a fixed certificate. It records every request
// and answers them with the queued replies in order (a 500 once the queue is
// empty), closing the connection after each answer.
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
    // TCP connections on which a TLS handshake started.
    int connectionCount() const { return connections; }

    // Makes every later TLS client in the process trust the certificate.
    static void trustCertificate(const QString &caPath);

signals:
    void requestReceived();

private:
    void serve(QSslSocket *socket);
    void readRequests(QSslSocket *socket);

    QSslServer server;
    QList<ScriptedReply> queue;
    QList<RecordedRequest> received;
    int connections = 0;
};
