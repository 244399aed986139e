#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include "engine/engineworker.h"

class EngineClient;
class QThread;

// The calendar engine as the window's thread sees it: one per process, made
// at the first use, with one worker thread that owns every calendar model and
// is the only thread calling libical. Requests go to the worker as queued
// calls and return at once; its answers come back as queued signals and are
// handed to the client that asked. At quit the worker is told to stop and
// waited for a short, bounded time only: a worker caught inside one long
// library call is left behind, so the program still ends at once.
class CalendarEngine : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarEngine)

public:
    static CalendarEngine *instance();

    // How long quitting waits for the worker before leaving it behind.
    static constexpr int stopWaitMilliseconds = 250;

    // Stops the worker (once): true when it ended within the wait, false
    // when it was left behind. Called at quit by itself.
    bool stop();
    bool isStopped() const { return stopped; }
    // Whether the worker still has months to make ready in a quiet moment.
    bool hasIdleWork() const { return worker && worker->idleWork; }

    // For EngineClient.
    quint64 attach(EngineClient *client);
    void detach(quint64 client);
    void load(quint64 client, quint64 set, quint64 number, const QList<QByteArray> &bodies,
              const QString &calendarName, const QString &fallbackName, const QString &calendarKey);
    void forget(quint64 client, quint64 set);
    void ask(quint64 client, quint64 number, const QList<quint64> &sets, const QDate &first,
             const QDate &last, bool timed);
    void askAhead(quint64 client, const QList<quint64> &sets, const EngineWorker::Page &around,
                  const QList<EngineWorker::Page> &pages, bool timed);
    void askAlarms(quint64 client, quint64 number, const QList<quint64> &sets,
                   const QDateTime &from, const QDateTime &to, int defaultLeadMinutes);

private:
    CalendarEngine();
    ~CalendarEngine() override;

    void loadDone(quint64 client, quint64 number, quint64 generation, bool ok, const QString &error,
                  qint64 refreshHint, const QStringList &notes);
    void pageDone(quint64 client, quint64 number, quint64 generation, const QList<quint64> &sets,
                  const QDate &first, const QDate &last, bool timed, const EventList &events,
                  const QStringList &notes);
    void alarmsDone(quint64 client, quint64 number, const AlarmList &alarms);
    template <typename Call> void post(Call call);

    QThread *thread;
    EngineWorker *worker;
    QHash<quint64, QPointer<EngineClient>> clients;
    quint64 nextClient = 1;
    bool stopped = false;
};
