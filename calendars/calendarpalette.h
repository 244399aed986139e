#pragma once

#include <QColor>
#include <QList>

// The colours given to calendars that have none of their own: told apart at
// a glance, none near the maroon of a marked day's number, and each dark
// enough to read on the window's pale yellow.
class CalendarPalette
{
public:
    static QList<QColor> colors();
    // The first colour not in `used`; once all are, they come round again.
    static QColor next(const QList<QColor> &used);
    // A calendar's own colour as the window shows it: opaque, and darkened
    // where need be until it reads on the window's yellow as well as the
    // palette's colours do (a contrast of at least 3 to 1).
    static QColor readable(const QColor &color);
};
