#include "engine/engineworker.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

#include "model/calendardata.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// How far around the page shown the models are made ready, in months: first the
// nearer stretch, then the further one, which is also all they keep (about
// 3 MiB for 5,000 weekly and monthly series over its 29 months), so that
// paging far away and back leaves the engine no larger than it was.
constexpr int nearMonths = 3;
constexpr int keptMonths = 14;
// The months further than the pages next to the one shown wait until the
// window has been up this long and no page or calendar was asked for this
// long: the start and quick paging get the machine to themselves.
constexpr int holdOffMilliseconds = 3000;
constexpr int quietMilliseconds = 1000;

// glibc keeps what the models let go for later, in the heaps of the threads
// that used it: given back, the process shrinks to what it holds.
void giveBackMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

EngineWorker::EngineWorker() = default;

EngineWorker::~EngineWorker() = default;

void EngineWorker::load(quint64 clientId, quint64 set, quint64 number,
                        const QList<QByteArray> &bodies, const QString &calendarName,
                        const QString &fallbackName, const QString &calendarKey)
{
    if (quitting)
        return;
    lastActivity.start();
    Client &client = clients[clientId];
    auto fresh = std::make_unique<CalendarData>();
    fresh->setStopFlag(&quitting);
    QString error;
    bool ok = true;
    for (const QByteArray &body : bodies) {
        QString why;
        // Several bodies are the resources of one calendar: one that does not
        // read is left out and the others still count.
        if (!fresh->add(body, &why, calendarName) && error.isEmpty()) {
            error = why;
            ok = bodies.size() > 1;
        }
        if (quitting) {
            leaveIfAbandoned();
            return;
        }
    }
    // A body that does not read keeps what the set held.
    if (ok) {
        client.sets[set] = std::move(fresh);
        client.fallbackNames[set] = fallbackName;
        client.calendarKeys[set] = calendarKey;
        ++client.generation;
    }
    const CalendarData *held = client.sets.count(set) ? client.sets[set].get() : nullptr;
    emit loadDone(clientId, number, client.generation, ok, error,
                  held ? held->refreshHintSeconds() : 0, notesOf(client));
    // Reading left behind what it parsed (about 1 MiB for 2,000 events) and,
    // on a reload, the calendar it replaced: once the answer is on its way,
    // that goes back to the system instead of staying in this thread's heap.
    giveBackMemory();
}

void EngineWorker::askAlarms(quint64 clientId, quint64 number, const QList<quint64> &sets,
                             const QDateTime &from, const QDateTime &to, int defaultLeadMinutes)
{
    if (quitting)
        return;
    AlarmList alarms;
    const auto found = clients.find(clientId);
    if (found != clients.end()) {
        for (const quint64 set : sets) {
            const auto data = found->second.sets.find(set);
            if (data != found->second.sets.end())
                alarms += data->second->alarms(from, to, defaultLeadMinutes);
        }
    }
    leaveIfAbandoned();
    std::stable_sort(alarms.begin(), alarms.end(),
                     [](const Alarm &a, const Alarm &b) { return a.when < b.when; });
    emit alarmsDone(clientId, number, alarms);
}

void EngineWorker::forget(quint64 clientId, quint64 set)
{
    const auto found = clients.find(clientId);
    if (found == clients.end())
        return;
    found->second.fallbackNames.erase(set);
    found->second.calendarKeys.erase(set);
    if (found->second.sets.erase(set))
        ++found->second.generation;
}

void EngineWorker::forgetClient(quint64 clientId)
{
    clients.erase(clientId);
}

void EngineWorker::ask(quint64 clientId, quint64 number, const QList<quint64> &sets,
                       const Page &page, bool timed)
{
    if (!firstAsk.isValid())
        firstAsk.start();
    lastActivity.start();
    Client &client = clients[clientId];
    // Only the latest ask counts: the pages asked before it nobody waits for.
    client.hasAsk = true;
    client.latest = {number, sets, page, timed};
    client.ahead.clear();
    client.ready.clear();
    schedule();
}

void EngineWorker::askBeside(quint64 clientId, quint64 number, const QList<quint64> &sets,
                             const Page &page, bool timed)
{
    Client &client = clients[clientId];
    // The same range asked again is answered once, for the latest number.
    client.beside.removeIf([&](const Ask &ask) {
        return ask.sets == sets && ask.page.first == page.first && ask.page.last == page.last &&
               ask.timed == timed;
    });
    client.beside.append({number, sets, page, timed});
    schedule();
}

void EngineWorker::askAhead(quint64 clientId, const QList<quint64> &sets, const Page &around,
                            const QList<Page> &pages, bool timed)
{
    Client &client = clients[clientId];
    client.ahead.clear();
    client.ready.clear();
    for (const Page &page : pages)
        client.ahead.append({0, sets, page, timed});
    // Nearest first. A stretch already made ready costs a look at each series.
    for (const int months : {nearMonths, keptMonths})
        client.ready.append(
            {0, sets, {shifted(around, -months).first, shifted(around, months).last}, timed});
    client.keep = {shifted(around, -keptMonths).first, shifted(around, keptMonths).last};
    idleWork = true;
    schedule();
}

