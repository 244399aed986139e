/*
 * Drives real gadget windows with synthetic mouse, hover and enter events and checks where they
 * land, how large and how opaque they become, and what they paint. A slot ending in _data fills
 * the rows for the slot of the same name, which then runs once per row. The tests that need a
 * window build their own, so no window state passes from one row to the next. What they do share
 * is the screen layout, which initTestCase compares before anything else runs, the message handler
 * it installs, and the platform's pointer position. The outline and cascading tests call static
 * functions of Gadget and need no window.
 */
#include "gadget/button.h"
#include "gadget/desktoppinning.h"
#include "gadget/gadget.h"

#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QImage>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// QWidget stores a window's opacity as a whole number of 255ths, so 0.1 reads back as 25/255,
// about 0.098. Comparisons therefore allow a difference of one step.
constexpr double opacityStep = 1.0 / 255;

// Filled in by initTestCase with the handler that was active before. quietOpacityWarnings calls it
// for whatever it does not drop, so the other messages still reach the test log.
QtMessageHandler previousHandler = nullptr;

// Offscreen warns on every opacity step of every fade; keep the log readable.
void quietOpacityWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Matching on a part of the text keeps this independent of what the platform plugin writes
    // around it. Message type and category are not looked at.
    if (message.contains(u"does not support setting window opacity"))
        return;
    previousHandler(type, context, message);
}

// Opens the listed members of Gadget to the tests by giving them public access. It adds no state
// and overrides nothing, so what is tested is the behaviour of Gadget itself.
class TestGadget : public Gadget
{
public:
    using Gadget::buttons;
    using Gadget::closing;
    using Gadget::event;
    using Gadget::keepOnScreen;

    // findChild goes through the direct children in order, so the button the gadget made for
    // itself comes back even after a test has added more. sideButtonsStack checks this against the
    // first entry of buttons.
    Button *closeButton() const { return findChild<Button *>(); }
    // Looked up again at every call. waitForFade uses the result without a null check, so the
    // animation has to remain a child of the gadget after it has stopped.
    QPropertyAnimation *fade() const { return findChild<QPropertyAnimation *>(); }
};

// Runs the event loop until the fade has stopped, and gives false if that takes longer than two
// seconds. A fade that is not running counts as finished at once, so call this after the event
// that starts one.
bool waitForFade(TestGadget &gadget)
{
    return QTest::qWaitFor([&] { return gadget.fade()->state() == QAbstractAnimation::Stopped; },
                           2000);
}

// Delivers a hover event directly, so the handler has run by the time this returns and a fade it
// starts is already visible to waitForFade. An enter comes from (-1, -1), outside the widget. A
// leave carries the same inner point as a move, and just its type tells them apart.
void sendHover(QWidget *widget, QEvent::Type type)
{
    const QPointF local(20, 20);
    QHoverEvent hover(type, local, widget->mapToGlobal(local), type == QEvent::HoverEnter ? QPointF(-1, -1) : local);
    QCoreApplication::sendEvent(widget, &hover);
}

// Makes a button believe the pointer came in, wherever the platform's pointer is. The three points
// are the same spot in widget, window and screen coordinates, though the window one simply repeats
// the local one.
void sendEnter(QWidget *widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(widget, &enter);
}

// Compares channel by channel, alpha included, and the tolerance is inclusive. With a tolerance of
// 3, a red of 248 or 254 matches 251, while 247 does not.
bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance
        && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QString describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace

// Qt Test calls the private slots in the order they are declared, after initTestCase. A new
// data-driven test needs both slots here, with names that differ by just the _data suffix.
class TestGadgetWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dragSnapsToScreenEdges_data();
    void dragSnapsToScreenEdges();
    void dragByAButton_data();
    void dragByAButton();
    void placedOnAWorkAreaAtStart_data();
    void placedOnAWorkAreaAtStart();
    void pressChoosesResizeOrMove_data();
    void pressChoosesResizeOrMove();
    void sideButtonsStack_data();
    void sideButtonsStack();
    void opacityFollowsPointer_data();
    void opacityFollowsPointer();
    void menuHideFadesWhenPointerLeft_data();
    void menuHideFadesWhenPointerLeft();
    void closeWaitsForFade_data();
    void closeWaitsForFade();
    void registersForPinning();
    void paintsFrameAndCloseButton_data();
    void paintsFrameAndCloseButton();
    void outlineAsTheBodyIsDrawn_data();
    void outlineAsTheBodyIsDrawn();
    void resizeGripShowsOnHover();
    void cascadesPastOtherCopies_data();
    void cascadesPastOtherCopies();
};

