#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "service/event.h"

// The events of one or more iCalendar bodies, read with libical and kept in
// memory, answering which days of a range they mark. No network, no widgets.
// Overrides (RECURRENCE-ID) are matched to their series by UID across every
// body added, so the resources of a CalDAV calendar can be added one by one.
class CalendarData
{
public:
    CalendarData();
    ~CalendarData();
    CalendarData(CalendarData &&other) noexcept;
    CalendarData &operator=(CalendarData &&other) noexcept;
    Q_DISABLE_COPY(CalendarData)

    // Reads `body` (UTF-8, a BOM allowed, one or several VCALENDARs) and adds
    // its events. A body that is not iCalendar adds nothing, sets `error` to a
    // plain-words reason and returns false.
    bool add(const QByteArray &body, QString *error, const QString &calendarName = QString());
    void clear();
    bool isEmpty() const;

    // One Event per day each event marks between `first` and `last` (both
    // included), in start order within a day. Timed events take part only
    // when `timedEvents` is true; they then carry their local start time.
    EventList events(const QDate &first, const QDate &last, bool timedEvents) const;

    // The refresh hint of the last body added (REFRESH-INTERVAL or
    // X-PUBLISHED-TTL), in seconds; 0 when it gave none.
    qint64 refreshHintSeconds() const;

private:
    struct Private;
    Private *d;
};
