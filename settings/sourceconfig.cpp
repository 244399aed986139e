#include "settings/sourceconfig.h"

#include "settings/settings.h"

SourceConfig SourceConfig::fromSettings()
{
    SourceConfig config;
    config.kind = Settings::sourceKind();
    config.proxyType = int(Settings::proxyType());
    config.proxyAddress = Settings::proxyAddress();
    config.proxyPort = Settings::proxyPort();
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
