/*
 * Presents the calendars of the list as one EventSource: a shown entry gets a source of its own,
 * whose answers are kept in a Member under the entry's key and merged from there. sync() follows
 * the list and calls make(), which waits for the password before wire() connects the source and
 * passes on the page, upcoming days and alarms asked for earlier. takeStatus() and updateStatus()
 * join update times, errors and notes in the same way. While `holding` is set, events are stored
 * but not merged, so it has to be cleared before a merge. The calendar keys stamped on merged
 * events are taken apart by splitKey() when a draft or a write comes back.
 */
#include "calendars/calendarset.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <vector>

#include "calendars/calendarlist.h"
#include "calendars/calendarpalette.h"
#include "keyring/passwordkeeper.h"
#include "model/eventoverlay.h"
#include "module/sourcemodule.h"
#include "module/sourcemoduleloader.h"

namespace {

// How long alarms already answered wait for the sources still to answer.
constexpr int alarmsWaitMilliseconds = 2000;
// Answers that come one after the other are merged at most once a frame:
// each merge relays the grid's marks and tooltips.
constexpr int mergeMilliseconds = 16;

// What a source was connected to. The list's changed signal compares it with the one wire()
// recorded: a difference means the living source cannot be adjusted and has to be made anew.
QString accountOf(const CalendarEntry &entry)
{
    return PasswordKeeper::accountKey(entry.source) + QLatin1Char(' ') + entry.source.address;
}

// Such an entry may hold several calendars, told apart by address; an entry of another kind counts
// as one calendar.
bool isCalDav(const CalendarEntry &entry)
{
    return entry.source.kind == QLatin1String("caldav");
}

} // namespace

// Without a list the timers are still set up, but nothing is connected and the methods below
// return early. `syncLater` has no delay: it fires on the next turn of the event loop, so a run of
// changes to the list ends in one sync().
CalendarSet::CalendarSet(CalendarList *calendarList, QObject *parent)
    : EventSource(parent), list(calendarList)
{
    alarmsWait.setSingleShot(true);
    alarmsWait.setInterval(alarmsWaitMilliseconds);
    connect(&alarmsWait, &QTimer::timeout, this, &CalendarSet::mergeAlarms);
    mergeLater.setSingleShot(true);
    mergeLater.setInterval(mergeMilliseconds);
    connect(&mergeLater, &QTimer::timeout, this, &CalendarSet::mergePage);
    syncLater.setSingleShot(true);
    syncLater.setInterval(0);
    connect(&syncLater, &QTimer::timeout, this, &CalendarSet::sync);
    if (!list)
        return;
    connect(list, &CalendarList::added, this, [this] { syncLater.start(); });
    // drop() finds the member by its key, so it has to come before the member is removed.
    connect(list, &CalendarList::removed, this, [this](const QString &key) {
        drop(key);
        members.remove(key);
        merge();
        updateStatus();
    });
    // Small changes go to the living source, which keeps what it has fetched. Hiding the entry or
    // changing its account drops the source; for an entry still shown, the sync() started below
    // then makes a new one.
    connect(list, &CalendarList::changed, this, [this](const QString &key) {
        const CalendarEntry entry = list->entry(key);
        const auto found = members.find(key);
        if (found != members.end() && found->source) {
            if (!entry.shown || accountOf(entry) != found->account) {
                drop(key);
            } else if (entry.hidden != found->hidden) {
                found->hidden = entry.hidden;
                found->source->setHiddenCalendars(entry.hidden);
            }
            // drop() above may have cleared the source, so it is tested again here and for the
            // alarms.
            if (found->source && entry.source.timedEvents != found->timedEvents) {
                found->timedEvents = entry.source.timedEvents;
                found->source->setTimedEvents(found->timedEvents);
            }
            if (found->source && alarmsWanted && entry.source.reminds != found->reminds)
                askAlarms(key);
        }
        syncLater.start();
        // The entry's name may have changed, and takeStatus() works it out again. The merge after
        // it stamps names and colours on the events anew.
        if (members.contains(key))
            takeStatus(key);
        merge();
    });
}

CalendarSet::~CalendarSet() = default;

QString CalendarSet::kind() const
{
    return QStringLiteral("calendars");
}

// Tells of the list, not of events: a list whose entries are all hidden is not empty.
bool CalendarSet::isEmpty() const
{
    return !list || list->entries().isEmpty();
}

// Until this has run, sync() returns at once, so changes to the list before it make no sources. A
// second call does nothing.
void CalendarSet::start()
{
    if (started)
        return;
    started = true;
    sync();
}

// Brings the members into line with the list and can be run at any time: an entry that has its
// source, or is waiting for its password, is left alone. Hidden entries get a member too, without
// a source.
void CalendarSet::sync()
{
    if (!list || !started)
        return;
    QStringList keys;
    for (const CalendarEntry &entry : list->entries()) {
        keys << entry.key;
        Member &member = members[entry.key];
        if (entry.shown && !member.source && !member.starting)
            make(entry.key);
        else if (!entry.shown && member.source)
            drop(entry.key);
    }
    // Members whose entry has left the list go, source included. erase() returns the next place,
    // so the iterator is advanced only when nothing was erased.
    for (auto it = members.begin(); it != members.end();) {
        if (!keys.contains(it.key())) {
            delete it->source.data();
            it = members.erase(it);
        } else {
            ++it;
        }
    }
    merge();
    updateStatus();
}

