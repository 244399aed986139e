#include <QByteArray>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

#include "sources/classic/feedparser.h"

// The body comes from the network, so any bytes at all must parse to an end. A clean parse
// must also mean well-formed XML: the parser may not stop reading early and call it success.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error = QStringLiteral("stale");
    const EventList events = FeedParser::parse(body, error);
    if (error.isNull())
        std::abort();
    if (error.isEmpty()) {
        QXmlStreamReader reader(body);
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            std::abort();
    }
    for (const Event &event : events) {
        if (event.date().isValid() && event.date().year() < 1)
            std::abort();
    }
    return 0;
}
