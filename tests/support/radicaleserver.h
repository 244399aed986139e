#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class QProcess;

// A real Radicale CalDAV server on a free loopback port, with its own storage
// folder and bcrypt users file in a temporary directory. Filled and changed
// over HTTP(S) like any client would; stopped when destroyed. Its log tells
// which requests reached it.
class RadicaleServer
{
public:
    RadicaleServer();
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer &) = delete;
    RadicaleServer &operator=(const RadicaleServer &) = delete;

    // Radicale and htpasswd are there; otherwise false with why.
    static bool isInstalled(QString *why);

    // Serves over TLS with this certificate and key; clients must trust `caPath`.
    void useTls(const QString &certificatePath, const QString &keyPath, const QString &caPath);
    // Before start(): requests with a larger body are refused (413); 0 for Radicale's own limit.
    void setMaxContentLength(qint64 bytes) { maxContentLength = bytes; }
    // Before start().
    bool addUser(const QString &name, const QString &password, QString *why);

    // Starts the server (again after stop(): on the same port) and waits until it answers; false
    // (with why) when Radicale or htpasswd are missing or it does not come up.
    bool start(QString *why);
    void stop();

    // "http(s)://127.0.0.1:port" followed by `path`.
    QUrl url(const QString &path = QStringLiteral("/")) const;
    quint16 port() const { return listeningPort; }

    // Synchronous requests as `user`; each returns the HTTP status (0 when none came).
    int send(const QByteArray &method, const QString &path, const QString &user,
             const QString &password, const QByteArray &body = QByteArray(),
             const QByteArray &contentType = QByteArray());
    // A calendar collection holding the given component types ("VEVENT", "VTODO").
    bool makeCalendar(const QString &user, const QString &password, const QString &path,
                      const QString &displayName,
                      const QList<QByteArray> &components = {QByteArrayLiteral("VEVENT")});
    bool put(const QString &user, const QString &password, const QString &path,
             const QByteArray &icalendar);
    // The body of a GET as `user` (of a calendar collection: all its events).
    QByteArray get(const QString &user, const QString &password, const QString &path);

    // Requests with this method that reached the server since the last
    // markLog(), optionally only those whose path starts with `pathPrefix`.
    int requestCount(const QByteArray &method, const QString &pathPrefix = QString()) const;
    void markLog();
    QByteArray log() const;

private:
    static QString interpreter(QString *why);

    QTemporaryDir dir;
    QProcess *process = nullptr;
    quint16 listeningPort = 0;
    qint64 logMark = 0;
    bool tls = false;
    qint64 maxContentLength = 0;
    QString certificate;
    QString key;
    QList<QSslCertificate> authorities;
};