// Ends in one of three ways: an error in the member's state, for a classic account without a
// password or when there is no module; a wait for the password; or, once that has come, a wired
// and started source.
void CalendarSet::make(const QString &key)
{
    const CalendarEntry entry = list->entry(key);
    Member &member = members[key];
    if (entry.source.kind == QLatin1String("google") && !entry.source.remembered &&
        entry.source.password.isEmpty()) {
        // The classic account logs in at start only when it is remembered.
        member.state.error = tr("Not connected: the password is not remembered.");
        takeStatus(key);
        return;
    }
    SourceModule *module = SourceModuleLoader::module();
    if (!module) {
        member.state.error = SourceModuleLoader::errorString();
        takeStatus(key);
        emit notStarted(key, member.state.error);
        return;
    }
    // Set before the password is asked for: the callback gives up when it finds `starting` off,
    // and it may run within the call. While it is on, sync() does not ask a second time.
    member.starting = true;
    member.state.fetching = true;
    list->loadPassword(
        key, this, [this, key, module](const QString &password, const QString &problem) {
            // Looked up anew, since the list may have changed during the wait. drop() and adopt()
            // clear `starting`, which is how they call off a password still on its way.
            const auto found = members.find(key);
            if (found == members.end() || !found->starting)
                return;
            found->starting = false;
            // The entry is read again too, so that an edit made during the wait goes into the
            // source.
            CalendarEntry current = list ? list->entry(key) : CalendarEntry();
            // Gone, hidden or connected through the dialog meanwhile.
            if (current.key.isEmpty() || !current.shown || found->source) {
                found->state.fetching = false;
                return;
            }
            // A classic account stops here when its password could not be loaded. The other kinds
            // go on, and the problem travels in the configuration.
            if (!problem.isEmpty() && current.source.kind == QLatin1String("google")) {
                found->state.fetching = false;
                found->state.error = problem;
                takeStatus(key);
                emit notStarted(key, problem);
                return;
            }
            // Without its password an account shows its cached copy and makes
            // no login, which could only fail; a calendar address is fetched
            // without one, in case its server does not ask.
            SourceConfig config = current.source;
            // Put into this copy of the configuration; the list's entry is left as it is.
            config.password = password;
            if (password.isEmpty() && !config.username.isEmpty())
                config.passwordProblem =
                    problem.isEmpty()
                        ? tr("The password is not remembered, so Datewick makes no login: "
                             "enter it with Edit… in the calendars dialog, and tick Remember me "
                             "to keep it.")
                        : tr("%1 Datewick makes no login without it: enter the password again "
                             "with Edit… in the calendars dialog.")
                              .arg(problem);
            // Wired before it is started, so that whatever it emits within start() is received,
            // and so that it knows the hidden calendars and the dates wanted by then.
            EventSource *source = module->createSource(config, this);
            wire(key, source);
            source->start();
        });
}

// Takes over a source made elsewhere, in place of any the entry had. The key has to be in the list
// by the time the sync() started here runs, else that deletes the member and the source with it. A
// null source changes nothing.
void CalendarSet::adopt(const QString &key, EventSource *source)
{
    if (!source)
        return;
    drop(key);
    // drop() does nothing for a key without a member, so the member is made here if need be.
    members[key].starting = false;
    wire(key, source);
    syncLater.start();
}

// Ties a source to its member. The set becomes its parent and so its owner. The connections come
// before the requests because a source may answer within the request itself. Account, timed-events
// choice and hidden calendars are recorded as what later changes of the entry are compared with.
void CalendarSet::wire(const QString &key, EventSource *source)
{
    source->setParent(this);
    Member &member = members[key];
    const CalendarEntry entry = list ? list->entry(key) : CalendarEntry();
    member.source = source;
    member.account = accountOf(entry);
    // As the source was made: from the entry, or for the one adopted from the dialog.
    member.timedEvents = entry.source.timedEvents;
    member.hidden = entry.hidden;
    member.answered = false;
    member.fresh = false;
    member.events.clear();
    member.state.fetching = true;
    // The handlers capture the key and look the member up each time, as it may be gone by then.
    connect(source, &EventSource::eventsAvailable, this, [this, key](const EventList &events) {
        const auto found = members.find(key);
        if (found == members.end())
            return;
        // `answered` stays on until the source is dropped or replaced, so its events keep showing
        // while a new page is fetched. `fresh` is cleared by each valid requestEvents() and tells
        // who has answered the present page.
        found->events = events;
        found->answered = true;
        found->fresh = true;
        // What the calendar confirmed is in what it says now.
        found->pending.erase(std::remove_if(found->pending.begin(), found->pending.end(),
                                            [](const Member::Pending &p) { return p.confirmed; }),
                             found->pending.end());
        // Answered at once (a page known): merged with the others there.
        if (holding)
            return;
        // The last to answer the page is merged at once, those before it at
        // most once a frame.
        for (const Member &other : std::as_const(members)) {
            // With three sources, the first answer starts the 16 ms timer, the second finds it
            // running, and the third, with nobody left to wait for, merges at once and stops it.
            // The timer is not started over, so a stream of answers cannot put the merge off.
            // Members without a source are not waited for.
            if (other.source && !other.fresh) {
                if (!mergeLater.isActive())
                    mergeLater.start();
                return;
            }
        }
        mergePage();
    });
    // No frame timer here: outside a request, each answer is merged as it comes.
    connect(source, &EventSource::upcomingAvailable, this,
            [this, key](const EventList &events) {
                const auto found = members.find(key);
                if (found == members.end())
                    return;
                found->upcoming = events;
                found->upcomingAnswered = true;
                if (!holding)
                    mergeUpcoming();
            });
    connect(source, &EventSource::statusChanged, this, [this, key] { takeStatus(key); });
    connect(source, &EventSource::written, this,
            [this, key](const EventWrite &result) { takeWritten(key, result); });
    // Alarms are held back until every source has answered, since a partial list is given out by
    // `alarmsWait` when it runs out. An answer coming after that is merged here once it is the
    // last one missing.
    connect(source, &EventSource::alarmsAvailable, this,
            [this, key](const AlarmList &alarms, bool whole) {
                const auto found = members.find(key);
                if (found == members.end())
                    return;
                found->alarms = alarms;
                found->alarmsAnswered = true;
                found->alarmsWhole = whole;
                for (const Member &other : std::as_const(members)) {
                    if (other.source && !other.alarmsAnswered)
                        return;
                }
                mergeAlarms();
            });
    // Sent before any dates are asked for, so that a source answering at once already knows them.
    if (!entry.hidden.isEmpty())
        source->setHiddenCalendars(entry.hidden);
    // The page was asked of the set before this source existed; an invalid date means none has
    // been asked for yet.
    if (wantedFirst.isValid())
        source->requestEvents(wantedFirst, wantedLast);
    member.upcomingAnswered = false;
    member.upcoming.clear();
    if (upcomingFirst.isValid())
        source->requestUpcoming(upcomingFirst, upcomingLast);
    // Passing false leaves out the merge for a member that does not remind; wiring a source
    // announces no alarms by itself.
    if (alarmsWanted)
        askAlarms(key, false);
    takeStatus(key);
}

