/*
 * Fetches the events of one CalDAV account and sends changes back to it. start shows the cached
 * copy and begins discovery, which goes from the entered address, through the principal if needed,
 * to the list of calendars. The page, the agenda and the reminders then share the stored answers
 * and one limit on running queries; each time a query is answered, all three look again at what
 * they still lack. refresh raises `generation`, by which failures and answers without a ctag grow
 * old. Changes pass through write and writeAnswered, and those the server did not take wait in the
 * outbox until flush sends them.
 */
#include "sources/caldav/caldavsource.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>

#include "engine/engineclient.h"
#include "model/eventeditor.h"
#include "model/eventoverlay.h"
#include "preferences/preferences.h"
#include "settings/safefile.h"
#include "sources/caldav/davmultistatus.h"
#include "sources/calendarproperties.h"

namespace {

// Answers kept per calendar, in memory and on disk: the pages looked at last.
const int keptAnswers = 12;

// A home may hold thousands of calendars (shared ones, subscriptions, one per
// project): a page asks the first ones in the server's order only, a few at a
// time, so one page never costs hundreds of queries.
const int shownCalendars = 50;
const int queriesAtOnce = 4;
// Calendar names the tooltip lists before "and N more".
const int namesListed = 8;
// Where Apple's calendar-color lives, as most servers give it.
const QString appleIcal = QStringLiteral("http://apple.com/ns/ical/");

// `props` is put into the XML as it stands, so it must be well-formed and use the prefixes
// declared here: D, C, CS and A.
QByteArray propfind(const QByteArray &props)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" "
           "xmlns:CS=\"http://calendarserver.org/ns/\" "
           "xmlns:A=\"http://apple.com/ns/ical/\"><D:prop>" +
           props + "</D:prop></D:propfind>";
}

// Midnight UTC at the start of the day: 5 March 2024 becomes 20240305T000000Z.
QByteArray utcStamp(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), QTimeZone::utc())
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

// Floating and all-day values are compared as UTC by some servers, so the
// range asked for is a day wider on each side than the days shown.
QByteArray calendarQuery(const QDate &first, const QDate &last)
{
    // The end of a time range is exclusive, hence two days there against one at the start. For 1
    // to 31 May the query runs from 30 April 00:00 to 2 June 00:00 UTC, which takes in the whole
    // of 1 June.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<C:calendar-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
           "<D:prop><D:getetag/><C:calendar-data/></D:prop>"
           "<C:filter><C:comp-filter name=\"VCALENDAR\"><C:comp-filter name=\"VEVENT\">"
           "<C:time-range start=\"" +
           utcStamp(first.addDays(-1)) + "\" end=\"" + utcStamp(last.addDays(2)) +
           "\"/></C:comp-filter></C:comp-filter></C:filter></C:calendar-query>";
}

// Empty when the property is missing or holds no address; the callers read that as "not named
// here" and look further.
QString firstHref(const DavMultiStatus::Response &response, const QString &ns, const QString &name)
{
    return response.property(ns, name).hrefs.value(0);
}

// Servers may give the same collection with or without its last slash. Compared this way,
// /dav/work and /dav/work/ are one calendar, and its stored answers survive a new listing.
bool sameCollection(const QUrl &a, const QUrl &b)
{
    return a.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments) ==
           b.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

} // namespace

// The writer is handed `client`, so `client` must be declared before it in the class: members are
// built in the order of their declaration, not in the order of this list. The waiting changes are
// read here, before start, so that the first page delivered from the cache already shows them.
CalDavSource::CalDavSource(const QUrl &addressGiven, const QString &user, const QString &password,
                           bool timed, QObject *parent)
    : EventSource(parent), client(new DavClient(addressGiven, user, password, this)),
      eventWriter(new CalDavWriter(client, this)), engine(new EngineClient(this)),
      cache(addressGiven, user), address(addressGiven.adjusted(QUrl::RemoveUserInfo)),
      username(user), timedEvents(timed), refreshTimer(this), saveTimer(this),
      outbox(addressGiven, user)
{
    QString unread;
    waiting = outbox.load(&unread);
    if (!unread.isEmpty())
        qWarning("Datewick: the changes not yet saved cannot be read: %s", qPrintable(unread));
    connect(&refreshTimer, &QTimer::timeout, this, &CalDavSource::refresh);
    saveTimer.setSingleShot(true);
    // An interval of 0 fires once the events at hand are dealt with, so several answers handled in
    // a row lead to one write of the cache.
    saveTimer.setInterval(0);
    connect(&saveTimer, &QTimer::timeout, this, &CalDavSource::save);
    connect(engine, &EngineClient::pageReady, this, &CalDavSource::showEvents);
    connect(engine, &EngineClient::upcomingReady, this, &EventSource::upcomingAvailable);
    connect(engine, &EngineClient::notesChanged, this, &CalDavSource::updateNotes);
    connect(engine, &EngineClient::alarmsReady, this,
            [this](quint64 number, const AlarmList &alarms) {
                // Reminders come back later. If another request was made meanwhile, the number no
                // longer matches and the older answer is dropped.
                if (number == alarmsAsked)
                    emit alarmsAvailable(alarms, alarmsWhole);
            });
}

// The timer ends with this object, so a save still pending is done now or the newest answers would
// be missing at the next start.
CalDavSource::~CalDavSource()
{
    if (saveTimer.isActive())
        save();
}

