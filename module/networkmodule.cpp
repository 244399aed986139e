/*
 * Passes the requests of SourceModule on to the classes that do the work; the parent given by the
 * caller goes along to the object made.
 */
#include "module/networkmodule.h"

#include <QSslSocket>

#include "keyring/secretservicekeyring.h"
#include "reminders/desktopnotifier.h"
#include "sources/sourcefactory.h"

bool NetworkModule::supportsTls() const
{
    // Asked at run time, since Qt may be unable to load a TLS library.
    return QSslSocket::supportsSsl();
}

EventSource *NetworkModule::createSource(const SourceConfig &config, QObject *parent) const
{
    return SourceFactory::create(config, parent);
}

Keyring *NetworkModule::createKeyring(QObject *parent) const
{
    return new SecretServiceKeyring(parent);
}

Notifier *NetworkModule::createNotifier(QObject *parent) const
{
    return new DesktopNotifier(parent);
}