// Takes the source away and what it answered with it, then merges so that its events leave the
// page. The member stays, and so do the name and calendars in its state, which names, colours and
// counts still use.
void CalendarSet::drop(const QString &key)
{
    const auto found = members.find(key);
    if (found == members.end())
        return;
    // A password still awaited makes nothing once it comes.
    found->starting = false;
    found->state.fetching = false;
    found->events.clear();
    found->answered = false;
    found->upcoming.clear();
    found->upcomingAnswered = false;
    found->alarms.clear();
    found->alarmsAnswered = false;
    // Deleting the source also ends its connections, so no late answer of the old one can land in
    // the member once a new one is wired.
    delete found->source.data();
    found->source = nullptr;
    merge();
    updateStatus();
}

// Copies the source's status into the member's state and tells of it. It is called without a
// source as well, after make() has set an error: then the name alone is worked out again before
// the signals.
void CalendarSet::takeStatus(const QString &key)
{
    const auto found = members.find(key);
    if (found == members.end())
        return;
    State &state = found->state;
    const CalendarEntry entry = list ? list->entry(key) : CalendarEntry();
    if (EventSource *source = found->source) {
        // The calendars as they were, in the source's own type, to be compared with its present
        // list below: a new name or colour has to be stamped on events already on the page.
        const QList<EventSource::Calendar> before = [&state] {
            QList<EventSource::Calendar> known;
            for (const Calendar &calendar : std::as_const(state.calendars))
                known.append({calendar.address, calendar.name, calendar.color});
            return known;
        }();
        state.updated = source->lastUpdated();
        state.error = source->lastError();
        state.notes = source->notes();
        // Fetching counts as over once there is an update time or an error to show.
        if (state.fetching && (state.updated.isValid() || !state.error.isEmpty()))
            state.fetching = false;
        const QList<EventSource::Calendar> own = source->knownCalendars();
        state.calendars.clear();
        // An account keeps all its calendars, hidden ones marked as such, so that they can be
        // shown again. Another kind keeps the first one, which counts as shown.
        if (isCalDav(entry)) {
            for (const EventSource::Calendar &calendar : own)
                state.calendars.append({calendar.address, calendar.name, calendar.color,
                                        !entry.hidden.contains(calendar.address)});
        } else if (!own.isEmpty()) {
            state.calendars.append(
                {own.first().address, own.first().name, own.first().color, true});
        }
        if (own != before)
            merge();
    }
    // Only now, as the name may come from the calendars just filled in.
    state.name = nameOf(key);
    emit stateChanged(key);
    // A member's status is passed on even where the joined error, notes and time come out the
    // same.
    updateStatus(true);
}

QString CalendarSet::fallbackName(const QString &key) const
{
    const CalendarEntry *held = list ? list->find(key) : nullptr;
    if (!held)
        return QString();
    const CalendarEntry &entry = *held;
    if (entry.source.kind == QLatin1String("google"))
        return entry.source.username;
    const QUrl url(entry.source.address);
    if (isCalDav(entry)) {
        const QString host = url.host();
        return host.isEmpty() ? entry.source.address : host;
    }
    const QString path =
        url.isLocalFile() || url.scheme().isEmpty() ? entry.source.address : url.path();
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? url.host() : name;
}

// For messages about the whole account, where the name of one of its calendars would mislead: an
// account without a name of its own is given as user and host.
QString CalendarSet::accountName(const QString &key) const
{
    const CalendarEntry *held = list ? list->find(key) : nullptr;
    if (held && isCalDav(*held) && held->name.isEmpty() && !held->source.username.isEmpty())
        return tr("%1 at %2").arg(held->source.username, QUrl(held->source.address).host());
    return nameOf(key);
}

QString CalendarSet::nameOf(const QString &key, const QString &calendarAddress) const
{
    return shownName(key, calendarAddress, QString());
}

