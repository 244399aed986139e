#include "sources/networkmodule.h"

#include <QNetworkProxy>
#include <QSslSocket>

#include "service/serviceconfig.h"
#include "sources/googlesource.h"

bool NetworkModule::supportsTls() const
{
    return QSslSocket::supportsSsl();
}

EventSource *NetworkModule::createSource(const SourceConfig &config, QObject *parent) const
{
    const QNetworkProxy proxy(static_cast<QNetworkProxy::ProxyType>(config.proxyType),
                              config.proxyAddress, config.proxyPort);
    return new GoogleSource(ServiceConfig::accountAddress(config.username), config.password,
                            config.remembered, proxy, parent);
}
