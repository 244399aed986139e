/*
 * Checks how the list of calendars is read from Settings.ini and written back to it. A test puts
 * given bytes in place as the settings file, builds a CalendarList from them, changes it through
 * its own methods, and then looks at the entries, the stored keys or a second list built afresh.
 * The settings are one shared instance, so the file must be set before a list is made, and synced
 * before the file itself is inspected. Entries are copies: a change counts only once it is handed
 * back with update().
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "calendars/calendarlist.h"
#include "calendars/calendarpalette.h"
#include "keyring/passwordkeeper.h"
#include "preferences/preferences.h"
#include "settings/settings.h"
#include "tests/support/contrast.h"
#include "tests/support/settingsfile.h"
#include "tests/support/testprocess.h"

namespace {

// Settings.ini as the given bytes, read afresh.
QByteArray fileContents()
{
    // Settings are held in memory for a while, so they are synced to disk first. A file that
    // cannot be opened reads as empty.
    Settings::instance().sync();
    QFile file(Settings::instance().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One line per entry, with what the list makes of it.
QStringList described(const CalendarList &list)
{
    // The fields are kind, address, username, remembered, name, colour and shown, with one space
    // between them. An empty address or username still takes its place, so a google account named
    // bob reads "google  bob remembered - palette shown" with two spaces after the kind. The
    // expected strings in the tests depend on this.
    QStringList lines;
    for (const CalendarEntry &entry : list.entries()) {
        QStringList fields{
            entry.source.kind,
            entry.source.address,
            entry.source.username,
            entry.source.remembered ? QStringLiteral("remembered") : QStringLiteral("-"),
            entry.name.isEmpty() ? QStringLiteral("-") : entry.name,
            list.hasChosenColor(entry.key) ? entry.color.name() : QStringLiteral("palette"),
            entry.shown ? QStringLiteral("shown") : QStringLiteral("hidden")};
        // An eighth field appears only if calendars inside the account are hidden, joined by "+".
        if (!entry.hidden.isEmpty())
            fields << entry.hidden.join(QLatin1Char('+'));
        lines << fields.join(QLatin1Char(' '));
    }
    return lines;
}

} // namespace

class TestCalendarList : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    // Qt Test runs a slot once for each row that the slot of the same name ending in _data adds.
    void readsSettings_data();
    void readsSettings();
    void writesOnlyOnChange();
    void everyStoredLineOutlivesASave_data();
    void everyStoredLineOutlivesASave();
    void timedEventsAreEachCalendarsOwn();
    void remindingIsEachCalendarsOwn();
    void passwordsStaySealedAndMoveWithTheirEntries_data();
    void passwordsStaySealedAndMoveWithTheirEntries();
    void colorsFromThePalette();
    void paletteColorsStayOnceGiven();
};

void TestCalendarList::readsSettings_data()
{
    // Columns: the bytes of the settings file, the lines described() must give, how many notes the
    // list must hold, and what isWritten() must return. In these rows that is true exactly where
    // the file has a [Sources] section.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("notes");
    QTest::addColumn<bool>("written");

    QTest::newRow("nothing connected")
        << QByteArray("[Google]\nUsername=\nPassword=\nIsRemembered=false\n") << QStringList() << 0
        << false;
    // A username alone makes no entry here: with IsRemembered=false the classic account is left
    // out, while the same name with IsRemembered=true is listed in a later row.
    QTest::newRow("classic account not remembered")
        << QByteArray("[Google]\nUsername=bob\nIsRemembered=false\n") << QStringList() << 0
        << false;
    // Tried as before: the source says it does not know the kind.
    QTest::newRow("[Source] of a kind not known")
        << QByteArray("[Source]\nKind=outlook\n") << QStringList{"outlook   - - palette shown"} << 0
        << false;
    QTest::newRow("calendar address in [Source]")
        << QByteArray("[Source]\nKind=ical\nAddress=https://example.org/club.ics\n"
                      "TimedEvents=true\n")
        << QStringList{"ical https://example.org/club.ics  - - palette shown"} << 0 << false;
    QTest::newRow("CalDAV account in [Source]")
        << QByteArray("[Source]\nKind=caldav\nAddress=https://cloud.example.org\n"
                      "Username=alice\nIsRemembered=true\n")
        << QStringList{"caldav https://cloud.example.org alice remembered - palette shown"} << 0
        << false;
    QTest::newRow("classic account in [Google] only")
        << QByteArray("[Google]\nUsername=bob\nIsRemembered=true\n")
        << QStringList{"google  bob remembered - palette shown"} << 0 << false;
    // A file that once had the classic account and then a calendar address.
    QTest::newRow("[Source] over [Google]")
        << QByteArray("[Google]\nUsername=bob\nIsRemembered=true\n"
                      "[Source]\nKind=ical\nAddress=/home/bob/holidays.ics\n")
        << QStringList{"ical /home/bob/holidays.ics  - - palette shown"} << 0 << false;
    // The [Source] address is absent from the result, because [Sources] takes its place. The
    // colour comes back in lower case, as QColor::name() writes it, and the comma in Hidden
    // separates two addresses. The google entry has no IsRemembered and is still listed, as not
    // remembered.
    QTest::newRow("hand-written [Sources]")
        << QByteArray("[Source]\nKind=ical\nAddress=https://old.example.org/a.ics\n"
                      "[Sources]\nsize=3\n"
                      "1\\Kind=ical\n1\\Address=webcal://example.org/family.ics\n"
                      "1\\Name=Family\n1\\Color=#AA3300\n"
                      "2\\Kind=caldav\n2\\Address=https://dav.example.org\n2\\Username=carol\n"
                      "2\\IsRemembered=true\n2\\Shown=false\n"
                      "2\\Hidden=https://dav.example.org/carol/tasks/, "
                      "https://dav.example.org/carol/old/\n"
                      "3\\Kind=google\n3\\Username=dave\n")
        << QStringList{"ical webcal://example.org/family.ics  - Family #aa3300 shown",
                       "caldav https://dav.example.org carol remembered - palette hidden "
                       "https://dav.example.org/carol/tasks/+https://dav.example.org/carol/old/",
                       "google  dave - - palette shown"}
        << 0 << true;
    // Without a size the numbered entries are still found and read, and no note is made.
    QTest::newRow("[Sources] without its size")
        << QByteArray("[Sources]\n1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                      "2\\Kind=ical\n2\\Address=/tmp/b.ics\n")
        << QStringList{"ical /tmp/a.ics  - - palette shown", "ical /tmp/b.ics  - - palette shown"}
        << 0 << true;
    // Five notes for six entries. The first four are skipped: no kind, an unknown kind, caldav
    // without an address, google without a username. The fifth is kept with a palette colour, and
    // its unreadable colour accounts for the last note. The sixth is in order.
    QTest::newRow("damaged entries skipped")
        << QByteArray("[Sources]\nsize=6\n"
                      "1\\Address=/tmp/no-kind.ics\n"
                      "2\\Kind=outlook\n2\\Address=/tmp/unknown.ics\n"
                      "3\\Kind=caldav\n3\\Username=erin\n"
                      "4\\Kind=google\n"
                      "5\\Kind=ical\n5\\Address=/tmp/good.ics\n5\\Color=maroonish\n"
                      "6\\Kind=ical\n6\\Address=/tmp/also-good.ics\n6\\Color=#123456\n")
        << QStringList{"ical /tmp/good.ics  - - palette shown",
                       "ical /tmp/also-good.ics  - - #123456 shown"}
        << 5 << true;
    // The size may say anything: only the entries there are read, without a
    // note for each one that is not.
    QTest::newRow("size far past its entries")
        << QByteArray("[Sources]\nsize=2147483647\n"
                      "1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                      "2\\Kind=ical\n2\\Address=/tmp/b.ics\n"
                      "3\\Kind=ical\n3\\Address=/tmp/c.ics\n")
        << QStringList{"ical /tmp/a.ics  - - palette shown", "ical /tmp/b.ics  - - palette shown",
                       "ical /tmp/c.ics  - - palette shown"}
        << 0 << true;
    // QSettings reads a value with commas as a list: it is read as the text it is.
    QTest::newRow("values with commas")
        << QByteArray("[Sources]\nsize=1\n1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                      "1\\Name=Smith, Jones\n1\\Color=rgba(1,2,3,0.5)\n")
        << QStringList{"ical /tmp/a.ics  - Smith, Jones palette shown"} << 1 << true;
}

void TestCalendarList::readsSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);
    QFETCH(int, notes);
    QFETCH(bool, written);

    // Must come before the list is built, which reads the settings in its constructor.
    useSettingsFile(file);
    const CalendarList list;
    QCOMPARE(described(list), entries);
    // Compared by number only; the wording is held just to its opening word below.
    QCOMPARE(list.notes().size(), notes);
    QCOMPARE(list.isWritten(), written);
    for (const QString &note : list.notes())
        QVERIFY2(note.startsWith(QLatin1String("Calendar ")), qPrintable(note));
    // Reading never writes.
    QCOMPARE(fileContents(), file);
}

// The file stays as it was until the user changes the list; then [Sources]
// holds it, the single calendar's keys go, and what could not be read stays.
void TestCalendarList::writesOnlyOnChange()
{
    const QByteArray before("[Source]\nKind=ical\nAddress=https://example.org/club.ics\n"
                            "TimedEvents=true\n");
    // An address in the older [Source] form, so that the first change has to move it into
    // [Sources].
    useSettingsFile(before);
    {
        CalendarList list;
        QCOMPARE(fileContents(), before);
        // The key is taken before the list grows and names the same entry afterwards.
        const QString first = list.entries().constFirst().key;
        CalendarEntry added;
        added.source.kind = QStringLiteral("ical");
        added.source.address = QStringLiteral("/home/alice/holidays.ics");
        added.name = QStringLiteral("Holidays");
        list.add(added);
        list.setShown(first, false);
    }
    // Brings the shared settings and the file into step before the stored keys are checked.
    Settings::instance().sync();
    QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Kind")));
    QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Address")));
    // TimedEvents stays in [Source] while Kind and Address go from there, since it is the
    // program's choice and not part of the single calendar.
    QCOMPARE(Settings::timedEvents(), true);
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/size")).toInt(), 2);
    {
        const CalendarList list;
        QCOMPARE(described(list),
                 (QStringList{"ical https://example.org/club.ics  - - palette hidden",
                              "ical /home/alice/holidays.ics  - Holidays palette shown"}));
        // The timed-events choice is the program's, given to each calendar.
        QCOMPARE(list.entries().constFirst().source.timedEvents, true);
    }

    // Now a file with one good entry and one of an unknown kind. Changing the first must leave the
    // second as it stands.
    useSettingsFile("[Sources]\nsize=2\n1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                    "2\\Kind=fax\n2\\Address=/tmp/b.ics\n");
    {
        CalendarList list;
        QCOMPARE(list.notes().size(), 1);
        const QString first = list.entries().constFirst().key;
        CalendarEntry changed = list.entry(first);
        changed.color = QColor(QStringLiteral("#336699"));
        list.update(changed);
        // Hiding a calendar inside an entry adds its address to that entry's Hidden value, apart
        // from the entry's own Shown.
        list.setCalendarShown(first, QStringLiteral("https://x.example/cal/"), false);
    }
    Settings::instance().sync();
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/1/Color")).toString(),
             QStringLiteral("#336699"));
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/1/Hidden")).toStringList(),
             QStringList{"https://x.example/cal/"});
    // The entry that could not be read is kept for its writer to mend.
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/2/Kind")).toString(),
             QStringLiteral("fax"));
    // Read again, the kept entry brings the same single note, so saving neither dropped it nor
    // added to the complaint.
    QCOMPARE(CalendarList().notes().size(), 1);
}

void TestCalendarList::everyStoredLineOutlivesASave_data()
{
    // Columns: the file, how many entries the list shows, and a text that must occur somewhere in
    // its notes.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("note");

    // Builds entries 1 to 1200 with distinct addresses. The list shows 1000, and the 200 after
    // them must survive the save.
    QByteArray many("[Sources]\nsize=1200\n");
    for (int i = 1; i <= 1200; ++i)
        many += QByteArray::number(i) + "\\Kind=ical\n" + QByteArray::number(i) +
                "\\Address=/srv/calendars/" + QByteArray::number(i) + ".ics\n";
    QTest::newRow("1,200 calendars") << many << 1000 << "only the first 1000 are shown";
    // Here a size is given, so it limits what is shown: entry 3 is stored but left out, and a note
    // says so. With no size at all, as in readsSettings(), such entries are read.
    QTest::newRow("entries past the size")
        << QByteArray("[Sources]\nsize=2\n1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                      "2\\Kind=ical\n2\\Address=/tmp/b.ics\n"
                      "3\\Kind=ical\n3\\Address=/tmp/c.ics\n")
        << 2 << "lie past its size=2";
    // Mixes a colour that cannot be read, an unknown key within an entry, a loose key, and an
    // array under another name. QSettings splits the colour at its commas, which is why the note
    // quotes it with a space after each one.
    QTest::newRow("keys the list does not read")
        << QByteArray("[Sources]\nsize=1\n1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                      "1\\Color=rgba(1,2,3,0.5)\n1\\Reminders=never\n"
                      "comment=mine\nlater\\1\\Kind=ical\n")
        << 1 << "\"rgba(1, 2, 3, 0.5)\" is not #rrggbb";
}

// A change in the list writes [Sources] anew: what the list does not show or
// read is written back with it, never dropped.
void TestCalendarList::everyStoredLineOutlivesASave()
{
    QFETCH(QByteArray, file);
    QFETCH(int, shown);
    QFETCH(QString, note);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // A second copy of the same bytes that the list never touches, to compare with after the save.
    const QString original = scratch.filePath(QStringLiteral("original.ini"));
    {
        QFile copy(original);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(file);
    }
    useSettingsFile(file);
    {
        CalendarList list;
        QCOMPARE(list.entries().size(), shown);
        QVERIFY2(list.notes().join(QLatin1Char('\n')).contains(note),
                 qPrintable(list.notes().join(QLatin1Char('\n'))));
        // Any change would do to trigger the save; the name is altered because a single key is
        // then expected to differ.
        CalendarEntry renamed = list.entries().constFirst();
        renamed.name = QStringLiteral("Renamed");
        list.update(renamed);
    }
    Settings::instance().sync();
    // Read through QSettings as well, so parsed values are compared and differences in key order
    // or quoting do not matter.
    const QSettings before(original, QSettings::IniFormat);
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/1/Name")).toString(),
             QStringLiteral("Renamed"));
    // Goes through the original keys only: a key added by the save passes, a lost or altered one
    // fails. Sources/size is among them, so 1200 must stay 1200 and the size of 2 must stay 2,
    // although entries lie beyond what is shown.
    for (const QString &key : before.allKeys()) {
        if (key != u"Sources/1/Name")
            QVERIFY2(Settings::instance().value(key) == before.value(key), qPrintable(key));
    }
    // A fresh list shows as many entries as before, so writing the rest back did not bring it into
    // view.
    QCOMPARE(CalendarList().entries().size(), shown);
}

// Each calendar's "Include timed events" is its own once it differs from the
// program's choice, which the others follow at once.
void TestCalendarList::timedEventsAreEachCalendarsOwn()
{
    // Four cases: entry 1 follows the program's choice, entry 2 has its own, entry 3 is a google
    // account, and entry 4 follows as well.
    useSettingsFile("[Source]\nTimedEvents=true\n[Sources]\nsize=4\n"
                    "1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                    "2\\Kind=ical\n2\\Address=/tmp/b.ics\n2\\TimedEvents=false\n"
                    "3\\Kind=google\n3\\Username=dave\n"
                    "4\\Kind=caldav\n4\\Address=https://dav.example.org\n");
    const auto timed = [](const CalendarList &list) {
        QList<bool> flags;
        for (const CalendarEntry &entry : list.entries())
            flags << entry.source.timedEvents;
        return flags;
    };
    CalendarList list;
    // The google account gives false although the program's choice is true and it has no value of
    // its own. It stays false in the later comparisons too.
    QCOMPARE(timed(list), (QList<bool>{true, false, false, true}));

    CalendarEntry first = list.entries().at(0);
    first.source.timedEvents = false;
    // False differs from the program's true, so it is stored as the calendar's own.
    list.update(first);
    // Renamed only, the fourth keeps following the program's choice.
    CalendarEntry fourth = list.entries().at(3);
    fourth.name = QStringLiteral("Team");
    list.update(fourth);
    QCOMPARE(timed(list), (QList<bool>{false, false, false, true}));
    QCOMPARE(Settings::timedEvents(), true);
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/1/TimedEvents")).toBool(), false);
    // The entry was handed back with true, equal to the program's choice, so no key may be
    // written; a stored value would stop it from following.
    QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/4/TimedEvents")));

    // Changed behind the back of an existing list: the next entries() must already show it,
    // without a new list.
    Settings::setTimedEvents(false);
    QCOMPARE(timed(list), (QList<bool>{false, false, false, false}));
    CalendarEntry second = list.entries().at(1);
    second.source.timedEvents = true;
    // Given true while the program says false, so it becomes this calendar's own and remains true
    // whichever way the program's choice goes.
    list.update(second);
    Settings::setTimedEvents(true);
    QCOMPARE(timed(list), (QList<bool>{false, true, false, true}));
    // A list built afresh gives the same flags, so the own choices come from the settings and not
    // just from memory.
    QCOMPARE(timed(CalendarList()), (QList<bool>{false, true, false, true}));

    // A calendar added with the program's choice follows it; one added with
    // another keeps its own.
    CalendarEntry added;
    added.source.kind = QStringLiteral("ical");
    added.source.address = QStringLiteral("/tmp/e.ics");
    added.source.timedEvents = true;
    // Added while the program's choice is true: e.ics with the same value, then f.ics with false.
    // When the choice goes to false and back to true, e.ics goes along and f.ics stays false,
    // which the last two flags show.
    list.add(added);
    added.source.address = QStringLiteral("/tmp/f.ics");
    added.source.timedEvents = false;
    list.add(added);
    Settings::setTimedEvents(false);
    QCOMPARE(timed(list), (QList<bool>{false, true, false, false, false, false}));
    Settings::setTimedEvents(true);
    QCOMPARE(timed(list), (QList<bool>{false, true, false, true, true, false}));
}

// Whether a calendar reminds is its own once it differs from the program's
// reminders preference, which the others follow at once.
void TestCalendarList::remindingIsEachCalendarsOwn()
{
    // The file says nothing about reminders in general, and entries without a value start out
    // reminding. Only the second has its own choice.
    useSettingsFile("[Sources]\nsize=3\n"
                    "1\\Kind=ical\n1\\Address=/tmp/a.ics\n"
                    "2\\Kind=ical\n2\\Address=/tmp/b.ics\n2\\Reminds=false\n"
                    "3\\Kind=google\n3\\Username=dave\n");
    const auto reminds = [](const CalendarList &list) {
        QList<bool> flags;
        for (const CalendarEntry &entry : list.entries())
            flags << entry.source.reminds;
        return flags;
    };
    CalendarList list;
    // Unlike timed events, the google account follows the general choice here.
    QCOMPARE(reminds(list), (QList<bool>{true, false, true}));

    // Renamed only, the first keeps following the preference.
    CalendarEntry first = list.entries().at(0);
    first.name = QStringLiteral("Team");
    list.update(first);
    QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/1/Reminds")));
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/2/Reminds")).toBool(), false);
    // Entries 1 and 3 go to false with the preference; entry 2 was false already.
    Preferences::setRemindersEnabled(false);
    QCOMPARE(reminds(list), (QList<bool>{false, false, false}));

    // Given the other choice, the google account keeps it; the preference
    // stays as it was.
    CalendarEntry third = list.entries().at(2);
    third.source.reminds = true;
    // True differs from the preference, which is false at this point, so it is stored for this
    // account alone.
    list.update(third);
    Preferences::setRemindersEnabled(true);
    QCOMPARE(reminds(list), (QList<bool>{true, false, true}));
    Preferences::setRemindersEnabled(false);
    // The new list finds the account's own true in the settings while the preference is still
    // false.
    QCOMPARE(reminds(CalendarList()), (QList<bool>{false, false, true}));
    QCOMPARE(Preferences::remindersEnabled(), false);

    // One added with the preference follows it; one added with the other keeps it.
    CalendarEntry added;
    added.source.kind = QStringLiteral("ical");
    added.source.address = QStringLiteral("/tmp/e.ics");
    added.source.reminds = false;
    // The preference is false now, so e.ics matches it and follows, while f.ics differs and keeps
    // true. With the preference on, the flags end in true, true; with it off, in false, true.
    list.add(added);
    added.source.address = QStringLiteral("/tmp/f.ics");
    added.source.reminds = true;
    list.add(added);
    Preferences::setRemindersEnabled(true);
    QCOMPARE(reminds(list), (QList<bool>{true, false, true, true, true}));
    Preferences::setRemindersEnabled(false);
    QCOMPARE(reminds(list), (QList<bool>{false, false, true, false, true}));
}

void TestCalendarList::passwordsStaySealedAndMoveWithTheirEntries_data()
{
    // The same steps run with and without a keeper set on the list, and must leave the same
    // result.
    QTest::addColumn<bool>("throughKeeper");
    QTest::newRow("sealed by the list") << false;
    // A keeper without a keyring seals too, as where no Secret Service runs.
    QTest::newRow("through the password keeper") << true;
}

void TestCalendarList::passwordsStaySealedAndMoveWithTheirEntries()
{
    QFETCH(bool, throughKeeper);
    // The accented letter makes the passwords go beyond ASCII, so sealing and unsealing must keep
    // such text whole.
    const QString firstPassword = QStringLiteral("first sécret");
    const QString secondPassword = QStringLiteral("second sécret");

    useSettingsFile("[Source]\nKind=caldav\nAddress=https://cloud.example.org\n"
                    "Username=alice\nIsRemembered=true\n");
    // The file above holds no password; this stores it under the single [Source] account, from
    // where the list has to pick it up.
    QVERIFY(Settings::setSourcePassword(firstPassword));
    Settings::instance().sync();
    // Declared outside the block of the list, so that it outlives the list that is given its
    // address.
    PasswordKeeper keeper(nullptr);
    {
        CalendarList list;
        if (throughKeeper)
            list.setPasswordKeeper(&keeper);
        const QString first = list.entries().constFirst().key;
        QCOMPARE(list.entry(first).source.password, firstPassword);

        CalendarEntry added;
        added.source.kind = QStringLiteral("caldav");
        added.source.address = QStringLiteral("https://dav.example.net");
        added.source.username = QStringLiteral("bob");
        added.source.password = secondPassword;
        added.source.remembered = true;
        // Adding writes the list as [Sources]: the old account becomes entry 1 and takes its
        // password along, and the new one becomes entry 2.
        const QString second = list.add(added);
        QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Password")));
        QCOMPARE(Settings::sealedPassword(QStringLiteral("Sources/1/Password")), firstPassword);
        QCOMPARE(Settings::sealedPassword(QStringLiteral("Sources/2/Password")), secondPassword);

        // Removing the first forgets its password; the second moves up with its own.
        list.remove(first);
        QCOMPARE(Settings::instance().value(QStringLiteral("Sources/size")).toInt(), 1);
        // Entry 1 must now open to the second password; the first one left behind here would give
        // bob's account the wrong secret.
        QCOMPARE(Settings::sealedPassword(QStringLiteral("Sources/1/Password")), secondPassword);

        // Not remembered any more: its password goes.
        CalendarEntry forgotten = list.entry(second);
        forgotten.source.remembered = false;
        list.update(forgotten);
        QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/1/Password")));
        // The copy in forgotten still carries the password text, so remembering again can store it
        // without asking for it.
        forgotten.source.remembered = true;
        list.update(forgotten);
        QVERIFY(Settings::instance().contains(QStringLiteral("Sources/1/Password")));
    }
    const QByteArray written = fileContents();
    QVERIFY(!written.contains(firstPassword.toUtf8()));
    QVERIFY(!written.contains(secondPassword.toUtf8()));
    // This list has no keeper and still reads the password, so what was sealed through the keeper
    // can be opened by the list alone.
    const CalendarList again;
    QCOMPARE(again.entries().constFirst().source.password, secondPassword);
    QCOMPARE(again.entries().constFirst().source.remembered, true);
}

// Colours are told apart and readable on the window's yellow; those of the
// palette go first to calendars without one of their own, none twice while
// others are unused.
void TestCalendarList::colorsFromThePalette()
{
    const QList<QColor> palette = CalendarPalette::colors();
    // The checks below use the first three colours; six are asked for so that several calendars
    // can be told apart.
    QVERIFY(palette.size() >= 6);
    const QColor yellow(255, 255, 180);
    const QColor maroon(128, 0, 0);
    for (int i = 0; i < palette.size(); ++i) {
        QVERIFY2(Contrast::ratio(palette.at(i), yellow) >= 3.0, qPrintable(palette.at(i).name()));
        // Maroon has hue 0. A strong colour of hue 8 would be refused as too close, one of hue 30
        // passes, and a colour with a saturation under 100 passes at any hue.
        QVERIFY2(qAbs(palette.at(i).hslHue() - maroon.hslHue()) > 10 ||
                     palette.at(i).hslSaturation() < 100,
                 qPrintable(palette.at(i).name()));
        for (int j = 0; j < i; ++j) {
            // Hue is an angle, so the shorter way around the circle counts: 350 and 10 are 340
            // apart by subtraction but 20 around, which just passes. Pairs with a nearly grey
            // colour are let through, as hue says little about grey.
            const int apart = qAbs(palette.at(i).hslHue() - palette.at(j).hslHue());
            const int around = qMin(apart, 360 - apart);
            const bool greys =
                palette.at(i).hslSaturation() < 80 || palette.at(j).hslSaturation() < 80;
            QVERIFY2(around >= 20 || greys,
                     qPrintable(palette.at(i).name() + QLatin1Char(' ') + palette.at(j).name()));
        }
    }

    // The second entry's own colour is the palette's first: the others skip it.
    useSettingsFile(QByteArray("[Sources]\nsize=3\n1\\Kind=ical\n1\\Address=/a.ics\n"
                               "2\\Kind=ical\n2\\Address=/b.ics\n2\\Color=") +
                    palette.at(0).name().toLatin1() + "\n3\\Kind=ical\n3\\Address=/c.ics\n");
    const CalendarList list;
    const QList<CalendarEntry> entries = list.entries();
    // The first entry gets the palette's second colour although the entry that chose the first
    // colour comes after it. Chosen colours must therefore be known before any are handed out.
    QCOMPARE(entries.at(0).color, palette.at(1));
    QCOMPARE(entries.at(1).color, palette.at(0));
    QCOMPARE(entries.at(2).color, palette.at(2));
}

// A calendar keeps the palette colour it showed: giving another its colour,
// removing one before it or starting again changes it not.
void TestCalendarList::paletteColorsStayOnceGiven()
{
    const QList<QColor> palette = CalendarPalette::colors();
    useSettingsFile("[Sources]\nsize=3\n1\\Kind=ical\n1\\Address=/a.ics\n"
                    "2\\Kind=ical\n2\\Address=/b.ics\n3\\Kind=ical\n3\\Address=/c.ics\n");
    // Takes the colour an entry shows, whether chosen or from the palette, as its name.
    const auto colours = [](const CalendarList &list) {
        QStringList names;
        for (const CalendarEntry &entry : list.entries())
            names << entry.color.name();
        return names;
    };
    CalendarList list;
    const QStringList before = colours(list);
    // With nothing chosen, the palette is handed out in its own order.
    QCOMPARE(before, (QStringList{palette.at(0).name(), palette.at(1).name(), palette.at(2).name()}));

    CalendarEntry first = list.entries().at(0);
    // The very colour the second entry shows. Both now have it: the second must not move aside for
    // the choice of the first.
    first.color = palette.at(1);
    list.update(first);
    QCOMPARE(colours(list), (QStringList{palette.at(1).name(), before.at(1), before.at(2)}));
    list.remove(list.entries().at(0).key);
    // The two that remain keep the second and third palette colours.
    QCOMPARE(colours(list), before.mid(1));
    // Handing out anew would give them the first and second colours, so the colours once given
    // have to be remembered in the settings.
    QCOMPARE(colours(CalendarList()), before.mid(1));

    // A new one takes a colour nobody shows.
    CalendarEntry added;
    added.source.kind = QStringLiteral("ical");
    added.source.address = QStringLiteral("/d.ics");
    list.add(added);
    // The palette's first colour is free again, since the entry that began with it took another
    // and was then removed. The second and third are still in use.
    QCOMPARE(list.entries().at(2).color, palette.at(0));
}

// Runs without a GUI application object: QColor works without one, so no display is needed. The
// moc file is included because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCalendarList)
#include "tst_calendarlist.moc"
