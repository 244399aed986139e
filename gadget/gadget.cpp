#include "gadget/gadget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QImage>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "gadget/button.h"
#include "gadget/compositing.h"
#include "gadget/displayconnection.h"
#include "gadget/imageloader.h"
#include "gadget/othercopies.h"
#include "gadget/paintedopacity.h"

namespace {

// The frame's rounded rectangle, but for the bottom-right corner: the resize
// grip fills it, and its very corner pixel belongs to the window too.
QPainterPath framePath(const QRectF &r, qreal radius)
{
    const qreal d = 2 * radius;
    QPainterPath path;
    path.moveTo(r.left() + radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

Gadget::Gadget()
    : QWidget(nullptr), animation(nullptr), closeButton(nullptr), pressPosition(0, 0), pressSize(),
      dragging(false), resizing(false), closing(false), hook(nullptr)
{
    closeButton = new Button(this);
    closeButton->setToolTip(tr("Close"));
    closeButton->setImage(ImageLoader::pixmap(QStringLiteral(":/Close.png")));
    closeButton->setColors(Qt::transparent, Qt::transparent, QColor::fromRgb(255, 100, 100, 255),
                           QColor::fromRgb(200, 0, 0, 255), QColor::fromRgb(255, 130, 130, 255),
                           QColor::fromRgb(180, 0, 0, 255));
    connect(closeButton, &Button::clicked, this, &QWidget::close);
    buttons.append(closeButton);

#if defined(Q_OS_WIN)
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
#else
    // Under X11 a splash screen is hidden by some window managers at the first
    // click and cannot be closed by any: an ordinary window without a frame,
    // kept out of the task bar by desktop pinning.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
#endif
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    // A desktop gadget is hardly ever the active window; its tooltips (the
    // days' events, the side buttons) must show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    if (Compositing::readsWindowOpacity()) {
        setWindowOpacity(0.0);
    } else {
        // Painted with alpha: the see-through corners are, on every desktop.
        painted = new PaintedOpacity(this);
        painted->setOpacity(0.0);
        setGraphicsEffect(painted);
    }
    resize(200, 200);

    backgroundColor = QColor::fromRgb(255, 255, 180, 255);

    animation = new QPropertyAnimation(this, "shownOpacity", this);
}

void Gadget::setShownOpacity(double opacity)
{
    opacityNow = opacity;
    if (painted) {
        painted->setOpacity(opacity);
        return;
    }
    setWindowOpacity(opacity);
    // Compositors that read the window manager's frame fade with it too: the
    // step is written there as it is, never read back.
    DesktopPinning::setFrameOpacity(hook, opacity);
    // Each step of a fade goes out to the compositor as it is made.
    DisplayConnection::flush();
}

QPoint Gadget::placeOnScreen() const
{
    return DesktopPinning::serverPosition(const_cast<Gadget *>(this)).value_or(pos());
}

Gadget::~Gadget()
{
    DesktopPinning::releaseGadget(this, hook);
}

void Gadget::setGadgetLayout(QLayout *layout)
{
    layout->setContentsMargins(scaled(13), scaled(13), scaled(34), scaled(13));
    setLayout(layout);
}

void Gadget::setChromeScale(double scale)
{
    scale = qMax(1.0, scale);
    if (scale == chrome)
        return;
    chrome = scale;
    // Drawn at the size it is shown at, not stretched.
    closeButton->setImage(ImageLoader::picture(QStringLiteral(":/Close.png"), scaled(20)));
    if (QLayout *content = layout())
        content->setContentsMargins(scaled(13), scaled(13), scaled(34), scaled(13));
    placeSideButtons();
    update();
}

void Gadget::setIdleOpacity(double opacity)
{
    idle = opacity;
    const bool fadingOut = animation->state() == QAbstractAnimation::Running &&
                           animation->endValue().toDouble() == 0.0;
    // Whether the pointer is over the window itself: a dialog opened on top of
    // it takes the pointer away even where it lies inside the window's rectangle.
    if (isVisible() && !closing && !fadingOut && !underMouse())
        animate(300, idle);
}

void Gadget::animate(int time, double desiredOpacity)
{
    // A running fade keeps its clock and just takes the new values.
    animation->setDuration(time);
    animation->setStartValue(opacityNow);
    animation->setEndValue(desiredOpacity);
    animation->start(QAbstractAnimation::KeepWhenStopped);
}

void Gadget::closeGadget()
{
    closing = true;
    close();
}

void Gadget::aboutToHideMenu()
{
    // An open popup keeps hover leave events from us, so catch a pointer
    // that went away while the menu was up.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        animate(300, idle);
}

bool Gadget::event(QEvent *event)
{
    if (positionStale &&
        (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove)) {
        // The window manager's move has ended: the pointer moves over the window again.
        positionStale = false;
        syncPosition();
    }
    if (event->type() == QEvent::HoverEnter) {
        // A compositor started or stopped since: the next pointing fixes the look.
        if (shaped == Compositing::isActive(this))
            updateShape();
        animate(300, 1.0);
        hovered = true;
        update(gripArea());
    } else if (event->type() == QEvent::HoverLeave) {
        animate(300, idle);
        hovered = false;
        update(gripArea());
    } else if (event->type() == QEvent::Move && placing && event->spontaneous()) {
        // Some window managers (i3) offset a new window by the title bar they
        // would have drawn: the place is asked for once more.
        placing = false;
        if (pos() != placement)
            move(placement);
    }
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove ||
        event->type() == QEvent::HoverLeave) {
        // A hover event made by hand may carry no position.
        const auto *hover = dynamic_cast<const QHoverEvent *>(event);
        const QPoint at = hover ? hover->position().toPoint() : mapFromGlobal(QCursor::pos());
        const bool over = event->type() != QEvent::HoverLeave && inResizeCorner(at);
        // The cursor stays the resize one while the corner is dragged.
        if (over != overGrip && !resizing) {
            overGrip = over;
            if (over)
                setCursor(Qt::SizeFDiagCursor);
            else
                unsetCursor();
            update(gripArea());
        }
    }
    return QWidget::event(event);
}

void Gadget::closeEvent(QCloseEvent *event)
{
    if (closing)
        return;
    // Unique, so repeated close requests during the fade close only once.
    connect(animation, &QAbstractAnimation::finished, this, &Gadget::closeGadget,
            Qt::UniqueConnection);
    animate(300, 0.0);
    event->ignore();
}

void Gadget::showEvent(QShowEvent *event)
{
    Q_UNUSED(event);
    DesktopPinning::registerGadget(this, hook);
    if (!shownOnce) {
        shownOnce = true;
        placing = true;
        placement = pos();
    }
    updateShape();
    animate(300, idle);
}

void Gadget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint position = event->position().toPoint();
        // Both flags are set afresh: a child button that took the release of
        // an earlier press left one of them standing.
        resizing = inResizeCorner(position);
        dragging = !resizing;
        if (resizing)
            pressSize = size();
        pressPosition = position;
        // Panels may have come or gone since the last drag.
        dragScreen = nullptr;
        placing = false;
        if (dragging && !movesHonoured && !movesIgnored) {
            pressPlace = placeOnScreen();
            askedElsewhere.invalidate();
        }
    }
    QWidget::mousePressEvent(event);
}

