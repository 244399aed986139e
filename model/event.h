#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <memory>

struct EventDetails;

// One calendar event on one day: the day, its title, and for a timed event its
// local start time (invalid for an all-day event). An event covering several
// days is one Event for each day it marks, each knowing the first and last day
// of the span. `calendarName` names the calendar it comes from and
// `calendarKey` tells which it is: from a source of several calendars (a
// CalDAV account), that calendar's address; merged from the calendar list,
// the entry's key, with the address of the account's calendar after it.
// Where several calendars are shown `color` is that calendar's colour
// (invalid while only one calendar is shown). A value: cheap to copy, and a
// default one is of no day at all.
class Event
{
public:
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QTime time() const { return m_time; }
    void setTime(const QTime &time) { m_time = time; }
    QString calendarName() const { return m_calendarName; }
    void setCalendarName(const QString &name) { m_calendarName = name; }
    QString calendarKey() const { return m_calendarKey; }
    void setCalendarKey(const QString &key) { m_calendarKey = key; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    // The first and last day this occurrence marks; both date() for an event
    // of one day (and where they were never set).
    QDate spanFirst() const { return m_spanFirst.isValid() ? m_spanFirst : m_date; }
    QDate spanLast() const { return m_spanLast.isValid() ? m_spanLast : m_date; }
    void setSpan(const QDate &first, const QDate &last)
    {
        m_spanFirst = first;
        m_spanLast = last;
    }
    // Start order: by day, a day's all-day events before its timed ones, then
    // by the time of day.
    static bool startsBefore(const Event &a, const Event &b);
    // A day lists at most this many events: the calendar set keeps the first
    // of all its calendars in start order, each calendar's model no more of
    // its own than could be among them.
    static constexpr int dayCap = 50;
    // On the last event listed for a day whose list was cut short: how many
    // more events that day holds. 0 everywhere else.
    int moreCount() const { return m_moreCount; }
    void setMoreCount(int count) { m_moreCount = count; }
    // The local start and end of a timed occurrence (invalid for an all-day
    // one, whose days are its span); the end lies durationSeconds() after the start.
    QDateTime start() const;
    QDateTime end() const;
    qint64 durationSeconds() const { return m_duration; }
    void setDurationSeconds(qint64 seconds) { m_duration = seconds; }
    // Whether it is under way at `now`: a timed one between its start and
    // end, an all-day one on its days.
    bool isHappeningAt(const QDateTime &now) const;
    // What the calendar says of it beyond title and times; null where it
    // says nothing more. Shared by the occurrences of a series.
    const EventDetails *details() const { return m_details.get(); }
    void setDetails(std::shared_ptr<const EventDetails> details) { m_details = std::move(details); }
    // What opens the event again: its UID and, for an occurrence of a
    // series (an override among them), the occurrence's original start
    // (an all-day series: its date at midnight); invalid for a single event.
    QString uid() const { return m_uid; }
    void setUid(const QString &uid) { m_uid = uid; }
    QDateTime occurrence() const { return m_occurrence; }
    void setOccurrence(const QDateTime &occurrence) { m_occurrence = occurrence; }
    // Shown before the calendar confirmed it: a change not yet saved.
    bool isPending() const { return m_pending; }
    void setPending(bool pending) { m_pending = pending; }

private:
    QDate m_date;
    QString m_title = QLatin1String("");
    QTime m_time;
    QString m_calendarName;
    QString m_calendarKey;
    QColor m_color;
    QDate m_spanFirst;
    QDate m_spanLast;
    int m_moreCount = 0;
    qint64 m_duration = 0;
    std::shared_ptr<const EventDetails> m_details;
    QString m_uid;
    QDateTime m_occurrence;
    bool m_pending = false;
};

using EventList = QList<Event>;
