#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Sends the WebDAV requests of one account. The password goes only to the
// account's own host: as Basic authentication, over TLS or to loopback.
// Redirects are followed by hand, at most five and only on that host, so the
// password never follows an answer elsewhere. TLS errors are never ignored.
class DavClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DavClient)

public:
    struct Answer
    {
        int status = 0; // the HTTP status, 0 when none came
        QByteArray body;
        QUrl url;      // where the answer came from, after redirects
        QString error; // plain words; empty for a 2xx answer
        bool isMultiStatus() const { return status == 207; }
    };
    using Callback = std::function<void(const Answer &)>;

    DavClient(const QUrl &account, const QString &username, const QString &password,
              QObject *parent = nullptr);
    ~DavClient() override;

    void setProxy(const QNetworkProxy &proxy);

    // https anywhere, plain http only to a loopback host; otherwise false with why.
    static bool isAllowed(const QUrl &url, QString *why);
    // Same host as the account's address.
    bool isAccountHost(const QUrl &url) const;

    // `done` is called once, from the event loop, unless the client is deleted first.
    void send(const QByteArray &method, const QUrl &url, int depth, const QByteArray &body,
              Callback done);

    // Requests sent so far, redirects included.
    int requestCount() const { return sent; }

private:
    void sendTo(const QByteArray &method, const QUrl &url, int depth, const QByteArray &body,
                Callback done, int redirects);
    void finished(QNetworkReply *reply, const QByteArray &method, int depth, const QByteArray &body,
                  const Callback &done, int redirects);
    QString statusText(int status, const QByteArray &reason) const;

    QNetworkAccessManager *manager;
    QUrl account;
    QByteArray authorization;
    int sent = 0;
};
