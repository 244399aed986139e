#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "calendars/calendarentry.h"
#include "keyring/passwordkeeper.h"

// Every configured calendar, in the user's order. It reads the [Sources]
// array of the settings, or where there is none the single calendar of
// [Source] or the classic account of [Google], which then stay as they are:
// [Sources] is written (and [Source] given up) only once the list changes.
// An entry of [Sources] that cannot be used is skipped with a note, and kept
// in the file as it was; so are the entries past the first 1,000, those past
// the array's size, and the keys of an entry the list does not know. A
// calendar's timed-events choice is its own (N\TimedEvents) once it differs
// from the program's (Source/TimedEvents), which the others follow; so is
// whether it reminds (N\Reminds, else the program's reminders preference).
//
// Remembered passwords go through the PasswordKeeper, as the single calendar's
// did: the desktop's keyring when one answers, else sealed in the entry's
// Password key; never in clear.
class CalendarList : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarList)

public:
    // Reads the settings.
    explicit CalendarList(QObject *parent = nullptr);
    ~CalendarList() override;

    // Without one (the default) passwords are sealed in the settings.
    void setPasswordKeeper(PasswordKeeper *keeper);

    QList<CalendarEntry> entries() const;
    // An entry with an empty key when `key` is unknown.
    CalendarEntry entry(const QString &key) const;
    // The same as held, without the program's proxy and timed-events choice
    // filled in and without a copy, for reading many times over (a merge of
    // a page); null when unknown. Valid until the list changes.
    const CalendarEntry *find(const QString &key) const;
    QList<const CalendarEntry *> heldEntries() const;
    // Returns the new key; fills the colour; saves.
    QString add(CalendarEntry entry);
    // By entry.key; saves.
    void update(const CalendarEntry &entry);
    // Saves; its remembered password is forgotten.
    void remove(const QString &key);
    void setShown(const QString &key, bool shown);
    // One calendar of a CalDAV account, by its address.
    void setCalendarShown(const QString &key, const QString &calendarAddress, bool shown);

    // Whether the user chose the entry's colour (or the file names one):
    // otherwise the calendar's own colour comes first, then the palette's.
    bool hasChosenColor(const QString &key) const;
    // The entry's password: the one in memory, else the one remembered
    // (from the keyring, which may take a while). `loaded` runs as
    // PasswordKeeper::load() says.
    void loadPassword(const QString &key, QObject *context, PasswordKeeper::Loaded loaded);
    // What was skipped while reading, in plain words.
    QStringList notes() const { return skipped; }
    // Whether [Sources] holds the list (rather than [Source] or [Google]).
    bool isWritten() const { return written; }

signals:
    void added(const QString &key);
    void changed(const QString &key);
    void removed(const QString &key);
    // A remembered password could not be kept (the keyring failed and the
    // file cannot be kept from others): the entry is no longer remembered.
    void passwordNotKept(const QString &key, const QString &problem);

private:
    struct Held
    {
        CalendarEntry entry;
        // As the file or the user gave it; invalid when filled from the palette.
        QColor chosen;
        // The palette's colour it was given, kept (PaletteColor) so that it
        // keeps the colour it showed whatever the others are given later.
        QColor given;
        // Its own timed-events choice; none: the program's.
        std::optional<bool> ownTimedEvents;
        // Whether it reminds, its own; none: the program's.
        std::optional<bool> ownReminds;
        // Keys of its group the list does not read, as the file holds them.
        QMap<QString, QVariant> unknown;
    };

    static void fillShared(const Held &item, SourceConfig &source);
    static bool timedEventsOf(const Held &item);
    static bool remindsOf(const Held &item);

    void read();
    void readLegacy();
    // Writes [Sources] from the entries, their sealed passwords moved along.
    void save();
    void fillColors();
    int indexOf(const QString &key) const;
    // Where the entry's sealed password lives now; empty once it is gone.
    QString groupOf(const QString &key) const;
    PasswordKeeper::Group groupFunction(const QString &key) const;
    void keepPassword(const CalendarEntry &entry);
    void forgetPassword(const CalendarEntry &entry);
    QString newKey();

    QList<Held> held;
    // Entries of the file that were skipped, key by key, written back as they were.
    QList<QMap<QString, QVariant>> damaged;
    // Good entries past the cap, and the numbered groups past the size.
    QList<QMap<QString, QVariant>> pastCap;
    QList<QMap<QString, QVariant>> pastSize;
    // The rest of [Sources]: groups not numbered, keys other than the size.
    QMap<QString, QMap<QString, QVariant>> others;
    QMap<QString, QVariant> otherKeys;
    QStringList skipped;
    // Where each entry's sealed password is now: its place in [Sources] as
    // last written, or the single calendar's group.
    QHash<QString, QString> groups;
    PasswordKeeper *keeper = nullptr;
    // The group the single calendar was read from, before [Sources] is written.
    QString legacyGroup;
    bool written = false;
    int nextKey = 1;
};
