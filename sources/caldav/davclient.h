#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

#include "keyring/accountcredentials.h"

class QNetworkAccessManager;
class QNetworkReply;

// Sends the WebDAV requests of one account. The password goes only to the
// account's origin (scheme, host and port): as Basic authentication before
// any challenge (over TLS or to loopback: plain http elsewhere is refused),
// and in answer to one Basic or Digest challenge per request. A server that
// takes only Digest stops being sent Basic once a challenge has let a request
// through. Redirects are followed by hand, at most five and only within the
// origin, so the password never follows an answer elsewhere. TLS errors are
// never ignored.
class DavClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DavClient)

public:
    struct Answer
    {
        int status = 0; // the HTTP status, 0 when none came
        QByteArray body;
        QUrl url;        // where the answer came from, after redirects
        QString error;   // plain words; empty for a 2xx answer
        QByteArray etag; // the ETag header as sent, quotes and all; empty when none came
        bool isMultiStatus() const { return status == 207; }
    };
    using Callback = std::function<void(const Answer &)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    DavClient(const QUrl &account, const QString &username, const QString &password,
              QObject *parent = nullptr);
    ~DavClient() override;

    void setProxy(const QNetworkProxy &proxy);

    // https anywhere, plain http only to a loopback host; otherwise false with why.
    static bool isAllowed(const QUrl &url, QString *why);
    // Same host as the account's address, and same origin (scheme, host and port).
    bool isAccountHost(const QUrl &url) const;
    bool isAccountOrigin(const QUrl &url) const { return credentials.isOrigin(url); }
    // What to say of an address outside the origin that the server names; empty within it.
    QString elsewhere(const QUrl &url) const;

    // `done` is called once, from the event loop, unless the client is deleted first.
    void send(const QByteArray &method, const QUrl &url, int depth, const QByteArray &body,
              Callback done);
    // A request with the headers given (Content-Type, If-Match...) and no Depth.
    void sendWith(const QByteArray &method, const QUrl &url, const Headers &headers,
                  const QByteArray &body, Callback done);

    // A user name with no password that can be sent: nothing is signed in.
    bool lacksPassword() const { return credentials.hasUser() && !credentials.canSignIn(); }

    // Requests sent so far, redirects included.
    int requestCount() const { return sent; }

private:
    void sendTo(const QByteArray &method, const QUrl &url, int depth, const Headers &headers,
                const QByteArray &body, Callback done, int redirects);
    void finished(QNetworkReply *reply, const QByteArray &method, int depth, const Headers &headers,
                  const QByteArray &body, const Callback &done, int redirects);
    QString statusText(int status, const QByteArray &reason) const;

    QNetworkAccessManager *manager;
    QUrl account;
    AccountCredentials credentials;
    // Basic before any challenge, until the server showed it wants another scheme.
    bool preemptive;
    int sent = 0;
};
