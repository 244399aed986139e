/*
 * Keeps a click-through overlay on one watched cell. Changes of target, of keyboard use and of the
 * cell's own focus, geometry or visibility all end in follow(), which alone shows the ring.
 * Painting then strokes whatever size follow() gave it.
 */
#include "window/focusring.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

FocusRing::FocusRing(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

FocusRing::~FocusRing() = default;

void FocusRing::setTarget(QWidget *target)
{
    if (cell == target)
        return;
    if (cell)
        cell->removeEventFilter(this);
    cell = target;
    if (cell)
        cell->installEventFilter(this);
    follow();
}

void FocusRing::setKeyboardInUse(bool inUse)
{
    keyboardInUse = inUse;
    follow();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cell) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow()
{
    // geometry() is in the parent's coordinates, so it fits the ring only while both share a
    // parent.
    if (!keyboardInUse || !cell || !cell->hasFocus() || !cell->isVisible() ||
        cell->parentWidget() != parentWidget()) {
        hide();
        return;
    }
    setGeometry(cell->geometry());
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The button's hover orange: the one accent colour the window already uses.
    painter.setPen(QPen(QColor(255, 128, 0), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 2-pixel pen: at width 40 the line runs from 1 to 39 and its stroke fills 0
    // to 40, unclipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}
