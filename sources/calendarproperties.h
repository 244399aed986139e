#pragma once

#include <QByteArray>

#include "sources/eventsource.h"

// The name and colour a calendar body gives itself, read from the lines of
// its VCALENDAR before the first component: X-WR-CALNAME, else RFC 7986's
// NAME; X-APPLE-CALENDAR-COLOR, else RFC 7986's COLOR (a CSS colour name).
// A plain scan of those lines, so the window's thread needs no libical.
class CalendarProperties
{
public:
    static EventSource::Calendar read(const QByteArray &body);
    // "#rrggbb", "#rrggbbaa" (as Apple writes it; opaque, or invalid where it
    // is fully transparent) or a CSS colour name; invalid for anything else.
    static QColor color(const QString &text);
};
