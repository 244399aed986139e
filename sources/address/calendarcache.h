#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The last good copy of a subscribed calendar, kept under the user's cache
// location, readable by the owner alone. Files are named by a digest of the
// address, so the secret address itself is written nowhere here.
class CalendarCache
{
public:
    struct Copy
    {
        QByteArray body;
        QByteArray etag;
        QByteArray lastModified;
        QDateTime fetched;
    };

    // `address` and `username` tell calendars apart; neither is stored.
    CalendarCache(const QString &address, const QString &username);

    // The body's file, e.g. ~/.cache/Home/Datewick/calendars/<digest>.ics.
    QString bodyPath() const { return folder + QLatin1Char('/') + name + QStringLiteral(".ics"); }

    // False without a usable copy; `problem` then names a copy that is there but refused.
    bool load(Copy *copy, QString *problem = nullptr) const;
    // Replaces the copy as a whole; the old one stays if writing fails.
    bool store(const Copy &copy, QString *problem = nullptr) const;

private:
    QString metaPath() const { return folder + QLatin1Char('/') + name + QStringLiteral(".json"); }

    QString folder;
    QString name;
};
