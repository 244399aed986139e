/*
 * Copies events by value, so that a QObject type can be kept in an EventList, and puts them in
 * start order. A member added to Event has to be copied in both the copy constructor and the
 * assignment operator, or copies lose it.
 */
#include "model/event.h"

Event::Event() : QObject(nullptr), m_date(QDate::currentDate()), m_title(QLatin1String("")) {}

// QObject cannot be copied: a copy is a fresh, parentless object carrying the same values.
Event::Event(const Event &other) : QObject(nullptr)
{
    m_title = other.m_title;
    m_date = other.m_date;
    m_time = other.m_time;
    m_calendarName = other.m_calendarName;
    m_calendarKey = other.m_calendarKey;
    m_color = other.m_color;
    m_spanFirst = other.m_spanFirst;
    m_spanLast = other.m_spanLast;
    m_moreCount = other.m_moreCount;
}

Event &Event::operator=(const Event &other)
{
    // Only the event's values are taken over; the QObject part, such as the parent, stays as it
    // was.
    if (this != &other) {
        m_title = other.m_title;
        m_date = other.m_date;
        m_time = other.m_time;
        m_calendarName = other.m_calendarName;
        m_calendarKey = other.m_calendarKey;
        m_color = other.m_color;
        m_spanFirst = other.m_spanFirst;
        m_spanLast = other.m_spanLast;
        m_calendarKey = other.m_calendarKey;
        m_color = other.m_color;
        m_spanFirst = other.m_spanFirst;
        m_spanLast = other.m_spanLast;
        m_moreCount = other.m_moreCount;
    }
    return *this;
}

bool Event::startsBefore(const Event &a, const Event &b)
{
    if (a.m_date != b.m_date)
        return a.m_date < b.m_date;
    // An invalid time marks an all-day event. Two of them on one day compare as equal.
    if (a.m_time.isValid() != b.m_time.isValid())
        return !a.m_time.isValid();
    return a.m_time < b.m_time;
}
