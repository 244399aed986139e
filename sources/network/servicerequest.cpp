#include "sources/network/servicerequest.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "settings/serviceconfig.h"

QUrl ServiceRequest::url(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(ServiceConfig::serviceHost());
    url.setPath(path);
    return url;
}

QNetworkRequest ServiceRequest::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(transferTimeout());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

int ServiceRequest::transferTimeout()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("DATEWICK_TRANSFER_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : 30000;
}

ServiceRequest::Wait ServiceRequest::wait(QObject *owner, QEventLoop *loop, QNetworkReply *&reply)
{
    const QPointer<QObject> alive(owner);
    loop->exec();
    if (!alive) {
        delete loop;
        return Wait::OwnerDeleted;
    }
    if (!reply)
        return Wait::Answered;
    discard(reply, owner);
    reply = nullptr;
    return Wait::Interrupted;
}

void ServiceRequest::discard(QNetworkReply *reply, QObject *receiver)
{
    reply->disconnect(receiver);
    reply->abort();
    reply->deleteLater();
}
