/*
 * Turns one account's values into the event source for its kind, handing the new object to
 * `parent`. The kind is compared case-sensitively, and one that matches none of the three still
 * yields an object, an UnavailableSource carrying the explanation, so create() has no null result.
 */
#include "sources/sourcefactory.h"

#include <QCoreApplication>
#include <QNetworkProxy>

#include "settings/serviceconfig.h"
#include "settings/sourceconfig.h"
#include "sources/address/subscriptionsource.h"
#include "sources/caldav/caldavsource.h"
#include "sources/classic/googlesource.h"
#include "sources/unavailablesource.h"

EventSource *SourceFactory::create(const SourceConfig &config, QObject *parent)
{
    // The settings keep the proxy type as a plain integer with the values of
    // QNetworkProxy::ProxyType; 2, for instance, is NoProxy.
    const QNetworkProxy proxy(static_cast<QNetworkProxy::ProxyType>(config.proxyType),
                              config.proxyAddress, config.proxyPort);
    if (config.kind == QLatin1String("google")) {
        return new GoogleSource(ServiceConfig::accountAddress(config.username), config.password,
                                config.remembered, proxy, parent);
    }
    if (config.kind == QLatin1String("caldav")) {
        auto *source = new CalDavSource(CalDavSource::serverUrl(config.address), config.username,
                                        config.password, config.timedEvents, parent);
        source->setProxy(proxy);
        source->setPasswordProblem(config.passwordProblem);
        return source;
    }
    if (config.kind == QLatin1String("ical")) {
        auto *source = new SubscriptionSource(config.address, config.username, config.password,
                                              config.timedEvents, proxy, parent);
        source->setPasswordProblem(config.passwordProblem);
        return source;
    }
    // The class is no QObject with a tr() of its own, so the translation context is named by hand.
    return new UnavailableSource(
        config.kind,
        QCoreApplication::translate("SourceFactory",
                                    "Settings.ini names a kind of calendar Datewick does not "
                                    "know (\"%1\"): use google, caldav or ical.")
            .arg(config.kind),
        parent);
}
