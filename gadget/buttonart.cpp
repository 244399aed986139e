/*
 * Draws the button pictures as vector shapes and turns them into images of a requested size.
 * render() rejects unknown names and empty sizes, scales the painter so that the design square
 * fills the image, and leaves the choice of shape to draw(). The shape functions work in design
 * units throughout, so pen widths grow with the outlines. knows() and draw() list the same names
 * and have to be changed together.
 */
#include "gadget/buttonart.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

namespace {

QPen roundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A dark stroke on a light rim: the dark one stands out from the pale top of
// the frame and the hovered colours, the rim from a dark desktop showing
// through the translucent frame.
void strokeWithRim(QPainter &p, const QPainterPath &path, qreal width)
{
    // The rim goes first, or it would cover the stroke. Being 2 units wider in all, it shows 1
    // unit on either side.
    p.strokePath(path, roundPen(QColor(255, 255, 255, 230), width + 2));
    p.strokePath(path, roundPen(QColor(20, 20, 20), width));
}

void drawClose(QPainter &p)
{
    QPainterPath cross;
    cross.moveTo(6, 6);
    cross.lineTo(14, 14);
    cross.moveTo(14, 6);
    cross.lineTo(6, 14);
    p.strokePath(cross, roundPen(QColor(110, 110, 110), 5));
    p.strokePath(cross, roundPen(QColor(225, 225, 225), 2.6));
}

void drawAbout(QPainter &p)
{
    QPainterPath mark;
    // Angles run counter-clockwise from three o'clock, so the sweep of -230 goes clockwise from
    // 160 over the top to -70, just right of the lowest point. The curve then bends into the stem,
    // ending at (10, 13).
    mark.arcMoveTo(QRectF(6, 3, 8, 8), 160);
    mark.arcTo(QRectF(6, 3, 8, 8), 160, -230);
    mark.quadTo(10, 10.5, 10, 13);
    QPainterPath dot;
    dot.addEllipse(QPointF(10, 16.5), 1.5, 1.5);
    p.strokePath(dot, roundPen(QColor(255, 255, 255, 230), 2));
    strokeWithRim(p, mark, 2.4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawPath(dot);
}

void drawTriangle(QPainter &p, bool left)
{
    const QPolygonF triangle =
        left ? QPolygonF({{14, 4}, {5, 10}, {14, 16}}) : QPolygonF({{6, 4}, {15, 10}, {6, 16}});
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(triangle);
}

void drawGoogle(QPainter &p)
{
    const QRectF ring(4, 4, 12, 12);
    QPainterPath letter;
    // From 45 degrees the arc runs 315 counter-clockwise and ends at 360, the point (16, 10). The
    // missing eighth is the letter's opening, and the line inwards from there is its bar.
    letter.arcMoveTo(ring, 45);
    letter.arcTo(ring, 45, 315);
    letter.lineTo(10.5, 10);
    strokeWithRim(p, letter, 2.6);
}

} // namespace

bool ButtonArt::knows(const QString &name)
{
    return name == QLatin1String("Close") || name == QLatin1String("About") ||
           name == QLatin1String("PrevMonth") || name == QLatin1String("NextMonth") ||
           name == QLatin1String("Google");
}

bool ButtonArt::draw(const QString &name, QPainter &painter)
{
    if (name == QLatin1String("Close"))
        drawClose(painter);
    else if (name == QLatin1String("About"))
        drawAbout(painter);
    else if (name == QLatin1String("PrevMonth"))
        drawTriangle(painter, true);
    else if (name == QLatin1String("NextMonth"))
        drawTriangle(painter, false);
    else if (name == QLatin1String("Google"))
        drawGoogle(painter);
    else
        return false;
    return true;
}

QImage ButtonArt::render(const QString &name, int logicalSize, qreal scale)
{
    if (!knows(name) || logicalSize <= 0 || scale <= 0)
        return QImage();
    // The painter is scaled by the rounded pixel count, not by `scale`, so the shapes fill the
    // image exactly: 20 units at 1.33 give 27 pixels and a factor of 1.35.
    const int pixels = qRound(logicalSize * scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / qreal(designSize), pixels / qreal(designSize));
    draw(name, painter);
    painter.end();
    return image;
}
