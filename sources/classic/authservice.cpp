#include "sources/classic/authservice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "sources/network/servicerequest.h"
#include "sources/network/transferlimits.h"

namespace {

QByteArray formValue(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// The token goes into a header of every later request: no blanks or control characters.
bool isUsableToken(const QByteArray &token)
{
    if (token.isEmpty())
        return false;
    for (const char c : token) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

} // namespace

AuthService::AuthService(QNetworkAccessManager *manager, const QString &service)
    : service(service), error(QLatin1String("")), token(QLatin1String("")), lsid(QLatin1String("")),
      sid(QLatin1String("")), manager(manager), loop(new QEventLoop)
{}

AuthService::~AuthService()
{
    if (reply) {
        // Deleted by an event that login()'s wait delivered: the wait ends once
        // control is back in it, and login() deletes the loop then.
        ServiceRequest::discard(reply, this);
        loop->exit(0);
    } else {
        delete loop;
    }
}

bool AuthService::login(const QString &email, const QString &password)
{
    // The wait below delivers user input, so a second login can arrive here;
    // it would share the reply and the loop of the first one.
    if (reply) {
        error = tr("A login is already under way.");
        return false;
    }

    const QNetworkRequest request =
        ServiceRequest::request(ServiceRequest::url(QStringLiteral("/accounts/ClientLogin")));

    const QString source = QCoreApplication::organizationName() + QLatin1Char('-') +
                           QCoreApplication::applicationName() + QLatin1Char('-') +
                           QCoreApplication::applicationVersion();
    QByteArray body = QByteArrayLiteral("accountType=HOSTED_OR_GOOGLE");
    body += "&Email=" + formValue(email);
    body += "&Passwd=" + formValue(password);
    body += "&service=" + formValue(service);
    body += "&source=" + formValue(source);

    reply = manager->post(request, body);
    TransferLimits::apply(reply, TransferLimits::smallReplyCap);
    connect(reply, &QNetworkReply::finished, this, &AuthService::loginFinished);
    const ServiceRequest::Wait outcome = ServiceRequest::wait(this, loop, reply);
    if (outcome == ServiceRequest::Wait::OwnerDeleted)
        return false;
    if (outcome == ServiceRequest::Wait::Interrupted) {
        error = tr("The login was interrupted.");
        sid = QLatin1String("");
        lsid = QLatin1String("");
        token = QLatin1String("");
    }
    return error.isEmpty();
}

void AuthService::loginFinished()
{
    auto *finished = qobject_cast<QNetworkReply *>(sender());
    if (!finished)
        return;

    // Nothing of an earlier login survives an answer: a reply without a token of its own
    // must not leave the previous account's token for later requests.
    sid = QLatin1String("");
    lsid = QLatin1String("");
    token = QLatin1String("");
    QByteArray tokenBytes;
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (finished->error() != QNetworkReply::NoError) {
        error = TransferLimits::errorString(finished);
    } else if (status != 200) {
        // A redirect or another answer that is no error to the network layer.
        error =
            tr("The service answered the login with \"%1 %2\" instead of a token.")
                .arg(status)
                .arg(finished->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    } else {
        error = QLatin1String("");
        const QList<QByteArray> lines = finished->readAll().split('\n');
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith("SID="))
                sid = QString::fromLatin1(line.mid(4));
            else if (line.startsWith("LSID="))
                lsid = QString::fromLatin1(line.mid(5));
            else if (line.startsWith("Auth="))
                tokenBytes = line.mid(5);
            else if (line.startsWith("Error="))
                error = QString::fromLatin1(line.mid(6));
        }
        if (error.isEmpty() && !isUsableToken(tokenBytes))
            error = tr("The service's answer holds no login token.");
    }
    if (error.isEmpty()) {
        token = QString::fromLatin1(tokenBytes);
    } else {
        sid = QLatin1String("");
        lsid = QLatin1String("");
    }

    finished->deleteLater();
    if (reply == finished)
        reply = nullptr;
    loop->exit(0);
}