void Gadget::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    resizing = false;
    QWidget::mouseReleaseEvent(event);
}

void Gadget::mouseMoveEvent(QMouseEvent *event)
{
    // Without the left button the press has ended, even if its release went
    // to a child.
    if (!(event->buttons() & Qt::LeftButton)) {
        dragging = false;
        resizing = false;
    }
    const QPoint position = event->position().toPoint();
    if (dragging && movesIgnored) {
        // No snapping there: the window manager moves it.
        if (position != pressPosition)
            startSystemMove();
    } else if (dragging) {
        QPoint p = pos() + position - pressPosition;
        // The work area of the screen the window is being dragged onto; a
        // panel at the top or left moves its edges away from 0.
        const QScreen *screen = QGuiApplication::screenAt(QRect(p, size()).center());
        if (!screen)
            screen = this->screen();
        if (screen != dragScreen) {
            dragScreen = screen;
            dragArea = DesktopPinning::workArea(screen);
        }
        const QRect &area = dragArea;
        const int minX = area.left();
        const int minY = area.top();
        const int maxX = area.left() + area.width() - width();
        const int maxY = area.top() + area.height() - height();
        if (p.x() >= minX - 19 && p.x() <= minX + 19)
            p.setX(minX);
        if (p.y() >= minY - 19 && p.y() <= minY + 19)
            p.setY(minY);
        if (p.x() >= maxX - 19 && p.x() <= maxX + 19)
            p.setX(maxX);
        if (p.y() >= maxY - 19 && p.y() <= maxY + 19)
            p.setY(maxY);
        // Never past the edges, under a panel or off the screen; a window
        // larger than the area keeps its top left corner inside.
        if (!area.isEmpty()) {
            p.setX(qMax(minX, qMin(p.x(), maxX)));
            p.setY(qMax(minY, qMin(p.y(), maxY)));
        }
        move(p);
        if (!movesHonoured)
            probeMoves();
    } else if (resizing) {
        const QPoint delta = position - pressPosition;
        resize(pressSize + QSize(delta.x(), delta.y()));
    }
    QWidget::mouseMoveEvent(event);
}

