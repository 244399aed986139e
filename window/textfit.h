#pragma once

#include <QStringList>

class QFont;

// Picks, from texts that say the same thing at decreasing length, the first
// that fits a width, so a long text shortens instead of widening the window.
class TextFit
{
public:
    // The width the rich text takes on one line in `font`.
    static int width(const QString &richText, const QFont &font);
    // The first of `candidates` no wider than `room`, or the last one.
    static int firstFitting(const QStringList &candidates, const QFont &font, int room);
};
