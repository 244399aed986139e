/*
 * Runs desktop pinning against a real X server and checks the outcome from outside, through xprop,
 * xwininfo, wmctrl and raw xcb requests, as well as through Qt. The free helpers turn a widget
 * into a window id and parse what the tools print; the test class adds stacking order and the
 * show-desktop switch, each with one way for a window manager and one for a bare server. The
 * server and the window manager answer in their own time, so many checks poll. Gadgets are local
 * to their test and thus destroyed before cleanup() looks at the shared list.
 */
#include <QCursor>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "gadget/desktoppinning.h"
#include "gadget/gadget.h"

namespace {

// A private X server and window manager share the machine with the other
// suites; under a full parallel run a first exposure can take longer than
// QtTest's default five seconds.
constexpr int exposePatience = 30000;

// Stands in for a gadget: the same window flags, and the same calls into
// desktop pinning from its show event and destructor.
class PinnedWindow : public QWidget
{
public:
    PinnedWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        // Set before the first show, because the native window is created with or without an alpha
        // channel and does not gain one later.
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowOpacity(0.1);
        setGeometry(100, 120, 200, 200);
    }
    // Runs before the QWidget part is torn down, so the window leaves the list while it is still a
    // whole widget.
    ~PinnedWindow() override { DesktopPinning::releaseGadget(this, hook); }

    // Null until the first show. Registration fills it and releasing clears it, so the same
    // variable has to be handed to both.
    DesktopPinning::Hook hook = nullptr;

protected:
    void showEvent(QShowEvent *) override { DesktopPinning::registerGadget(this, hook); }
};

// The real gadget, with its fade at hand.
class FadingGadget : public Gadget
{
public:
    using Gadget::animate;
};

// Returns what the program printed, or an empty string when it does not finish within ten seconds
// or exits with an error. Callers that search the text then simply find nothing, which lets a
// polling check try again.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString windowId(const QWidget &window)
{
    // The tools take the id in the form 0x1a00007, hence base 16 with the prefix written out.
    return QStringLiteral("0x%1").arg(window.winId(), 0, 16);
}

QString wmState(const QWidget &window)
{
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), windowId(window), QStringLiteral("_NET_WM_STATE")});
}

// "IsViewable", "IsUnMapped"... and the absolute top-left corner.
struct WindowInfo
{
    QString mapState;
    QPoint position;
};

WindowInfo windowInfo(const QWidget &window)
{
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId(window)});
    // Picks the first word after "name:" in the xwininfo output. A line that is not there gives an
    // empty string, which becomes an empty map state or a coordinate of 0.
    const auto field = [&text](const QString &name) {
        const QRegularExpression line(name + QStringLiteral(":\\s*(\\S+)"));
        return line.match(text).captured(1);
    };
    return {field(QStringLiteral("Map State")),
            QPoint(field(QStringLiteral("Absolute upper-left X")).toInt(),
                   field(QStringLiteral("Absolute upper-left Y")).toInt())};
}

// The opacity the compositor is told, 0 to 1.
double windowOpacity(const QWidget &window)
{
    const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId(window),
                                                       QStringLiteral("_NET_WM_WINDOW_OPACITY")});
    // The property is a 32-bit number with 0xFFFFFFFF as opaque: 429496729 reads as about 0.1. A
    // window without the property gives an empty match and so 0, not 1.
    const QRegularExpression value(QStringLiteral("= (\\d+)"));
    return value.match(text).captured(1).toDouble() / 0xFFFFFFFFu;
}

bool showingDesktop()
{
    // A root window without the property, or a failed xprop, reads as "not showing".
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("_NET_SHOWING_DESKTOP")})
        .contains(QLatin1String("= 1"));
}

bool windowManagerSupports(const QString &atom)
{
    // The word boundaries keep a name from matching inside a longer one: an underscore is a word
    // character, so _NET_WM_STATE is not found in _NET_WM_STATE_STICKY.
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")})
        .contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(atom)));
}

} // namespace