void Gadget::probeMoves()
{
    if (pos() == pressPlace)
        return;
    // A window manager has had time enough to act on the first request.
    constexpr int patience = 300;
    if (!askedElsewhere.isValid()) {
        askedElsewhere.start();
        return;
    }
    if (askedElsewhere.elapsed() < patience)
        return;
    const std::optional<QPoint> real = DesktopPinning::serverPosition(this);
    if (!real || *real != pressPlace) {
        movesHonoured = true;
        return;
    }
    movesIgnored = true;
    // Asked for again where it is, which the window manager leaves alone too,
    // so that Qt knows the place: menus and popups open beside it.
    move(*real);
    startSystemMove();
}

void Gadget::startSystemMove()
{
    dragging = false;
    QWindow *window = windowHandle();
    if (window && window->startSystemMove())
        positionStale = true;
}

void Gadget::syncPosition()
{
    if (!movesIgnored)
        return;
    const std::optional<QPoint> real = DesktopPinning::serverPosition(this);
    if (real && *real != pos())
        move(*real);
}

bool Gadget::inResizeCorner(const QPoint &position) const
{
    const int corner = scaled(25);
    return position.x() > width() - corner - 1 && position.y() > height() - corner - 1 &&
           rect().contains(position);
}

QRect Gadget::gripArea() const
{
    const int corner = scaled(25);
    return QRect(width() - corner, height() - corner, corner, corner);
}

void Gadget::keepOnScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    const QRect frame = geometry();

    // The work area holding most of the window, or else the nearest one.
    QRect area;
    qint64 best = -1;
    for (const QScreen *screen : screens) {
        const QRect candidate = DesktopPinning::workArea(screen);
        const QRect shared = candidate & frame;
        qint64 score = 0;
        if (!shared.isEmpty()) {
            score = qint64(shared.width()) * shared.height();
        } else {
            const qint64 dx = qMax<qint64>(0, qMax(qint64(candidate.left()) - frame.right(),
                                                   qint64(frame.left()) - candidate.right()));
            const qint64 dy = qMax<qint64>(0, qMax(qint64(candidate.top()) - frame.bottom(),
                                                   qint64(frame.top()) - candidate.bottom()));
            score = -(dx + dy);
        }
        if (area.isNull() || score > best) {
            area = candidate;
            best = score;
        }
    }
    if (area.isEmpty())
        return;

    // A window larger than the work area costs memory and time to paint and
    // hides its own resize corner.
    const QSize bounded = size().boundedTo(area.size());
    if (bounded != size())
        resize(bounded);

    // Dragging never takes the window past the edges of its work area, so
    // neither does the start: a panel that came since, or the default place
    // under a top panel, would otherwise cover it.
    move(qBound(area.left(), x(), area.left() + area.width() - width()),
         qBound(area.top(), y(), area.top() + area.height() - height()));
}

void Gadget::placeSideButtons()
{
    int y = scaled(8);
    for (QWidget *button : std::as_const(buttons)) {
        button->move(width() - scaled(25), y);
        y += button->height() + scaled(2);
    }
}

QPoint Gadget::cascaded(const QPoint &wanted, const QSize &size, const QRect &area,
                        const QList<QPoint> &taken)
{
    constexpr int step = 24;
    const auto occupied = [&taken](const QPoint &place) {
        return std::any_of(taken.cbegin(), taken.cend(), [&place](const QPoint &other) {
            return qAbs(other.x() - place.x()) < step && qAbs(other.y() - place.y()) < step;
        });
    };
    QPoint place = wanted;
    // Bounded: a desktop full of copies leaves the last one where the steps end.
    for (int tries = 0; tries < 100 && occupied(place); ++tries) {
        place += QPoint(step, step);
        if (area.isValid() && (place.x() + size.width() > area.left() + area.width() ||
                               place.y() + size.height() > area.top() + area.height()))
            place = area.topLeft();
    }
    return place;
}

