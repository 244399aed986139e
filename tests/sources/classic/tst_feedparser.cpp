/*
 * Feeds XML to FeedParser::parse and compares the events that come back, flattened to text lines
 * by describe(), together with the error string. Slots ending in _data build the rows, and QtTest
 * then calls the slot of the same name once per row. Whole feeds come from files through
 * parsesFile(), while single rules and faults use small bodies glued together by feed() and
 * entry(). The error string is an out-parameter, so the tests preset it or look at it after the
 * call to learn whether the parser touched it.
 */
#include <QtTest>

#include "sources/classic/feedparser.h"

namespace {

// Events as "yyyy-MM-dd|title" lines (an invalid date leaves the first part empty), so a
// failed comparison shows the whole list.
QStringList describe(const EventList &events)
{
    QStringList lines;
    for (const Event &event : events)
        lines << event.date().toString(Qt::ISODate) + QLatin1Char('|') + event.title();
    return lines;
}

// Wraps the entries in an Atom feed that binds the gd prefix and carries a title of its own, so
// any row built with it also shows that the feed's title never ends up on an event.
QByteArray feed(const QByteArray &entries)
{
    return "<?xml version='1.0' encoding='UTF-8'?>"
           "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
           "<title type='text'>Feed title</title>" +
           entries + "</feed>";
}

// The arguments go into the XML as they are: a title may hold markup or entities, as the "entities
// in title" row needs, and a time must not contain an apostrophe, which would end the attribute.
QByteArray entry(const QByteArray &title, const QByteArray &startTime, const QByteArray &endTime)
{
    return "<entry><title type='text'>" + title + "</title><gd:when startTime='" + startTime +
           "' endTime='" + endTime + "'/></entry>";
}

// Gives the message QXmlStreamReader has for a body, so errors() need not spell out wording that
// belongs to Qt. The loop ends on malformed input too, because atEnd() is also true once an error
// has been raised.
QString readerError(const QByteArray &body)
{
    QXmlStreamReader reader(body);
    while (!reader.atEnd())
        reader.readNext();
    return reader.errorString();
}

// The file parses without an error (the error string cleared, not left null)
// into the `expected` days and titles.
void parsesFile(const QString &path, const QStringList &expected)
{
    QFile fixture(path);
    // A failed check returns from this helper only, not from the slot that called it; ownFeeds()
    // and recordedFeeds() therefore do nothing after the call.
    QVERIFY2(fixture.open(QIODevice::ReadOnly), qPrintable(fixture.fileName()));

    // Preset with text, so a parser that leaves the string alone on success fails the next check.
    QString error = QStringLiteral("stale");
    const EventList events = FeedParser::parse(fixture.readAll(), error);
    // A null and an empty QString compare equal, so this accepts both; the isNull() check after it
    // is what tells them apart.
    QCOMPARE(error, QString());
    QVERIFY(!error.isNull());
    QCOMPARE(describe(events), expected);
}

} // namespace

class TestFeedParser : public QObject
{
    Q_OBJECT

private slots:
    void ownFeeds_data();
    void ownFeeds();
    void recordedFeeds_data();
    void recordedFeeds();
    void rules_data();
    void rules();
    void errors_data();
    void errors();
    void fuzzRegressions();
};

void TestFeedParser::ownFeeds_data()
{
    // Column names and types must match the QFETCH lines of ownFeeds(), since QtTest looks the
    // values up by name at run time.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    // A multi-day event, a recurring master without gd:when (no day of its own), an instance
    // whose gd:originalEvent holds a gd:when of its own, a timed and a deleted timed entry.
    QTest::newRow("event feed") << "event-feed.xml"
                                << QStringList{QStringLiteral("2024-03-11|Conference"),
                                               QStringLiteral("2024-03-18|Weekly review")};
    // A feed without entries is a success with an empty list, not an error.
    QTest::newRow("no entries") << "empty-event-feed.xml" << QStringList{};
    // Comment entries (no gd:when) and the comments feed's title sit inside the event's
    // entry, before its gd:when.
    QTest::newRow("composite: inlined comments")
        << "composite-comments-feed.xml" << QStringList{QStringLiteral("2024-05-02|Ann's birthday")};
    // The exception entry, nested in its master, holds a comments feed of its own; the master's
    // gd:when comes after it. Listed in the order the entries open.
    QTest::newRow("composite: recurrence exception")
        << "composite-recurrence-exception-feed.xml"
        << QStringList{QStringLiteral("2024-06-03|Team lunch"),
                       QStringLiteral("2024-06-12|Team lunch (moved)")};
}

