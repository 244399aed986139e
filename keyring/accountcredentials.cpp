#include "keyring/accountcredentials.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVariant>

namespace {

const char *const offeredProperty = "datewickCredentialsOffered";

QString tr(const char *text)
{
    return QCoreApplication::translate("AccountCredentials", text);
}

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

} // namespace

AccountCredentials::AccountCredentials(const QUrl &address, const QString &userName,
                                       const QString &secret)
    : origin(address.adjusted(QUrl::RemoveUserInfo)), user(userName), password(secret)
{}

bool AccountCredentials::sameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    return a.isValid() && b.isValid() && !a.host().isEmpty() && scheme == b.scheme().toLower() &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

QString AccountCredentials::originName(const QUrl &url)
{
    const int port = url.port(defaultPort(url.scheme().toLower()));
    if (port < 0 || port == defaultPort(url.scheme().toLower()))
        return url.host();
    return url.host().contains(QLatin1Char(':'))
               ? QStringLiteral("[%1]:%2").arg(url.host()).arg(port)
               : QStringLiteral("%1:%2").arg(url.host()).arg(port);
}

QByteArray AccountCredentials::basicAuthorization() const
{
    if (user.isEmpty())
        return QByteArray();
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void AccountCredentials::answerChallenges(QNetworkAccessManager *manager) const
{
    QObject::connect(manager, &QNetworkAccessManager::authenticationRequired, manager,
                     [account = *this](QNetworkReply *asking, QAuthenticator *authenticator) {
                         // A second challenge for the same request is a refusal: the
                         // pair is not sent again and again.
                         if (account.user.isEmpty() || !account.isOrigin(asking->url()) ||
                             wereOffered(asking))
                             return;
                         asking->setProperty(offeredProperty, true);
                         authenticator->setUser(account.user);
                         authenticator->setPassword(account.password);
                     });
}

bool AccountCredentials::wereOffered(const QNetworkReply *reply)
{
    return reply->property(offeredProperty).toBool();
}

QString AccountCredentials::refusal(const QNetworkReply *reply, bool sentBeforehand) const
{
    const QString asking = originName(reply->url());
    if (!user.isEmpty() && !isOrigin(reply->url()))
        return tr("%1 asks for a user name and password, but it is not %2, the address "
                  "entered: Datewick gives the password only to %2.")
            .arg(asking, originName(origin));
    if (user.isEmpty())
        return tr("%1 asks for a user name and password.").arg(asking);
    if (sentBeforehand || wereOffered(reply))
        return tr("%1: the server refused this user name and password.").arg(asking);
    return tr("%1 asks for a user name and password in a way Datewick does not know (it "
              "answers Basic and Digest).")
        .arg(asking);
}
