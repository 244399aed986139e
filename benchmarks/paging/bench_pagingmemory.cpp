// The memory the calendar engine keeps after paging far away and back: the
// real window with calendar files (one of 2,000 events, four of 2,000, one of
// 20,000) pages 120 months on, one Page Down at a time, each page waited for
// until its marks came, and 120 back, then rests. The resident memory and
// what the C library counts in use are read once the start has settled and
// again after the pages, each time once the engine thread has used no CPU
// for four seconds (its work in quiet moments done). Also the engine's CPU
// time in the first two seconds after the calendars started, and until the
// start settled. Each calendar kind runs
// in a process of its own, in turn, three times; the figures are medians.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "app/eventpresenter.h"
#include "app/process.h"
#include "benchmarks/support/benchmarkcalendar.h"
#include "calendars/calendarset.h"
#include "sources/eventsource.h"
#include "window/calendar.h"
#include "window/daystable.h"

namespace {

using BenchmarkCalendar::engineTicks;
using BenchmarkCalendar::median;

constexpr int runs = 3;
constexpr int months = 120;

// Until the engine thread has used no CPU for `milliseconds`.
void waitForQuietEngine(int milliseconds)
{
    qint64 before = engineTicks();
    for (int quiet = 0; quiet < milliseconds / 100;) {
        QTest::qWait(100);
        const qint64 now = engineTicks();
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

double inUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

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
    // The engine's CPU time over the first two seconds of the calendars.
    qint64 earlyTicks = -1;
    QTimer::singleShot(2000, &calendar, [&] { earlyTicks = engineTicks(); });
    calendar.startSource();
    auto *set = calendar.findChild<CalendarSet *>();
    auto *table = calendar.findChild<DaysTable *>();
    if (!set || !table)
        return 1;
    QDate answeredFor;
    QObject::connect(set, &EventSource::eventsAvailable, &calendar, [&](const EventList &events) {
        if (!events.isEmpty())
            answeredFor = table->dateOf(table->focusCell());
    });
    const auto shown = [&] { return table->dateOf(table->focusCell()); };
    if (!QTest::qWaitFor([&] { return answeredFor.isValid(); }, 60000))
        return 1;
    waitForQuietEngine(4000);
    const qint64 startTicks = engineTicks();
    const double startRss = residentMiB();
    const double startHeap = inUseMiB();

    const auto page = [&](Qt::Key key) {
        QTest::keyClick(&calendar, key);
        QElapsedTimer timer;
        timer.start();
        while (answeredFor != shown() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
    };
    for (int month = 0; month < months; ++month)
        page(Qt::Key_PageDown);
    const double farHeap = inUseMiB();
    for (int month = 0; month < months; ++month)
        page(Qt::Key_PageUp);
    waitForQuietEngine(4000);
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    std::printf("early-cpu %.0f\nstart-cpu %.0f\n", double(earlyTicks) * tick,
                double(startTicks) * tick);
    std::printf("start-rss %.2f\nafter-rss %.2f\nstart-heap %.2f\nafter-heap %.2f\nfar-heap %.2f\n",
                startRss, residentMiB(), startHeap, inUseMiB(), farHeap);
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
    const struct
    {
        const char *name;
        QList<QByteArray> bodies;
    } kinds[] = {
        {"one calendar of 2,000 events", {BenchmarkCalendar::generated(2000)}},
        {"four calendars of 2,000 events",
         {BenchmarkCalendar::generated(8000, 0, 4), BenchmarkCalendar::generated(8000, 1, 4),
          BenchmarkCalendar::generated(8000, 2, 4), BenchmarkCalendar::generated(8000, 3, 4)}},
        {"one calendar of 20,000 events", {BenchmarkCalendar::generated(20000)}},
    };
    constexpr int kindCount = int(sizeof kinds / sizeof kinds[0]);
    QMap<QString, std::vector<double>> values[kindCount];
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < kindCount; ++k) {
            const QByteArray output = BenchmarkCalendar::runChildOverFiles(
                scratch.filePath(QStringLiteral("run-%1-%2").arg(run).arg(k)), kinds[k].bodies,
                QStringLiteral("memory"));
            if (output.isEmpty()) {
                std::fprintf(stderr, "a measuring run failed\n");
                return 1;
            }
            BenchmarkCalendar::addTimes(output, values[k]);
        }
    }
    std::printf("medians of %d runs, engine CPU ms: in the first 2 s, until the start settled\n",
                runs);
    for (int k = 0; k < kindCount; ++k) {
        const auto get = [&](const char *key) { return median(values[k].value(key)); };
        std::printf("%-32s %6.0f %6.0f\n", kinds[k].name, get("early-cpu"), get("start-cpu"));
    }
    std::printf("medians of %d runs, MiB: resident at start, after %d months on and back (ratio);"
                " in use at start, %d months on, back\n",
                runs, months, months);
    for (int k = 0; k < kindCount; ++k) {
        const auto get = [&](const char *key) { return median(values[k].value(key)); };
        std::printf("%-32s RSS %6.1f -> %6.1f (%.2f)   in use %6.1f, %6.1f, %6.1f\n", kinds[k].name,
                    get("start-rss"), get("after-rss"), get("after-rss") / get("start-rss"),
                    get("start-heap"), get("far-heap"), get("after-heap"));
    }
    return 0;
}
