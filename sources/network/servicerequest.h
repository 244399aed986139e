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

    enum class Wait
    {
        Answered,
        // The loop ended before `reply` did, as every loop does when the
        // application quits; the reply has been dropped.
        Interrupted,
        // `owner` was deleted during the wait. Its destructor leaves the
        // running loop alone, and this deletes it.
        OwnerDeleted
    };
    // Runs `loop` until the completion slot of `reply` ends it and clears the
    // pointer.
    static Wait wait(QObject *owner, QEventLoop *loop, QNetworkReply *&reply);
    // Drops a reply whose answer nobody wants any more; `receiver` hears
    // nothing more from it.
    static void discard(QNetworkReply *reply, QObject *receiver);
};
