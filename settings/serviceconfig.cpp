#include "settings/serviceconfig.h"

#include <QtGlobal>

namespace {

QString fromEnvironment(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

} // namespace

QString ServiceConfig::serviceHost()
{
    return fromEnvironment("DATEWICK_SERVICE_HOST", DATEWICK_DEFAULT_SERVICE_HOST);
}

QString ServiceConfig::mailDomain()
{
    return fromEnvironment("DATEWICK_MAIL_DOMAIN", DATEWICK_DEFAULT_MAIL_DOMAIN);
}

QString ServiceConfig::accountAddress(const QString &username)
{
    if (username.contains(QLatin1Char('@')))
        return username;
    return username + QLatin1Char('@') + mailDomain();
}