// One page a turn of the event loop, so an ask or a load that came meanwhile
// is taken in before the next page is worked out.
void EngineWorker::schedule()
{
    if (scheduled || quitting)
        return;
    scheduled = true;
    QTimer::singleShot(0, this, &EngineWorker::work);
}

void EngineWorker::work()
{
    scheduled = false;
    if (quitting)
        return;
    interrupt = false;
    for (auto &[id, client] : clients) {
        if (client.hasAsk) {
            client.hasAsk = false;
            // Put back when interrupted, unless a later ask takes its place.
            if (!answer(id, client, client.latest))
                client.hasAsk = true;
            schedule();
            return;
        }
    }
    for (auto &[id, client] : clients) {
        if (!client.beside.isEmpty()) {
            const Ask next = client.beside.takeFirst();
            if (!answer(id, client, next))
                client.beside.prepend(next);
            schedule();
            return;
        }
    }
    for (auto &[id, client] : clients) {
        if (!client.ahead.isEmpty()) {
            const Ask next = client.ahead.takeFirst();
            if (!answer(id, client, next))
                client.ahead.prepend(next);
            schedule();
            return;
        }
    }
    bool waiting = false;
    for (auto &[id, client] : clients)
        waiting = waiting || !client.ready.isEmpty();
    if (!waiting) {
        idleWork = false;
        return;
    }
    const qint64 wait = idleWait();
    if (wait > 0) {
        if (!idleTimerArmed) {
            idleTimerArmed = true;
            QTimer::singleShot(int(wait), this, [this] {
                idleTimerArmed = false;
                schedule();
            });
        }
        return;
    }
    for (auto &[id, client] : clients) {
        if (!client.ready.isEmpty()) {
            if (makeReady(client, client.ready.first())) {
                client.ready.removeFirst();
                if (client.ready.isEmpty()) {
                    for (const auto &[set, data] : client.sets)
                        data->keepWithin(client.keep.first, client.keep.last);
                    giveBackMemory();
                }
            }
            schedule();
            return;
        }
    }
}

qint64 EngineWorker::idleWait() const
{
    if (!firstAsk.isValid())
        return holdOffMilliseconds;
    return std::max({qint64(0), holdOffMilliseconds - firstAsk.elapsed(),
                     quietMilliseconds - lastActivity.elapsed()});
}

bool EngineWorker::makeReady(Client &client, const Ask &ask)
{
    bool done = true;
    for (const quint64 set : ask.sets) {
        const auto found = client.sets.find(set);
        if (found == client.sets.end())
            continue;
        found->second->setStopFlag(&interrupt);
        done = found->second->prepare(ask.page.first, ask.page.last, ask.timed) && done;
        found->second->setStopFlag(&quitting);
        if (quitting) {
            leaveIfAbandoned();
            return false;
        }
        if (interrupt)
            return false;
    }
    return done;
}

bool EngineWorker::answer(quint64 clientId, Client &client, const Ask &ask)
{
    // Each calendar's events in its own start order, one calendar after the
    // other: the calendar set merges them with those of the other sources.
    EventList events;
    for (const quint64 set : ask.sets) {
        const auto found = client.sets.find(set);
        if (found == client.sets.end())
            continue;
        found->second->setStopFlag(&interrupt);
        EventList part = found->second->events(ask.page.first, ask.page.last, ask.timed);
        found->second->setStopFlag(&quitting);
        // Named here, on a list nobody shares yet: on the window's side every
        // event would be copied.
        const QString &fallback = client.fallbackNames[set];
        const QString &calendarKey = client.calendarKeys[set];
        if (!fallback.isEmpty() || !calendarKey.isEmpty()) {
            for (Event &event : part) {
                if (!fallback.isEmpty() && event.calendarName().isEmpty())
                    event.setCalendarName(fallback);
                if (!calendarKey.isEmpty())
                    event.setCalendarKey(calendarKey);
            }
        }
        events += part;
        if (quitting) {
            leaveIfAbandoned();
            return true;
        }
        if (interrupt)
            return false;
    }
    emit pageDone(clientId, ask.number, client.generation, ask.sets, ask.page.first, ask.page.last,
                  ask.timed, events, notesOf(client));
    return true;
}

EngineWorker::Page EngineWorker::shifted(const Page &page, int months)
{
    // The first row always holds the 1st of the month shown.
    const QDate shown = page.first.addDays(6);
    const QDate start = QDate(shown.year(), shown.month(), 1).addMonths(months);
    const QDate moved = start.addDays(-((start.dayOfWeek() - page.first.dayOfWeek() + 7) % 7));
    return {moved, moved.addDays(page.first.daysTo(page.last))};
}

QStringList EngineWorker::notesOf(const Client &client) const
{
    QStringList notes;
    for (const auto &[set, data] : client.sets) {
        for (const QString &note : data->notes()) {
            if (!notes.contains(note))
                notes.append(note);
        }
    }
    return notes;
}

void EngineWorker::leaveIfAbandoned()
{
    if (abandoned)
        park();
}

void EngineWorker::park()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
