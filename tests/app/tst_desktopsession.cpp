#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "settings/passwordsealing.h"
#include "support/radicaleserver.h"
#include "support/testserver.h"
#include "tests/support/realprogram.h"
#include "tests/support/screengrab.h"

// The real program on a real X desktop, driven through the X server's test
// extension as a user's mouse and keyboard drive it.
class TestDesktopSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void moveResizeAndClose();
    void pagingByClick();
    void opacityFollowsThePointer();
    void fractionalScaleKeepsTheSize();
    void preferencesFromTheContextMenu();
    void connectDialog_data();
    void connectDialog();
    void calendarAddressFromSettings();
    void calendarAddressFromTheDialog();
    void startUpDoesNotWaitForTheService();
    void tooltipWhileAnotherWindowIsActive();
    void dragByButtonsAndCaptions();
    void workAreaBelowAPanel();
    void secondCopyInTheSameFolder();
    void copiesFromTwoFoldersCascade();
    void calDavAccountFromSettings();
    void calDavAccountFromTheDialog_data();
    void calDavAccountFromTheDialog();
    void busyCalendarLeavesTheWindowFree();
    void engineInsideOneLongReadLetsTheProgramEnd();

private:
    // Starts the program in a fresh folder of the scratch directory, with
    // `environment` added to its own, and waits for its calendar window.
    void start(const QString &folder, const QStringList &command = {},
               const QStringList &environment = {});
    // Ends it as a logout does and checks that it ended cleanly.
    void terminate();
    void waitForExit();

    QString folderFor(const QString &name) const { return scratch.filePath(name); }
    // The program, in a private mount namespace whose system certificate
    // folder holds the test CA (it trusts nothing else).
    QStringList trustingTestCa();
    // How many pixels of the grid carry the event look (maroon).
    int markedPixels() const;
    QImage grab(const QRect &area) const;
    // A plain window of this process's own, or with `strutTop` a panel along
    // the top of the screen that takes that many pixels off the work area.
    quint32 createWindow(const QRect &geometry, const char *name, int strutTop = 0);
    void destroyWindow(quint32 id);

    QTemporaryDir scratch;
    xcb_connection_t *display = nullptr;
    std::unique_ptr<QProcess> program;
    QString window;
};

