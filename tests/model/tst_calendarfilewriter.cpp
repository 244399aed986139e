/*
 * Checks what CalendarFileWriter leaves on disk when one event change is applied to a real
 * calendar file. Qt Test calls init() before each test and each data row, so they start from a
 * fresh copy of household.ics. A test passes the writer the bytes it takes as read, a flag saying
 * whether they were read whole and an EventChange, then compares the returned status and the
 * file's bytes. Expected texts come from byte edits or from EventEditor, which also builds the
 * other program's version of the file.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "model/calendarfilewriter.h"
#include "model/eventeditor.h"

namespace {

using Status = CalendarFileWriter::Status;
using Kind = EventChange::Kind;

const QDateTime stamp(QDate(2024, 2, 1), QTime(8, 30), Qt::UTC);
const QString dentist = QStringLiteral("dentist@example.org");

// A missing fixture ends the run through qFatal, as an empty array would pass for an empty
// calendar in the tests.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Truncation matters for texts shorter than the old file, which would otherwise keep its tail. The
// file closes on return, so the next reader sees the bytes.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Starts from the draft as the text holds it, so the title is the sole difference. The uid must be
// in the text, as the optional is dereferenced at once.
EventChange retitle(const QByteArray &text, const QString &uid, const QString &title)
{
    EventChange change;
    change.kind = Kind::Change;
    change.uid = uid;
    change.draft = *EventEditor::draftOf(text, uid);
    change.draft.title = title;
    return change;
}

// Leaves kind and uid at their defaults; a test takes the UID of the new event from the writer's
// result.
EventChange newEvent(const QString &title)
{
    EventChange change;
    change.draft.title = title;
    change.draft.start = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    change.draft.end = change.draft.start.addSecs(3600);
    return change;
}

} // namespace

class TestCalendarFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void changeKeepsEveryOtherByte();
    void fileChangedSinceItWasRead_data();
    void fileChangedSinceItWasRead();
    void neverWritesWhatWasNotReadWhole_data();
    void neverWritesWhatWasNotReadWhole();
    void writeProblem();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

void TestCalendarFileWriter::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its directory, so
    // files and pipes of an earlier test are gone.
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath(QStringLiteral("household.ics"));
    put(path, fixture(QStringLiteral("household.ics")));
}

// One event changed in a file full of other components, X- properties and a
// trailer: every byte outside the event's lines that changed is the same, the
// file keeps its permissions, and a new event and a removal follow on it.
void TestCalendarFileWriter::changeKeepsEveryOtherByte()
{
    // Owner read and write plus group read is 0640, checked after the write: a writer that puts a
    // new file in place must carry the mode over.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QByteArray original = contents(path);
    QVERIFY(CalendarFileWriter::writeProblem(path).isEmpty());

    const CalendarFileWriter::Result changed = CalendarFileWriter::write(
        path, original, true, retitle(original, dentist, QStringLiteral("Dentist (check-up)")),
        stamp);
    QCOMPARE(changed.status, Status::Done);
    QByteArray expected = original;
    // The replacements are made in a copy of the event's own lines, as QByteArray::replace changes
    // each match and other components may hold the same stamps.
    const QByteArray before = EventEditor::componentsOf(original, dentist);
    QByteArray after = before;
    after
        .replace("SUMMARY;LANGUAGE=en-GB:Dentist\r\n",
                 "SUMMARY;LANGUAGE=en-GB:Dentist (check-up)\r\n")
        .replace("SEQUENCE:2\r\n", "SEQUENCE:3\r\n")
        .replace("DTSTAMP:20240101T090000Z", "DTSTAMP:20240201T083000Z")
        .replace("LAST-MODIFIED:20240101T090000Z", "LAST-MODIFIED:20240201T083000Z");
    expected.replace(before, after);
    QCOMPARE(contents(path), expected);
    QCOMPARE(changed.text, expected);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));

    const CalendarFileWriter::Result added = CalendarFileWriter::write(
        path, changed.text, true, newEvent(QStringLiteral("Plumber")), stamp);
    QCOMPARE(added.status, Status::Done);
    QVERIFY(EventEditor::uids(contents(path)).contains(added.uid));

    EventChange removal;
    removal.kind = Kind::Remove;
    removal.uid = added.uid;
    QCOMPARE(CalendarFileWriter::write(path, added.text, true, removal, stamp).status,
             Status::Done);
    // The zone the new event brought stays, as other events may use it now.
    QByteArray left = contents(path);
    const qsizetype zone = left.indexOf("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n");
    QVERIFY(zone > 0);
    // END:VTIMEZONE with its line end is 15 bytes, so the end line's index plus 15 minus zone is
    // the length of the whole component.
    left.remove(zone, left.indexOf("END:VTIMEZONE\r\n", zone) + 15 - zone);
    QCOMPARE(left, expected);
}

void TestCalendarFileWriter::fileChangedSinceItWasRead_data()
{
    QTest::addColumn<QByteArray>("meanwhile"); // what another program wrote
    QTest::addColumn<bool>("ours");            // a change of ours, else a new event
    QTest::addColumn<Status>("status");

    // Qt Test calls the data function before init() runs for its rows, so the text comes from the
    // fixture and not from path.
    const QByteArray original = fixture(QStringLiteral("household.ics"));
    const QByteArray other =
        EventEditor::apply(original, newEvent(QStringLiteral("Other's")), stamp).text;
    QTest::newRow("another event added") << other << true << Status::Done;
    QTest::newRow("another event added, ours new") << other << false << Status::Done;
    QTest::newRow("the event changed")
        << EventEditor::apply(original, retitle(original, dentist, QStringLiteral("Orthodontist")),
                              stamp)
               .text
        << true << Status::Changed;
    EventChange removal;
    removal.kind = Kind::Remove;
    removal.uid = dentist;
    QTest::newRow("the event removed")
        << EventEditor::apply(original, removal, stamp).text << true << Status::Changed;
}

void TestCalendarFileWriter::fileChangedSinceItWasRead()
{
    QFETCH(QByteArray, meanwhile);
    QFETCH(bool, ours);
    QFETCH(Status, status);

    // The text is kept before the overwrite, so the writer gets bytes that no longer match the
    // disk and has to judge the change against the new content.
    const QByteArray asRead = contents(path);
    put(path, meanwhile);
    const EventChange change = ours ? retitle(asRead, dentist, QStringLiteral("Dentist at 3"))
                                    : newEvent(QStringLiteral("Mine"));
    const CalendarFileWriter::Result result =
        CalendarFileWriter::write(path, asRead, true, change, stamp);
    QCOMPARE(result.status, status);
    if (status != Status::Done) {
        QCOMPARE(contents(path), meanwhile);
        QVERIFY(result.problem.contains(QLatin1String("household.ics")));
        return;
    }
    // The other program's change stays, and ours is on top of it.
    QCOMPARE(contents(path), result.text);
    // The fixture holds three UIDs and the other program added one: a change of ours leaves four,
    // a new event makes five.
    QCOMPARE(EventEditor::uids(result.text).size(),
             EventEditor::uids(meanwhile).size() + (ours ? 0 : 1));
    QVERIFY(result.text.contains(ours ? QByteArray("Dentist at 3") : QByteArray("SUMMARY:Mine")));
    QVERIFY(result.text.contains("SUMMARY:Other's"));
}

void TestCalendarFileWriter::neverWritesWhatWasNotReadWhole_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<bool>("readWhole");

    const QByteArray original = fixture(QStringLiteral("household.ics"));
    // These bytes are intact: the false flag alone has to bring the refusal.
    QTest::newRow("events set aside when read") << original << false;
    QByteArray cut = original;
    // Takes out the 14 bytes of the end line, so the VJOURNAL is never closed.
    cut.remove(cut.indexOf("END:VJOURNAL\r\n"), 14);
    QTest::newRow("a component cut short") << cut << true;
    QTest::newRow("the calendar cut short")
        << original.left(original.indexOf("END:VCALENDAR")) << true;
    QByteArray longLine = original;
    longLine.replace("X-MOZ-GENERATION:7", "X-MOZ-GENERATION:" + QByteArray((1 << 20) + 1, '7'));
    QTest::newRow("a line too long to read") << longLine << true;
}

void TestCalendarFileWriter::neverWritesWhatWasNotReadWhole()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, readWhole);
    put(path, onDisk);
    // The same bytes are on disk and passed as read, so the refusal cannot come from a mismatch.
    // The draft is taken from the whole fixture.
    const CalendarFileWriter::Result result = CalendarFileWriter::write(
        path, onDisk, readWhole,
        retitle(fixture(QStringLiteral("household.ics")), dentist, QStringLiteral("x")), stamp);
    QCOMPARE(result.status, Status::Incomplete);
    QVERIFY(!result.problem.isEmpty());
    QCOMPARE(contents(path), onDisk);
}

void TestCalendarFileWriter::writeProblem()
{
    QVERIFY(
        !CalendarFileWriter::writeProblem(dir->filePath(QStringLiteral("missing.ics"))).isEmpty());
    QVERIFY(!CalendarFileWriter::writeProblem(dir->path()).isEmpty());
    const QString fifo = dir->filePath(QStringLiteral("pipe.ics"));
    // A plain read-only or write-only open of a pipe waits for its other end, so a check that
    // opened it that way would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!CalendarFileWriter::writeProblem(fifo).isEmpty());
    const CalendarFileWriter::Result result =
        CalendarFileWriter::write(fifo, QByteArray(), true, newEvent(QStringLiteral("x")), stamp);
    QCOMPARE(result.status, Status::Refused);

    if (::geteuid() == 0)
        QSKIP("permissions do not bind root");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QVERIFY(!CalendarFileWriter::writeProblem(path).isEmpty());
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // The file is writable again but its directory is not, which writeProblem() must report as
    // well.
    QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(!CalendarFileWriter::writeProblem(path).isEmpty());
    // Write permission on the directory is needed to delete its entries when dir is destroyed.
    QVERIFY(
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QTEST_GUILESS_MAIN(TestCalendarFileWriter)
#include "tst_calendarfilewriter.moc"
