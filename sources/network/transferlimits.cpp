#include "sources/network/transferlimits.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QTimer>
#include <QVariant>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const char *const limitProperty = "datewickLimitError";

// glibc keeps freed memory for later, and tens of megabytes freed at once
// would stay with the process for as long as it runs.
void giveBackMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void stop(QNetworkReply *reply, const QString &why)
{
    if (reply->property(limitProperty).isValid() || reply->isFinished())
        return;
    reply->setProperty(limitProperty, why);
    // The body is freed with the reply: once that has happened, the memory it held
    // goes back to the system.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(reply, &QObject::destroyed, app,
                         [app] { QTimer::singleShot(0, app, giveBackMemory); });
    // Closes the socket as well; finished() follows with OperationCanceledError.
    reply->abort();
}

QString tooLarge(qint64 maxBytes)
{
    const QString size =
        maxBytes >= 1024 * 1024
            ? QCoreApplication::translate("TransferLimits", "%1 MiB").arg(maxBytes / (1024 * 1024))
            : QCoreApplication::translate("TransferLimits", "%1 KiB").arg(maxBytes / 1024);
    return QCoreApplication::translate("TransferLimits",
                                       "The answer is larger than %1 and was abandoned.")
        .arg(size);
}

} // namespace

int TransferLimits::deadline()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("DATEWICK_TRANSFER_DEADLINE_MS", &ok);
    return ok && ms > 0 ? ms : 120000;
}

void TransferLimits::apply(QNetworkReply *reply, qint64 maxBytes)
{
    const int ms = deadline();
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, ms] {
        stop(reply, QCoreApplication::translate(
                        "TransferLimits", "The answer took longer than %1 s and was abandoned.")
                        .arg(QString::number(ms / 1000.0, 'g', 4)));
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(ms);

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        bool ok = false;
        const qint64 announced =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && announced > maxBytes)
            stop(reply, tooLarge(maxBytes));
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64) {
                         if (received > maxBytes)
                             stop(reply, tooLarge(maxBytes));
                     });
    // A compressed body is counted as it arrives, but it is held unpacked.
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, maxBytes] {
        if (reply->bytesAvailable() > maxBytes)
            stop(reply, tooLarge(maxBytes));
    });
}

QString TransferLimits::errorString(const QNetworkReply *reply)
{
    const QVariant why = reply->property(limitProperty);
    if (why.isValid())
        return why.toString();
    if (reply->error() == QNetworkReply::NoError)
        return QString();
    return reply->errorString();
}

bool TransferLimits::exceeded(const QNetworkReply *reply)
{
    return reply->property(limitProperty).isValid();
}