// A failure here makes Qt Test skip the remaining slots, so a wrong screen layout shows up as one
// clear failure instead of many wrong positions.
void TestGadgetWindow::initTestCase()
{
    // Installed before the first gadget exists, since showing one already starts a fade.
    previousHandler = qInstallMessageHandler(quietOpacityWarnings);
    // The layout of data/screens.json, which every expectation below relies on.
    QList<QRect> areas;
    // Work areas are collected rather than full screen rectangles, because snapping and placement
    // are expected to stop at those. The order counts too: the list starts with the primary
    // screen.
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the
    // commas inside the braces.
    QCOMPARE(areas, (QList<QRect>{QRect(0, 0, 800, 800), QRect(800, 100, 640, 480)}));
}

void TestGadgetWindow::dragSnapsToScreenEdges_data()
{
    // Where the window's top left corner would go if nothing held it back; the second column is
    // where it has to end up.
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<QPoint>("expected");

    // The offscreen work area is 800 x 800; a 200 x 200 gadget has
    // maxX = maxY = 600.
    QTest::newRow("left +19") << QPoint(19, 300) << QPoint(0, 300);
    QTest::newRow("left -19") << QPoint(-19, 300) << QPoint(0, 300);
    // The snap distance excludes its limit: 19 pixels inside the edge is pulled to it, 20 is left
    // alone.
    QTest::newRow("left +20") << QPoint(20, 300) << QPoint(20, 300);
    // Further out the edge still holds it.
    QTest::newRow("left -20") << QPoint(-20, 300) << QPoint(0, 300);
    QTest::newRow("top +19") << QPoint(300, 19) << QPoint(300, 0);
    QTest::newRow("top -19") << QPoint(300, -19) << QPoint(300, 0);
    QTest::newRow("top +20") << QPoint(300, 20) << QPoint(300, 20);
    QTest::newRow("top -20") << QPoint(300, -20) << QPoint(300, 0);
    // The window's far side is what meets this edge: 581 + 200 = 781 is 19 short of 800, so x
    // becomes 600.
    QTest::newRow("right -19") << QPoint(581, 300) << QPoint(600, 300);
    QTest::newRow("right +19") << QPoint(619, 300) << QPoint(600, 300);
    QTest::newRow("right -20") << QPoint(580, 300) << QPoint(580, 300);
    QTest::newRow("right +20") << QPoint(620, 300) << QPoint(600, 300);
    QTest::newRow("bottom -19") << QPoint(300, 581) << QPoint(300, 600);
    QTest::newRow("bottom +19") << QPoint(300, 619) << QPoint(300, 600);
    QTest::newRow("bottom -20") << QPoint(300, 580) << QPoint(300, 580);
    QTest::newRow("bottom +20") << QPoint(300, 620) << QPoint(300, 600);
    // Both axes snap independently in one move: -5 goes to 0, and 590 is 10 short of 600.
    QTest::newRow("bottom left corner") << QPoint(-5, 590) << QPoint(0, 600);
    // The second screen's work area spans (800, 100) to (1439, 579): its
    // edges are the snap lines once the window is over it.
    QTest::newRow("second screen, top +19") << QPoint(1000, 119) << QPoint(1000, 100);
    QTest::newRow("second screen, top -19") << QPoint(1000, 81) << QPoint(1000, 100);
    QTest::newRow("second screen, top +20") << QPoint(1000, 120) << QPoint(1000, 120);
    // The lowest y on this screen is 100 + 480 - 200 = 380, so 399 is 19 too far and comes back.
    // In the next row 360 is exactly 20 away and stays.
    QTest::newRow("second screen, bottom +19") << QPoint(1000, 399) << QPoint(1000, 380);
    QTest::newRow("second screen, bottom -20") << QPoint(1000, 360) << QPoint(1000, 360);
    QTest::newRow("second screen, left +19") << QPoint(819, 200) << QPoint(800, 200);
    // The largest x here is 800 + 640 - 200 = 1240, and 1221 is 19 short of it.
    QTest::newRow("second screen, right -19") << QPoint(1221, 200) << QPoint(1240, 200);
}

