#pragma once

#include <QString>
#include <QUrl>

// What the user typed as a calendar address, read into what is fetched or
// opened: an https address (webcal and webcals read as https), plain http to
// this machine only, or a local file (a path or a file:// URL).
class CalendarAddress
{
public:
    static CalendarAddress read(const QString &text);

    bool isValid() const { return why.isEmpty(); }
    // Why the address is refused, in plain words; empty when it is accepted.
    QString error() const { return why; }
    bool isFile() const { return !path.isEmpty(); }
    QString filePath() const { return path; }
    QUrl url() const { return address; }
    // What may be shown of it: the host, or the file's name. The rest of a
    // calendar address is often its secret.
    QString shownName() const;
    // The calendar's name when it gives none itself: the last part of the
    // file's or the address's path (the host when the path has none).
    QString calendarName() const;

    // 127.0.0.0/8, ::1 and localhost.
    static bool isLoopback(const QString &host);
    // A redirect is followed only to https on the same host: anything else
    // would hand the secret address or the password to someone else, or in
    // the clear.
    static bool redirectAllowed(const QUrl &from, const QUrl &to);

private:
    QString why;
    QString path;
    QUrl address;
};