class TestX11Pinning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void statesAreSetForEveryShow();
    void secondShowKeepsTheFirstHook();
    void showingTheDesktopKeepsTheGadget();
    void laterWindowsCoverTheGadget();
    void releasedGadgetIsNotRaised();
    void gadgetWindowStaysOnShownDesktop();
    void fadeStepsReachTheServer();

private:
    // An unset variable counts as having a window manager; the value "none" alone selects the bare
    // server.
    bool withWindowManager() const { return qgetenv("DATEWICK_TEST_WM") != "none"; }
    xcb_connection_t *connection() const;
    // Position of `window` from the bottom of the stack of top-level windows.
    int stackPosition(const QWidget &window) const;
    void setShowingDesktop(bool on);
    // Covers the shown `gadget` with an ordinary window, shows the desktop and
    // checks that the gadget comes back above that window where it was.
    void showDesktopOverCoveredGadget(const QWidget &gadget, const QRect &otherGeometry);
};

xcb_connection_t *TestX11Pinning::connection() const
{
    // Qt's own connection, which stays Qt's to close. The interface exists on the xcb platform,
    // which initTestCase() makes sure of before a test gets here.
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

int TestX11Pinning::stackPosition(const QWidget &window) const
{
    xcb_connection_t *c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QList<xcb_window_t> stack;
    // A window manager may put clients inside frame windows, and the root's children are then the
    // frames. Its own stacking list names the client windows, from bottom to top.
    if (withWindowManager()) {
        const char name[] = "_NET_CLIENT_LIST_STACKING";
        // xcb hands over replies allocated with malloc, so they are released with free rather than
        // delete.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr),
            &std::free);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr),
            &std::free);
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
        // The length comes in bytes and an id takes four: 12 bytes are three windows. The ids
        // point into the reply, so they are copied out before it is freed.
        stack = QList<xcb_window_t>(ids, ids + xcb_get_property_value_length(reply.get()) / 4);
    } else {
        // Without a window manager the top-level windows are direct children of the root, and the
        // server lists these from bottom to top.
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
            xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
        const xcb_window_t *ids = xcb_query_tree_children(reply.get());
        stack = QList<xcb_window_t>(ids, ids + xcb_query_tree_children_length(reply.get()));
    }
    // A window missing from the list gives -1, which compares as lower than one that is listed.
    return int(stack.indexOf(xcb_window_t(window.winId())));
}

void TestX11Pinning::setShowingDesktop(bool on)
{
    if (withWindowManager()) {
        QCOMPARE(QProcess::execute(
                     QStringLiteral("wmctrl"),
                     {QStringLiteral("-k"), on ? QStringLiteral("on") : QStringLiteral("off")}),
                 0);
    } else {
        // No window manager answers the request: write the root property as
        // one would, which is all the gadget watches.
        QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                                   {QStringLiteral("-root"), QStringLiteral("-f"),
                                    QStringLiteral("_NET_SHOWING_DESKTOP"), QStringLiteral("32c"),
                                    QStringLiteral("-set"), QStringLiteral("_NET_SHOWING_DESKTOP"),
                                    on ? QStringLiteral("1") : QStringLiteral("0")}),
                 0);
    }
    // wmctrl only sends a request and the window manager changes the property later, so the helper
    // returns once the new state can be read. A failed check leaves this helper but not its
    // caller.
    QTRY_COMPARE(showingDesktop(), on);
}

void TestX11Pinning::showDesktopOverCoveredGadget(const QWidget &gadget, const QRect &otherGeometry)
{
    // Read before anything covers the gadget, as the place it has to be in again at the end.
    const QPoint position = windowInfo(gadget).position;
    QWidget other;
    other.setGeometry(otherGeometry);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other, exposePatience));
    // The gadget has to be below first; otherwise the check after showing the desktop would hold
    // without the gadget having been raised.
    QTRY_VERIFY(stackPosition(other) > stackPosition(gadget));

    setShowingDesktop(true);
    // A window manager that hides ordinary windows then has the gadget
    // withdrawn and mapped again on the way: only the end counts.
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(gadget).mapState == QLatin1String("IsViewable") &&
                                 stackPosition(gadget) > stackPosition(other),
                             exposePatience);
    // Time for a late move or another withdrawal to happen. The state is then read once more, both
    // values from a single xwininfo run.
    QTest::qWait(200);
    const WindowInfo info = windowInfo(gadget);
    QCOMPARE(info.mapState, QStringLiteral("IsViewable"));
    QCOMPARE(info.position, position);
    QVERIFY(!wmState(gadget).contains(QLatin1String("_NET_WM_STATE_HIDDEN")));
}

