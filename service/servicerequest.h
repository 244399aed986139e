#pragma once

#include <QString>

class QEventLoop;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QUrl;

// What every request to the calendar service shares, and the wait of the
// requests whose callers block until the answer has come.
class ServiceRequest
{
public:
    // `path` on the service host, over TLS: the password and the token travel
    // in these requests.
    static QUrl url(const QString &path);
    // The form content type, the transfer time limit, and no redirects: one
    // would carry the password or the token wherever the answer points.
    static QNetworkRequest request(const QUrl &url);

    // Inactivity limit of every request: 30 s, or the value of
    // DATEWICK_TRANSFER_TIMEOUT_MS when that holds a positive number.
    static int transferTimeout();

    // Runs `loop` until it is told to exit. Returns false when `owner` was
    // deleted during the wait: its destructor leaves the running loop alone,
    // and this deletes it.
    static bool wait(QObject *owner, QEventLoop *loop);
    // Drops a reply whose answer nobody wants any more; `receiver` hears
    // nothing more from it.
    static void discard(QNetworkReply *reply, QObject *receiver);
};
