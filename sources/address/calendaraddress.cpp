/*
 * Turns typed text into either a local path or a URL to fetch, or into a reason for refusing it.
 * read() fills exactly one of why, path and address, and isValid() and isFile() tell the outcome
 * from which of them is empty. Neither the file nor the host is contacted here, so an accepted
 * address may still lead nowhere.
 */
#include "sources/address/calendaraddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CalendarAddress", text);
}

} // namespace

CalendarAddress CalendarAddress::read(const QString &text)
{
    CalendarAddress result;
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        result.why = tr("No calendar address was given.");
        return result;
    }

    // Text without "://" is taken as a path, so example.org/a.ics names a file below the working
    // folder, not a web address.
    const qsizetype separator = typed.indexOf(QLatin1String("://"));
    if (separator < 0) {
        QString path = typed;
        if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
            path = QDir::homePath() + path.mid(1);
        result.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        return result;
    }

    const QString scheme = typed.left(separator).toLower();
    // Strict mode makes a malformed address invalid where the tolerant mode would try to repair
    // it.
    QUrl url(typed, QUrl::StrictMode);
    if (scheme == QLatin1String("file")) {
        if (!url.isValid() || !url.isLocalFile()) {
            result.why = tr("The file address could not be read.");
            return result;
        }
        result.path = QDir::cleanPath(url.toLocalFile());
        return result;
    }
    if (!url.isValid() || url.host().isEmpty()) {
        result.why = tr("The calendar address could not be read: check it for typing errors.");
        return result;
    }
    if (scheme == QLatin1String("webcal") || scheme == QLatin1String("webcals")) {
        url.setScheme(QStringLiteral("https"));
    } else if (scheme == QLatin1String("http")) {
        if (!isLoopback(url.host())) {
            result.why = tr("Datewick fetches calendars from other machines only over https:// "
                            "(or webcal://), never in the clear.");
            return result;
        }
    } else if (scheme != QLatin1String("https")) {
        result.why = tr("Datewick reads calendar addresses that start with https:// or "
                        "webcal://, and calendar files.");
        return result;
    }
    result.address = url;
    return result;
}

QString CalendarAddress::shownName() const
{
    if (isFile())
        return QFileInfo(path).fileName();
    return address.host();
}

QString CalendarAddress::calendarName() const
{
    if (isFile())
        return QFileInfo(path).fileName();
    const QString last = address.fileName(QUrl::FullyDecoded);
    return last.isEmpty() ? address.host() : last;
}

bool CalendarAddress::isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal IP address parses here; no name is looked up, so a host name other than
    // localhost counts as another machine.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool CalendarAddress::redirectAllowed(const QUrl &from, const QUrl &to)
{
    // The target has to be https even when the first address was plain http to this machine.
    return to.isValid() && to.scheme() == QLatin1String("https") &&
           to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
}
