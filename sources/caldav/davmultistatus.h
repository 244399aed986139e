#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A WebDAV 207 Multi-Status answer, read by namespace (a server may choose
// any prefixes, or none). Only properties reported with a 2xx propstat are
// kept, and a response whose own status is an error holds none.
class DavMultiStatus
{
public:
    static const QString dav;
    static const QString calDav;
    static const QString calendarServer;

    struct Property
    {
        QString text;           // the character data directly inside it
        QStringList hrefs;      // every DAV:href inside it, as written
        QStringList children;   // "{namespace}name" of its child elements
        QStringList comps;      // the name attributes of CalDAV comp elements inside it
        QStringList privileges; // "{namespace}name" of what its DAV:privilege elements hold
    };

    struct Response
    {
        QString href;
        int status = 0;                      // the response's own status line, 0 when it has none
        QHash<QString, Property> properties; // by "{namespace}name"

        bool has(const QString &ns, const QString &name) const;
        Property property(const QString &ns, const QString &name) const;
    };

    // False, with a plain-words reason, when `body` is not a multistatus.
    bool read(const QByteArray &body, QString *error);
    QList<Response> responses() const { return list; }

    static QString key(const QString &ns, const QString &name);
    // 200 for "HTTP/1.1 200 OK"; 0 for a line that is not a status.
    static int statusCode(const QString &statusLine);

private:
    QList<Response> list;
};