void TestGadgetWindow::dragSnapsToScreenEdges()
{
    QFETCH(QPoint, target);
    QFETCH(QPoint, expected);

    TestGadget gadget;
    gadget.move(300, 300);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    // The pointer's path below is worked out from the current position, so the platform must have
    // honoured the move first.
    QCOMPARE(gadget.pos(), QPoint(300, 300));

    // The middle of the 200 x 200 window, well away from the bottom right corner where a press
    // would resize it.
    const QPoint press(100, 100);
    QTest::mousePress(&gadget, Qt::LeftButton, {}, press);
    // mouseMove takes window coordinates, so the distance still to go is added to the press point.
    // For the target (19, 300) that is (100 + 19 - 300, 100) = (-181, 100), which lies outside the
    // window as a fast drag would.
    QTest::mouseMove(&gadget, press + target - gadget.pos());
    QCOMPARE(gadget.pos(), expected);
    QTest::mouseRelease(&gadget, Qt::LeftButton, {}, press);
    // No test code set this size. Checking that it is unchanged shows that the press began a move
    // and not a resize.
    QCOMPARE(gadget.size(), QSize(200, 200));
}

void TestGadgetWindow::dragByAButton_data()
{
    // Both kinds of button have to hand the drag on to the gadget, whether they show plain content
    // or a rich-text caption.
    QTest::addColumn<QString>("text");

    QTest::newRow("picture button") << QString();
    QTest::newRow("caption") << QStringLiteral("<font size=\"5\" face=\"Verdana\">June</font>");
}

// The pointer stays on the button while the window follows it, so the release
// lands where the press was: it must not click.
void TestGadgetWindow::dragByAButton()
{
    QFETCH(QString, text);

    TestGadget gadget;
    // Owned by the gadget as its child, so it needs no delete here.
    auto *child = new Button(&gadget);
    child->setSize(60, 25);
    child->move(40, 20);
    child->setText(text);
    QSignalSpy clicked(child, &Button::clicked);
    gadget.move(300, 300);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));

    const QPoint press(10, 10);
    QTest::mousePress(child, Qt::LeftButton, {}, press);
    // The coordinates are the button's, but the shift of (30, 20) applies to the whole window:
    // (300, 300) becomes (330, 320), too far from the work area's edges to snap.
    QTest::mouseMove(child, press + QPoint(30, 20));
    QCOMPARE(gadget.pos(), QPoint(330, 320));
    QTest::mouseRelease(child, Qt::LeftButton, {}, press);
    QCOMPARE(clicked.count(), 0);

    // Afterwards a click is a click, and moves without a button move nothing.
    QTest::mouseClick(child, Qt::LeftButton, {}, press);
    QCOMPARE(clicked.count(), 1);
    // The releases went to the button and not to the gadget, so this shows that the gadget is not
    // left believing a drag is still going on.
    QTest::mouseMove(&gadget, QPoint(150, 150));
    QCOMPARE(gadget.pos(), QPoint(330, 320));
}

void TestGadgetWindow::placedOnAWorkAreaAtStart_data()
{
    // A position and size as they might be kept from an earlier run, followed by the geometry that
    // keepOnScreen should turn them into.
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("far off every screen") << QRect(-31072, -31072, 200, 200) << QRect(0, 0, 200, 200);
    // The nearest place is the far corner of the second work area: x = 1440 - 200 = 1240 and y =
    // 580 - 200 = 380.
    QTest::newRow("far beyond the second screen")
        << QRect(5000, 5000, 200, 200) << QRect(1240, 380, 200, 200);
    // It starts 71 pixels below the second work area but 101 to the right of the first, so the
    // second is nearer. The x fits there and is kept; y alone is brought back to 380.
    QTest::newRow("in the gap below the second screen")
        << QRect(900, 650, 200, 200) << QRect(900, 380, 200, 200);
    // A window that cannot fit is shrunk to the whole work area as well as moved to its top left
    // corner.
    QTest::newRow("larger than its screen") << QRect(10, 10, 30000, 30000) << QRect(0, 0, 800, 800);
    QTest::newRow("larger than the second screen")
        << QRect(900, 150, 1000, 1000) << QRect(800, 100, 640, 480);
    // Just 10 columns, 790 to 799, and 100 rows are on the first work area, and nothing is on the
    // second, which ends at row 579. The window belongs to the first and comes fully onto it.
    QTest::newRow("only a sliver showing") << QRect(790, 700, 200, 200) << QRect(600, 600, 200, 200);
    // Dragging never leaves it partly off an edge, and neither does a start.
    QTest::newRow("partly off the left edge") << QRect(-20, 30, 200, 200) << QRect(0, 30, 200, 200);
    QTest::newRow("half off the bottom") << QRect(300, 700, 200, 200) << QRect(300, 600, 200, 200);
    // A window that already fits must come through untouched.
    QTest::newRow("on the second screen") << QRect(900, 150, 200, 200) << QRect(900, 150, 200, 200);
}

