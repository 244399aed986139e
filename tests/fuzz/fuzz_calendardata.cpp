#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "model/calendardata.h"

// Subscriptions come from the network: any bytes at all must read to an end, either as a
// calendar or with a reason. Whatever is read must mark only days of the range asked, in
// order, and give the same marks when asked again (the second answer comes from the cache).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    CalendarData calendar;
    QString error = QStringLiteral("stale");
    if (calendar.add(body, &error) != error.isEmpty())
        std::abort();

    const QDate first(2024, 2, 26), last(2024, 4, 7);
    const EventList events = calendar.events(first, last, true);
    QDate previous = first;
    for (const Event &event : events) {
        if (event.date() < previous || event.date() > last)
            std::abort();
        previous = event.date();
    }
    const EventList again = calendar.events(first, last, true);
    if (again.size() != events.size())
        std::abort();
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (again[i].date() != events[i].date() || again[i].title() != events[i].title() ||
            again[i].time() != events[i].time())
            std::abort();
    }
    return 0;
}
