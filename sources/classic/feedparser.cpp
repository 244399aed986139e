#include "sources/classic/feedparser.h"

#include <QList>
#include <QXmlStreamReader>

namespace {

// What one open entry has told us so far. Composite feeds nest entries (recurrence
// exceptions, inlined comment feeds) inside an event's entry, so each open entry keeps
// its own state and decides alone when it ends.
struct EntryState
{
    // Depth of the entry element itself: only its direct children describe it, not the
    // title of an inlined comments feed or the gd:when of a gd:originalEvent.
    int depth = 0;
    // Where its event goes in the list: entries are listed in the order they open,
    // although a nested entry ends before the entry around it.
    qsizetype position = 0;
    QString title = QLatin1String("");
    QString startTime;
    QString endTime;
    bool hasWhen = false;
};

// Atom allows markup in a title (type='xhtml' wraps it in a div); the tooltip wants
// its words.
QString readTitle(QXmlStreamReader &reader)
{
    const bool xhtml = reader.attributes().value(QLatin1String("type")) == u"xhtml";
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return xhtml ? text.simplified() : text;
}

} // namespace

EventList FeedParser::parse(const QByteArray &body, QString &error)
{
    EventList events;
    error = QLatin1String("");

    // Handed over as bytes so the reader honours the document's encoding declaration.
    QXmlStreamReader reader(body);
    QList<EntryState> open;
    int depth = 0;

    while (!reader.atEnd()) {
        reader.readNext();

        if (reader.isStartElement()) {
            ++depth;
            const bool inOwnEntry = !open.isEmpty() && open.constLast().depth == depth - 1;
            if (reader.name() == u"entry") {
                EntryState entry;
                entry.depth = depth;
                entry.position = events.size();
                open.append(entry);
            } else if (inOwnEntry && reader.name() == u"title") {
                open.last().title = readTitle(reader);
                // readElementText() has consumed the end element.
                --depth;
            } else if (inOwnEntry && reader.qualifiedName() == u"gd:when") {
                // The last gd:when of an entry decides alone; a missing attribute reads as
                // empty.
                const QXmlStreamAttributes attributes = reader.attributes();
                EntryState &entry = open.last();
                entry.startTime =
                    attributes.value(QLatin1String("startTime")).toString().simplified();
                entry.endTime = attributes.value(QLatin1String("endTime")).toString().simplified();
                entry.hasWhen = true;
            }
        } else if (reader.isEndElement()) {
            if (reader.name() == u"entry" && !open.isEmpty() && open.constLast().depth == depth) {
                const EntryState entry = open.takeLast();
                const bool timed = entry.startTime.contains(QLatin1Char('T')) &&
                                   entry.endTime.contains(QLatin1Char('T'));
                // Without a gd:when (a comment, a recurring master) the entry has no day.
                if (entry.hasWhen && !timed) {
                    Event event;
                    event.setTitle(entry.title);
                    // QDate reads a leading minus as a year before Christ; no calendar
                    // day is that, so such a start counts as unreadable.
                    const QDate day =
                        QDate::fromString(entry.startTime, QStringLiteral("yyyy-MM-dd"));
                    event.setDate(day.isValid() && day.year() >= 1 ? day : QDate());
                    events.insert(entry.position, event);
                }
            }
            --depth;
        }
    }

    if (reader.hasError())
        error = reader.errorString();
    return events;
}
