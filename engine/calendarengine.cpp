#include "engine/calendarengine.h"

#include <QCoreApplication>
#include <QThread>

#include "engine/engineclient.h"

namespace {

CalendarEngine *running = nullptr;

void stopAtExit()
{
    if (running)
        running->stop();
}

} // namespace

CalendarEngine *CalendarEngine::instance()
{
    // A worker that ended cleanly at quit is made anew for whatever still runs
    // after it (a test going on after an event loop ended); the old engine
    // stays for the clients that know it, which it no longer answers.
    if (!running || (running->stopped && !running->thread))
        running = new CalendarEngine;
    return running;
}

CalendarEngine::CalendarEngine() : thread(new QThread), worker(new EngineWorker)
{
    thread->setObjectName(QStringLiteral("calendar engine"));
    worker->moveToThread(thread);
    connect(worker, &EngineWorker::loadDone, this, &CalendarEngine::loadDone, Qt::QueuedConnection);
    connect(worker, &EngineWorker::pageDone, this, &CalendarEngine::pageDone, Qt::QueuedConnection);
    connect(worker, &EngineWorker::alarmsDone, this, &CalendarEngine::alarmsDone,
            Qt::QueuedConnection);
    // Whichever comes first: the end of the event loop, or the application
    // object going away where no loop ran (the tests).
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &CalendarEngine::stop);
    qAddPostRoutine(stopAtExit);
    thread->start(QThread::LowPriority);
}

// Never runs while the worker might: the engine lives as long as the process.
CalendarEngine::~CalendarEngine() = default;

bool CalendarEngine::stop()
{
    if (stopped)
        return thread == nullptr;
    stopped = true;
    worker->quitting = true;
    worker->interrupt = true;
    thread->quit();
    if (!thread->wait(QDeadlineTimer(stopWaitMilliseconds))) {
        // Left running: deleting the thread object would abort the process,
        // so it and the worker stay, and the worker never returns to Qt.
        worker->abandoned = true;
        return false;
    }
    delete worker;
    delete thread;
    worker = nullptr;
    thread = nullptr;
    return true;
}

template <typename Call> void CalendarEngine::post(Call call)
{
    if (stopped)
        return;
    QMetaObject::invokeMethod(worker, std::move(call), Qt::QueuedConnection);
}

quint64 CalendarEngine::attach(EngineClient *client)
{
    const quint64 id = nextClient++;
    clients.insert(id, client);
    return id;
}

void CalendarEngine::detach(quint64 client)
{
    clients.remove(client);
    post([w = worker, client] { w->forgetClient(client); });
}

void CalendarEngine::load(quint64 client, quint64 set, quint64 number,
                          const QList<QByteArray> &bodies, const QString &calendarName,
                          const QString &fallbackName, const QString &calendarKey)
{
    if (!stopped)
        worker->interrupt = true;
    post([w = worker, client, set, number, bodies, calendarName, fallbackName, calendarKey] {
        w->load(client, set, number, bodies, calendarName, fallbackName, calendarKey);
    });
}

void CalendarEngine::forget(quint64 client, quint64 set)
{
    post([w = worker, client, set] { w->forget(client, set); });
}

void CalendarEngine::ask(quint64 client, quint64 number, const QList<quint64> &sets,
                         const QDate &first, const QDate &last, bool timed)
{
    if (!stopped)
        worker->interrupt = true;
    post([w = worker, client, number, sets, first, last, timed] {
        w->ask(client, number, sets, {first, last}, timed);
    });
}

void CalendarEngine::askAhead(quint64 client, const QList<quint64> &sets,
                              const EngineWorker::Page &around,
                              const QList<EngineWorker::Page> &pages, bool timed)
{
    post([w = worker, client, sets, around, pages, timed] {
        w->askAhead(client, sets, around, pages, timed);
    });
}

void CalendarEngine::askAlarms(quint64 client, quint64 number, const QList<quint64> &sets,
                               const QDateTime &from, const QDateTime &to, int defaultLeadMinutes)
{
    post([w = worker, client, number, sets, from, to, defaultLeadMinutes] {
        w->askAlarms(client, number, sets, from, to, defaultLeadMinutes);
    });
}

void CalendarEngine::alarmsDone(quint64 client, quint64 number, const AlarmList &alarms)
{
    if (EngineClient *target = clients.value(client))
        emit target->alarmsReady(number, alarms);
}

void CalendarEngine::loadDone(quint64 client, quint64 number, quint64 generation, bool ok,
                              const QString &error, qint64 refreshHint, const QStringList &notes)
{
    if (EngineClient *target = clients.value(client))
        target->takeLoad(number, generation, ok, error, refreshHint, notes);
}

void CalendarEngine::pageDone(quint64 client, quint64 number, quint64 generation,
                              const QList<quint64> &sets, const QDate &first, const QDate &last,
                              bool timed, const EventList &events, const QStringList &notes)
{
    if (EngineClient *target = clients.value(client))
        target->takePage(number, generation, sets, first, last, timed, events, notes);
}