namespace {

using RealProgram::patience;
using RealProgram::run;
using RealProgram::xdotool;

QString number(int value)
{
    return QString::number(value);
}

void moveMouse(const QPoint &to)
{
    xdotool({QStringLiteral("mousemove"), number(to.x()), number(to.y())});
}

void click(const QPoint &at)
{
    xdotool({QStringLiteral("mousemove"), number(at.x()), number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

// The first shown window matching the search criteria; the program keeps
// hidden windows of the same names.
QString findWindow(const QStringList &criteria)
{
    return xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--all")} +
                   criteria)
        .section(QLatin1Char('\n'), 0, 0);
}

QStringList titled(const QString &title)
{
    return {QStringLiteral("--name"),
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')};
}

// Polled here rather than by xdotool's own --sync, which looks only twice a second.
QString waitForWindow(const QStringList &criteria)
{
    QString window;
    if (!QTest::qWaitFor([&] { return !(window = findWindow(criteria)).isEmpty(); }, patience))
        return QString();
    return window;
}

bool hasFocus(const QString &window)
{
    return xdotool({QStringLiteral("getwindowfocus")}).trimmed() == window;
}

// The window's place on the screen and its size; empty once it is gone.
QRect geometry(const QString &window)
{
    return RealProgram::windowGeometry(window, patience);
}

// The opacity the window asks the compositor for, or -1 without one.
double opacity(const QString &window)
{
    return RealProgram::windowOpacity(window, patience);
}

// The connect button (the second of the side column) opens the calendars
// dialog, and over it the connect dialog while there is no calendar yet;
// else the list's Add… (Alt+A) opens it. Empty when it did not come.
QString openConnectDialog(const QRect &frame)
{
    click(frame.topLeft() + QPoint(frame.width() - 15, 40));
    const QString calendars = waitForWindow(titled(QStringLiteral("Calendars")));
    if (calendars.isEmpty())
        return QString();
    const QStringList connect = titled(QStringLiteral("Connect a calendar"));
    QString dialog;
    // Keys sent before the list has the focus would be lost.
    if (!QTest::qWaitFor(
            [&] { return !(dialog = findWindow(connect)).isEmpty() || hasFocus(calendars); },
            patience))
        return QString();
    if (!dialog.isEmpty())
        return dialog;
    xdotool({QStringLiteral("key"), QStringLiteral("alt+a")});
    return waitForWindow(connect);
}

// Closes the calendars dialog once it has the keys back, so that it covers
// nothing of the window.
bool closeCalendars()
{
    const QString calendars = findWindow(titled(QStringLiteral("Calendars")));
    if (calendars.isEmpty())
        return true;
    if (!QTest::qWaitFor([&] { return hasFocus(calendars); }, patience))
        return false;
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    return QTest::qWaitFor([] { return findWindow(titled(QStringLiteral("Calendars"))).isEmpty(); },
                           patience);
}

// Presses at `grip` (window coordinates) and moves the pointer so that the
// window's top-left corner, unsnapped, would land on `to`. Each step waits
// for the window to follow, so no motion is measured against a stale place.
void drag(const QString &window, const QPoint &grip, const QPoint &to)
{
    const QPoint from = geometry(window).topLeft();
    const QPoint press = from + grip;
    xdotool({QStringLiteral("mousemove"), number(press.x()), number(press.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    constexpr int steps = 4;
    for (int step = 1; step < steps; ++step) {
        const QPoint corner = from + (to - from) * step / steps;
        moveMouse(corner + grip);
        QTRY_COMPARE_WITH_TIMEOUT(geometry(window).topLeft(), corner, patience);
        if (QTest::currentTestFailed())
            break;
    }
    moveMouse(to + grip);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

QSettings::SettingsMap readSettings(const QString &folder)
{
    QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    QSettings::SettingsMap values;
    for (const QString &key : ini.allKeys())
        values.insert(key, ini.value(key));
    return values;
}

QString serviceData(const char *name)
{
    return QStringLiteral(DATEWICK_SERVICE_DATA_DIR "/") + QLatin1String(name);
}

} // namespace

void TestDesktopSession::initTestCase()
{
    QVERIFY(scratch.isValid());
    QVERIFY(QFile::exists(QStringLiteral(DATEWICK_EXECUTABLE)));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run through x11-session.sh)");
    display = xcb_connect(nullptr, nullptr);
    QVERIFY(display && !xcb_connection_has_error(display));
    QVERIFY2(!run(QStringLiteral("xdotool"), {QStringLiteral("version")}).isNull(),
             "xdotool is missing");
    // A fixed key, so that this process unseals what the program sealed.
    qputenv("DATEWICK_PASSWORD_KEY", "00112233445566778899aabbccddeeff");
}

void TestDesktopSession::cleanupTestCase()
{
    if (display)
        xcb_disconnect(display);
}

void TestDesktopSession::cleanup()
{
    // What the screen showed when a step failed is kept next to the suite.
    if (QTest::currentTestFailed() && display) {
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
        grab(QRect(0, 0, 1 << 15, 1 << 15))
            .save(name.replace(QRegularExpression(QStringLiteral("\\W")), QStringLiteral("_")) +
                  QStringLiteral(".png"));
    }
    // A step that failed midway may have left the button down.
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    window.clear();
}

quint32 TestDesktopSession::createWindow(const QRect &geometry, const char *name, int strutTop)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    const xcb_window_t id = xcb_generate_id(display);
    const quint32 values[] = {screen->white_pixel};
    xcb_create_window(display, XCB_COPY_FROM_PARENT, id, screen->root, qint16(geometry.x()),
                      qint16(geometry.y()), quint16(geometry.width()), quint16(geometry.height()),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_change_property(display, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        quint32(qstrlen(name)), name);
    const auto atom = [this](const char *atomName) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(display,
                                  xcb_intern_atom(display, 0, quint16(qstrlen(atomName)), atomName),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    if (strutTop > 0) {
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(display, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        // left, right, top, bottom, then the start and end of each along its edge
        const quint32 strut[12] = {
            0, 0, quint32(strutTop), 0, 0, 0, 0, 0, 0, quint32(screen->width_in_pixels) - 1, 0, 0};
        xcb_change_property(display, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_change_property(display, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, strut);
    }
    xcb_map_window(display, id);
    xcb_flush(display);
    return id;
}

void TestDesktopSession::destroyWindow(quint32 id)
{
    xcb_destroy_window(display, id);
    xcb_flush(display);
}

QImage TestDesktopSession::grab(const QRect &area) const
{
    return ScreenGrab::grab(display, area);
}

void TestDesktopSession::start(const QString &folder, const QStringList &command,
                               const QStringList &environment)
{
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/home")));
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    for (const QString &variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0),
                         variable.section(QLatin1Char('='), 1));

    const QStringList line =
        command.isEmpty() ? QStringList{QStringLiteral(DATEWICK_EXECUTABLE)} : command;
    program = std::make_unique<QProcess>();
    program->setWorkingDirectory(folder);
    program->setProcessEnvironment(variables);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(line.first(), line.mid(1));
    QVERIFY(program->waitForStarted());
    window = waitForWindow(QStringList{QStringLiteral("--pid"), number(int(program->processId()))} +
                           titled(QStringLiteral("Calendar")));
    QVERIFY2(!window.isEmpty(), "the calendar window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(geometry(window).isValid(), patience);
}

QStringList TestDesktopSession::trustingTestCa()
{
    if (QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-Urm"), QStringLiteral("true")}) != 0) {
        QTest::qSkip("user and mount namespaces are not available here", __FILE__, __LINE__);
        return {};
    }
    const QString certificates = scratch.filePath(QStringLiteral("certs"));
    if (!QFile::exists(certificates)) {
        if (!QDir().mkpath(certificates) ||
            !QFile::copy(serviceData("ca.pem"), certificates + QStringLiteral("/ca.pem")) ||
            QProcess::execute(QStringLiteral("openssl"),
                              {QStringLiteral("rehash"), certificates}) != 0) {
            QTest::qFail("the test CA could not be set up", __FILE__, __LINE__);
            return {};
        }
    }
    return {QStringLiteral("unshare"),
            QStringLiteral("-Urm"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("mount --bind \"$1\" /etc/ssl/certs && exec \"$0\""),
            QStringLiteral(DATEWICK_EXECUTABLE),
            certificates};
}

int TestDesktopSession::markedPixels() const
{
    const QRect frame = geometry(window);
    // The grid, below the header and above the clock line.
    const QImage grid = grab(QRect(frame.x() + 13, frame.y() + 13 + 25 + 6, frame.width() - 13 - 34,
                                   frame.height() - 2 * 13 - 2 * 25 - 2 * 6));
    int count = 0;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const QColor pixel = grid.pixelColor(x, y);
            if (pixel.red() > 90 && pixel.green() < 50 && pixel.blue() < 50)
                ++count;
        }
    }
    return count;
}

void TestDesktopSession::terminate()
{
    // The handler is in place early in the start-up; before that SIGTERM kills.
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catchesSignal(program->processId(), SIGTERM), patience);
    program->terminate();
    waitForExit();
}

void TestDesktopSession::waitForExit()
{
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, patience);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

// At a scale of 1.5 the window system rounds the window to whole pixels; the size
// stored is still the one it was given, run after run.
void TestDesktopSession::fractionalScaleKeepsTheSize()
{
    const QString folder = folderFor(QStringLiteral("fractional"));
    for (int run = 0; run < 2; ++run) {
        start(folder, {}, {QStringLiteral("QT_SCALE_FACTOR=1.5")});
        if (QTest::currentTestFailed())
            return;
        terminate();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(readSettings(folder).value(QStringLiteral("Calendar/Size")).toSize(),
                 QSize(350, 250));
    }
}

void TestDesktopSession::moveResizeAndClose()
{
    const QString folder = folderFor(QStringLiteral("geometry"));
    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(10, 10, 350, 250), patience);

    // Held by a day of the grid; the screen is 1024x768 with no panels. Within
    // 19 px of an edge of the work area the window snaps to it, at 20 it stays.
    const QPoint grip(100, 120);
    const QPoint farCorner(1024 - 350, 768 - 250);
    const struct
    {
        QPoint to;
        QPoint expected;
    } drags[] = {
        {QPoint(210, 160), QPoint(210, 160)},     {QPoint(12, 7), QPoint(0, 0)},
        {farCorner + QPoint(-15, 10), farCorner}, {QPoint(20, 30), QPoint(20, 30)},
        {QPoint(300, 200), QPoint(300, 200)},     {QPoint(-19, 19), QPoint(0, 0)},
        {QPoint(130, 95), QPoint(130, 95)},
    };
    for (const auto &step : drags) {
        drag(window, grip, step.to);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(geometry(window).topLeft(), step.expected, patience);
    }

    // The resize grip shows while the pointer is over the window.
    const QRect frame = geometry(window);
    const QRect gripArea(frame.bottomRight() - QPoint(21, 21), QSize(19, 19));
    moveMouse(QPoint(1000, 740));
    QTest::qWait(400);
    const QImage idle = grab(gripArea);
    // Its ridges: pixels far darker or lighter than the frame was there.
    const auto ridges = [&] {
        const QImage shown = grab(gripArea);
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                count += qAbs(qGray(shown.pixel(x, y)) - qGray(idle.pixel(x, y))) > 40;
        }
        return count;
    };
    QCOMPARE(ridges(), 0);
    moveMouse(frame.center());
    QTRY_VERIFY_WITH_TIMEOUT(ridges() > 20, patience);

    // The bottom-right corner resizes, from its very last pixel on; the
    // window keeps its place.
    const QPoint corner = frame.bottomRight();
    xdotool({QStringLiteral("mousemove"), number(corner.x()), number(corner.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    moveMouse(corner + QPoint(30, 20));
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(130, 95, 380, 270), patience);
    moveMouse(corner + QPoint(60, 40));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(130, 95, 410, 290), patience);

    click(QPoint(130 + 410 - 15, 95 + 18));
    waitForExit();
    if (QTest::currentTestFailed())
        return;
    const QSettings::SettingsMap stored = readSettings(folder);
    QCOMPARE(stored.value(QStringLiteral("Calendar/Position")).toPoint(), QPoint(130, 95));
    QCOMPARE(stored.value(QStringLiteral("Calendar/Size")).toSize(), QSize(410, 290));

    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(130, 95, 410, 290), patience);
    terminate();
}

void TestDesktopSession::pagingByClick()
{
    start(folderFor(QStringLiteral("paging")));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(10, 10, 350, 250), patience);

    // The header and the grid, without the clock line, which the minutes change.
    const QRect view(10 + 13, 10 + 13, 350 - 13 - 34, 250 - 13 - 13 - 25 - 6);
    const QPoint previous(10 + 13 + 12, 10 + 13 + 12);
    const QPoint next(10 + 350 - 34 - 13, 10 + 13 + 12);
    // The pointer waits off the window, so no button shows its hover look.
    const QPoint away(1000, 750);
    moveMouse(away);
    const QImage thisMonth = grab(view);
    QVERIFY(!thisMonth.isNull());

    // Each button changes the view, and the other one brings it back exactly
    // once its slide has settled.
    const struct
    {
        QPoint away;
        QPoint back;
    } pages[] = {{next, previous}, {previous, next}};
    for (const auto &page : pages) {
        click(page.away);
        moveMouse(away);
        QTRY_VERIFY_WITH_TIMEOUT(grab(view) != thisMonth, patience);
        click(page.back);
        moveMouse(away);
        QTRY_COMPARE_WITH_TIMEOUT(grab(view), thisMonth, patience);
    }
    terminate();
}

void TestDesktopSession::opacityFollowsThePointer()
{
    const QPoint away(1000, 750);
    moveMouse(away);
    start(folderFor(QStringLiteral("opacity")));
    if (QTest::currentTestFailed())
        return;
    const auto near = [this](double level) { return qAbs(opacity(window) - level) < 0.001; };
    QTRY_VERIFY_WITH_TIMEOUT(near(0.1), patience);
    moveMouse(QPoint(10 + 100, 10 + 120));
    QTRY_VERIFY_WITH_TIMEOUT(near(1.0), patience);
    moveMouse(away);
    QTRY_VERIFY_WITH_TIMEOUT(near(0.1), patience);
    terminate();
}

// A right-click opens the menu, the keyboard picks Preferences… from it, and
// the idle opacity typed there is what the window asks the compositor for,
// at once and at the next start.
void TestDesktopSession::preferencesFromTheContextMenu()
{
    const QPoint away(1000, 750);
    const QString folder = folderFor(QStringLiteral("preferences"));
    moveMouse(away);
    start(folder);
    if (QTest::currentTestFailed())
        return;
    const auto near = [this](double level) { return qAbs(opacity(window) - level) < 0.001; };
    QTRY_VERIFY_WITH_TIMEOUT(near(0.1), patience);

    const QRect frame = geometry(window);
    xdotool({QStringLiteral("mousemove"), number(frame.x() + 100), number(frame.y() + 120),
             QStringLiteral("click"), QStringLiteral("3")});
    const QStringList ours{QStringLiteral("--pid"), number(int(program->processId()))};
    QString menu;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList shown =
                xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} +
                        ours)
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : shown) {
                if (id != window)
                    menu = id;
            }
            return !menu.isEmpty();
        }(),
        patience);
    // New event…, Coming up, Connect…, Calendars…, Preferences… (Refresh events is off
    // while nothing is connected)
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Return")});
    const QString dialog = waitForWindow(titled(QStringLiteral("Datewick Preferences")));
    QVERIFY2(!dialog.isEmpty(), "the preferences did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(dialog), patience);

    // The opacity field has the focus first.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("40")});
    moveMouse(away);
    QTRY_VERIFY_WITH_TIMEOUT(near(0.4), patience);
    // OK keeps it.
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Datewick Preferences"))).isEmpty(),
                             patience);
    terminate();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(readSettings(folder).value(QStringLiteral("Preferences/IdleOpacity")).toInt(), 40);

    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(near(0.4), patience);
    terminate();
}

