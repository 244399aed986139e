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
    if (alive && !answered())
        loop.exec();
    if (!alive)
        return false;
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