void Gadget::stepAsideFromOtherCopies()
{
    const QList<QPoint> taken = OtherCopies::windowPositions();
    if (taken.isEmpty())
        return;
    const QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    move(cascaded(pos(), size(), area, taken));
}

void Gadget::resizeEvent(QResizeEvent *event)
{
    placeSideButtons();
    if (isVisible())
        updateShape();
    QWidget::resizeEvent(event);
}

void Gadget::updateShape()
{
    const bool wasShaped = shaped;
    shaped = !Compositing::isActive(this);
    if (shaped != wasShaped)
        update();
    if (!shaped) {
        clearMask();
        return;
    }
    setMask(outline(size()));
}

QRegion Gadget::outline(const QSize &size)
{
    // Drawn as paintEvent draws the body, so the outline and the mask agree
    // pixel for pixel; on a true-colour picture, which Qt fills many times
    // faster than a bitmap, and read back a row at a time.
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPath(framePath(QRectF(0, 0, size.width() - 1, size.height() - 1), 8));
    painter.end();

    QRegion region;
    for (int y = 0; y < shape.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < shape.width();) {
            while (x < shape.width() && qAlpha(row[x]) == 0)
                ++x;
            const int start = x;
            while (x < shape.width() && qAlpha(row[x]) != 0)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void Gadget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    const int w = width();
    const int h = height();

    // Unblended, the translucent wash is shown as if over a mid-grey desktop.
    const auto wash = [this](int r, int g, int b, int a) {
        QColor colour = QColor::fromRgb(r, g, b, a);
        if (shaped) {
            const auto over = [a](int c) { return (c * a + 128 * (255 - a)) / 255; };
            colour = QColor::fromRgb(over(r), over(g), over(b));
        }
        return colour;
    };
    QLinearGradient gradient(0, 0, 0, h / 3);
    gradient.setColorAt(0, wash(200, 200, 200, 120));
    gradient.setColorAt(0.3, wash(255, 255, 255, 120));
    gradient.setColorAt(1, wash(60, 60, 60, 60));

    QPainter painter(this);
    const QPen glow(QBrush(Qt::lightGray), 2);
    const QPen outline(QBrush(Qt::black), 1);

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(glow);
    painter.setBrush(Qt::transparent);
    painter.drawPath(framePath(QRectF(1, 1, w - 2, h - 2), 8));

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(outline);
    painter.setBrush(QBrush(gradient));
    painter.drawPath(framePath(QRectF(0, 0, w - 1, h - 1), 8));

    // The inner panel, its margin and the side buttons' strip grow with the content.
    const int margin = scaled(8);
    const int strip = scaled(30);
    const int radius = scaled(8);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(glow);
    painter.setBrush(Qt::transparent);
    painter.drawRoundedRect(margin, margin, w - margin - strip + 1, h - 2 * margin, radius, radius,
                            Qt::AbsoluteSize);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(outline);
    painter.setBrush(QBrush(backgroundColor));
    painter.drawRoundedRect(margin, margin, w - margin - strip, h - 2 * margin - 1, radius, radius,
                            Qt::AbsoluteSize);

    // The resize grip, shown while the pointer is over the window and darker
    // over the corner itself: three ridges, each a dark line on a light one,
    // so that it shows over any desktop.
    if (hovered) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        const qreal step = 4 * chrome;
        const qreal inset = 3 * chrome;
        const QPointF corner(w - inset, h - inset);
        const QColor ridge = overGrip ? QColor(20, 20, 20) : QColor(70, 70, 70);
        for (int i = 1; i <= 3; ++i) {
            const qreal reach = (i + 1) * step;
            const QLineF line(corner - QPointF(reach, 0), corner - QPointF(0, reach));
            painter.setPen(
                QPen(QColor(255, 255, 255, 220), 1.5 * chrome, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(line.translated(chrome, chrome));
            painter.setPen(QPen(ridge, 1.2 * chrome, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(line);
        }
    }
}