void TestDesktopSession::connectDialog_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("closingKey");
    QTest::addColumn<int>("loginStatus");

    QTest::newRow("cancelled") << true << QStringLiteral("Escape") << 200;
    QTest::newRow("not remembered") << false << QStringLiteral("Return") << 200;
    QTest::newRow("remembered") << true << QStringLiteral("Return") << 200;
    QTest::newRow("refused") << false << QStringLiteral("Return") << 403;
}

void TestDesktopSession::connectDialog()
{
    QFETCH(bool, remember);
    QFETCH(QString, closingKey);
    QFETCH(int, loginStatus);

    const QStringList command = trustingTestCa();
    if (command.isEmpty())
        return;

    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    ScriptedReply login;
    if (loginStatus == 200) {
        login.body = "SID=s\nLSID=l\nAuth=token\n";
    } else {
        login.status = loginStatus;
        login.reason = "Forbidden";
        login.body = "Error=BadAuthentication\n";
    }
    server.enqueue(login);
    ScriptedReply session;
    session.headers = {
        {"X-Redirect-Location", "https://host/calendar/feeds/default/private/full?gsessionid=e2e"}};
    server.enqueue(session);

    const QString folder = folderFor(QString::fromLatin1(QTest::currentDataTag()));
    start(folder, command,
          {QStringLiteral("DATEWICK_SERVICE_HOST=") + server.authority(),
           QStringLiteral("DATEWICK_MAIL_DOMAIN=example.org"),
           QStringLiteral("DATEWICK_TRANSFER_TIMEOUT_MS=3000")});
    if (QTest::currentTestFailed())
        return;
    const QRect frame = geometry(window);

    const QString dialog = openConnectDialog(frame);
    QVERIFY2(!dialog.isEmpty(), "the connect dialog did not appear");
    // Keys go to the focused window; typing before the dialog has the focus
    // would lose them.
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(dialog), patience);
    // From the calendar address back to the kind, past the CalDAV server to
    // the classic sign-in, then to its user name.
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Tab")});

    const QString password = QStringLiteral("p&ss w+rd");
    xdotool({QStringLiteral("type"), QStringLiteral("alice")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), password});
    if (remember)
        xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space")});
    xdotool({QStringLiteral("key"), closingKey});
    // After OK the dialog stays while the login is made, and says so.
    if (closingKey == QLatin1String("Escape"))
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Connect a calendar"))).isEmpty(),
                                 patience);

    if (closingKey == QLatin1String("Return")) {
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests().isEmpty(), patience);
        const RecordedRequest first = server.requests().constFirst();
        QCOMPARE(first.target, QByteArray("/accounts/ClientLogin"));
        QVERIFY2(first.body.contains("&Email=alice%40example.org&Passwd=p%26ss%20w%2Brd&"),
                 first.body.constData());
    }
    if (loginStatus == 200 && closingKey == QLatin1String("Return")) {
        // Connected: the month on display asks for its events over the new session.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 3, patience);
        QVERIFY2(server.requests().at(2).target.contains("gsessionid=e2e&"),
                 server.requests().at(2).target.constData());
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Connect a calendar"))).isEmpty(),
                                 patience);
    }
    if (loginStatus != 200) {
        const QString box = waitForWindow(titled(QStringLiteral("Datewick")));
        QVERIFY2(!box.isEmpty(), "the refusal was not shown");
        QTRY_VERIFY_WITH_TIMEOUT(hasFocus(box), patience);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Datewick"))).isEmpty(),
                                 patience);
        // The dialog comes back with what was typed; giving up stores nothing.
        const QString again = waitForWindow(titled(QStringLiteral("Connect a calendar")));
        QVERIFY2(!again.isEmpty(), "the dialog did not come back");
        QTRY_VERIFY_WITH_TIMEOUT(hasFocus(again), patience);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Connect a calendar"))).isEmpty(),
                                 patience);
        QCOMPARE(geometry(window), frame);
        QCOMPARE(server.requests().size(), 1);
    }
    QVERIFY(closeCalendars());

    terminate();
    if (QTest::currentTestFailed())
        return;
    if (closingKey == QLatin1String("Escape")) {
        // By now a login started on the way out would have reached the server.
        QCOMPARE(server.connectionCount(), 0);
        QCOMPARE(RealProgram::readFile(folder + QStringLiteral("/Settings.ini")),
                 RealProgram::defaultSettingsFile);
        return;
    }
    const QSettings::SettingsMap stored = readSettings(folder);
    if (loginStatus != 200) {
        QVERIFY(!stored.contains(QStringLiteral("Sources/size")));
        return;
    }
    QCOMPARE(stored.value(QStringLiteral("Sources/1/Kind")).toString(), QStringLiteral("google"));
    QCOMPARE(stored.value(QStringLiteral("Sources/1/IsRemembered")).toBool(), remember);
    QCOMPARE(stored.value(QStringLiteral("Sources/1/Username")).toString(),
             QStringLiteral("alice"));
    const QString sealed = stored.value(QStringLiteral("Sources/1/Password")).toString();
    if (remember) {
        QVERIFY(!sealed.contains(QLatin1String("p&ss")));
        QCOMPARE(unsealPassword(sealed), password);
    } else {
        QCOMPARE(sealed, QString());
    }
}

