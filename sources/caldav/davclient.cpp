/*
 * Sends one account's requests through a single network manager and turns each reply into an
 * Answer with a status, a body and an error in plain words. send() and sendWith() differ only in
 * their headers and both go through sendTo(), which connects the reply to finished(). finished()
 * either calls back or, for a redirect it accepts, enters sendTo() again with the count raised by
 * one. The requests share the credentials and the preemptive flag, which one reply can clear for
 * all later requests.
 */
#include "sources/caldav/davclient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "sources/network/networkfailure.h"
#include "sources/network/servicerequest.h"
#include "sources/network/transferlimits.h"

namespace {

// Kept on the reply because preemptive may change while a request is under way; finished() needs
// to know what this very request carried.
const char *const basicSentProperty = "datewickBasicSent";

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// Members are initialised in the order the class declares them, and each step here uses the one
// before: credentials needs account, preemptive needs credentials. Reordering the declarations
// would read members not yet built.
DavClient::DavClient(const QUrl &accountUrl, const QString &username, const QString &password,
                     QObject *parent)
    : QObject(parent), manager(new QNetworkAccessManager(this)),
      // Credentials written into the address itself are never sent as part of it.
      account(accountUrl.adjusted(QUrl::RemoveUserInfo)), credentials(account, username, password),
      preemptive(credentials.canSignIn())
{
    credentials.answerChallenges(manager);
}

DavClient::~DavClient() = default;

void DavClient::setProxy(const QNetworkProxy &proxy)
{
    manager->setProxy(proxy);
}

// The reason is written only when the answer is false, and then through the pointer without a
// check, so it must not be null.
bool DavClient::isAllowed(const QUrl &url, QString *why)
{
    if (!url.isValid() || url.host().isEmpty()) {
        *why = tr("The server address is not a valid web address.");
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("http")) {
        if (isLoopback(url.host()))
            return true;
        *why = tr("Datewick connects to %1 only over https: plain http would show the "
                  "password to anyone on the way.")
                   .arg(url.host());
        return false;
    }
    *why = tr("The server address must begin with https://.");
    return false;
}

bool DavClient::isAccountHost(const QUrl &url) const
{
    return url.host().compare(account.host(), Qt::CaseInsensitive) == 0;
}

// The tests run from the widest difference to the narrowest. For an https account, the same host
// on port 8443 is another port, while the same host over http is another address, shown with its
// scheme.
QString DavClient::elsewhere(const QUrl &url) const
{
    if (isAccountOrigin(url))
        return QString();
    if (!isAccountHost(url))
        return tr("another host (%1)").arg(url.host());
    if (url.scheme().compare(account.scheme(), Qt::CaseInsensitive) == 0)
        return tr("another port (%1)").arg(AccountCredentials::originName(url));
    return tr("another address (%1)")
        .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                          QUrl::RemoveFragment));
}

void DavClient::send(const QByteArray &method, const QUrl &url, int depth, const QByteArray &body,
                     Callback done)
{
    Headers headers;
    if (!body.isEmpty())
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/xml; charset=utf-8")));
    sendTo(method, url, depth, headers, body, std::move(done), 0);
}

void DavClient::sendWith(const QByteArray &method, const QUrl &url, const Headers &headers,
                         const QByteArray &body, Callback done)
{
    // A depth of -1 makes sendTo() leave out the Depth header; 0 is a real depth and is sent.
    sendTo(method, url, -1, headers, body, std::move(done), 0);
}

void DavClient::sendTo(const QByteArray &method, const QUrl &url, int depth, const Headers &headers,
                       const QByteArray &body, Callback done, int redirects)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(ServiceRequest::transferTimeout());
    // Redirects must come back as plain 3xx answers, so that finished() can check the target
    // before anything is sent to it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    if (depth >= 0)
        request.setRawHeader("Depth", QByteArray::number(depth));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QString why;
    // The header is added only while Basic has not been given up, and only for an address that is
    // both in the account's origin and allowed. Otherwise the request goes out without it.
    const bool basic = preemptive && isAccountOrigin(url) && isAllowed(url, &why);
    if (basic)
        request.setRawHeader("Authorization", credentials.basicAuthorization());

    ++sent;
    QNetworkReply *reply = manager->sendCustomRequest(request, method, body);
    reply->setProperty(basicSentProperty, basic);
    AccountCredentials::bound(reply);
    TransferLimits::apply(reply, TransferLimits::calendarReplyCap);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, method, depth, headers, body, done, redirects] {
                finished(reply, method, depth, headers, body, done, redirects);
            });
}

