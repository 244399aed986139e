// Discovery plus the marks of the first page from a local Radicale holding
// 1,000 events in two calendars, then paging and a refresh: wall time and the
// requests that reached the server for each step.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "sources/caldav/caldavsource.h"
#include "support/radicaleserver.h"

// Lets measure() read the event list back from the QVariant in which QSignalSpy keeps a signal's
// argument.
Q_DECLARE_METATYPE(EventList)

namespace {

const QString user = QStringLiteral("bench");
const QString password = QStringLiteral("bench-password");

// 500 events over 2027: most one-day, every tenth a weekly series of ten with
// an override, every seventh timed in a named zone.
QByteArray calendarBody(const QString &name, int seed)
{
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick bench//EN\r\n"
                      "X-WR-CALNAME:" +
                      name.toUtf8() + "\r\n";
    const QDate start(2027, 1, 1);
    for (int i = 0; i < 500; ++i) {
        // 7 and 365 share no factor, so the first 365 events fall on different days and the other
        // 135 go round again, all starting within 2027. With seed 0, event 53 gives 371 % 365 = 6,
        // which is 7 January.
        const QDate day = start.addDays((i * 7 + seed) % 365);
        // The calendar's name keeps the UIDs of the two calendars apart. An override below must
        // repeat its series' UID to belong to it.
        const QByteArray uid = name.toUtf8() + '-' + QByteArray::number(i) + "@bench";
        const QByteArray date = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        body += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\n";
        if (i % 7 == 3)
            body += "DTSTART;TZID=Europe/Berlin:" + date +
                    "T093000\r\nDTEND;TZID=Europe/Berlin:" + date + "T103000\r\n";
        else
            body += "DTSTART;VALUE=DATE:" + date + "\r\n";
        if (i % 10 == 0)
            body += "RRULE:FREQ=WEEKLY;COUNT=10\r\n";
        body += "SUMMARY:Event " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
        // A RECURRENCE-ID must have the same value type as the series' DTSTART, and this one is a
        // plain date, so timed series such as event 10 get no override. That leaves 43 of the 50
        // series with one.
        if (i % 10 == 0 && i % 7 != 3) {
            // The second occurrence is moved by one day: for event 0 of the calendar with seed 0,
            // 8 January becomes 9 January.
            const QByteArray moved = day.addDays(7).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            const QByteArray to = day.addDays(8).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            body += "BEGIN:VEVENT\r\nUID:" + uid +
                    "\r\nDTSTAMP:20261201T000000Z\r\n"
                    "RECURRENCE-ID;VALUE=DATE:" +
                    moved + "\r\nDTSTART;VALUE=DATE:" + to + "\r\nSUMMARY:Moved " +
                    QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
        }
    }
    return body + "END:VCALENDAR\r\n";
}

// The two lists gain one value per round for the median. The counts are overwritten, so the table
// shows those of the last round.
struct Step
{
    const char *name;
    QList<double> ms;
    QList<double> serverMs;
    int propfinds = 0;
    int reports = 0;
    int events = 0;
};

// Time Radicale spent answering, as its log reports it for each request.
double serverTime(const QByteArray &log)
{
    static const QRegularExpression line(
        QStringLiteral("response status for .* in ([0-9.]+) seconds"));
    double seconds = 0;
    QRegularExpressionMatchIterator it = line.globalMatch(QString::fromUtf8(log));
    while (it.hasNext())
        seconds += it.next().captured(1).toDouble();
    // Seconds to milliseconds: two requests logged at 0.012 and 0.030 give 42.
    return seconds * 1000;
}

double median(QList<double> values)
{
    // Sorts its own copy, so the step keeps its values in round order. Five values give the third,
    // an even number the upper of the middle two. An empty list is not allowed; at least one round
    // runs, so none comes.
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    // Must come before the cache folder is looked up: each round deletes that folder, and test
    // mode keeps it apart from the user's real cache.
    QStandardPaths::setTestModeEnabled(true);
    // Text that is no number reads as 0 and is raised to one round, as is a negative number.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    RadicaleServer server;
    QString why;
    if (!server.addUser(user, password, &why) || !server.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    for (const auto &[path, name, seed] :
         {std::make_tuple("/bench/work/", "Work", 0), std::make_tuple("/bench/home/", "Home", 3)}) {
        if (server.send("PUT", QLatin1String(path), user, password,
                        calendarBody(QLatin1String(name), seed), "text/calendar") != 201) {
            std::fprintf(stderr, "could not fill %s\n", path);
            return 1;
        }
    }

    Step steps[] = {{"discovery + first page (Jan 2027)", {}, {}},
                    {"next page (Feb 2027)", {}, {}},
                    {"back to the first page", {}, {}},
                    {"refresh, nothing changed", {}, {}}};
    // Both pages span 42 days, first and last included, and start on a Monday. They share 1 to 7
    // February.
    const QDate pages[][2] = {{QDate(2026, 12, 28), QDate(2027, 2, 7)},
                              {QDate(2027, 2, 1), QDate(2027, 3, 14)}};

    for (int round = 0; round < rounds; ++round) {
        // An empty cache folder and a new source make every round begin with a full discovery; the
        // later steps of the round build on what that source has fetched.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
        CalDavSource source(server.url(), user, password, true);
        QSignalSpy events(&source, &CalDavSource::eventsAvailable);
        QSignalSpy status(&source, &CalDavSource::statusChanged);
        const auto measure = [&](Step &step, auto action, bool expectEvents) {
            // The log mark and both spies are reset before the clock starts, so that nothing from
            // the step before is counted in this one.
            server.markLog();
            events.clear();
            status.clear();
            QElapsedTimer timer;
            timer.start();
            action();
            if (expectEvents) {
                // Events may be delivered while action() still runs; waiting then would look for a
                // second delivery and could time out.
                if (events.isEmpty() && !events.wait(60000))
                    qFatal("no events: %s", qPrintable(source.lastError()));
            } else if (!status.wait(60000)) {
                qFatal("no answer: %s", qPrintable(source.lastError()));
            }
            // The clock is read before the log is searched, which keeps that work out of the
            // measured time.
            step.ms << timer.nsecsElapsed() / 1e6;
            step.serverMs << serverTime(server.log());
            step.propfinds = server.requestCount("PROPFIND");
            step.reports = server.requestCount("REPORT");
            // Takes the last delivery of the step; -1 stands for none, which the table prints as
            // "none sent", unlike a delivered list of 0 events.
            step.events =
                events.isEmpty() ? -1 : int(events.last().at(0).value<EventList>().size());
        };
        measure(
            steps[0],
            [&] {
                source.start();
                source.requestEvents(pages[0][0], pages[0][1]);
            },
            true);
        measure(
            steps[1], [&] { source.requestEvents(pages[1][0], pages[1][1]); }, true);
        measure(
            steps[2], [&] { source.requestEvents(pages[0][0], pages[0][1]); }, true);
        // A refresh that finds nothing new need not deliver events, so this step ends at the first
        // status change instead.
        measure(
            steps[3], [&] { source.refresh(); }, false);
    }

    QTextStream out(stdout);
    out << "rounds: " << rounds << "\n";
    out << "| Step | Median wall time | Radicale's time, summed over requests | PROPFIND | REPORT "
           "| Events delivered |\n|---|---|---|---|---|---|\n";
    for (const Step &step : steps)
        out << "| " << step.name << " | " << QString::number(median(step.ms), 'f', 1) << " ms | "
            << QString::number(median(step.serverMs), 'f', 1) << " ms | " << step.propfinds << " | "
            << step.reports << " | "
            << (step.events < 0 ? QStringLiteral("none sent") : QString::number(step.events))
            << " |\n";
    return 0;
}
