// One change written into a 20,000-event calendar file, against the safe
// writer alone writing the same bytes: what finding the event and editing its
// lines adds to the copy, the sync and the rename every write costs anyway.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "benchmarks/support/benchmarkcalendar.h"
#include "model/calendarfilewriter.h"
#include "model/eventeditor.h"
#include "settings/safefile.h"

namespace {

constexpr int eventCount = 20000;
constexpr int rounds = 21;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("big.ics"));
    QByteArray asRead = BenchmarkCalendar::generated(eventCount);
    QString problem;
    if (SafeFile::write(path, asRead, SafeFile::Mode::KeepExisting, &problem) !=
        SafeFile::Status::Done) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    // An event in the middle of the file, retitled each round.
    const QString uid = QStringLiteral("bench-10002@example.com");
    const std::optional<EventDraft> before = EventEditor::draftOf(asRead, uid);
    if (!before) {
        std::fprintf(stderr, "the event is not in the generated calendar\n");
        return 1;
    }
    std::vector<double> change;
    std::vector<double> plain;
    for (int round = 0; round < rounds; ++round) {
        EventChange edit;
        edit.kind = EventChange::Kind::Change;
        edit.uid = uid;
        edit.before = *before;
        edit.draft = *before;
        edit.draft.title = QStringLiteral("Retitled %1").arg(round);
        QElapsedTimer timer;
        timer.start();
        const CalendarFileWriter::Result written =
            CalendarFileWriter::write(path, asRead, true, edit);
        change.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (written.status != CalendarFileWriter::Status::Done) {
            std::fprintf(stderr, "%s\n", qPrintable(written.problem));
            return 1;
        }
        asRead = written.text;
        // The same bytes again, through the safe writer alone.
        timer.start();
        if (SafeFile::write(path, asRead, SafeFile::Mode::KeepExisting, &problem) !=
            SafeFile::Status::Done) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return 1;
        }
        plain.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double changeMedian = BenchmarkCalendar::median(change);
    const double plainMedian = BenchmarkCalendar::median(plain);
    std::printf("file of %d events, %.1f MiB, %d rounds (median ms)\n", eventCount,
                double(asRead.size()) / (1 << 20), rounds);
    std::printf("one change written      %8.2f\n", changeMedian);
    std::printf("safe writer, same bytes %8.2f\n", plainMedian);
    std::printf("ratio                   %8.2f\n", changeMedian / plainMedian);
    return 0;
}
