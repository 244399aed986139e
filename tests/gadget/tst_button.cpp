/*
 * Drives a Button with hand-made pointer events and compares its state, its clicked signal, its
 * size and its painted pixels with expected values. Most checks are table driven: a slot ending in
 * _data fills rows, and Qt Test runs the slot of the same name once per row on a newly built
 * button. State changes go through a machine that needs the event loop, so the state test
 * processes events before its first step and again before it reads the result. The pixel tests
 * paint the button into an image, without showing a window.
 */
#include "gadget/button.h"

#include <algorithm>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts paints so a test can tell whether a state change asked for one.
class PaintCountingButton : public Button
{
public:
    PaintCountingButton() : Button(nullptr) {}
    // Counted from construction; a test sets it back to 0 once the window has settled.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        Button::paintEvent(event);
    }
};

// Delivered directly, so the button has handled it on return and the real cursor stays where it
// is. The window position repeats the local one, which is right for a button without a parent.
void sendEnter(QWidget *widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// Only what the button paints itself: without the window background,
// unpainted pixels stay see-through.
QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; only after this fill does alpha 0 mean that nothing was
    // painted there.
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestButton : public QObject
{
    Q_OBJECT

private slots:
    void stateFollowsPointer_data();
    void stateFollowsPointer();
    void clickOnlyOnLeftReleaseInside_data();
    void clickOnlyOnLeftReleaseInside();
    void dragDoesNotClick_data();
    void dragDoesNotClick();
    void sizeHintFollowsPicture();
    void equalStateDoesNotRepaint();
    void pictureIsCentred_data();
    void pictureIsCentred();
    void gradientFollowsState_data();
    void gradientFollowsState();
    void captionAsALabel_data();
    void captionAsALabel();
};

// The words in a row are carried out one after another by stateFollowsPointer(), which fails on a
// word it does not know.
void TestButton::stateFollowsPointer_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("clicks");

    const auto steps = [](const char *text) { return QString::fromLatin1(text).split(u' '); };
    // An empty list, not steps(""): splitting an empty text gives one empty word, which the test
    // would reject as unknown.
    QTest::newRow("fresh") << QStringList() << int(Button::Outside) << 0;
    QTest::newRow("enter") << steps("enter") << int(Button::Inside) << 0;
    QTest::newRow("enter twice") << steps("enter enter") << int(Button::Inside) << 0;
    QTest::newRow("enter leave") << steps("enter leave") << int(Button::Outside) << 0;
    QTest::newRow("press") << steps("enter press") << int(Button::Pressed) << 0;
    QTest::newRow("click") << steps("enter press release") << int(Button::Inside) << 1;
    QTest::newRow("leave while pressed is ignored")
        << steps("enter press leave") << int(Button::Pressed) << 0;
    // The leave does not change Pressed, and the release is still sent to (10, 10), so it counts
    // as a click and ends in Inside although the pointer has left.
    QTest::newRow("release after leave while pressed")
        << steps("enter press leave release") << int(Button::Inside) << 1;
    // The release is at x = 60 on a button 40 wide: no click, yet the state goes back to Inside
    // and stays there until a leave arrives.
    QTest::newRow("release outside")
        << steps("enter press releaseOutside") << int(Button::Inside) << 0;
    QTest::newRow("release outside then leave")
        << steps("enter press releaseOutside leave") << int(Button::Outside) << 0;
    QTest::newRow("right press") << steps("enter rightPress") << int(Button::Pressed) << 0;
    QTest::newRow("right click")
        << steps("enter rightPress rightRelease") << int(Button::Inside) << 0;
    // The press opened a menu, which gets the release.
    QTest::newRow("left for a menu")
        << steps("enter rightPress menu leave") << int(Button::Outside) << 0;
    QTest::newRow("back from a menu")
        << steps("enter rightPress menu leave closeMenu enter") << int(Button::Inside) << 0;
    // A press without a prior Enter does not move the machine, yet the
    // release still is a left release inside.
    QTest::newRow("press while outside") << steps("press") << int(Button::Outside) << 0;
    QTest::newRow("click while outside") << steps("press release") << int(Button::Outside) << 1;
    // The double-click event itself neither presses the button nor clicks; the release that
    // follows it, in the next row, makes the second click.
    QTest::newRow("double click press")
        << steps("enter press release doubleClick") << int(Button::Inside) << 1;
    QTest::newRow("double click")
        << steps("enter press release doubleClick release") << int(Button::Inside) << 2;
}

