#include "calendars/calendarpalette.h"

#include <algorithm>
#include <cmath>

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

namespace {

double luminance(const QColor &color)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

// WCAG's contrast ratio, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor CalendarPalette::readable(const QColor &color)
{
    if (!color.isValid())
        return color;
    // The window's pale yellow, where the marks and swatches are drawn.
    const QColor window(255, 255, 180);
    QColor shown = color.toRgb();
    shown.setAlpha(255);
    // Darker in small steps, keeping the hue: the nearest colour that reads.
    for (int step = 0; step < 64 && contrast(shown, window) < 3.0; ++step) {
        shown = shown.darker(108);
        shown.setAlpha(255);
    }
    return shown;
}
