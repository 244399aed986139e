#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>

#include "model/alarm.h"
#include "model/event.h"

// The events of one or more iCalendar bodies, read with libical and kept in
// memory, answering which days of a range they mark. No network, no widgets.
// Overrides (RECURRENCE-ID) are matched to their series by UID across every
// body added, so the resources of a CalDAV calendar can be added one by one.
class CalendarData
{
public:
    CalendarData();
    ~CalendarData();
    CalendarData(CalendarData &&other) noexcept;
    CalendarData &operator=(CalendarData &&other) noexcept;
    Q_DISABLE_COPY(CalendarData)

    // Reads `body` (UTF-8, a BOM allowed, one or several VCALENDARs) and adds
    // its events. A body that is not iCalendar adds nothing, sets `error` to a
    // plain-words reason and returns false. Its events carry `calendarName`,
    // or when that is empty the calendar's own name (X-WR-CALNAME).
    bool add(const QByteArray &body, QString *error, const QString &calendarName = QString());
    void clear();
    bool isEmpty() const;

    // One Event per day each event marks between `first` and `last` (both
    // included), in start order within a day. Timed events take part only
    // when `timedEvents` is true; they then carry their local start time.
    EventList events(const QDate &first, const QDate &last, bool timedEvents) const;

    // Works out the occurrences of every series from `first` to `last` ahead
    // of the pages there (timed ones only with `timedEvents`), so that those
    // pages are answered from memory. False when the stop flag or the time
    // budget of one call (a second) ended it early: called again with the
    // same range it goes on from there.
    bool prepare(const QDate &first, const QDate &last, bool timedEvents) const;
    // Lets go of the occurrences worked out for days outside `first` to `last`.
    void keepWithin(const QDate &first, const QDate &last) const;

    // The reminders due from `from` (included) to `to` (excluded), in time
    // order: the DISPLAY and AUDIO alarms of single events and of every
    // occurrence of a series, and with `defaultLeadMinutes` above 0 one that
    // many minutes before each timed occurrence that has no alarm of its own.
    // Relative triggers of all-day events count from local midnight.
    AlarmList alarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes = 0) const;

    // An iCalendar TEXT value in plain words: its escapes undone, a line break
    // read as a space, white space simplified.
    static QString plainText(const QString &escaped);

    // The refresh hint of the last body added (REFRESH-INTERVAL or
    // X-PUBLISHED-TTL), in seconds; 0 when it gave none.
    qint64 refreshHintSeconds() const;

    // What was set aside while reading and expanding (a rule that can never
    // occur, a line past the length bound...), in plain words, each once.
    QStringList notes() const;

    // A flag another thread may raise to stop the work under way: add() and
    // events() look at it between steps and return what they have when it is
    // set. Not owned; null (the default) means never stop.
    void setStopFlag(const std::atomic_bool *stop);

private:
    struct Private;
    Private *d;
};
