#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>

#include "tests/support/realprogram.h"
#include "tests/support/screengrab.h"

// The real program through XWayland under a Wayland compositor that ignores
// a client's moves and its window opacity (weston, sway), nested on a virtual
// X server (DATEWICK_TEST_HOST_DISPLAY) whose pointer and pixels are the
// user's. The program's windows are on the compositor's XWayland (DISPLAY).
class TestCompositors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void idleOpacityIsPaintedOverTheDesktop();
    void dragPopupAndStoredPlace();

private:
    void start(const QString &folder);
    QImage grab(const QRect &area) const;
    // The program's visible windows on XWayland other than the calendar.
    QStringList otherWindows() const;

    QTemporaryDir scratch;
    xcb_connection_t *host = nullptr;
    QProcessEnvironment hostTools;
    std::unique_ptr<QProcess> program;
    QString window;
};

namespace {

constexpr int patience = 20000;
const QColor panelColour(255, 255, 180);
const QColor popupColour(255, 255, 225);

QString xdotoolOn(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted() ||
        !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, patience)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

QRect geometry(const QString &window)
{
    return RealProgram::windowGeometry(window, patience);
}

QString number(int value)
{
    return QString::number(value);
}

// Whether `seen` is `wanted` within a few steps of rounding.
bool near(const QColor &seen, const QColor &wanted, int slack = 4)
{
    return qAbs(seen.red() - wanted.red()) <= slack &&
           qAbs(seen.green() - wanted.green()) <= slack &&
           qAbs(seen.blue() - wanted.blue()) <= slack;
}

// Under weston the nested compositor's window has, so far, not followed the
// pointer of xdotool in the suite (though it does by hand).
bool pointerStuck()
{
    return qEnvironmentVariable("DATEWICK_TEST_WM") == QLatin1String("weston");
}

QString describe(const QColor &colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

void TestCompositors::initTestCase()
{
    QVERIFY(scratch.isValid());
    const QString hostDisplay = qEnvironmentVariable("DATEWICK_TEST_HOST_DISPLAY");
    if (hostDisplay.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs a Wayland compositor nested on a virtual X server (run through "
              "x11-session.sh weston or sway)");
    host = xcb_connect(hostDisplay.toLocal8Bit().constData(), nullptr);
    QVERIFY(host && !xcb_connection_has_error(host));
    hostTools = QProcessEnvironment::systemEnvironment();
    hostTools.insert(QStringLiteral("DISPLAY"), hostDisplay);
    QVERIFY2(!xdotoolOn(hostTools, {QStringLiteral("version")}).isNull(), "xdotool is missing");
}

void TestCompositors::cleanupTestCase()
{
    if (host)
        xcb_disconnect(host);
}

void TestCompositors::cleanup()
{
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    window.clear();
}

QImage TestCompositors::grab(const QRect &area) const
{
    return ScreenGrab::grab(host, area);
}

QStringList TestCompositors::otherWindows() const
{
    const QStringList found =
        RealProgram::runTool(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), number(int(program->processId())),
                              QStringLiteral(".*")},
                             patience)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The program's own: X gives each client ids from a base of its own.
    constexpr uint clientBits = 0x1fffff;
    const uint base = window.toUInt() & ~clientBits;
    QStringList others;
    for (const QString &id : found) {
        if (id != window && (id.toUInt() & ~clientBits) == base && geometry(id).isValid())
            others.append(id);
    }
    return others;
}

void TestCompositors::start(const QString &folder)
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
        !(window = RealProgram::runTool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), number(int(program->processId())),
                                         QStringLiteral("--name"), QStringLiteral("^Calendar$")},
                                        patience)
                       .section(QLatin1Char('\n'), 0, 0))
             .isEmpty(),
        patience);
    QTRY_VERIFY_WITH_TIMEOUT(geometry(window).isValid(), patience);
}

// The compositor shows the window as it paints itself: away from the pointer
// the window's own yellow panel lies over the desktop at a tenth of its
// colour, under the pointer at its whole colour.
void TestCompositors::idleOpacityIsPaintedOverTheDesktop()
{
    xdotoolOn(hostTools,
              {QStringLiteral("mousemove"), QStringLiteral("1010"), QStringLiteral("700")});
    const QString folder = scratch.filePath(QStringLiteral("idle"));
    start(folder);
    if (QTest::currentTestFailed())
        return;
    // Settled where the compositor put it.
    QRect frame;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QRect now = geometry(window);
            const bool same = now == frame;
            frame = now;
            return same && now.isValid();
        }(),
        patience);
    // XWayland's pointer stays where the compositor last had it over an X
    // window, which may be where the new window opened: the pointer passes
    // over the window and leaves it.
    xdotoolOn(hostTools,
              {QStringLiteral("mousemove"), number(frame.center().x()), number(frame.center().y()),
               QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousemove"),
               QStringLiteral("1010"), QStringLiteral("700")});
    // Within the yellow panel, between its outline and the first text.
    const QPoint panel = frame.topLeft() + QPoint(11, frame.height() / 2);

    // The desktop's plain colour, far from the window and its shadow.
    const QColor desktop = grab(QRect(2, 760, 1, 1)).pixelColor(0, 0);
    const QColor idle((desktop.red() * 9 + panelColour.red()) / 10,
                      (desktop.green() * 9 + panelColour.green()) / 10,
                      (desktop.blue() * 9 + panelColour.blue()) / 10);
    QColor seen;
    QTRY_VERIFY2_WITH_TIMEOUT(
        near(seen = grab(QRect(panel, QSize(1, 1))).pixelColor(0, 0), idle),
        qPrintable(QStringLiteral("seen %1, wanted %2 over the desktop's %3")
                       .arg(describe(seen), describe(idle), describe(desktop))),
        patience);
    grab(frame.adjusted(-20, -20, 20, 20)).save(QStringLiteral("idle.png"));
    if (pointerStuck())
        QSKIP("weston's X11 backend takes no pointer from xdotool in this session");

    xdotoolOn(hostTools, {QStringLiteral("mousemove"), number(frame.center().x()),
                          number(frame.center().y())});
    QTRY_VERIFY2_WITH_TIMEOUT(
        near(seen = grab(QRect(panel, QSize(1, 1))).pixelColor(0, 0), panelColour),
        qPrintable(QStringLiteral("seen %1 under the pointer").arg(describe(seen))), patience);
}

