/*
 * Reports the reason it was given as an error whenever it is started or refreshed.
 */
#include "sources/unavailablesource.h"

UnavailableSource::UnavailableSource(const QString &kind, const QString &why, QObject *parent)
    : EventSource(parent), name(kind), why(why)
{}

QString UnavailableSource::description() const
{
    return tr("No calendar connected");
}

void UnavailableSource::start()
{
    setError(why);
}
