#include "calendars/calendarlist.h"

#include <QPointer>
#include <QRegularExpression>

#include "calendars/calendarpalette.h"
#include "gadget/showntext.h"
#include "settings/settings.h"

namespace {

const QString arrayName = QStringLiteral("Sources");
// More would be a file gone wrong, not a person's calendars.
constexpr int mostEntries = 1000;

QString entryGroup(int index)
{
    return QStringLiteral("%1/%2").arg(arrayName).arg(index + 1);
}

QVariant valueOf(const QString &group, const char *name)
{
    return settings.value(group + QLatin1Char('/') + QLatin1String(name));
}

bool isKnownKind(const QString &kind)
{
    return kind == QLatin1String("ical") || kind == QLatin1String("caldav") ||
           kind == QLatin1String("google");
}

// A hand-written file may leave out the size: the numbered groups count then.
int arraySize()
{
    bool ok = false;
    const int size = settings.value(arrayName + QStringLiteral("/size")).toInt(&ok);
    if (ok)
        return qBound(0, size, mostEntries);
    int highest = 0;
    settings.beginGroup(arrayName);
    const QStringList groups = settings.childGroups();
    settings.endGroup();
    for (const QString &group : groups) {
        const int index = group.toInt(&ok);
        if (ok && index > highest)
            highest = index;
    }
    return qMin(highest, mostEntries);
}

// Every value under the group, as the file holds it.
QMap<QString, QVariant> rawValues(const QString &group)
{
    QMap<QString, QVariant> values;
    settings.beginGroup(group);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    settings.endGroup();
    return values;
}

// The program's own choices, the same for every calendar.
void fillShared(SourceConfig &source)
{
    source.proxyType = int(Settings::proxyType());
    source.proxyAddress = Settings::proxyAddress();
    source.proxyPort = Settings::proxyPort();
    source.timedEvents = source.kind != QLatin1String("google") && Settings::timedEvents();
}

} // namespace

CalendarList::CalendarList(QObject *parent) : QObject(parent)
{
    read();
}

CalendarList::~CalendarList() = default;

void CalendarList::setPasswordKeeper(PasswordKeeper *passwordKeeper)
{
    keeper = passwordKeeper;
}

void CalendarList::read()
{
    if (!settings.contains(arrayName + QStringLiteral("/size")) &&
        !settings.childGroups().contains(arrayName)) {
        readLegacy();
        fillColors();
        return;
    }
    written = true;
    const int size = arraySize();
    const QRegularExpression hexColor(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    for (int i = 0; i < size; ++i) {
        const QString group = entryGroup(i);
        Held item;
        CalendarEntry &entry = item.entry;
        entry.source.kind = valueOf(group, "Kind").toString().trimmed().toLower();
        entry.source.address = valueOf(group, "Address").toString().trimmed();
        entry.source.username = valueOf(group, "Username").toString().trimmed();
        entry.source.remembered = valueOf(group, "IsRemembered").toBool();
        entry.name = valueOf(group, "Name").toString().trimmed();
        const QVariant shown = valueOf(group, "Shown");
        entry.shown = !shown.isValid() || shown.toBool();
        entry.hidden = valueOf(group, "Hidden").toStringList();
        entry.hidden.removeAll(QString());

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
                           .arg(i + 1)
                           .arg(why);
            damaged << rawValues(group);
            continue;
        }
        const QString color = valueOf(group, "Color").toString().trimmed();
        if (hexColor.match(color).hasMatch())
            item.chosen = QColor(color);
        else if (!color.isEmpty())
            skipped << tr("Calendar %1 in [Sources] of Settings.ini: the colour \"%2\" is not "
                          "#rrggbb; it gets one of its own.")
                           .arg(i + 1)
                           .arg(ShownText::plain(color));
        if (settings.contains(group + QStringLiteral("/Password")))
            entry.source.password = Settings::sealedPassword(group + QStringLiteral("/Password"));
        entry.key = newKey();
        groups.insert(entry.key, group);
        held << item;
    }
    for (const QString &note : std::as_const(skipped))
        qWarning("Datewick: %s", qPrintable(note));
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
    groups.insert(item.entry.key, legacyGroup);
    held << item;
}

QString CalendarList::newKey()
{
    return QString::number(nextKey++);
}

void CalendarList::fillColors()
{
    QList<QColor> used;
    for (const Held &item : std::as_const(held)) {
        if (item.chosen.isValid())
            used << item.chosen;
    }
    for (Held &item : held) {
        if (item.chosen.isValid()) {
            item.entry.color = item.chosen;
            continue;
        }
        item.entry.color = CalendarPalette::next(used);
        used << item.entry.color;
    }
}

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
        fillShared(list.last().source);
    }
    return list;
}

CalendarEntry CalendarList::entry(const QString &key) const
{
    const int index = indexOf(key);
    if (index < 0)
        return CalendarEntry{QString(), SourceConfig(), QString(), QColor(), true, QStringList()};
    CalendarEntry found = held.at(index).entry;
    fillShared(found.source);
    return found;
}

const CalendarEntry *CalendarList::find(const QString &key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : &held.at(index).entry;
}

QList<const CalendarEntry *> CalendarList::heldEntries() const
{
    QList<const CalendarEntry *> list;
    list.reserve(held.size());
    for (const Held &item : held)
        list << &item.entry;
    return list;
}

bool CalendarList::hasChosenColor(const QString &key) const
{
    const int index = indexOf(key);
    return index >= 0 && held.at(index).chosen.isValid();
}

