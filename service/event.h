#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>

// One calendar event on one day: the day, its title, and for a timed event its
// local start time (invalid for an all-day event). An event covering several
// days is one Event for each day it marks. `calendarName` names the calendar it
// comes from, where a source has several.
class Event : public QObject
{
public:
    Event();
    Event(const Event &other);
    Event &operator=(const Event &other);

    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QTime time() const { return m_time; }
    void setTime(const QTime &time) { m_time = time; }
    QString calendarName() const { return m_calendarName; }
    void setCalendarName(const QString &name) { m_calendarName = name; }
    // On the last event listed for a day whose list was cut short: how many
    // more events that day holds. 0 everywhere else.
    int moreCount() const { return m_moreCount; }
    void setMoreCount(int count) { m_moreCount = count; }

private:
    QDate m_date;
    QString m_title;
    QTime m_time;
    QString m_calendarName;
    int m_moreCount = 0;
};

using EventList = QList<Event>;