// Blank input gives an empty address. Text without "://" is taken as a host and gets https, so
// plain http has to be typed out.
QUrl CalDavSource::serverUrl(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QUrl();
    QUrl url(text, QUrl::StrictMode);
    // "cloud.example.org" and "cloud.example.org:8443/dav" read as a path or a scheme.
    if (!text.contains(QLatin1String("://")))
        url = QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

QString CalDavSource::kind() const
{
    return QStringLiteral("caldav");
}

// Ten calendars are shown as eight names and "and 2 more". Before a calendar is known, the account
// alone is described.
QString CalDavSource::description() const
{
    const QString account = username.isEmpty()
                                ? tr("CalDAV at %1").arg(address.host())
                                : tr("CalDAV: %1 at %2").arg(username, address.host());
    QStringList names = calendarNames();
    if (names.isEmpty())
        return account;
    if (names.size() > namesListed) {
        const qsizetype more = names.size() - namesListed;
        names.resize(namesListed);
        names << tr("and %n more", nullptr, int(more));
    }
    return tr("%1 (%2)").arg(account, names.join(QStringLiteral(", ")));
}

// Runs when the engine's notes change as well as after a listing. setNotes gets the complete list,
// so the note on left-out calendars has to be put together with the engine's notes each time.
void CalDavSource::updateNotes()
{
    QStringList notes = engine->notes();
    if (listedCalendars > shownCalendars) {
        notes.prepend(tr("%1 lists %2 calendars with events; Datewick shows the first %3, in "
                         "the order the server lists them.")
                          .arg(address.host())
                          .arg(listedCalendars)
                          .arg(shownCalendars));
    }
    setNotes(notes);
}

void CalDavSource::setProxy(const QNetworkProxy &proxy)
{
    client->setProxy(proxy);
}

// start shows this text in place of its general one about a missing password, so it has to be set
// before start is called.
void CalDavSource::setPasswordProblem(const QString &why)
{
    passwordProblem = why;
}

// The address as text is the key used for a calendar elsewhere too: in the hidden set, in the
// waiting changes and in the calls that write. The name would not do, since two calendars may
// share one.
QList<EventSource::Calendar> CalDavSource::knownCalendars() const
{
    QList<EventSource::Calendar> known;
    for (const Calendar &calendar : std::as_const(calendars))
        known.append({calendar.url.toString(), calendar.name, calendar.color});
    return known;
}

// Compared as sets, so another order or a repeated address changes nothing. Once the calendars are
// listed the way goes through fetchWanted, because a calendar shown again may have no current
// answer for the page; before that, the stored answers are handed out as they are.
void CalDavSource::setHiddenCalendars(const QStringList &addresses)
{
    const QSet<QString> now(addresses.cbegin(), addresses.cend());
    if (now == hidden)
        return;
    hidden = now;
    // Whoever asks gets the page anew, without the hidden ones.
    delivered.clear();
    if (phase == Phase::Ready)
        fetchWanted();
    else
        deliver();
}

bool CalDavSource::isHidden(const Calendar &calendar) const
{
    return !hidden.isEmpty() && hidden.contains(calendar.url.toString());
}

bool CalDavSource::isWritable(const QString &calendarAddress) const
{
    for (const Calendar &calendar : calendars) {
        if (calendar.url.toString() == calendarAddress)
            return calendar.writable;
    }
    return false;
}

// An unknown calendar or UID gives a resource with empty url and body. write tests the url and
// draftOf the body to tell "not fetched" from a real one.
CalDavWriter::Resource CalDavSource::resource(const QString &calendarAddress,
                                              const QString &uid) const
{
    for (const Calendar &calendar : calendars) {
        if (calendar.url.toString() == calendarAddress)
            return calendar.resources.value(uid);
    }
    return CalDavWriter::Resource();
}

// An empty body means the event is gone from the server. Storing the new resource at once lets a
// second change go out with the new ETag without waiting for the next query.
void CalDavSource::noteWritten(const QString &calendarAddress, const QString &uid,
                               const CalDavWriter::Resource &resource)
{
    for (Calendar &calendar : calendars) {
        if (calendar.url.toString() != calendarAddress)
            continue;
        if (resource.body.isEmpty())
            calendar.resources.remove(uid);
        else
            calendar.resources.insert(uid, resource);
    }
}

// Empty text means the calendar may be written to; otherwise the text is the reason shown to the
// user.
QString CalDavSource::writeProblem(const QString &calendarAddress) const
{
    for (const Calendar &calendar : calendars) {
        if (calendar.url.toString() != calendarAddress)
            continue;
        return calendar.writable
                   ? QString()
                   : tr("The server does not let you change the events of this calendar.");
    }
    return tr("The server has not listed this calendar yet.");
}

std::optional<EventDraft> CalDavSource::draftOf(const QString &calendarAddress, const QString &uid,
                                                const QDateTime &occurrence) const
{
    const CalDavWriter::Resource held = resource(calendarAddress, uid);
    if (held.body.isEmpty())
        return std::nullopt;
    return EventEditor::draftOf(held.body, uid, occurrence);
}

// A user name is compared with the organiser as a mail address, which makes sense only if it
// contains an @. Without one, the list of own addresses stays empty.
bool CalDavSource::isOrganisedByOthers(const QString &calendarAddress, const QString &uid) const
{
    const CalDavWriter::Resource held = resource(calendarAddress, uid);
    QStringList own;
    if (username.contains(QLatin1Char('@')))
        own << QStringLiteral("mailto:") + username;
    return !held.body.isEmpty() && EventEditor::isOrganisedByOthers(held.body, uid, own);
}

void CalDavSource::write(const QString &calendarAddress, const EventChange &change, quint64 number)
{
    // The outbox id stays empty: writeAnswered sees by this that the change comes straight from
    // the user and not from the waiting ones.
    Write sent{calendarAddress, change, {}, QString(), {}};
    QString why = writeProblem(calendarAddress);
    const CalDavWriter::Resource held = resource(calendarAddress, change.uid);
    sent.resource = held;
    if (why.isEmpty() && change.kind != EventChange::Kind::Create && held.url.isEmpty())
        why = tr("Datewick has not fetched this event from the server yet: try again once the "
                 "calendar has been updated.");
    if (!why.isEmpty()) {
        CalDavWriter::Result refused;
        refused.outcome = CalDavWriter::Outcome::Failed;
        refused.uid = change.uid;
        refused.problem = why;
        // Three ranges matter in writeAnswered: -1 for a change refused here without asking the
        // server, 0 for no answer, and above 0 for the server's own status. With -1 the change is
        // reported as failed and not put into the outbox.
        refused.status = -1;
        writeAnswered(number, sent, refused);
        return;
    }
    // The answer may come after this source has been deleted, for instance when the account is
    // removed. The pointer is then null and the callback must not touch `this`.
    const QPointer<CalDavSource> alive(this);
    eventWriter->write(QUrl(calendarAddress), held, change,
                       [this, alive, number, sent](const CalDavWriter::Result &result) {
                           if (alive)
                               writeAnswered(number, sent, result);
                       });
}

// Settles a conflict that writeAnswered stored under the same number. A number not found there is
// left to the base class. Keeping one's own version sends the change again, and its answer goes
// through writeAnswered once more, so it may end in a new conflict.
void CalDavSource::resolve(quint64 number, bool keepMine)
{
    const auto found = conflicts.find(number);
    if (found == conflicts.end()) {
        EventSource::resolve(number, keepMine);
        return;
    }
    // Copied before the erase, which makes `found` unusable; the callback needs the data later
    // still.
    const Write pending = found.value();
    conflicts.erase(found);
    if (!keepMine) {
        // The server's version stands, as fetched with the conflict.
        noteWritten(pending.calendar, pending.change.uid, pending.conflict.server);
        EventWrite result;
        result.number = number;
        result.uid = pending.change.uid;
        emit written(result);
        refresh();
        return;
    }
    const QPointer<CalDavSource> alive(this);
    eventWriter->keepMine(pending.conflict, pending.change,
                          [this, alive, number, pending](const CalDavWriter::Result &result) {
                              if (alive)
                                  writeAnswered(number, pending, result);
                          });
}

// Takes the answer to a change, whether sent by write, resolve or flush. Success is dealt with
// first, then a change already in the outbox, then a new failure worth keeping, and last the
// conflicts and local refusals. The order counts: a conflict of a waiting change is kept with its
// entry, whereas one of a direct change is stored for resolve.
void CalDavSource::writeAnswered(quint64 number, const Write &write,
                                 const CalDavWriter::Result &result)
{
    EventWrite told;
    told.number = number;
    told.uid = result.uid.isEmpty() ? write.change.uid : result.uid;
    const auto entry =
        std::find_if(waiting.begin(), waiting.end(), [&write](const CalDavOutbox::Entry &kept) {
            return !write.outboxId.isEmpty() && kept.id == write.outboxId;
        });
    // This must come before the returns below: flush sends nothing while `sending` holds an id, so
    // one left behind would stop the outbox.
    sending.remove(write.outboxId);
    // A new event sent again after an answer that never came: its UID is
    // Datewick's own, so a resource holding it is the one sent before.
    const bool sentBefore = entry != waiting.end() &&
                            result.outcome == CalDavWriter::Outcome::Conflict &&
                            write.change.kind == EventChange::Kind::Create;
    if (result.outcome == CalDavWriter::Outcome::Done || sentBefore) {
        if (entry != waiting.end()) {
            // The number is removed first because it is looked up through `entry`, which the erase
            // invalidates.
            numbers.remove(entry->id);
            waiting.erase(entry);
            saveOutbox();
        }
        noteWritten(write.calendar, told.uid, sentBefore ? result.server : result.resource);
        emit written(told);
        // The calendar's ctag has changed: its events are asked for again.
        refresh();
        return;
    }
    if (entry != waiting.end()) {
        // From the outbox: an answer that did not come leaves it waiting;
        // anything else the server said is kept with it for the user.
        if (result.status == 0)
            return;
        entry->refused = true;
        entry->problem = result.outcome == CalDavWriter::Outcome::Conflict
                             ? tr("Someone else changed the event meanwhile.")
                             : result.problem;
        saveOutbox();
        told.status = EventWrite::Status::Failed;
        told.problem = entry->problem;
        emit written(told);
        return;
    }
    // Status 0 becomes a waiting entry that flush sends after the next successful listing. Status
    // 403, say, becomes a refused one, which flush skips until the user asks for another try.
    if (result.outcome == CalDavWriter::Outcome::Failed && result.status >= 0) {
        // Kept on disk: sent when the server answers again, or, refused,
        // left for the user to send again or give up.
        CalDavOutbox::Entry kept;
        kept.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        kept.calendar = write.calendar;
        kept.change = write.change;
        // A new event may have got its UID while being written. Keeping that UID makes a second
        // attempt aim at the same event, which is what the `sentBefore` test relies on.
        kept.change.uid = told.uid;
        kept.resource = write.resource;
        kept.refused = result.status != 0;
        kept.problem = result.problem;
        waiting.append(kept);
        // Lets the later answer be reported under the number the caller knows. The table is not
        // part of the outbox file, so after a restart flush finds no number and reports 0.
        numbers.insert(kept.id, number);
        saveOutbox();
        redeliver();
        if (kept.refused) {
            told.status = EventWrite::Status::Failed;
            told.problem = tr("%1 The change is kept: send it again or give it up from the "
                              "menu.")
                               .arg(result.problem);
        } else {
            told.status = EventWrite::Status::Waiting;
            told.problem = result.problem;
        }
        emit written(told);
        return;
    }
    switch (result.outcome) {
    case CalDavWriter::Outcome::Done:
        return;
    case CalDavWriter::Outcome::Conflict: {
        // This local copy hides the list of the same name. It carries the server's version along,
        // which resolve needs for either choice.
        Write waiting = write;
        waiting.conflict = result;
        conflicts.insert(number, waiting);
        told.status = EventWrite::Status::Conflict;
        // An empty body means the event was deleted on the server. If there is a body but no draft
        // can be made from it for this occurrence, the occurrence is reported as removed as well.
        told.serverRemoved = result.server.body.isEmpty();
        if (!told.serverRemoved) {
            const std::optional<EventDraft> theirs =
                EventEditor::draftOf(result.server.body, write.change.uid, write.change.occurrence);
            if (theirs)
                told.server = *theirs;
            else
                told.serverRemoved = true;
        }
        emit written(told);
        return;
    }
    case CalDavWriter::Outcome::Failed:
        break;
    }
    told.status = EventWrite::Status::Failed;
    told.problem = result.problem;
    redeliver();
    emit written(told);
}

// Sends the first waiting change that is neither refused nor for an unlisted calendar, then
// returns; its callback starts the next. This comes to an end because an entry whose answer has a
// status other than 0 has either left the list or been marked refused by writeAnswered.
void CalDavSource::flush()
{
    // One at a time, in the order they were made: a change may need what
    // the one before it made.
    if (!sending.isEmpty() || phase != Phase::Ready)
        return;
    for (const CalDavOutbox::Entry &entry : std::as_const(waiting)) {
        const bool listed =
            std::any_of(calendars.cbegin(), calendars.cend(), [&entry](const Calendar &calendar) {
                return calendar.url.toString() == entry.calendar;
            });
        if (entry.refused || !listed)
            continue;
        // A change goes against the resource as fetched now, where it is known.
        CalDavWriter::Resource target = resource(entry.calendar, entry.change.uid);
        if (target.url.isEmpty())
            target = entry.resource;
        Write sent{entry.calendar, entry.change, {}, entry.id, target};
        // Marked before the write, so that a flush started meanwhile, by a new listing for
        // example, does not send the same change twice.
        sending.insert(entry.id);
        const quint64 number = numbers.value(entry.id);
        const QPointer<CalDavSource> alive(this);
        eventWriter->write(QUrl(entry.calendar), target, entry.change,
                           [this, alive, number, sent](const CalDavWriter::Result &result) {
                               if (!alive)
                                   return;
                               writeAnswered(number, sent, result);
                               // The next one, unless the server is gone again.
                               if (result.status != 0)
                                   flush();
                           });
        return;
    }
}

// A failed write to disk is logged while the list in memory stays in use, so the changes can still
// be sent in this run. The signal goes out either way, since `unsaved` may have changed.
void CalDavSource::saveOutbox()
{
    QString problem;
    if (!outbox.save(waiting, &problem))
        qWarning("Datewick: the changes not yet saved cannot be kept: %s", qPrintable(problem));
    emit statusChanged();
}

// The events are taken by value, so the waiting changes are laid over a copy and not over the
// server's data. Refused changes are included, so the user goes on seeing them until they are sent
// or given up.
void CalDavSource::showEvents(EventList events)
{
    for (const CalDavOutbox::Entry &entry : std::as_const(waiting)) {
        if (!hidden.contains(entry.calendar))
            EventOverlay::apply(events, entry.calendar, entry.change);
    }
    emit eventsAvailable(events);
}

QStringList CalDavSource::unsaved() const
{
    QStringList lines;
    for (const CalDavOutbox::Entry &entry : waiting) {
        // A change without a title in its draft, such as a removal may be, is named by the title
        // the event had before.
        const QString title = entry.change.draft.title.isEmpty() ? entry.change.before.title
                                                                 : entry.change.draft.title;
        lines << (entry.refused ? tr("“%1” was refused: %2").arg(title, entry.problem)
                                : tr("“%1” is not yet saved").arg(title));
    }
    return lines;
}

// Clearing the mark makes flush pick the entries up again. If the calendars are not listed at the
// moment, flush does nothing and the changes go out after the next listing.
void CalDavSource::retryUnsaved()
{
    for (CalDavOutbox::Entry &entry : waiting) {
        entry.refused = false;
        entry.problem.clear();
    }
    saveOutbox();
    flush();
}

// A change on its way has to stay: the server may still carry it out, and writeAnswered looks for
// its entry. Without the entry, a failed answer would be taken for a new change and put into the
// outbox again.
void CalDavSource::discardUnsaved()
{
    QList<CalDavOutbox::Entry> kept;
    for (const CalDavOutbox::Entry &entry : std::as_const(waiting)) {
        if (sending.contains(entry.id))
            kept.append(entry);
    }
    waiting = kept;
    saveOutbox();
    redeliver();
}

// For changes in the outbox, which leave the answers' serials alone. deliver would find the same
// signature as before and send nothing, so the signature is cleared first.
void CalDavSource::redeliver()
{
    delivered.clear();
    deliver();
}

QStringList CalDavSource::calendarNames() const
{
    QStringList names;
    for (const Calendar &calendar : calendars)
        names << calendar.name;
    return names;
}

// Works once, from Idle. The address is checked before anything else is done, and the cache is
// read before the password is looked at, so an account without a password still shows its last
// copy. deliver at the end hands out that copy while discovery is running.
void CalDavSource::start()
{
    if (phase != Phase::Idle)
        return;
    QString why;
    if (!DavClient::isAllowed(address, &why)) {
        phase = Phase::Failed;
        setError(why);
        emit discoveryFinished(false);
        return;
    }
    loadCache();
    if (client->lacksPassword()) {
        phase = Phase::Failed;
        setError(passwordProblem.isEmpty()
                     ? tr("Datewick has no password for %1, so it makes no login: enter the "
                          "password with Edit… in the calendars dialog.")
                           .arg(username)
                     : passwordProblem);
        deliver();
        emit discoveryFinished(false);
        return;
    }
    restartRefreshTimer();
    discover();
    deliver();
}

// An invalid or reversed range is ignored and the last valid one stays in force. After listing,
// fetchWanted may hold the page back until its queries are answered; before that, deliver uses
// what the cache holds.
void CalDavSource::requestEvents(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    wantedFirst = first;
    wantedLast = last;
    // Whoever asks gets an answer, even one given before for the same days.
    delivered.clear();
    if (phase == Phase::Ready)
        fetchWanted();
    else
        deliver();
    // Reminders waiting for the first page, or for days it does not hold.
    answerAlarms();
}

// The agenda has its own days and its own signature, so that paging through months does not
// disturb it and both can be answered from the same stored answers.
void CalDavSource::requestUpcoming(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    upcomingFirst = first;
    upcomingLast = last;
    // Whoever asks gets an answer.
    upcomingDelivered.clear();
    answerUpcoming();
}

// From the calendars' answers that hold the agenda's days, whichever page is
// shown, fetching those days for a calendar that has none current.
void CalDavSource::answerUpcoming()
{
    if (!upcomingFirst.isValid())
        return;
    // Names exactly what would be delivered: the days, the choice of timed events and the serial
    // of each answer used. A serial belongs to one answer, so a newly fetched answer changes the
    // signature while an unchanged agenda is not sent twice.
    QByteArray signature = upcomingFirst.toString(Qt::ISODate).toLatin1() +
                           upcomingLast.toString(Qt::ISODate).toLatin1() + (timedEvents ? 'T' : 'A');
    // These pointers lead into `calendars` and its answers. Neither list may grow, shrink or be
    // replaced before handOver has used them.
    QList<std::pair<Calendar *, Answer *>> parts;
    // Counts the running queries of the page and the reminders too, since the limit holds for the
    // account. `busy` also keeps a calendar to one query at a time.
    int asking = int(std::count_if(calendars.cbegin(), calendars.cend(),
                                   [](const Calendar &calendar) { return calendar.busy; }));
    bool waiting = false;
    for (int i = 0; i < calendars.size(); ++i) {
        Calendar &calendar = calendars[i];
        if (isHidden(calendar))
            continue;
        Answer *answer = covering(calendar, upcomingFirst, upcomingLast);
        // Until the calendars are listed anew the kept copy is all there is.
        const bool usable = answer && (phase != Phase::Ready || isCurrent(calendar, *answer) ||
                                       calendar.upcomingFailedGeneration == generation);
        // A query that failed in this generation is not repeated before the next refresh.
        // Otherwise a calendar that keeps failing would be asked again after each answer and the
        // agenda would not be delivered. Its older answer, if there is one, stands in.
        if (!usable && phase == Phase::Ready && calendar.upcomingFailedGeneration != generation) {
            waiting = true;
            // The page's query, under way, may hold those days.
            if (!calendar.busy && asking < queriesAtOnce) {
                ++asking;
                sendQuery(i, upcomingFirst, upcomingLast, Purpose::Upcoming);
            }
            continue;
        }
        if (answer) {
            parts.append({&calendar, answer});
            signature += ' ' + QByteArray::number(answer->serial);
        }
    }
    // The agenda goes out in one piece: while a shown calendar is still to be asked, the one
    // delivered before stays.
    if (waiting || signature == upcomingDelivered)
        return;
    upcomingDelivered = signature;
    QList<quint64> sets;
    for (const auto &[calendar, answer] : parts)
        sets.append(handOver(*calendar, *answer));
    EventList events;
    // True means the events are already in `events`. Otherwise they arrive later through the
    // engine's upcomingReady signal, connected in the constructor. Without a set, an empty agenda
    // is sent without asking the engine.
    if (sets.isEmpty() || engine->upcoming(sets, upcomingFirst, upcomingLast, timedEvents, &events))
        emit upcomingAvailable(events);
}

void CalDavSource::setTimedEvents(bool included)
{
    timedEvents = included;
    // The page's signature does not contain this choice, so without the clearing deliver would
    // take the page for unchanged. The agenda's signature does contain it.
    delivered.clear();
    deliver();
}

void CalDavSource::restartRefreshTimer()
{
    // Minutes to milliseconds: 15 minutes are 900000. The preference is read at each start of the
    // timer, so a new value counts from the next refresh.
    refreshTimer.start(Preferences::refreshMinutes() * 60 * 1000);
}

// Starts the waiting time anew, so a refresh asked for by hand also puts off the next automatic
// one. While discovery is running nothing more is done; after a failure the search begins again at
// the entered address.
void CalDavSource::refresh()
{
    if (phase != Phase::Idle)
        restartRefreshTimer();
    switch (phase) {
    case Phase::Ready:
        // A listing under way already brings the newest ctags. Raising the generation in the
        // middle of it would age its queries for nothing.
        if (listing)
            return;
        // From here on, failures of the earlier round no longer block a query, and answers without
        // a ctag count as old. Answers with a ctag are judged by the listing that follows.
        ++generation;
        listCalendars(home, homeDepth);
        break;
    case Phase::Failed: {
        QString why;
        if (DavClient::isAllowed(address, &why) && !client->lacksPassword())
            discover();
        break;
    }
    default:
        break;
    }
}

// Asks for three properties at once, so that an address which is itself a calendar or names the
// calendar home saves a step. The stored error is cleared so that one from an earlier attempt is
// not reported for this one.
void CalDavSource::discover()
{
    phase = Phase::Discovering;
    addressError.clear();
    client->send("PROPFIND", address, 0,
                 propfind("<D:current-user-principal/><C:calendar-home-set/><D:resourcetype/>"),
                 [this](const DavClient::Answer &answer) { addressAnswered(answer, false); });
}

// Looks in each response for a calendar, then a calendar home, then a principal, the shortest way
// first. If the address leads nowhere, the same method takes the answer of the well-known address;
// `wellKnown` then stops it from asking a second time.
void CalDavSource::addressAnswered(const DavClient::Answer &answer, bool wellKnown)
{
    // Nothing better is found elsewhere when the server refused the account or failed.
    if (answer.status == 0 || answer.status == 401 || answer.status >= 500 ||
        (answer.status >= 300 && answer.status < 400)) {
        discoveryFailed(answer.error);
        return;
    }
    if (answer.isMultiStatus()) {
        DavMultiStatus multiStatus;
        QString ignored;
        if (multiStatus.read(answer.body, &ignored)) {
            const QString calendarType =
                DavMultiStatus::key(DavMultiStatus::calDav, QStringLiteral("calendar"));
            for (const DavMultiStatus::Response &response : multiStatus.responses()) {
                QUrl url;
                // The address of one calendar, as some providers give it: that calendar alone.
                if (response.property(DavMultiStatus::dav, QStringLiteral("resourcetype"))
                        .children.contains(calendarType)) {
                    // Depth 0 asks about the collection itself; a calendar home is asked with
                    // depth 1, which adds its direct children.
                    listCalendars(answer.url, 0);
                    return;
                }
                const QString homeHref = firstHref(response, DavMultiStatus::calDav,
                                                   QStringLiteral("calendar-home-set"));
                if (!homeHref.isEmpty()) {
                    // When ownUrl returns false it has already reported why, so the search ends
                    // here without a second message.
                    if (ownUrl(answer.url, homeHref, &url))
                        listCalendars(url, 1);
                    return;
                }
                const QString principal = firstHref(response, DavMultiStatus::dav,
                                                    QStringLiteral("current-user-principal"));
                if (!principal.isEmpty()) {
                    if (ownUrl(answer.url, principal, &url))
                        askPrincipal(url);
                    return;
                }
            }
        }
    }
    if (!wellKnown) {
        // A 403 or 404 here may only mean the address is not the account's; the
        // well-known address can still lead to it.
        addressError = answer.error;
        QUrl url = address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        url.setPath(QStringLiteral("/.well-known/caldav"));
        client->send("PROPFIND", url, 0,
                     propfind("<D:current-user-principal/><C:calendar-home-set/><D:resourcetype/>"),
                     [this](const DavClient::Answer &next) { addressAnswered(next, true); });
        return;
    }
    // The error of the address the user entered says more than that of the guessed one, so it
    // takes precedence.
    if (!addressError.isEmpty()) {
        discoveryFailed(addressError);
        return;
    }
    discoveryFailed(tr("%1 does not answer as a CalDAV server: it names no calendar account "
                       "at this address or at its well-known CalDAV address.")
                        .arg(address.host()));
}

// The last step of the search when the address named just the principal. The first response with a
// calendar home decides; an answer without one ends the discovery with an error.
void CalDavSource::askPrincipal(const QUrl &principal)
{
    client->send("PROPFIND", principal, 0, propfind("<C:calendar-home-set/>"),
                 [this](const DavClient::Answer &answer) {
                     if (!answer.error.isEmpty()) {
                         discoveryFailed(answer.error);
                         return;
                     }
                     DavMultiStatus multiStatus;
                     QString why;
                     if (answer.isMultiStatus() && multiStatus.read(answer.body, &why)) {
                         for (const DavMultiStatus::Response &response : multiStatus.responses()) {
                             const QString href = firstHref(response, DavMultiStatus::calDav,
                                                            QStringLiteral("calendar-home-set"));
                             QUrl url;
                             if (!href.isEmpty()) {
                                 if (ownUrl(answer.url, href, &url))
                                     listCalendars(url, 1);
                                 return;
                             }
                         }
                     }
                     discoveryFailed(tr("%1 does not answer as a CalDAV server: the account "
                                        "has no calendar home.")
                                         .arg(address.host()));
                 });
}

// Collection and depth are remembered so that refresh can list again without a new discovery. A
// source that is Ready stays so while listing, which keeps pages being served from the stored
// answers.
void CalDavSource::listCalendars(const QUrl &collection, int depth)
{
    if (phase != Phase::Ready)
        phase = Phase::Discovering;
    home = collection;
    homeDepth = depth;
    listing = true;
    client->send("PROPFIND", collection, depth,
                 propfind("<D:resourcetype/><D:displayname/><C:supported-calendar-component-set/>"
                          "<D:current-user-privilege-set/><CS:getctag/><A:calendar-color/>"),
                 [this](const DavClient::Answer &answer) { calendarsListed(answer); });
}

// Replaces the calendar list in one step, and only after the whole answer was understood. On the
// error paths before that, `calendars` keeps its content, so a failed refresh takes nothing away
// from what is shown.
void CalDavSource::calendarsListed(const DavClient::Answer &answer)
{
    listing = false;
    DavMultiStatus multiStatus;
    QString why = answer.error;
    if (why.isEmpty() && !answer.isMultiStatus())
        why =
            tr("%1 does not answer as a CalDAV server: it lists no calendars.").arg(address.host());
    if (why.isEmpty())
        multiStatus.read(answer.body, &why);
    if (!why.isEmpty()) {
        if (phase != Phase::Ready) {
            discoveryFailed(why);
            return;
        }
        // A failed refresh keeps what is shown. A home that is gone is looked for
        // again from the address at the next one.
        if (answer.status == 404)
            phase = Phase::Failed;
        setError(why);
        return;
    }

    const QString calendarType =
        DavMultiStatus::key(DavMultiStatus::calDav, QStringLiteral("calendar"));
    QList<Calendar> found;
    int listed = 0;
    for (const DavMultiStatus::Response &response : multiStatus.responses()) {
        const DavMultiStatus::Property type =
            response.property(DavMultiStatus::dav, QStringLiteral("resourcetype"));
        if (!type.children.contains(calendarType))
            continue;
        // No component set means every component is allowed.
        const bool hasSet = response.has(DavMultiStatus::calDav,
                                         QStringLiteral("supported-calendar-component-set"));
        const QStringList comps = response
                                      .property(DavMultiStatus::calDav,
                                                QStringLiteral("supported-calendar-component-set"))
                                      .comps;
        if (hasSet && !comps.contains(QLatin1String("VEVENT")))
            continue;
        // Counting goes on past the limit: with 60 suitable calendars, 50 are taken and `listed`
        // ends at 60, the number updateNotes puts into its note.
        if (++listed > shownCalendars)
            continue;
        Calendar calendar;
        // One address that may not be used ends the whole listing; ownUrl has told the user why.
        if (!ownUrl(answer.url, response.href, &calendar.url))
            return;
        calendar.name =
            response.property(DavMultiStatus::dav, QStringLiteral("displayname")).text.trimmed();
        // The last part of the path stands in for a missing name: /dav/work/ gives "work". With
        // the slash left on, fileName would be empty.
        if (calendar.name.isEmpty())
            calendar.name = calendar.url.adjusted(QUrl::StripTrailingSlash).fileName();
        calendar.ctag = response.property(DavMultiStatus::calendarServer, QStringLiteral("getctag"))
                            .text.trimmed();
        calendar.color = CalendarProperties::color(
            response.property(appleIcal, QStringLiteral("calendar-color")).text);
        // A server that does not report privileges leaves `writable` at the value a new calendar
        // starts with. If it does report them, one of write, write-content or all is enough.
        if (response.has(DavMultiStatus::dav, QStringLiteral("current-user-privilege-set"))) {
            const QStringList granted =
                response.property(DavMultiStatus::dav, QStringLiteral("current-user-privilege-set"))
                    .privileges;
            calendar.writable = std::any_of(granted.begin(), granted.end(), [](const QString &p) {
                return p == DavMultiStatus::key(DavMultiStatus::dav, QStringLiteral("write")) ||
                       p == DavMultiStatus::key(DavMultiStatus::dav,
                                                QStringLiteral("write-content")) ||
                       p == DavMultiStatus::key(DavMultiStatus::dav, QStringLiteral("all"));
            });
        }
        for (const Calendar &known : std::as_const(calendars)) {
            if (sameCollection(known.url, calendar.url)) {
                // Taken over so that a refresh does not fetch everything again. The ctag is the
                // new one, so isCurrent finds the old answers outdated where the calendar has
                // changed. `busy` must come along too, or a second query would start beside the
                // one still running.
                calendar.resources = known.resources;
                calendar.answers = known.answers;
                calendar.busy = known.busy;
            }
        }
        found.append(calendar);
    }

    if (found.isEmpty()) {
        const QString none =
            tr("%1 holds no calendar with events for this account.").arg(address.host());
        if (phase == Phase::Ready)
            setError(none);
        else
            discoveryFailed(none);
        return;
    }
    // Has to be noted before the phase changes below: discoveryFinished is for the end of a
    // discovery, not for each refresh.
    const bool first = phase != Phase::Ready;
    calendars = found;
    listedCalendars = listed;
    updateNotes();
    phase = Phase::Ready;
    scheduleSave();
    if (first)
        emit discoveryFinished(true);
    // The server answers again: what waited goes now.
    flush();
    if (wantedFirst.isValid()) {
        fetchWanted();
    } else {
        // Without a page to fetch, the listing alone counts as the update; otherwise fetchWanted
        // sets the time once the events are in.
        updatedGeneration = generation;
        setUpdated(QDateTime::currentDateTime());
    }
}

// The refresh timer, started before the discovery, keeps running, so refresh tries again later by
// itself.
void CalDavSource::discoveryFailed(const QString &why)
{
    phase = Phase::Failed;
    setError(why);
    emit discoveryFinished(false);
}

// Turns an address from a server answer into a full one and refuses it if it belongs to another
// origin than the account's, where the password must not go, or if isAllowed rejects it. A false
// return means the error has been set, and outside Ready also that discovery has ended, so callers
// just return.
bool CalDavSource::ownUrl(const QUrl &base, const QString &href, QUrl *url)
{
    *url = base.resolved(QUrl(href));
    QString why;
    if (const QString other = client->elsewhere(*url); !other.isEmpty()) {
        const QString entered = AccountCredentials::originName(address);
        why = tr("%1 keeps the calendars on %2. Datewick sends the password only to %1, the "
                 "address entered: enter %3 as the server address instead.")
                  .arg(entered, other, AccountCredentials::originName(*url));
    } else if (DavClient::isAllowed(*url, &why)) {
        return true;
    }
    if (phase == Phase::Ready)
        setError(why);
    else
        discoveryFailed(why);
    return false;
}

// Starts the queries the page still lacks and delivers once none is missing. With ten calendars to
// ask and nothing running, four queries start; each answer calls this method again and so lets the
// next one go.
void CalDavSource::fetchWanted()
{
    if (!wantedFirst.isValid() || phase != Phase::Ready)
        return;
    bool complete = true;
    bool failed = false;
    int asking = int(std::count_if(calendars.cbegin(), calendars.cend(),
                                   [](const Calendar &calendar) { return calendar.busy; }));
    for (int i = 0; i < calendars.size(); ++i) {
        Calendar &calendar = calendars[i];
        if (isHidden(calendar))
            continue;
        const Answer *answer = covering(calendar);
        if (answer && isCurrent(calendar, *answer))
            continue;
        // A failure counts for this generation and these days. Turning to other days, or the next
        // refresh, allows a new query. Until then the calendar does not hold up the page, which
        // uses an older answer if one covers the days.
        if (calendar.failedGeneration == generation && calendar.failedFirst == wantedFirst &&
            calendar.failedLast == wantedLast) {
            failed = true;
            continue;
        }
        complete = false;
        if (!calendar.busy && asking < queriesAtOnce) {
            ++asking;
            sendQuery(i, wantedFirst, wantedLast);
        }
    }
    if (!complete)
        return;
    // The time is set once per generation, and not when a calendar failed, since the page then may
    // show older events.
    if (!failed && updatedGeneration != generation) {
        updatedGeneration = generation;
        setUpdated(QDateTime::currentDateTime());
    }
    deliver();
}

// The callback finds the calendar again by its address: a listing may replace `calendars` while
// the query runs, and an index or reference would then point elsewhere. Ctag and generation are
// those at the time of asking, so a calendar that changes in between makes the answer outdated and
// is asked again.
void CalDavSource::sendQuery(int index, const QDate &first, const QDate &last, Purpose purpose)
{
    Calendar &calendar = calendars[index];
    calendar.busy = true;
    const QUrl url = calendar.url;
    const QString ctag = calendar.ctag;
    const quint64 asked = generation;
    client->send("REPORT", url, 1, calendarQuery(first, last),
                 [this, url, first, last, ctag, asked, purpose](const DavClient::Answer &answer) {
                     queryAnswered(url, first, last, ctag, asked, purpose, answer);
                 });
}

// Stores the answer to a query, or marks the failure for the purpose it was sent for. Either way
// it then gives the page, the reminders and the agenda their turn, because the answer may serve
// more than one of them and a place for another query has become free.
void CalDavSource::queryAnswered(const QUrl &calendarUrl, const QDate &first, const QDate &last,
                                 const QString &ctag, quint64 asked, Purpose purpose,
                                 const DavClient::Answer &answer)
{
    Calendar *calendar = nullptr;
    for (Calendar &candidate : calendars) {
        if (candidate.url == calendarUrl)
            calendar = &candidate;
    }
    if (!calendar)
        return; // gone from the account meanwhile
    calendar->busy = false;

    DavMultiStatus multiStatus;
    QString why = answer.error;
    if (why.isEmpty() && !answer.isMultiStatus())
        why = tr("%1 answered the calendar query with %2 instead of a list of events.")
                  .arg(address.host())
                  .arg(answer.status);
    if (why.isEmpty())
        multiStatus.read(answer.body, &why);
    if (!why.isEmpty()) {
        // The marks are kept apart so that a failed query for the agenda does not stop the page
        // from asking for its own days, nor the other way round.
        if (purpose == Purpose::Alarms) {
            calendar->alarmsFailedGeneration = generation;
        } else if (purpose == Purpose::Upcoming) {
            calendar->upcomingFailedGeneration = generation;
        } else {
            calendar->failedGeneration = generation;
            calendar->failedFirst = first;
            calendar->failedLast = last;
        }
        setError(why);
        fetchWanted();
        answerAlarms();
        answerUpcoming();
        return;
    }

    // An answer without events is stored as well: it says that the calendar is empty on these days
    // and saves asking again.
    Answer fresh;
    fresh.first = first;
    fresh.last = last;
    fresh.ctag = ctag;
    fresh.generation = asked;
    fresh.serial = nextSerial++;
    for (const DavMultiStatus::Response &response : multiStatus.responses()) {
        const DavMultiStatus::Property data =
            response.property(DavMultiStatus::calDav, QStringLiteral("calendar-data"));
        if (data.text.isEmpty())
            continue;
        fresh.bodies.append(data.text.toUtf8());
        CalDavWriter::Resource resource;
        // Written to only within the account's origin, like everything else.
        resource.url = answer.url.resolved(QUrl(response.href));
        // The body is already among those shown. Without a resource the event can be seen, but
        // write refuses to change or remove it.
        if (!client->isAccountOrigin(resource.url))
            continue;
        resource.etag = response.property(DavMultiStatus::dav, QStringLiteral("getetag"))
                            .text.trimmed()
                            .toUtf8();
        resource.body = fresh.bodies.last();
        // A body may name more than one UID; they lead to the same resource, so a change to one is
        // sent with the body that holds them all.
        for (const QString &uid : EventEditor::uids(resource.body))
            calendar->resources.insert(uid, resource);
    }
    QList<Answer> &answers = calendar->answers;
    // Drops the answers whose days lie wholly within the new ones. A new answer for 1 to 31 May
    // replaces one for 10 to 16 May, but one for 1 April to 30 June stays, since it still serves
    // days the new one lacks.
    answers.erase(
        std::remove_if(answers.begin(), answers.end(),
                       [&](const Answer &old) { return old.first >= first && old.last <= last; }),
        answers.end());
    answers.append(fresh);
    // New answers are added at the end, so the first is the one stored longest ago. Its events
    // stay loaded in the engine until forgetUnused runs.
    while (answers.size() > keptAnswers)
        answers.removeFirst();
    scheduleSave();
    fetchWanted();
    answerAlarms();
    answerUpcoming();
}

CalDavSource::Answer *CalDavSource::covering(Calendar &calendar)
{
    return covering(calendar, wantedFirst, wantedLast);
}

// The answer must hold the whole range; two that cover it between them do not count. Among several
// the highest serial, the one stored last, is taken. The pointer is valid until the calendar's
// answers change.
CalDavSource::Answer *CalDavSource::covering(Calendar &calendar, const QDate &first,
                                             const QDate &last)
{
    Answer *best = nullptr;
    for (Answer &answer : calendar.answers) {
        if (answer.first <= first && answer.last >= last && (!best || answer.serial > best->serial))
            best = &answer;
    }
    return best;
}

bool CalDavSource::isCurrent(const Calendar &calendar, const Answer &answer) const
{
    // Without a ctag an answer holds until the next refresh.
    if (calendar.ctag.isEmpty())
        return answer.generation == generation;
    // As long as the ctag stays the same, the answer remains current over many refreshes, so an
    // unchanged calendar costs no further query.
    return answer.ctag == calendar.ctag;
}

// Hands out the page from the answers at hand, current or not; waiting for current ones is
// fetchWanted's part. The agenda is dealt with first because it does not depend on a page being
// wanted.
void CalDavSource::deliver()
{
    answerUpcoming();
    if (!wantedFirst.isValid())
        return;
    QByteArray signature =
        wantedFirst.toString(Qt::ISODate).toLatin1() + wantedLast.toString(Qt::ISODate).toLatin1();
    QList<std::pair<Calendar *, Answer *>> parts;
    for (Calendar &calendar : calendars) {
        Answer *answer = isHidden(calendar) ? nullptr : covering(calendar);
        if (!answer)
            continue;
        parts.append({&calendar, answer});
        signature += ' ' + QByteArray::number(answer->serial);
    }
    // Every calendar hidden: nothing marks.
    if (parts.isEmpty() && !hidden.isEmpty() && !calendars.isEmpty() && signature != delivered) {
        delivered = signature;
        showEvents({});
        return;
    }
    // Without a covering answer nothing is sent, so the window is not told "no events" for days
    // that are merely unknown.
    if (parts.isEmpty() || signature == delivered)
        return;
    delivered = signature;

    QList<quint64> sets;
    for (const auto &[calendar, answer] : parts)
        sets.append(handOver(*calendar, *answer));
    forgetUnused();
    EventList events;
    // As with the agenda, true means the page is ready now; otherwise pageReady brings it later.
    // Both ways lead through showEvents, so the waiting changes are laid over it.
    if (engine->page(sets, wantedFirst, wantedLast, timedEvents, false, &events))
        showEvents(events);
}

quint64 CalDavSource::handOver(const Calendar &calendar, Answer &answer)
{
    // A set number of 0 means the engine does not have this answer yet, so 0 must not be given out
    // as a number. The bodies are loaded once, and the page, the agenda and the reminders then
    // share the set.
    if (!answer.set) {
        answer.set = nextSet++;
        // Told apart by address: two calendars of an account may share a name.
        engine->load(answer.set, answer.bodies, calendar.name, QString(), calendar.url.toString());
        handedOver.append(answer.set);
    }
    return answer.set;
}

// From the calendars' answers for the days the reminders need, whichever page
// is shown: an account showing another month than today's reminds all the
// same, and an answer the calendar has changed since does not remind at all.
void CalDavSource::requestAlarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes)
{
    // An empty or reversed span is ignored. The days are local ones: from 30 May 22:00 to 1 June
    // 02:00 local time, the answers must cover 30 May to 1 June.
    if (!from.isValid() || !to.isValid() || to <= from)
        return;
    alarmsFrom = from;
    alarmsTo = to;
    alarmsLead = defaultLeadMinutes;
    alarmsFirst = from.toLocalTime().date();
    alarmsLast = to.toLocalTime().date();
    answerAlarms();
}