void TestFeedParser::ownFeeds()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    parsesFile(QStringLiteral(DATEWICK_TEST_DATA_DIR "/gdata/") + file, expected);
}

void TestFeedParser::recordedFeeds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    // Skipping inside a _data slot skips the test as a whole, so recordedFeeds() does not run
    // without rows when the folder is absent.
    if (!QFileInfo(QStringLiteral(DATEWICK_FIXTURES_DIR "/gdata")).isDir())
        QSKIP("no recorded feeds in " DATEWICK_FIXTURES_DIR "/gdata; the project's own cover the same shapes");

    // Ten timed entries, a recurring one without gd:when, and one untitled all-day entry.
    QTest::newRow("python full feed")
        << "python-calendar-full-event-feed.xml" << QStringList{QStringLiteral("2007-03-14|")};
    // A multi-day event, a recurring master without gd:when (no day of its own), an instance
    // whose gd:originalEvent holds an earlier gd:when, and a deleted timed entry.
    QTest::newRow("objc feed") << "objc-calendar-event-feed.xml"
                               << QStringList{QStringLiteral("2006-11-13|3 days"),
                                              QStringLiteral("2006-11-20|Daily for 5 days")};
    // Timed at both ends, so it gives no event, whatever its length.
    QTest::newRow("zero-length timed event")
        << "libgdata-v2-batch-response-feed.xml" << QStringList{};
    QTest::newRow("no entries") << "libgdata-v2-empty-event-feed.xml" << QStringList{};
    // Timed master with a nested, timed exception entry that itself holds a comments feed.
    QTest::newRow("recurrence exception")
        << "python-recurrence-exception-entry.xml" << QStringList{};
    QTest::newRow("several gd:when, last counts")
        << "libgdata-multiple-when-entry.xml"
        << QStringList{QStringLiteral("2009-04-27|Tennis with Beth")};
}

void TestFeedParser::recordedFeeds()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    parsesFile(QStringLiteral(DATEWICK_FIXTURES_DIR "/gdata/") + file, expected);
}

