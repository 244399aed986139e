#include "calendars/calendarpalette.h"

QList<QColor> CalendarPalette::colors()
{
    // Ordered so that the first few differ most in hue.
    return {QColor(0x15, 0x65, 0xc0), QColor(0x2e, 0x7d, 0x32), QColor(0x8e, 0x24, 0xaa),
            QColor(0xc4, 0x3e, 0x00), QColor(0x00, 0x7c, 0x89), QColor(0xad, 0x14, 0x57),
            QColor(0x5d, 0x40, 0x37), QColor(0x45, 0x5a, 0x64)};
}

QColor CalendarPalette::next(const QList<QColor> &used)
{
    const QList<QColor> all = colors();
    // The colour least often used, the earliest of those.
    int best = 0;
    int bestCount = -1;
    for (int i = 0; i < all.size(); ++i) {
        const int count = int(used.count(all.at(i)));
        if (bestCount < 0 || count < bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return all.at(best);
}