// `ownName` is the name an event or alarm brought along; the name the member's state holds for the
// address replaces it. What is chosen after that depends on the kind of entry, with fallbackName()
// at the end.
QString CalendarSet::shownName(const QString &key, const QString &calendarAddress,
                               const QString &ownName) const
{
    // Stands in for an unknown key, so that the code below needs no test for null.
    static const CalendarEntry none;
    const CalendarEntry *held = list ? list->find(key) : nullptr;
    const CalendarEntry &entry = held ? *held : none;
    const auto found = members.constFind(key);
    const QList<Calendar> calendars =
        found == members.cend() ? QList<Calendar>() : found->state.calendars;
    QString calendarName = ownName;
    for (const Calendar &calendar : calendars) {
        if (!calendarAddress.isEmpty() && calendar.address == calendarAddress)
            calendarName = calendar.name;
    }
    if (isCalDav(entry)) {
        // An account of several calendars names each by its own name.
        const qsizetype shown = std::count_if(calendars.cbegin(), calendars.cend(),
                                              [](const Calendar &c) { return c.shown; });
        // Take an account named Work with the calendars Team and Trips. While both are shown, an
        // event of the first is named "Team"; with Trips hidden it is named "Work", as there is
        // nothing left to tell apart.
        if (!calendarName.isEmpty() && shown > 1)
            return calendarName;
        if (!entry.name.isEmpty())
            return entry.name;
        if (!calendarName.isEmpty())
            return calendarName;
        for (const Calendar &calendar : calendars) {
            if (calendar.shown && !calendar.name.isEmpty())
                return calendar.name;
        }
        return fallbackName(key);
    }
    if (!entry.name.isEmpty())
        return entry.name;
    // The calendar's listed name comes before the one the event carried, which is used only when
    // no listed name is known.
    if (!calendars.isEmpty() && !calendars.first().name.isEmpty())
        return calendars.first().name;
    return calendarName.isEmpty() ? fallbackName(key) : calendarName;
}

// Invalid for a key the list does not know. A calendar's own colour is passed through readable();
// the entry's colour is returned as it is held.
QColor CalendarSet::colorOf(const QString &key, const QString &calendarAddress) const
{
    if (!list)
        return QColor();
    const CalendarEntry *held = list->find(key);
    if (!held)
        return QColor();
    const CalendarEntry &entry = *held;
    const bool chosen = list->hasChosenColor(key);
    const auto found = members.constFind(key);
    const QList<Calendar> calendars =
        found == members.cend() ? QList<Calendar>() : found->state.calendars;
    if (!isCalDav(entry)) {
        // The user's choice wins here; without one the calendar's own colour comes before the
        // palette's.
        if (!chosen && !calendars.isEmpty() && calendars.first().color.isValid())
            return CalendarPalette::readable(calendars.first().color);
        return entry.color;
    }
    // The account's calendars, by address: each its own colour, else the
    // entry's for the first and the palette's next ones for the others.
    int index = 0;
    // An address that is empty or not found leaves the index at 0, so it gets the first calendar's
    // colour.
    for (int i = 0; i < calendars.size(); ++i) {
        if (calendars.at(i).address == calendarAddress) {
            index = i;
            break;
        }
    }
    // In an account of several calendars a chosen colour does not override their own, or they
    // would all look alike; with a single calendar it does.
    if (index < calendars.size() && calendars.at(index).color.isValid() &&
        !(chosen && calendars.size() == 1))
        return CalendarPalette::readable(calendars.at(index).color);
    if (index == 0)
        return entry.color;
    const QList<QColor> palette = CalendarPalette::colors();
    // The others count on from the entry's colour and wrap round. With the eight colours of the
    // palette, an entry holding the one at index 6 gives its calendar at index 3 the colour at (6
    // + 3) % 8 = 1. A colour outside the palette counts as index 0.
    const qsizetype start = std::max<qsizetype>(0, palette.indexOf(entry.color));
    return palette.at((start + index) % palette.size());
}

// Counts calendars, not entries: a file and an account with three known calendars, one of them
// hidden, make 1 + 2 = 3. merged() uses it to decide whether events need a colour at all.
int CalendarSet::shownCount() const
{
    if (!list)
        return 0;
    int count = 0;
    for (const CalendarEntry *held : list->heldEntries()) {
        const CalendarEntry &entry = *held;
        if (!entry.shown)
            continue;
        const auto found = members.constFind(entry.key);
        int calendars = 0;
        if (isCalDav(entry) && found != members.cend()) {
            for (const Calendar &calendar : found->state.calendars)
                calendars += calendar.shown ? 1 : 0;
        }
        // An account whose calendars are known counts those shown, even if that is none. One not
        // listed yet counts as one, as does an entry of another kind.
        count += std::max(calendars, isCalDav(entry) && found != members.cend() &&
                                             !found->state.calendars.isEmpty()
                                         ? 0
                                         : 1);
    }
    return count;
}

// The dates are kept for sources wired later and for merges to come. Invalid dates, or a last day
// before the first, change nothing, and the page before stays wanted.
void CalendarSet::requestEvents(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    wantedFirst = first;
    wantedLast = last;
    // Sources that know the page answer at once: the grid gets them as one.
    QList<EventSource *> sources;
    // The sources are gathered first, so that no walk over the members is under way when an answer
    // arrives. `fresh` is cleared for all before anyone is asked, else an old answer would pass
    // for one to this page.
    for (Member &member : members) {
        member.fresh = false;
        if (member.source)
            sources << member.source;
    }
    holding = true;
    for (EventSource *source : std::as_const(sources))
        source->requestEvents(first, last);
    // Cleared before the merge, which returns early while it is set.
    holding = false;
    mergePage();
}

// As requestEvents(), with dates of its own, so that the page and the upcoming days can be asked
// for independently.
void CalendarSet::requestUpcoming(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    upcomingFirst = first;
    upcomingLast = last;
    QList<EventSource *> sources;
    for (Member &member : members) {
        if (member.source)
            sources << member.source;
    }
    holding = true;
    for (EventSource *source : std::as_const(sources))
        source->requestUpcoming(first, last);
    holding = false;
    mergeUpcoming();
}

void CalendarSet::merge()
{
    mergePage();
    mergeUpcoming();
}