void TestButton::stateFollowsPointer()
{
    QFETCH(QStringList, steps);
    QFETCH(int, state);
    QFETCH(int, clicks);

    Button button(nullptr);
    button.setSize(40, 30);
    QSignalSpy clicked(&button, &Button::clicked);
    QCoreApplication::processEvents(); // lets the machine enter its first state

    const QPoint inside(10, 10);
    QMenu menu;
    menu.addAction(QStringLiteral("Refresh"));
    for (const QString &step : steps) {
        if (step == u"enter")
            sendEnter(&button);
        else if (step == u"leave")
            sendLeave(&button);
        else if (step == u"press")
            QTest::mousePress(&button, Qt::LeftButton, {}, inside);
        else if (step == u"release")
            QTest::mouseRelease(&button, Qt::LeftButton, {}, inside);
        else if (step == u"releaseOutside")
            QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 10));
        else if (step == u"rightPress")
            QTest::mousePress(&button, Qt::RightButton, {}, inside);
        else if (step == u"rightRelease")
            QTest::mouseRelease(&button, Qt::RightButton, {}, inside);
        else if (step == u"menu")
            menu.popup(QPoint(100, 100));
        else if (step == u"closeMenu")
            menu.close();
        else if (step == u"doubleClick")
            QTest::mouseDClick(&button, Qt::LeftButton, {}, inside);
        else
            QFAIL(qPrintable(step));
    }

    QCoreApplication::processEvents(); // lets the machine take the last step
    QCOMPARE(int(button.getState()), state);
    // Read by name, as style sheets or other generic code would. A property that does not exist
    // reads as 0, so the rows expecting another number prove that it is there.
    QCOMPARE(button.property("state").toInt(), state);
    QCOMPARE(clicked.count(), clicks);
}

// On a 40 by 30 button the pixels run from 0 to 39 across and 0 to 29 down: (39, 29) is the last
// one inside, while x = 40 and y = 30 are the first ones outside.
void TestButton::clickOnlyOnLeftReleaseInside_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<bool>("clicks");

    QTest::newRow("top left corner") << QPoint(0, 0) << Qt::LeftButton << true;
    QTest::newRow("bottom right corner") << QPoint(39, 29) << Qt::LeftButton << true;
    QTest::newRow("right of the edge") << QPoint(40, 10) << Qt::LeftButton << false;
    QTest::newRow("below the edge") << QPoint(10, 30) << Qt::LeftButton << false;
    QTest::newRow("top right corner") << QPoint(39, 0) << Qt::LeftButton << true;
    QTest::newRow("left of the edge") << QPoint(-1, 10) << Qt::LeftButton << false;
    QTest::newRow("middle button") << QPoint(10, 10) << Qt::MiddleButton << false;
    QTest::newRow("right button") << QPoint(10, 10) << Qt::RightButton << false;
}

