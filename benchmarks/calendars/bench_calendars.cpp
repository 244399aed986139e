// Ten calendar files of 2,000 events each against one file holding the same
// 20,000 events, in the real window: from the start-up connection to the marks
// of every calendar on the grid, a page never shown (two years on at once) and
// the next month once the engine is idle. Each layout runs in a process of its
// own, in turn, in a scratch folder; the figures are the medians over the runs.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "app/eventpresenter.h"
#include "app/process.h"
#include "benchmarks/support/benchmarkcalendar.h"
#include "calendars/calendarset.h"
#include "sources/eventsource.h"
#include "window/calendar.h"

namespace {

using BenchmarkCalendar::engineTicks;
using BenchmarkCalendar::median;
using BenchmarkCalendar::waitForIdleEngine;

constexpr int runs = 5;
constexpr int presses = 4;
constexpr int events = 20000;

// One process: the window with the calendars of Settings.ini. Prints one line
// per measure: its name and the times in milliseconds.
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
    auto *set = calendar.findChild<CalendarSet *>();
    if (!set)
        return 1;
    // Every calendar has answered the page asked last.
    QList<EventSource *> sources;
    std::map<EventSource *, bool> answered;
    const auto reset = [&] {
        for (auto &each : answered)
            each.second = false;
    };
    const auto allAnswered = [&] {
        if (sources.isEmpty())
            return false;
        for (const auto &each : answered) {
            if (!each.second)
                return false;
        }
        return true;
    };
    const auto watch = [&] {
        for (EventSource *source : set->findChildren<EventSource *>(Qt::FindDirectChildrenOnly)) {
            if (answered.count(source))
                continue;
            sources << source;
            answered[source] = false;
            QObject::connect(source, &EventSource::eventsAvailable, &calendar,
                             [&answered, source] { answered[source] = true; });
        }
    };
    // The set merges the page as the last calendar answers it, before the
    // answer reaches here: once all have, the grid has every calendar's marks.
    QElapsedTimer timer;
    timer.start();
    calendar.startSource();
    watch();
    while (!allAnswered()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        watch();
        if (timer.elapsed() > 120000)
            return 1;
    }
    calendar.repaint();
    const double startUp = timer.nsecsElapsed() / 1e6;

    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        reset();
        QElapsedTimer pressed;
        pressed.start();
        QTest::keyClick(&calendar, Qt::Key_PageDown, modifiers);
        while (!allAnswered())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        calendar.repaint();
        return pressed.nsecsElapsed() / 1e6;
    };
    std::vector<double> coldPages, nextPages;
    for (int i = 0; i < presses; ++i) {
        waitForIdleEngine();
        QTest::keyClick(&calendar, Qt::Key_PageDown, Qt::ShiftModifier);
        coldPages.push_back(press(Qt::ShiftModifier));
        waitForIdleEngine();
        nextPages.push_back(press(Qt::NoModifier));
    }
    const auto print = [](const char *name, const std::vector<double> &times) {
        std::printf("%s", name);
        for (const double time : times)
            std::printf(" %.2f", time);
        std::printf("\n");
    };
    print("startup", {startUp});
    print("cold", coldPages);
    print("next", nextPages);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("DATEWICK_BENCH_CHILD"))
        return measure(argc, argv);

    QCoreApplication application(argc, argv);
    QTemporaryDir scratch;
    QList<QByteArray> ten;
    for (int part = 0; part < 10; ++part)
        ten << BenchmarkCalendar::generated(events, part, 10);
    const QList<QByteArray> layouts[] = {{BenchmarkCalendar::generated(events)}, ten};
    std::map<QString, std::vector<double>> times[2];
    for (int run = 0; run < runs; ++run) {
        // In turn, so a drift of the machine's speed touches both alike.
        for (int l = 0; l < 2; ++l) {
            const QByteArray output = BenchmarkCalendar::runChildOverFiles(
                scratch.filePath(QStringLiteral("run-%1-%2").arg(run).arg(l)), layouts[l],
                QStringLiteral("calendars"));
            if (output.isEmpty()) {
                std::fprintf(stderr, "a measuring run failed\n");
                return 1;
            }
            BenchmarkCalendar::addTimes(output, times[l]);
        }
    }
    std::printf("%-40s %14s %14s %7s\n", "median, ms", "1 × 20,000", "10 × 2,000", "ratio");
    const struct
    {
        const char *key;
        const char *name;
    } rows[] = {{"startup", "start-up to every calendar's marks"},
                {"cold", "a page never shown (two years on)"},
                {"next", "the next month, engine idle"}};
    for (const auto &row : rows) {
        const double one = median(times[0][QString::fromLatin1(row.key)]);
        const double many = median(times[1][QString::fromLatin1(row.key)]);
        std::printf("%-40s %14.2f %14.2f %7.2f\n", row.name, one, many, one > 0 ? many / one : 0);
    }
    return 0;
}
