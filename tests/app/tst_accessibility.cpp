/*
 * Runs the built program against a scripted server or a calendar file, and checks what an
 * accessibility client reads from it while xdotool sends keys and clicks. Each test calls start(),
 * which prepares a folder, launches the process and stores the id of its window; objects() and
 * hasObject() then query the process by its id. The program answers in its own time, so most
 * checks poll up to `patience`. A test ends the program itself and checks its exit, and cleanup()
 * kills whatever a failed test left running.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "settings/passwordsealing.h"
#include "support/testserver.h"
#include "tests/support/realprogram.h"

// The real program on a private X desktop and accessibility bus, read by an
// assistive-technology client as a screen reader reads it, and typed to as a
// user types.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void namesAndRoles();
    void pressThroughTheClient();
    void keyboardAfterAClick();
    void agendaAndEventByKeyboard();

private:
    // Starts the program, connected at start-up to the test server that
    // holds two events on the 15th of this month, or with `calendar` (a
    // calendar file's body) as its one calendar.
    void start(const QString &folder, const QByteArray &calendar = QByteArray());
    // What the client reads: role and name of every object, in tree order.
    QList<QPair<QString, QString>> objects() const;
    bool hasObject(const QString &role, const QString &name) const;
    QString monthCaption(const QDate &date) const;
    void terminate();

    // Lives as long as the test object, so the certificate folder made by the first start() serves
    // the later ones; each test takes a subfolder of its own.
    QTemporaryDir scratch;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<QProcess> program;
    // The window id as xdotool prints it, in decimal, so that it can be compared directly with the
    // output of getwindowfocus.
    QString window;
    xcb_connection_t *display = nullptr;
};

namespace {

using RealProgram::patience;
using RealProgram::run;
using RealProgram::xdotool;

QString client()
{
    return QStringLiteral(DATEWICK_ATSPI_CLIENT);
}

QString serviceData(const char *name)
{
    return QStringLiteral(DATEWICK_SERVICE_DATA_DIR "/") + QLatin1String(name);
}

// The 15th exists in every month and so does the day after it, so both cells belong to the month
// shown at start.
QDate eventDay()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 15);
}

QString longDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::LongFormat);
}

// A day as its cell is named: today's says so first.
QString cellName(const QDate &date)
{
    return (date == QDate::currentDate() ? QStringLiteral("Today, ") : QString()) +
           longDate(date);
}

} // namespace

void TestAccessibility::initTestCase()
{
    QVERIFY(scratch.isValid());
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("needs an X server and a session bus (run through x11-session.sh and "
              "dbus-run-session)");
    // QProcess::execute() gives -2 when the client cannot be started and -1 when it crashes, so
    // demanding exactly 2 for process id 0 also rules out both of these.
    if (QProcess::execute(client(), {QStringLiteral("0")}) != 2)
        QSKIP("the AT-SPI client cannot run (python3-pyatspi and at-spi2-core)");
    // Tried with the same flags start() uses, so a system that forbids such namespaces skips the
    // tests instead of failing each of them.
    if (QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-Urm"), QStringLiteral("true")}) != 0)
        QSKIP("user and mount namespaces are not available here");
    // xcb_connect() reports a failure through a connection in an error state, so a pointer that is
    // not null proves nothing by itself.
    display = xcb_connect(nullptr, nullptr);
    QVERIFY(display && !xcb_connection_has_error(display));
    // Set in this process before any start(), which copies this environment for the program: the
    // password sealed here and the program reading it then see the same key.
    qputenv("DATEWICK_PASSWORD_KEY", "00112233445566778899aabbccddeeff");
}

void TestAccessibility::cleanupTestCase()
{
    // Still null when initTestCase() skipped before it connected.
    if (display)
        xcb_disconnect(display);
}

void TestAccessibility::cleanup()
{
    // After a test that ran to its end the process is already gone. `program` itself is null when
    // start() failed before creating it, and the server goes last so that it outlives its client.
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    server.reset();
}

// A failing QVERIFY returns from this function only, not from the test that called it. Every
// caller therefore has to check currentTestFailed() before it goes on, or it would work with a
// missing process or window.
void TestAccessibility::start(const QString &folder, const QByteArray &calendar)
{
    // The program trusts only the system's certificates: it runs in a mount
    // namespace whose /etc/ssl/certs holds the test CA.
    const QString certificates = scratch.filePath(QStringLiteral("certs"));
    if (!QFile::exists(certificates)) {
        QVERIFY(QDir().mkpath(certificates));
        QVERIFY(QFile::copy(serviceData("ca.pem"), certificates + QStringLiteral("/ca.pem")));
        // OpenSSL finds a certificate in a folder through a link named after the subject's hash;
        // rehash creates these links, without which ca.pem would not be found there.
        QCOMPARE(
            QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("rehash"), certificates}),
            0);
    }
    server = std::make_unique<TestServer>(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server->listen());
    // The replies are queued in the order the connection uses them: the login with its token, the
    // redirect that carries the session id, then the feed. They are queued for a calendar file
    // too, although the settings then name only that file.
    ScriptedReply login;
    login.body = "SID=s\nLSID=l\nAuth=token\n";
    server->enqueue(login);
    ScriptedReply session;
    session.headers = {{"X-Redirect-Location",
                        "https://host/calendar/feeds/default/private/full?gsessionid=a11y"}};
    server->enqueue(session);
    // The end date is exclusive: an event from the 15th to the 16th fills the 15th alone.
    // namesAndRoles() relies on this when it expects the cell of the 16th to be named by its date
    // and nothing more.
    const QByteArray day = eventDay().toString(Qt::ISODate).toLatin1();
    const QByteArray next = eventDay().addDays(1).toString(Qt::ISODate).toLatin1();
    ScriptedReply feed;
    feed.body = "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom' "
                "xmlns:gd='http://schemas.google.com/g/2005'><title>Feed</title>"
                "<entry><title>Dentist</title><gd:when startTime='" +
                day + "' endTime='" + next +
                "'/></entry><entry><title>Meeting</title><gd:when startTime='" + day +
                "' endTime='" + next + "'/></entry></feed>";
    server->enqueue(feed);

    QVERIFY(QDir().mkpath(folder + QStringLiteral("/home")));
    if (!calendar.isEmpty()) {
        const QString path = folder + QStringLiteral("/calendar.ics");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(calendar) == calendar.size());
        file.close();
        // The settings reach the disk at the latest when `ini` is destroyed at the end of this
        // block, which is before the program starts and reads them. The same holds for the other
        // branch.
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.beginWriteArray(QStringLiteral("Sources"));
        ini.setArrayIndex(0);
        ini.setValue(QStringLiteral("Kind"), QStringLiteral("ical"));
        ini.setValue(QStringLiteral("Address"), path);
        ini.setValue(QStringLiteral("TimedEvents"), true);
        ini.endArray();
    } else {
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Google/Username"), QStringLiteral("alice"));
        ini.setValue(QStringLiteral("Google/Password"), sealPassword(QStringLiteral("s3cret")));
        ini.setValue(QStringLiteral("Google/IsRemembered"), true);
    }
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Home and configuration folders inside the test's own folder keep the user's real settings
    // out of the run and the program's files out of the user's home.
    variables.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    variables.insert(QStringLiteral("DATEWICK_SERVICE_HOST"), server->authority());
    variables.insert(QStringLiteral("DATEWICK_MAIL_DOMAIN"), QStringLiteral("example.org"));
    // Makes Qt publish its objects on the accessibility bus without waiting for a screen reader to
    // be announced.
    variables.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    program = std::make_unique<QProcess>();
    program->setWorkingDirectory(folder);
    program->setProcessEnvironment(variables);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In the script "$0" is the program and "$1" the certificate folder, the two arguments after
    // it. unshare and sh each replace themselves by exec, so processId() remains the id of the
    // program itself, which the window search and the client depend on.
    program->start(QStringLiteral("unshare"),
                   {QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount --bind \"$1\" /etc/ssl/certs && exec \"$0\""),
                    QStringLiteral(DATEWICK_EXECUTABLE), certificates});
    QVERIFY(program->waitForStarted());
    // The search may print several ids, one to a line; the first is taken. An empty result means
    // that no visible window has the exact title yet, and the loop below asks again, assigning
    // `window` at each try.
    const auto findWindow = [this] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), QString::number(program->processId()),
                        QStringLiteral("--name"), QStringLiteral("^Calendar$")})
            .section(QLatin1Char('\n'), 0, 0);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(!(window = findWindow()).isEmpty(),
                              "the calendar window did not appear", patience);
}

// Each call runs the client anew and so gives a fresh snapshot. A line such as "push
// button\tClose" is split at its first tab only; any further tab stays in the name.
QList<QPair<QString, QString>> TestAccessibility::objects() const
{
    QList<QPair<QString, QString>> found;
    const QString text = run(client(), {QString::number(program->processId())});
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found.append({line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1)});
    return found;
}

bool TestAccessibility::hasObject(const QString &role, const QString &name) const
{
    return objects().contains(qMakePair(role, name));
}

// The program inherits this process's locale variables, so the month name is taken from the system
// locale here as well: "Month: May, choose another" in English.
QString TestAccessibility::monthCaption(const QDate &date) const
{
    return QStringLiteral("Month: %1, choose another")
        .arg(QLocale::system().monthName(date.month()));
}

// QProcess::terminate() sends SIGTERM, whose default action would end the process as a crash.
// Asking for a normal exit with code 0 therefore checks that the program handles the signal and
// shuts down by itself.
void TestAccessibility::terminate()
{
    program->terminate();
    QVERIFY(program->waitForFinished(patience));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

void TestAccessibility::namesAndRoles()
{
    start(scratch.filePath(QStringLiteral("names")));
    if (QTest::currentTestFailed())
        return;
    // The whole name has to match, so this waits until the feed has been fetched and both events
    // are in the cell. On the 15th itself the name also starts with "Today, ".
    const QString day = cellName(eventDay()) + QStringLiteral(", 2 events: Dentist, Meeting");
    QTRY_VERIFY2_WITH_TIMEOUT(hasObject(QStringLiteral("table cell"), day), qPrintable(day),
                              patience);

    // One snapshot serves all the checks below; running the client for each of them would be slow
    // and could mix different states.
    const QList<QPair<QString, QString>> all = objects();
    // The lambda records the failure together with everything that was seen and returns false,
    // because a failure inside it cannot end the test. The && chain stops at the first missing
    // object, and the caller then returns.
    const auto expect = [&all](const char *role, const QString &name) {
        const auto object = qMakePair(QString::fromLatin1(role), name);
        if (!all.contains(object)) {
            QStringList seen;
            for (const auto &entry : all)
                seen << entry.first + QLatin1Char(':') + entry.second;
            QTest::qFail(qPrintable(QStringLiteral("no %1 \"%2\" among %3")
                                        .arg(object.first, name, seen.join(QStringLiteral(" | ")))),
                         __FILE__, __LINE__);
            return false;
        }
        return true;
    };
    const QDate today = QDate::currentDate();
    const bool ok =
        expect("push button", QStringLiteral("Next month")) &&
        expect("push button", QStringLiteral("Previous month")) &&
        expect("push button", QStringLiteral("Close")) &&
        expect("push button", QStringLiteral("About")) &&
        expect("push button", QStringLiteral("Calendars")) &&
        expect("push button", monthCaption(today)) &&
        expect("push button", QStringLiteral("Year: %1, choose another").arg(today.year())) &&
        expect("push button", QStringLiteral("Today: %1, go to today").arg(longDate(today))) &&
        expect("table column header", QStringLiteral("Monday")) &&
        expect("table row header", QStringLiteral("Week %1").arg(eventDay().weekNumber())) &&
        expect("table cell", cellName(eventDay().addDays(1)));
    if (!ok)
        return;
    // No cell is read out as its bare digits.
    for (const auto &entry : all)
        QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(entry.second).hasMatch(),
                 qPrintable(entry.first + QLatin1Char(':') + entry.second));
    terminate();
}

void TestAccessibility::pressThroughTheClient()
{
    start(scratch.filePath(QStringLiteral("press")));
    if (QTest::currentTestFailed())
        return;
    const QDate today = QDate::currentDate();
    QTRY_VERIFY_WITH_TIMEOUT(hasObject(QStringLiteral("push button"), monthCaption(today)),
                             patience);

    QCOMPARE(QProcess::execute(
                 client(), {QString::number(program->processId()), QStringLiteral("Next month")}),
             0);
    // addMonths() shortens the day where it must, so the 31st of January leads to the end of
    // February and not into March.
    QTRY_VERIFY_WITH_TIMEOUT(
        hasObject(QStringLiteral("push button"), monthCaption(today.addMonths(1))), patience);
    terminate();
}

void TestAccessibility::keyboardAfterAClick()
{
    // A window of the user's own has the keyboard when the calendar comes up.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    const xcb_window_t own = xcb_generate_id(display);
    xcb_create_window(display, XCB_COPY_FROM_PARENT, own, screen->root, 500, 400, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(display, own);
    // xcb only buffers requests; without the flush the window might not exist on the server while
    // the loop below waits for it.
    xcb_flush(display);
    const QString ownId = QString::number(own);
    const auto viewable = [this, own] {
        // The reply is allocated with malloc and belongs to the caller, hence std::free; it is
        // null when the request fails.
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(display, xcb_get_window_attributes(display, own),
                                            nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    };
    // X refuses the input focus to a window that is not viewable yet, and mapping takes effect
    // later than the request, so this wait has to come before windowfocus.
    QTRY_VERIFY_WITH_TIMEOUT(viewable(), patience);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ownId});
    const auto focused = [] { return xdotool({QStringLiteral("getwindowfocus")}).trimmed(); };
    QCOMPARE(focused(), ownId);

    start(scratch.filePath(QStringLiteral("keyboard")));
    if (QTest::currentTestFailed())
        return;
    const QDate today = QDate::currentDate();
    // Up, named and faded in: by now a window that takes the focus has it.
    QTRY_VERIFY_WITH_TIMEOUT(hasObject(QStringLiteral("push button"), monthCaption(today)),
                             patience);
    // The calendar has appeared without taking the keyboard from the window that had it.
    QCOMPARE(focused(), ownId);

    // A click on a day gives the calendar the keyboard.
    const QString place = xdotool({QStringLiteral("getwindowgeometry"), window});
    const QRegularExpressionMatch at =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(place);
    QVERIFY2(at.hasMatch(), qPrintable(place));
    // A point inside the grid of days, counted from the window's top left corner. Which day lies
    // there depends on the month, so the test reads it from the focused object afterwards instead
    // of assuming one.
    const QPoint grid(at.captured(1).toInt() + 150, at.captured(2).toInt() + 120);
    xdotool({QStringLiteral("mousemove"), QString::number(grid.x()), QString::number(grid.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(focused(), window, patience);

    // The day under the click has the focus, and the arrows move it; a screen
    // reader hears the day that has it.
    const auto focusedObject = [this] {
        return run(client(), {QString::number(program->processId()), QStringLiteral("--focused")})
            .trimmed();
    };
    const QString clicked = focusedObject();
    QVERIFY2(clicked.startsWith(QLatin1String("table cell\t")), qPrintable(clicked));
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    // The key is handled in another process, so the old cell may be reported for a moment, or
    // something that is no cell; both conditions must hold before the result is used.
    QTRY_VERIFY2_WITH_TIMEOUT(focusedObject() != clicked &&
                                  focusedObject().startsWith(QLatin1String("table cell\t")),
                              qPrintable(focusedObject()), patience);
    // Gets the date back from the cell's name. In US English "Today, Wednesday, May 15, 2024, 2
    // events: Dentist, Meeting" loses its first 7 characters, and sections 0 to 2 between the
    // commas leave "Wednesday, May 15, 2024", which toDate() can read.
    QString clickedName = clicked.section(QLatin1Char('\t'), 1);
    if (clickedName.startsWith(QLatin1String("Today, ")))
        clickedName.remove(0, 7);
    const QDate clickedDay =
        QLocale::system().toDate(clickedName.section(QStringLiteral(", "), 0, 2),
                                 QLocale::LongFormat);
    QVERIFY2(clickedDay.isValid(), qPrintable(clicked));
    const QString moved = focusedObject();
    // Down moves by one week, to the cell below. Only the start of the name is compared, as the
    // events of that day may follow the date.
    QVERIFY2(moved.startsWith(QStringLiteral("table cell\t") + cellName(clickedDay.addDays(7))),
             qPrintable(moved));

    // The month shown is that of the focused day, which the arrow may have
    // carried into the next one.
    const QDate focusedDay = clickedDay.addDays(7);
    // Each step starts where the one before it ended, so their order matters. From the 22nd of May
    // 2024 the keys lead to June 2024, July 2024, July 2023 and then back to today's month.
    const struct
    {
        const char *key;
        QDate shown;
    } steps[] = {{"Next", focusedDay.addMonths(1)},
                 {"j", focusedDay.addMonths(2)},
                 {"shift+Prior", focusedDay.addMonths(2).addYears(-1)},
                 {"Home", today}};
    for (const auto &step : steps) {
        xdotool({QStringLiteral("key"), QLatin1String(step.key)});
        // Both captions are needed: the month alone could not tell July 2023 from July 2024.
        QTRY_VERIFY2_WITH_TIMEOUT(
            hasObject(QStringLiteral("push button"), monthCaption(step.shown)) &&
                hasObject(QStringLiteral("push button"),
                          QStringLiteral("Year: %1, choose another").arg(step.shown.year())),
            step.key, patience);
    }
    // Ctrl+Q ends it as the close button does.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")});
    QVERIFY(program->waitForFinished(patience));
    QCOMPARE(program->exitCode(), 0);
    // After an earlier failure this is not reached; the window then goes when cleanupTestCase()
    // closes the connection.
    xcb_destroy_window(display, own);
    xcb_flush(display);
}

// What comes next by the keyboard alone: `a` lists the coming days, a screen
// reader hears each event with its day, and Enter opens the one that has the
// focus whole.
void TestAccessibility::agendaAndEventByKeyboard()
{
    const QDate today = QDate::currentDate();
    const auto date = [](const QDate &day) { return day.toString(QStringLiteral("yyyyMMdd")).toLatin1(); };
    // Three events: one all day today, one tomorrow from 9:30 to 10:00, and one 20 days ahead that
    // the list must leave out. The times carry no zone and so mean local time, which lets the test
    // expect them unchanged whatever the zone.
    const QByteArray body =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
        "BEGIN:VEVENT\r\nUID:h\r\nDTSTART;VALUE=DATE:" + date(today) +
        "\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s\r\nDTSTART:" + date(today.addDays(1)) +
        "T093000\r\nDTEND:" + date(today.addDays(1)) + "T100000\r\nSUMMARY:Standup\r\n"
        "LOCATION:Room 4\r\nDESCRIPTION:Bring the <b>notes</b>\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:f\r\nDTSTART;VALUE=DATE:" + date(today.addDays(20)) +
        "\r\nSUMMARY:Far away\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    start(scratch.filePath(QStringLiteral("agenda")), body);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(
        hasObject(QStringLiteral("table cell"), cellName(today) + QStringLiteral(", 1 event: Holiday")),
        patience);

    // Shown without taking the focus: the window manager gives it, as a click would.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    QTRY_COMPARE_WITH_TIMEOUT(xdotool({QStringLiteral("getactivewindow")}).trimmed(), window,
                              patience);
    // Popups are not in the application's tree: a screen reader follows the focus into them.
    QProcess listener;
    listener.start(client(), {QString::number(program->processId()), QStringLiteral("--listen"),
                              QStringLiteral("8")});
    QVERIFY(listener.waitForStarted());
    // The client has to be listening before the first key is sent, or it would miss the focus
    // entering the list. These pauses are fixed because the listener's output is only read once it
    // has ended, which leaves nothing to poll.
    QTest::qWait(1500);
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    QTest::qWait(1500);
    // The first event has the focus; the next one is a step down, past tomorrow's heading.
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    QTest::qWait(1000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // The listener ends by itself; waiting for that ensures that its output is complete before it
    // is read.
    QTRY_COMPARE_WITH_TIMEOUT(listener.state(), QProcess::NotRunning, patience);
    const QStringList heard =
        QString::fromUtf8(listener.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString holiday = QStringLiteral("Today, All day, Holiday");
    // The times are written in the short format of the system locale, so the expected text follows
    // the machine's settings.
    const QString standup = QStringLiteral("Tomorrow, %1 – %2, Standup")
                                .arg(QLocale::system().toString(QTime(9, 30), QLocale::ShortFormat),
                                     QLocale::system().toString(QTime(10, 0), QLocale::ShortFormat));
    // Accepts a line that is exactly the text, or one that ends with it after a tab, as when a
    // role stands before the name.
    const auto said = [&heard](const QString &line) {
        return heard.contains(line) ||
               std::any_of(heard.cbegin(), heard.cend(),
                           [&line](const QString &h) { return h.endsWith(QLatin1Char('\t') + line); });
    };
    QVERIFY2(said(holiday) && said(standup), qPrintable(heard.join(QStringLiteral(" | "))));
    QVERIFY2(said(QStringLiteral("Event: Standup")), qPrintable(heard.join(QStringLiteral(" | "))));
    // Searched for as a part of the whole output, so the distant event is noticed in whatever
    // wording it might be read out.
    QVERIFY(!heard.join(QLatin1Char(' ')).contains(QStringLiteral("Far away")));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    terminate();
}

// This process draws nothing itself, so a core application is enough; the graphical one is the
// child process.
QTEST_GUILESS_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