void CalDavSource::answerAlarms()
{
    // A valid first day marks an open request. It is cleared once answered, so the many calls from
    // queryAnswered cost nothing in between.
    if (!alarmsFirst.isValid())
        return;
    QList<quint64> sets;
    bool waiting = false;
    // Before the calendars are listed, one without a kept copy is unread.
    bool lacking = calendars.isEmpty();
    // Before the window has asked for its first page, that page may serve too.
    const bool pageCovers =
        !wantedFirst.isValid() || (wantedFirst <= alarmsFirst && wantedLast >= alarmsLast);
    int asking = int(std::count_if(calendars.cbegin(), calendars.cend(),
                                   [](const Calendar &calendar) { return calendar.busy; }));
    for (int i = 0; i < calendars.size(); ++i) {
        Calendar &calendar = calendars[i];
        // Only the shown calendars remind.
        if (isHidden(calendar))
            continue;
        Answer *answer = covering(calendar, alarmsFirst, alarmsLast);
        // Until the calendars are listed anew the kept copy is all there is;
        // a query that failed in this refresh leaves the last answer standing.
        const bool usable = answer && (phase != Phase::Ready || isCurrent(calendar, *answer) ||
                                       calendar.alarmsFailedGeneration == generation);
        if (!usable && phase == Phase::Ready && calendar.alarmsFailedGeneration != generation) {
            waiting = true;
            // The page shown holds those days: its query serves both.
            const bool pageFailed = calendar.failedGeneration == generation &&
                                    calendar.failedFirst == wantedFirst &&
                                    calendar.failedLast == wantedLast;
            if (pageCovers && !pageFailed)
                continue;
            if (!calendar.busy && asking < queriesAtOnce) {
                ++asking;
                sendQuery(i, alarmsFirst, alarmsLast, Purpose::Alarms);
            }
            continue;
        }
        if (answer)
            sets.append(handOver(calendar, *answer));
        else
            lacking = true;
    }
    // The request stays open, and the next query answer or page request brings it back here.
    if (waiting)
        return;
    forgetUnused();
    alarmsFirst = QDate(); // answered; asked again by the next request
    // Tells the receiver whether better data is still to come. After a listing or a failure
    // nothing more is awaited for now; during discovery it holds just if each shown calendar had a
    // stored answer for the days.
    alarmsWhole = phase == Phase::Ready || phase == Phase::Failed || !lacking;
    if (sets.isEmpty()) {
        // Nothing known yet: said so, so that nobody waits for it.
        alarmsAsked = 0;
        emit alarmsAvailable(AlarmList(), alarmsWhole);
        return;
    }
    alarmsAsked = engine->alarms(sets, alarmsFrom, alarmsTo, alarmsLead);
}

