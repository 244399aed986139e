#pragma once

#include <QCoreApplication>
#include <QString>

class QNetworkReply;

// One wording per network failure, for every kind of calendar (a calendar
// address, a CalDAV server): complete sentences naming only the host, never
// the address, which may be a secret.
class NetworkFailure
{
    Q_DECLARE_TR_FUNCTIONS(NetworkFailure)

public:
    // Why `reply` brought nothing from `host`; empty when it did not fail
    // at the network level (an HTTP status is the caller's to word).
    static QString describe(const QNetworkReply *reply, const QString &host);
    // Qt's text for `reply` with every form of its address put as its host.
    static QString withoutAddress(const QNetworkReply *reply);
};
