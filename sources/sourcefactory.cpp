/*
 * Builds the event source that a configuration describes. fromSettings() reads the stored values,
 * and create() picks the class by kind and hands it the account and proxy. The kind is compared
 * exactly, so "Google" with a capital is not "google".
 */
#include "sources/sourcefactory.h"

#include <QCoreApplication>

#include "service/serviceconfig.h"
#include "settings/settings.h"
#include "sources/caldavsource.h"
#include "sources/googlesource.h"
#include "sources/subscriptionsource.h"
#include "sources/unavailablesource.h"

SourceFactory::Config SourceFactory::fromSettings()
{
    Config config;
    config.kind = Settings::sourceKind();
    // The settings keep the proxy type as a number that matches Qt's enum, so a cast is enough.
    config.proxy = QNetworkProxy(static_cast<QNetworkProxy::ProxyType>(Settings::proxyType()),
                                 Settings::proxyAddress(), Settings::proxyPort());
    // The classic account has its own settings; address and timedEvents keep their defaults.
    if (config.kind == QLatin1String("google")) {
        config.remembered = Settings::isRemembered();
        config.username = Settings::username();
        config.password = Settings::password();
        return config;
    }
    config.address = Settings::sourceAddress();
    config.username = Settings::sourceUsername();
    config.password = Settings::sourcePassword();
    config.remembered = Settings::isSourceRemembered();
    config.timedEvents = Settings::timedEvents();
    return config;
}

EventSource *SourceFactory::create(const Config &config, QObject *parent)
{
    if (config.kind == QLatin1String("google")) {
        return new GoogleSource(ServiceConfig::accountAddress(config.username), config.password,
                                config.remembered, config.proxy, parent);
    }
    if (config.kind == QLatin1String("caldav")) {
        auto *source = new CalDavSource(CalDavSource::serverUrl(config.address), config.username,
                                        config.password, config.timedEvents, parent);
        // This class takes its proxy through a setter, so it is set before the caller gets the
        // source and can start it.
        source->setProxy(config.proxy);
        return source;
    }
    if (config.kind == QLatin1String("ical")) {
        return new SubscriptionSource(config.address, config.username, config.password,
                                      config.timedEvents, config.proxy, parent);
    }
    // An unknown kind still gives an object, so the caller need not handle null. For the kind
    // "foo" the message quotes "foo".
    return new UnavailableSource(
        config.kind,
        QCoreApplication::translate("SourceFactory",
                                    "Settings.ini names a kind of calendar Datewick does not "
                                    "know (\"%1\"): use google, caldav or ical.")
            .arg(config.kind),
        parent);
}