void TestX11Pinning::initTestCase()
{
    // Skipping here skips the whole suite, so the tests can rely on an xcb connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run through x11-session.sh)");
}

void TestX11Pinning::cleanup()
{
    // The property lives on the root window and outlasts the test that set it. Left on, it would
    // have the next test start with its desktop already shown.
    if (showingDesktop())
        setShowingDesktop(false);
    QVERIFY(DesktopPinning::shownGadgets().isEmpty());
}

void TestX11Pinning::statesAreSetForEveryShow()
{
    PinnedWindow gadget;
    // The second round shows that the states are set again and not just left over from the first
    // show.
    for (int show = 0; show < 2; ++show) {
        gadget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gadget, exposePatience));
        QTRY_VERIFY(wmState(gadget).contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
        const QString states = wmState(gadget);
        QVERIFY2(states.contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER")), qPrintable(states));
        // Openbox has no sticky state: all workspaces is the desktop number below.
        if (!withWindowManager() || windowManagerSupports(QStringLiteral("_NET_WM_STATE_STICKY")))
            QVERIFY2(states.contains(QLatin1String("_NET_WM_STATE_STICKY")), qPrintable(states));
        // 4294967295 is 0xFFFFFFFF, the desktop number that means all workspaces.
        QTRY_VERIFY(run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId(gadget),
                                                  QStringLiteral("_NET_WM_DESKTOP")})
                        .contains(QLatin1String("4294967295")));
        // Hiding withdraws the window, and the window manager drops its states.
        gadget.hide();
        // Showing again before the window is unmapped could let the second round read the states
        // of the first.
        QTRY_COMPARE(windowInfo(gadget).mapState, QStringLiteral("IsUnMapped"));
    }
}

void TestX11Pinning::secondShowKeepsTheFirstHook()
{
    auto gadget = std::make_unique<PinnedWindow>();
    // Kept to search the list after the gadget is gone; from then on it is compared and not
    // dereferenced.
    QWidget *const pointer = gadget.get();
    gadget->show();
    QVERIFY(QTest::qWaitForWindowExposed(gadget.get(), exposePatience));
    const DesktopPinning::Hook firstHook = gadget->hook;
    QVERIFY(firstHook);

    gadget->hide();
    gadget->show();
    QCOMPARE(gadget->hook, firstHook);
    // Each show adds an entry, so the list holds the window twice with one hook. Destroying the
    // gadget has to take out both.
    QCOMPARE(DesktopPinning::shownGadgets(), QList<QWidget *>({pointer, pointer}));

    gadget.reset();
    QVERIFY(!DesktopPinning::shownGadgets().contains(pointer));
}

void TestX11Pinning::showingTheDesktopKeepsTheGadget()
{
    PinnedWindow gadget;
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget, exposePatience));
    QTRY_COMPARE(windowInfo(gadget).mapState, QStringLiteral("IsViewable"));
    const QPoint position = windowInfo(gadget).position;
    QCOMPARE(position, QPoint(100, 120));

    showDesktopOverCoveredGadget(gadget, QRect(50, 50, 500, 400));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(gadget.isVisible());
    // Rounding allows for inexact doubles: values from 0.05 to just under 0.15 give 1.
    QCOMPARE(qRound(gadget.windowOpacity() * 10), 1);
    // Raising the gadget must not end the show-desktop mode.
    QVERIFY(showingDesktop());
}