QString CalendarList::groupOf(const QString &key) const
{
    return groups.value(key);
}

PasswordKeeper::Group CalendarList::groupFunction(const QString &key) const
{
    const QPointer<const CalendarList> list(this);
    return [list, key] { return list ? list->groupOf(key) : QString(); };
}

QString CalendarList::add(CalendarEntry added)
{
    Held item;
    added.key = newKey();
    item.chosen = added.color;
    item.entry = added;
    held << item;
    fillColors();
    save();
    keepPassword(added);
    emit this->added(added.key);
    return added.key;
}

void CalendarList::update(const CalendarEntry &updated)
{
    const int index = indexOf(updated.key);
    if (index < 0)
        return;
    const CalendarEntry before = held.at(index).entry;
    Held &item = held[index];
    if (!updated.color.isValid())
        item.chosen = QColor();
    else if (updated.color != before.color || item.chosen.isValid())
        item.chosen = updated.color;
    item.entry = updated;
    fillColors();
    save();
    const bool sameAccount =
        PasswordKeeper::accountKey(before.source) == PasswordKeeper::accountKey(updated.source);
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
    forgetPassword(held.at(index).entry);
    held.removeAt(index);
    fillColors();
    save();
    emit removed(key);
}

void CalendarList::setShown(const QString &key, bool shown)
{
    const int index = indexOf(key);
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
        loaded(QString(), QString());
        return;
    }
    const CalendarEntry &found = held.at(index).entry;
    const QString inMemory = found.source.password;
    if (!keeper) {
        const QString group = groupOf(key);
        // The classic account's sealed password that cannot be read back is told.
        const bool google = found.source.kind == QLatin1String("google");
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
    if (!kept.source.remembered || kept.source.password.isEmpty()) {
        if (!kept.source.remembered)
            forgetPassword(kept);
        return;
    }
    const QString key = kept.key;
    // A password that cannot be kept leaves the calendar not remembered: it
    // would otherwise start with none.
    const QPointer<CalendarList> list(this);
    const auto stored = [list, key](const QString &problem) {
        if (problem.isEmpty() || !list)
            return;
        qWarning("Datewick: the password of a calendar is not kept: %s", qPrintable(problem));
        const int at = list->indexOf(key);
        if (at < 0)
            return;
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
    if (!problem.isEmpty() && !group.isEmpty())
        settings.remove(group + QStringLiteral("/Password"));
    stored(problem);
}

void CalendarList::forgetPassword(const CalendarEntry &forgotten)
{
    if (keeper) {
        keeper->forget(forgotten.source, groupFunction(forgotten.key));
        return;
    }
    const QString group = groupOf(forgotten.key);
    if (!group.isEmpty())
        settings.remove(group + QStringLiteral("/Password"));
}

void CalendarList::save()
{
    // The sealed passwords, read from where they are now, move with their entries.
    QStringList sealed;
    for (const Held &item : std::as_const(held)) {
        const QString group = groupOf(item.entry.key);
        sealed << (group.isEmpty()
                       ? QString()
                       : settings.value(group + QStringLiteral("/Password")).toString());
    }
    settings.remove(arrayName);
    groups.clear();
    for (int i = 0; i < held.size(); ++i) {
        groups.insert(held.at(i).entry.key, entryGroup(i));
        const CalendarEntry &entry = held.at(i).entry;
        const QString group = entryGroup(i) + QLatin1Char('/');
        settings.setValue(group + QStringLiteral("Kind"), entry.source.kind);
        if (!entry.source.address.isEmpty())
            settings.setValue(group + QStringLiteral("Address"), entry.source.address);
        if (!entry.source.username.isEmpty())
            settings.setValue(group + QStringLiteral("Username"), entry.source.username);
        if (!sealed.at(i).trimmed().isEmpty())
            settings.setValue(group + QStringLiteral("Password"), sealed.at(i));
        settings.setValue(group + QStringLiteral("IsRemembered"), entry.source.remembered);
        if (!entry.name.isEmpty())
            settings.setValue(group + QStringLiteral("Name"), entry.name);
        if (held.at(i).chosen.isValid())
            settings.setValue(group + QStringLiteral("Color"),
                              held.at(i).chosen.name(QColor::HexRgb));
        settings.setValue(group + QStringLiteral("Shown"), entry.shown);
        if (!entry.hidden.isEmpty())
            settings.setValue(group + QStringLiteral("Hidden"), entry.hidden);
    }
    int index = int(held.size());
    for (const QMap<QString, QVariant> &values : std::as_const(damaged)) {
        const QString group = entryGroup(index++) + QLatin1Char('/');
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            settings.setValue(group + value.key(), value.value());
    }
    settings.setValue(arrayName + QStringLiteral("/size"), index);

    // What [Sources] now holds is not kept twice; the timed-events choice in
    // [Source] is the program's own and stays.
    if (legacyGroup == QLatin1String("Source")) {
        for (const char *name : {"Kind", "Address", "Username", "Password", "IsRemembered"})
            settings.remove(QStringLiteral("Source/") + QLatin1String(name));
    } else if (legacyGroup == QLatin1String("Google")) {
        settings.setValue(QStringLiteral("Google/Username"), QString());
        settings.setValue(QStringLiteral("Google/Password"), QString());
        settings.setValue(QStringLiteral("Google/IsRemembered"), false);
    }
    legacyGroup.clear();
    written = true;
}