void DavClient::finished(QNetworkReply *reply, const QByteArray &method, int depth,
                         const Headers &headers, const QByteArray &body, const Callback &done,
                         int redirects)
{
    reply->deleteLater();
    Answer answer;
    answer.url = reply->url();
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();

    const bool basicSent = reply->property(basicSentProperty).toBool();
    // The Basic header went unheeded and a challenge of another kind let the request through.
    if (basicSent && answer.status != 401 && answer.status != 0 &&
        AccountCredentials::wereOffered(reply))
        preemptive = false;

    // Asked again and again: given up, as a refusal.
    if (AccountCredentials::wasGivenUp(reply)) {
        // The status is set to 401 whatever the reply holds, so callers see a refused login. This
        // has to come before the test for 0 below, which would word it as a failed connection.
        answer.status = 401;
        answer.error = credentials.refusal(reply, basicSent);
        done(answer);
        return;
    }
    if (TransferLimits::exceeded(reply) || answer.status == 0) {
        // A reply cut off by a limit may already have a status such as 200. Setting 0 and leaving
        // the body empty keeps a partial answer from being taken for a whole one.
        answer.status = 0;
        // A limit broken is no failure to connect; the others are worded as
        // for a calendar address.
        answer.error = TransferLimits::exceeded(reply)
                           ? tr("%1: %2").arg(answer.url.host(), TransferLimits::errorString(reply))
                           : NetworkFailure::describe(reply, answer.url.host());
        if (answer.error.isEmpty())
            answer.error = tr("%1 could not be reached.").arg(answer.url.host());
        done(answer);
        return;
    }

    // A 304 is no redirect and goes on as an ordinary answer. A redirect that is not followed
    // keeps its 3xx status, with the error set and the body empty.
    if (answer.status >= 300 && answer.status < 400 && answer.status != 304) {
        const QUrl target =
            answer.url.resolved(QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode));
        QString why;
        // The raw header is tested too, because resolving an empty address gives the base itself,
        // which is valid.
        if (!target.isValid() || reply->rawHeader("Location").isEmpty()) {
            answer.error = tr("%1 redirected to no valid address.").arg(answer.url.host());
        } else if (const QString other = elsewhere(target); !other.isEmpty()) {
            answer.error = tr("%1 redirected to %2; Datewick does not follow it with your "
                              "password.")
                               .arg(AccountCredentials::originName(answer.url), other);
        } else if (!isAllowed(target, &why)) {
            answer.error = why;
        } else if (redirects >= 5) {
            answer.error = tr("%1 redirected too many times.").arg(answer.url.host());
        } else {
            // Method, headers and body are repeated unchanged, so a PUT stays a PUT and keeps its
            // If-Match.
            sendTo(method, target, depth, headers, body, done, redirects + 1);
            return;
        }
        done(answer);
        return;
    }

    // The body is read for error statuses as well, since CalDavWriter quotes it after a 403, 409
    // or 415.
    answer.body = reply->readAll();
    answer.etag = reply->rawHeader("ETag");
    if (answer.status == 401)
        answer.error = credentials.refusal(reply, basicSent);
    else if (answer.status >= 400)
        answer.error = statusText(answer.status, reason);
    done(answer);
}

// Called for a status of 400 or more other than 401, which the credentials word themselves. The
// specific cases come first: 404 points to the address, 503 asks to try later, and a 412 falls
// through to the last line.
QString DavClient::statusText(int status, const QByteArray &reason) const
{
    const QString host = account.host();
    const QString code = QStringLiteral("%1 %2").arg(status).arg(QString::fromLatin1(reason));
    if (status == 403)
        return tr("%1 refused access to the calendars (%2).").arg(host, code);
    if (status == 404)
        return tr("%1 has nothing at this address (%2); check the server address.").arg(host, code);
    if (status >= 500)
        return tr("%1 failed with an error of its own (%2); try again later.").arg(host, code);
    return tr("%1 refused the request (%2).").arg(host, code);
}