// A drag moves the window (the compositor's own move, where it ignores the
// program's), a marked day's popup then opens beside its cell on the screen,
// and the place stored at the end is where the window is.
void TestCompositors::dragPopupAndStoredPlace()
{
    if (pointerStuck())
        QSKIP("weston's X11 backend takes no pointer from xdotool in this session");
    const QString folder = scratch.filePath(QStringLiteral("drag"));
    QVERIFY(QDir().mkpath(folder));
    // Every day marked, so that any cell of the grid opens a popup.
    const QString path = folder + QStringLiteral("/daily.ics");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray start =
        QDate::currentDate().addMonths(-2).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
               "BEGIN:VEVENT\r\nUID:daily@test\r\nDTSTART;VALUE=DATE:" +
               start +
               "\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Standup\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();
    QFile ini(folder + QStringLiteral("/Settings.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(RealProgram::defaultSettingsFile + "\n[Source]\nKind=ical\nAddress=" + path.toUtf8() +
              "\n");
    ini.close();

    xdotoolOn(hostTools,
              {QStringLiteral("mousemove"), QStringLiteral("1010"), QStringLiteral("700")});
    this->start(folder);
    if (QTest::currentTestFailed())
        return;
    QRect before;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QRect now = geometry(window);
            const bool same = now == before;
            before = now;
            return same && now.isValid();
        }(),
        patience);

    // Pressed on the clock line and moved in small steps, as a hand moves:
    // long enough for the program to see whether it is moved.
    const QPoint grip = before.topLeft() + QPoint(before.width() / 2, before.height() - 20);
    const QPoint offset(150, 120);
    const QPoint target = grip + offset;
    QStringList drag = {
        QStringLiteral("mousemove"), number(grip.x()),      number(grip.y()),
        QStringLiteral("sleep"),     QStringLiteral("0.3"), QStringLiteral("mousedown"),
        QStringLiteral("1")};
    for (int step = 1; step <= 30; ++step) {
        const QPoint at = grip + offset * step / 30;
        drag << QStringLiteral("mousemove") << number(at.x()) << number(at.y())
             << QStringLiteral("sleep") << QStringLiteral("0.03");
    }
    drag << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    xdotoolOn(hostTools, drag);
    QRect after;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QRect now = geometry(window);
            const bool same = now == after;
            after = now;
            return same && now.isValid() && now.topLeft() != before.topLeft();
        }(),
        patience);
    QVERIFY2(after.left() > before.left() && after.top() > before.top(),
             qPrintable(QStringLiteral("from %1,%2 to %3,%4 for a drag towards %5,%6")
                            .arg(before.left())
                            .arg(before.top())
                            .arg(after.left())
                            .arg(after.top())
                            .arg(target.x())
                            .arg(target.y())));

    // A day in the middle of the grid; its popup opens right of the cell,
    // at the cell's height.
    const QPoint day = after.topLeft() + QPoint(after.width() / 2, after.height() / 2 + 10);
    xdotoolOn(hostTools, {QStringLiteral("mousemove"), number(day.x()), number(day.y()),
                          QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                          QStringLiteral("1")});
    QStringList popups;
    QTRY_VERIFY_WITH_TIMEOUT(!(popups = otherWindows()).isEmpty(), patience);
    const QRect popup = geometry(popups.constFirst());
    QVERIFY2(popup.left() > day.x() && popup.left() - day.x() < 40 &&
                 qAbs(popup.top() - day.y()) < 40,
             qPrintable(QStringLiteral("popup at %1,%2 for a cell around %3,%4")
                            .arg(popup.left())
                            .arg(popup.top())
                            .arg(day.x())
                            .arg(day.y())));
    // Where the compositor shows it: its pale yellow on the screen.
    const QPoint inside = popup.topLeft() + QPoint(3, popup.height() - 3);
    QColor seen;
    QTRY_VERIFY2_WITH_TIMEOUT(
        near(seen = grab(QRect(inside, QSize(1, 1))).pixelColor(0, 0), popupColour),
        qPrintable(QStringLiteral("seen %1 in the popup").arg(describe(seen))), patience);
    grab(after.united(popup).adjusted(-20, -20, 20, 20)).save(QStringLiteral("popup.png"));
    xdotoolOn(hostTools, {QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(otherWindows().isEmpty(), patience);

    // The close button, top right.
    xdotoolOn(hostTools, {QStringLiteral("mousemove"), number(after.right() - 14),
                          number(after.top() + 18), QStringLiteral("sleep"), QStringLiteral("0.2"),
                          QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, patience);
    QCOMPARE(program->exitCode(), 0);
    QSettings stored(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Calendar/Position")).toPoint(), after.topLeft());
}

QTEST_GUILESS_MAIN(TestCompositors)
#include "tst_compositors.moc"