namespace {

// All-day events on today and over the two days after it.
ScriptedReply markedCalendar()
{
    const QDate today = QDate::currentDate();
    const QByteArray day = today.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray end = today.addDays(3).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "text/calendar"}, {"ETag", "\"e2e\""}};
    reply.body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
                 "BEGIN:VEVENT\r\nUID:trip@test\r\nDTSTART;VALUE=DATE:" +
                 day + "\r\nDTEND;VALUE=DATE:" + end +
                 "\r\nSUMMARY:Trip\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    return reply;
}

void writeSettings(const QString &folder, const QMap<QString, QVariant> &values)
{
    QDir().mkpath(folder);
    QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        ini.setValue(value.key(), value.value());
}

} // namespace

void TestDesktopSession::calendarAddressFromSettings()
{
    const QStringList command = trustingTestCa();
    if (command.isEmpty())
        return;
    auto server =
        std::make_unique<TestServer>(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server->listen());
    server->enqueue(markedCalendar());
    const QString folder = folderFor(QStringLiteral("ical-settings"));
    // Written by hand, as a user without the dialog would.
    writeSettings(folder,
                  {{QStringLiteral("Source/Kind"), QStringLiteral("ical")},
                   {QStringLiteral("Source/Address"),
                    QStringLiteral("webcal://%1/secret/cal.ics").arg(server->authority())}});
    const QPoint away(1000, 750);
    moveMouse(away);

    start(folder, command);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(markedPixels() > 20, patience);
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(server->requests().constFirst().target, QByteArray("/secret/cal.ics"));
    terminate();
    if (QTest::currentTestFailed())
        return;

    // The server is gone: the second start shows the kept copy all the same.
    server.reset();
    start(folder, command);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(markedPixels() > 20, patience);
    terminate();
    QCOMPARE(readSettings(folder).value(QStringLiteral("Source/Kind")).toString(),
             QStringLiteral("ical"));
}