void TestFeedParser::rules_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    // A plain all-day entry, used as a neighbour in many rows: its line must appear unchanged, and
    // its date and title must not leak into the entries around it.
    const QByteArray holiday = entry("Holiday", "2011-05-03", "2011-05-04");

    QTest::newRow("all-day") << feed(holiday) << QStringList{QStringLiteral("2011-05-03|Holiday")};
    // One event on the first day: the parser does not spread 30 May to 4 June over several events.
    QTest::newRow("multi-day keeps the start day")
        << feed(entry("Trip", "2011-05-30", "2011-06-04"))
        << QStringList{QStringLiteral("2011-05-30|Trip")};
    // An entry is left out when both its start and its end carry a time of day.
    QTest::newRow("timed") << feed(entry("Meeting", "2011-05-03T10:00:00.000+02:00",
                                         "2011-05-03T11:00:00.000+02:00"))
                           << QStringList{};
    // Only one of the two values has a time, so the entry is not dropped as timed. Its start is no
    // bare date either, which leaves an event with an invalid date, and describe() prints that as
    // an empty part before the bar.
    QTest::newRow("timed start, bare end: invalid date")
        << feed(entry("Odd", "2011-05-03T10:00:00.000+02:00", "2011-05-04"))
        << QStringList{QStringLiteral("|Odd")};
    // The mirror case: the end has a time but the start is a bare date, so the entry stays and its
    // day is valid.
    QTest::newRow("bare start, timed end")
        << feed(entry("Odd", "2011-05-03", "2011-05-04T10:00:00.000+02:00"))
        << QStringList{QStringLiteral("2011-05-03|Odd")};
    // The leading minus must not be skipped over: the result is an invalid date, not 3 May 2011.
    QTest::newRow("year before 1: invalid date")
        << feed(entry("Minus", "-2011-05-03", "2011-05-04")) << QStringList{QStringLiteral("|Minus")};
    // Blanks around the value do not spoil the date, unlike a time part or a minus sign.
    QTest::newRow("white space around the start")
        << feed(entry("Padded", " \t2011-05-03  ", "2011-05-04"))
        << QStringList{QStringLiteral("2011-05-03|Padded")};
    // The list is neither sorted nor freed of duplicates: the 9th comes before the 3rd and appears
    // twice, just as the entries stand in the feed.
    QTest::newRow("document order")
        << feed(entry("B", "2011-05-09", "2011-05-10") + holiday +
                entry("B", "2011-05-09", "2011-05-10"))
        << QStringList{QStringLiteral("2011-05-09|B"), QStringLiteral("2011-05-03|Holiday"),
                       QStringLiteral("2011-05-09|B")};

    // Several gd:when in one entry: the last one decides alone, with both of its attributes.
    QTest::newRow("timed then all-day when")
        << feed("<entry><title>R</title>"
                "<gd:when startTime='2011-05-01T10:00:00Z' endTime='2011-05-01T11:00:00Z'/>"
                "<gd:when startTime='2011-05-07' endTime='2011-05-08'/></entry>")
        << QStringList{QStringLiteral("2011-05-07|R")};
    // The earlier all-day value gives nothing once a timed one follows, so an event cannot be
    // settled before the entry's last gd:when has been read.
    QTest::newRow("all-day then timed when")
        << feed(
               "<entry><title>R</title><gd:when startTime='2011-05-07' endTime='2011-05-08'/>"
               "<gd:when startTime='2011-05-01T10:00:00Z' endTime='2011-05-01T11:00:00Z'/></entry>")
        << QStringList{};
    // Shows that an end time does not survive into the next gd:when. If 11:00 from the first were
    // kept, start and end would both be timed and the entry would vanish; expected is an entry
    // with an invalid date.
    QTest::newRow("last when lacks endTime")
        << feed("<entry><title>R</title>"
                "<gd:when startTime='2011-05-01T10:00:00Z' endTime='2011-05-01T11:00:00Z'/>"
                "<gd:when startTime='2011-05-02T10:00:00Z'/></entry>")
        << QStringList{QStringLiteral("|R")};

    // A missing attribute reads as empty, which never makes an entry timed.
    QTest::newRow("no endTime, bare start")
        << feed("<entry><title>Day</title><gd:when startTime='2011-05-03'/></entry>")
        << QStringList{QStringLiteral("2011-05-03|Day")};
    // The end reads as empty, so only the start is timed: the entry stays, and the start is not a
    // usable day.
    QTest::newRow("no endTime, timed start")
        << feed("<entry><title>Point</title><gd:when startTime='2011-05-03T10:00:00Z'/></entry>")
        << QStringList{QStringLiteral("|Point")};
    // The end is never used in place of a missing start.
    QTest::newRow("no startTime")
        << feed("<entry><title>End only</title><gd:when endTime='2011-05-04'/></entry>")
        << QStringList{QStringLiteral("|End only")};

    // Every entry starts afresh: nothing carries over from the entry before.
    QTest::newRow("no when after all-day")
        << feed(holiday + "<entry><title>Recurring</title></entry>")
        << QStringList{QStringLiteral("2011-05-03|Holiday")};
    // Guards the other direction: the state left by a dropped timed entry must not give the next
    // one a date or a title to show.
    QTest::newRow("no when after timed")
        << feed(entry("Meeting", "2011-05-03T10:00:00Z", "2011-05-03T11:00:00Z") +
                "<entry><title>Recurring</title></entry>")
        << QStringList{};
    QTest::newRow("no when in first entry")
        << feed("<entry><title>Recurring</title></entry>") << QStringList{};
    // The second line ends at the bar because the title is empty; "Holiday" there would mean the
    // title had been carried over.
    QTest::newRow("no title after titled")
        << feed(holiday + "<entry><gd:when startTime='2011-05-09' endTime='2011-05-10'/></entry>")
        << QStringList{QStringLiteral("2011-05-03|Holiday"), QStringLiteral("2011-05-09|")};

    // Nested entries: each one decides on its own title and gd:when, and never on its
    // parent's, wherever in the parent it sits.
    const QByteArray exception =
        "<gd:recurrenceException><gd:entryLink><entry><title>Exception</title>"
        "<gd:when startTime='2011-05-08' endTime='2011-05-09'/></entry></gd:entryLink>"
        "</gd:recurrenceException>";
    // Both entries give an event, the parent first, as it opens first.
    QTest::newRow("nested entry after the parent's when")
        << feed("<entry><title>Master</title><gd:when startTime='2011-05-01' endTime='2011-05-02'/>" +
                exception + "</entry>")
        << QStringList{QStringLiteral("2011-05-01|Master"), QStringLiteral("2011-05-08|Exception")};
    // Here the nested entry is complete before the parent's title and date are known, yet the
    // parent is still listed first. Adding events as entries close would turn the two lines round.
    QTest::newRow("nested entry before the parent's title and when")
        << feed("<entry>" + exception +
                "<title>Master</title><gd:when startTime='2011-05-01' endTime='2011-05-02'/></entry>")
        << QStringList{QStringLiteral("2011-05-01|Master"), QStringLiteral("2011-05-08|Exception")};
    // Dropping the timed parent must not drop the nested entry, which is judged by its own
    // gd:when.
    QTest::newRow("timed parent, all-day nested entry")
        << feed("<entry><title>Master</title>" + exception +
                "<gd:when startTime='2011-05-01T10:00:00Z' endTime='2011-05-01T11:00:00Z'/></entry>")
        << QStringList{QStringLiteral("2011-05-08|Exception")};
    // Three titles sit inside the Party entry without being its own: the comments feed's, the
    // comment's and the deeper one's. None of them may replace "Party", and the entries without
    // gd:when give no event although their parent has one.
    QTest::newRow("nested comment without when, two levels deep")
        << feed("<entry><title>Party</title><gd:comments><gd:feedLink><feed>"
                "<title>Comments for: Party</title><entry><title>Me too</title>"
                "<gd:recurrenceException><entry><title>Deeper</title></entry>"
                "</gd:recurrenceException></entry></feed></gd:feedLink></gd:comments>"
                "<gd:when startTime='2011-05-01' endTime='2011-05-02'/></entry>")
        << QStringList{QStringLiteral("2011-05-01|Party")};
    // The inner gd:when comes last and is timed, so counting it as the entry's own would make the
    // last-one-decides rule drop the event.
    QTest::newRow("when of the original event is not the entry's")
        << feed("<entry><title>Moved</title><gd:when startTime='2011-05-04' endTime='2011-05-05'/>"
                "<gd:originalEvent><gd:when startTime='2011-05-03T10:00:00Z' "
                "endTime='2011-05-03T11:00:00Z'/></gd:originalEvent></entry>")
        << QStringList{QStringLiteral("2011-05-04|Moved")};
    // Neither Master nor Plain has a gd:when. Had the nested entry's date been left behind when it
    // closed, one of them would show up with 8 May.
    QTest::newRow("sibling after a nested entry starts afresh")
        << feed("<entry><title>Master</title>" + exception + "</entry>" +
                "<entry><title>Plain</title></entry>" + holiday)
        << QStringList{QStringLiteral("2011-05-08|Exception"), QStringLiteral("2011-05-03|Holiday")};

    // As with gd:when, a later title replaces an earlier one; the two are not joined.
    QTest::newRow("last title counts")
        << feed("<entry><title>First</title><title>Second</title>"
                "<gd:when startTime='2011-05-03' endTime='2011-05-04'/></entry>")
        << QStringList{QStringLiteral("2011-05-03|Second")};
    // An untitled entry stays untitled, and the "Feed title" written by feed() does not fill the
    // gap.
    QTest::newRow("feed title unused")
        << feed("<entry><gd:when startTime='2011-05-03' endTime='2011-05-04'/></entry>")
        << QStringList{QStringLiteral("2011-05-03|")};
    // Markup in a title is read for its words.
    QTest::newRow("xhtml title")
        << feed("<entry><title type='xhtml'>\n  <div xmlns='http://www.w3.org/1999/xhtml'>"
                "Big <b>news</b> &amp; <i>more</i></div>\n</title>"
                "<gd:when startTime='2011-05-03' endTime='2011-05-04'/></entry>")
        << QStringList{QStringLiteral("2011-05-03|Big news & more")};
    // Reading a title across a child element must stop exactly at the title's end tag: the gd:when
    // and the entry after it still have to be seen.
    QTest::newRow("text title with a child element")
        << feed("<entry><title>Big <b>news</b></title>"
                "<gd:when startTime='2011-05-03' endTime='2011-05-04'/></entry>" +
                holiday)
        << QStringList{QStringLiteral("2011-05-03|Big news"), QStringLiteral("2011-05-03|Holiday")};
    // The reader turns the entities into characters, so &amp; arrives as a single ampersand and
    // the numeric reference as U+263A.
    QTest::newRow("entities in title")
        << feed(entry("Tom &amp; Jerry &lt;3 &#x263A;", "2011-05-03", "2011-05-04"))
        << QStringList{QStringLiteral("2011-05-03|Tom & Jerry <3 \u263A")};

    // entry and title by local name in any namespace, gd:when only by its literal prefix.
    QTest::newRow("prefixed atom")
        << QByteArray(
               "<a:feed xmlns:a='http://www.w3.org/2005/Atom' "
               "xmlns:gd='http://schemas.google.com/g/2005'>"
               "<a:entry><a:title>P</a:title><gd:when startTime='2011-05-03' endTime='2011-05-04'/>"
               "</a:entry></a:feed>")
        << QStringList{QStringLiteral("2011-05-03|P")};
    // The entry and its title live in a namespace that has nothing to do with Atom and still
    // count.
    QTest::newRow("entry in another namespace")
        << feed("<x:entry xmlns:x='urn:example:other'><x:title>X</x:title>"
                "<gd:when startTime='2011-05-03' endTime='2011-05-04'/></x:entry>")
        << QStringList{QStringLiteral("2011-05-03|X")};
    // The prefix g is bound to the same address that feed() binds to gd, but the element is not
    // written gd:when, so the entry has no day and gives no event.
    QTest::newRow("when under another prefix, same namespace")
        << feed("<entry xmlns:g='http://schemas.google.com/g/2005'><title>G</title>"
                "<g:when startTime='2011-05-03' endTime='2011-05-04'/></entry>")
        << QStringList{};
    // The same namespace again, this time with no prefix at all, and again no match.
    QTest::newRow("when in the default namespace")
        << feed("<entry><title>G</title><when xmlns='http://schemas.google.com/g/2005' "
                "startTime='2011-05-03' endTime='2011-05-04'/></entry>")
        << QStringList{};
    // The reverse of the two rows above: gd stands for a different namespace here, yet gd:when is
    // recognised by its spelling.
    QTest::newRow("gd prefix bound elsewhere")
        << QByteArray("<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gd='urn:example:other'>") +
               holiday + "</feed>"
        << QStringList{QStringLiteral("2011-05-03|Holiday")};
    // The first element is no entry because of its capital E; the second is an entry, but gd:When
    // does not count as its date.
    QTest::newRow("names are case-sensitive")
        << feed("<Entry><title>Up</title><gd:when startTime='2011-05-03' "
                "endTime='2011-05-04'/></Entry>"
                "<entry><title>Up</title><gd:When startTime='2011-05-03' "
                "endTime='2011-05-04'/></entry>")
        << QStringList{};
    // gd:startTime is a different attribute from startTime, so the start reads as empty and the
    // date is invalid.
    QTest::newRow("prefixed attributes unused")
        << feed("<entry><title>A</title><gd:when gd:startTime='2011-05-03' "
                "endTime='2011-05-04'/></entry>")
        << QStringList{QStringLiteral("|A")};

    // Encodings.
    QTest::newRow("UTF-8 title")
        << feed(entry("Gr\xc3\xbc\xc3\x9f"
                      "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\x89",
                      "2011-05-03", "2011-05-04"))
        << QStringList{QStringLiteral("2011-05-03|Grüße – 日本 \U0001F389")};
    // Without an XML declaration the encoding defaults to UTF-8, so the two bytes of the accent
    // must come out as one character.
    QTest::newRow("UTF-8 without declaration")
        << QByteArray("<feed xmlns:gd='http://schemas.google.com/g/2005'>") +
               entry("Caf\xc3\xa9", "2011-05-03", "2011-05-04") + "</feed>"
        << QStringList{QStringLiteral("2011-05-03|Café")};
    // The bytes are valid only in the declared encoding, so the body has to reach the reader
    // undecoded. The literal is split before the "e" because a hex escape takes in any hex digits
    // that follow: \xdfe would be one escape.
    QTest::newRow("ISO-8859-1 declaration")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>"
                      "<feed xmlns:gd='http://schemas.google.com/g/2005'>") +
               entry("Gr\xfc\xdf"
                     "e",
                     "2011-05-03", "2011-05-04") +
               "</feed>"
        << QStringList{QStringLiteral("2011-05-03|Grüße")};
}

