#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <vector>

#include <libical/ical.h>

// The time zones a calendar's events are written in, and the conversion of
// their wall-clock values into instants and into the process's own zone.
// A TZID resolves through the calendar's own VTIMEZONE, else as an IANA name,
// else as a Windows name (as Outlook writes them); one that resolves to
// nothing leaves its times floating, read as local time.
class ZoneTable
{
public:
    // Zone numbers besides the indexes resolve() hands out.
    static constexpr int floating = -2;
    static constexpr int utc = -1;

    ZoneTable();
    ~ZoneTable();
    Q_DISABLE_COPY_MOVE(ZoneTable)

    // The VTIMEZONEs of the calendar being read, by TZID, as text that stays
    // valid until endCalendar(). They are parsed only when an event names them.
    void beginCalendar(QHash<QByteArray, QByteArrayView> vtimezones);
    void endCalendar();
    int resolve(const QByteArray &tzid);
    void clear();
    // Takes the process's zone anew (TZ, or the system's setting); true when
    // it is another than before.
    bool readLocalZone();

    // The instant a wall-clock value stands for in `zone`. A time the clocks
    // skip when they go forward is read with the offset from before the change.
    // Before the first onset a VTIMEZONE gives, and after its last when none of
    // its rules goes on for ever, the system's zone of the same name is used
    // where there is one: exporters often write only the years they know.
    QDateTime toDateTime(const icaltimetype &wall, int zone) const;
    // The wall-clock value an instant shows in `zone` (not a date, no zone pointer).
    icaltimetype toWall(const QDateTime &instant, int zone) const;
    QDateTime toLocal(const QDateTime &dateTime) const;

    // The wall date and time a value holds; a leap second reads as second 59.
    static QDate dateOf(const icaltimetype &t);
    static QTime timeOf(const icaltimetype &t);

private:
    struct Zone
    {
        icaltimezone *ical = nullptr; // from a VTIMEZONE
        QTimeZone qt;                 // from an IANA or Windows name
        // A VTIMEZONE's first and last onsets, in wall seconds, and the zone of its name
        // used outside them.
        qint64 firstOnset = 0;
        qint64 lastOnset = 0;
        QTimeZone byName;
        bool outside(qint64 wall) const
        {
            return byName.isValid() && (wall < firstOnset || wall >= lastOnset);
        }
    };
    static QTimeZone systemZone(const QByteArray &tzid);
    int fromVtimezone(const QByteArray &tzid, QByteArrayView text);
    QDateTime inZone(const QDate &date, const QTime &time, const QTimeZone &zone) const;

    std::vector<Zone> zones;
    QHash<QByteArray, int> named;       // IANA and Windows names, for every calendar
    QHash<QByteArray, int> definitions; // VTIMEZONE text: a copy in each resource shares one
    QHash<QByteArray, QByteArrayView> vtimezones; // of the calendar being read
    QHash<QByteArray, int> resolved;              // of the calendar being read
    // Converting through Qt::LocalTime would have the C library look at the
    // zone file again for every value.
    QTimeZone localZone;
};
