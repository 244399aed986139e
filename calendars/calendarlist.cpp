/*
 * Holds the configured calendars in memory and mirrors them in the [Sources] array of the
 * settings. The constructor reads them, or one older single calendar when there is no such array,
 * and gives a palette colour to those without one. Adding, changing, hiding or removing a calendar
 * changes the list, rewrites the whole array and then emits a signal. Calendars are addressed by a
 * key made in this run; a map leads from the key to the group holding the entry now, since each
 * save renumbers the groups. Passwords go through the keeper when one is set, else sealed into the
 * entry's group.
 */
#include "calendars/calendarlist.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

#include "calendars/calendarpalette.h"
#include "gadget/showntext.h"
#include "preferences/preferences.h"
#include "settings/settings.h"

namespace {

const QString arrayName = QStringLiteral("Sources");
// More would be a file gone wrong, not a person's calendars: the others are
// kept in the file as they are, not shown.
constexpr int mostEntries = 1000;

// The keys of an entry the list reads; any other is kept as the file has it.
const char *const knownKeys[] = {"Kind",         "Address",     "Username",    "Password",
                                 "IsRemembered", "Name",        "Color",       "Shown",
                                 "Hidden",       "TimedEvents", "PaletteColor", "Reminds"};

// Takes a position from 0, while the groups count from 1: index 0 gives "Sources/1".
QString entryGroup(int index)
{
    return QStringLiteral("%1/%2").arg(arrayName).arg(index + 1);
}

// A value as text: QSettings reads one with commas (a name, an rgba()
// colour) as a list.
QString textOf(const QVariant &value)
{
    // A name written as Work,Home is read as two strings and comes back as "Work, Home".
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// An absent key gives an invalid QVariant; read() relies on that to tell a choice that was not
// made from one that is false.
QVariant valueOf(const QString &group, const char *name)
{
    return Settings::instance().value(group + QLatin1Char('/') + QLatin1String(name));
}

QString textOf(const QString &group, const char *name)
{
    return textOf(valueOf(group, name)).trimmed();
}

// Compares in lower case only, so the kind must be lowered first, as read() does.
bool isKnownKind(const QString &kind)
{
    return kind == QLatin1String("ical") || kind == QLatin1String("caldav") ||
           kind == QLatin1String("google");
}

// Every value under the group, as the file holds it.
QMap<QString, QVariant> rawValues(const QString &group)
{
    QMap<QString, QVariant> values;
    Settings::instance().beginGroup(group);
    // allKeys() also lists the keys of nested groups, as "Sub/Key" relative to the open group, so
    // nothing below it is lost when the values are written back.
    const QStringList keys = Settings::instance().allKeys();
    for (const QString &key : keys)
        values.insert(key, Settings::instance().value(key));
    Settings::instance().endGroup();
    return values;
}

// Sets the given keys and leaves any other key of the group alone, so a later write to the same
// key wins.
void writeValues(const QString &group, const QMap<QString, QVariant> &values)
{
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        Settings::instance().setValue(group + QLatin1Char('/') + value.key(), value.value());
}

} // namespace

// The program's own choices, the same for every calendar, and the calendar's
// timed-events and reminding choices: its own, else the program's.
void CalendarList::fillShared(const Held &item, SourceConfig &source)
{
    // Called on copies about to be handed out, so a change of the program's choices shows at the
    // next call without touching the held entries.
    source.proxyType = int(Settings::proxyType());
    source.proxyAddress = Settings::proxyAddress();
    source.proxyPort = Settings::proxyPort();
    source.timedEvents = timedEventsOf(item);
    source.reminds = remindsOf(item);
}

bool CalendarList::remindsOf(const Held &item)
{
    // Tests whether the calendar has a choice, not what it is: its own "false" wins over the
    // program's "true".
    return item.ownReminds ? *item.ownReminds : Preferences::remindersEnabled();
}

bool CalendarList::timedEventsOf(const Held &item)
{
    // For this kind the answer is no, whatever the file or the program's choice says.
    if (item.entry.source.kind == QLatin1String("google"))
        return false;
    return item.ownTimedEvents ? *item.ownTimedEvents : Settings::timedEvents();
}

CalendarList::CalendarList(QObject *parent) : QObject(parent)
{
    read();
}

CalendarList::~CalendarList() = default;

// While no keeper is set, passwords are read from and sealed into the settings directly.
void CalendarList::setPasswordKeeper(PasswordKeeper *passwordKeeper)
{
    keeper = passwordKeeper;
}

void CalendarList::read()
{
    // A list the user has emptied still has its size=0 in the file, so the older single calendar
    // is not brought back.
    if (!Settings::instance().contains(arrayName + QStringLiteral("/size")) &&
        !Settings::instance().childGroups().contains(arrayName)) {
        readLegacy();
        fillColors();
        return;
    }
    written = true;
    // The numbered groups, in order; without a size (written by hand) they
    // are all entries, with one those past it are not. Nothing of the group
    // is lost when the list is saved: what is not read is written back.
    Settings::instance().beginGroup(arrayName);
    const QStringList groupNames = Settings::instance().childGroups();
    const QStringList keyNames = Settings::instance().childKeys();
    Settings::instance().endGroup();
    QList<int> numbers;
    for (const QString &name : groupNames) {
        bool number = false;
        const int index = name.toInt(&number);
        // Only the plain spelling counts as an entry: "2" does, while "02", "+2" and "0" go to the
        // others and are written back under their own names.
        if (number && index > 0 && QString::number(index) == name)
            numbers << index;
        else
            others.insert(name, rawValues(arrayName + QLatin1Char('/') + name));
    }
    for (const QString &name : keyNames) {
        // The size is left out because save() counts it anew.
        if (name != QLatin1String("size"))
            otherKeys.insert(name, Settings::instance().value(arrayName + QLatin1Char('/') + name));
    }
    // As text "10" would come before "2"; the calendars are listed by number.
    std::sort(numbers.begin(), numbers.end());
    bool sized = false;
    // Stays unsized when the key is missing or is no number, and then each numbered group is an
    // entry. With size=2 and groups 1, 2 and 5, group 5 is past the size.
    const int size = Settings::instance().value(arrayName + QStringLiteral("/size")).toInt(&sized);

    const QRegularExpression hexColor(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    int valid = 0;
    for (const int number : std::as_const(numbers)) {
        // The number already counts from 1, so entryGroup(), which adds one, would name the wrong
        // group.
        const QString group = QStringLiteral("%1/%2").arg(arrayName).arg(number);
        if (sized && number > size) {
            pastSize << rawValues(group);
            continue;
        }
        Held item;
        CalendarEntry &entry = item.entry;
        entry.source.kind = textOf(group, "Kind").toLower();
        entry.source.address = textOf(group, "Address");
        entry.source.username = textOf(group, "Username");
        entry.source.remembered = valueOf(group, "IsRemembered").toBool();
        entry.name = textOf(group, "Name");
        const QVariant shown = valueOf(group, "Shown");
        // A calendar without the key is shown.
        entry.shown = !shown.isValid() || shown.toBool();
        entry.hidden = valueOf(group, "Hidden").toStringList();
        // An empty value can convert to a list of one empty string, which is no calendar's
        // address.
        entry.hidden.removeAll(QString());

        // Stays empty for an entry that can be used. A google entry needs a user name, the other
        // kinds an address; the first thing found wanting is the one reported.
        QString why;
        if (entry.source.kind.isEmpty())
            why = tr("it names no kind (Kind=ical, caldav or google)");
        else if (!isKnownKind(entry.source.kind))
            why = tr("its kind \"%1\" is not known").arg(ShownText::plain(entry.source.kind));
        else if (entry.source.kind != QLatin1String("google") && entry.source.address.isEmpty())
            why = tr("it names no address");
        else if (entry.source.kind == QLatin1String("google") && entry.source.username.isEmpty())
            why = tr("it names no user name");
        if (!why.isEmpty()) {
            skipped << tr("Calendar %1 in [Sources] of Settings.ini is left out: %2.")
                           .arg(number)
                           .arg(why);
            // Kept as raw values, so that save() can write the entry back for the user to mend.
            damaged << rawValues(group);
            continue;
        }
        // Counted before the cap is checked, so the note below can tell how many calendars there
        // are in all.
        ++valid;
        if (held.size() >= mostEntries) {
            pastCap << rawValues(group);
            continue;
        }
        // What remains after the known keys are taken out belongs to no field here; save() writes
        // it back with the entry.
        item.unknown = rawValues(group);
        for (const char *name : knownKeys)
            item.unknown.remove(QLatin1String(name));
        const QString color = textOf(group, "Color");
        if (hexColor.match(color).hasMatch()) {
            item.chosen = QColor(color);
        } else if (!color.isEmpty()) {
            skipped << tr("Calendar %1 in [Sources] of Settings.ini: the colour \"%2\" is not "
                          "#rrggbb; it gets one of its own.")
                           .arg(number)
                           .arg(ShownText::plain(color));
            // Kept as it is, until a colour is chosen.
            item.unknown.insert(QStringLiteral("Color"), valueOf(group, "Color"));
        }
        // Set only when the key is present; otherwise the calendar goes on following the program's
        // choice, also when that changes later.
        const QVariant timed = valueOf(group, "TimedEvents");
        if (timed.isValid())
            item.ownTimedEvents = timed.toBool();
        const QVariant reminds = valueOf(group, "Reminds");
        if (reminds.isValid())
            item.ownReminds = reminds.toBool();
        // Two colours are told apart: the chosen one, saved as Color, and the one given from the
        // palette, saved as PaletteColor. The chosen one wins.
        const QString given = textOf(group, "PaletteColor");
        if (hexColor.match(given).hasMatch())
            item.given = QColor(given);
        if (Settings::instance().contains(group + QStringLiteral("/Password")))
            entry.source.password = Settings::sealedPassword(group + QStringLiteral("/Password"));
        entry.key = newKey();
        // The group as it is in the file now, perhaps "Sources/5" for the second calendar. The
        // sealed password is found through it until save() renumbers.
        groups.insert(entry.key, group);
        held << item;
    }
    if (!pastCap.isEmpty())
        skipped << tr("[Sources] of Settings.ini holds %1 calendars; only the first %2 are "
                      "shown, the others are kept in the file as they are.")
                       .arg(valid)
                       .arg(mostEntries);
    if (!pastSize.isEmpty())
        skipped << tr("%1 calendars in [Sources] of Settings.ini lie past its size=%2 and are "
                      "left out; they are kept in the file as they are.")
                       .arg(pastSize.size())
                       .arg(size);
    for (const QString &note : std::as_const(skipped))
        qWarning("Datewick: %s", qPrintable(note));
    // Colours given here are in memory only and reach the file with the next save.
    fillColors();
}

void CalendarList::readLegacy()
{
    // The single calendar of before, or the classic account that came before it.
    const SourceConfig stored = SourceConfig::fromSettings();
    Held item;
    // Any other kind is tried, as before: a kind this build does not know
    // says so in the connect button's tooltip. The classic account connects
    // only when it is remembered.
    if (stored.kind != QLatin1String("google"))
        legacyGroup = QStringLiteral("Source");
    else if (stored.remembered)
        legacyGroup = QStringLiteral("Google");
    else
        return;
    item.entry.source = stored;
    item.entry.key = newKey();
    // The entry points at its old group, so its sealed password is found there until the first
    // save moves it to [Sources].
    groups.insert(item.entry.key, legacyGroup);
    held << item;
}

// A key is not given again after its calendar is removed, so a late answer about a password cannot
// land on another calendar.
QString CalendarList::newKey()
{
    return QString::number(nextKey++);
}

// A palette colour is given once, to an entry without one, and kept: giving
// one calendar a colour, or adding and removing others, changes no other's.
void CalendarList::fillColors()
{
    // The colours in use are gathered from the whole list first, so that the palette also hears of
    // those further down.
    QList<QColor> used;
    for (const Held &item : std::as_const(held)) {
        if (item.chosen.isValid())
            used << item.chosen;
        else if (item.given.isValid())
            used << item.given;
    }
    for (Held &item : held) {
        if (!item.chosen.isValid() && !item.given.isValid()) {
            item.given = CalendarPalette::next(used);
            // Added at once, so the next entry without a colour does not ask with the same list.
            used << item.given;
        }
        // The entry's colour is derived from the other two; setting it alone would not last past
        // the next call.
        item.entry.color = item.chosen.isValid() ? item.chosen : item.given;
    }
}

// Gives -1 for an unknown key. Positions shift when a calendar is removed, so code that has waited
// for an answer looks the key up again.
int CalendarList::indexOf(const QString &key) const
{
    for (int i = 0; i < held.size(); ++i) {
        if (held.at(i).entry.key == key)
            return i;
    }
    return -1;
}

QList<CalendarEntry> CalendarList::entries() const
{
    QList<CalendarEntry> list;
    for (const Held &item : held) {
        list << item.entry;
        // Fills the copy in the returned list, not the held entry.
        fillShared(item, list.last().source);
    }
    return list;
}

CalendarEntry CalendarList::entry(const QString &key) const
{
    const int index = indexOf(key);
    // An unknown key gives an entry whose own key is empty, by which a caller can tell.
    if (index < 0)
        return CalendarEntry{QString(), SourceConfig(), QString(), QColor(), true, QStringList()};
    CalendarEntry found = held.at(index).entry;
    fillShared(held.at(index), found.source);
    return found;
}

const CalendarEntry *CalendarList::find(const QString &key) const
{
    // Unlike entry(), this gives the held entry itself, without the program's choices filled in.
    // The pointer is good only until the list changes.
    const int index = indexOf(key);
    return index < 0 ? nullptr : &held.at(index).entry;
}

// The pointers lead into the list, as with find(), and must not be kept across a change to it.
QList<const CalendarEntry *> CalendarList::heldEntries() const
{
    QList<const CalendarEntry *> list;
    list.reserve(held.size());
    for (const Held &item : held)
        list << &item.entry;
    return list;
}

// False for a palette colour, and for an unknown key.
bool CalendarList::hasChosenColor(const QString &key) const
{
    const int index = indexOf(key);
    return index >= 0 && held.at(index).chosen.isValid();
}

QString CalendarList::groupOf(const QString &key) const
{
    // Empty for a key without a group. The answer can change with each save, so it should not be
    // stored.
    return groups.value(key);
}

PasswordKeeper::Group CalendarList::groupFunction(const QString &key) const
{
    const QPointer<const CalendarList> list(this);
    // The group is looked up when the function is called, not now: a save in between may have
    // moved the entry, say from "Sources/3" to "Sources/2". Once the list is gone the answer is
    // empty.
    return [list, key] { return list ? list->groupOf(key) : QString(); };
}

QString CalendarList::add(CalendarEntry added)
{
    Held item;
    // Replaces any key the caller has set.
    added.key = newKey();
    // An invalid colour means none was chosen; fillColors() then gives one.
    item.chosen = added.color;
    // Must come before the comparison below, because timedEventsOf() looks at the entry's kind.
    item.entry = added;
    // A choice other than the program's is the calendar's own.
    if (added.source.timedEvents != timedEventsOf(item))
        item.ownTimedEvents = added.source.timedEvents;
    if (added.source.reminds != remindsOf(item))
        item.ownReminds = added.source.reminds;
    held << item;
    fillColors();
    // Must come before keepPassword(), which needs the group that the save assigns to the new key.
    save();
    keepPassword(added);
    // The parameter hides the signal of the same name, hence this->.
    emit this->added(added.key);
    return added.key;
}

void CalendarList::update(const CalendarEntry &updated)
{
    const int index = indexOf(updated.key);
    if (index < 0)
        return;
    // A copy, since the held entry is overwritten below while the old account is still needed to
    // forget its password.
    const CalendarEntry before = held.at(index).entry;
    Held &item = held[index];
    // The timed-events choice becomes the calendar's own once it differs
    // from what the calendar had: the others keep theirs.
    if (item.ownTimedEvents || updated.source.timedEvents != timedEventsOf(item))
        item.ownTimedEvents = updated.source.timedEvents;
    // As above: with the program's choice on, an update with it off makes "off" the calendar's
    // own, and from then on each update sets the own choice.
    if (item.ownReminds || updated.source.reminds != remindsOf(item))
        item.ownReminds = updated.source.reminds;
    // An invalid colour drops the choice and returns to the palette. A palette colour that comes
    // back unchanged is not taken for a choice, so editing only the name leaves it a palette
    // colour.
    if (!updated.color.isValid())
        item.chosen = QColor();
    else if (updated.color != before.color || item.chosen.isValid())
        item.chosen = updated.color;
    item.entry = updated;
    fillColors();
    save();
    const bool sameAccount =
        PasswordKeeper::accountKey(before.source) == PasswordKeeper::accountKey(updated.source);
    // The old password goes before the new one is kept: without a keeper both lie under the same
    // key of the group, and the other order would remove the new one.
    if (!sameAccount)
        forgetPassword(before);
    if (!updated.source.remembered)
        forgetPassword(updated);
    else if (!sameAccount || !before.source.remembered ||
             before.source.password != updated.source.password)
        keepPassword(updated);
    emit changed(updated.key);
}

void CalendarList::remove(const QString &key)
{
    const int index = indexOf(key);
    if (index < 0)
        return;
    // Done while the key still has a group; save() rebuilds the map without it.
    forgetPassword(held.at(index).entry);
    held.removeAt(index);
    fillColors();
    save();
    emit removed(key);
}

void CalendarList::setShown(const QString &key, bool shown)
{
    const int index = indexOf(key);
    // Nothing to do for an unknown key or when it is already so: no save and no signal.
    if (index < 0 || held.at(index).entry.shown == shown)
        return;
    held[index].entry.shown = shown;
    save();
    emit changed(key);
}

void CalendarList::setCalendarShown(const QString &key, const QString &calendarAddress, bool shown)
{
    const int index = indexOf(key);
    if (index < 0 || calendarAddress.isEmpty())
        return;
    QStringList &hidden = held[index].entry.hidden;
    // Already as asked: the address is listed and is to be hidden, or is not listed and is to be
    // shown.
    if (hidden.contains(calendarAddress) != shown)
        return;
    if (shown)
        hidden.removeAll(calendarAddress);
    else
        hidden << calendarAddress;
    save();
    emit changed(key);
}

void CalendarList::loadPassword(const QString &key, QObject *context, PasswordKeeper::Loaded loaded)
{
    const int index = indexOf(key);
    if (index < 0) {
        // The callback is answered here too, with an empty password and no problem, so the caller
        // is not left waiting.
        loaded(QString(), QString());
        return;
    }
    const CalendarEntry &found = held.at(index).entry;
    // Copied, because the entry may have changed or gone by the time the keeper answers.
    const QString inMemory = found.source.password;
    if (!keeper) {
        const QString group = groupOf(key);
        // The classic account's sealed password that cannot be read back is told.
        const bool google = found.source.kind == QLatin1String("google");
        // Without a keeper the callback runs before this method returns.
        loaded(inMemory, google && inMemory.isEmpty() && !group.isEmpty()
                             ? Settings::sealedPasswordProblem(group + QStringLiteral("/Password"))
                             : QString());
        return;
    }
    // Through the keeper even when it is known: a sealed one moves into the
    // keyring the first time one answers.
    const QPointer<CalendarList> list(this);
    keeper->load(found.source, groupFunction(key), context,
                 [list, key, inMemory, loaded](const QString &password, const QString &problem) {
                     if (password.isEmpty() && !inMemory.isEmpty()) {
                         // Typed in this run and not remembered.
                         loaded(inMemory, QString());
                         return;
                     }
                     // The list or the calendar may be gone by now; the password is then not
                     // stored here but still handed to the caller.
                     if (list && !password.isEmpty()) {
                         const int at = list->indexOf(key);
                         if (at >= 0)
                             list->held[at].entry.source.password = password;
                     }
                     loaded(password, problem);
                 });
}

void CalendarList::keepPassword(const CalendarEntry &kept)
{
    // Not remembered: whatever is stored is forgotten. Remembered but empty: nothing is written,
    // and what is stored stays.
    if (!kept.source.remembered || kept.source.password.isEmpty()) {
        if (!kept.source.remembered)
            forgetPassword(kept);
        return;
    }
    const QString key = kept.key;
    // A password that cannot be kept leaves the calendar not remembered: it
    // would otherwise start with none.
    const QPointer<CalendarList> list(this);
    // Serves both ways of storing: the keeper is handed it for its answer, and the sealed way
    // calls it directly below. An empty problem means success.
    const auto stored = [list, key](const QString &problem) {
        if (problem.isEmpty() || !list)
            return;
        qWarning("Datewick: the password of a calendar is not kept: %s", qPrintable(problem));
        const int at = list->indexOf(key);
        if (at < 0)
            return;
        // Only the mark and the file change; the password stays in memory and works for the rest
        // of the run.
        list->held[at].entry.source.remembered = false;
        list->save();
        emit list->passwordNotKept(key, problem);
        emit list->changed(key);
    };
    if (keeper) {
        keeper->remember(kept.source, groupFunction(key), this, stored);
        return;
    }
    QString problem;
    const QString group = groupOf(key);
    if (!group.isEmpty())
        Settings::setSealedPassword(group + QStringLiteral("/Password"), kept.source.password,
                                    &problem);
    // After a failure no sealed password may stay under the key, or an earlier one would be read
    // at the next start as if it were current.
    if (!problem.isEmpty() && !group.isEmpty())
        Settings::instance().remove(group + QStringLiteral("/Password"));
    stored(problem);
}

// Removes the stored password only; the one in the held entry stays in memory.
void CalendarList::forgetPassword(const CalendarEntry &forgotten)
{
    if (keeper) {
        keeper->forget(forgotten.source, groupFunction(forgotten.key));
        return;
    }
    const QString group = groupOf(forgotten.key);
    if (!group.isEmpty())
        Settings::instance().remove(group + QStringLiteral("/Password"));
}

void CalendarList::save()
{
    // The sealed passwords, read from where they are now, move with their entries.
    QStringList sealed;
    // Gathered before the array and the map are cleared, which would leave no way to find them.
    // Each entry adds one string, empty if need be, so that the positions match those in the list.
    for (const Held &item : std::as_const(held)) {
        const QString group = groupOf(item.entry.key);
        sealed
            << (group.isEmpty()
                    ? QString()
                    : Settings::instance().value(group + QStringLiteral("/Password")).toString());
    }
    // Wipes everything under [Sources]. Whatever is to survive has to be written again below,
    // including what read() only set aside.
    Settings::instance().remove(arrayName);
    groups.clear();
    for (int i = 0; i < held.size(); ++i) {
        // Numbers without gaps: if entries 1 and 3 are left, they become "Sources/1" and
        // "Sources/2".
        groups.insert(held.at(i).entry.key, entryGroup(i));
        const CalendarEntry &entry = held.at(i).entry;
        // What the list does not read first, so that what it does read wins.
        writeValues(entryGroup(i), held.at(i).unknown);
        const QString group = entryGroup(i) + QLatin1Char('/');
        Settings::instance().setValue(group + QStringLiteral("Kind"), entry.source.kind);
        if (!entry.source.address.isEmpty())
            Settings::instance().setValue(group + QStringLiteral("Address"), entry.source.address);
        if (!entry.source.username.isEmpty())
            Settings::instance().setValue(group + QStringLiteral("Username"),
                                          entry.source.username);
        // Moved as the sealed text it is, without being opened.
        if (!sealed.at(i).trimmed().isEmpty())
            Settings::instance().setValue(group + QStringLiteral("Password"), sealed.at(i));
        Settings::instance().setValue(group + QStringLiteral("IsRemembered"),
                                      entry.source.remembered);
        if (!entry.name.isEmpty())
            Settings::instance().setValue(group + QStringLiteral("Name"), entry.name);
        // Just one of the two colours is written. A Color that could not be read came back with
        // the unknown values above and is replaced only here, once a colour is chosen.
        if (held.at(i).chosen.isValid())
            Settings::instance().setValue(group + QStringLiteral("Color"),
                                          held.at(i).chosen.name(QColor::HexRgb));
        else if (held.at(i).given.isValid())
            Settings::instance().setValue(group + QStringLiteral("PaletteColor"),
                                          held.at(i).given.name(QColor::HexRgb));
        Settings::instance().setValue(group + QStringLiteral("Shown"), entry.shown);
        if (!entry.hidden.isEmpty())
            Settings::instance().setValue(group + QStringLiteral("Hidden"), entry.hidden);
        // Written only when it is the calendar's own; writing the program's choice would tie the
        // calendar to it at the next start.
        if (held.at(i).ownTimedEvents)
            Settings::instance().setValue(group + QStringLiteral("TimedEvents"),
                                          *held.at(i).ownTimedEvents);
        if (held.at(i).ownReminds)
            Settings::instance().setValue(group + QStringLiteral("Reminds"),
                                          *held.at(i).ownReminds);
    }
    // The calendars past the cap, those that could not be read, then those
    // past the size, each as the file held it.
    int index = int(held.size());
    // Those that could not be read stay within the size, so the next start tells of them again.
    for (const QList<QMap<QString, QVariant>> *kept : {&pastCap, &damaged})
        for (const QMap<QString, QVariant> &values : *kept)
            writeValues(entryGroup(index++), values);
    // Set before the entries past the size are added. With two calendars held, one damaged and one
    // past the size, the size is 3 and the last goes to "Sources/4", where the next start leaves
    // it out again.
    Settings::instance().setValue(arrayName + QStringLiteral("/size"), index);
    for (const QMap<QString, QVariant> &values : std::as_const(pastSize))
        writeValues(entryGroup(index++), values);
    // None of these names is a plain positive number, so they cannot overwrite an entry written
    // above.
    for (auto other = others.cbegin(); other != others.cend(); ++other)
        writeValues(arrayName + QLatin1Char('/') + other.key(), other.value());
    writeValues(arrayName, otherKeys);

    // What [Sources] now holds is not kept twice; the timed-events choice in
    // [Source] is the program's own and stays.
    if (legacyGroup == QLatin1String("Source")) {
        for (const char *name : {"Kind", "Address", "Username", "Password", "IsRemembered"})
            Settings::instance().remove(QStringLiteral("Source/") + QLatin1String(name));
    } else if (legacyGroup == QLatin1String("Google")) {
        Settings::instance().setValue(QStringLiteral("Google/Username"), QString());
        Settings::instance().setValue(QStringLiteral("Google/Password"), QString());
        Settings::instance().setValue(QStringLiteral("Google/IsRemembered"), false);
    }
    // Cleared so that the old group is emptied by the first save only; later saves leave it alone.
    legacyGroup.clear();
    written = true;
}
