// Paging the real calendar window with a calendar file of 200 and of 20,000
// events: from the key press to the new page's marks on the cells and the
// window repainted. Each calendar size runs in a process of its own, started
// in turn from here in a scratch folder (the settings file is read from the
// working folder, first thing in main); the figures are the medians over the runs.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/eventpresenter.h"
#include "app/process.h"
#include "benchmarks/support/benchmarkcalendar.h"
#include "engine/engineclient.h"
#include "sources/eventsource.h"
#include "window/calendar.h"
#include "window/daystable.h"

namespace {

using BenchmarkCalendar::engineTicks;
using BenchmarkCalendar::median;
using BenchmarkCalendar::stamp;
using BenchmarkCalendar::waitForIdleEngine;

constexpr int runs = 3;

constexpr int presses = 6;

// One process: the window with the calendar file named in Settings.ini.
// Prints one line per measure: its name and the times in milliseconds.
int measure(int argc, char *argv[])
{
    // As the program makes them first: the settings of the working folder.
    Process process({QString::fromLocal8Bit(argv[0])});
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    Calendar calendar(new EventPresenter);
    calendar.show();
    if (!QTest::qWaitForWindowExposed(&calendar))
        return 1;
    calendar.startSource();
    auto *source = calendar.findChild<EventSource *>();
    auto *table = calendar.findChild<DaysTable *>();
    auto *leaving = calendar.findChild<QLabel *>(QStringLiteral("leavingGrid"));
    if (!source || !table || !leaving)
        return 1;
    QDate answeredFor;
    // Every page of both calendars has marks: an empty answer is the page shown at once with
    // what is known, before its marks come.
    QObject::connect(source, &EventSource::eventsAvailable, &calendar,
                     [&](const EventList &events) {
                         if (!events.isEmpty())
                             answeredFor = table->dateOf(table->focusCell());
                     });
    const auto shown = [&] { return table->dateOf(table->focusCell()); };
    if (!QTest::qWaitFor([&] { return answeredFor.isValid(); }, 60000))
        return 1;
    const auto *client = source->findChild<EngineClient *>();

    // The page is known ahead when the next month's page is.
    const auto settled = [&] {
        const QDate month = shown().addMonths(1);
        const QDate start = QDate(month.year(), month.month(), 1);
        const QDate first = start.addDays(1 - start.dayOfWeek());
        return !leaving->isVisible() && client->isKnown({0}, first, first.addDays(42), true);
    };
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&calendar, Qt::Key_PageDown, modifiers);
        while (answeredFor != shown())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        calendar.repaint();
        return timer.nsecsElapsed() / 1e6;
    };

    const auto wait = [](const auto &condition) {
        if (!QTest::qWaitFor(condition, 60000))
            std::fprintf(stderr, "the window did not settle\n");
    };
    std::vector<double> farPages, coldPages, beyondPages, nextPages, nextAtOnce;
    for (int i = 0; i < presses; ++i) {
        // A year on: a page never shown, within what the engine made ready.
        wait(settled);
        waitForIdleEngine();
        farPages.push_back(press(Qt::ShiftModifier));
        // The next month once the page shown has been answered and the
        // engine has had its idle time.
        wait(settled);
        waitForIdleEngine();
        nextPages.push_back(press(Qt::NoModifier));
        // The next month right after the page came with its marks: the
        // engine is still working out the pages around it.
        wait([&] { return !leaving->isVisible(); });
        nextAtOnce.push_back(press(Qt::NoModifier));
        // Two years on at once: a page never shown, within what is made ready now.
        wait(settled);
        waitForIdleEngine();
        QTest::keyClick(&calendar, Qt::Key_PageDown, Qt::ShiftModifier);
        coldPages.push_back(press(Qt::ShiftModifier));
        // Four years on at once: beyond the three years made ready around the page shown.
        wait(settled);
        waitForIdleEngine();
        for (int year = 0; year < 3; ++year)
            QTest::keyClick(&calendar, Qt::Key_PageDown, Qt::ShiftModifier);
        beyondPages.push_back(press(Qt::ShiftModifier));
    }
    const auto print = [](const char *name, const std::vector<double> &times) {
        std::printf("%s", name);
        for (const double time : times)
            std::printf(" %.2f", time);
        std::printf("\n");
    };
    print("far", farPages);
    print("cold", coldPages);
    print("beyond", beyondPages);
    print("next", nextPages);
    print("next-at-once", nextAtOnce);
    std::fflush(stdout);
    return 0;
}

// One process with a hostile calendar: from the start to the window shown,
// then a key press 300 ms after the source was started (the engine busy with
// the calendar) until the next month is on the grid and repainted, and the
// engine thread's CPU time over the following second.
int measureHostile(int argc, char *argv[])
{
    // As the program makes them first: the settings of the working folder.
    Process process({QString::fromLocal8Bit(argv[0])});
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    Calendar calendar(new EventPresenter);
    calendar.show();
    if (!QTest::qWaitForWindowExposed(&calendar))
        return 1;
    const double up = sinceStart.nsecsElapsed() / 1e6;
    calendar.startSource();
    auto *table = calendar.findChild<DaysTable *>();
    if (!table)
        return 1;
    QTest::qWait(300);
    const QDate before = table->dateOf(table->focusCell());
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&calendar, Qt::Key_PageDown);
    while (table->dateOf(table->focusCell()) == before)
        QCoreApplication::processEvents();
    calendar.repaint();
    const double answered = timer.nsecsElapsed() / 1e6;
    const qint64 ticks = engineTicks();
    QTest::qWait(1000);
    std::printf("up %.2f\nanswered %.2f\nbusy %.0f\n", up, answered,
                double(engineTicks() - ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK)));
    std::fflush(stdout);
    return 0;
}

