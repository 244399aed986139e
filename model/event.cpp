/*
 * Orders events by date, then untimed before timed, then by time; equal keys compare false.
 */
#include "model/event.h"

bool Event::startsBefore(const Event &a, const Event &b)
{
    if (a.m_date != b.m_date)
        return a.m_date < b.m_date;
    if (a.m_time.isValid() != b.m_time.isValid())
        return !a.m_time.isValid();
    return a.m_time < b.m_time;
}
