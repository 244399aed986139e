/*
 * Signs requests in for one account and explains afterwards why a 401 was not overcome. What
 * happens to a request is kept on its reply as dynamic properties: the handler that
 * answerChallenges() connects marks a reply it answered, bound() counts sends and marks a reply it
 * aborts, and refusal() reads both marks to choose its text. So the handler has to be connected
 * before a challenge comes, and bound() called before the reply is first sent, or the marks miss
 * what went before.
 */
#include "keyring/accountcredentials.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include "keyring/passwordkeeper.h"

namespace {

// Kept on the reply, the marks vanish with it and need no table. One that was never set reads as
// an invalid QVariant, hence false or 0.
const char *const offeredProperty = "datewickCredentialsOffered";
const char *const sendsProperty = "datewickSends";
const char *const givenUpProperty = "datewickGivenUp";

QString tr(const char *text)
{
    return QCoreApplication::translate("AccountCredentials", text);
}

// Expects the scheme in lower case. The -1 for other schemes is also what QUrl gives for a port
// that is not there.
int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

// The Digest algorithms Qt answers: MD5, and its -sess form.
bool isMd5(const QString &algorithm)
{
    return algorithm.isEmpty() || algorithm.startsWith(QLatin1String("MD5"), Qt::CaseInsensitive);
}

// The Digest algorithms `reply`'s challenges ask for that Qt cannot answer,
// when no challenge of it can be answered; empty otherwise. A scheme starts
// a challenge: a token followed by a parameter (name=) or by nothing.
QStringList unanswerableDigest(const QNetworkReply *reply)
{
    // The lookahead is not consumed, so a match ends right after the scheme's name, where its
    // parameters begin. A parameter such as algorithm=MD5 is no match, because "=" follows its
    // name directly.
    static const QRegularExpression scheme(
        QStringLiteral("(?:^|,)\\s*([A-Za-z][A-Za-z0-9._~+-]*)"
                       "(?=\\s+[A-Za-z0-9._~+-]+\\s*=|\\s*(?:,|$))"));
    static const QRegularExpression algorithm(
        QStringLiteral("(?:^|[\\s,])algorithm\\s*=\\s*\"?([^\",\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList unanswered;
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        if (name.compare("WWW-Authenticate", Qt::CaseInsensitive) != 0)
            continue;
        // Several challenges may share one header, split by commas.
        const QString text = QString::fromLatin1(value);
        QList<std::pair<QString, QString>> challenges;
        qsizetype previousEnd = -1;
        // Each match closes the challenge before it. In `Digest realm="a", algorithm=SHA-256,
        // Basic realm="b"` the second match starts at the comma before Basic, so Digest gets `
        // realm="a", algorithm=SHA-256`.
        for (auto it = scheme.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (previousEnd >= 0)
                challenges.last().second =
                    text.mid(previousEnd, match.capturedStart() - previousEnd);
            challenges.append({match.captured(1), QString()});
            previousEnd = match.capturedEnd();
        }
        // The last challenge has no successor to close it and takes the rest; without a match the
        // list is empty and last() must not be called.
        if (previousEnd >= 0)
            challenges.last().second = text.mid(previousEnd);
        for (const auto &[kind, parameters] : std::as_const(challenges)) {
            // One answerable challenge settles it, whatever was collected from earlier ones.
            if (kind.compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0)
                return {};
            if (kind.compare(QLatin1String("Digest"), Qt::CaseInsensitive) != 0)
                continue;
            // Without an algorithm parameter the capture is empty, which isMd5() accepts, since
            // Digest defaults to MD5.
            const QString named = algorithm.match(parameters).captured(1);
            if (isMd5(named))
                return {};
            if (!unanswered.contains(named, Qt::CaseInsensitive))
                unanswered << named.left(40);
        }
    }
    return unanswered;
}

} // namespace

AccountCredentials::AccountCredentials(const QUrl &address, const QString &userName,
                                       const QString &secret)
    : origin(address.adjusted(QUrl::RemoveUserInfo)), user(userName), password(secret),
      tooLong(!PasswordKeeper::passwordProblem(secret).isEmpty())
{
    // An empty password makes canSignIn() false, which stops both ways of sending it; tooLong
    // remains so that refusal() can still tell this from a password never entered.
    if (tooLong)
        password.clear();
}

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
    // QUrl::host() gives an IPv6 address without brackets; they are put back so that the port
    // stands apart, as in [::1]:8443.
    return url.host().contains(QLatin1Char(':'))
               ? QStringLiteral("[%1]:%2").arg(url.host()).arg(port)
               : QStringLiteral("%1:%2").arg(url.host()).arg(port);
}

