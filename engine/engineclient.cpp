/*
 * Answers page requests from a short list of kept pages where it can, and otherwise passes them to
 * the engine, whose answers come back through takeLoad() and takePage(). Loads, alarms and pages
 * draw their numbers from one counter, so a number names a single request. The generation that
 * comes with an answer tells whether the kept pages still match the worker's calendars.
 */
#include "engine/engineclient.h"

#include "engine/calendarengine.h"

#include <cstdlib>

namespace {

// Pages kept per client, at most, and only those this many months around the
// page asked last: paging back and forth near it is answered at once, and
// what paging far away answered is let go.
const int keptPages = 48;
const int keptMonths = 14;

// The month a page shows (its first row holds the 1st), counted from year 0.
int monthOf(const QDate &first)
{
    // Six days on from the first cell is always in the month shown: a page from 29 April 2024
    // gives 5 May, so 2024 * 12 + 5 = 24293. Neighbouring months differ by one, across a year's
    // end too.
    const QDate shown = first.addDays(6);
    return shown.year() * 12 + shown.month();
}

} // namespace

EngineClient::EngineClient(QObject *parent)
    : QObject(parent), engine(CalendarEngine::instance()), id(engine->attach(this))
{}

EngineClient::~EngineClient()
{
    // Answers still under way find no client afterwards and are dropped, and the worker lets go of
    // this client's calendars.
    engine->detach(id);
}

quint64 EngineClient::load(quint64 set, const QList<QByteArray> &bodies,
                           const QString &calendarName, const QString &fallbackName,
                           const QString &calendarKey)
{
    const quint64 number = nextNumber++;
    engine->load(id, set, number, bodies, calendarName, fallbackName, calendarKey);
    return number;
}

void EngineClient::forget(quint64 set)
{
    engine->forget(id, set);
}

quint64 EngineClient::alarms(const QList<quint64> &sets, const QDateTime &from, const QDateTime &to,
                             int defaultLeadMinutes)
{
    const quint64 number = nextNumber++;
    engine->askAlarms(id, number, sets, from, to, defaultLeadMinutes);
    return number;
}

bool EngineClient::page(const QList<quint64> &sets, const QDate &first, const QDate &last,
                        bool timed, bool ahead, EventList *events)
{
    const Key key{sets, first, last, timed};
    // Asking for the same page again, as after a reload, keeps the direction paged last.
    if (lastFirst.isValid() && first != lastFirst)
        direction = first > lastFirst ? 1 : -1;
    lastFirst = first;
    // Whatever was asked before is answered no more.
    asked = nextNumber++;
    // The pointer leads into the kept list, and keep() takes that entry out to put it last, so the
    // events are copied out first.
    if (const EventList *found = find(key)) {
        *events = *found;
        keep(key, *events);
        // An answer still due for an earlier page must not be shown over this one.
        waiting = false;
        if (ahead)
            prepareAround(key);
        return true;
    }
    waiting = true;
    waitingKey = key;
    waitingAhead = ahead;
    engine->ask(id, asked, sets, first, last, timed);
    return false;
}

bool EngineClient::isKnown(const QList<quint64> &sets, const QDate &first, const QDate &last,
                           bool timed) const
{
    return find({sets, first, last, timed}) != nullptr;
}

std::pair<QDate, QDate> EngineClient::shifted(const QDate &first, const QDate &last, int months)
{
    const EngineWorker::Page page = EngineWorker::shifted({first, last}, months);
    return {page.first, page.last};
}

void EngineClient::takeLoad(quint64 number, quint64 newGeneration, bool ok, const QString &error,
                            qint64 refreshHint, const QStringList &notes)
{
    // Stale pages go before loaded() is emitted, so a slot that asks for a page there is not given
    // one from before the load.
    takeGeneration(newGeneration);
    takeNotes(notes);
    emit loaded(number, ok, error, refreshHint);
}

void EngineClient::takePage(quint64 number, quint64 pageGeneration, const QList<quint64> &sets,
                            const QDate &first, const QDate &last, bool timed,
                            const EventList &events, const QStringList &notes)
{
    // Must come before keep(), as a newer generation empties the list. A page of an older
    // generation is not kept.
    const bool current = takeGeneration(pageGeneration);
    const Key key{sets, first, last, timed};
    if (current)
        keep(key, events);
    takeNotes(notes);
    // A page worked out ahead may be the one asked since.
    if (!waiting || (number != asked && !(current && key == waitingKey)))
        return;
    // Cleared before the signal, so that a slot asking for another page can set it anew.
    waiting = false;
    emit pageReady(events);
    if (waitingAhead)
        prepareAround(key);
}

bool EngineClient::takeGeneration(quint64 newGeneration)
{
    // A failed load leaves the worker's generation as it was, and with it the pages kept here.
    if (newGeneration > generation) {
        generation = newGeneration;
        known.clear();
    }
    return newGeneration == generation;
}

void EngineClient::takeNotes(const QStringList &notes)
{
    if (notes == currentNotes)
        return;
    currentNotes = notes;
    emit notesChanged();
}

void EngineClient::keep(const Key &key, const EventList &events)
{
    for (qsizetype i = 0; i < known.size(); ++i) {
        if (known.at(i).first == key) {
            known.removeAt(i);
            break;
        }
    }
    known.append({key, events});
    // Measured from the page asked last, not the one being added, so pages worked out ahead do not
    // move the window. With May 2024 asked, March 2023 to July 2025 stay.
    const int around = monthOf(lastFirst.isValid() ? lastFirst : key.first);
    known.removeIf([around](const std::pair<Key, EventList> &page) {
        return std::abs(monthOf(page.first.first) - around) > keptMonths;
    });
    while (known.size() > keptPages)
        known.removeFirst();
}

// The pointer holds only until the list next changes.
const EventList *EngineClient::find(const Key &key) const
{
    for (const auto &[kept, events] : known) {
        if (kept == key)
            return &events;
    }
    return nullptr;
}

void EngineClient::prepareAround(const Key &key)
{
    QList<EngineWorker::Page> pages;
    // In the order they are worked out: paging forward gives +1, -1, +2 months, paging back -1,
    // +1, -2.
    for (const int months : {direction, -direction, 2 * direction}) {
        const auto [first, last] = shifted(key.first, key.last, months);
        if (!find({key.sets, first, last, key.timed}))
            pages.append({first, last});
    }
    // Sent even with no pages left to work out, since the worker also readies its models around
    // this page and trims them to that stretch.
    engine->askAhead(id, key.sets, {key.first, key.last}, pages, key.timed);
}
