#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include "gadget/desktoppinning.h"

class QLayout;
class QScreen;
class QPropertyAnimation;
class Button;

// A frameless translucent desktop window that paints its own frame, fades
// its opacity with the pointer, can be dragged and resized, and carries a
// column of side buttons at its right edge, the close button first.
class Gadget : public QWidget
{
    Q_OBJECT

public:
    Gadget();
    ~Gadget() override;

    // The window's outline at `size`, as the frame's body is drawn: what
    // shows of it without a compositor.
    static QRegion outline(const QSize &size);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void setGadgetLayout(QLayout *layout);
    // Grows the frame's margins, the side buttons, their strip and the resize
    // corner to `scale` times their designed size (1 or more), as a subclass
    // grows its content with the window.
    void setChromeScale(double scale);
    double chromeScale() const { return chrome; }
    // `length` of the designed frame at the present scale.
    int scaled(int length) const { return qRound(length * chrome); }
    // The opacity while the pointer is elsewhere; fades to it at once when
    // the window is idle.
    void setIdleOpacity(double opacity);
    // Brings the window wholly into the work area holding most of it, or the
    // nearest one, shrinking it to that area if it is larger.
    void keepOnScreen();
    // Steps the window down and right, within its work area, while another
    // copy's window is already where it is, so that it does not open hidden
    // under that one.
    void stepAsideFromOtherCopies();

public:
    // Where a window of `size` wanted at `wanted` goes on `area` when other
    // copies' windows are at `taken`: as far down and right of its place as it
    // takes to clear them, from the area's top left again at its edge.
    static QPoint cascaded(const QPoint &wanted, const QSize &size, const QRect &area,
                           const QList<QPoint> &taken);

protected:
protected slots:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    virtual void animate(int time, double desiredOpacity);
    virtual void closeGadget();
    virtual void aboutToHideMenu();

private:
    Q_DISABLE_COPY_MOVE(Gadget)

    QPropertyAnimation *animation;

protected:
    // Side buttons, top to bottom; children of the gadget, not owned here.
    QList<QWidget *> buttons;

private:
    QColor backgroundColor;
    Button *closeButton;
    QPoint pressPosition;
    QSize pressSize;
    bool dragging;
    bool resizing;

protected:
    // Set once the fade-out has finished: the next close is let through.
    bool closing;

private:
    // Without a compositor the see-through parts would show black: the
    // window is cut to its rounded outline and painted opaque instead.
    void updateShape();
    void placeSideButtons();
    // The bottom-right square a press resizes from, its last pixels included.
    bool inResizeCorner(const QPoint &position) const;
    QRect gripArea() const;

    DesktopPinning::Hook hook;
    // The work area of the screen under a drag, asked once per screen and drag.
    const QScreen *dragScreen = nullptr;
    QRect dragArea;
    // Where the window asked to be at its first show, until the window
    // manager has placed it.
    QPoint placement;
    bool placing = false;
    bool shownOnce = false;
    double idle = 0.1;
    bool shaped = false;
    double chrome = 1.0;
    // The pointer is over the window, and over its resize corner.
    bool hovered = false;
    bool overGrip = false;
};
