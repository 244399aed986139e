/*
 * Feeds complete XML bodies to DavMultiStatus and checks what it keeps or why it refuses. For
 * accepted bodies facts() flattens the first response into lines of text, so a row states its
 * whole expectation as one list and a property kept by mistake shows up as an extra line. Refused
 * bodies must give a telling error and leave no responses behind. Nothing here touches a network.
 */
#include <QTest>

#include "sources/caldav/davmultistatus.h"

// What the reader keeps of the first response, in one line per fact.
static QStringList facts(const DavMultiStatus::Response &r)
{
    // The lines come in a fixed order, whatever the order in the XML, and a property that is
    // absent adds none.
    QStringList out;
    out << QStringLiteral("href=") + r.href;
    // Text is trimmed here, so white space around a value doesn't count in the comparison.
    const auto text = [&](const QString &ns, const char *name) {
        if (r.has(ns, QLatin1String(name)))
            out << QLatin1String(name) + QLatin1Char('=') +
                       r.property(ns, QLatin1String(name)).text.trimmed();
    };
    text(DavMultiStatus::dav, "displayname");
    text(DavMultiStatus::calendarServer, "getctag");
    text(DavMultiStatus::dav, "getetag");
    text(DavMultiStatus::calDav, "calendar-data");
    if (r.has(DavMultiStatus::calDav, QStringLiteral("calendar-home-set")))
        out << QStringLiteral("home=") +
                   r.property(DavMultiStatus::calDav, QStringLiteral("calendar-home-set"))
                       .hrefs.join(u',');
    if (r.has(DavMultiStatus::dav, QStringLiteral("resourcetype"))) {
        // Servers list the types in different orders; the first row has calendar before
        // collection. Sorted, "{DAV:}collection" comes before "{urn:...}calendar", as the expected
        // line has it.
        QStringList types =
            r.property(DavMultiStatus::dav, QStringLiteral("resourcetype")).children;
        types.sort();
        out << QStringLiteral("type=") + types.join(u',');
    }
    if (r.has(DavMultiStatus::calDav, QStringLiteral("supported-calendar-component-set")))
        out << QStringLiteral("comps=") +
                   r.property(DavMultiStatus::calDav,
                              QStringLiteral("supported-calendar-component-set"))
                       .comps.join(u',');
    return out;
}

// Every row builds its own reader, so the rows don't depend on one another.
class TestDavMultiStatus : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void refused_data();
    void refused();
};

