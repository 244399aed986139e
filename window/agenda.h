#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include "model/event.h"

// What comes next: the events of the coming days grouped under each day, as
// the agenda lists them. No widgets.
class Agenda
{
    Q_DECLARE_TR_FUNCTIONS(Agenda)

public:
    static constexpr int days = 14;

    struct Entry
    {
        Event event;
        // Its time range on that day, in the locale's short time format.
        QString when;
        bool now = false;
    };
    struct Day
    {
        QDate date;
        // "Today", "Tomorrow", then the weekday and the date.
        QString name;
        QList<Entry> entries;
    };

    // The days from `now`'s date on for `days` days that hold events, each
    // with its events (one Event per day it marks, as the calendars give them):
    // all-day ones first, then those going on from the day before, then by
    // their start; ties keep the order given.
    static QList<Day> group(const EventList &events, const QDateTime &now,
                            const QLocale &locale = QLocale::system());

    // An event's times on `day`: "09:00 – 10:00", "from 22:00", "until
    // 02:00", "All day".
    static QString timeRange(const Event &event, const QDate &day, const QLocale &locale);
    static QString dayName(const QDate &day, const QDate &today, const QLocale &locale);

    // The first timed event of `now`'s day starting after `now`, for the
    // clock line: "Next: Standup at 09:30, in 25 minutes"; empty when none.
    static QString nextToday(const EventList &events, const QDateTime &now,
                             const QLocale &locale = QLocale::system());
};
