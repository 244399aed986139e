#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "tests/support/realprogram.h"

// The real program under the window manager the session was started with
// (DATEWICK_TEST_WM), below a panel along the top of the screen: it must
// be a desktop gadget there as everywhere.
class TestWindowManagers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void aClickShowingTheDesktopAndAltF4();
    void storedPlaceAndTheCloseButton();

private:
    void start(const QString &folder);
    void waitForExit();
    bool windowManagerSupports(const char *atom) const;
    // The window manager's outermost frame around the program's window, or
    // the window itself where it is not reparented.
    QString topLevel() const;

    QTemporaryDir scratch;
    xcb_connection_t *display = nullptr;
    xcb_window_t panel = 0;
    std::unique_ptr<QProcess> compositor;
    std::unique_ptr<QProcess> program;
    QString window;
    QRect workArea;
};

namespace {

using RealProgram::patience;
constexpr int panelHeight = 30;

using RealProgram::run;
using RealProgram::xdotool;

QString xprop(const QString &window, const char *property)
{
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), window, QString::fromLatin1(property)});
}

QString rootProperty(const char *property)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)});
}

void click(const QPoint &at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// The window's place and size on the screen; empty while it is not viewable.
QRect geometry(const QString &window)
{
    return RealProgram::windowGeometry(window, patience);
}

// In view: mapped and not hidden by the window manager.
bool inView(const QString &window)
{
    return geometry(window).isValid() &&
           !xprop(window, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
}

double opacity(const QString &window)
{
    return RealProgram::windowOpacity(window, patience);
}

bool showingDesktop()
{
    return rootProperty("_NET_SHOWING_DESKTOP").contains(QLatin1String("= 1"));
}

} // namespace

void TestWindowManagers::initTestCase()
{
    QVERIFY(scratch.isValid());
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariable("DATEWICK_TEST_WM").isEmpty())
        QSKIP("needs an X server and window manager (run through x11-session.sh)");
    display = xcb_connect(nullptr, nullptr);
    QVERIFY(display && !xcb_connection_has_error(display));
    QVERIFY2(!xdotool({QStringLiteral("version")}).isNull(), "xdotool is missing");

    // A panel along the top, as a dock with a strut.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    const auto atom = [this](const char *name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                display, xcb_intern_atom(display, 0, quint16(qstrlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    panel = xcb_generate_id(display);
    const quint32 values[] = {screen->white_pixel};
    xcb_create_window(display, XCB_COPY_FROM_PARENT, panel, screen->root, 0, 0,
                      screen->width_in_pixels, panelHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(display, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    const quint32 strut[12] = {
        0, 0, panelHeight, 0, 0, 0, 0, 0, 0, quint32(screen->width_in_pixels) - 1, 0, 0};
    xcb_change_property(display, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(display, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(display, panel);
    xcb_flush(display);
    workArea =
        QRect(0, panelHeight, screen->width_in_pixels, screen->height_in_pixels - panelHeight);
    if (windowManagerSupports("_NET_WORKAREA")) {
        // A window manager still starting up may miss the panel's first map:
        // it is mapped again until the work area leaves room for it.
        const auto updated = [] {
            return rootProperty("_NET_WORKAREA")
                .contains(QStringLiteral("= 0, %1,").arg(panelHeight));
        };
        for (int attempt = 0; attempt < 3 && !QTest::qWaitFor(updated, patience); ++attempt) {
            xcb_unmap_window(display, panel);
            xcb_map_window(display, panel);
            xcb_flush(display);
        }
        QVERIFY2(updated(), "the window manager did not take the panel off the work area");
    }

    // Where the window manager does not composite, a compositor of its own
    // that reads the opacity from the top-level windows.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> selection(
        xcb_intern_atom_reply(display, xcb_intern_atom(display, 0, 12, "_NET_WM_CM_S0"), nullptr),
        &std::free);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> current(
        xcb_get_selection_owner_reply(display, xcb_get_selection_owner(display, selection->atom),
                                      nullptr),
        &std::free);
    if (current && current->owner == XCB_WINDOW_NONE) {
        compositor = std::make_unique<QProcess>();
        compositor->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        compositor->start(QStringLiteral("xcompmgr"), QStringList());
        if (!compositor->waitForStarted())
            compositor.reset();
    }
}

void TestWindowManagers::cleanupTestCase()
{
    if (compositor) {
        compositor->terminate();
        compositor->waitForFinished();
    }
    if (display)
        xcb_disconnect(display);
}

void TestWindowManagers::cleanup()
{
    if (showingDesktop())
        run(QStringLiteral("wmctrl"), {QStringLiteral("-k"), QStringLiteral("off")});
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    window.clear();
}

bool TestWindowManagers::windowManagerSupports(const char *atom) const
{
    return rootProperty("_NET_SUPPORTED")
        .contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(atom))));
}

QString TestWindowManagers::topLevel() const
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(display)).data->root;
    xcb_window_t current = window.toUInt(nullptr, 0);
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
            xcb_query_tree_reply(display, xcb_query_tree(display, current), nullptr), &std::free);
        if (!reply || reply->parent == root || reply->parent == XCB_WINDOW_NONE)
            return QString::number(current);
        current = reply->parent;
    }
}