void TestDesktopSession::calendarAddressFromTheDialog()
{
    const QStringList command = trustingTestCa();
    if (command.isEmpty())
        return;
    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    server.enqueue(markedCalendar());
    const QString folder = folderFor(QStringLiteral("ical-dialog"));
    moveMouse(QPoint(1000, 750));
    start(folder, command);
    if (QTest::currentTestFailed())
        return;
    const QRect frame = geometry(window);
    QCOMPARE(markedPixels(), 0);

    // A new user's dialog opens on the calendar address, its field focused.
    const QString dialog = openConnectDialog(frame);
    QVERIFY2(!dialog.isEmpty(), "the connect dialog did not appear");
    // Keys sent before the dialog has the focus would be lost.
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(dialog), patience);
    grab(geometry(dialog)).save(QStringLiteral("connect-dialog.png"));
    const QString address = QStringLiteral("webcal://%1/secret/cal.ics").arg(server.authority());
    xdotool({QStringLiteral("type"), address});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Connect a calendar"))).isEmpty(),
                             patience);
    QVERIFY(closeCalendars());

    moveMouse(QPoint(1000, 750));
    QTRY_VERIFY_WITH_TIMEOUT(markedPixels() > 20, patience);
    QCOMPARE(server.requests().size(), 1);
    terminate();
    const QSettings::SettingsMap stored = readSettings(folder);
    QCOMPARE(stored.value(QStringLiteral("Sources/1/Kind")).toString(), QStringLiteral("ical"));
    QCOMPARE(stored.value(QStringLiteral("Sources/1/Address")).toString(), address);
    QCOMPARE(stored.value(QStringLiteral("Source/TimedEvents")).toBool(), false);
    QVERIFY(!stored.contains(QStringLiteral("Sources/1/Username")) ||
            stored.value(QStringLiteral("Sources/1/Username")).toString().isEmpty());
}

void TestDesktopSession::startUpDoesNotWaitForTheService()
{
    const QStringList command = trustingTestCa();
    if (command.isEmpty())
        return;
    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    // Takes the login and never answers.
    server.enqueue(ScriptedReply::silence());
    const QString folder = folderFor(QStringLiteral("silent-service"));
    writeSettings(folder, {{QStringLiteral("Calendar/Position"), QPoint(40, 50)},
                           {QStringLiteral("Calendar/Size"), QSize(360, 260)},
                           {QStringLiteral("Google/IsRemembered"), true},
                           {QStringLiteral("Google/Username"), QStringLiteral("alice")},
                           {QStringLiteral("Google/Password"), sealPassword(QStringLiteral("pw"))},
                           {QStringLiteral("Connection/ProxyType"), 2}});
    const QSettings::SettingsMap before = readSettings(folder);

    // The silence timeout is far beyond the wait for the window.
    start(folder, command,
          {QStringLiteral("DATEWICK_SERVICE_HOST=") + server.authority(),
           QStringLiteral("DATEWICK_MAIL_DOMAIN=example.org"),
           QStringLiteral("DATEWICK_TRANSFER_TIMEOUT_MS=120000")});
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(40, 50, 360, 260), patience);
    // The login is made all the same, and is still waiting.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, patience);
    QCOMPARE(server.requests().constFirst().target, QByteArray("/accounts/ClientLogin"));
    QVERIFY(server.requests().constFirst().body.contains("Email=alice%40example.org"));

    terminate();
    QCOMPARE(readSettings(folder), before);
}

// A desktop gadget is almost never the active window; its tooltips show anyway.
void TestDesktopSession::tooltipWhileAnotherWindowIsActive()
{
    const QPoint away(1000, 750);
    moveMouse(away);
    start(folderFor(QStringLiteral("tooltip")));
    if (QTest::currentTestFailed())
        return;
    const quint32 other = createWindow(QRect(600, 400, 300, 200), "Another program");
    const auto cleanupWindow = qScopeGuard([&] { destroyWindow(other); });
    const QString otherId = number(int(other));
    QTRY_VERIFY_WITH_TIMEOUT(geometry(otherId).isValid(), patience);
    xdotool({QStringLiteral("windowactivate"), otherId});
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(otherId), patience);

    const QString pid = number(int(program->processId()));
    const auto tooltips = [&] {
        QStringList shown = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), pid})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        shown.removeAll(window);
        return shown;
    };
    QCOMPARE(tooltips(), QStringList());
    // Rests on the connect button, the second of the side column.
    const QRect frame = geometry(window);
    moveMouse(frame.topLeft() + QPoint(frame.width() - 15, 40));
    QTRY_COMPARE_WITH_TIMEOUT(tooltips().size(), 1, patience);
    QVERIFY(hasFocus(otherId));
    moveMouse(away);
    QTRY_COMPARE_WITH_TIMEOUT(tooltips(), QStringList(), patience);
    terminate();
}

