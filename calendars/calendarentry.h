#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "settings/sourceconfig.h"

// One configured calendar, as the list and its settings hold it.
struct CalendarEntry
{
    // Stable within a run; given by CalendarList (load, add).
    QString key;
    // Kind, address, user name, password (plain in memory only) and whether
    // it is remembered; the proxy and the timed-events choice are the
    // program's, the same for every entry.
    SourceConfig source;
    // As the user named it; empty: the calendar's own name, else the last
    // part of its address.
    QString name;
    // As chosen; the list fills it from the palette where none was.
    QColor color;
    bool shown = true;
    // A CalDAV account: the addresses of its calendars that are hidden.
    QStringList hidden;
};