void TestGadgetWindow::placedOnAWorkAreaAtStart()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);

    TestGadget gadget;
    gadget.move(stored.topLeft());
    gadget.resize(stored.size());
    // Called on a window that has not been shown, so the result is the gadget's own arithmetic
    // without a window system adjusting it.
    gadget.keepOnScreen();
    QCOMPARE(gadget.geometry(), expected);
}

void TestGadgetWindow::pressChoosesResizeOrMove_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    // Subtracted from the size of 250 x 220 to give the press point: (25, 25) becomes (225, 195),
    // the first pixel of the resize corner.
    QTest::addColumn<QPoint>("fromBottomRight");
    QTest::addColumn<bool>("childClickedFirst");
    // The literals in the rows are turned into QString by Qt Test, so the column has to have that
    // type. The test understands resize and move; with any other word it expects no change.
    QTest::addColumn<QString>("outcome");

    // Offsets from (width, height): the resize corner is 25 x 25 pixels.
    QTest::newRow("corner's top left") << Qt::LeftButton << QPoint(25, 25) << false << "resize";
    // An offset of 1 is the pixel at (249, 219), the last one inside the window. An offset of 0
    // would already be outside.
    QTest::newRow("last pixel") << Qt::LeftButton << QPoint(1, 1) << false << "resize";
    // One pixel to the left gives x = 224, while the corner begins at 225. The next row does the
    // same for y.
    QTest::newRow("left of the corner") << Qt::LeftButton << QPoint(26, 25) << false << "move";
    QTest::newRow("above the corner") << Qt::LeftButton << QPoint(25, 26) << false << "move";
    QTest::newRow("middle") << Qt::LeftButton << QPoint(100, 100) << false << "move";
    QTest::newRow("right button in the corner") << Qt::RightButton << QPoint(10, 10) << false << "none";
    QTest::newRow("right button in the middle") << Qt::RightButton << QPoint(100, 100) << false << "none";
    // A child button passes its press on to the gadget but keeps the
    // release, so the gadget never sees that press end.
    QTest::newRow("corner after a child's click") << Qt::LeftButton << QPoint(10, 10) << true << "resize";
    QTest::newRow("middle after a child's click") << Qt::LeftButton << QPoint(100, 100) << true << "move";
    QTest::newRow("right button after a child's click") << Qt::RightButton << QPoint(100, 100) << true << "none";
}

void TestGadgetWindow::pressChoosesResizeOrMove()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(QPoint, fromBottomRight);
    QFETCH(bool, childClickedFirst);
    QFETCH(QString, outcome);

    TestGadget gadget;
    auto *child = new Button(&gadget);
    child->setSize(20, 20);
    child->move(20, 20);
    QSignalSpy childClicked(child, &Button::clicked);
    gadget.move(300, 300);
    // Width and height differ, so that mixing them up would put the resize corner in the wrong
    // place and fail.
    gadget.resize(250, 220);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    // This click leaves the gadget with a press whose end it did not see. The press below must
    // start afresh and not carry on from that one.
    if (childClickedFirst) {
        QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(childClicked.count(), 1);
        QCOMPARE(gadget.pos(), QPoint(300, 300));
    }

    const QPoint press = QPoint(250, 220) - fromBottomRight;
    // The two parts differ so that swapped axes would show. A resize gives 260 x 226, a move gives
    // (310, 306).
    const QPoint shift(10, 6);
    QTest::mousePress(&gadget, mouseButton, {}, press);
    QTest::mouseMove(&gadget, press + shift);
    QTest::mouseRelease(&gadget, mouseButton, {}, press + shift);

    const bool resized = outcome == u"resize";
    const bool moved = outcome == u"move";
    QCOMPARE(gadget.size(), resized ? QSize(260, 226) : QSize(250, 220));
    QCOMPARE(gadget.pos(), moved ? QPoint(310, 306) : QPoint(300, 300));

    // After the release, moving the pointer changes nothing.
    QTest::mouseMove(&gadget, press + shift * 3);
    QCOMPARE(gadget.size(), resized ? QSize(260, 226) : QSize(250, 220));
    QCOMPARE(gadget.pos(), moved ? QPoint(310, 306) : QPoint(300, 300));
}