// Pressing on a button or a caption and moving drags the window; the release
// then clicks nothing: the month stays, no dialog opens, nothing closes.
void TestDesktopSession::dragByButtonsAndCaptions()
{
    const QString folder = folderFor(QStringLiteral("drag by buttons"));
    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(10, 10, 350, 250), patience);
    const QPoint away(1000, 750);
    moveMouse(away);
    // The grid alone, which paging changes: a caption let go of right after a
    // drag may keep its hover look until the pointer passes over it again.
    const QRect view(13, 44, 303, 162);
    const QImage month = grab(view.translated(10, 10));
    QVERIFY(!month.isNull());

    const struct
    {
        const char *name;
        QPoint grip;
        QPoint to;
    } grips[] = {
        {"next month", QPoint(350 - 34 - 13, 13 + 12), QPoint(200, 150)},
        {"previous month", QPoint(13 + 12, 13 + 12), QPoint(260, 120)},
        {"month caption", QPoint(110, 25), QPoint(150, 200)},
        {"year caption", QPoint(250, 25), QPoint(300, 160)},
        {"clock line", QPoint(160, 250 - 13 - 12), QPoint(220, 210)},
        {"connect button", QPoint(350 - 15, 40), QPoint(180, 130)},
        {"close button", QPoint(350 - 15, 18), QPoint(240, 180)},
    };
    for (const auto &step : grips) {
        drag(window, step.grip, step.to);
        if (QTest::currentTestFailed()) {
            qWarning("dragging by the %s", step.name);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(geometry(window).topLeft(), step.to, patience);
        moveMouse(away);
        QVERIFY2(grab(view.translated(step.to)) == month, step.name);
    }
    QVERIFY(findWindow(titled(QStringLiteral("Connect a calendar"))).isEmpty());
    QCOMPARE(program->state(), QProcess::Running);
    QVERIFY(geometry(window).isValid());
    terminate();
}

// A panel along the top: snapping and the start-up placement keep to the work
// area below it.
void TestDesktopSession::workAreaBelowAPanel()
{
    const quint32 panel = createWindow(QRect(0, 0, 1024, 30), "Panel", 30);
    const auto cleanupPanel = qScopeGuard([&] {
        destroyWindow(panel);
        // The next tests expect the whole screen again.
        QTRY_VERIFY_WITH_TIMEOUT(
            run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
                .contains(QLatin1String("= 0, 0, 1024, 768")),
            patience);
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
            .contains(QLatin1String("= 0, 30, 1024, 738")),
        patience);

    // Stored where no screen is, and larger than the screen.
    const QString folder = folderFor(QStringLiteral("panel"));
    QVERIFY(QDir().mkpath(folder));
    {
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Calendar/Position"), QPoint(-31072, -31072));
        ini.setValue(QStringLiteral("Calendar/Size"), QSize(30000, 30000));
    }
    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(0, 30, 1024, 738), patience);
    terminate();
    if (QTest::currentTestFailed())
        return;

    {
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Calendar/Position"), QPoint(100, 100));
        ini.setValue(QStringLiteral("Calendar/Size"), QSize(350, 250));
    }
    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(100, 100, 350, 250), patience);
    // The work area's top is y = 30 and its bottom edge leaves y = 768 - 250 for the window.
    const QPoint grip(100, 120);
    const struct
    {
        QPoint to;
        QPoint expected;
    } drags[] = {
        // Far enough apart that no step on the way lands in a snap zone.
        {QPoint(200, 45), QPoint(200, 30)},
        {QPoint(300, 300), QPoint(300, 300)},
        {QPoint(200, 12), QPoint(200, 30)},
        {QPoint(300, 200), QPoint(300, 200)},
        {QPoint(300, 768 - 250 - 10), QPoint(300, 768 - 250)},
    };
    for (const auto &step : drags) {
        drag(window, grip, step.to);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(geometry(window).topLeft(), step.expected, patience);
    }
    terminate();
}

void TestDesktopSession::secondCopyInTheSameFolder()
{
    const QString folder = folderFor(QStringLiteral("two copies"));
    start(folder);
    if (QTest::currentTestFailed())
        return;
    const QString settingsFile = folder + QStringLiteral("/Settings.ini");
    QTRY_COMPARE_WITH_TIMEOUT(RealProgram::readFile(settingsFile), RealProgram::defaultSettingsFile,
                              patience);
    const QDateTime modified = QFileInfo(settingsFile).lastModified();

    QProcess second;
    second.setWorkingDirectory(folder);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(second.waitForStarted());
    const QString box =
        waitForWindow(QStringList{QStringLiteral("--pid"), number(int(second.processId()))} +
                      titled(QStringLiteral("Datewick")));
    QVERIFY2(!box.isEmpty(), "the second copy did not say that one is running");
    QVERIFY(findWindow(QStringList{QStringLiteral("--pid"), number(int(second.processId()))} +
                       titled(QStringLiteral("Calendar")))
                .isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(box), patience);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, patience);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY(second.exitCode() != 0);

    QCOMPARE(RealProgram::readFile(settingsFile), RealProgram::defaultSettingsFile);
    QCOMPARE(QFileInfo(settingsFile).lastModified(), modified);
    QVERIFY(geometry(window).isValid());
    terminate();
}

