#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The local date and time as the calendar view sees them. Everything that
// asks "what day is it" asks here, so a test can stand the whole view on
// any moment, midnight of New Year's Eve included.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime time() { return now().time(); }

    // From now on now() answers `moment`; an invalid moment goes back to the
    // system clock.
    static void set(const QDateTime &moment);
    // Whether now() answers a moment set, not the system clock.
    static bool isFixed() { return fixed.isValid(); }

private:
    static QDateTime fixed;
};
