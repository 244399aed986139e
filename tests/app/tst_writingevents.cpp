/*
 * Runs the built program against a local Radicale server and checks one written event from two
 * sides: the pixels on the screen and the calendar text the server returns. The test writes a
 * Settings.ini into a scratch folder, starts the program there and finds its window, then sends
 * mouse and key input through xdotool. Waits poll up to a shared time limit, and the screen is
 * compared with a count of maroon pixels taken before the click. The window id found at the start
 * is shared with the helper that grabs the grid, so it has to be set first. After the test, a
 * program still running is killed.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <memory>

#include "settings/passwordsealing.h"
#include "support/radicaleserver.h"
#include "tests/support/realprogram.h"
#include "tests/support/screengrab.h"

// The real program on a real X desktop writing to a CalDAV account on
// Radicale: a double-click on a day, a title typed, Enter; the event is on
// the server, once, and marks its day on the grid.
class TestWritingEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void doubleClickTitleEnter();

private:
    QImage grid() const;

    // Holds the program's settings and home folder, and is deleted together with the test object.
    QTemporaryDir scratch;
    xcb_connection_t *display = nullptr;
    std::unique_ptr<QProcess> program;
    // The window id as xdotool prints it; empty until the calendar window has been found, and
    // grid() needs it set.
    QString window;
};

namespace {

using RealProgram::patience;
using RealProgram::xdotool;

} // namespace

void TestWritingEvents::initTestCase()
{
    QVERIFY(scratch.isValid());
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run through x11-session.sh)");
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    display = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns a connection object even when it fails, so the error has to be asked
    // for as well.
    QVERIFY(display && !xcb_connection_has_error(display));
    QVERIFY2(!xdotool({QStringLiteral("version")}).isNull(), "xdotool is missing");
    // A fixed key, so that the program unseals what this process sealed.
    qputenv("DATEWICK_PASSWORD_KEY", "00112233445566778899aabbccddeeff");
}

void TestWritingEvents::cleanupTestCase()
{
    // Still null when initTestCase() skipped before connecting.
    if (display)
        xcb_disconnect(display);
}

void TestWritingEvents::cleanup()
{
    // The picture is taken before the program is killed, while its windows are still up. The
    // square of 32768 pixels a side stands for the whole screen.
    if (QTest::currentTestFailed() && display)
        ScreenGrab::grab(display, QRect(0, 0, 1 << 15, 1 << 15))
            .save(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".png"));
    // A failed check returns from the test early and leaves the program running. After a passed
    // test it has already ended, and only the object is dropped.
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
}

QImage TestWritingEvents::grid() const
{
    // Cuts the frame around the days away: 13 pixels on the left, 34 on the right, and 13 + 25 + 6
    // = 44 at the top and at the bottom. A window of 600 by 400 leaves 553 by 312, starting at
    // (13, 44) inside it. The click position in doubleClickTitleEnter() uses the same offsets, so
    // change them together.
    const QRect frame = RealProgram::windowGeometry(window, patience);
    return ScreenGrab::grab(display,
                            QRect(frame.x() + 13, frame.y() + 13 + 25 + 6, frame.width() - 13 - 34,
                                  frame.height() - 2 * 13 - 2 * 25 - 2 * 6));
}

void TestWritingEvents::doubleClickTitleEnter()
{
    QString why;
    RadicaleServer work;
    const QString user = QStringLiteral("alice");
    const QString secret = QStringLiteral("a-pass");
    // The server starts only if the user could be added, so the message belongs to the first step
    // that failed.
    QVERIFY2(work.addUser(user, secret, &why) && work.start(&why), qPrintable(why));
    QVERIFY(
        work.makeCalendar(user, secret, QStringLiteral("/alice/work/"), QStringLiteral("Work")));

    const QString folder = scratch.filePath(QStringLiteral("writing"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/home")));
    {
        // QSettings writes its file at the latest when it is destroyed, so this block must close
        // before the program starts. Index 0 is stored as Sources/1, and endArray() adds the size.
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Source/TimedEvents"), true);
        ini.beginWriteArray(QStringLiteral("Sources"));
        ini.setArrayIndex(0);
        ini.setValue(QStringLiteral("Kind"), QStringLiteral("caldav"));
        ini.setValue(QStringLiteral("Address"), work.url().toString());
        ini.setValue(QStringLiteral("Username"), user);
        // Sealed with the key that initTestCase() put into the environment. The program inherits
        // that key through the system environment copied below.
        ini.setValue(QStringLiteral("Password"), sealPassword(secret));
        ini.setValue(QStringLiteral("IsRemembered"), true);
        ini.setValue(QStringLiteral("Shown"), true);
        ini.endArray();
    }
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Points the program at the scratch home, away from the settings and data of whoever runs the
    // test.
    variables.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    variables.insert(QStringLiteral("XDG_DATA_HOME"),
                     folder + QStringLiteral("/home/.local/share"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("750")});
    program = std::make_unique<QProcess>();
    program->setWorkingDirectory(folder);
    program->setProcessEnvironment(variables);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QStringLiteral(DATEWICK_EXECUTABLE), {});
    QVERIFY(program->waitForStarted());
    const QString pid = QString::number(program->processId());
    // The assignment is part of the polled condition, so window is filled by the try that
    // succeeds. xdotool prints one id per line, and only the first is kept.
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                            QStringLiteral("^Calendar$")})
                       .section(QLatin1Char('\n'), 0, 0))
             .isEmpty(),
        "the calendar window did not appear", patience);
    // The account answered: its calendar is known, and may be written.
    QTRY_VERIFY_WITH_TIMEOUT(work.requestCount("REPORT") > 0, patience);
    // Maroon already on the grid before the event exists; later counts must exceed it.
    const int marked = ScreenGrab::maroonPixels(grid());

    // A day in the middle of the grid.
    const QRect frame = RealProgram::windowGeometry(window, patience);
    const QImage before = grid();
    // The middle of the grid across, three fifths of the way down. For a 600 by 400 window at
    // (100, 50) the grid is 553 by 312, which gives x = 100 + 13 + 276 = 389 and y = 50 + 44 + 187
    // = 281.
    const int x = frame.x() + 13 + before.width() / 2;
    const int y = frame.y() + 13 + 25 + 6 + before.height() * 3 / 5;
    // Two presses of button 1, 80 ms apart, to count as a double-click.
    xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QString form;
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(form = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                          QStringLiteral("^Event$")})
                     .section(QLatin1Char('\n'), 0, 0))
             .isEmpty(),
        "the event form did not open", patience);
    // Typed where the window manager put the focus: into the form, on its title.
    QTRY_COMPARE_WITH_TIMEOUT(
        xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}).trimmed(),
        QStringLiteral("Event"), patience);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("Dentist")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // Back to where the pointer stood for the first count, so that hovering over a day cannot
    // explain a difference in maroon.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("750")});

    QTRY_VERIFY_WITH_TIMEOUT(ScreenGrab::maroonPixels(grid()) > marked, patience);
    QTRY_VERIFY_WITH_TIMEOUT(
        work.get(user, secret, QStringLiteral("/alice/work/")).count("SUMMARY:Dentist") == 1,
        patience);
    // Still there once the server's answer replaced what was shown at once.
    QTRY_VERIFY_WITH_TIMEOUT(work.requestCount("REPORT") > 1, patience);
    // Gives the answer time to be drawn, and a second copy of the event time to arrive. The checks
    // that follow do not retry: the mark must have stayed, and the count must still be exactly
    // one.
    QTest::qWait(500);
    QVERIFY(ScreenGrab::maroonPixels(grid()) > marked);
    QCOMPARE(work.get(user, secret, QStringLiteral("/alice/work/")).count("SUMMARY:Dentist"), 1);
    ScreenGrab::grab(display, RealProgram::windowGeometry(window, patience))
        .save(QStringLiteral("written-event.png"));

    // Until the program catches SIGTERM, the signal would end it by default and the exit code
    // check below would fail.
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catchesSignal(program->processId(), SIGTERM), patience);
    program->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, patience);
    QCOMPARE(program->exitCode(), 0);
}

QTEST_MAIN(TestWritingEvents)
#include "tst_writingevents.moc"
