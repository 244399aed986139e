/*
 * Forwards the window's requests to Qt's TLS support check and to SourceFactory, keeping no state
 * itself.
 */
#include "sources/networkmodule.h"

#include <QSslSocket>

#include "sources/sourcefactory.h"

bool NetworkModule::supportsTls() const
{
    return QSslSocket::supportsSsl();
}

EventSource *NetworkModule::createSource(const SourceConfig &config, QObject *parent) const
{
    return SourceFactory::create(config, parent);
}