// Frees the sets in the engine whose answers have been replaced or dropped. Answers of hidden
// calendars still count as used, so showing such a calendar again does not load its events anew.
void CalDavSource::forgetUnused()
{
    QSet<quint64> used;
    for (const Calendar &calendar : std::as_const(calendars)) {
        for (const Answer &answer : calendar.answers)
            used.insert(answer.set);
    }
    // Runs from the end because takeAt moves the later elements down, which would make a forward
    // loop skip one.
    for (qsizetype i = handedOver.size() - 1; i >= 0; --i) {
        if (!used.contains(handedOver.at(i)))
            engine->forget(handedOver.takeAt(i));
    }
}

// Fills `calendars` before the server has been asked. The phase is not Ready then, so page, agenda
// and reminders accept these answers without comparing ctags; after the listing the stored ctags
// decide which of them still hold.
void CalDavSource::loadCache()
{
    QList<CalDavCache::Calendar> stored;
    QDateTime saved;
    QString refused;
    if (!cache.load(&stored, &saved, &refused)) {
        // Said, but no failure of the source: the network may still answer.
        if (!refused.isEmpty())
            qWarning("Datewick: the cached copy is not used: %s", qPrintable(refused));
        return;
    }
    calendars.clear();
    for (const CalDavCache::Calendar &entry : std::as_const(stored)) {
        Calendar calendar;
        calendar.url = entry.url;
        calendar.name = entry.name;
        calendar.color = entry.color;
        calendar.ctag = entry.ctag;
        for (const CalDavCache::Answer &storedAnswer : entry.answers) {
            Answer answer;
            answer.first = storedAnswer.first;
            answer.last = storedAnswer.last;
            answer.ctag = storedAnswer.ctag;
            answer.bodies = storedAnswer.bodies;
            // Serials are not on disk. Numbering in the stored order keeps the later answer ahead
            // of the earlier one in `covering`, and answers fetched in this run get higher numbers
            // still.
            answer.serial = nextSerial++;
            calendar.answers.append(answer);
        }
        calendars.append(calendar);
    }
    // The file holds UTC. The time shown is when the copy was written, so the user can see how old
    // these events are.
    setUpdated(saved.toLocalTime());
}

void CalDavSource::scheduleSave()
{
    saveTimer.start();
}

// Called by the timer and by the destructor. The copy holds names, colours, ctags and answers;
// serials, set numbers, write privileges and resources belong to the running program and are built
// anew.
void CalDavSource::save()
{
    saveTimer.stop();
    QList<CalDavCache::Calendar> stored;
    for (const Calendar &calendar : std::as_const(calendars)) {
        CalDavCache::Calendar entry;
        entry.url = calendar.url;
        entry.name = calendar.name;
        entry.color = calendar.color;
        entry.ctag = calendar.ctag;
        // An answer older than the calendar's ctag is kept: it is the last good one until
        // a newer one arrives, and the ctag tells the next run to ask again.
        for (const Answer &answer : calendar.answers)
            entry.answers.append({answer.first, answer.last, answer.ctag, answer.bodies});
        stored.append(entry);
    }
    QString notStored;
    // A full disk is told once, elsewhere; the copy before stays.
    if (!cache.save(stored, &notStored) && !notStored.isEmpty() &&
        SafeFile::diskFullProblem().isEmpty())
        qWarning("Datewick: the calendar copy is not kept: %s", qPrintable(notStored));
}