void TestGadgetWindow::sideButtonsStack_data()
{
    // The second column also counts the close button, so it is one entry longer than this one.
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<QList<int>>("expectedY");

    // Heights of the buttons added below the 20-pixel close button.
    QTest::newRow("close only") << QList<int>() << QList<int>{8};
    QTest::newRow("calendar's three") << QList<int>{20, 20} << QList<int>{8, 30, 52};
    QTest::newRow("tall last") << QList<int>{20, 20, 30} << QList<int>{8, 30, 52, 74};
    // The next button starts 2 pixels below the end of the one before: 8 + 20 + 2 = 30, then 30 +
    // 30 + 2 = 62. The height of the last button has no effect, as the row above shows.
    QTest::newRow("tall in between") << QList<int>{30, 20} << QList<int>{8, 30, 62};
}

void TestGadgetWindow::sideButtonsStack()
{
    QFETCH(QList<int>, heights);
    QFETCH(QList<int>, expectedY);

    TestGadget gadget;
    for (int height : heights) {
        auto *button = new Button(&gadget);
        button->setSize(20, height);
        // The parent given to the constructor takes care of deletion. The entry in this list is
        // what the checks below go through, in the order of appending.
        gadget.buttons.append(button);
    }
    gadget.show();
    // Resized after show, so the buttons must follow a change of width and not just be placed
    // once: 320 - 25 = 295.
    gadget.resize(320, 240);
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));

    // Must come before the loop, because at() may not be called with an index past the end of the
    // list.
    QCOMPARE(gadget.buttons.size(), expectedY.size());
    QCOMPARE(gadget.buttons.first(), gadget.closeButton());
    for (int i = 0; i < expectedY.size(); ++i)
        QCOMPARE(gadget.buttons.at(i)->pos(), QPoint(320 - 25, expectedY.at(i)));
}

void TestGadgetWindow::opacityFollowsPointer_data()
{
    // Event types kept as plain numbers for the table and cast back when sent. They are played in
    // order.
    QTest::addColumn<QList<int>>("hovers");
    QTest::addColumn<double>("opacity");

    QTest::newRow("shown") << QList<int>() << 0.1;
    QTest::newRow("hovered") << QList<int>{QEvent::HoverEnter} << 1.0;
    QTest::newRow("left again") << QList<int>{QEvent::HoverEnter, QEvent::HoverLeave} << 0.1;
}

void TestGadgetWindow::opacityFollowsPointer()
{
    QFETCH(QList<int>, hovers);
    QFETCH(double, opacity);

    TestGadget gadget;
    // A new gadget starts fully transparent, so that showing it can fade it in.
    QCOMPARE(gadget.windowOpacity(), 0.0);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    // The fade started by show has to end first; otherwise the first hover would be measured in
    // the middle of another animation.
    QVERIFY(waitForFade(gadget));
    for (int type : hovers) {
        sendHover(&gadget, QEvent::Type(type));
        QVERIFY(waitForFade(gadget));
    }
    QVERIFY2(qAbs(gadget.windowOpacity() - opacity) <= opacityStep,
             qPrintable(QString::number(gadget.windowOpacity())));
}

void TestGadgetWindow::menuHideFadesWhenPointerLeft_data()
{
    // A screen position, unlike the points of the hover events.
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<double>("opacity");

    // The gadget covers (300, 300) to (499, 499) on the screen.
    QTest::newRow("pointer inside") << QPoint(400, 400) << 1.0;
    // 300 + 200 - 1 = 499 is the last pixel covered on either axis. The next row, at 500, is the
    // first one outside.
    QTest::newRow("pointer on the last pixel") << QPoint(499, 499) << 1.0;
    QTest::newRow("pointer just outside") << QPoint(500, 400) << 0.1;
    QTest::newRow("pointer far away") << QPoint(10, 10) << 0.1;
}

void TestGadgetWindow::menuHideFadesWhenPointerLeft()
{
    QFETCH(QPoint, cursor);
    QFETCH(double, opacity);

    TestGadget gadget;
    gadget.move(300, 300);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    // Brings the window to full opacity, so that fading to 0.1 and staying at 1.0 can be told
    // apart later.
    sendHover(&gadget, QEvent::HoverEnter);
    QVERIFY(waitForFade(gadget));

    QCursor::setPos(cursor);
    // Makes sure the platform really moved the pointer; otherwise the row would test some other
    // position.
    QCOMPARE(QCursor::pos(), cursor);
    // Invoked by name, which works whatever the slot's access, but a renamed slot is noticed at
    // run time, when this returns false. The gadget lives in this thread, so the slot has finished
    // before the wait begins.
    QVERIFY(QMetaObject::invokeMethod(&gadget, "aboutToHideMenu"));
    QVERIFY(waitForFade(gadget));
    QVERIFY2(qAbs(gadget.windowOpacity() - opacity) <= opacityStep,
             qPrintable(QString::number(gadget.windowOpacity())));
}

