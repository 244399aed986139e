#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The user name and password of one account and the one place they go: the
// origin of the address entered (scheme, host and port). Challenges, Basic or
// Digest, are answered through the manager's authentication signal, once per
// request and only for that origin. (What Qt keeps of an answer, to give again
// on its own, it keeps per origin and realm too.) Without a password, or with
// one longer than any server takes, nothing is sent: no login is made that
// could only fail.
class AccountCredentials
{
public:
    AccountCredentials(const QUrl &address, const QString &user, const QString &password);

    static bool sameOrigin(const QUrl &a, const QUrl &b);
    // "host", or "host:port" where the port is not the scheme's own.
    static QString originName(const QUrl &url);

    bool isOrigin(const QUrl &url) const { return sameOrigin(url, origin); }
    QUrl address() const { return origin; }
    bool hasUser() const { return !user.isEmpty(); }
    // A user name and a password that is sent.
    bool canSignIn() const { return !user.isEmpty() && !password.isEmpty(); }
    // The header sent before any challenge; empty when none can be signed in.
    QByteArray basicAuthorization() const;

    // Answers the challenges of the replies of `manager`, from now on.
    void answerChallenges(QNetworkAccessManager *manager) const;
    // Gives `reply` up once it has been sent `sendsPerRequest` times (one
    // more may be on its way by then): Qt answers a Digest challenge that calls the nonce stale on
    // its own, without asking again, so a server that calls every nonce stale would otherwise be
    // asked until the transfer's deadline.
    static void bound(QNetworkReply *reply);
    static constexpr int sendsPerRequest = 5;
    // The challenge of `reply` was answered with the account's credentials.
    static bool wereOffered(const QNetworkReply *reply);
    // `reply` was given up by bound().
    static bool wasGivenUp(const QNetworkReply *reply);

    // Why `reply`, answered 401, got nowhere, in plain words. `sentBeforehand`:
    // the credentials went with the request unasked.
    QString refusal(const QNetworkReply *reply, bool sentBeforehand) const;

private:
    QUrl origin;
    QString user;
    QString password;
    bool tooLong = false;
};
