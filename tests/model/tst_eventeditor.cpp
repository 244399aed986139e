/*
 * Checks EventEditor, which applies one EventChange to the text of a calendar and returns the new
 * text, by reading its output back in several ways. marks() parses the text with CalendarData and
 * shows what lands on which day, draftOf() gives the form's values back, and byte comparisons show
 * that the rest of the text was left alone. The usual path is a draft, a change built from it,
 * apply() with a fixed stamp, then these checks. The last test goes the other way round and starts
 * from a parsed event, as a user opening it would. Expected local times hold for Berlin.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <functional>

#include "model/calendardata.h"
#include "model/componentsplitter.h"
#include "model/contentlines.h"
#include "model/eventeditor.h"
#include "model/zonetable.h"

// Runs in Europe/Berlin: timed events are written with its TZID.
namespace {

using Repeat = EventDraft::Repeat;
using Kind = EventChange::Kind;

// Passed to apply() as the time of writing. stampText below is the same moment in iCalendar form,
// so the two have to be changed together.
const QDateTime stamp(QDate(2024, 2, 1), QTime(8, 30), Qt::UTC);
const QByteArray stampText = "20240201T083000Z";

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(DATEWICK_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The year is fixed to 2024 and the time is local, so apply() has to name the system zone when it
// writes the event.
QDateTime local(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// "day|HH:mm|title" of what the calendar model reads in the text, timed events
// included, of the events whose title holds `title`.
QStringList marks(const QByteArray &text, const QDate &first, const QDate &last,
                  const QString &title)
{
    // CalendarData does the reading, not EventEditor, so a text the editor alone understands would
    // not pass. A text that cannot be read comes back as a single line with the error, which
    // matches no expected list and shows the reason in the failure.
    CalendarData data;
    QString error;
    if (!data.add(text, &error))
        return {QStringLiteral("unreadable: ") + error};
    QStringList lines;
    for (const Event &event : data.events(first, last, true)) {
        // An empty title is contained in each title, so passing QString() lists the events
        // unfiltered.
        if (!event.title().contains(title))
            continue;
        QString line = event.date().toString(Qt::ISODate) + QLatin1Char('|');
        // All-day events have no valid time and get no time field: "2024-03-20|Trip" against
        // "2024-03-14|15:00|Dentist".
        if (event.time().isValid())
            line += event.time().toString(QStringLiteral("HH:mm|"));
        lines << line + event.title();
    }
    return lines;
}

// The unfolded content lines of a text, as written.
QStringList contentLines(QByteArrayView text)
{
    QStringList lines;
    // The colon between parameters and value is put back by hand; the parameters bring their own
    // leading semicolon, which gives lines such as "DTSTART;VALUE=DATE:20240314".
    for (const ContentLines::Line &line : ContentLines::read(text))
        lines << QString::fromUtf8(line.name + line.params + ':' + line.value);
    return lines;
}

// The names of the lines only one of the two texts holds.
QStringList changedNames(QByteArrayView before, QByteArrayView after)
{
    // Lines found in both texts are cancelled in pairs, so a line that occurs twice before and
    // once after still counts as changed. Going backwards keeps removeAt() from shifting indexes
    // not yet visited.
    QStringList removed = contentLines(before), added = contentLines(after);
    for (qsizetype i = removed.size() - 1; i >= 0; --i) {
        if (added.removeOne(removed[i]))
            removed.removeAt(i);
    }
    QStringList names;
    for (const QString &line : removed + added) {
        // Cuts the name at the first semicolon or colon. SEQUENCE:2 before and SEQUENCE:3 after
        // both remain from the pairing and give the one name SEQUENCE.
        const QString name = line.section(QRegularExpression(QStringLiteral("[;:]")), 0, 0);
        if (!names.contains(name))
            names << name;
    }
    // Sorted so that the order of the lines in the file plays no part; expected lists must be
    // sorted too.
    names.sort();
    return names;
}

// The text with the VTIMEZONE of `tzid` taken out.
QByteArray withoutZone(QByteArray text, const QByteArray &tzid)
{
    // Matches CRLF texts with TZID directly after the BEGIN line. A text without such a zone is
    // returned unchanged, so callers need not know whether the edit added one.
    const qsizetype begin = text.indexOf("BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\n");
    if (begin < 0)
        return text;
    const QByteArray end = "END:VTIMEZONE\r\n";
    // The length runs from the BEGIN line to the end of the first END line after it, line end
    // included, so the neighbours on both sides close up without a gap.
    return text.remove(begin, text.indexOf(end, begin) + end.size() - begin);
}

// Every physical line of `text` fits in 75 octets.
qsizetype longestLine(QByteArrayView text)
{
    qsizetype longest = 0;
    // The sizes are in bytes, as the limit is in octets: an umlaut counts as two in UTF-8.
    for (const QByteArrayView line : QByteArray(text.toByteArray()).split('\n'))
        longest = std::max(longest, QByteArrayView(line).trimmed().size());
    return longest;
}

// The zone of the event is that of the QDateTimes passed in: local() gives the system zone, a
// QTimeZone gives its own.
EventDraft draft(const QString &title, const QDateTime &start, const QDateTime &end,
                 Repeat repeat = Repeat::Never, int reminder = EventDraft::NoReminder)
{
    EventDraft d;
    d.title = title;
    d.start = start;
    d.end = end;
    d.repeat = repeat;
    d.reminderMinutes = reminder;
    return d;
}

// The last day is inclusive here: an event of one day has the same midnight as start and end. In
// the file DTEND is the day after, as the "all day" row of changeRewritesOnlyWhatChanged_data()
// shows.
EventDraft allDay(const QString &title, const QDate &first, const QDate &last,
                  Repeat repeat = Repeat::Never)
{
    EventDraft d =
        draft(title, QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)), repeat);
    d.allDay = true;
    return d;
}

// The occurrence stays invalid for changes of a whole event; for one occurrence it is that
// occurrence's original start. The before member is left at its default.
EventChange change(Kind kind, const QString &uid, const EventDraft &d = EventDraft(),
                   const QDateTime &occurrence = QDateTime())
{
    EventChange c;
    c.kind = kind;
    c.uid = uid;
    c.draft = d;
    c.occurrence = occurrence;
    return c;
}

// UIDs of events in household.ics that the tests edit: a single appointment, a weekly series with
// one changed occurrence, and an all-day event every two weeks.
const QString dentist = QStringLiteral("dentist@example.org");
const QString yoga = QStringLiteral("yoga@example.org");
const QString bins = QStringLiteral("fortnightly@example.org");

} // namespace

// Qt Test keeps data columns as meta-types, so these types have to be known to QMetaType for
// addColumn and QFETCH. The macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(EventDraft)
Q_DECLARE_METATYPE(EventChange)
Q_DECLARE_METATYPE(std::function<void(EventDraft &)>)

class TestEventEditor : public QObject
{
    Q_OBJECT

private slots:
    void createsEventsThatReadBack_data();
    void createsEventsThatReadBack();
    void writtenZoneMatchesTheZone_data();
    void writtenZoneMatchesTheZone();
    void changeRewritesOnlyWhatChanged_data();
    void changeRewritesOnlyWhatChanged();
    void keepsWhatTheFormCannotShow();
    void occurrences_data();
    void occurrences();
    void removingTheSeriesTakesItsOverrides();
    void refusals_data();
    void refusals();
    void organisedByOthers_data();
    void organisedByOthers();
    void eachMarkOpensItsOwnOccurrence_data();
    void eachMarkOpensItsOwnOccurrence();
};

void TestEventEditor::createsEventsThatReadBack_data()
{
    // An empty text stands for a new resource; otherwise the event is added to the given calendar.
    // The dates bound the range in which marks() looks.
    QTest::addColumn<QByteArray>("into");
    QTest::addColumn<EventDraft>("draft");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("expected");

    const QByteArray file = fixture(QStringLiteral("household.ics"));
    EventDraft dentistDraft =
        draft(QStringLiteral("Dentist"), local(3, 14, 15), local(3, 14, 16), Repeat::Never, 15);
    // Comma, semicolon, backslash and line break have a meaning in iCalendar text and are escaped
    // there. They must come back as typed when the draft is read again.
    dentistDraft.location = QStringLiteral("Surgery, High Street; first floor");
    dentistDraft.notes = QStringLiteral("Bring the card\\form.\nSecond line");
    QTest::newRow("timed, a new resource")
        << QByteArray() << dentistDraft << QDate(2024, 3, 14) << QDate(2024, 3, 14)
        << QStringList{QStringLiteral("2024-03-14|15:00|Dentist")};
    // The range is a day wider than the trip at both ends, so a mark on the 19th or the 23rd, from
    // a wrong DTEND, would show.
    QTest::newRow("all-day over three days, into a file")
        << file << allDay(QStringLiteral("Trip"), QDate(2024, 3, 20), QDate(2024, 3, 22))
        << QDate(2024, 3, 19) << QDate(2024, 3, 23)
        << QStringList{QStringLiteral("2024-03-20|Trip"), QStringLiteral("2024-03-21|Trip"),
                       QStringLiteral("2024-03-22|Trip")};
    // Berlin changes to summer time on 31 March 2024. The choir stays at 19:30 on the wall, which
    // is 18:30 UTC on 28 March and 17:30 UTC on 4 April; a rule expanded in UTC would move the
    // last mark to 20:30.
    QTest::newRow("weekly across the change to summer time")
        << file
        << draft(QStringLiteral("Choir"), local(3, 21, 19, 30), local(3, 21, 21), Repeat::Weekly,
                 60)
        << QDate(2024, 3, 1) << QDate(2024, 4, 7)
        << QStringList{QStringLiteral("2024-03-21|19:30|Choir"),
                       QStringLiteral("2024-03-28|19:30|Choir"),
                       QStringLiteral("2024-04-04|19:30|Choir")};
    // The 31st: months without one are left out, as the rule says.
    QTest::newRow("monthly on the 31st")
        << file
        << draft(QStringLiteral("Rent"), local(1, 31, 9), local(1, 31, 9, 15), Repeat::Monthly, 0)
        << QDate(2024, 1, 1) << QDate(2024, 4, 30)
        << QStringList{QStringLiteral("2024-01-31|09:00|Rent"),
                       QStringLiteral("2024-03-31|09:00|Rent")};
    // The event starts in 2023 and is read in 2024, a leap year: the range holds 29 February, and
    // the mark must still fall on 1 March.
    QTest::newRow("yearly all-day, a new resource")
        << QByteArray()
        << allDay(QStringLiteral("Birthday"), QDate(2023, 3, 1), QDate(2023, 3, 1), Repeat::Yearly)
        << QDate(2024, 2, 28) << QDate(2024, 3, 2)
        << QStringList{QStringLiteral("2024-03-01|Birthday")};
    // New York has been on summer time since 10 March 2024 and Berlin is not yet, so 09:00 at
    // UTC-4 is 13:00 UTC and 14:00 in Berlin. The range leaves out the first day and shows the
    // repetition.
    QTest::newRow("daily in another zone")
        << file
        << draft(QStringLiteral("Stand-up"),
                 QDateTime(QDate(2024, 3, 14), QTime(9, 0), QTimeZone("America/New_York")),
                 QDateTime(QDate(2024, 3, 14), QTime(9, 15), QTimeZone("America/New_York")),
                 Repeat::Daily, 5)
        << QDate(2024, 3, 15) << QDate(2024, 3, 16)
        << QStringList{QStringLiteral("2024-03-15|14:00|Stand-up"),
                       QStringLiteral("2024-03-16|14:00|Stand-up")};
    // Twelve times 19 characters plus "Ende" makes 232 characters, or 256 bytes with the umlauts,
    // so SUMMARY has to be folded several times. The two-byte letters must survive wherever the
    // folds fall.
    QString long_;
    for (int i = 0; i < 12; ++i)
        long_ += QStringLiteral("Zahnärztin Müller, ");
    long_ += QStringLiteral("Ende");
    // With the fixture's CRLF turned into LF, the new lines must end in LF as well, which the end
    // of the test checks.
    QTest::newRow("a long title with umlauts, into a file written with LF")
        << QByteArray(file).replace("\r\n", "\n")
        << draft(long_, local(3, 14, 8), local(3, 14, 9), Repeat::Never, 24 * 60)
        << QDate(2024, 3, 14) << QDate(2024, 3, 14)
        << QStringList{QStringLiteral("2024-03-14|08:00|") + long_};
}

void TestEventEditor::createsEventsThatReadBack()
{
    QFETCH(QByteArray, into);
    QFETCH(EventDraft, draft);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, expected);

    // The UID passed is empty for a new event; the editor chooses one and returns it, and the
    // checks below find the event by it.
    const EventEditor::Result result =
        EventEditor::apply(into, change(Kind::Create, QString(), draft), stamp);
    QCOMPARE(result.status, EventEditor::Status::Done);
    QVERIFY(!result.uid.isEmpty());
    QCOMPARE(marks(result.text, first, last, draft.title), expected);
    // Compares the whole draft, so location, notes, repetition and reminder must survive the round
    // trip, not just what a mark shows.
    QCOMPARE(EventEditor::draftOf(result.text, result.uid), std::optional(draft));

    const QByteArray event = EventEditor::componentsOf(result.text, result.uid);
    const QStringList lines = contentLines(event);
    for (const QString &line :
         {QStringLiteral("UID:") + result.uid, QStringLiteral("SEQUENCE:0"),
          QStringLiteral("DTSTAMP:20240201T083000Z"), QStringLiteral("CREATED:20240201T083000Z"),
          QStringLiteral("LAST-MODIFIED:20240201T083000Z")})
        QVERIFY2(lines.contains(line), qPrintable(line));
    // Measured over the whole text, so lines of an added VTIMEZONE count too.
    QVERIFY2(longestLine(result.text) <= 75, result.text.constData());
    if (!draft.allDay) {
        // A draft with a time zone of its own is written in that zone. A local time has no zone
        // object of that kind, so the system zone is expected by name.
        const QByteArray tzid = draft.start.timeSpec() == Qt::TimeZone
                                    ? draft.start.timeZone().id()
                                    : QByteArray("Europe/Berlin");
        QVERIFY(event.contains("DTSTART;TZID=" + tzid + ':'));
        QVERIFY(result.text.contains("TZID:" + tzid));
    }

    if (into.isEmpty()) {
        QVERIFY(result.text.contains("\r\nPRODID:-//Datewick//Datewick "));
        return;
    }
    // Everything of the file is still there, byte for byte, with the event
    // (and its zone) added, in the file's own line ends.
    QByteArray rest = result.text;
    // The added parts are cut out again, first the event and then its zone. What is left must
    // equal the input, so the test also fails if the editor reorders or refolds existing lines.
    rest.remove(rest.indexOf(event), event.size());
    const QByteArray eol = into.contains("\r\n") ? "\r\n" : "\n";
    if (!draft.allDay) {
        const QByteArray tzid = draft.start.timeSpec() == Qt::TimeZone
                                    ? draft.start.timeZone().id()
                                    : QByteArray("Europe/Berlin");
        // The search uses the line end of the input, so a zone written with CRLF into an LF file
        // is not found.
        const qsizetype begin = rest.indexOf("BEGIN:VTIMEZONE" + eol + "TZID:" + tzid + eol);
        QVERIFY(begin >= 0);
        const QByteArray end = "END:VTIMEZONE" + eol;
        rest.remove(begin, rest.indexOf(end, begin) + end.size() - begin);
    }
    QCOMPARE(rest, into);
    if (eol == "\n")
        QVERIFY(!result.text.contains('\r'));
}

void TestEventEditor::writtenZoneMatchesTheZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    // Northern and southern summers, a half-hour change, none at all, one abolished.
    for (const char *zone : {"Europe/Berlin", "America/New_York", "Pacific/Auckland",
                             "Australia/Lord_Howe", "Asia/Kolkata", "America/Sao_Paulo"})
        QTest::newRow(zone) << QByteArray(zone);
}

// The VTIMEZONE written for a zone gives every time of the years around the
// one written in the same wall clock as the zone itself, read by libical.
void TestEventEditor::writtenZoneMatchesTheZone()
{
    QFETCH(QByteArray, zone);
    const QTimeZone qt(zone);
    // Start and end are the same moment: an event without length is accepted, and just its zone
    // matters here. A start in June 2024 puts the writing near the middle of the years compared
    // below.
    const QDateTime start(QDate(2024, 6, 1), QTime(12, 0), qt);
    const EventEditor::Result result = EventEditor::apply(
        QByteArray(), change(Kind::Create, QString(), draft(QStringLiteral("x"), start, start)),
        stamp);
    QCOMPARE(result.status, EventEditor::Status::Done);
    // The map holds views, not copies: the bytes belong to the text in result, which therefore has
    // to outlive the table.
    QHash<QByteArray, QByteArrayView> zones;
    const std::vector<ComponentSplitter::Calendar> calendars =
        ComponentSplitter::split(result.text);
    for (const ComponentSplitter::Component &component : calendars[0].components) {
        if (component.name == "VTIMEZONE")
            zones.insert(zone, component.text);
    }
    QCOMPARE(zones.size(), 1);
    ZoneTable table;
    // Only the VTIMEZONE cut from the written text is handed over, so the table resolves the name
    // from what the editor wrote.
    table.beginCalendar(zones);
    const int index = table.resolve(zone);
    QVERIFY(index >= 0);
    // Steps of five days and seven hours move through the hours of the day as well as the seasons:
    // 00:00, 07:00, 14:00, 21:00, 04:00 and so on. That gives some 345 moments from 2022 to the
    // end of 2026, on both sides of the clock changes.
    for (QDateTime t(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC); t.date().year() < 2027;
         t = t.addSecs(86400 * 5 + 3600 * 7)) {
        const icaltimetype wall = table.toWall(t, index);
        const QDateTime shown = t.toTimeZone(qt);
        // Both sides are rebuilt from bare date and time, so wall clocks are compared and not
        // moments. The strings make a mismatch readable.
        QCOMPARE(QDateTime(ZoneTable::dateOf(wall), ZoneTable::timeOf(wall)).toString(Qt::ISODate),
                 QDateTime(shown.date(), shown.time()).toString(Qt::ISODate));
    }
}

void TestEventEditor::changeRewritesOnlyWhatChanged_data()
{
    // The edit runs on the draft read from the file. The second column names each property whose
    // lines may differ, and the third gives full lines that must be in the event afterwards.
    QTest::addColumn<std::function<void(EventDraft &)>>("edit");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QStringList>("present");

    const QStringList stamps{QStringLiteral("DTSTAMP"), QStringLiteral("LAST-MODIFIED"),
                             QStringLiteral("SEQUENCE")};
    // Adds the three properties that an accepted change always touches and sorts, as
    // changedNames() returns its names sorted.
    const auto with = [&stamps](QStringList names) {
        names += stamps;
        names.sort();
        return names;
    };
    // Accepting the form without an edit still counts as a change: SEQUENCE goes from 2 to 3 and
    // the stamps are renewed.
    QTest::newRow("nothing") << std::function<void(EventDraft &)>([](EventDraft &) {}) << with({})
                             << QStringList{QStringLiteral("SEQUENCE:3")};
    // The comma has to be escaped in the file, and the LANGUAGE parameter of the old line must be
    // kept when its value is replaced.
    QTest::newRow("title") << std::function<void(EventDraft &)>([](EventDraft &d) {
        d.title = QStringLiteral("Dentist, check-up");
    }) << with({QStringLiteral("SUMMARY")})
                           << QStringList{
                                  QStringLiteral("SUMMARY;LANGUAGE=en-GB:Dentist\\, check-up")};
    // Clearing the field has to take the whole line out, so the name is listed as changed and
    // there is no line to look for.
    QTest::newRow("location removed")
        << std::function<void(EventDraft &)>([](EventDraft &d) { d.location.clear(); })
        << with({QStringLiteral("LOCATION")}) << QStringList();
    QTest::newRow("notes") << std::function<void(EventDraft &)>([](EventDraft &d) {
        d.notes = QStringLiteral("Card; form");
    }) << with({QStringLiteral("DESCRIPTION")})
                           << QStringList{QStringLiteral("DESCRIPTION:Card\\; form")};
    // The file has the start as 14:00 UTC. A new time is written in the local zone, so 14:00 UTC
    // on the 15th becomes 15:00 with the TZID Europe/Berlin, and the text may gain that VTIMEZONE.
    QTest::newRow("a day later")
        << std::function<void(EventDraft &)>([](EventDraft &d) {
               d.start = d.start.addDays(1);
               d.end = d.end.addDays(1);
           })
        << with({QStringLiteral("DTSTART"), QStringLiteral("DTEND")})
        << QStringList{QStringLiteral("DTSTART;TZID=Europe/Berlin:20240315T150000"),
                       QStringLiteral("DTEND;TZID=Europe/Berlin:20240315T160000")};
    // Start and end both fall on 14 March in the draft; DTEND is exclusive in the file and so
    // reads 20240315.
    QTest::newRow("all day") << std::function<void(EventDraft &)>([](EventDraft &d) {
        d.allDay = true;
        d.start = QDateTime(d.start.date(), QTime(0, 0));
        d.end = QDateTime(d.end.date(), QTime(0, 0));
    }) << with({QStringLiteral("DTSTART"), QStringLiteral("DTEND")})
                             << QStringList{QStringLiteral("DTSTART;VALUE=DATE:20240314"),
                                            QStringLiteral("DTEND;VALUE=DATE:20240315")};
    QTest::newRow("weekly") << std::function<void(EventDraft &)>([](EventDraft &d) {
        d.repeat = Repeat::Weekly;
    }) << with({QStringLiteral("RRULE")})
                            << QStringList{QStringLiteral("RRULE:FREQ=WEEKLY")};
    // The first alarm's trigger is set; the e-mail alarm after it stays.
    QTest::newRow("reminder") << std::function<void(EventDraft &)>([](EventDraft &d) {
        // Minutes become a negative duration, 15 giving -PT15M. The trigger of -P1D belongs to the
        // alarm that is not edited.
        d.reminderMinutes = 15;
    }) << with({QStringLiteral("TRIGGER")})
                              << QStringList{QStringLiteral("TRIGGER:-PT15M"),
                                             QStringLiteral("TRIGGER:-P1D"),
                                             QStringLiteral("X-WR-ALARMUID:alarm-1@example.org")};
    // The names are those of alarm lines, which go completely. SUMMARY is among them although the
    // event's own SUMMARY stays, which the last column checks.
    QTest::newRow("no reminder") << std::function<void(EventDraft &)>([](EventDraft &d) {
        d.reminderMinutes = EventDraft::NoReminder;
    })
                                 << with({QStringLiteral("ACTION"), QStringLiteral("ATTENDEE"),
                                          QStringLiteral("BEGIN"), QStringLiteral("DESCRIPTION"),
                                          QStringLiteral("END"), QStringLiteral("SUMMARY"),
                                          QStringLiteral("TRIGGER"), QStringLiteral("UID"),
                                          QStringLiteral("X-WR-ALARMUID")})
                                 << QStringList{QStringLiteral("SUMMARY;LANGUAGE=en-GB:Dentist")};
}

void TestEventEditor::changeRewritesOnlyWhatChanged()
{
    QFETCH(std::function<void(EventDraft &)>, edit);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, present);

    const QByteArray file = fixture(QStringLiteral("household.ics"));
    // The values checked next pin down the fixture. If it were edited, these lines would fail
    // first, before the expected lists of the rows become misleading.
    std::optional<EventDraft> d = EventEditor::draftOf(file, dentist);
    QVERIFY(d);
    QCOMPARE(d->title, QStringLiteral("Dentist"));
    QCOMPARE(d->location, QStringLiteral("Surgery, High Street"));
    QCOMPARE(d->reminderMinutes, 30);
    QCOMPARE(d->start, QDateTime(QDate(2024, 3, 14), QTime(14, 0), Qt::UTC));
    edit(*d);

    const EventEditor::Result result =
        EventEditor::apply(file, change(Kind::Change, dentist, *d), stamp);
    QCOMPARE(result.status, EventEditor::Status::Done);
    const QByteArray before = EventEditor::componentsOf(file, dentist);
    const QByteArray after = EventEditor::componentsOf(result.text, dentist);
    // The other components keep every byte, a zone for new times aside.
    QByteArray rest = withoutZone(result.text, "Europe/Berlin");
    // Putting the event's old lines back in place of the new ones must give the original file, so
    // a changed byte in another component shows here.
    QCOMPARE(rest.replace(after, before), file);
    QCOMPARE(changedNames(before, after), changed);
    const QStringList lines = contentLines(after);
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    QVERIFY(lines.contains(QStringLiteral("SEQUENCE:3")));
    QVERIFY(lines.contains(QStringLiteral("LAST-MODIFIED:") + QString::fromLatin1(stampText)));
    // The times may have been read from another zone than the draft's: QDateTime compares moments,
    // so 14:00 UTC equals 15:00 in Berlin.
    QCOMPARE(EventEditor::draftOf(result.text, dentist), d);
}

// A rule or alarm the form cannot show stays as written when the form is
// accepted with other changes, and the form's choice goes beside an alarm it
// cannot change.
void TestEventEditor::keepsWhatTheFormCannotShow()
{
    const QByteArray file = fixture(QStringLiteral("household.ics"));
    std::optional<EventDraft> d = EventEditor::draftOf(file, bins);
    QVERIFY(d);
    // The interval of two weeks has no choice of its own in the form. Other marks such a rule, and
    // a draft sent back with it must leave the RRULE line alone.
    QCOMPARE(d->repeat, Repeat::Other);
    d->title = QStringLiteral("Bins out");
    d->reminderMinutes = 24 * 60;
    const EventEditor::Result result =
        EventEditor::apply(file, change(Kind::Change, bins, *d), stamp);
    QCOMPARE(result.status, EventEditor::Status::Done);
    // The marks stay 14 days apart, on 5 and 19 January, so the new title did not cost the event
    // its interval.
    QCOMPARE(marks(result.text, QDate(2024, 1, 1), QDate(2024, 1, 31), QStringLiteral("Bins")),
             (QStringList{QStringLiteral("2024-01-05|Bins out"),
                          QStringLiteral("2024-01-19|Bins out")}));
    QVERIFY(result.text.contains("RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"));
    QCOMPARE(EventEditor::draftOf(result.text, bins)->reminderMinutes, 24 * 60);

    // An e-mail alarm first: a display alarm goes before it, the e-mail one stays.
    QByteArray mailFirst = file;
    // Removes the text from the first alarm's BEGIN to the next BEGIN:VALARM, which leaves the
    // e-mail alarm as the first one. This relies on the display alarm standing before it in the
    // fixture.
    const qsizetype displayAlarm = mailFirst.indexOf("BEGIN:VALARM\r\nUID:alarm-1");
    mailFirst.remove(displayAlarm,
                     mailFirst.indexOf("BEGIN:VALARM", displayAlarm + 1) - displayAlarm);
    d = EventEditor::draftOf(mailFirst, dentist);
    // An e-mail alarm is not shown as a number of minutes. Setting a number from this state has to
    // add an alarm instead of changing the one that is there.
    QCOMPARE(d->reminderMinutes, EventDraft::OtherReminder);
    d->reminderMinutes = 5;
    const QByteArray written =
        EventEditor::apply(mailFirst, change(Kind::Change, dentist, *d), stamp).text;
    QCOMPARE(EventEditor::draftOf(written, dentist)->reminderMinutes, 5);
    QVERIFY(written.contains("ACTION:EMAIL\r\n"));
    // The order matters: draftOf() must meet the new alarm before the e-mail one to report 5
    // minutes.
    QVERIFY(written.indexOf("TRIGGER:-PT5M") < written.indexOf("ACTION:EMAIL"));
}

void TestEventEditor::occurrences_data()
{
    QTest::addColumn<EventChange>("change");
    QTest::addColumn<QStringList>("expected");
    // The number of RECURRENCE-ID lines expected for the event afterwards, which shows whether an
    // override was added, reused or dropped.
    QTest::addColumn<int>("overrides");
    QTest::addColumn<QStringList>("present");

    // These are the original starts in the series. The fixture already moves 16 January to 19:00,
    // but 18:00 still identifies that occurrence.
    const QDateTime jan23 = local(1, 23, 18), jan16 = local(1, 16, 18);
    std::optional<EventDraft> moved =
        EventEditor::draftOf(fixture(QStringLiteral("household.ics")), yoga, jan23);
    moved->title = QStringLiteral("Yoga indoors");
    moved->start = local(1, 23, 17);
    moved->end = local(1, 23, 18, 30);
    // The existing override of 16 January and the new one make two. RECURRENCE-ID keeps the old
    // start of 18:00 although the event now begins at 17:00. The list has no 9 January, as the
    // series shows no mark on that day.
    QTest::newRow("change one occurrence")
        << change(Kind::ChangeOccurrence, yoga, *moved, jan23)
        << QStringList{QStringLiteral("2024-01-02|18:00|Yoga"),
                       QStringLiteral("2024-01-16|19:00|Yoga in the park"),
                       QStringLiteral("2024-01-23|17:00|Yoga indoors"),
                       QStringLiteral("2024-01-30|18:00|Yoga")}
        << 2 << QStringList{QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20240123T180000")};
    std::optional<EventDraft> park =
        EventEditor::draftOf(fixture(QStringLiteral("household.ics")), yoga, jan16);
    QCOMPARE(park->title, QStringLiteral("Yoga in the park"));
    park->title = QStringLiteral("Yoga by the lake");
    // The existing override is edited in place: the count stays at one and its own SEQUENCE
    // becomes 1. A second override for the same start would give two.
    QTest::newRow("change an occurrence changed before")
        << change(Kind::ChangeOccurrence, yoga, *park, jan16)
        << QStringList{QStringLiteral("2024-01-02|18:00|Yoga"),
                       QStringLiteral("2024-01-16|19:00|Yoga by the lake"),
                       QStringLiteral("2024-01-23|18:00|Yoga"),
                       QStringLiteral("2024-01-30|18:00|Yoga")}
        << 1 << QStringList{QStringLiteral("SEQUENCE:1")};
    // An occurrence without an override is taken out by an EXDATE on the series, in the zone of
    // its start. The override of the 16th stays, hence one.
    QTest::newRow("remove one occurrence")
        << change(Kind::RemoveOccurrence, yoga, EventDraft(), jan23)
        << QStringList{QStringLiteral("2024-01-02|18:00|Yoga"),
                       QStringLiteral("2024-01-16|19:00|Yoga in the park"),
                       QStringLiteral("2024-01-30|18:00|Yoga")}
        << 1 << QStringList{QStringLiteral("EXDATE;TZID=Europe/Berlin:20240123T180000")};
    // Both steps are needed: the override goes, and an EXDATE is added. Without the EXDATE the
    // rule would bring the 18:00 mark back; the date excluded is the original start, not 19:00.
    QTest::newRow("remove an occurrence changed before")
        << change(Kind::RemoveOccurrence, yoga, EventDraft(), jan16)
        << QStringList{QStringLiteral("2024-01-02|18:00|Yoga"),
                       QStringLiteral("2024-01-23|18:00|Yoga"),
                       QStringLiteral("2024-01-30|18:00|Yoga")}
        << 0 << QStringList{QStringLiteral("EXDATE;TZID=Europe/Berlin:20240116T180000")};

    // All-day occurrences are identified by midnight of their day and written with VALUE=DATE,
    // without a zone.
    const QDateTime jan19(QDate(2024, 1, 19), QTime(0, 0));
    std::optional<EventDraft> later =
        EventEditor::draftOf(fixture(QStringLiteral("household.ics")), bins, jan19);
    later->start = later->start.addDays(1);
    later->end = later->end.addDays(1);
    // Moved from the 19th to the 20th, the override still names the 19th, since that is the day it
    // replaces in the series.
    QTest::newRow("move one all-day occurrence")
        << change(Kind::ChangeOccurrence, bins, *later, jan19)
        << QStringList{QStringLiteral("2024-01-05|Bins"), QStringLiteral("2024-01-20|Bins")} << 1
        << QStringList{QStringLiteral("RECURRENCE-ID;VALUE=DATE:20240119")};
    QTest::newRow("remove one all-day occurrence")
        << change(Kind::RemoveOccurrence, bins, EventDraft(), jan19)
        << QStringList{QStringLiteral("2024-01-05|Bins")} << 0
        << QStringList{QStringLiteral("EXDATE;VALUE=DATE:20240119")};
}

void TestEventEditor::occurrences()
{
    QFETCH(EventChange, change);
    QFETCH(QStringList, expected);
    QFETCH(int, overrides);
    QFETCH(QStringList, present);

    const QByteArray file = fixture(QStringLiteral("household.ics"));
    // The fetched variable hides the helper change() in this function; the changes were built in
    // the data function.
    const EventEditor::Result result = EventEditor::apply(file, change, stamp);
    QCOMPARE(result.status, EventEditor::Status::Done);
    const QString title = change.uid == yoga ? QStringLiteral("Yoga") : QStringLiteral("Bins");
    QCOMPARE(marks(result.text, QDate(2024, 1, 1), QDate(2024, 1, 31), title), expected);
    const QByteArray after = EventEditor::componentsOf(result.text, change.uid);
    QCOMPARE(after.count("RECURRENCE-ID"), overrides);
    const QStringList lines = contentLines(after);
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    // The other events keep every byte.
    QByteArray rest = withoutZone(result.text, "Europe/Berlin");
    // The order of the two replacements matters: an added zone is taken out first, then the series
    // with its overrides is put back as one block and compared with the whole file.
    QCOMPARE(rest.replace(after, EventEditor::componentsOf(file, change.uid)), file);
}

void TestEventEditor::removingTheSeriesTakesItsOverrides()
{
    const QByteArray file = fixture(QStringLiteral("household.ics"));
    const EventEditor::Result result = EventEditor::apply(file, change(Kind::Remove, yoga), stamp);
    QCOMPARE(result.status, EventEditor::Status::Done);
    QByteArray expected = file;
    // Cuts as many bytes as all components of the series have together, starting at the first.
    // This holds because the series and its override stand next to each other in the fixture.
    expected.remove(expected.indexOf("BEGIN:VEVENT\r\nUID:yoga"),
                    EventEditor::componentsOf(file, yoga).size());
    QCOMPARE(result.text, expected);
    QCOMPARE(EventEditor::uids(result.text),
             (QStringList{dentist, QStringLiteral("fortnightly@example.org")}));
}

void TestEventEditor::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<EventChange>("change");
    QTest::addColumn<EventEditor::Status>("status");

    const QByteArray file = fixture(QStringLiteral("household.ics"));
    // A valid draft, so that the rows using it are refused for the event or the text and not for
    // the times.
    const EventDraft good = draft(QStringLiteral("x"), local(3, 1, 10), local(3, 1, 11));
    QTest::newRow("change of an event not there")
        << file << change(Kind::Change, QStringLiteral("gone@example.org"), good)
        << EventEditor::Status::NotFound;
    QTest::newRow("removal of an event not there")
        << file << change(Kind::Remove, QStringLiteral("gone@example.org"))
        << EventEditor::Status::NotFound;
    QTest::newRow("occurrence of a series not there")
        << file
        << change(Kind::RemoveOccurrence, QStringLiteral("gone@example.org"), EventDraft(),
                  local(3, 1, 10))
        << EventEditor::Status::NotFound;
    // From 11:00 to 10:00 on the same day. The event exists, so the refusal has to come from the
    // draft.
    QTest::newRow("ends before it starts")
        << file
        << change(Kind::Change, dentist,
                  draft(QStringLiteral("x"), local(3, 1, 11), local(3, 1, 10)))
        << EventEditor::Status::Invalid;
    // A default draft has no valid start, and an empty text is otherwise accepted for a new event.
    QTest::newRow("no start") << QByteArray() << change(Kind::Create, QString(), EventDraft())
                              << EventEditor::Status::Invalid;
    QTest::newRow("new event into what is no calendar")
        << QByteArray("<html>not found</html>") << change(Kind::Create, QString(), good)
        << EventEditor::Status::NotCalendar;
    // END:VCALENDAR is absent, so there is no end line before which a new event could be put.
    QTest::newRow("new event into a calendar cut short")
        << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n") << change(Kind::Create, QString(), good)
        << EventEditor::Status::NotCalendar;
}

void TestEventEditor::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(EventChange, change);
    QFETCH(EventEditor::Status, status);
    const EventEditor::Result result = EventEditor::apply(text, change, stamp);
    QCOMPARE(result.status, status);
    // A refused change returns no text at all, so the caller must look at the status before it
    // stores the result. The problem text says why.
    QVERIFY(result.text.isEmpty());
    QVERIFY(!result.problem.isEmpty());
}

void TestEventEditor::organisedByOthers_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<bool>("others");

    QTest::newRow("no organiser, no attendees") << QByteArray() << false;
    QTest::newRow("organised by the account")
        << QByteArray("ORGANIZER;CN=Ann:mailto:Ann@Example.org\r\n"
                      "ATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@example.org\r\n")
        << false;
    QTest::newRow("organised by someone else")
        << QByteArray("ORGANIZER:mailto:boss@example.org\r\n") << true;
    // Even though the one attendee is the account itself, an event with attendees and no organiser
    // counts as someone else's.
    QTest::newRow("attendees without an organiser")
        << QByteArray("ATTENDEE:mailto:ann@example.org\r\n") << true;
    // The row closes the first event and opens an override of the same UID; the END:VEVENT added
    // by the test closes that one. An organiser on any component of the UID has to count.
    QTest::newRow("organiser on an override only")
        << QByteArray("END:VEVENT\r\nBEGIN:VEVENT\r\nUID:meeting\r\n"
                      "RECURRENCE-ID:20240105T100000Z\r\nORGANIZER:mailto:boss@example.org\r\n")
        << true;
}

void TestEventEditor::organisedByOthers()
{
    QFETCH(QByteArray, properties);
    QFETCH(bool, others);
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:meeting\r\n"
                            "DTSTART:20240105T100000Z\r\n" +
                            properties + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    QCOMPARE(EventEditor::isOrganisedByOthers(text, QStringLiteral("meeting"),
                                              {QStringLiteral("ann@example.org")}),
             others);
}

QTEST_GUILESS_MAIN(TestEventEditor)
#include "tst_eventeditor.moc"

// What a mark carries (its UID and the occurrence's original start) opens that
// occurrence and no other: the form shows it, and a change made from it lands on
// that day alone. The series are written in another zone than the local one.
void TestEventEditor::eachMarkOpensItsOwnOccurrence_data()
{
    QTest::addColumn<QByteArray>("body");
    // The local day on which the mark is found, which need not be the day written in the file.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("after");

    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    // New York written out by hand: standard time from the first Sunday in November, summer time
    // from the second Sunday in March. In 2024 the change is on 10 March, between the occurrences
    // of the zoned rows.
    const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
                            "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\n"
                            "TZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
                            "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\n"
                            "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nTZOFFSETFROM:-0500\r\n"
                            "TZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    QTest::newRow("single event") << QByteArray(
                                         head +
                                         "BEGIN:VEVENT\r\nUID:one\r\nDTSTAMP:20240101T000000Z\r\n"
                                         "DTSTART:20240305T090000Z\r\nDTEND:20240305T100000Z\r\n"
                                         "SUMMARY:Talk\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                                  << QDate(2024, 3, 5) << QStringList{"2024-03-05|10:00|Opened"};
    // 18:00 in New York on 5 March is 23:00 UTC and so midnight on the 6th in Berlin. After 10
    // March the same 18:00 is 22:00 UTC, or 23:00 on the same local day. The first occurrence
    // therefore has different dates in the file and on the mark.
    QTest::newRow("zoned weekly series")
        << QByteArray(head + zone +
                      "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20240101T000000Z\r\n"
                      "DTSTART;TZID=America/New_York:20240305T180000\r\nDURATION:PT1H\r\n"
                      "RRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Talk\r\nEND:VEVENT\r\n"
                      "END:VCALENDAR\r\n")
        << QDate(2024, 3, 6)
        << QStringList{"2024-03-06|00:00|Opened", "2024-03-12|23:00|Talk", "2024-03-19|23:00|Talk"};
    QTest::newRow("all-day series")
        << QByteArray(head + "BEGIN:VEVENT\r\nUID:daily\r\nDTSTAMP:20240101T000000Z\r\n"
                             "DTSTART;VALUE=DATE:20240304\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                             "SUMMARY:Talk\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        << QDate(2024, 3, 5)
        << QStringList{"2024-03-04|Talk", "2024-03-05|Opened", "2024-03-06|Talk"};
    // The mark is on the 14th but its occurrence is the 12th, so the change has to land on the
    // existing override. 08:00 in New York is 14:00 in Berlin on 5 March and 13:00 on the 14th,
    // after the change to summer time.
    QTest::newRow("override moved to another day")
        << QByteArray(head + zone +
                      "BEGIN:VEVENT\r\nUID:moved\r\nDTSTAMP:20240101T000000Z\r\n"
                      "DTSTART;TZID=America/New_York:20240305T080000\r\nDURATION:PT1H\r\n"
                      "RRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:Talk\r\nEND:VEVENT\r\n"
                      "BEGIN:VEVENT\r\nUID:moved\r\nDTSTAMP:20240101T000000Z\r\n"
                      "RECURRENCE-ID;TZID=America/New_York:20240312T080000\r\n"
                      "DTSTART;TZID=America/New_York:20240314T080000\r\nDURATION:PT1H\r\n"
                      "SUMMARY:Talk moved\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        << QDate(2024, 3, 14) << QStringList{"2024-03-05|14:00|Talk", "2024-03-14|13:00|Opened"};
}

void TestEventEditor::eachMarkOpensItsOwnOccurrence()
{
    QFETCH(QByteArray, body);
    QFETCH(QDate, day);
    QFETCH(QStringList, after);

    CalendarData data;
    QString error;
    QVERIFY2(data.add(body, &error), qPrintable(error));
    Event opened;
    for (const Event &event : data.events(QDate(2024, 3, 1), QDate(2024, 3, 31), true)) {
        if (event.date() == day)
            opened = event;
    }
    // A day without a mark leaves the default Event, and the test stops here with an empty UID
    // instead of editing nothing.
    QVERIFY(!opened.uid().isEmpty());

    // UID and occurrence are taken from the mark alone, as the form would have them. The title or
    // the displayed day is not used to find the event.
    const std::optional<EventDraft> draft =
        EventEditor::draftOf(body, opened.uid(), opened.occurrence());
    QVERIFY(draft.has_value());
    // The draft may be in the zone of the series, so its start is converted first: 18:00 on 5
    // March in New York has to give 6 March.
    QCOMPARE(draft->start.toLocalTime().date(), day);
    if (!opened.occurrence().isValid())
        QCOMPARE(draft->start.toLocalTime().time(), opened.time());

    EventChange change;
    // A valid occurrence means the mark is one of a series, and the change must be limited to it.
    // Otherwise the event is changed as a whole.
    change.kind = opened.occurrence().isValid() ? Kind::ChangeOccurrence : Kind::Change;
    change.uid = opened.uid();
    change.occurrence = opened.occurrence();
    // The draft as opened goes along beside the edited one, so the editor can see what the form
    // started from.
    change.before = *draft;
    change.draft = *draft;
    change.draft.title = QStringLiteral("Opened");
    const EventEditor::Result written = EventEditor::apply(body, change, stamp);
    QCOMPARE(written.status, EventEditor::Status::Done);
    // The empty title filter lists the whole month, so a second event named "Opened", or a lost
    // neighbour, would show.
    QCOMPARE(marks(written.text, QDate(2024, 3, 1), QDate(2024, 3, 31), QString()), after);
}
