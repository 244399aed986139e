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
// on its own, it keeps per origin and realm too.)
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
    // The header sent before any challenge; empty without a user.
    QByteArray basicAuthorization() const;

    // Answers the challenges of the replies of `manager`, from now on.
    void answerChallenges(QNetworkAccessManager *manager) const;
    // The challenge of `reply` was answered with the account's credentials.
    static bool wereOffered(const QNetworkReply *reply);

    // Why `reply`, answered 401, got nowhere, in plain words. `sentBeforehand`:
    // the credentials went with the request unasked.
    QString refusal(const QNetworkReply *reply, bool sentBeforehand) const;

private:
    QUrl origin;
    QString user;
    QString password;
};