void TestGadgetWindow::closeWaitsForFade_data()
{
    QTest::addColumn<bool>("hoverDuringFade");

    QTest::newRow("plain") << false;
    QTest::newRow("hovered during the fade") << true;
}

void TestGadgetWindow::closeWaitsForFade()
{
    QFETCH(bool, hoverDuringFade);

    TestGadget gadget;
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    QVERIFY(waitForFade(gadget));

    // Without a position the click goes to the middle of the button. It must start a fade and not
    // hide the window; closing stays false while that runs.
    QTest::mouseClick(gadget.closeButton(), Qt::LeftButton);
    QVERIFY(gadget.isVisible());
    QVERIFY(!gadget.closing);

    // Long enough to be well into the fade. The checks after it depend on the fade lasting longer
    // than this.
    QTest::qWait(150);
    QVERIFY(gadget.isVisible());
    if (hoverDuringFade)
        sendHover(&gadget, QEvent::HoverEnter);
    // A second request during the fade must not close early or twice.
    QVERIFY(!gadget.close());
    QVERIFY(gadget.isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!gadget.isVisible(), 2000);
    QVERIFY(gadget.closing);
    // A hover can change the opacity during the fade, so the final value is checked just for the
    // undisturbed row.
    if (!hoverDuringFade)
        QVERIFY(gadget.windowOpacity() <= opacityStep);
}

void TestGadgetWindow::registersForPinning()
{
    // Created on the heap so that it can be destroyed in the middle of the test. After the delete
    // the pointer is merely compared with the list's entries, not followed.
    auto *gadget = new TestGadget;
    QVERIFY(!DesktopPinning::shownGadgets().contains(gadget));
    gadget->show();
    QVERIFY(DesktopPinning::shownGadgets().contains(gadget));
    delete gadget;
    QVERIFY(!DesktopPinning::shownGadgets().contains(gadget));
}

void TestGadgetWindow::paintsFrameAndCloseButton_data()
{
    // The button's state as a number, compared with getState() before anything is painted.
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");

    // Rows 1 and 18 of the 20-pixel close button; its gradient runs over 21.
    QTest::newRow("hovered") << int(Button::Inside) << QColor(251, 93, 93) << QColor(206, 12, 12);
    QTest::newRow("pressed") << int(Button::Pressed) << QColor(248, 118, 118) << QColor(180, 0, 0);
}

void TestGadgetWindow::paintsFrameAndCloseButton()
{
    QFETCH(int, state);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);

    TestGadget gadget;
    gadget.resize(350, 250);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));

    // Without its picture the close button shows only its gradient.
    Button *closeButton = gadget.closeButton();
    closeButton->setImage(QPixmap());
    // Set after the picture is removed, so the button is 20 x 20 whatever size the picture gave
    // it.
    closeButton->setSize(20, 20);
    sendEnter(closeButton);
    // The press comes on top of the enter, and no release follows, so the button is still pressed
    // when the window is painted below.
    if (state == Button::Pressed)
        QTest::mousePress(closeButton, Qt::LeftButton);
    QCOMPARE(int(closeButton->getState()), state);

    // grab paints the gadget and its children into a pixmap, so the window's current opacity does
    // not matter. The format keeps alpha, which the corner and the translucent probes need.
    const QImage shot = gadget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Kept beside the test program, in the build tree, for a look by eye.
    shot.save(QDir(QCoreApplication::applicationDirPath())
                  .filePath(QStringLiteral("gadget-%1.png")
                                .arg(QString::fromLatin1(QTest::currentDataTag()))));
    // These must match the size set above, since the probes are placed relative to them.
    const int w = 350;
    const int h = 250;
    const QColor black(Qt::black);
    const QColor panel(255, 255, 180);
    // Translucent colours lose precision when stored multiplied by their alpha: 60 * 60 / 255 is
    // kept as 14, which reads back as about 59.5. That is why its probes get a tolerance of 3
    // while opaque ones get 0.
    const QColor wash(60, 60, 60, 60);

    // Neighbouring probes pin an edge to the exact pixel: x = w - 30 must be outline and w - 31
    // already panel, and likewise h - 9 and h - 10. A shift by a single pixel fails one of the
    // two.
    const struct
    {
        QPoint at;
        QColor expected;
        int tolerance;
    } probes[] = {
        {{0, 0}, QColor(0, 0, 0, 0), 0},            // outside the rounded corner
        {{w / 2, 0}, black, 0},                     // body outline
        {{w / 2, h - 1}, black, 0},
        {{4, 24}, QColor(255, 255, 255, 120), 6},   // body gradient's 0.3 stop
        {{4, h / 2}, wash, 3},                      // below a third of the height
        {{w - 26, h / 2}, wash, 3},                 // the side-button strip
        {{8, h / 2}, black, 0},                     // inner panel outline
        {{w - 30, h / 2}, black, 0},
        {{w / 2, h - 9}, black, 0},
        {{w - 31, h / 2}, panel, 0},                // inner panel
        {{w / 2, 16}, panel, 0},
        {{w / 2, h - 10}, panel, 0},
    };
    for (const auto &probe : probes) {
        const QColor actual = shot.pixelColor(probe.at);
        QVERIFY2(near(actual, probe.expected, probe.tolerance),
                 qPrintable(QStringLiteral("(%1, %2) is %3").arg(probe.at.x()).arg(probe.at.y())
                                .arg(describe(actual))));
    }

    QCOMPARE(closeButton->geometry(), QRect(w - 25, 8, 20, 20));
    const QPoint origin = closeButton->pos();
    // Row 0 is the button's border. Column 10 is its middle, away from any rounding at the
    // corners.
    QCOMPARE(shot.pixelColor(origin + QPoint(10, 0)), QColor(Qt::gray));
    for (const auto &[row, expected] : {std::pair{1, top}, std::pair{18, bottom}}) {
        const QColor actual = shot.pixelColor(origin + QPoint(10, row));
        QVERIFY2(near(actual, expected, 3), qPrintable(describe(actual)));
    }
}