// Makes the same checks as parsesFile() on a body held in memory. All rows are well-formed XML, so
// entries that are dropped or have no valid date must not count as errors.
void TestFeedParser::rules()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    QString error = QStringLiteral("stale");
    const EventList events = FeedParser::parse(body, error);
    QCOMPARE(error, QString());
    QVERIFY(!error.isNull());
    QCOMPARE(describe(events), expected);
}

void TestFeedParser::errors_data()
{
    // "before" lists the events of the entries that were complete when the fault was met.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("before");
    // Empty: the text a plain pass of the reader over the body reports.
    QTest::addColumn<QString>("readerText");

    const QByteArray holiday = entry("Holiday", "2011-05-03", "2011-05-04");

    // No bytes at all is an error, unlike a well-formed feed without entries.
    QTest::newRow("empty body") << QByteArray() << QStringList{} << QString();
    QTest::newRow("not XML") << QByteArray("HTTP/1.1 200 OK\r\n") << QStringList{} << QString();
    // Of the 40 bytes cut off, 7 are the closing feed tag and 33 belong to the second entry, so
    // the text breaks off inside its startTime value. Only the first Holiday is complete.
    QTest::newRow("truncated after a complete entry")
        << feed(holiday + holiday).chopped(40) << QStringList{QStringLiteral("2011-05-03|Holiday")}
        << QString();
    // Cuts exactly the 7 bytes of the closing feed tag: every entry is whole, but the missing end
    // of the root is still reported.
    QTest::newRow("truncated after the last entry")
        << feed(holiday).chopped(7) << QStringList{QStringLiteral("2011-05-03|Holiday")}
        << QString();
    QTest::newRow("mismatched tags")
        << feed(holiday + "<entry><title>Bad</entry>")
        << QStringList{QStringLiteral("2011-05-03|Holiday")} << QString();
    // The fault comes up while the title is being read. It must end the parse there, without an
    // event for the half-read entry, although a usable gd:when follows in the text.
    QTest::newRow("title with a broken child element")
        << feed(holiday + "<entry><title>Big <b>news</title>"
                "<gd:when startTime='2011-05-03' endTime='2011-05-04'/></entry>")
        << QStringList{QStringLiteral("2011-05-03|Holiday")} << QString();
    // The prefix x is bound nowhere, which a namespace-aware reader reports as an error.
    QTest::newRow("undeclared prefix")
        << feed("<entry><x:title>T</x:title></entry>") << QStringList{} << QString();
    // The fault lies behind the closing feed tag, so the parser has to read on to the end of the
    // input; stopping at the end of the feed would miss it.
    QTest::newRow("second root") << feed(holiday) + "<feed/>"
                                 << QStringList{QStringLiteral("2011-05-03|Holiday")} << QString();
}

