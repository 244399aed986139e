#pragma once

#include <QImage>
#include <QString>

class QPainter;

// The shapes of the button pictures, drawn in a 20-unit square. The committed
// PNG files are made from them; a button larger than its picture is drawn
// from them too, so that it stays sharp at any size.
class ButtonArt
{
public:
    // The pictures there are shapes for: "Close", "About", "PrevMonth",
    // "NextMonth", "Google".
    static bool knows(const QString &name);
    // `name` at `logicalSize` units and `scale` pixels per unit, on transparency;
    // a null image for a name without shapes.
    static QImage render(const QString &name, int logicalSize, qreal scale);
    // The shapes' own square, in units.
    static constexpr int designSize = 20;

private:
    static bool draw(const QString &name, QPainter &painter);
};