void TestGadgetWindow::outlineAsTheBodyIsDrawn_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << QSize(350, 250);
    QTest::newRow("smallest") << QSize(280, 200);
    // Odd measurements bring out rounding mistakes that even ones hide.
    QTest::newRow("odd, large") << QSize(1203, 801);
}

// Without a compositor the window is cut to its outline, the body's rounded
// rectangle: every row one unbroken run (a bitmap drawn by Qt could come out
// with notches in its edges), the whole width away from the corners, the
// corner pixels themselves outside but for the bottom-right one, where the
// resize grip is.
void TestGadgetWindow::outlineAsTheBodyIsDrawn()
{
    QFETCH(QSize, size);
    const QRegion outline = Gadget::outline(size);
    QCOMPARE(outline.boundingRect(), QRect(QPoint(0, 0), size));
    for (int y = 0; y < size.height(); ++y) {
        const QRegion row = outline.intersected(QRect(0, y, size.width(), 1));
        // Cutting the region with a strip one pixel high leaves one rectangle per run. A notch
        // would give two and an empty row none.
        QVERIFY2(row.rectCount() == 1, qPrintable(QStringLiteral("row %1").arg(y)));
        const QRect run = row.boundingRect();
        // The curves of the corners stay within the first and last 8 rows. At a height of 200,
        // rows 8 to 191 must reach from edge to edge.
        if (y >= 8 && y < size.height() - 8)
            QCOMPARE(run, QRect(0, y, size.width(), 1));
    }
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    for (const QPoint &corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom)})
        QVERIFY(!outline.contains(corner));
    QVERIFY(outline.contains(QRect(right - 25, bottom - 25, 26, 26)));
    // Always the same, as it is drawn again at every resize.
    QCOMPARE(Gadget::outline(size), outline);
}