void TestWindowManagers::start(const QString &folder)
{
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/home")));
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    program = std::make_unique<QProcess>();
    program->setWorkingDirectory(folder);
    program->setProcessEnvironment(variables);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QStringLiteral(DATEWICK_EXECUTABLE), QStringList());
    QVERIFY(program->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        !(window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(program->processId()),
                            QStringLiteral("--name"), QStringLiteral("^Calendar$")})
                       .section(QLatin1Char('\n'), 0, 0))
             .isEmpty(),
        patience);
    QTRY_VERIFY_WITH_TIMEOUT(inView(window), patience);
}

void TestWindowManagers::waitForExit()
{
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, patience);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

// The first start: the default place lies under the panel, so the window
// opens just below it; no frame, no decoration; faded out when idle. A click
// leaves it in view, and so does showing the desktop; Alt+F4 closes it as its
// close button does.
void TestWindowManagers::aClickShowingTheDesktopAndAltF4()
{
    const QPoint away(1000, 750);
    xdotool({QStringLiteral("mousemove"), QString::number(away.x()), QString::number(away.y())});
    const QString folder = scratch.filePath(QStringLiteral("first"));
    start(folder);
    if (QTest::currentTestFailed())
        return;
    const QPoint expected(10, workArea.top());
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window).topLeft(), expected, patience);

    const QString extents = xprop(window, "_NET_FRAME_EXTENTS");
    QVERIFY2(!extents.contains(QLatin1Char('=')) || extents.contains(QLatin1String("= 0, 0, 0, 0")),
             qPrintable(extents));
    // What the compositor reads: the frame where there is one.
    const QString outer = topLevel();
    QCOMPARE(geometry(outer).size(), geometry(window).size());
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(opacity(window) - 0.1) < 0.001, patience);
    if (compositor)
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(opacity(outer) - 0.1) < 0.001, patience);
    // Shown without the keyboard, not as a window that wants the user (KWin
    // marks such a window at its map, long since done).
    const QString states = xprop(window, "_NET_WM_STATE");
    QVERIFY2(!states.contains(QLatin1String("DEMANDS_ATTENTION")), qPrintable(states));

    // A day of the grid; the click gives it the keyboard, which tells that
    // the click has been dealt with.
    const QPoint day = expected + QPoint(100, 120);
    click(day);
    QTRY_COMPARE_WITH_TIMEOUT(xdotool({QStringLiteral("getwindowfocus")}).trimmed(), window,
                              patience);
    QVERIFY(inView(window));
    QCOMPARE(geometry(window).topLeft(), expected);

    const QString manager = qEnvironmentVariable("DATEWICK_TEST_WM");
    if (windowManagerSupports("_NET_SHOWING_DESKTOP")) {
        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"),
                                   {QStringLiteral("-k"), QStringLiteral("on")}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(showingDesktop(), patience);
        QTRY_VERIFY_WITH_TIMEOUT(inView(window) && geometry(window).topLeft() == expected,
                                 patience);
        QVERIFY(showingDesktop());
        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"),
                                   {QStringLiteral("-k"), QStringLiteral("off")}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(!showingDesktop(), patience);
        // An ordinary window again, which the window manager lets close.
        QTRY_VERIFY_WITH_TIMEOUT(
            inView(window) &&
                xprop(window, "_NET_WM_WINDOW_TYPE").contains(QLatin1String("_NORMAL")),
            patience);
    } else if (manager == QLatin1String("fluxbox")) {
        // Its show desktop minimises every window.
        xdotool({QStringLiteral("windowminimize"), window});
        QTRY_VERIFY_WITH_TIMEOUT(inView(window), patience);
    } else {
        qInfo("%s has no show desktop", qPrintable(manager));
    }

    // Another day: a second click on the first one this soon would be a
    // double-click, which opens the event form.
    click(day + QPoint(40, 0));
    QTRY_COMPARE_WITH_TIMEOUT(xdotool({QStringLiteral("getwindowfocus")}).trimmed(), window,
                              patience);
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    waitForExit();
    if (QTest::currentTestFailed())
        return;
    QSettings stored(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Calendar/Position")).toPoint(), expected);
    QCOMPARE(stored.value(QStringLiteral("Calendar/Size")).toSize(), QSize(350, 250));
}

// A place stored inside the work area is kept as it is; the close button ends
// the program and stores it again.
void TestWindowManagers::storedPlaceAndTheCloseButton()
{
    const QString folder = scratch.filePath(QStringLiteral("stored"));
    QVERIFY(QDir().mkpath(folder));
    const QPoint place(300, 200);
    {
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Calendar/Position"), place);
        ini.setValue(QStringLiteral("Calendar/Size"), QSize(350, 250));
    }
    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(place, QSize(350, 250)), patience);
    click(place + QPoint(350 - 15, 18));
    waitForExit();
    if (QTest::currentTestFailed())
        return;
    QSettings stored(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Calendar/Position")).toPoint(), place);
}

QTEST_GUILESS_MAIN(TestWindowManagers)
#include "tst_windowmanagers.moc"
