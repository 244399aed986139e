#include "sources/network/networkfailure.h"

#include <QNetworkReply>
#include <QUrl>

namespace {

// What OpenSSL says when the answer to its hello is no TLS at all: a plain
// http server on the port (Qt has no error code of its own for it).
bool plainHttpAnswered(const QString &text)
{
    return text.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("http request"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("packet length too long"), Qt::CaseInsensitive);
}

} // namespace

QString NetworkFailure::describe(const QNetworkReply *reply, const QString &host)
{
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return QString();
    case QNetworkReply::HostNotFoundError:
        return tr("The server %1 was not found. Check the address and the network.").arg(host);
    case QNetworkReply::ConnectionRefusedError:
        return tr("%1 refused the connection.").arg(host);
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return tr("%1 did not answer in time.").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return tr("%1 closed the connection before its answer had arrived.").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
        if (plainHttpAnswered(reply->errorString()))
            return tr("%1 does not speak https at this address: it answered in plain http. Check "
                      "the address (its port, above all).")
                .arg(host);
        // Qt's text names what was wrong with the certificate.
        return tr("%1 could not prove that it is the server it claims to be, so nothing was "
                  "fetched (%2).")
            .arg(host, withoutAddress(reply));
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return tr("The proxy did not pass the request on to %1 (%2).")
            .arg(host, withoutAddress(reply));
    default:
        break;
    }
    // An HTTP status is worded by the caller.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 0)
        return QString();
    return tr("%1 could not be reached (%2).").arg(host, withoutAddress(reply));
}

QString NetworkFailure::withoutAddress(const QNetworkReply *reply)
{
    QString text = reply->errorString();
    for (const QUrl &named : {reply->url(), reply->request().url()}) {
        for (const QString &form :
             {named.toString(), named.toDisplayString(), QString::fromLatin1(named.toEncoded())}) {
            if (!form.isEmpty())
                text.replace(form, named.host());
        }
    }
    return text;
}
