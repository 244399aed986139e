#include "sources/classic/calendarservice.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include "sources/classic/authservice.h"
#include "sources/classic/feedparser.h"
#include "sources/network/servicerequest.h"
#include "sources/network/transferlimits.h"

namespace {

QUrl feedUrl()
{
    return ServiceRequest::url(QStringLiteral("/calendar/feeds/default/private/full"));
}

} // namespace

CalendarService::CalendarService()
    : manager(new QNetworkAccessManager), loop(nullptr), auth(nullptr)
{
    auth = new AuthService(manager, QStringLiteral("cl"));
    loop = new QEventLoop;
}

CalendarService::~CalendarService()
{
    // Replies still running die with the manager; their end must not reach
    // this half-destroyed object.
    for (QNetworkReply *running : manager->findChildren<QNetworkReply *>())
        running->disconnect(this);
    delete auth;
    if (reply) {
        // Deleted during the session request: requestSession() deletes the
        // loop once its wait is over.
        loop->exit(0);
    } else {
        delete loop;
    }
    delete manager;
}

void CalendarService::setProxy(QNetworkProxy::ProxyType type, const QString &host, quint16 port,
                               const QString &user, const QString &password)
{
    manager->setProxy(QNetworkProxy(type, host, port, user, password));
}

bool CalendarService::login(QString email, QString password)
{
    if (loggingIn) {
        error = tr("A login is already under way.");
        return false;
    }

    loggingIn = true;
    ready = false;
    sessionOpen = false;
    pendingStartDate = QDate();
    pendingEndDate = QDate();
    // A query sent before this login may belong to another account: its answer
    // is dropped when it arrives.
    eventsReply = nullptr;

    // Both waits deliver events, and one of them may delete this object.
    const QPointer<CalendarService> alive(this);
    const bool granted = auth->login(email, password);
    if (!alive)
        return false;
    if (granted) {
        error = QLatin1String("");
        const bool opened = requestSession();
        if (!alive)
            return false;
        sessionOpen = opened;
    } else {
        error = auth->errorString();
        sessionOpen = false;
    }

    loggingIn = false;
    ready = sessionOpen;
    return ready;
}

QNetworkRequest CalendarService::feedRequest(const QUrl &url) const
{
    QNetworkRequest request = ServiceRequest::request(url);
    request.setRawHeader(QByteArrayLiteral("Authorization"),
                         QStringLiteral("GoogleLogin auth=%1").arg(auth->authToken()).toLatin1());
    request.setRawHeader(QByteArrayLiteral("GData-Version"), QByteArrayLiteral("2.0"));
    return request;
}

bool CalendarService::requestSession()
{
    QNetworkRequest request = feedRequest(feedUrl());
    request.setRawHeader(QByteArrayLiteral("X-If-No-Redirect"), QByteArrayLiteral("1"));

    reply = manager->get(request);
    TransferLimits::apply(reply, TransferLimits::smallReplyCap);
    connect(reply, &QNetworkReply::finished, this, &CalendarService::getSessionDone);
    const ServiceRequest::Wait outcome = ServiceRequest::wait(this, loop, reply);
    if (outcome == ServiceRequest::Wait::OwnerDeleted)
        return false;
    if (outcome == ServiceRequest::Wait::Interrupted)
        error = tr("The session request was interrupted.");
    return error.isEmpty();
}

void CalendarService::getSessionDone()
{
    auto *finished = qobject_cast<QNetworkReply *>(sender());
    if (!finished)
        return;

    // The outcome is set in every case: a refused second login may have left
    // its text in error during the wait.
    error = QLatin1String("");
    static const QByteArray redirectHeader = QByteArrayLiteral("X-Redirect-Location");
    if (TransferLimits::exceeded(finished)) {
        // The header may have come before the answer was abandoned; it opens nothing.
        error = TransferLimits::errorString(finished);
    } else if (finished->hasRawHeader(redirectHeader)) {
        sessionId = QString::fromLatin1(finished->rawHeader(redirectHeader));
        const qsizetype equals = sessionId.indexOf(QLatin1Char('='));
        if (equals >= 0)
            sessionId = sessionId.mid(equals + 1);
    } else if (finished->error() != QNetworkReply::NoError) {
        error = TransferLimits::errorString(finished);
    }

    finished->deleteLater();
    if (reply == finished)
        reply = nullptr;
    loop->exit(0);
}

void CalendarService::getEvents(const QDate &newStartDate, const QDate &newEndDate)
{
    if (!sessionOpen || loggingIn)
        return;
    if (eventsReply) {
        pendingStartDate = newStartDate;
        pendingEndDate = newEndDate;
        return;
    }
    sendQuery(newStartDate, newEndDate);
}

void CalendarService::sendQuery(QDate newStartDate, QDate newEndDate)
{
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QUrlQuery query;
    // Without a session id the item is still sent as "gsessionid=" (a null value
    // would drop the "=").
    query.addQueryItem(QStringLiteral("gsessionid"),
                       sessionId.isNull() ? QLatin1String("") : sessionId);
    query.addQueryItem(QStringLiteral("start-min"),
                       QStringLiteral("%1T00:00:00").arg(newStartDate.toString(dateFormat)));
    query.addQueryItem(QStringLiteral("start-max"),
                       QStringLiteral("%1T23:59:59").arg(newEndDate.toString(dateFormat)));
    QUrl url = feedUrl();
    url.setQuery(query);
    // A range kept from before is older than this one.
    pendingStartDate = QDate();
    pendingEndDate = QDate();

    ready = false;
    eventsReply = manager->get(feedRequest(url));
    TransferLimits::apply(eventsReply, TransferLimits::calendarReplyCap);
    connect(eventsReply, &QNetworkReply::finished, this, &CalendarService::getEventsDone);
}

void CalendarService::getEventsDone()
{
    auto *finished = qobject_cast<QNetworkReply *>(sender());
    if (!finished)
        return;
    finished->deleteLater();
    if (finished != eventsReply)
        return;
    eventsReply = nullptr;

    QString queryError;
    EventList events;
    if (finished->error() != QNetworkReply::NoError)
        queryError = TransferLimits::errorString(finished);
    else
        events = FeedParser::parse(finished->readAll(), queryError);
    error = queryError;

    if (queryError.isEmpty())
        emit eventsAvailable(events);

    // The receivers of the signal may have asked for events or logged in again.
    if (sessionOpen && !loggingIn && !eventsReply && pendingStartDate.isValid())
        sendQuery(pendingStartDate, pendingEndDate);
    ready = sessionOpen && !loggingIn && !eventsReply;
}