// Each row gives a body, the number of responses it holds and the facts of the first of them.
void TestDavMultiStatus::read_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("responses");
    QTest::addColumn<QStringList>("expected");

    // Shared by the first two rows, which say the same thing with different prefixes: the result
    // must depend on the namespaces alone. The first body spells one component "vtodo", so VTODO
    // here also shows that component names are brought to upper case.
    const QStringList calendar{
        QStringLiteral("href=/u/work/"), QStringLiteral("displayname=Work"),
        QStringLiteral("getctag=\"c1\""),
        QStringLiteral("type={DAV:}collection,{urn:ietf:params:xml:ns:caldav}calendar"),
        QStringLiteral("comps=VEVENT,VTODO")};

    QTest::newRow("default namespace, as Radicale writes it")
        << QByteArray("<?xml version='1.0' encoding='utf-8'?>\n"
                      "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" "
                      "xmlns:CS=\"http://calendarserver.org/ns/\"><response><href>/u/work/</href>"
                      "<propstat><prop><resourcetype><C:calendar /><collection /></resourcetype>"
                      "<displayname>Work</displayname><C:supported-calendar-component-set>"
                      "<C:comp name=\"VEVENT\" /><C:comp name=\"vtodo\" "
                      "/></C:supported-calendar-component-set>"
                      "<CS:getctag>\"c1\"</CS:getctag></prop><status>HTTP/1.1 200 OK</status>"
                      "</propstat></response></multistatus>")
        << 1 << calendar;
    // The default namespace changes on the prop element, so calendar without a prefix is a CalDAV
    // name there, while DAV names need the x prefix. The g prefix exists on a single element only.
    QTest::newRow("unusual prefixes, caldav as the default namespace")
        << QByteArray(
               "<x:multistatus xmlns:x=\"DAV:\"><x:response><x:href>/u/work/</x:href>"
               "<x:propstat><x:prop xmlns=\"urn:ietf:params:xml:ns:caldav\">"
               "<x:resourcetype><calendar/><x:collection/></x:resourcetype>"
               "<x:displayname>Work</x:displayname><supported-calendar-component-set>"
               "<comp name=\"VEVENT\"/><comp name=\"VTODO\"/></supported-calendar-component-set>"
               "<g:getctag xmlns:g=\"http://calendarserver.org/ns/\">\"c1\"</g:getctag>"
               "</x:prop><x:status>HTTP/1.1 200 OK</x:status></x:propstat></x:response>"
               "</x:multistatus>")
        << 1 << calendar;
    // D is often used for DAV: but means something else here. A reader that went by the prefix
    // would report "Wrong".
    QTest::newRow("the usual prefix bound to another namespace")
        << QByteArray("<multistatus xmlns=\"DAV:\" xmlns:D=\"urn:example:other\"><response>"
                      "<href>/u/</href><propstat><prop><D:displayname>Wrong</D:displayname>"
                      "<displayname>Right</displayname></prop><status>HTTP/1.1 200 OK</status>"
                      "</propstat></response></multistatus>")
        << 1 << QStringList{QStringLiteral("href=/u/"), QStringLiteral("displayname=Right")};
    // The status applies to its own propstat block: the name under 200 stays and the ctag under
    // 404 goes, though both belong to one response.
    QTest::newRow("properties of a 404 propstat are left out")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\">"
                      "<d:response><d:href>/u/</d:href>"
                      "<d:propstat><d:prop><d:displayname>Me</d:displayname></d:prop>"
                      "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                      "<d:propstat><d:prop><cs:getctag>stale</cs:getctag></d:prop>"
                      "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>"
                      "</d:response></d:multistatus>")
        << 1 << QStringList{QStringLiteral("href=/u/"), QStringLiteral("displayname=Me")};
    // The 404 on the response itself outweighs the 200 inside its propstat, so the ETag is dropped
    // and the address alone is left. The response still counts, as does the second one, which has
    // no status at all: two in total.
    QTest::newRow("a response with an error status holds nothing")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/u/gone.ics</d:href>"
                      "<d:status>HTTP/1.1 404 Not Found</d:status>"
                      "<d:propstat><d:prop><d:getetag>\"e\"</d:getetag></d:prop>"
                      "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                      "<d:response><d:href>/u/other.ics</d:href></d:response></d:multistatus>")
        << 2 << QStringList{QStringLiteral("href=/u/gone.ics")};
    // The address in the home set has spaces around it in the XML, and facts() doesn't trim
    // addresses, so "/u/" shows that the reader does.
    QTest::newRow("calendar data in CDATA, home set with its href")
        << QByteArray(
               "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
               "<d:response><d:href>/u/a.ics</d:href><d:propstat><d:prop>"
               "<d:getetag>\"e1\"</d:getetag>"
               "<c:calendar-data><![CDATA[BEGIN:VCALENDAR\r\nEND:VCALENDAR]]></c:calendar-data>"
               "<c:calendar-home-set><d:href> /u/ </d:href></c:calendar-home-set>"
               "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
               "</d:multistatus>")
        << 1
        << QStringList{QStringLiteral("href=/u/a.ics"), QStringLiteral("getetag=\"e1\""),
                       // XML reads every line end as a line feed, in CDATA too.
                       QStringLiteral("calendar-data=BEGIN:VCALENDAR\nEND:VCALENDAR"),
                       QStringLiteral("home=/u/")};
}

void TestDavMultiStatus::read()
{
    QFETCH(QByteArray, body);
    QFETCH(int, responses);
    QFETCH(QStringList, expected);

    DavMultiStatus multiStatus;
    QString error;
    // On failure the reader's own error text is printed with the row.
    QVERIFY2(multiStatus.read(body, &error), qPrintable(error));
    // Checked ahead of first(): a wrong count ends the case here, so first() is never called on an
    // empty list.
    QCOMPARE(multiStatus.responses().size(), responses);
    QCOMPARE(facts(multiStatus.responses().first()), expected);
}

// Two kinds of refusal: XML that is something else, and XML that breaks off. The reason is just a
// part of the message, so the rest of its wording may change.
void TestDavMultiStatus::refused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");

    QTest::newRow("an HTML page") << QByteArray("<html><body>Sign in</body></html>")
                                  << QStringLiteral("not a WebDAV multistatus");
    // The element has the right name but no namespace, and that isn't enough.
    QTest::newRow("multistatus outside the DAV namespace")
        << QByteArray("<multistatus><response/></multistatus>")
        << QStringLiteral("not a WebDAV multistatus");
    // The root is already recognised when the text ends inside a closing tag, so the complaint is
    // about the form and not about the kind of document.
    QTest::newRow("cut short")
        << QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/u/</d:hr")
        << QStringLiteral("not well-formed");
    // With no root element at all, an empty body counts as the wrong kind of document, not as a
    // broken one.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("not a WebDAV multistatus");
}

void TestDavMultiStatus::refused()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);

    DavMultiStatus multiStatus;
    QString error;
    QVERIFY(!multiStatus.read(body, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // In the row cut short a response had already begun; after a failure nothing half read may be
    // left for a caller to use.
    QVERIFY(multiStatus.responses().isEmpty());
}

// Parsing needs neither an event loop nor an application object.
QTEST_APPLESS_MAIN(TestDavMultiStatus)
#include "tst_davmultistatus.moc"