void TestButton::clickOnlyOnLeftReleaseInside()
{
    QFETCH(QPoint, position);
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(bool, clicks);

    Button button(nullptr);
    button.setSize(40, 30);
    QSignalSpy clicked(&button, &Button::clicked);
    // The press is at the same inside point in all rows, so only the place and button of the
    // release decide the outcome.
    QTest::mousePress(&button, mouseButton, {}, QPoint(10, 10));
    // Sent by hand: QTest would move a release at (0, 0) to the centre.
    QMouseEvent release(QEvent::MouseButtonRelease, position, button.mapToGlobal(position),
                        mouseButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
    // Checked without a turn of the event loop and without a prior Enter: the click has to be
    // emitted while the release is handled, whatever state the machine is in.
    QCOMPARE(clicked.count(), clicks ? 1 : 0);
}

void TestButton::dragDoesNotClick_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<bool>("clicks");
    QTest::addColumn<QString>("text");

    // Taken from the application, so the rows hold whatever distance the platform sets.
    const int distance = QApplication::startDragDistance();
    QTest::newRow("jitter below the drag distance") << QList<QPoint>{{distance - 1, 0}} << true << QString();
    QTest::newRow("at the drag distance") << QList<QPoint>{{distance, 0}} << false << QString();
    // Pins the measure used: with a distance of 10 the move is (6, 6), where neither part reaches
    // 10 and the straight line is about 8.5, but the sum, 12, counts as a drag.
    QTest::newRow("diagonal") << QList<QPoint>{{distance / 2 + 1, distance / 2 + 1}} << false
                              << QString();
    // The release lands on the point of the press, so a drag has to be remembered from the moves
    // and cannot be judged at the release.
    QTest::newRow("away and back") << QList<QPoint>{{3 * distance, 0}, {0, 0}} << false << QString();
    // A rich-text caption takes mouse input of its own unless told not to.
    QTest::newRow("caption") << QList<QPoint>{{3 * distance, 0}} << false
                             << QStringLiteral("<font size=\"5\">June</font>");
}

// Every press and move goes on to the parent as well, which is how the window
// is dragged by a button; a press that became a drag ends without a click.
void TestButton::dragDoesNotClick()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(bool, clicks);
    QFETCH(QString, text);

    // Records the mouse events that reach the parent, in order of arrival. The handlers do not
    // call the base class, so the list is their only effect.
    struct Parent : QWidget
    {
        QList<QEvent::Type> seen;
        void mousePressEvent(QMouseEvent *event) override { seen << event->type(); }
        void mouseMoveEvent(QMouseEvent *event) override { seen << event->type(); }
        void mouseReleaseEvent(QMouseEvent *event) override { seen << event->type(); }
    } parent;
    // Owned by the parent on the stack, which deletes it at the end of the row.
    auto *button = new Button(&parent);
    button->setSize(60, 30);
    button->setText(text);
    QSignalSpy clicked(button, &Button::clicked);

    // With a drag distance of 10 the farthest release is at (50, 15), still inside the 60 by 30
    // button, so it is the drag and not the position that suppresses the click.
    const QPoint press(20, 15);
    QTest::mousePress(button, Qt::LeftButton, {}, press);
    for (const QPoint &move : moves)
        QTest::mouseMove(button, press + move);
    QTest::mouseRelease(button, Qt::LeftButton, {}, press + moves.constLast());

    QCOMPARE(clicked.count(), clicks ? 1 : 0);
    // For example, "away and back" expects press, move, move, release, while the jitter row
    // expects press, move.
    QList<QEvent::Type> expected{QEvent::MouseButtonPress};
    for (qsizetype i = 0; i < moves.size(); ++i)
        expected << QEvent::MouseMove;
    // A click keeps its release; after a drag the parent sees it end.
    if (!clicks)
        expected << QEvent::MouseButtonRelease;
    QCOMPARE(parent.seen, expected);
}

void TestButton::sizeHintFollowsPicture()
{
    Button button(nullptr);
    QCOMPARE(button.sizeHint(), QSize(100, 100));

    QPixmap picture(20, 16);
    picture.fill(Qt::blue);
    button.setImage(picture);
    QCOMPARE(button.sizeHint(), QSize(20, 16));
    QCOMPARE(button.size(), QSize(20, 16));

    // A size set by hand replaces the picture's size, in the hint as well.
    button.setSize(25, 30);
    QCOMPARE(button.sizeHint(), QSize(25, 30));
    QCOMPARE(button.size(), QSize(25, 30));

    // A HiDPI picture takes the size it has on screen, not its pixel count.
    QPixmap sharp(40, 32);
    sharp.setDevicePixelRatio(2);
    sharp.fill(Qt::blue);
    // The later call wins again: the 25 by 30 set by hand gives way to 40/2 by 32/2.
    button.setImage(sharp);
    QCOMPARE(button.size(), QSize(20, 16));
}

