#include <QImage>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "app/eventpresenter.h"
#include "gadget/compositing.h"
#include "settings/settings.h"
#include "tests/support/screengrab.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"

// The calendar window on a real X server without a compositing manager, and
// with a stand-in one that owns the compositor selection as a real one does.
class TestX11Shape : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cutToItsOutlineWithoutACompositor();
    void leftWholeUnderACompositor();

private:
    QImage grab(const QRect &area) const;
    xcb_atom_t atom(const char *name) const;

    xcb_connection_t *display = nullptr;
    xcb_screen_t *screen = nullptr;
};

namespace {

// A private X server and window manager share the machine with the other
// suites; under a full parallel run a first exposure can take longer than
// QtTest's default five seconds.
constexpr int exposePatience = 30000;

constexpr QRgb desktop = 0xff3366cc;

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
           qAbs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

void TestX11Shape::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run through x11-session.sh)");
    display = xcb_connect(nullptr, nullptr);
    QVERIFY(display && !xcb_connection_has_error(display));
    screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    // A plain blue desktop, so whatever shows through is known.
    const uint32_t pixel = desktop & 0xffffff;
    xcb_change_window_attributes(display, screen->root, XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(display, 0, screen->root, 0, 0, 0, 0);
    xcb_flush(display);
}

void TestX11Shape::cleanupTestCase()
{
    if (display)
        xcb_disconnect(display);
}

void TestX11Shape::init()
{
    Settings::setCalendarPosition(QPoint(100, 100));
    Settings::setCalendarSize(QSize(350, 250));
}

QImage TestX11Shape::grab(const QRect &area) const
{
    return ScreenGrab::grab(display, area);
}

xcb_atom_t TestX11Shape::atom(const char *name) const
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(display, xcb_intern_atom(display, 0, uint16_t(qstrlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The desktop shows in the corners, and the translucent parts are painted
// as if over a grey desktop instead of showing black.
void TestX11Shape::cutToItsOutlineWithoutACompositor()
{
    Calendar calendar(new EventPresenter);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar, exposePatience));
    QVERIFY(!Compositing::isActive(&calendar));
    const QRect area(calendar.geometry().topLeft(), QSize(350, 250));
    QImage shown;
    // The inner panel's pale yellow tells that the window has been painted.
    QTRY_VERIFY((shown = grab(area), !shown.isNull() && near(shown.pixel(16, 230), 0xffffffb4)));
    // Kept beside the suite, to be looked at.
    grab(area.adjusted(-10, -10, 10, 10)).save(QStringLiteral("without-compositor.png"));

    for (const QPoint &corner : {QPoint(0, 0), QPoint(1, 1), QPoint(349, 0), QPoint(0, 249)})
        QVERIFY2(near(shown.pixel(corner), desktop),
                 qPrintable(QStringLiteral("%1,%2: %3")
                                .arg(corner.x())
                                .arg(corner.y())
                                .arg(shown.pixel(corner), 0, 16)));
    // The side strip, below the buttons, is grey: neither black nor the desktop.
    const QRgb strip = shown.pixel(335, 200);
    QVERIFY2(qGray(strip) > 80 && qGray(strip) < 200 && !near(strip, desktop),
             qPrintable(QString::number(strip, 16)));
    // Within the rounded corner's curve the frame itself is there, and the
    // bottom-right corner, which resizes, is the window's to its last pixel.
    QVERIFY(!near(shown.pixel(8, 1), desktop));
    QVERIFY(!near(shown.pixel(349, 249), desktop));

    // The outline follows the window's size.
    calendar.resize(420, 300);
    QTRY_COMPARE(calendar.mask().boundingRect(), QRect(0, 0, 420, 300));
    QVERIFY(!calendar.mask().contains(QPoint(0, 0)));
    QVERIFY(calendar.mask().contains(QPoint(210, 150)));
}

void TestX11Shape::leftWholeUnderACompositor()
{
    // Owning the selection is what makes a compositing manager known.
    const xcb_window_t owner = xcb_generate_id(display);
    xcb_create_window(display, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_set_selection_owner(display, owner, atom(name.constData()), XCB_CURRENT_TIME);
    xcb_flush(display);

    Calendar calendar(new EventPresenter);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar, exposePatience));
    QVERIFY(Compositing::isActive(&calendar));
    QVERIFY(calendar.mask().isEmpty());

    // The compositor goes: the window is cut when the pointer next comes, and
    // whole again once a compositor is back.
    xcb_destroy_window(display, owner);
    xcb_flush(display);
    QTRY_VERIFY(!Compositing::isActive(&calendar));
    QEvent enter(QEvent::HoverEnter);
    QCoreApplication::sendEvent(&calendar, &enter);
    QVERIFY(!calendar.mask().isEmpty());

    const xcb_window_t next = xcb_generate_id(display);
    xcb_create_window(display, XCB_COPY_FROM_PARENT, next, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(display, next, atom(name.constData()), XCB_CURRENT_TIME);
    xcb_flush(display);
    QTRY_VERIFY(Compositing::isActive(&calendar));
    QCoreApplication::sendEvent(&calendar, &enter);
    QVERIFY(calendar.mask().isEmpty());
    xcb_destroy_window(display, next);
    xcb_flush(display);
}

QTEST_MAIN(TestX11Shape)
#include "tst_x11shape.moc"
