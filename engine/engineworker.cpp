#include "engine/engineworker.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

#include "model/calendardata.h"

namespace {

bool earlier(const Event &a, const Event &b)
{
    if (a.date() != b.date())
        return a.date() < b.date();
    if (a.time().isValid() != b.time().isValid())
        return !a.time().isValid();
    return a.time() < b.time();
}

} // namespace

EngineWorker::EngineWorker() = default;

EngineWorker::~EngineWorker() = default;

void EngineWorker::load(quint64 clientId, quint64 set, quint64 number,
                        const QList<QByteArray> &bodies, const QString &calendarName)
{
    if (quitting)
        return;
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
        ++client.generation;
    }
    const CalendarData *held = client.sets.count(set) ? client.sets[set].get() : nullptr;
    emit loadDone(clientId, number, client.generation, ok, error,
                  held ? held->refreshHintSeconds() : 0, notesOf(client));
}

void EngineWorker::forget(quint64 clientId, quint64 set)
{
    const auto found = clients.find(clientId);
    if (found == clients.end())
        return;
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
    Client &client = clients[clientId];
    // Only the latest ask counts: the pages asked before it nobody waits for.
    client.hasAsk = true;
    client.latest = {number, sets, page, timed};
    client.ahead.clear();
    schedule();
}

void EngineWorker::askAhead(quint64 clientId, const QList<quint64> &sets, const QList<Page> &pages,
                            bool timed)
{
    Client &client = clients[clientId];
    client.ahead.clear();
    for (const Page &page : pages)
        client.ahead.append({0, sets, page, timed});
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
    for (auto &[id, client] : clients) {
        if (client.hasAsk) {
            client.hasAsk = false;
            answer(id, client, client.latest);
            schedule();
            return;
        }
    }
    for (auto &[id, client] : clients) {
        if (!client.ahead.isEmpty()) {
            const Ask next = client.ahead.takeFirst();
            answer(id, client, next);
            schedule();
            return;
        }
    }
}

void EngineWorker::answer(quint64 clientId, Client &client, const Ask &ask)
{
    EventList events;
    int parts = 0;
    for (const quint64 set : ask.sets) {
        const auto found = client.sets.find(set);
        if (found == client.sets.end())
            continue;
        events += found->second->events(ask.page.first, ask.page.last, ask.timed);
        ++parts;
        if (quitting) {
            leaveIfAbandoned();
            return;
        }
    }
    if (parts > 1)
        std::stable_sort(events.begin(), events.end(), earlier);
    emit pageDone(clientId, ask.number, client.generation, ask.sets, ask.page.first, ask.page.last,
                  ask.timed, events, notesOf(client));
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