// Two copies from folders whose settings keep the same place: the second
// opens a step down and right of the first, not hidden under it.
void TestDesktopSession::copiesFromTwoFoldersCascade()
{
    const QString first = folderFor(QStringLiteral("first copy"));
    const QString second = folderFor(QStringLiteral("second copy"));
    const QMap<QString, QVariant> place{{QStringLiteral("Calendar/Position"), QPoint(200, 150)},
                                        {QStringLiteral("Calendar/Size"), QSize(350, 250)}};
    writeSettings(first, place);
    writeSettings(second, place);
    start(first);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(200, 150, 350, 250), patience);

    QProcess other;
    QVERIFY(QDir().mkpath(second + QStringLiteral("/home")));
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("HOME"), second + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), second + QStringLiteral("/home/.config"));
    other.setProcessEnvironment(variables);
    other.setWorkingDirectory(second);
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(other.waitForStarted());
    const auto stop = qScopeGuard([&other] {
        other.terminate();
        if (!other.waitForFinished(patience))
            other.kill();
    });
    const QString otherWindow =
        waitForWindow(QStringList{QStringLiteral("--pid"), number(int(other.processId()))} +
                      titled(QStringLiteral("Calendar")));
    QVERIFY2(!otherWindow.isEmpty(), "the second copy's window did not appear");
    QTRY_COMPARE_WITH_TIMEOUT(geometry(otherWindow), QRect(224, 174, 350, 250), patience);
    // The first one stays where it was.
    QCOMPARE(geometry(window), QRect(200, 150, 350, 250));
    terminate();
}

namespace {

const QString calDavUser = QStringLiteral("alice");
const QString calDavPassword = QStringLiteral("p&ss w+rd");

QByteArray allDayEvent(const QString &uid, const QDate &start, int days, const QString &title)
{
    const auto date = [](const QDate &day) {
        return day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    };
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\nBEGIN:VEVENT\r\n"
           "UID:" +
           uid.toUtf8() + "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:" + date(start) +
           "\r\nDTEND;VALUE=DATE:" + date(start.addDays(days)) + "\r\nSUMMARY:" + title.toUtf8() +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A Radicale over plain http on loopback with two calendars, three days of
// this month marked between them, away from today, whose own look would hide a mark.
bool startCalDav(RadicaleServer &radicale, QString *why)
{
    if (!radicale.addUser(calDavUser, calDavPassword, why) || !radicale.start(why))
        return false;
    const QDate today = QDate::currentDate();
    const QDate first = QDate(today.year(), today.month(), 1).addDays(today.day() <= 14 ? 15 : 0);
    *why = QStringLiteral("could not fill the CalDAV account");
    return radicale.makeCalendar(calDavUser, calDavPassword, QStringLiteral("/alice/work/"),
                                 QStringLiteral("Work")) &&
           radicale.makeCalendar(calDavUser, calDavPassword, QStringLiteral("/alice/home/"),
                                 QStringLiteral("Home")) &&
           radicale.put(
               calDavUser, calDavPassword, QStringLiteral("/alice/work/a.ics"),
               allDayEvent(QStringLiteral("a"), first.addDays(2), 2, QStringLiteral("Fair"))) &&
           radicale.put(
               calDavUser, calDavPassword, QStringLiteral("/alice/home/b.ics"),
               allDayEvent(QStringLiteral("b"), first.addDays(6), 1, QStringLiteral("Party")));
}

} // namespace

void TestDesktopSession::calDavAccountFromSettings()
{
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    QVERIFY2(startCalDav(radicale, &why), qPrintable(why));
    const QString folder = folderFor(QStringLiteral("caldav-settings"));
    // Written by hand, as a user without the dialog would.
    writeSettings(folder, {{QStringLiteral("Source/Kind"), QStringLiteral("caldav")},
                           {QStringLiteral("Source/Address"), radicale.url().toString()},
                           {QStringLiteral("Source/Username"), calDavUser},
                           {QStringLiteral("Source/Password"), sealPassword(calDavPassword)},
                           {QStringLiteral("Source/IsRemembered"), true}});
    radicale.markLog();
    moveMouse(QPoint(1000, 750));

    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(markedPixels() > 20, patience);
    grab(geometry(window)).save(QStringLiteral("caldav-marks.png"));
    // One query for each calendar of the page shown.
    QCOMPARE(radicale.requestCount("REPORT"), 2);
    terminate();
}

void TestDesktopSession::calDavAccountFromTheDialog_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("connected") << calDavPassword;
    QTest::newRow("password refused") << QStringLiteral("wrong");
}

void TestDesktopSession::calDavAccountFromTheDialog()
{
    QFETCH(QString, password);
    const bool right = password == calDavPassword;
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    QVERIFY2(startCalDav(radicale, &why), qPrintable(why));
    radicale.markLog();

    const QString folder =
        folderFor(QStringLiteral("caldav-dialog-") + QString::number(int(right)));
    moveMouse(QPoint(1000, 750));
    start(folder);
    if (QTest::currentTestFailed())
        return;
    const QRect frame = geometry(window);
    QCOMPARE(markedPixels(), 0);

    QString dialog = openConnectDialog(frame);
    QVERIFY(!dialog.isEmpty());
    // Keys sent before the dialog has the focus would be lost.
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(dialog), patience);
    // From the calendar address back to the kind, one entry down.
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("Down")});
    const QString address = radicale.url().toString();
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), address});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), calDavUser});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), password});
    // Past "Include timed events" and "Remind of its events" to "Remember me", then OK.
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"),
             QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return")});

    if (right) {
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Connect a calendar"))).isEmpty(),
                                 patience);
        QVERIFY(closeCalendars());
        moveMouse(QPoint(1000, 750));
        QTRY_VERIFY_WITH_TIMEOUT(markedPixels() > 20, patience);
        QCOMPARE(radicale.requestCount("REPORT"), 2);
    } else {
        const QString box = waitForWindow(titled(QStringLiteral("Datewick")));
        QVERIFY2(!box.isEmpty(), "the refusal was not shown");
        QTRY_VERIFY_WITH_TIMEOUT(hasFocus(box), patience);
        grab(geometry(box)).save(QStringLiteral("caldav-refused.png"));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        // The dialog comes back with what was typed; giving up changes nothing.
        dialog = waitForWindow(titled(QStringLiteral("Connect a calendar")));
        QVERIFY2(!dialog.isEmpty(), "the dialog did not come back");
        QTRY_VERIFY_WITH_TIMEOUT(hasFocus(dialog), patience);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(titled(QStringLiteral("Connect a calendar"))).isEmpty(),
                                 patience);
        QVERIFY(closeCalendars());
        QCOMPARE(markedPixels(), 0);
        QCOMPARE(radicale.requestCount("REPORT"), 0);
    }
    terminate();
    if (QTest::currentTestFailed())
        return;

    const QSettings::SettingsMap stored = readSettings(folder);
    if (!right) {
        QVERIFY(!stored.contains(QStringLiteral("Sources/size")));
        return;
    }
    QCOMPARE(stored.value(QStringLiteral("Sources/1/Kind")).toString(), QStringLiteral("caldav"));
    QCOMPARE(stored.value(QStringLiteral("Sources/1/Address")).toString(), address);
    QCOMPARE(stored.value(QStringLiteral("Sources/1/Username")).toString(), calDavUser);
    QCOMPARE(stored.value(QStringLiteral("Sources/1/IsRemembered")).toBool(), true);
    // Left as the preference has it, whether it reminds is not stored.
    QVERIFY(!stored.contains(QStringLiteral("Sources/1/Reminds")));
    const QString sealed = stored.value(QStringLiteral("Sources/1/Password")).toString();
    QVERIFY(!sealed.contains(QLatin1String("p&ss")));
    QCOMPARE(unsealPassword(sealed), calDavPassword);
}

