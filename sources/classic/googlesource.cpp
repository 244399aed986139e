#include "sources/classic/googlesource.h"

#include <QPointer>
#include <QTimer>

#include "sources/classic/calendarservice.h"

GoogleSource::GoogleSource(const QString &email, const QString &password, bool loginAtStart,
                           const QNetworkProxy &proxy, QObject *parent)
    : EventSource(parent), proxy(proxy), email(email), password(password),
      loginAtStart(loginAtStart), used(loginAtStart)
{}

CalendarService *GoogleSource::service()
{
    if (calendarService)
        return calendarService;
    calendarService = new CalendarService;
    calendarService->setProxy(proxy.type(), proxy.hostName(), proxy.port(), QString(), QString());
    connect(calendarService, &CalendarService::eventsAvailable, this, [this](EventList events) {
        setUpdated(QDateTime::currentDateTime());
        emit eventsAvailable(events);
    });
    return calendarService;
}

GoogleSource::~GoogleSource()
{
    // The service copes with being deleted while one of its logins waits.
    delete calendarService;
}

QString GoogleSource::writeProblem(const QString &calendarAddress) const
{
    Q_UNUSED(calendarAddress);
    return classicReadOnly();
}

QString GoogleSource::kind() const
{
    return QStringLiteral("google");
}

QString GoogleSource::description() const
{
    if (!used)
        return QString();
    return tr("Google account %1").arg(email);
}

bool GoogleSource::connectNow()
{
    return logIn();
}

void GoogleSource::start()
{
    if (started || !loginAtStart)
        return;
    started = true;
    // The login waits for its answers; the window must be up and live first.
    QTimer::singleShot(0, this, [this] { logIn(); });
}

bool GoogleSource::logIn()
{
    used = true;
    const QPointer<GoogleSource> alive(this);
    const bool granted = service()->login(email, password);
    // The wait delivered events; one of them may have replaced this source.
    if (!alive)
        return false;
    if (!granted) {
        setError(calendarService->errorString());
        return false;
    }
    setError(QString());
    if (first.isValid())
        calendarService->getEvents(first, last);
    return true;
}

void GoogleSource::requestEvents(const QDate &first, const QDate &last)
{
    this->first = first;
    this->last = last;
    if (calendarService)
        calendarService->getEvents(first, last);
}

void GoogleSource::refresh()
{
    if (calendarService && first.isValid())
        calendarService->getEvents(first, last);
}