// Does nothing until a page has been asked for. The waiting timer is stopped because this merge
// takes in everything it would have merged.
void CalendarSet::mergePage()
{
    if (!wantedFirst.isValid() || !list || holding)
        return;
    mergeLater.stop();
    // No value means there is nothing to say; an empty list is still emitted, as it clears the
    // page.
    if (const std::optional<EventList> events =
            merged(&Member::events, &Member::answered, wantedFirst, wantedLast))
        emit eventsAvailable(*events);
}

void CalendarSet::mergeUpcoming()
{
    if (!upcomingFirst.isValid() || !list || holding)
        return;
    if (const std::optional<EventList> events =
            merged(&Member::upcoming, &Member::upcomingAnswered, upcomingFirst, upcomingLast))
        emit upcomingAvailable(*events);
}

// Serves both the page and the upcoming days: the two member pointers pick which events, and which
// answered flag, are read. It gathers the events by place, sorts the places, then copies each kept
// event once with its calendar's name, colour and key.
std::optional<EventList> CalendarSet::merged(EventList Member::*eventsOf, bool Member::*answeredOf,
                                             const QDate &first, const QDate &last) const
{
    const int shown = shownCount();
    // The events are put in order by their places and copied once, stamped in
    // place: a page of a big calendar holds thousands, each a QObject.
    struct Part
    {
        const EventList *events;
        QString key;
        // Its events come from the calendars of a CalDAV account, each
        // carrying its calendar's address as its key.
        bool account;
    };
    QList<Part> parts;
    std::vector<std::pair<qsizetype, qsizetype>> order; // part, event
    bool any = false;
    // The events of members with writes not yet answered, shown with them.
    std::vector<EventList> ahead;
    // `parts` holds pointers into this vector, so it must not grow past its reserve, which would
    // move its elements. One per member at most is added, so the reserve suffices.
    ahead.reserve(size_t(members.size()));
    for (const CalendarEntry *held : list->heldEntries()) {
        const CalendarEntry &entry = *held;
        const auto found = members.constFind(entry.key);
        // A source that has not answered yet is left out and does not hold up the others.
        if (!entry.shown || found == members.cend() || !found->source || !(*found.*answeredOf))
            continue;
        any = true;
        const qsizetype part = parts.size();
        const EventList *events = &(*found.*eventsOf);
        // Changes not yet confirmed show on the page.
        if (eventsOf == &Member::events && !found->pending.isEmpty()) {
            ahead.push_back(withPending(*found));
            events = &ahead.back();
        }
        parts.append({events, entry.key, isCalDav(entry)});
        for (qsizetype i = 0; i < events->size(); ++i) {
            const QDate day = events->at(i).date();
            // An answer for the page before still marks the days both share.
            if (day >= first && day <= last)
                order.emplace_back(part, i);
        }
    }
    // Members that have nothing to show give an empty list, not "no value". When the last calendar
    // is removed, drop() merges while its member is still there, and that is what clears the page.
    if (!any && members.isEmpty())
        return std::nullopt;
    const auto eventAt = [&parts](const std::pair<qsizetype, qsizetype> &place) -> const Event & {
        return parts.at(place.first).events->at(place.second);
    };
    // Stable, so events that compare equal keep the order of the list's entries, and within one
    // entry the order of its source.
    std::stable_sort(order.begin(), order.end(), [&](const auto &a, const auto &b) {
        return Event::startsBefore(eventAt(a), eventAt(b));
    });

    // The name and colour of each calendar (of an account: of each of its
    // calendars, by address).
    QHash<QString, std::pair<QString, QColor>> looks;
    // Worked out once for each calendar and not for each event. The own name is part of the id
    // because shownName() may return it. With a single calendar shown the colour stays invalid.
    const auto lookOf = [&](const QString &key, const QString &address, const QString &ownName) {
        const QString id = key + QLatin1Char('\n') + address + QLatin1Char('\n') + ownName;
        auto found = looks.find(id);
        if (found == looks.end())
            found = looks.insert(id, {shownName(key, address, ownName),
                                      shown > 1 ? colorOf(key, address) : QColor()});
        return *found;
    };
    // At most Event::dayCap a day; the last one kept tells how many more the
    // day holds, its calendars' own counts of those they left out included.
    EventList capped;
    capped.reserve(qsizetype(order.size()));
    // One round for each day. It counts on the sort having put the events of a day next to each
    // other.
    for (size_t i = 0; i < order.size();) {
        const QDate day = eventAt(order[i]).date();
        size_t end = i;
        int total = 0;
        while (end < order.size() && eventAt(order[end]).date() == day) {
            total += 1 + eventAt(order[end]).moreCount();
            ++end;
        }
        const size_t kept = std::min<size_t>(end - i, Event::dayCap);
        for (size_t k = i; k < i + kept; ++k) {
            Event &event = capped.emplaceBack(eventAt(order[k]));
            const Part &part = parts.at(order[k].first);
            // Read before the key is overwritten below: an account's event arrives with the bare
            // address, and leaves with entry key, newline and address, the form splitKey() takes
            // apart.
            const QString address = part.account ? event.calendarKey() : QString();
            const auto [name, color] = lookOf(part.key, address, event.calendarName());
            event.setCalendarKey(address.isEmpty() ? part.key
                                                   : part.key + QLatin1Char('\n') + address);
            event.setCalendarName(name);
            event.setColor(color);
            // The source's own count is already in `total`; left here it would be told twice.
            event.setMoreCount(0);
        }
        // If dayCap were 50, a day of 60 events, one of them standing for 5 more, would give a
        // total of 65: 50 are kept, and the last of those says 15 more.
        if (total > int(kept))
            capped.last().setMoreCount(total - int(kept));
        i = end;
    }
    return capped;
}