QByteArray AccountCredentials::basicAuthorization() const
{
    if (!canSignIn())
        return QByteArray();
    // For user "alice" and password "pw" this is "Basic YWxpY2U6cHc=".
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void AccountCredentials::answerChallenges(QNetworkAccessManager *manager) const
{
    // The handler holds a copy of the account, so this object may go before the manager does. It
    // must run directly, as Qt reads the authenticator once the signal returns; one left untouched
    // ends the request with the 401. The reply's URL is the one reached after redirects, so a
    // redirect elsewhere gets nothing.
    QObject::connect(manager, &QNetworkAccessManager::authenticationRequired, manager,
                     [account = *this](QNetworkReply *asking, QAuthenticator *authenticator) {
                         // A second challenge for the same request is a refusal: the
                         // pair is not sent again and again.
                         if (!account.canSignIn() || !account.isOrigin(asking->url()) ||
                             wereOffered(asking))
                             return;
                         asking->setProperty(offeredProperty, true);
                         authenticator->setUser(account.user);
                         authenticator->setPassword(account.password);
                     });
}

void AccountCredentials::bound(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [reply] {
        const int sends = reply->property(sendsProperty).toInt() + 1;
        reply->setProperty(sendsProperty, sends);
        if (sends >= sendsPerRequest && !wasGivenUp(reply)) {
            // Set before abort(), which emits finished() at once: a slot there may already ask
            // wasGivenUp(). Sends one to four are only counted, the fifth ends here.
            reply->setProperty(givenUpProperty, true);
            reply->abort();
        }
    });
}

bool AccountCredentials::wasGivenUp(const QNetworkReply *reply)
{
    return reply->property(givenUpProperty).toBool();
}

bool AccountCredentials::wereOffered(const QNetworkReply *reply)
{
    return reply->property(offeredProperty).toBool();
}

// The order of the cases matters: several can hold at once, and the first that does gives the
// reason.
QString AccountCredentials::refusal(const QNetworkReply *reply, bool sentBeforehand) const
{
    const QString asking = originName(reply->url());
    if (!user.isEmpty() && !isOrigin(reply->url()))
        return tr("%1 asks for a user name and password, but it is not %2, the address "
                  "entered: Datewick gives the password only to %2.")
            .arg(asking, originName(origin));
    if (user.isEmpty())
        return tr("%1 asks for a user name and password.").arg(asking);
    // Has to precede the test for an empty password, which is true here too. The secret itself is
    // gone, so a filler one character over the limit fetches the explanation.
    if (tooLong)
        return tr("%1 asks for the password. %2 Enter the right one with Edit… in the calendars "
                  "dialog.")
            .arg(asking, PasswordKeeper::passwordProblem(
                             QString(PasswordKeeper::longestPassword + 1, QLatin1Char('x'))));
    if (password.isEmpty())
        return tr("%1 asks for the password of %2, and Datewick has none: enter it with Edit… in "
                  "the calendars dialog.")
            .arg(asking, user);
    if (wasGivenUp(reply))
        return tr("%1 turned down each answer to its sign-in as out of date (a stale nonce) and "
                  "asked again: Datewick stopped after %2 tries. Try again later; if it keeps "
                  "happening, the server's clock or its sign-in settings are wrong.")
            .arg(asking)
            .arg(sendsPerRequest);
    // Comes before the plain refusal: a Basic header sent unasked proves nothing about the
    // password when the server takes only, say, Digest with SHA-256.
    if (const QStringList algorithms = unanswerableDigest(reply); !algorithms.isEmpty())
        return tr("%1 asks for a sign-in Datewick cannot give: Digest with %2 (Datewick answers "
                  "Basic, and Digest with MD5). Ask the server's administrator to allow one of "
                  "those, over https.")
            .arg(asking, algorithms.join(QStringLiteral(", ")));
    if (sentBeforehand || wereOffered(reply))
        return tr("%1: the server refused this user name and password.").arg(asking);
    // Left for challenges of neither kind, for instance Bearer alone.
    return tr("%1 asks for a user name and password in a way Datewick does not know (it "
              "answers Basic and Digest).")
        .arg(asking);
}
