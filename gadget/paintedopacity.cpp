/*
 * Each draw clears the bounds, then paints nothing at level 0, the source directly at 1, and a
 * blended pixmap of it between.
 */
#include "gadget/paintedopacity.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

PaintedOpacity::PaintedOpacity(QObject *parent) : QGraphicsEffect(parent) {}

void PaintedOpacity::setOpacity(double opacity)
{
    opacity = qBound(0.0, opacity, 1.0);
    if (qFuzzyCompare(opacity, level))
        return;
    level = opacity;
    update();
}

void PaintedOpacity::draw(QPainter *painter)
{
    painter->save();
    // Source mode overwrites pixels; under the default mode a transparent fill would change
    // nothing.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(boundingRect(), Qt::transparent);
    painter->restore();
    if (level <= 0.0)
        return;
    if (level >= 1.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    painter->save();
    // The pixmap and offset are in device coordinates, so a remaining transform would apply twice.
    painter->setWorldTransform(QTransform());
    painter->setOpacity(level);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