void TestButton::equalStateDoesNotRepaint()
{
    PaintCountingButton button;
    button.setSize(30, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTRY_VERIFY(button.paints > 0);
    // Lets the remaining paints of a newly shown window arrive before the counter is cleared.
    QTest::qWait(50);


    // The pointer may have entered the new window, so start from whatever
    // state the machine is in.
    const Button::ButtonState current = button.getState();
    button.paints = 0;
    button.setState(current);
    // A repaint is normally only queued, so the event loop has to run before a count of 0 says
    // anything.
    QTest::qWait(50);
    QCOMPARE(button.paints, 0);

    // Picks a state that surely differs from the current one. The paint it causes also shows that
    // the counter works, which gives the 0 above its meaning.
    button.setState(current == Button::Pressed ? Button::Inside : Button::Pressed);
    QTRY_VERIFY(button.paints > 0);
}

// Offsets are (25 - side) / 2 in whole numbers: 5 / 2 = 2 and -5 / 2 = -2, where rounding down
// would give -3.
void TestButton::pictureIsCentred_data()
{
    QTest::addColumn<int>("pictureSide");
    QTest::addColumn<int>("offset");

    QTest::newRow("smaller, odd difference") << 20 << 2;
    QTest::newRow("larger, truncated toward zero") << 30 << -2;
    QTest::newRow("same size") << 25 << 0;
}

void TestButton::pictureIsCentred()
{
    QFETCH(int, pictureSide);
    QFETCH(int, offset);

    // A blue picture with one red marker pixel at (2, 2): the marker shows
    // where the picture's origin landed even when it is off the button.
    QImage picture(pictureSide, pictureSide, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    picture.setPixelColor(2, 2, Qt::red);

    Button button(nullptr);
    button.setImage(QPixmap::fromImage(picture));
    // Has to follow setImage(), which resizes the button to the picture; the other way round the
    // offset would be 0 in all rows.
    button.setSize(25, 25);
    const QImage shot = render(&button);

    // With the 30 pixel picture the marker lands on (0, 0), the very corner; an offset of -3 would
    // push it out of the image.
    QCOMPARE(shot.pixelColor(offset + 2, offset + 2), QColor(Qt::red));
    const int last = offset + pictureSide - 1;
    if (offset > 0)
        QCOMPARE(shot.pixelColor(offset - 1, offset - 1).alpha(), 0);
    // For side 20, last is 2 + 20 - 1 = 21, so pixel 21 is blue and 22 is bare. For sides 25 and
    // 30 it is 24 and 27, and no bare rim remains to check.
    if (last < 24) {
        QCOMPARE(shot.pixelColor(last, last), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(last + 1, last + 1).alpha(), 0);
    }
}

void TestButton::gradientFollowsState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("alpha");

    // The gradient runs from y = 0 to y = h + 1 = 101; pixel rows sample at
    // their centres. The pressed look reaches its bottom colour at 0.8.
    QTest::newRow("outside is see-through") << int(Button::Outside) << 50 << 0 << 0;
    // Row 40 is sampled at 40.5 of 101, about 0.401 of the way, and 0.401 * 250 gives 100. Row 90
    // gives 90.5 / 101 * 250 = 224.
    QTest::newRow("inside middle") << int(Button::Inside) << 40 << 100 << 255;
    QTest::newRow("inside low") << int(Button::Inside) << 90 << 224 << 255;
    // The same row reaches 0.401 / 0.8 = 0.501 of the shorter run, hence 125.
    QTest::newRow("pressed middle") << int(Button::Pressed) << 40 << 125 << 255;
    // 82.5 / 101 is 0.817, just past the end of the run, so the full 250 is already reached.
    QTest::newRow("pressed at 0.8") << int(Button::Pressed) << 82 << 250 << 255;
    QTest::newRow("pressed low is flat") << int(Button::Pressed) << 95 << 250 << 255;
}

void TestButton::gradientFollowsState()
{
    QFETCH(int, state);
    QFETCH(int, row);
    QFETCH(int, red);
    QFETCH(int, alpha);

    Button button(nullptr);
    button.setSize(100, 100);
    // The hovered and pressed looks get the same black to red pair, so the red value tells the
    // position along the gradient and any difference between the two comes from where the run
    // ends.
    button.setColors(Qt::transparent, Qt::transparent, QColor(0, 0, 0), QColor(250, 0, 0),
                     QColor(0, 0, 0), QColor(250, 0, 0));
    button.setState(Button::ButtonState(state));
    // No events are processed since setState(), so the picture shows the state just set.
    const QImage shot = render(&button);

    const QColor pixel = shot.pixelColor(50, row);
    QCOMPARE(pixel.alpha(), alpha);
    // One row changes red by about 2.5, or 3.1 when pressed, so a tolerance of 3 allows roughly a
    // row of rounding. On failure the actual value is printed.
    QVERIFY2(qAbs(pixel.red() - red) <= 3, qPrintable(QString::number(pixel.red())));

    // Only the hovered and pressed looks draw the grey border.
    const QColor border = shot.pixelColor(50, 0);
    if (state == Button::Outside)
        QCOMPARE(border.alpha(), 0);
    else
        QCOMPARE(border, QColor(Qt::gray));
}

void TestButton::captionAsALabel_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QSize>("size");
    const QString caption("<font size=\"5\" color=\"black\" face=\"Verdana\">%1</font></color>");
    const QString clock("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");
    QTest::newRow("month") << caption.arg(QStringLiteral("September")) << QSize(160, 25);
    QTest::newRow("year") << caption.arg(2026) << QSize(70, 25);
    QTest::newRow("clock line") << clock.arg(QStringLiteral("Sunday, December 20, 2026 11:04 AM"))
                                << QSize(299, 25);
    QTest::newRow("clock line, too narrow") << clock.arg(QStringLiteral("12/20/26 11:04 AM"))
                                            << QSize(90, 20);
}