void CalendarSet::refresh()
{
    refresh(QString());
}

// An empty key stands for all. `fetching` is set before the call, so that a status emitted within
// it can end it again.
void CalendarSet::refresh(const QString &key)
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        if ((key.isEmpty() || it.key() == key) && it->source) {
            it->state.fetching = true;
            it->source->refresh();
        }
    }
}

void CalendarSet::setTimedEvents(bool included)
{
    // The program's choice changed: the calendars without one of their own follow it.
    holding = true;
    // With a list each entry's own effective choice is read and `included` plays no part; sources
    // already set that way are not touched. Answers that come at once are held and merged together
    // afterwards.
    for (auto it = members.begin(); it != members.end(); ++it) {
        const bool timed = list ? list->entry(it.key()).source.timedEvents : included;
        if (it->source && timed != it->timedEvents) {
            it->timedEvents = timed;
            it->source->setTimedEvents(timed);
        }
    }
    holding = false;
    merge();
}

// The window and lead time are kept for sources wired later. Members that do not remind are marked
// as answered, so nobody waits for them.
void CalendarSet::requestAlarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes)
{
    alarmsWanted = true;
    alarmsFrom = from;
    alarmsTo = to;
    alarmsLead = defaultLeadMinutes;
    QList<EventSource *> sources;
    bool silent = false;
    // All flags are cleared before the first source is asked. Cleared one by one in the asking, a
    // source answering at once would find the others' old answers still standing and merge too
    // early.
    for (auto it = members.begin(); it != members.end(); ++it) {
        it->alarmsAnswered = false;
        if (!it->source)
            continue;
        it->reminds = remindsOf(it.key());
        if (it->reminds) {
            sources << it->source;
        } else {
            // Not asked, and answered: it has none.
            it->alarms.clear();
            it->alarmsAnswered = true;
            it->alarmsWhole = true;
            silent = true;
        }
    }
    // If nobody is to be asked but some member does not remind, an answer is still due and given
    // at once. Without any source nothing is emitted; a source wired later is asked then.
    if (sources.isEmpty()) {
        if (silent)
            mergeAlarms();
        return;
    }
    // Started before the sources are asked: when all of them answer within the loop, mergeAlarms()
    // stops it. Started afterwards, it would run out and give the same alarms a second time.
    alarmsWait.start();
    for (EventSource *source : std::as_const(sources))
        source->requestAlarms(from, to, defaultLeadMinutes);
}

// Without a list every source is taken to remind.
bool CalendarSet::remindsOf(const QString &key) const
{
    return !list || list->entry(key).source.reminds;
}

// Asks one member alone, with the window kept by requestAlarms(), so that must have been called
// first; both callers check `alarmsWanted`. `mergeNow` matters only for a member that does not
// remind, since one that is asked gets merged when it answers.
void CalendarSet::askAlarms(const QString &key, bool mergeNow)
{
    const auto found = members.find(key);
    if (found == members.end() || !found->source)
        return;
    found->reminds = remindsOf(key);
    if (found->reminds) {
        found->alarmsAnswered = false;
        found->source->requestAlarms(alarmsFrom, alarmsTo, alarmsLead);
        return;
    }
    found->alarms.clear();
    found->alarmsAnswered = true;
    found->alarmsWhole = true;
    if (mergeNow)
        mergeAlarms();
}

// `whole` tells the receiver whether more may come. With one of two calendars still silent after
// two seconds, the other's alarms go out with it false; the late answer then leads to a second,
// complete list.
void CalendarSet::mergeAlarms()
{
    alarmsWait.stop();
    if (!list)
        return;
    AlarmList merged;
    bool whole = true;
    for (const CalendarEntry &entry : list->entries()) {
        // One that does not remind has answered: it has none.
        if (!entry.shown || !entry.source.reminds)
            continue;
        const auto found = members.constFind(entry.key);
        if (found == members.cend() || !found->source) {
            // Still waiting for its password, or not made yet; one that
            // cannot be started has failed.
            if (found == members.cend() || found->starting)
                whole = false;
            continue;
        }
        // A source can also say itself that its answer is not the full one. Alarms it has given
        // are passed on in either case.
        if (!found->alarmsAnswered || !found->alarmsWhole)
            whole = false;
        for (const Alarm &alarm : found->alarms) {
            Alarm named(alarm);
            // An alarm is named without a calendar address, so the name it brought is what
            // shownName() has to go by.
            named.calendarName = shownName(entry.key, QString(), alarm.calendarName);
            merged.append(named);
        }
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Alarm &a, const Alarm &b) { return a.when < b.when; });
    emit alarmsAvailable(merged, whole);
}

// A key without a member gives an empty state that still carries a name.
CalendarSet::State CalendarSet::state(const QString &key) const
{
    const auto found = members.constFind(key);
    if (found != members.cend())
        return found->state;
    State none;
    none.name = nameOf(key);
    return none;
}

// A lone connected calendar speaks for itself, with the number of changes still waiting added.
// Anything else, a single hidden calendar included, gets the summary; an empty list gives an empty
// text.
QString CalendarSet::description() const
{
    if (!list)
        return QString();
    QList<const Member *> shown;
    for (const CalendarEntry &entry : list->entries()) {
        const auto found = members.constFind(entry.key);
        if (entry.shown && found != members.cend() && found->source)
            shown << &*found;
    }
    if (shown.size() == 1 && list->entries().size() == 1) {
        const int waiting = int(unsaved().size());
        if (waiting == 0)
            return shown.first()->source->description();
        return tr("%1; %2").arg(shown.first()->source->description(),
                                waiting == 1 ? tr("1 change not yet saved")
                                             : tr("%1 changes not yet saved").arg(waiting));
    }
    if (list->entries().isEmpty())
        return QString();
    return summary();
}