// The caller drops the events whenever error is set, so only the error text matters to it;
// the events read before the fault are still checked so a fault cannot invent any.
void TestFeedParser::errors()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, before);
    QFETCH(QString, readerText);

    QString error;
    const EventList events = FeedParser::parse(body, error);
    // Checked on its own so that a silent success cannot pass by matching an equally empty
    // expected text.
    QVERIFY(!error.isEmpty());
    QCOMPARE(error, readerText.isEmpty() ? readerError(body) : readerText);
    QCOMPARE(describe(events), before);
}

// Inputs the fuzzer once found troublesome: they must parse to an end, error or not.
void TestFeedParser::fuzzRegressions()
{
    const QDir dir(QStringLiteral(DATEWICK_TEST_DATA_DIR));
    // Looks in the data folder itself, not in its gdata folder, where the feeds of ownFeeds() are
    // kept.
    const QStringList files = dir.entryList({QStringLiteral("fuzz-*")}, QDir::Files);
    if (files.isEmpty())
        QSKIP("no fuzz regression inputs kept");
    for (const QString &file : files) {
        QFile input(dir.filePath(file));
        QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(input.fileName()));
        QString error;
        // Neither the events nor the error are looked at: what counts is that the call returns for
        // whatever bytes the file holds.
        FeedParser::parse(input.readAll(), error);
    }
}

// Provides a main() with a QCoreApplication and no GUI. The moc file is included after it because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestFeedParser)
#include "tst_feedparser.moc"
