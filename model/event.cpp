#include "model/event.h"

#include <algorithm>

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
