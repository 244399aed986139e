#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

#include "model/alarm.h"
#include "model/event.h"

class CalendarEngine;

// A source's handle on the calendar engine, on the window's thread. The
// source hands it bodies for its calendar (or for several sets of resources,
// as a CalDAV account has) and asks for the marks of pages; the pages already
// answered, and those worked out ahead, are kept here, so a known page is
// answered on the spot, in the same frame, and the others follow as
// pageReady() unless another page was asked meanwhile. Nothing here waits.
class EngineClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineClient)

public:
    explicit EngineClient(QObject *parent = nullptr);
    ~EngineClient() override;

    // Reads `bodies` (one calendar, or the resources of one) into the set
    // `set`, in place of what it held; a body that does not read keeps that.
    // Its events carry `calendarName`, or when that is empty the calendar's
    // own name, or else `fallbackName`; with a `calendarKey` they carry that
    // as theirs (Event::calendarKey()), telling apart the calendars of one
    // source whatever their names. loaded() answers with the number returned
    // here.
    quint64 load(quint64 set, const QList<QByteArray> &bodies,
                 const QString &calendarName = QString(), const QString &fallbackName = QString(),
                 const QString &calendarKey = QString());
    void forget(quint64 set);

    // The marks of the days `first` to `last` from the sets `sets`, merged.
    // True with `events` filled when the page is known; otherwise false and
    // pageReady() follows. With `ahead` the pages around it (the months
    // before and after, and one more in the direction paged) are worked out
    // as soon as it is answered.
    bool page(const QList<quint64> &sets, const QDate &first, const QDate &last, bool timed,
              bool ahead, EventList *events);
    // Asks for the reminders of the sets `sets` due from `from` to `to` (see
    // CalendarData::alarms()); alarmsReady() answers with the number returned.
    quint64 alarms(const QList<quint64> &sets, const QDateTime &from, const QDateTime &to,
                   int defaultLeadMinutes = 0);

    // Whether a page is known, without asking for it.
    bool isKnown(const QList<quint64> &sets, const QDate &first, const QDate &last,
                 bool timed) const;

    // What the model set aside while reading and expanding, in plain words.
    QStringList notes() const { return currentNotes; }

    // The page `months` months away from the page `first` to `last` (a
    // six-week grid starting on the same weekday).
    static std::pair<QDate, QDate> shifted(const QDate &first, const QDate &last, int months);

signals:
    void loaded(quint64 number, bool ok, const QString &error, qint64 refreshHint);
    // The marks of the page asked last.
    void pageReady(const EventList &events);
    void alarmsReady(quint64 number, const AlarmList &alarms);
    void notesChanged();

private:
    friend class CalendarEngine;

    struct Key
    {
        QList<quint64> sets;
        QDate first;
        QDate last;
        bool timed = false;
        bool operator==(const Key &other) const
        {
            return first == other.first && last == other.last && timed == other.timed &&
                   sets == other.sets;
        }
    };

    void takeLoad(quint64 number, quint64 generation, bool ok, const QString &error,
                  qint64 refreshHint, const QStringList &notes);
    void takePage(quint64 number, quint64 generation, const QList<quint64> &sets,
                  const QDate &first, const QDate &last, bool timed, const EventList &events,
                  const QStringList &notes);
    // A generation newer than the pages kept makes them stale.
    bool takeGeneration(quint64 generation);
    void takeNotes(const QStringList &notes);
    void keep(const Key &key, const EventList &events);
    const EventList *find(const Key &key) const;
    void prepareAround(const Key &key);

    CalendarEngine *engine;
    quint64 id;
    quint64 nextNumber = 1;
    quint64 generation = 0;
    QList<std::pair<Key, EventList>> known;
    quint64 asked = 0;
    bool waiting = false;
    Key waitingKey;
    bool waitingAhead = false;
    QDate lastFirst;
    int direction = 1;
    QStringList currentNotes;
};