QString CalendarSet::summary() const
{
    return summaryLines().join(QStringLiteral("; "));
}

// The first line is built up step by step: "3 calendars", then "3 calendars (1 hidden)", then ",
// updated 14:05", then ", 2 changes not yet saved". The errors follow, a line each, then the
// unsaved changes.
QStringList CalendarSet::summaryLines() const
{
    if (!list)
        return QStringList();
    const QList<CalendarEntry> entries = list->entries();
    QDateTime updated;
    QStringList errors;
    int hidden = 0;
    for (const CalendarEntry &entry : entries) {
        if (!entry.shown) {
            ++hidden;
            continue;
        }
        // The latest update of any shown entry is the one told, so one calendar lagging behind
        // does not show in the time, only in its error if it has one.
        const State known = state(entry.key);
        if (known.updated.isValid() && (!updated.isValid() || known.updated > updated))
            updated = known.updated;
        if (!known.error.isEmpty())
            errors << tr("%1: %2").arg(accountName(entry.key), known.error);
    }
    const int shown = shownCount();
    // In the locale's digits, as the rest of the line.
    const QLocale locale = QLocale::system();
    // Without a translation the text is the source's: both forms are written out.
    QString line = shown == 1 ? tr("1 calendar") : tr("%1 calendars").arg(locale.toString(shown));
    // These are hidden entries; calendars hidden inside a shown account are simply missing from
    // the first number.
    if (hidden > 0)
        line = tr("%1 (%2 hidden)").arg(line, locale.toString(hidden));
    if (updated.isValid()) {
        // An update of today is given by its time alone, an older one with its date.
        const QString when = updated.date() == QDate::currentDate()
                                 ? locale.toString(updated.time(), QLocale::ShortFormat)
                                 : locale.toString(updated, QLocale::ShortFormat);
        line = tr("%1, updated %2").arg(line, when);
    } else if (shown > 0) {
        line = tr("%1, not updated yet").arg(line);
    }
    const int waiting = int(unsaved().size());
    if (waiting > 0)
        line = tr("%1, %2").arg(line, waiting == 1 ? tr("1 change not yet saved")
                                                   : tr("%1 changes not yet saved").arg(waiting));
    return QStringList{line} + errors + unsaved();
}

// The callers take the number of lines as the number of changes waiting, so a source has to give
// one line for each.
QStringList CalendarSet::unsaved() const
{
    QStringList lines;
    if (!list)
        return lines;
    for (const CalendarEntry *held : list->heldEntries()) {
        const auto found = members.constFind(held->key);
        if (found != members.cend() && found->source)
            lines += found->source->unsaved();
    }
    return lines;
}

void CalendarSet::retryUnsaved()
{
    for (const Member &member : std::as_const(members)) {
        if (member.source)
            member.source->retryUnsaved();
    }
}

void CalendarSet::discardUnsaved()
{
    for (const Member &member : std::as_const(members)) {
        if (member.source)
            member.source->discardUnsaved();
    }
}

// Joins the members' status into the set's own. statusChanged is emitted when the result differs,
// or when `memberChanged` says that a member's own state did. An update time once known is kept
// when no shown entry has one.
void CalendarSet::updateStatus(bool memberChanged)
{
    if (!list)
        return;
    const QList<CalendarEntry> entries = list->entries();
    QDateTime updated;
    QStringList errors;
    QStringList notes = list->notes();
    const bool several = entries.size() > 1;
    for (const CalendarEntry &entry : entries) {
        const auto found = members.constFind(entry.key);
        if (!entry.shown || found == members.cend())
            continue;
        const State &known = found->state;
        if (known.updated.isValid() && (!updated.isValid() || known.updated > updated))
            updated = known.updated;
        // The account's name is put before the message only when there is more than one entry to
        // confuse it with.
        if (!known.error.isEmpty())
            errors << (several ? tr("%1: %2").arg(accountName(entry.key), known.error)
                               : known.error);
        for (const QString &note : known.notes)
            notes << (several ? tr("%1: %2").arg(accountName(entry.key), note) : note);
    }
    const QString error = errors.join(QStringLiteral("; "));
    const bool changed = (updated.isValid() && updated != lastUpdated()) || error != lastError() ||
                         notes != this->notes();
    if (!changed && !memberChanged)
        return;
    {
        // Told once, below, for all of it.
        const QSignalBlocker quiet(this);
        if (updated.isValid() && updated != lastUpdated())
            setUpdated(updated);
        if (error != lastError())
            setError(error);
        setNotes(notes);
    }
    // Outside the block above, whose signal blocker would have swallowed it.
    emit statusChanged();
}

// The way back from the keys merged() stamps on events: "a\nb" gives key "a" and address "b". Only
// the first newline counts, and a key without one gives an empty address.
std::pair<QString, QString> CalendarSet::splitKey(const QString &calendarKey)
{
    const qsizetype at = calendarKey.indexOf(QLatin1Char('\n'));
    if (at < 0)
        return {calendarKey, QString()};
    return {calendarKey.left(at), calendarKey.mid(at + 1)};
}

