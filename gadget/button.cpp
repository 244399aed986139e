#include "gadget/button.h"

#include <QApplication>
#include <QEventTransition>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QState>
#include <QStateMachine>

#include <utility>

Button::Button(QWidget *parent) : QLabel(parent)
{
    auto *machine = new QStateMachine(this);

    auto *outside = new QState();
    outside->assignProperty(this, "state", int(Outside));
    auto *inside = new QState();
    inside->assignProperty(this, "state", int(Inside));

    auto *enter = new QEventTransition(this, QEvent::Enter);
    enter->setTargetState(inside);
    outside->addTransition(enter);
    auto *leave = new QEventTransition(this, QEvent::Leave);
    leave->setTargetState(outside);
    inside->addTransition(leave);

    auto *pressed = new QState();
    pressed->assignProperty(this, "state", int(Pressed));

    // Any mouse button moves the machine; a double click's second press
    // arrives as MouseButtonDblClick and matches nothing.
    auto *press = new QEventTransition(this, QEvent::MouseButtonPress);
    press->setTargetState(pressed);
    inside->addTransition(press);
    auto *release = new QEventTransition(this, QEvent::MouseButtonRelease);
    release->setTargetState(inside);
    pressed->addTransition(release);
    pressed->addTransition(this, &Button::pressTaken, outside);

    machine->addState(outside);
    machine->addState(inside);
    machine->addState(pressed);
    machine->setInitialState(outside);
    machine->start();

    state = Outside;
    outsideTopColor = QColor(Qt::transparent);
    outsideBottomColor = QColor(Qt::transparent);
    insideTopColor = QColor::fromRgb(255, 255, 180, 255);
    insideBottomColor = QColor::fromRgb(255, 128, 0, 255);
    pressedTopColor = QColor::fromRgb(255, 255, 180, 255);
    pressedBottomColor = QColor::fromRgb(255, 128, 0, 255);
    preferredSize = QSize(100, 100);
    setAttribute(Qt::WA_Hover);
    // A caption's markup is held, sized and drawn through the shared cache,
    // so the label keeps no text document of its own.
    setTextFormat(Qt::PlainText);
}

void Button::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    // A drag off the button keeps it pressed until the release; a menu the
    // press opened gets the release itself.
    if (state == Pressed && QApplication::activePopupWidget())
        emit pressTaken();
}

Button::~Button()
{
    image = QPixmap();
}

void Button::setImage(QPixmap image)
{
    this->image = image;
    // A HiDPI picture has more pixels than its size on screen.
    setSize(this->image.deviceIndependentSize().toSize());
}

void Button::setSize(int width, int height)
{
    setSize(QSize(width, height));
}

void Button::setSize(const QSize &size)
{
    preferredSize = size;
    resize(size);
}

void Button::setColors(QColor outsideTop, QColor outsideBottom, QColor insideTop, QColor insideBottom,
                       QColor pressedTop, QColor pressedBottom)
{
    outsideTopColor = outsideTop;
    outsideBottomColor = outsideBottom;
    insideTopColor = insideTop;
    insideBottomColor = insideBottom;
    pressedTopColor = pressedTop;
    pressedBottomColor = pressedBottom;
}

Button::ButtonState Button::getState() const
{
    return state;
}

void Button::setState(ButtonState state)
{
    if (this->state == state)
        return;
    this->state = state;
    update();
}

QSize Button::sizeHint() const
{
    return preferredSize;
}

// What QLabel gives its text, from the cache. A picture without a caption
// needs no room for a line of text: QLabel would ask for an empty line in
// the application's font, loading a face that nothing on the window shows.
QSize Button::minimumSizeHint() const
{
    if (text().isEmpty())
        return QSize(0, 0);
    return RichTextCache::showsMarkup(this) ? RichTextCache::labelSize(this)
                                            : QLabel::minimumSizeHint();
}

// Presses and moves go on to the window as well, so it can be dragged by a
// button; a press that turned into a drag does not click.
void Button::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressPosition = event->globalPosition().toPoint();
        dragged = false;
    }
    QLabel::mousePressEvent(event);
    event->ignore();
}

void Button::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->globalPosition().toPoint() - pressPosition).manhattanLength()
               >= QApplication::startDragDistance())
        dragged = true;
    QLabel::mouseMoveEvent(event);
    event->ignore();
}

void Button::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDragged = std::exchange(dragged, false);
    if (event->button() == Qt::LeftButton && !wasDragged
        && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    // The window ends its drag on this release.
    event->ignore();
}

void Button::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, h + 1);
        QPen pen;
        switch (state) {
        case Outside:
            gradient.setColorAt(0, outsideTopColor);
            gradient.setColorAt(1, outsideBottomColor);
            pen = QPen(QBrush(Qt::transparent), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            break;
        case Inside:
            gradient.setColorAt(0, insideTopColor);
            gradient.setColorAt(1, insideBottomColor);
            pen = QPen(QBrush(Qt::gray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            break;
        case Pressed:
            gradient.setColorAt(0, pressedTopColor);
            gradient.setColorAt(0.8, pressedBottomColor);
            pen = QPen(QBrush(Qt::gray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            break;
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(pen);
        painter.setBrush(QBrush(gradient));
        painter.drawRoundedRect(0, 0, w - 1, h - 1, 2, 2, Qt::AbsoluteSize);
        // Halved in floating point and truncated toward zero: -2.5 becomes -2.
        const QSize imageSize = image.deviceIndependentSize().toSize();
        painter.drawPixmap(int((w - imageSize.width()) / 2.0), int((h - imageSize.height()) / 2.0),
                           image);
    }
    // The text opens its own painter, so ours must be closed first.
    if (RichTextCache::showsMarkup(this))
        RichTextCache::drawLabel(this);
    else
        QLabel::paintEvent(event);
}