// A calendar of 2,000 ordinary events with one hostile event among them.
QByteArray hostileCalendar(int kind)
{
    const QByteArray today = stamp(QDate::currentDate());
    const QByteArray hostile =
        kind == 0 ? "BEGIN:VEVENT\r\nUID:never@example.com\r\nDTSTART:" + today +
                        "T090000Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=0,30;BYDAY=MO;BYMONTH=2;"
                        "BYMONTHDAY=31\r\nSUMMARY:Never\r\nEND:VEVENT\r\n"
                  : "BEGIN:VEVENT\r\nUID:long@example.com\r\nDTSTART;VALUE=DATE:" + today +
                        "\r\nSUMMARY:" + QByteArray(8 * 1024 * 1024, 'x') + "\r\nEND:VEVENT\r\n";
    QByteArray body = BenchmarkCalendar::generated(2000);
    return body.insert(body.lastIndexOf("END:VCALENDAR"), hostile);
}

// Runs a child in a fresh folder with `body` as its calendar file; its output.
QByteArray runChild(const QString &folder, const QByteArray &body, bool hostile)
{
    QDir().mkpath(folder + QStringLiteral("/home"));
    const QString path = folder + QStringLiteral("/calendar.ics");
    QFile calendarFile(path);
    calendarFile.open(QIODevice::WriteOnly);
    calendarFile.write(body);
    calendarFile.close();
    QFile settingsFile(folder + QStringLiteral("/Settings.ini"));
    settingsFile.open(QIODevice::WriteOnly);
    settingsFile.write("[Calendar]\nPosition=@Point(10 10)\nSize=@Size(350 250)\n"
                       "[Source]\nKind=ical\nAddress=" +
                       path.toUtf8() + "\nTimedEvents=true\n");
    settingsFile.close();

    // A child left with a busy engine ends at once all the same: that is measured too.
    return BenchmarkCalendar::runChild(folder, hostile ? QStringLiteral("hostile")
                                                       : QStringLiteral("paging"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariable("DATEWICK_BENCH_CHILD") == QLatin1String("hostile"))
        return measureHostile(argc, argv);
    if (qEnvironmentVariableIsSet("DATEWICK_BENCH_CHILD"))
        return measure(argc, argv);

    QCoreApplication application(argc, argv);
    QTemporaryDir scratch;
    // "hostile" alone runs only the hostile calendars.
    const bool paging = QCoreApplication::arguments().value(1) != QLatin1String("hostile");
    const int sizes[] = {200, 20000};
    QMap<QString, std::vector<double>> times[2];
    for (int run = 0; paging && run < runs; ++run) {
        for (int s = 0; s < 2; ++s) {
            const QByteArray output =
                runChild(scratch.filePath(QStringLiteral("run-%1-%2").arg(run).arg(s)),
                         BenchmarkCalendar::generated(sizes[s]), false);
            if (output.isEmpty()) {
                std::fprintf(stderr, "a measuring run failed\n");
                return 1;
            }
            BenchmarkCalendar::addTimes(output, times[s]);
        }
    }
    if (paging)
        std::printf("%-44s %10s %10s %7s\n", "median, ms", "200", "20,000", "ratio");
    const struct
    {
        const char *key;
        const char *name;
    } rows[] = {{"far", "a year on (never shown, made ready)"},
                {"cold", "two years on at once (never shown)"},
                {"beyond", "four years on at once (never shown)"},
                {"next", "next month, once the page is answered"},
                {"next-at-once", "next month, at once after the marks"}};
    if (paging) {
        for (const auto &row : rows) {
            const double small = median(times[0].value(QLatin1String(row.key)));
            const double large = median(times[1].value(QLatin1String(row.key)));
            std::printf("%-44s %10.2f %10.2f %7.2f\n", row.name, small, large, large / small);
        }
    }

    const char *hostileNames[] = {"a rule libical never finishes", "an 8 MiB unfolded line"};
    std::printf("\n%-34s %12s %14s %16s\n", "hostile calendar", "window up", "key answered",
                "engine CPU, 1 s");
    for (int kind = 0; kind < 2; ++kind) {
        const QByteArray output = runChild(scratch.filePath(QStringLiteral("hostile-%1").arg(kind)),
                                           hostileCalendar(kind), true);
        QMap<QByteArray, QByteArray> values;
        for (const QByteArray &line : output.split('\n'))
            values.insert(line.split(' ').value(0), line.split(' ').value(1));
        std::printf("%-34s %9s ms %11s ms %13s ms\n", hostileNames[kind],
                    values.value("up").constData(), values.value("answered").constData(),
                    values.value("busy").constData());
    }
    return 0;
}
