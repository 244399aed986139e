// Opening what comes next beside opening a day's popup, in the real calendar
// window with four calendar files of 2,000 events each: from the key press
// (`a`, or Enter on a day with events) to the popup shown with its list and
// painted. The agenda's days are kept by the window as the calendars answer
// them, so it opens in the frame of the key press, as a known day does; the
// figures are the medians over the runs, each in a process of its own.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

#include "app/eventpresenter.h"
#include "app/process.h"
#include "benchmarks/support/benchmarkcalendar.h"
#include "window/agendapopup.h"
#include "window/calendar.h"
#include "window/daypopup.h"
#include "window/daystable.h"
#include "window/token.h"

namespace {

using BenchmarkCalendar::median;
using BenchmarkCalendar::waitForIdleEngine;

constexpr int runs = 3;
constexpr int presses = 10;
constexpr int calendars = 4;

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
    auto *table = calendar.findChild<DaysTable *>();
    if (!table)
        return 1;
    // Every calendar read, and the engine done with its idle work.
    const auto marked = [&] {
        int days = 0;
        for (const Token *token : table->findChildren<Token *>())
            days += !token->eventsToolTip().isEmpty();
        return days > 20;
    };
    if (!QTest::qWaitFor(marked, 60000))
        return 1;
    QTest::qWait(500);
    waitForIdleEngine();

    // A day of the month shown, after today, that holds events: Enter opens its popup.
    const QDate today = QDate::currentDate();
    int steps = 0;
    QWidget *day = nullptr;
    for (int ahead = 1; ahead < 20 && !day; ++ahead) {
        QTest::keyClick(&calendar, Qt::Key_Right);
        ++steps;
        auto *cell = qobject_cast<Token *>(table->focusCell());
        if (cell && !cell->eventsToolTip().isEmpty() && table->dateOf(cell) != today)
            day = cell;
    }
    if (!day)
        return 1;

    std::vector<double> agenda, dayPopup, sameFrame;
    for (int i = 0; i < presses; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&calendar, Qt::Key_A);
        auto *popup = calendar.findChild<AgendaPopup *>();
        // Shown, with its list, before the event loop turned once.
        sameFrame.push_back(popup && popup->isVisible() &&
                                    popup->findChild<QTreeWidget *>()->topLevelItemCount() > 0
                                ? 1
                                : 0);
        if (popup)
            popup->repaint();
        agenda.push_back(timer.nsecsElapsed() / 1e6);
        if (popup)
            popup->hide();
        QTest::qWait(20);

        timer.restart();
        QTest::keyClick(day, Qt::Key_Return);
        auto *list = table->findChild<DayPopup *>();
        if (list)
            list->repaint();
        dayPopup.push_back(timer.nsecsElapsed() / 1e6);
        if (list)
            list->hide();
        QTest::qWait(20);
    }
    const auto print = [](const char *name, const std::vector<double> &times) {
        std::printf("%s", name);
        for (const double time : times)
            std::printf(" %.3f", time);
        std::printf("\n");
    };
    print("agenda", agenda);
    print("day", dayPopup);
    print("same-frame", sameFrame);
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
    QMap<QString, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        QList<QByteArray> bodies;
        for (int c = 0; c < calendars; ++c)
            bodies << BenchmarkCalendar::generated(2000 * calendars, c, calendars);
        const QByteArray output = BenchmarkCalendar::runChildOverFiles(
            scratch.filePath(QStringLiteral("run-%1").arg(run)), bodies, QStringLiteral("agenda"));
        if (output.isEmpty()) {
            std::fprintf(stderr, "a measuring run failed\n");
            return 1;
        }
        BenchmarkCalendar::addTimes(output, times);
    }
    const std::vector<double> frames = times.value(QStringLiteral("same-frame"));
    int inFrame = 0;
    for (const double frame : frames)
        inFrame += frame > 0;
    std::printf("%-46s %10s\n", "median, ms (4 calendars of 2,000 events)", "");
    std::printf("%-46s %10.2f\n", "coming up (a), key press to painted",
                median(times.value(QStringLiteral("agenda"))));
    std::printf("%-46s %10.2f\n", "a day's popup (Enter), key press to painted",
                median(times.value(QStringLiteral("day"))));
    std::printf("%-46s %7d of %d\n", "agenda shown in the key press's frame", inFrame,
                int(frames.size()));
    return 0;
}