// A text button away from the pointer shows its caption exactly as a label
// would, and asks the layout for the same least size, though it keeps no text
// document of its own.
void TestButton::captionAsALabel()
{
    QFETCH(QString, markup);
    QFETCH(QSize, size);

    QLabel label(markup);
    label.setAlignment(Qt::AlignCenter);
    label.resize(size);
    Button button(nullptr);
    button.setAlignment(Qt::AlignCenter);
    button.setSize(size);
    button.setText(QStringLiteral("<b>before</b>"));
    // Paints the first caption, so that anything kept from it would show up in the comparison
    // after the text is replaced.
    button.grab();
    button.setText(markup);

    QCOMPARE(button.minimumSizeHint(), label.minimumSizeHint());
    const auto pixels = [](QWidget *widget) {
        // QImage compares formats as well as pixels, so both pictures are brought to the same one
        // first.
        return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    QCOMPARE(pixels(&button), pixels(&label));
    const QList<QObject *> children = button.findChildren<QObject *>();
    // The class is private to Qt, so it is looked for by name, among all descendants and not just
    // direct children.
    QVERIFY(std::none_of(children.cbegin(), children.cend(), [](const QObject *child) {
        return child->inherits("QWidgetTextControl");
    }));
}

// Creates the QApplication before the test object; widgets and startDragDistance() depend on it.
QTEST_MAIN(TestButton)
#include "tst_button.moc"