// The corner that resizes shows a grip while the pointer is over the window,
// darker with the resize cursor over the corner itself, and nothing otherwise.
void TestGadgetWindow::resizeGripShowsOnHover()
{
    TestGadget gadget;
    gadget.resize(350, 250);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    // The corner square within the frame's outline.
    const QRect corner(350 - 25, 250 - 25, 22, 22);
    // Over a white desktop, where the translucent frame is light.
    const auto gripPixels = [&] {
        QImage shown(corner.size(), QImage::Format_ARGB32);
        shown.fill(Qt::white);
        QPainter painter(&shown);
        // The corner is cut out in image pixels, which agree with widget coordinates at a scale
        // factor of 1.
        painter.drawImage(QPoint(), gadget.grab().toImage().copy(corner));
        // The painter has to let go of the image before it is returned.
        painter.end();
        return shown;
    };
    // Average darkness per pixel, 0 for white and 255 for black, rounded down. Over the 22 x 22 =
    // 484 pixels of the corner this turns the amount of ink into one comparable number.
    const auto darkness = [](const QImage &image) {
        int sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                sum += 255 - qGray(image.pixel(x, y));
        }
        return sum / (image.width() * image.height());
    };
    // Unlike sendHover this takes the position, since the gadget has to tell its corner from the
    // rest of the window.
    const auto hover = [&](QEvent::Type type, const QPointF &at) {
        QHoverEvent event(type, at, gadget.mapToGlobal(at), QPointF(-1, -1));
        QCoreApplication::sendEvent(&gadget, &event);
    };
    // Wherever the platform put the pointer, it is elsewhere now.
    hover(QEvent::HoverLeave, QPointF(-1, -1));
    const QImage idle = gripPixels();
    QCOMPARE(gadget.cursor().shape(), Qt::ArrowCursor);

    hover(QEvent::HoverEnter, QPointF(100, 100));
    const QImage over = gripPixels();
    over.save(QStringLiteral("grip-hovered.png"));
    // The margin of 10 asks for a grip that can be seen, not just a rounding difference.
    QVERIFY2(darkness(over) > darkness(idle) + 10,
             qPrintable(QStringLiteral("%1 %2").arg(darkness(over)).arg(darkness(idle))));
    QCOMPARE(gadget.cursor().shape(), Qt::ArrowCursor);

    // The very last pixel is in the corner.
    hover(QEvent::HoverMove, QPointF(349, 249));
    QCOMPARE(gadget.cursor().shape(), Qt::SizeFDiagCursor);
    QVERIFY(darkness(gripPixels()) > darkness(over));
    // Still over the window but outside the corner, which begins at (325, 225), so the normal
    // cursor must return.
    hover(QEvent::HoverMove, QPointF(300, 200));
    QCOMPARE(gadget.cursor().shape(), Qt::ArrowCursor);

    hover(QEvent::HoverLeave, QPointF(-1, -1));
    // Compared pixel by pixel with the first picture, so not even a trace of the grip may stay
    // behind.
    QCOMPARE(gripPixels(), idle);
}

void TestGadgetWindow::cascadesPastOtherCopies_data()
{
    // The top left corner the window would like, those of the other copies, and the one it should
    // get.
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QList<QPoint>>("taken");
    QTest::addColumn<QPoint>("expected");

    // A 350 x 250 window on a work area of 800 x 600 below a 30-pixel panel.
    QTest::newRow("alone") << QPoint(10, 40) << QList<QPoint>() << QPoint(10, 40);
    QTest::newRow("another elsewhere")
        << QPoint(10, 40) << QList<QPoint>{{300, 300}} << QPoint(10, 40);
    QTest::newRow("on top of another")
        << QPoint(10, 40) << QList<QPoint>{{10, 40}} << QPoint(34, 64);
    // Being 10 and 7 pixels away still counts as the same place. The step is taken from the wanted
    // position and not from the other window: 10 + 24 and 40 + 24.
    QTest::newRow("nearly on top") << QPoint(10, 40) << QList<QPoint>{{20, 33}} << QPoint(34, 64);
    // A full step of 24 pixels away is far enough, so the wanted place is free.
    QTest::newRow("a step away") << QPoint(10, 40) << QList<QPoint>{{34, 64}} << QPoint(10, 40);
    // The first step lands on the second copy, so another follows: 10 + 48 = 58 and 40 + 48 = 88.
    QTest::newRow("two cascaded already")
        << QPoint(10, 40) << QList<QPoint>{{10, 40}, {34, 64}} << QPoint(58, 88);
    // Past the work area's edge it begins again at its top left.
    QTest::newRow("at the far corner")
        << QPoint(450, 380) << QList<QPoint>{{450, 380}} << QPoint(0, 30);
    // (450, 380) is the last position that fits, as 800 - 350 = 450 and 630 - 250 = 380. The
    // search restarts at (0, 30), finds that taken and steps on from there.
    QTest::newRow("at the far corner, top left taken")
        << QPoint(450, 380) << QList<QPoint>{{450, 380}, {0, 30}} << QPoint(24, 54);
}

// Another copy's window where this one would open: it opens a step down and
// right instead, within the work area.
void TestGadgetWindow::cascadesPastOtherCopies()
{
    QFETCH(QPoint, wanted);
    QFETCH(QList<QPoint>, taken);
    QFETCH(QPoint, expected);
    QCOMPARE(Gadget::cascaded(wanted, QSize(350, 250), QRect(0, 30, 800, 600), taken), expected);
}

// Provides the main function with a QApplication, which widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestGadgetWindow)
#include "tst_gadget.moc"
