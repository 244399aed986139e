/*
 * Starts the program as a child process, finds its windows with xdotool, sends it clicks and keys,
 * and judges the outcome from screen pixels, the server's request log and the settings file.
 * initTestCase() fills the server with two calendars and fixes the sealing key, which the child
 * inherits through the environment. A test then goes from start() through counts of maroon pixels
 * to terminate(), with program and window holding the copy under test until cleanup() clears them.
 * The checks inside start() and terminate() leave just that helper when they fail, so callers of
 * start() look at currentTestFailed() before they go on.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "settings/passwordsealing.h"
#include "support/radicaleserver.h"
#include "tests/support/realprogram.h"

// The real program on a real X desktop showing a CalDAV account served by a
// real Radicale: logged in at start-up from a hand-written settings file, and
// connected once through the dialog as a user would.
class TestCalDavSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void startUpLogin();
    void connectDialog_data();
    void connectDialog();

private:
    void start(const QString &folder);
    void terminate();
    QImage grab(const QRect &area) const;
    int maroonPixels();

    QTemporaryDir scratch;
    // A connection of the test's own, used for reading the screen; clicks and keys go through
    // xdotool instead.
    xcb_connection_t *display = nullptr;
    std::unique_ptr<QProcess> program;
    // The window id as the decimal text xdotool prints, so it can be handed back to the tools and
    // compared with their output unchanged.
    QString window;
    RadicaleServer radicale;
};

namespace {

// In milliseconds, the limit for one wait; a test with several waits in a row can take a multiple
// of it.
constexpr int patience = 15000;
const QString alice = QStringLiteral("alice");
// Ampersand, space and plus are characters that URL or form encoding changes, so a password
// encoded wrongly on its way would fail the login.
const QString secret = QStringLiteral("p&ss w+rd");

// Gives the tool's standard output, or a null string if it did not start, ran past the limit,
// crashed or returned a non-zero code. The wait runs the event loop, so the test process goes on
// handling the events of its other child processes meanwhile.
QString run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    if (!process.waitForStarted() ||
        !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, patience)) {
        // Ends a tool that hangs and collects it before the QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString xdotool(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

// Move and press go in one xdotool call, which carries them out in order, so the press lands at
// the new place. The point is in screen coordinates.
void click(const QPoint &at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// With --all a window must meet all the criteria, for example both process and title. Of several
// matches the first line is taken: "123\n456\n" gives "123". No match gives an empty string.
QString findWindow(const QStringList &criteria)
{
    return xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--all")} +
                   criteria)
        .section(QLatin1Char('\n'), 0, 0);
}

// xdotool reads the name as a regular expression. Escaping and anchoring it makes the match exact,
// so "Datewick" does not find a longer title that merely contains the word.
QStringList titled(const QString &title)
{
    return {QStringLiteral("--name"),
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')};
}

// Polls until a match appears and returns its id, or a null string once the time is up.
QString waitForWindow(const QStringList &criteria)
{
    QString found;
    if (!QTest::qWaitFor([&] { return !(found = findWindow(criteria)).isEmpty(); }, patience))
        return QString();
    return found;
}

// Keys sent without a window go to whatever has the focus, so the tests wait for this before they
// type.
bool hasFocus(const QString &window)
{
    return xdotool({QStringLiteral("getwindowfocus")}).trimmed() == window;
}

// Reads position and size from the text xwininfo prints. A window that is gone or not yet viewable
// gives an invalid rectangle, which start() polls for.
QRect geometry(const QString &window)
{
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto field = [&text](const char *name) {
        // Picks the number after a label: "Width: 360" gives 360. The optional minus sign is for
        // windows that reach past the left or top edge of the screen.
        const QRegularExpression line(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(text).captured(1).toInt();
    };
    if (!text.contains(QLatin1String("IsViewable")))
        return QRect();
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

// Two events in the month on display whatever the day the test runs: one
// all-day event over two days, and one all-day event alone.
QByteArray allDayEvent(const QString &uid, const QDate &start, int days, const QString &title)
{
    // DTEND is exclusive for all-day events: a start on the 18th with days = 2 ends on the 20th
    // and covers the 18th and 19th.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\nBEGIN:VEVENT\r\n"
           "UID:" +
           uid.toUtf8() + "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:" +
           start.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\nDTEND;VALUE=DATE:" +
           start.addDays(days).toString(QStringLiteral("yyyyMMdd")).toLatin1() +
           "\r\nSUMMARY:" + title.toUtf8() + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

void TestCalDavSession::initTestCase()
{
    QVERIFY(scratch.isValid());
    // A skip here also skips the test functions, so none of them has to check for a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run through x11-session.sh)");
    display = xcb_connect(nullptr, nullptr);
    // xcb_connect reports a failed connection through its error state rather than by a null
    // pointer, hence the second check.
    QVERIFY(display && !xcb_connection_has_error(display));
    QVERIFY2(!xdotool({QStringLiteral("version")}).isNull(), "xdotool is missing");
    // A fixed key, so that the program unseals what this process sealed.
    qputenv("DATEWICK_PASSWORD_KEY", "00112233445566778899aabbccddeeff");

    QString why;
    if (!radicale.addUser(alice, secret, &why) || !radicale.start(&why))
        QFAIL(qPrintable(why));
    // Away from today, whose own look would hide a mark.
    const QDate today = QDate::currentDate();
    // Up to the 14th the events go into the second half of the month, later into the first. On the
    // 10th, first is the 16th and the marks fall on the 18th, 19th and 22nd; on the 20th, first is
    // the 1st and they fall on the 3rd, 4th and 7th. Both sets fit into the shortest month.
    const QDate first = QDate(today.year(), today.month(), 1).addDays(today.day() <= 14 ? 15 : 0);
    QVERIFY(radicale.makeCalendar(alice, secret, QStringLiteral("/alice/work/"),
                                  QStringLiteral("Work")));
    QVERIFY(radicale.makeCalendar(alice, secret, QStringLiteral("/alice/home/"),
                                  QStringLiteral("Home")));
    QVERIFY(radicale.put(
        alice, secret, QStringLiteral("/alice/work/a.ics"),
        allDayEvent(QStringLiteral("a"), first.addDays(2), 2, QStringLiteral("Fair"))));
    QVERIFY(radicale.put(
        alice, secret, QStringLiteral("/alice/home/b.ics"),
        allDayEvent(QStringLiteral("b"), first.addDays(6), 1, QStringLiteral("Party"))));
}

void TestCalDavSession::cleanupTestCase()
{
    // Still null if the run was skipped for want of an X server.
    if (display)
        xcb_disconnect(display);
}

void TestCalDavSession::cleanup()
{
    // The picture has to be taken before the program is killed below, while its windows are still
    // on the screen.
    if (QTest::currentTestFailed() && display)
        grab(QRect(0, 0, 1024, 768))
            .save(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".png"));
    // After a passed test terminate() has already ended the program; this catches the copy a
    // failed check left running.
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    window.clear();
}

// Reads the area from the root window, so other windows lying over it are in the picture too.
// Returns a null image if the server refuses or the screen is not 24 bits deep.
QImage TestCalDavSession::grab(const QRect &area) const
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    // The X server refuses a request that reaches outside the root window, so the area is cut to
    // the screen first.
    const QRect visible = area & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(display,
                            xcb_get_image(display, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                          qint16(visible.x()), qint16(visible.y()),
                                          quint16(visible.width()), quint16(visible.height()), ~0u),
                            nullptr),
        &std::free);
    if (!reply || reply->depth != 24)
        return QImage();
    // The row length is worked out from the reply, since the server may pad rows; the plain width
    // times four need not match.
    const int bytesPerLine = xcb_get_image_data_length(reply.get()) / visible.height();
    // The image made here merely points into the reply's buffer, which is freed on return; copy()
    // gives the caller pixels of its own.
    return QImage(xcb_get_image_data(reply.get()), visible.width(), visible.height(), bytesPerLine,
                  QImage::Format_RGB32)
        .copy();
}

// Pixels of the days grid drawn in the marks' maroon (antialiased edges included).
int TestCalDavSession::maroonPixels()
{
    const QRect frame = geometry(window);
    // Leaves out the borders and the side column: a window of 360 by 260 gives a grid area of 313
    // by 162, starting 13 right of and 60 below the window's corner.
    const QImage grid = grab(
        QRect(frame.x() + 13, frame.y() + 60, frame.width() - 47, frame.height() - 60 - 13 - 25));
    int count = 0;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const QColor c = grid.pixelColor(x, y);
            // Red must be more than twice green and twice blue with 25 to spare. (128, 0, 0)
            // counts and so does an edge pixel of (140, 50, 50), as 140 is above 125; grey never
            // does, its three parts being equal.
            if (c.red() > 70 && c.red() > 2 * c.green() + 25 && c.red() > 2 * c.blue() + 25)
                ++count;
        }
    }
    return count;
}

void TestCalDavSession::start(const QString &folder)
{
    // Creates the folder itself as well. With home, configuration and cache inside it, one run
    // cannot see what another one left.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/home")));
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    variables.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/home/.cache"));
    program = std::make_unique<QProcess>();
    program->setWorkingDirectory(folder);
    program->setProcessEnvironment(variables);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QStringLiteral(DATEWICK_EXECUTABLE), {});
    QVERIFY(program->waitForStarted());
    window = waitForWindow(
        QStringList{QStringLiteral("--pid"), QString::number(int(program->processId()))} +
        titled(QStringLiteral("Calendar")));
    QVERIFY2(!window.isEmpty(), "the calendar window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(geometry(window).isValid(), patience);
    // The pointer waits off the window, so no button shows its hover look.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("750")});
}

void TestCalDavSession::terminate()
{
    // Until the program has its own handler, SIGTERM would kill it outright instead of letting it
    // close and save.
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catchesSignal(program->processId(), SIGTERM), patience);
    program->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, patience);
    QCOMPARE(program->exitCode(), 0);
}

void TestCalDavSession::startUpLogin()
{
    // Without an account the grid holds no maroon at all.
    start(scratch.filePath(QStringLiteral("plain")));
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(0);
    // The baseline for the marked count further down, taken with the same grid area.
    const int unmarked = maroonPixels();
    terminate();

    const QString folder = scratch.filePath(QStringLiteral("startup"));
    QVERIFY(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/Settings.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(RealProgram::defaultSettingsFile +
              "\n[Source]\nKind=caldav\nAddress=" + radicale.url().toEncoded() +
              "\nUsername=alice\nPassword=" + sealPassword(secret).toLatin1() +
              "\nIsRemembered=true\n");
    // Closing writes out the buffered text, which must be on disk before the program reads it at
    // start-up.
    ini.close();
    // Set before the start so that the requests of the start-up login fall into the count below.
    radicale.markLog();
    start(folder);
    if (QTest::currentTestFailed())
        return;
    // Three marked days from two calendars.
    QTRY_VERIFY_WITH_TIMEOUT(maroonPixels() > unmarked + 60, patience);
    const QRect frame = geometry(window);
    grab(frame).save(QStringLiteral("caldav-marks.png"));
    // Two calendars are on the server; fetching one of them twice would raise the count.
    QCOMPARE(radicale.requestCount("REPORT"), 2);
    terminate();
}

void TestCalDavSession::connectDialog_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("connected") << secret;
    QTest::newRow("password refused") << QStringLiteral("wrong");
}

void TestCalDavSession::connectDialog()
{
    QFETCH(QString, password);
    const bool right = password == secret;

    const QString folder =
        scratch.filePath(QLatin1String("dialog-") + QLatin1String(QTest::currentDataTag()).left(4));
    start(folder);
    if (QTest::currentTestFailed())
        return;
    const QRect frame = geometry(window);
    const int unmarked = maroonPixels();
    radicale.markLog();

    // The second button of the side column.
    click(frame.topLeft() + QPoint(frame.width() - 15, 40));
    QString dialog = waitForWindow(titled(QStringLiteral("Connect to Google")));
    QVERIFY2(!dialog.isEmpty(), "the connect dialog did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(dialog), patience);
    // From the user name back to the kind, one choice down to CalDAV, then its fields.
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("Down")});
    // The title follows the chosen kind, so the new title shows that the choice has taken effect
    // before the fields are filled in.
    QVERIFY(!waitForWindow(titled(QStringLiteral("Connect to a CalDAV server"))).isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QString::fromLatin1(radicale.url().toEncoded())});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), alice});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), password});
    // Past "Include timed events" to "Remember me".
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"),
             QStringLiteral("space"), QStringLiteral("Return")});

    if (right) {
        QTRY_VERIFY_WITH_TIMEOUT(
            findWindow(titled(QStringLiteral("Connect to a CalDAV server"))).isEmpty(), patience);
        QTRY_VERIFY_WITH_TIMEOUT(maroonPixels() > unmarked + 60, patience);
        QCOMPARE(radicale.requestCount("REPORT"), 2);
    } else {
        const QString box = waitForWindow(titled(QStringLiteral("Datewick")));
        QVERIFY2(!box.isEmpty(), "the refusal was not shown");
        QTRY_VERIFY_WITH_TIMEOUT(hasFocus(box), patience);
        grab(geometry(box)).save(QStringLiteral("caldav-refused.png"));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        // The dialog comes back with what was typed; giving up changes nothing.
        dialog = waitForWindow(titled(QStringLiteral("Connect to a CalDAV server")));
        QVERIFY2(!dialog.isEmpty(), "the dialog did not come back");
        QTRY_VERIFY_WITH_TIMEOUT(hasFocus(dialog), patience);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(
            findWindow(titled(QStringLiteral("Connect to a CalDAV server"))).isEmpty(), patience);
        // An exact match with the count before the click: not a single mark has been drawn.
        QCOMPARE(maroonPixels(), unmarked);
        QCOMPARE(radicale.requestCount("REPORT"), 0);
    }
    terminate();
    if (QTest::currentTestFailed())
        return;

    // Read after the program has ended, so that what it writes while closing is included.
    QSettings stored(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    if (!right) {
        QCOMPARE(stored.value(QStringLiteral("Source/Kind")).toString(), QString());
        return;
    }
    QCOMPARE(stored.value(QStringLiteral("Source/Kind")).toString(), QStringLiteral("caldav"));
    QCOMPARE(stored.value(QStringLiteral("Source/Address")).toString(),
             QString::fromLatin1(radicale.url().toEncoded()));
    QCOMPARE(stored.value(QStringLiteral("Source/Username")).toString(), alice);
    QCOMPARE(stored.value(QStringLiteral("Source/IsRemembered")).toBool(), true);
    const QString sealed = stored.value(QStringLiteral("Source/Password")).toString();
    QVERIFY(!sealed.contains(QLatin1String("p&ss")));
    // Works because this process and the program share the key set in initTestCase().
    QCOMPARE(unsealPassword(sealed), secret);
}

// The test needs an event loop but no windows of its own, so it runs without a GUI application
// object.
QTEST_GUILESS_MAIN(TestCalDavSession)
#include "tst_caldavsession.moc"
