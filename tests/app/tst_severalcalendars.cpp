/*
 * Runs the calendar program against four sources and judges it from outside, by the pixels it
 * draws and the settings it leaves behind. The test fills two local CalDAV servers, a holiday file
 * and a scripted service with events on separate days, names all four in a settings file and
 * starts the program in that folder. Once each source's colour shows in the grid, pixel counts are
 * kept as a baseline. Then one server stops, two other sources gain an event, and fresh counts are
 * compared with that baseline.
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
#include <cstdlib>
#include <memory>

#include "settings/passwordsealing.h"
#include "support/radicaleserver.h"
#include "support/testserver.h"
#include "tests/support/realprogram.h"
#include "tests/support/screengrab.h"

// Every kind of calendar at once in the real program on a real X desktop: two
// CalDAV accounts, each on a Radicale of its own, a calendar file and the
// classic account, each marking its days in its own colour; one server that
// goes away leaves the others updating.
class TestSeveralCalendars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyKindTogether();

private:
    QImage grab(const QRect &area) const;
    // The grid of the window, below the header and above the clock line.
    QImage grid() const;

    QTemporaryDir scratch;
    xcb_connection_t *display = nullptr;
    // A member rather than a local, because a failed check returns from the test at once and
    // cleanup() must still be able to end the process.
    std::unique_ptr<QProcess> program;
    // The X window id as xdotool prints it. grid() depends on it, so it can only be used after the
    // search in the test has found the window.
    QString window;
};

namespace {

using RealProgram::patience;

// Each pair of these colours differs by more than 100 in at least one channel, far beyond the
// tolerance of pixelsOf(), so no pixel counts for two calendars. Work and club, for example, are
// 136 apart in blue.
const QColor workColor(0x1f, 0x5f, 0xc4);
const QColor clubColor(0x1e, 0x8a, 0x3c);
const QColor holidayColor(0x8e, 0x3f, 0xc8);
const QColor classicColor(0xe0, 0x6a, 0x00);

using RealProgram::run;
using RealProgram::xdotool;

QString serviceData(const char *name)
{
    return QStringLiteral(DATEWICK_SERVICE_DATA_DIR "/") + QLatin1String(name);
}

QByteArray day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// DTEND is exclusive, so the end is `days` after the start: two days from the 6th give DTEND on
// the 8th and cover the 6th and 7th. The block ends with a line break, which lets several events
// be joined by plain concatenation.
QByteArray vevent(const QByteArray &uid, const QDate &start, int days, const QByteArray &title)
{
    return "BEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:" + day(start) +
           "\r\nDTEND;VALUE=DATE:" + day(start.addDays(days)) + "\r\nSUMMARY:" + title +
           "\r\nEND:VEVENT\r\n";
}

// `events` takes one or more finished vevent() blocks. With an empty `name` the X-WR-CALNAME line
// is left out altogether rather than written without a value.
QByteArray calendar(const QByteArray &events, const QByteArray &name = QByteArray())
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n" +
           (name.isEmpty() ? QByteArray() : "X-WR-CALNAME:" + name + "\r\n") + events +
           "END:VCALENDAR\r\n";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening for writing alone empties a file that already exists. A short write counts as a
    // failure too, and the file is closed when `file` goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The classic service's feed: one all-day event.
ScriptedReply classicFeed(const QDate &date)
{
    ScriptedReply feed;
    feed.body = "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom' "
                "xmlns:gd='http://schemas.google.com/g/2005'><title>Feed</title>"
                "<entry><title>Rehearsal</title><gd:when startTime='" +
                date.toString(Qt::ISODate).toLatin1() + "' endTime='" +
                date.addDays(1).toString(Qt::ISODate).toLatin1() + "'/></entry></feed>";
    return feed;
}

// How many pixels come close to `color`: the marks are drawn antialiased.
int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // All three channels must lie within 23 of the wanted value. For the club's red of 30
            // that means 7 to 53.
            if (qAbs(pixel.red() - color.red()) < 24 && qAbs(pixel.green() - color.green()) < 24 &&
                qAbs(pixel.blue() - color.blue()) < 24)
                ++count;
        }
    }
    return count;
}

} // namespace

void TestSeveralCalendars::initTestCase()
{
    QVERIFY(scratch.isValid());
    // A skip here skips the whole test case, so what the machine lacks is reported as a skip and
    // not as a failure. `display` is still null at this point, which is why the cleanup functions
    // check it.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run through x11-session.sh)");
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    if (QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-Urm"), QStringLiteral("true")}) != 0)
        QSKIP("user and mount namespaces are not available here");
    display = xcb_connect(nullptr, nullptr);
    // xcb_connect() hands back a connection object even when connecting failed, so the error state
    // has to be asked for as well.
    QVERIFY(display && !xcb_connection_has_error(display));
    QVERIFY2(!xdotool({QStringLiteral("version")}).isNull(), "xdotool is missing");
    // A fixed key, so that the program unseals what this process sealed.
    qputenv("DATEWICK_PASSWORD_KEY", "00112233445566778899aabbccddeeff");
}

void TestSeveralCalendars::cleanupTestCase()
{
    if (display)
        xcb_disconnect(display);
}

void TestSeveralCalendars::cleanup()
{
    // The picture is taken before the program is killed, while its window can still be on the
    // screen.
    if (QTest::currentTestFailed() && display)
        grab(QRect(0, 0, 1 << 15, 1 << 15))
            .save(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".png"));
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
}

QImage TestSeveralCalendars::grab(const QRect &area) const
{
    return ScreenGrab::grab(display, area);
}

QImage TestSeveralCalendars::grid() const
{
    const QRect frame = RealProgram::windowGeometry(window, patience);
    // Cuts 13 pixels off the left and 34 off the right, 44 off the top and another 44 off the
    // bottom. A window of 350 by 250 leaves an area of 303 by 162.
    return grab(QRect(frame.x() + 13, frame.y() + 13 + 25 + 6, frame.width() - 13 - 34,
                      frame.height() - 2 * 13 - 2 * 25 - 2 * 6));
}

void TestSeveralCalendars::everyKindTogether()
{
    // Days of this month away from today, whose own look would cover a mark.
    const QDate today = QDate::currentDate();
    // Starts on the 16th while today is the 14th or earlier, otherwise on the 1st. The largest
    // offset below is 12, so the events fall on the 16th to 28th or the 1st to 13th: inside even a
    // February, and never on today.
    const QDate first = QDate(today.year(), today.month(), 1).addDays(today.day() <= 14 ? 15 : 0);
    const QDate workDay = first.addDays(1);
    const QDate clubDay = first.addDays(3);
    const QDate holidayDay = first.addDays(5);
    const QDate classicDay = first.addDays(8);
    const QDate laterWorkDay = first.addDays(10);
    const QDate laterHolidayDay = first.addDays(12);

    QString why;
    RadicaleServer work;
    RadicaleServer club;
    // The user is added before the server starts, and `why` carries the reason of whichever step
    // failed.
    QVERIFY2(work.addUser(QStringLiteral("alice"), QStringLiteral("a-pass"), &why) &&
                 work.start(&why),
             qPrintable(why));
    QVERIFY2(club.addUser(QStringLiteral("bob"), QStringLiteral("b-pass"), &why) &&
                 club.start(&why),
             qPrintable(why));
    QVERIFY(work.makeCalendar(QStringLiteral("alice"), QStringLiteral("a-pass"),
                              QStringLiteral("/alice/work/"), QStringLiteral("Work")));
    QVERIFY(work.put(QStringLiteral("alice"), QStringLiteral("a-pass"),
                     QStringLiteral("/alice/work/a.ics"),
                     calendar(vevent("a", workDay, 1, "Review"))));
    QVERIFY(club.makeCalendar(QStringLiteral("bob"), QStringLiteral("b-pass"),
                              QStringLiteral("/bob/club/"), QStringLiteral("Club")));
    QVERIFY(club.put(QStringLiteral("bob"), QStringLiteral("b-pass"),
                     QStringLiteral("/bob/club/b.ics"),
                     calendar(vevent("b", clubDay, 1, "Match"))));

    const QString folder = scratch.filePath(QStringLiteral("together"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/home")));
    const QString holidays = folder + QStringLiteral("/holidays.ics");
    const QByteArray holidayBreak = vevent("h", holidayDay, 2, "Break");
    QVERIFY(writeFile(holidays, calendar(holidayBreak, "Holidays")));

    TestServer classic(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(classic.listen());
    // Queued in the order of the conversation: login, session, then the feed. Eight equal copies
    // leave room for the feed being asked for more than once.
    classic.enqueue(classicLoginAccepted());
    classic.enqueue(classicSessionOpened());
    for (int reply = 0; reply < 8; ++reply)
        classic.enqueue(classicFeed(classicDay));

    // Written by hand, as a user without the dialog would.
    {
        // The inner block matters: QSettings writes its file at the latest when it is destroyed,
        // so the settings are on disk before the program starts.
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.beginWriteArray(QStringLiteral("Sources"));
        // The order here becomes the array index, and the check at the end expects the club at
        // index 1. An empty password or name means that its keys are not written at all.
        const struct
        {
            const char *kind;
            QString address;
            const char *username;
            const char *password;
            const char *name;
            QColor color;
        } entries[] = {
            {"caldav", work.url().toString(), "alice", "a-pass", "", workColor},
            {"caldav", club.url().toString(), "bob", "b-pass", "Club", clubColor},
            {"ical", QUrl::fromLocalFile(holidays).toString(), "", "", "", holidayColor},
            {"google", QString(), "carol", "c-pass", "", classicColor},
        };
        int index = 0;
        for (const auto &entry : entries) {
            ini.setArrayIndex(index++);
            ini.setValue(QStringLiteral("Kind"), QLatin1String(entry.kind));
            ini.setValue(QStringLiteral("Address"), entry.address);
            ini.setValue(QStringLiteral("Username"), QLatin1String(entry.username));
            if (*entry.password) {
                ini.setValue(QStringLiteral("Password"),
                             sealPassword(QLatin1String(entry.password)));
                ini.setValue(QStringLiteral("IsRemembered"), true);
            }
            if (*entry.name)
                ini.setValue(QStringLiteral("Name"), QLatin1String(entry.name));
            ini.setValue(QStringLiteral("Color"), entry.color.name());
            ini.setValue(QStringLiteral("Shown"), true);
        }
        ini.endArray();
    }

    // The program trusts only the system's certificates: it runs in a mount
    // namespace whose /etc/ssl/certs holds the test CA.
    const QString certificates = scratch.filePath(QStringLiteral("certs"));
    QVERIFY(QDir().mkpath(certificates));
    QVERIFY(QFile::copy(serviceData("ca.pem"), certificates + QStringLiteral("/ca.pem")));
    // OpenSSL finds a CA in a directory by a file name made from the subject's hash. Rehashing
    // creates those links; the copied ca.pem alone would not be found.
    QCOMPARE(QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("rehash"), certificates}),
             0);
    // Taken after initTestCase() has set the password key, so the program inherits the key that
    // sealed the passwords above.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    variables.insert(QStringLiteral("DATEWICK_SERVICE_HOST"), classic.authority());
    variables.insert(QStringLiteral("DATEWICK_MAIL_DOMAIN"), QStringLiteral("example.org"));
    variables.insert(QStringLiteral("DATEWICK_TRANSFER_TIMEOUT_MS"), QStringLiteral("3000"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("750")});
    program = std::make_unique<QProcess>();
    // Settings.ini was written into this folder, and the program is pointed to it by its working
    // directory alone.
    program->setWorkingDirectory(folder);
    program->setProcessEnvironment(variables);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // `-U` and `-r` map the user to root in a new user namespace, which is what permits the bind
    // mount in the new mount namespace. In the shell, `$0` is the program and `$1` the certificate
    // directory. Since `exec` replaces the shell, the process id stays that of this QProcess, and
    // the window search and the signal check below rely on that.
    program->start(QStringLiteral("unshare"),
                   {QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount --bind \"$1\" /etc/ssl/certs && exec \"$0\""),
                    QStringLiteral(DATEWICK_EXECUTABLE), certificates});
    // This only proves that `unshare` was started; a failed mount shows up as a window that never
    // appears.
    QVERIFY(program->waitForStarted());
    // The condition assigns `window` anew on each try. If several ids are printed, the first line
    // is taken.
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(program->processId()),
                            QStringLiteral("--name"), QStringLiteral("^Calendar$")})
                       .section(QLatin1Char('\n'), 0, 0))
             .isEmpty(),
        "the calendar window did not appear", patience);

    // Each calendar marks its day in its own colour; the days keep their maroon number.
    const auto colours = {workColor, clubColor, holidayColor, classicColor};
    // The lambda is called again at each poll, and one picture serves all the colour checks of
    // that poll. All four marks must be there at the same moment.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage shown = grid();
            for (const QColor &colour : colours) {
                if (pixelsOf(shown, colour) < 4)
                    return false;
            }
            return ScreenGrab::maroonPixels(shown) > 60;
        }(),
        patience);
    grab(RealProgram::windowGeometry(window, patience))
        .save(QStringLiteral("several-calendars.png"));
    // The baseline is taken while all four sources are drawn. An added event must raise its
    // colour's count above it, and the stopped server's count must not fall below it.
    const int clubMarks = pixelsOf(grid(), clubColor);
    const int workMarks = pixelsOf(grid(), workColor);
    const int holidayMarks = pixelsOf(grid(), holidayColor);

    // The club's server goes away; the file and the other account go on updating.
    club.stop();
    QVERIFY(work.put(QStringLiteral("alice"), QStringLiteral("a-pass"),
                     QStringLiteral("/alice/work/c.ics"),
                     calendar(vevent("c", laterWorkDay, 1, "Retro"))));
    // Written beside it and renamed over it, as editors save.
    QVERIFY(writeFile(
        holidays + QStringLiteral(".new"),
        calendar(holidayBreak + vevent("i", laterHolidayDay, 1, "Bridge day"), "Holidays")));
    // QFile::rename() does not overwrite an existing file, so the old one is removed first. For a
    // moment there is no holiday file at all, and the program has to cope with that gap.
    QVERIFY(QFile::remove(holidays));
    QVERIFY(QFile::rename(holidays + QStringLiteral(".new"), holidays));
    // Checked before the menu is used, so the new day has to appear without a manual refresh. The
    // old break is still in the file, so the marked days grow from two to three.
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(grid(), holidayColor) > holidayMarks, patience);

    // Refresh events, the first entry of the right-click menu once a calendar is there.
    const QRect frame = RealProgram::windowGeometry(window, patience);
    // Button 3 is the right one. The point lies inside the grid, which begins 13 pixels from the
    // left and 44 from the top of the window.
    xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 100),
             QString::number(frame.y() + 120), QStringLiteral("click"), QStringLiteral("3")});
    // The menu needs time to open, or the keys that follow would not reach it.
    QTest::qWait(500);
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("750")});
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(grid(), workColor) > workMarks, patience);
    // The club's calendar keeps its last copy.
    QTest::qWait(1000);
    // The refresh has already brought in the other account's new event by now, and the pause gives
    // a loss of the club's marks time to show.
    QVERIFY(pixelsOf(grid(), clubColor) >= clubMarks);
    grab(frame).save(QStringLiteral("several-calendars-one-server-gone.png"));

    // Without a handler in place SIGTERM would end the process by its default action, and the
    // clean exit checked below could not happen.
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catchesSignal(program->processId(), SIGTERM), patience);
    program->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, patience);
    QCOMPARE(program->exitCode(), 0);
    // Nothing changed in the list: the hand-written settings stay as they were.
    QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    // Read only after the program has ended, so that anything it saves on exit is included.
    QCOMPARE(ini.beginReadArray(QStringLiteral("Sources")), 4);
    ini.setArrayIndex(1);
    QCOMPARE(ini.value(QStringLiteral("Name")).toString(), QStringLiteral("Club"));
    QCOMPARE(ini.value(QStringLiteral("Color")).toString(), clubColor.name());
    ini.endArray();
}

QTEST_MAIN(TestSeveralCalendars)
#include "tst_severalcalendars.moc"
