#include "sources/eventsource.h"

#include <QEventLoop>
#include <QPointer>

EventSource::EventSource(QObject *parent) : QObject(parent) {}

EventSource::~EventSource() = default;

bool EventSource::connectNow()
{
    // A cached copy read at start carries its own, older time: only an answer
    // from now on counts.
    const QDateTime asked = QDateTime::currentDateTime();
    const auto answered = [this, asked] {
        return !error.isEmpty() || (updated.isValid() && updated >= asked);
    };
    const QPointer<EventSource> alive(this);
    QEventLoop loop;
    connect(this, &EventSource::statusChanged, &loop, [&] {
        if (answered())
            loop.quit();
    });
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    start();
    // start() may have answered or deleted the source already; a quit before exec() has no effect,
    // so the loop would then wait on.
    if (alive && !answered())
        loop.exec();
    if (!alive)
        return false;
    // The loop can also end without an answer, for instance when the application quits.
    if (!answered())
        setError(tr("Connecting was interrupted."));
    return error.isEmpty();
}

void EventSource::requestAlarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes)
{
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(defaultLeadMinutes);
    emit alarmsAvailable(AlarmList(), true);
}

QString EventSource::writeProblem(const QString &calendarAddress) const
{
    Q_UNUSED(calendarAddress);
    return tr("Datewick only reads this calendar.");
}

std::optional<EventDraft> EventSource::draftOf(const QString &calendarAddress, const QString &uid,
                                               const QDateTime &occurrence) const
{
    Q_UNUSED(calendarAddress);
    Q_UNUSED(uid);
    Q_UNUSED(occurrence);
    return std::nullopt;
}

bool EventSource::isOrganisedByOthers(const QString &calendarAddress, const QString &uid) const
{
    Q_UNUSED(calendarAddress);
    Q_UNUSED(uid);
    return false;
}

void EventSource::write(const QString &calendarAddress, const EventChange &change, quint64 number)
{
    EventWrite result;
    result.number = number;
    result.status = EventWrite::Status::Failed;
    result.uid = change.uid;
    result.problem = writeProblem(calendarAddress);
    emit written(result);
}

void EventSource::resolve(quint64 number, bool keepMine)
{
    Q_UNUSED(keepMine);
    EventWrite result;
    result.number = number;
    result.status = EventWrite::Status::Failed;
    result.problem = tr("There is nothing to choose between any more.");
    emit written(result);
}

QString EventSource::addressReadOnly()
{
    return tr("A calendar address is read only: it is published for reading.");
}

QString EventSource::classicReadOnly()
{
    return tr("The classic account is read only in Datewick.");
}

void EventSource::setUpdated(const QDateTime &when)
{
    updated = when;
    error.clear();
    emit statusChanged();
}

void EventSource::setError(const QString &text)
{
    error = text;
    emit statusChanged();
}

void EventSource::setNotes(const QStringList &notes)
{
    if (notes == setAside)
        return;
    setAside = notes;
    emit statusChanged();
}

void EventSource::requestUpcoming(const QDate &first, const QDate &last)
{
    Q_UNUSED(first);
    Q_UNUSED(last);
    emit upcomingAvailable(EventList());
}
