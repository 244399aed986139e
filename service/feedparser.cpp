#include "service/feedparser.h"

#include <QXmlStreamReader>

namespace {

// What one entry has told us so far. Each entry starts from nothing, so an entry never
// borrows the title or the day of an entry before it.
struct EntryState
{
    QString title = QLatin1String("");
    QString startTime;
    QString endTime;
    bool hasWhen = false;
};

} // namespace

EventList FeedParser::parse(const QByteArray &body, QString &error)
{
    EventList events;
    error = QLatin1String("");

    // Handed over as bytes so the reader honours the document's encoding declaration.
    QXmlStreamReader reader(body);
    EntryState entry;
    bool inEntry = false;

    while (!reader.atEnd()) {
        reader.readNext();

        if (reader.isStartElement() && reader.name() == u"entry") {
            entry = EntryState();
            inEntry = true;
        }

        if (reader.isStartElement() && inEntry && reader.name() == u"title")
            entry.title = reader.readElementText();

        if (reader.isStartElement() && inEntry && reader.qualifiedName() == u"gd:when") {
            // The last gd:when of an entry decides alone; a missing attribute reads as empty.
            const QXmlStreamAttributes attributes = reader.attributes();
            entry.startTime = attributes.value(QLatin1String("startTime")).toString().simplified();
            entry.endTime = attributes.value(QLatin1String("endTime")).toString().simplified();
            entry.hasWhen = true;
        }

        if (reader.isEndElement() && reader.name() == u"entry") {
            const bool timed = entry.startTime.contains(QLatin1Char('T')) &&
                               entry.endTime.contains(QLatin1Char('T'));
            // Without a gd:when the entry has no day at all.
            if (entry.hasWhen && !timed) {
                Event event;
                event.setTitle(entry.title);
                event.setDate(QDate::fromString(entry.startTime, QStringLiteral("yyyy-MM-dd")));
                events.append(event);
            }
            // An enclosing entry that ends after a nested one must not report the nested
            // entry's values a second time.
            entry = EntryState();
            inEntry = false;
        }
    }

    if (reader.hasError())
        error = reader.errorString();
    return events;
}
