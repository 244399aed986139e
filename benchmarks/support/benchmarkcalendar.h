#pragma once

// What the model, paging and several-calendars benchmarks share: the calendar
// they generate, the engine thread's CPU time that tells when its idle work
// is done, and the measuring child processes of the window benchmarks.

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/calendarengine.h"

namespace BenchmarkCalendar {

inline QByteArray stamp(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// `count` events over seven years around today: a quarter all-day, half
// timed, a quarter repeating (weekly without end, weekly until a year later,
// daily ten times, monthly, yearly), without the details a service writes.
// With `parts` above 1 only every parts-th event from `part` on: the parts
// together hold the same events as the whole. The timed events are in
// Europe/Berlin, which `zone` defines.
inline QByteArray
generated(int count, int part = 0, int parts = 1,
          const QByteArray &zone =
              "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\n"
              "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
              "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
              "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
              "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
              "END:STANDARD\r\nEND:VTIMEZONE\r\n")
{
    QByteArray body =
        "BEGIN:VCALENDAR\r\nPRODID:-//Datewick benchmark//EN\r\nVERSION:2.0\r\n" + zone;
    const QDate origin = QDate::currentDate().addYears(-4);
    const int span = 7 * 365;
    for (int n = part; n < count; n += parts) {
        const QDate day = origin.addDays(qint64(n) * span / count);
        body += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(n) + "@example.com\r\n";
        body += "SUMMARY:Event number " + QByteArray::number(n) + "\r\n";
        if (n % 4 == 1) {
            body += "DTSTART;VALUE=DATE:" + stamp(day) + "\r\n";
        } else if (n % 4 == 2) {
            body += "DTSTART;TZID=Europe/Berlin:" + stamp(day) + "T100000\r\nDURATION:PT1H\r\n";
        } else if (n % 4 == 3) {
            body += "DTSTART:" + stamp(day) + "T223000Z\r\nDURATION:PT2H\r\n";
        } else {
            const int kind = (n / 4) % 5;
            body += kind == 4 ? "DTSTART;VALUE=DATE:" + stamp(day) + "\r\n"
                              : "DTSTART;TZID=Europe/Berlin:" + stamp(day) + "T090000\r\n";
            const QByteArray rules[] = {
                "FREQ=WEEKLY", "FREQ=WEEKLY;UNTIL=" + stamp(day.addYears(1)) + "T080000Z",
                "FREQ=DAILY;COUNT=10", "FREQ=MONTHLY;BYDAY=2TU", "FREQ=YEARLY"};
            body += "RRULE:" + rules[kind] + "\r\n";
        }
        body += "END:VEVENT\r\n";
    }
    return body + "END:VCALENDAR\r\n";
}

// The CPU time the engine's thread has used so far, in clock ticks.
inline qint64 engineTicks()
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "calendar engine")
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
        // After the name: state is field 3, utime 14 and stime 15.
        return fields.value(12).toLongLong() + fields.value(13).toLongLong();
    }
    return -1;
}

// Until the engine has no months left to make ready in quiet moments and has
// used no CPU for a while: its idle work is done.
inline void waitForIdleEngine()
{
    if (!QTest::qWaitFor([] { return !CalendarEngine::instance()->hasIdleWork(); }, 120000))
        std::fprintf(stderr, "the engine did not finish its idle work\n");
    qint64 before = engineTicks();
    for (int quiet = 0; quiet < 3;) {
        QTest::qWait(100);
        const qint64 now = engineTicks();
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs this benchmark again as a child in `folder`, whose Settings.ini it
// reads, with DATEWICK_BENCH_CHILD set to `role` and the offscreen platform
// unless another is set; its output, or empty when it failed.
inline QByteArray runChild(const QString &folder, const QString &role)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DATEWICK_BENCH_CHILD"), role);
    environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return QByteArray();
    return child.readAllStandardOutput();
}

// Writes the calendar files `bodies` into `folder`, with a Settings.ini that
// lists them (timed events shown, the window at its usual size), and runs the
// child there as runChild() does.
inline QByteArray runChildOverFiles(const QString &folder, const QList<QByteArray> &bodies,
                                    const QString &role)
{
    QDir().mkpath(folder + QStringLiteral("/home"));
    QByteArray list = "[Sources]\nsize=" + QByteArray::number(bodies.size()) + "\n";
    for (int i = 0; i < bodies.size(); ++i) {
        const QString path = folder + QStringLiteral("/calendar-%1.ics").arg(i + 1);
        QFile calendarFile(path);
        calendarFile.open(QIODevice::WriteOnly);
        calendarFile.write(bodies.at(i));
        calendarFile.close();
        const QByteArray n = QByteArray::number(i + 1);
        list += n + "\\Kind=ical\n" + n + "\\Address=" + path.toUtf8() + "\n";
    }
    QFile settingsFile(folder + QStringLiteral("/Settings.ini"));
    settingsFile.open(QIODevice::WriteOnly);
    settingsFile.write("[Calendar]\nPosition=@Point(10 10)\nSize=@Size(350 250)\n"
                       "[Source]\nTimedEvents=true\n" +
                       list);
    settingsFile.close();
    return runChild(folder, role);
}

// Adds a child's lines, each a measure's name and its times, to `times`.
template <typename Times> void addTimes(const QByteArray &output, Times &times)
{
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        for (qsizetype f = 1; f < fields.size(); ++f)
            times[QString::fromLatin1(fields.first())].push_back(fields.at(f).toDouble());
    }
}

} // namespace BenchmarkCalendar
