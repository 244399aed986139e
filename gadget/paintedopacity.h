#pragma once

#include <QGraphicsEffect>

// A window's content drawn at an opacity, for a translucent top-level window
// whose desktop ignores the window's own opacity. Unlike Qt's opacity effect
// it clears what it paints over first: on a top-level window Qt leaves the
// last frame there, and each fade step would add to it.
class PaintedOpacity : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit PaintedOpacity(QObject *parent = nullptr);

    double opacity() const { return level; }
    void setOpacity(double opacity);

protected:
    void draw(QPainter *painter) override;

private:
    double level = 1.0;
};
