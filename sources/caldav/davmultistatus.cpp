#include "sources/caldav/davmultistatus.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

const QString DavMultiStatus::dav = QStringLiteral("DAV:");
const QString DavMultiStatus::calDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString DavMultiStatus::calendarServer = QStringLiteral("http://calendarserver.org/ns/");

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DavMultiStatus", text);
}

bool isDav(const QXmlStreamReader &xml, const char *name)
{
    return xml.namespaceUri() == DavMultiStatus::dav && xml.name() == QLatin1String(name);
}

// Reads one property element, the reader on its start.
DavMultiStatus::Property readProperty(QXmlStreamReader &xml)
{
    DavMultiStatus::Property property;
    int depth = 0;
    bool inPrivilege = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString key =
                DavMultiStatus::key(xml.namespaceUri().toString(), xml.name().toString());
            if (depth == 1) {
                property.children << key;
                inPrivilege = isDav(xml, "privilege");
            } else if (depth == 2 && inPrivilege) {
                property.privileges << key;
            }
            if (isDav(xml, "href")) {
                property.hrefs
                    << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                --depth;
            } else if (xml.namespaceUri() == DavMultiStatus::calDav &&
                       xml.name() == QLatin1String("comp")) {
                property.comps
                    << xml.attributes().value(QLatin1String("name")).toString().toUpper();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth == 0) {
            property.text += xml.text();
        }
    }
    return property;
}

// Reads a propstat, the reader on its start; keeps the properties of a 2xx one.
void readPropstat(QXmlStreamReader &xml, DavMultiStatus::Response &response)
{
    QHash<QString, DavMultiStatus::Property> properties;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (isDav(xml, "prop")) {
            while (xml.readNextStartElement()) {
                const QString key =
                    DavMultiStatus::key(xml.namespaceUri().toString(), xml.name().toString());
                properties.insert(key, readProperty(xml));
            }
        } else if (isDav(xml, "status")) {
            status = DavMultiStatus::statusCode(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    if (status >= 200 && status < 300)
        response.properties.insert(properties);
}

DavMultiStatus::Response readResponse(QXmlStreamReader &xml)
{
    DavMultiStatus::Response response;
    while (xml.readNextStartElement()) {
        if (isDav(xml, "href"))
            response.href = xml.readElementText().trimmed();
        else if (isDav(xml, "status"))
            response.status = DavMultiStatus::statusCode(xml.readElementText());
        else if (isDav(xml, "propstat"))
            readPropstat(xml, response);
        else
            xml.skipCurrentElement();
    }
    if (response.status >= 300)
        response.properties.clear();
    return response;
}

} // namespace

bool DavMultiStatus::Response::has(const QString &ns, const QString &name) const
{
    return properties.contains(key(ns, name));
}

DavMultiStatus::Property DavMultiStatus::Response::property(const QString &ns,
                                                            const QString &name) const
{
    return properties.value(key(ns, name));
}

bool DavMultiStatus::read(const QByteArray &body, QString *error)
{
    list.clear();
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || !isDav(xml, "multistatus")) {
        *error = tr("The server's answer is not a WebDAV multistatus document.");
        return false;
    }
    while (xml.readNextStartElement()) {
        if (isDav(xml, "response"))
            list.append(readResponse(xml));
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError()) {
        list.clear();
        *error = tr("The server's answer is not well-formed XML (%1).").arg(xml.errorString());
        return false;
    }
    return true;
}

QString DavMultiStatus::key(const QString &ns, const QString &name)
{
    return QLatin1Char('{') + ns + QLatin1Char('}') + name;
}

int DavMultiStatus::statusCode(const QString &statusLine)
{
    const QStringList parts = statusLine.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2 || !parts.at(0).startsWith(QLatin1String("HTTP/")))
        return 0;
    bool ok = false;
    const int code = parts.at(1).toInt(&ok);
    return ok ? code : 0;
}
