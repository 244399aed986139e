#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

// The last good answers of one CalDAV account on disk, so that a start-up
// without the network still shows the marks. One file per account in the
// user's cache folder, readable by its owner only; its name reveals neither
// the address nor the user.
class CalDavCache
{
public:
    struct Answer
    {
        QDate first;
        QDate last;
        QString ctag; // of the calendar when the answer was asked for
        QList<QByteArray> bodies;
    };
    struct Calendar
    {
        QUrl url;
        QString name;
        QString ctag;
        QColor color;
        QList<Answer> answers;
    };

    CalDavCache(const QUrl &address, const QString &username);

    QString fileName() const { return path; }
    // False when there is no usable file; a damaged one reads as none. A file
    // there that is refused (not a regular file, a link not to be followed,
    // too large) is named in `problem`.
    bool load(QList<Calendar> *calendars, QDateTime *saved, QString *problem = nullptr) const;
    bool save(const QList<Calendar> &calendars, QString *problem = nullptr) const;

private:
    QString path;
};
