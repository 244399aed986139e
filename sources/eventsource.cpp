#include "sources/eventsource.h"

EventSource::EventSource(QObject *parent) : QObject(parent) {}

EventSource::~EventSource() = default;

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
