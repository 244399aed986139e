#pragma once

#include <QColor>
#include <QElapsedTimer>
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
class PaintedOpacity;

// A frameless translucent desktop window that paints its own frame, fades
// its opacity with the pointer, can be dragged and resized, and carries a
// column of side buttons at its right edge, the close button first.
class Gadget : public QWidget
{
    Q_OBJECT
    // What the window shows of itself, faded: the window's opacity where the
    // desktop reads it, painted with alpha where it does not.
    Q_PROPERTY(double shownOpacity READ shownOpacity WRITE setShownOpacity)

public:
    Gadget();
    ~Gadget() override;

    // The window's outline at `size`, as the frame's body is drawn: what
    // shows of it without a compositor.
    static QRegion outline(const QSize &size);

    double shownOpacity() const { return opacityNow; }
    // Whether the window paints its opacity itself, the desktop ignoring the
    // window's own.
    bool paintsOpacity() const { return painted != nullptr; }
    // Where the window is on the screen: as the window system has it, which
    // a window manager that ignores the program's moves keeps from Qt.
    QPoint placeOnScreen() const;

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

    void setShownOpacity(double opacity);

    QPropertyAnimation *animation;
    // The window's content at the opacity shown, where the desktop ignores
    // the window's opacity; null elsewhere.
    PaintedOpacity *painted = nullptr;
    double opacityNow = 0.0;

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
    // Learns in the first drag whether the window manager moves the window
    // where the program asks: asked elsewhere for a while, and still where
    // the press found it, it is not moved.
    void probeMoves();
    // The rest of the drag is the window manager's own move.
    void startSystemMove();
    // Tells Qt where the window really is, once it knows moves are ignored.
    void syncPosition();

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
    // What the window manager does with the program's moves, once seen.
    bool movesHonoured = false;
    bool movesIgnored = false;
    // Qt may not have heard of the window manager's own move.
    bool positionStale = false;
    QPoint pressPlace;
    QElapsedTimer askedElsewhere;
    // The pointer is over the window, and over its resize corner.
    bool hovered = false;
    bool overGrip = false;
};