void TestX11Pinning::laterWindowsCoverTheGadget()
{
    PinnedWindow gadget;
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget, exposePatience));
    const QPoint position = windowInfo(gadget).position;

    QWidget first;
    QWidget second;
    first.setGeometry(50, 50, 400, 300);
    second.setGeometry(80, 80, 400, 300);
    first.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second, exposePatience));
    QTRY_VERIFY(stackPosition(second) > stackPosition(gadget));
    // Exposure was awaited for the second window alone, so the place of the first is polled for as
    // well.
    QTRY_VERIFY(stackPosition(first) > stackPosition(gadget));

    // Bringing ordinary windows forward leaves the gadget where it is.
    for (QWidget *window : {&first, &second, &first}) {
        // The order first, second, first brings a window forward that has just been covered by the
        // other, too.
        window->raise();
        window->activateWindow();
        QTest::qWait(100);
        QVERIFY(stackPosition(*window) > stackPosition(gadget));
        QCOMPARE(windowInfo(gadget).position, position);
        QCOMPARE(windowInfo(gadget).mapState, QStringLiteral("IsViewable"));
    }
}

void TestX11Pinning::releasedGadgetIsNotRaised()
{
    PinnedWindow released;
    released.show();
    QVERIFY(QTest::qWaitForWindowExposed(&released, exposePatience));
    // The destructor calls this again at the end of the test, by then with a null hook.
    DesktopPinning::releaseGadget(&released, released.hook);
    QVERIFY(!released.hook);
    QVERIFY(DesktopPinning::shownGadgets().isEmpty());

    // A destroyed gadget is gone from the list too; raising must not touch it.
    auto destroyed = std::make_unique<PinnedWindow>();
    destroyed->show();
    QVERIFY(QTest::qWaitForWindowExposed(destroyed.get(), exposePatience));
    destroyed.reset();

    QWidget other;
    other.setGeometry(50, 50, 500, 400);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other, exposePatience));
    QTRY_VERIFY(stackPosition(other) > stackPosition(released));

    setShowingDesktop(true);
    // That something does not happen cannot be polled for, so the test waits long enough for an
    // unwanted raise to show. The direct raiseGadgets() call then tries the same without depending
    // on the desktop signal.
    QTest::qWait(300);
    DesktopPinning::raiseGadgets();
    QTest::qWait(100);
    QVERIFY(stackPosition(other) > stackPosition(released));
}

void TestX11Pinning::gadgetWindowStaysOnShownDesktop()
{
    Gadget gadget;
    gadget.move(300, 200);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget, exposePatience));
    QCOMPARE(DesktopPinning::shownGadgets(), QList<QWidget *>({&gadget}));
    QTRY_COMPARE(qRound(gadget.windowOpacity() * 100), 10);
    QTRY_VERIFY(wmState(gadget).contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
    // The line above asks Qt for the opacity; this one asks the server, where the value arrives
    // later.
    QTRY_COMPARE(qRound(windowOpacity(gadget) * 100), 10);
    QTRY_COMPARE(windowInfo(gadget).position, QPoint(300, 200));

    showDesktopOverCoveredGadget(gadget, QRect(250, 150, 500, 400));
    // The helper's failed checks return from the helper alone, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(qRound(windowOpacity(gadget) * 100), 10);
}

void TestX11Pinning::fadeStepsReachTheServer()
{
    // Away from the pointer, which would make the gadget opaque.
    QCursor::setPos(5, 5);
    FadingGadget gadget;
    gadget.move(300, 200);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget, exposePatience));
    QTRY_COMPARE(qRound(windowOpacity(gadget) * 100), 10);

    // A slow fade, so that the steps on its way can be seen from outside:
    // the compositor must not get the whole fade at its end.
    gadget.animate(2000, 1.0);
    // A fade sent only at its end would go from 0.1 straight to 1.0 and never be seen between the
    // bounds. Waiting runs the event loop, which the fade needs to advance, and the limit of 1800
    // ends before the 2000 asked for.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const double opacity = windowOpacity(gadget);
            return opacity > 0.2 && opacity < 0.9;
        },
        1800));
    QTRY_COMPARE(qRound(windowOpacity(gadget) * 100), 100);
}

QTEST_MAIN(TestX11Pinning)
#include "tst_x11pinning.moc"
