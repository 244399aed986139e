#include "model/event.h"

#include <algorithm>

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
    m_duration = other.m_duration;
    m_details = other.m_details;
}

Event &Event::operator=(const Event &other)
{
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
        m_duration = other.m_duration;
        m_details = other.m_details;
    }
    return *this;
}

bool Event::startsBefore(const Event &a, const Event &b)
{
    if (a.m_date != b.m_date)
        return a.m_date < b.m_date;
    if (a.m_time.isValid() != b.m_time.isValid())
        return !a.m_time.isValid();
    return a.m_time < b.m_time;
}

QDateTime Event::start() const
{
    return m_time.isValid() ? QDateTime(spanFirst(), m_time) : QDateTime();
}

QDateTime Event::end() const
{
    return m_time.isValid() ? start().addSecs(m_duration) : QDateTime();
}

bool Event::isHappeningAt(const QDateTime &now) const
{
    if (!m_time.isValid())
        return spanFirst() <= now.date() && now.date() <= spanLast();
    const QDateTime begins = start();
    return begins <= now && now < begins.addSecs(std::max<qint64>(m_duration, 1));
}