// A calendar file that keeps the engine busy: a rule no date can satisfy
// (libical alone steps through it for ever inside one call) and 100,000
// long weekly series, which take the engine seconds to read and to page. The window
// pages all the same, and a logout still ends the program at once, with its
// settings written.
void TestDesktopSession::busyCalendarLeavesTheWindowFree()
{
    const QString folder = folderFor(QStringLiteral("busy-calendar"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/hostile.ics");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
                      "BEGIN:VEVENT\r\nUID:never@test\r\nDTSTART:" +
                      today +
                      "T090000Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=0,30;BYDAY=MO;BYMONTH=2;"
                      "BYMONTHDAY=31\r\nSUMMARY:Never\r\nEND:VEVENT\r\n";
    for (int i = 0; i < 100000; ++i) {
        const QByteArray day =
            QDate(2000, 1, 1).addDays(i % 9000).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        body += "BEGIN:VEVENT\r\nUID:weekly-" + QByteArray::number(i) + "@test\r\nDTSTART:" + day +
                "T1000" + QByteArray::number(10 + i % 50) +
                "Z\r\nRRULE:FREQ=WEEKLY;COUNT=" + QByteArray::number(1000 + i) +
                "\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n";
    }
    body += "END:VCALENDAR\r\n";
    QCOMPARE(file.write(body), body.size());
    file.close();
    QFile ini(folder + QStringLiteral("/Settings.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Timed events on: the rule is a timed one.
    ini.write(RealProgram::defaultSettingsFile + "\n[Source]\nKind=ical\nAddress=" + path.toUtf8() +
              "\nTimedEvents=true\n");
    ini.close();

    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(geometry(window), QRect(10, 10, 350, 250), patience);
    const QRect view(10 + 13, 10 + 13, 350 - 13 - 34, 250 - 13 - 13 - 25 - 6);
    const QPoint next(10 + 350 - 34 - 13, 10 + 13 + 12);
    const QPoint away(1000, 750);
    moveMouse(away);
    const QImage thisMonth = grab(view);
    click(next);
    moveMouse(away);
    QTRY_VERIFY_WITH_TIMEOUT(grab(view) != thisMonth, patience);

    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catchesSignal(program->processId(), SIGTERM), patience);
    program->terminate();
    // The fade-out, the settings, and a short wait for the engine: no more.
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 3000);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(readSettings(folder).value(QStringLiteral("Source/Address")).toString(), path);
    QVERIFY(readSettings(folder).contains(QStringLiteral("Calendar/Position")));
}

namespace {

// The CPU time the program's calendar engine thread has used, in clock ticks; -1 before
// it is there.
qint64 engineTicks(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "calendar engine")
            continue;
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
        // After the name: utime and stime are fields 14 and 15.
        return fields.value(12).toLongLong() + fields.value(13).toLongLong();
    }
    return -1;
}

} // namespace

void TestDesktopSession::engineInsideOneLongReadLetsTheProgramEnd()
{
    // One event with 600,000 exceptions (15 MB): libical reads it in one call that takes
    // the engine well over a second here, against a tenth of that for everything before it.
    // SIGTERM comes once the engine has used 0.2 s of CPU, so inside that call: the program
    // cannot wait for it to come back, and ends at once all the same.
    const QString folder = folderFor(QStringLiteral("long-read"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/long.ics");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
                      "BEGIN:VEVENT\r\nUID:long@test\r\nDTSTART:20200101T090000Z\r\n"
                      "RRULE:FREQ=DAILY\r\nSUMMARY:Daily\r\n";
    body.reserve(600000 * 26 + 100);
    for (int i = 0; i < 600000; ++i)
        body +=
            "EXDATE:" +
            QDate(1900, 1, 1).addDays(i % 36000).toString(QStringLiteral("yyyyMMdd")).toLatin1() +
            "T090000Z\r\n";
    body += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    QCOMPARE(file.write(body), body.size());
    file.close();
    QFile ini(folder + QStringLiteral("/Settings.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(RealProgram::defaultSettingsFile + "\n[Source]\nKind=ical\nAddress=" + path.toUtf8() +
              "\nTimedEvents=true\n");
    ini.close();

    start(folder);
    if (QTest::currentTestFailed())
        return;
    const qint64 pid = program->processId();
    const qint64 tick = sysconf(_SC_CLK_TCK);
    QTRY_VERIFY_WITH_TIMEOUT(engineTicks(pid) >= tick / 5, patience);
    QVERIFY(RealProgram::catchesSignal(pid, SIGTERM));
    const qint64 before = engineTicks(pid);
    QTest::qWait(100);
    QVERIFY2(engineTicks(pid) > before, "the engine is not working");
    program->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 3000);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(readSettings(folder).value(QStringLiteral("Source/Address")).toString(), path);
}

QTEST_GUILESS_MAIN(TestDesktopSession)
#include "tst_desktopsession.moc"
