#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include "gadget/richtextcache.h"

// A label with a centred picture over a rounded two-colour gradient whose
// colours follow the pointer: outside, over the button, or pressing it.
class Button : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(ButtonState state READ getState WRITE setState STORED true SCRIPTABLE true DESIGNABLE true)

public:
    enum ButtonState { Outside = 0, Inside = 1, Pressed = 2 };
    Q_ENUM(ButtonState)

    explicit Button(QWidget *parent);
    ~Button() override;

    void setImage(QPixmap image);
    virtual void setSize(int width, int height);
    virtual void setSize(const QSize &size);
    void setColors(QColor outsideTop, QColor outsideBottom, QColor insideTop, QColor insideBottom,
                   QColor pressedTop, QColor pressedBottom);

    ButtonState getState() const;
    void setState(ButtonState state);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    // The pointer left for a popup (a menu the press opened), which takes
    // the release: the press is over.
    void pressTaken();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Button)

    ButtonState state;
    QPixmap image;
    QColor outsideTopColor;
    QColor outsideBottomColor;
    QColor insideTopColor;
    QColor insideBottomColor;
    QColor pressedTopColor;
    QColor pressedBottomColor;
    QSize preferredSize;
    // Where the left button went down, on the screen, and whether the pointer
    // has since moved far enough for the press to be a drag of the window.
    QPoint pressPosition;
    bool dragged = false;
    // A caption is laid out once per text, not at every change of it.
    const RichTextCache::Use textCache;
};

using ButtonState = Button::ButtonState;