// Offers the shown calendars including those that cannot be written, each with its reason; an
// empty reason means it can be. An account with known calendars gives one choice for each shown,
// none if all are hidden.
QList<CalendarSet::Writable> CalendarSet::writableCalendars() const
{
    QList<Writable> choices;
    if (!list)
        return choices;
    for (const CalendarEntry *held : list->heldEntries()) {
        const CalendarEntry &entry = *held;
        if (!entry.shown)
            continue;
        const auto found = members.constFind(entry.key);
        const EventSource *source = found == members.cend() ? nullptr : found->source.data();
        if (isCalDav(entry) && found != members.cend() && !found->state.calendars.isEmpty()) {
            for (const Calendar &calendar : found->state.calendars) {
                if (!calendar.shown)
                    continue;
                const QString key = entry.key + QLatin1Char('\n') + calendar.address;
                choices.append({key, nameOf(entry.key, calendar.address),
                                colorOf(entry.key, calendar.address), writeProblem(key)});
            }
            continue;
        }
        QString why;
        // The order matters: the classic account is read-only whether connected or not, and the
        // source can be asked only once the test for a missing one has passed.
        if (entry.source.kind == QLatin1String("google"))
            why = classicReadOnly();
        else if (!source)
            why = tr("Not connected yet.");
        else if (isCalDav(entry))
            why = tr("The server has not listed its calendars yet.");
        else
            why = source->writeProblem(QString());
        choices.append({entry.key, nameOf(entry.key), colorOf(entry.key), why});
    }
    return choices;
}

// Empty when the calendar can be written, which is what write() goes by. The source has the last
// word, asked with the bare address.
QString CalendarSet::writeProblem(const QString &calendarKey) const
{
    const auto [key, address] = splitKey(calendarKey);
    const CalendarEntry *held = list ? list->find(key) : nullptr;
    if (!held)
        return tr("This calendar is no longer in the list.");
    if (held->source.kind == QLatin1String("google"))
        return classicReadOnly();
    const auto found = members.constFind(key);
    if (found == members.cend() || !found->source)
        return tr("Not connected yet.");
    return found->source->writeProblem(address);
}

std::optional<EventDraft> CalendarSet::draftOf(const QString &calendarKey, const QString &uid,
                                               const QDateTime &occurrence) const
{
    const auto [key, address] = splitKey(calendarKey);
    const auto found = members.constFind(key);
    if (found == members.cend() || !found->source)
        return std::nullopt;
    std::optional<EventDraft> draft = found->source->draftOf(address, uid, occurrence);
    // The source knows the bare address only; the full key is put back so that the draft can be
    // written through the set again.
    if (draft)
        draft->calendarKey = calendarKey;
    return draft;
}

bool CalendarSet::isOrganisedByOthers(const QString &calendarKey, const QString &uid) const
{
    const auto [key, address] = splitKey(calendarKey);
    const auto found = members.constFind(key);
    return found != members.cend() && found->source &&
           found->source->isOrganisedByOthers(address, uid);
}

// `number` is the caller's mark for this change and comes back in the written signal, refusals
// included. The change shows on the page at once and is sent afterwards.
void CalendarSet::write(const QString &calendarKey, const EventChange &change, quint64 number)
{
    const auto [key, address] = splitKey(calendarKey);
    EventChange sent = change;
    // The new event's id is settled here, so that the one shown ahead, the one sent and the one in
    // a refusal are the same.
    if (sent.kind == EventChange::Kind::Create && sent.uid.isEmpty())
        sent.uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@datewick");
    const auto found = members.find(key);
    const QString why = writeProblem(calendarKey);
    // A refusal is answered within the call and leaves nothing pending.
    if (found == members.end() || !found->source || !why.isEmpty()) {
        EventWrite refused;
        refused.number = number;
        refused.status = EventWrite::Status::Failed;
        refused.uid = sent.uid;
        refused.problem = why;
        emit written(refused);
        return;
    }
    // Noted before the source is called: an answer coming within that call goes to takeWritten(),
    // which has to find the change here.
    found->pending.append({number, address, sent, false});
    writes.insert(number, key);
    merge();
    // A file answers at once, a server later.
    found->source->write(address, sent, number);
}

// Finds the calendar by the number write() noted. If the number is unknown or the source is gone,
// the base class deals with it.
void CalendarSet::resolve(quint64 number, bool keepMine)
{
    const QString key = writes.value(number);
    const auto found = members.find(key);
    if (key.isEmpty() || found == members.end() || !found->source) {
        EventSource::resolve(number, keepMine);
        return;
    }
    found->source->resolve(number, keepMine);
}

// A confirmed change stays laid over the events until the source next sends its own, which then
// contain it; taken off at once, a new event would vanish from the page in between. A change that
// was not written is taken off now.
void CalendarSet::takeWritten(const QString &key, const EventWrite &result)
{
    const auto found = members.find(key);
    if (found != members.end()) {
        for (qsizetype i = 0; i < found->pending.size(); ++i) {
            Member::Pending &pending = found->pending[i];
            if (pending.number != result.number)
                continue;
            switch (result.status) {
            case EventWrite::Status::Done:
                pending.confirmed = true;
                break;
            case EventWrite::Status::Waiting:
            case EventWrite::Status::Conflict:
            case EventWrite::Status::Failed:
                // Nothing was written: the calendar's own events stand, with
                // what its source keeps to send later.
                found->pending.removeAt(i);
                // The loop ends right after this, so removing the item does not upset the index.
                break;
            }
            break;
        }
    }
    // A change in conflict or waiting is not finished: its number is kept so that resolve() can
    // still find the calendar.
    if (result.status != EventWrite::Status::Conflict &&
        result.status != EventWrite::Status::Waiting)
        writes.remove(result.number);
    // Merged first, so that whoever hears of the result already has the page that matches it.
    merge();
    emit written(result);
}

// Works on a copy, leaving the member's events as the source gave them, so that a failed change is
// undone by dropping it. The changes are applied in the order they were made, so a later one
// builds on those before.
EventList CalendarSet::withPending(const Member &member)
{
    EventList events = member.events;
    for (const Member::Pending &pending : member.pending)
        EventOverlay::apply(events, pending.address, pending.change);
    return events;
}
