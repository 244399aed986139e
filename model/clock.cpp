/*
 * Keeps one process-wide moment that replaces the system clock while it is valid.
 */
#include "model/clock.h"

QDateTime Clock::fixed;

QDateTime Clock::now()
{
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime &moment)
{
    fixed = moment;
}
