#include "settings/sourceconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "settings/settings.h"

namespace {

QString comparablePath(const QString &typed)
{
    QString path = typed;
    // Only a bare ~ or a leading ~/ stands for the home folder: with the home /home/u, ~/a.ics
    // gives /home/u/a.ics, while ~x/a.ics stays a relative path.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    const QFileInfo info(path);
    // Empty when nothing exists at the path; the cleaned absolute path then serves instead.
    const QString resolved = info.canonicalFilePath();
    return QStringLiteral("file://") +
           (resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved);
}

} // namespace

QString SourceConfig::comparableAddress(const QString &kind, const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return text;
    const bool caldav = kind == QLatin1String("caldav");
    if (!text.contains(QLatin1String("://"))) {
        if (!caldav)
            return comparablePath(text);
        // The second pass cannot come back here, since the text now holds "://".
        return comparableAddress(kind, QStringLiteral("https://") + text);
    }
    QUrl url(text);
    if (!url.isValid())
        return text;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() ? comparablePath(url.toLocalFile()) : text;
    if (scheme == QLatin1String("webcal") || scheme == QLatin1String("webcals"))
        url.setScheme(QStringLiteral("https"));
    else
        url.setScheme(scheme);
    url.setHost(url.host().toLower());
    if ((url.scheme() == QLatin1String("https") && url.port() == 443) ||
        (url.scheme() == QLatin1String("http") && url.port() == 80))
        url.setPort(-1);
    url = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url.toString(QUrl::FullyEncoded);
}

SourceConfig SourceConfig::fromSettings()
{
    SourceConfig config;
    config.kind = Settings::sourceKind();
    config.proxyType = int(Settings::proxyType());
    config.proxyAddress = Settings::proxyAddress();
    config.proxyPort = Settings::proxyPort();
    // A google source returns early, with address and timedEvents left at their defaults.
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
