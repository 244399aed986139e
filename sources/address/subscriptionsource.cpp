/*
 * Turns the text of one iCalendar calendar into events, upcoming events and alarms, and writes
 * changes back when that text is a local file. start() defers to begin(), which either watches and
 * reads the file or queues the kept copy and then fetches. Text from the copy, the network or the
 * disk is sifted by looksReadable() and handed to the engine by read(); bodyRead() takes it over
 * once the engine answers with its number. The requested date ranges are remembered, so new text
 * is answered for them without being asked again. A failure goes through fail(), which leaves the
 * calendar held as it is.
 */
#include "sources/address/subscriptionsource.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "engine/engineclient.h"
#include "keyring/accountcredentials.h"
#include "model/calendarfilewriter.h"
#include "model/eventeditor.h"
#include "preferences/preferences.h"
#include "settings/safefile.h"
#include "sources/address/filewatch.h"
#include "sources/calendarproperties.h"
#include "sources/network/networkfailure.h"
#include "sources/network/servicerequest.h"
#include "sources/network/transferlimits.h"

namespace {

// Bounds for the refresh time a calendar asks for. The shorter one is also the wait before a
// failed fetch is tried again.
constexpr qint64 shortestRefreshSeconds = 15 * 60;
constexpr qint64 longestRefreshSeconds = 24 * 60 * 60;
constexpr int maxRedirects = 5;
constexpr int copyWaitMilliseconds = 1000;

// The byte order mark is not white space, so trimmed() would leave it and the check for
// BEGIN:VCALENDAR would fail. Only the checks use the shortened text; the engine is given the body
// as it came.
QByteArray withoutBom(const QByteArray &body)
{
    return body.startsWith("\xEF\xBB\xBF") ? body.mid(3) : body;
}

// A calendar ends with END:VCALENDAR; one that does not was cut short on the
// way, however well its first part reads.
bool looksComplete(const QByteArray &body)
{
    // Trimming allows for a last line with or without its line break, and upper case for any
    // spelling: "end:vcalendar\r\n" passes, "END:VCAL" does not.
    return body.trimmed().toUpper().endsWith("END:VCALENDAR");
}

bool looksLikeWebPage(const QByteArray &body)
{
    // Leading blank lines are dropped first, so "\n <html>" counts as a page. Calendar text begins
    // with a letter and is never caught by this.
    const QByteArray start = body.trimmed().left(64).toLower();
    return start.startsWith('<');
}

} // namespace

// Nothing is read or fetched here; that waits for start(). The parameter `address` hides the
// member of that name, so the cache is built from the text as given, while the body needs
// this->address for the parsed one.
SubscriptionSource::SubscriptionSource(const QString &address, const QString &username,
                                       const QString &password, bool timedEvents,
                                       const QNetworkProxy &proxy, QObject *parent)
    : EventSource(parent), address(CalendarAddress::read(address)), username(username),
      password(password), timedEvents(timedEvents), cache(address, username),
      refreshTimer(new QTimer(this)), engine(new EngineClient(this))
{
    connect(engine, &EngineClient::loaded, this, &SubscriptionSource::bodyRead);
    // Brings a page that answer() could not have at once. When it shows the kept copy, it also
    // releases the fetch held back for it; at other times fetchAfterCopy() does nothing.
    connect(engine, &EngineClient::pageReady, this, [this](const EventList &events) {
        emit eventsAvailable(events);
        fetchAfterCopy();
    });
    connect(engine, &EngineClient::upcomingReady, this, &EventSource::upcomingAvailable);
    connect(engine, &EngineClient::notesChanged, this, [this] { setNotes(engine->notes()); });
    // Only the newest request counts: if 7 was asked and then 8, the late answer to 7 is dropped
    // here.
    connect(engine, &EngineClient::alarmsReady, this, [this](quint64 number, AlarmList alarms) {
        if (number != alarmsAsked)
            return;
        const QString fallback = this->address.calendarName();
        for (Alarm &alarm : alarms) {
            if (alarm.calendarName.isEmpty())
                alarm.calendarName = fallback;
        }
        emit alarmsAvailable(alarms, true);
    });
    // Single shot, because each outcome of a fetch starts it anew with its own delay: the
    // calendar's interval after a good one, the shortest after a failure.
    refreshTimer->setSingleShot(true);
    connect(refreshTimer, &QTimer::timeout, this, &SubscriptionSource::refresh);
    // A file or an invalid address leaves `manager` null, and fail() relies on that to start no
    // retry timer for them.
    if (!this->address.isValid() || this->address.isFile())
        return;
    manager = new QNetworkAccessManager(this);
    manager->setProxy(proxy);
    // Redirects are left to fetchFinished(), which checks each target before asking for it.
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // A redirect may lead to another port of the server: the password stays with the address.
    AccountCredentials(this->address.url(), username, password).answerChallenges(manager);
}

SubscriptionSource::~SubscriptionSource()
{
    // `reply` is set only while a fetch is under way, from send() until fetchFinished().
    if (reply)
        ServiceRequest::discard(reply, this);
}

QString SubscriptionSource::kind() const
{
    return QStringLiteral("ical");
}

QString SubscriptionSource::description() const
{
    if (address.isFile())
        return tr("Calendar file %1").arg(address.shownName());
    if (address.isValid())
        return tr("Calendar address at %1").arg(address.shownName());
    return tr("Calendar address");
}

QList<EventSource::Calendar> SubscriptionSource::knownCalendars() const
{
    if (!loaded)
        return {};
    return {own};
}

// A hint of 300 s is raised to 900 s and gives 900000 ms; one of a week is cut to 86400 s. Without
// a hint the preference counts, and 60 minutes give 3600000 ms. The bounds apply to the hint
// alone.
int SubscriptionSource::refreshInterval() const
{
    const qint64 hint = refreshHint;
    const qint64 seconds = hint > 0 ? qBound(shortestRefreshSeconds, hint, longestRefreshSeconds)
                                    : qint64(Preferences::refreshMinutes()) * 60;
    return int(seconds * 1000);
}

void SubscriptionSource::start()
{
    // begin() must run once only: a second run would make another reload timer and another watch.
    if (started)
        return;
    started = true;
    // Reading a copy or a file takes a moment: the caller, often the window
    // being built, must not wait for it.
    QTimer::singleShot(0, this, &SubscriptionSource::begin);
}

void SubscriptionSource::begin()
{
    if (!address.isValid()) {
        fail(address.error());
        return;
    }
    if (address.isFile()) {
        reloadTimer = new QTimer(this);
        reloadTimer->setSingleShot(true);
        // Each notice starts the wait again, so a burst of writes ends in one read: notices at 0,
        // 50 and 120 ms lead to a read at about 320 ms.
        reloadTimer->setInterval(200);
        connect(reloadTimer, &QTimer::timeout, this, &SubscriptionSource::fileMayHaveChanged);
        // The file itself, and its replacement by a rename as editors save:
        // through the one watch of every calendar file.
        FileWatch::instance()->watch(address.filePath(), this, [this] {
            fileTouched = true;
            reloadTimer->start();
        });
        // Read after the watch is set, so that a change made between the two steps is still
        // noticed.
        readFile();
        return;
    }
    loadCache();
    // The copy is shown before any network: the fetch waits for it to be
    // read, though not for long, as a copy that takes long is what a fetch
    // may replace.
    awaitingCopy = copyPending();
    if (awaitingCopy)
        QTimer::singleShot(copyWaitMilliseconds, this, &SubscriptionSource::fetchAfterCopy);
    else
        fetch();
}

// Leaving early queues no reading, so copyPending() stays false and begin() fetches without
// waiting.
void SubscriptionSource::loadCache()
{
    CalendarCache::Copy copy;
    QString refused;
    if (!cache.load(&copy, &refused)) {
        // Said, but no failure of the source: the network may still answer.
        if (!refused.isEmpty())
            qWarning("Datewick: the cached copy is not used: %s", qPrintable(refused));
        return;
    }
    // The reason is dropped, as a bad copy is no failure of the source. The validators are still
    // unset then, so the whole calendar is fetched.
    QString why;
    if (!looksReadable(copy.body, &why))
        return;
    // The fetch that follows asks only for a newer calendar than this copy.
    etag = copy.etag;
    // Set before the engine has read the copy, since a fetch may start meanwhile. bodyRead()
    // clears both if the copy turns out not to read.
    lastModified = copy.lastModified;
    read(Origin::Copy, copy.body, copy.etag, copy.lastModified, copy.fetched);
}

// The range is kept and answered again after each new body. Before the first body nothing is
// emitted, unlike requestUpcoming(), which then emits an empty list.
void SubscriptionSource::requestEvents(const QDate &first, const QDate &last)
{
    this->first = first;
    this->last = last;
    answer();
}

void SubscriptionSource::refresh()
{
    if (!started) {
        start();
        return;
    }
    if (!address.isValid())
        return;
    if (address.isFile())
        readFile();
    else
        fetch();
}

// Called by whichever comes first: the copy's page, the end of its reading when no page is
// awaited, or the timer of begin(). The flag lets only the first of them start the fetch.
void SubscriptionSource::fetchAfterCopy()
{
    if (!awaitingCopy)
        return;
    awaitingCopy = false;
    fetch();
}

void SubscriptionSource::fetch()
{
    // A refresh asked for during the wait takes the place of the waiting fetch, which must not
    // follow it.
    awaitingCopy = false;
    // One fetch at a time: `reply` holds a single request, and the one under way brings the
    // answer.
    if (reply)
        return;
    refreshTimer->stop();
    // Counted for each fetch, across the send() calls of its redirects.
    redirects = 0;
    send(address.url());
}

// Sends the first request of a fetch and again one for each redirect followed, with the same
// headers.
void SubscriptionSource::send(const QUrl &target)
{
    QNetworkRequest request(target);
    request.setTransferTimeout(ServiceRequest::transferTimeout());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader(QByteArrayLiteral("Accept"),
                         QByteArrayLiteral("text/calendar, text/plain;q=0.5, */*;q=0.1"));
    // A 304 answer has no body, so it may be invited only while a calendar is held or its copy is
    // being read. Otherwise there would be nothing to show.
    if (loaded || copyPending()) {
        if (!etag.isEmpty())
            request.setRawHeader(QByteArrayLiteral("If-None-Match"), etag);
        if (!lastModified.isEmpty())
            request.setRawHeader(QByteArrayLiteral("If-Modified-Since"), lastModified);
    }
    reply = manager->get(request);
    AccountCredentials::bound(reply);
    TransferLimits::apply(reply, TransferLimits::calendarReplyCap);
    connect(reply, &QNetworkReply::finished, this, &SubscriptionSource::fetchFinished);
}

void SubscriptionSource::fetchFinished()
{
    // sender() is set only while a signal is being delivered, so this must be reached through
    // finished(), never by a direct call.
    auto *finished = qobject_cast<QNetworkReply *>(sender());
    if (!finished)
        return;
    // The reply is still emitting its signal and is read below, so it may go only once control is
    // back in the event loop.
    finished->deleteLater();
    if (finished != reply)
        return;
    // Cleared before the outcome is handled, because fetch() refuses to start while it is set.
    reply = nullptr;

    // Zero when no HTTP answer came at all; the reply's own error then decides.
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!TransferLimits::exceeded(finished) &&
        (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)) {
        // The location may be relative: "../b/home.ics" in the answer for /a/home.ics leads to
        // /b/home.ics.
        const QUrl target =
            finished->url().resolved(finished->header(QNetworkRequest::LocationHeader).toUrl());
        // Each step is judged against the address that sent it, not against the first one of the
        // chain.
        if (!CalendarAddress::redirectAllowed(finished->url(), target)) {
            fail(tr("The server sent the calendar on to another address (on %1), which Datewick "
                    "does not follow: only secure addresses on the same server are followed.")
                     .arg(target.host().isEmpty() ? tr("an unknown server") : target.host()));
            return;
        }
        // Counted before comparing: the fifth redirect gives 5 > 5 and is followed, the sixth
        // gives 6 > 5 and fails.
        if (++redirects > maxRedirects) {
            fail(tr("The server sent the calendar on more than %1 times.").arg(maxRedirects));
            return;
        }
        send(target);
        return;
    }
    // Nothing new to read: only the time and the timer move on. If the copy is still being read,
    // copyConfirmed tells bodyRead() to keep this time, or to fetch anew should the copy not read.
    // A 304 with nothing held falls through to the failure below.
    if (status == 304 && (loaded || copyPending())) {
        copyConfirmed = copyPending();
        setUpdated(QDateTime::currentDateTime());
        refreshTimer->start(refreshInterval());
        return;
    }
    // The status is tested too, since a 3xx answer not handled above need not be an error to Qt.
    if (finished->error() != QNetworkReply::NoError || status >= 300) {
        fail(fetchError(finished, status));
        return;
    }

    const QByteArray body = finished->readAll();
    // Stays false when the server gives no length, and the comparison is then skipped. With 5000
    // bytes announced and 4200 received, the body is refused.
    bool announced = false;
    const qint64 length =
        finished->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    // A compressed body has its compressed length announced.
    if (announced && length != body.size() &&
        finished->rawHeader(QByteArrayLiteral("Content-Encoding")).isEmpty()) {
        fail(tr("The calendar arrived incomplete: the connection ended early."));
        return;
    }
    QString why;
    if (!looksReadable(body, &why)) {
        fail(why);
        return;
    }
    // The validators travel with the body and replace the held ones only once it reads. Taken over
    // now, they could bring a 304 for a calendar that was never accepted.
    read(Origin::Fetch, body, finished->rawHeader(QByteArrayLiteral("ETag")),
         finished->rawHeader(QByteArrayLiteral("Last-Modified")), QDateTime::currentDateTime());
}

QString SubscriptionSource::fetchError(const QNetworkReply *finished, int status) const
{
    // Asked first, so that a reply over the cap is told as that, whatever its status.
    if (TransferLimits::exceeded(finished))
        return TransferLimits::errorString(finished);
    const QString host = finished->url().host();
    if (status == 401 || finished->error() == QNetworkReply::AuthenticationRequiredError ||
        AccountCredentials::wasGivenUp(finished)) {
        // Applies only when there is a user name but no password: with a password sent, the
        // refusal is about that password.
        if (!passwordProblem.isEmpty() && !username.isEmpty() && password.isEmpty())
            return passwordProblem;
        return AccountCredentials(address.url(), username, password).refusal(finished, false);
    }
    if (status == 404 || status == 410)
        return tr("There is no calendar at this address on %1 (it answered %2).")
            .arg(host)
            .arg(status);
    if (status == 403)
        return tr("%1 refused access to the calendar (it answered 403 Forbidden).").arg(host);
    if (status >= 300) {
        const QString reason = QString::fromLatin1(
            finished->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        return tr("%1 answered %2 %3 instead of the calendar.").arg(host).arg(status).arg(reason);
    }
    return NetworkFailure::describe(finished, host);
}

void SubscriptionSource::readFile()
{
    const QFileInfo info(address.filePath());
    // Stamp and size are taken before the text. If the file changes during the read, they are the
    // older ones and the next comparison sees a difference.
    fileStamp = info.lastModified();
    // -1 stands for a missing file, told apart from an empty one, which has size 0.
    fileSize = info.exists() ? info.size() : -1;
    if (!info.exists()) {
        fail(tr("The calendar file %1 does not exist.").arg(address.filePath()));
        return;
    }
    QByteArray body;
    QString why;
    // Not a device, a FIFO or a folder, and never more than the cap, however
    // large the file claims or turns out to be.
    if (SafeFile::read(address.filePath(), TransferLimits::calendarReplyCap, &body, &why) !=
        SafeFile::Status::Done) {
        fail(tr("The calendar file cannot be read: %1.").arg(why));
        return;
    }
    if (!looksReadable(body, &why)) {
        fail(why);
        return;
    }
    read(Origin::File, body, QByteArray(), QByteArray(), QDateTime::currentDateTime());
}

// A file missing both now and at the last read counts as unchanged, by its size of -1. The stamp
// alone does not settle it: a write of equal length within one step of the file system's clock
// leaves both values alike, so a notice from the watch forces the read.
void SubscriptionSource::fileMayHaveChanged()
{
    const QFileInfo info(address.filePath());
    // A change elsewhere in the folder leaves the file as it was.
    const bool unchanged =
        info.exists() ? info.lastModified() == fileStamp && info.size() == fileSize : fileSize < 0;
    if (unchanged && !fileTouched)
        return;
    fileTouched = false;
    readFile();
}

// The order of the checks picks the message: a web page would also fail the test for
// BEGIN:VCALENDAR, but with words that help less. `why` is set only when the result is false.
bool SubscriptionSource::looksReadable(const QByteArray &body, QString *why) const
{
    const QByteArray text = withoutBom(body);
    if (text.trimmed().isEmpty()) {
        *why = tr("The calendar is empty: no iCalendar data arrived.");
        return false;
    }
    if (looksLikeWebPage(text)) {
        *why = tr("A web page arrived instead of a calendar: the address may be wrong, or the "
                  "server wants you to sign in.");
        return false;
    }
    // Plain text, say: not cut short, but no calendar at all.
    if (!text.trimmed().toUpper().startsWith("BEGIN:VCALENDAR")) {
        *why = address.isFile() ? tr("This is not an iCalendar file: it does not begin with "
                                     "BEGIN:VCALENDAR.")
                                : tr("What arrived is not an iCalendar calendar: it does not "
                                     "begin with BEGIN:VCALENDAR.");
        return false;
    }
    if (!looksComplete(text)) {
        *why = tr("The calendar arrived incomplete: it does not end as iCalendar data ends.");
        return false;
    }
    return true;
}

void SubscriptionSource::read(Origin origin, const QByteArray &body, const QByteArray &bodyEtag,
                              const QByteArray &bodyLastModified, const QDateTime &when)
{
    // The source holds a single calendar, loaded as 0 in the engine; that is why page(),
    // upcoming() and alarms() are asked for {0}.
    Reading reading;
    // A calendar without a name of its own (X-WR-CALNAME) is named after its
    // file or address, so the day's popup says where each event comes from.
    reading.number = engine->load(0, {body}, QString(), address.calendarName());
    reading.origin = origin;
    reading.own = CalendarProperties::read(body);
    // Kept only until it is read, to be stored as the copy if it was fetched,
    // or kept as what a write to the file starts from.
    if (origin == Origin::Fetch || origin == Origin::File)
        reading.body = body;
    reading.etag = bodyEtag;
    reading.lastModified = bodyLastModified;
    reading.when = when;
    // Several bodies may be queued at once, each found again by its number. The engine's answer
    // must come after this line: one given within load() would find no entry and be dropped.
    readings.append(reading);
}

bool SubscriptionSource::copyPending() const
{
    for (const Reading &reading : readings) {
        if (reading.origin == Origin::Copy)
            return true;
    }
    return false;
}

// Takes over a body that reads, or drops one that does not. `hint` is the refresh time in seconds
// that refreshInterval() works from.
void SubscriptionSource::bodyRead(quint64 number, bool ok, const QString &error, qint64 hint)
{
    qsizetype index = 0;
    while (index < readings.size() && readings.at(index).number != number)
        ++index;
    if (index == readings.size())
        return;
    // Taken out of the list first, because copyPending() looks there: a fetch started below for a
    // copy that failed must not ask conditionally on it.
    const Reading reading = readings.takeAt(index);
    // Told with the status the reading brings.
    if (ok)
        own = reading.own;
    if (reading.origin == Origin::Copy) {
        const bool confirmed = copyConfirmed;
        copyConfirmed = false;
        if (!ok) {
            etag.clear();
            lastModified.clear();
            // The server's "not modified" was about a copy that does not read.
            if (confirmed)
                fetch();
            // Does nothing if fetch() has just run, as that clears awaitingCopy; otherwise it
            // starts the fetch still waiting.
            fetchAfterCopy();
            return;
        }
        loaded = true;
        refreshHint = hint;
        // For a confirmed copy the 304 has already set the current time, and the copy's older time
        // would turn it back.
        if (!confirmed) {
            // A fetch that failed meanwhile stays the last word.
            const QString failure = lastError();
            setUpdated(reading.when);
            if (!failure.isEmpty())
                setError(failure);
        }
        answerUpcoming();
        // The copy's marks come first; the fetch follows once they are shown.
        if (!answer())
            fetchAfterCopy();
        return;
    }
    // The calendar, file text and validators held before all stay in place.
    if (!ok) {
        fail(tr("This is not a calendar Datewick can read: %1").arg(error));
        return;
    }
    loaded = true;
    refreshHint = hint;
    // Later drafts and writes start from this text, so it changes only with a body the engine
    // could read or by a write of our own.
    if (reading.origin == Origin::File) {
        fileText = reading.body;
        fileWhole = CalendarFileWriter::incompleteness(fileText).isEmpty();
    }
    if (reading.origin == Origin::Fetch) {
        etag = reading.etag;
        lastModified = reading.lastModified;
        QString notStored;
        // A full disk is told once, elsewhere; the copy before stays.
        if (!cache.store({reading.body, etag, lastModified, reading.when}, &notStored) &&
            SafeFile::diskFullProblem().isEmpty())
            qWarning("Datewick: the calendar copy is not kept: %s", qPrintable(notStored));
    }
    setUpdated(reading.when);
    answer();
    answerUpcoming();
    // Comes after refreshHint is set, so the new calendar's own wish sets the delay. A file needs
    // no timer, having its watch.
    if (reading.origin == Origin::Fetch)
        refreshTimer->start(refreshInterval());
}

void SubscriptionSource::requestAlarms(const QDateTime &from, const QDateTime &to,
                                       int defaultLeadMinutes)
{
    if (loaded) {
        alarmsAsked = engine->alarms({0}, from, to, defaultLeadMinutes);
        return;
    }
    // Not read yet: nothing to remind of until it is (then it says
    // statusChanged), unless it failed.
    alarmsAsked = 0;
    // The flag is false while the first body is still awaited and true once an error stands, so an
    // empty list can be told apart in the two cases.
    emit alarmsAvailable(AlarmList(), !lastError().isEmpty());
}

void SubscriptionSource::setTimedEvents(bool included)
{
    timedEvents = included;
    answer();
    answerUpcoming();
}

void SubscriptionSource::requestUpcoming(const QDate &first, const QDate &last)
{
    upcomingFirst = first;
    upcomingLast = last;
    answerUpcoming();
}

void SubscriptionSource::answerUpcoming()
{
    if (!upcomingFirst.isValid())
        return;
    // Not read yet: none, until it is.
    EventList events;
    // When the engine has the events at hand it fills them in and they go out here; otherwise
    // upcomingReady brings them later. Before the first body the engine is not asked and the empty
    // list is sent.
    if (!loaded || engine->upcoming({0}, upcomingFirst, upcomingLast, timedEvents, &events))
        emit upcomingAvailable(events);
}

bool SubscriptionSource::answer()
{
    // `first` is invalid until requestEvents() has been called, so a body read earlier than that
    // shows nothing yet.
    if (!loaded || !first.isValid())
        return false;
    EventList events;
    if (!engine->page({0}, first, last, timedEvents, true, &events))
        return true;
    emit eventsAvailable(events);
    return false;
}

void SubscriptionSource::fail(const QString &why)
{
    setError(why);
    // Only a network address is tried again by itself, after 900000 ms whatever the calendar's
    // hint. A file waits for its watch.
    if (manager && address.isValid())
        refreshTimer->start(int(shortestRefreshSeconds * 1000));
}

// An empty result means that writing may go ahead. The text is empty until a first good read, and
// without it a change would have nothing to start from.
QString SubscriptionSource::writeProblem(const QString &calendarAddress) const
{
    Q_UNUSED(calendarAddress);
    if (!address.isFile())
        return addressReadOnly();
    if (fileText.isEmpty())
        return tr("The calendar file has not been read yet.");
    return CalendarFileWriter::writeProblem(address.filePath());
}

std::optional<EventDraft> SubscriptionSource::draftOf(const QString &calendarAddress,
                                                      const QString &uid,
                                                      const QDateTime &occurrence) const
{
    Q_UNUSED(calendarAddress);
    if (!address.isFile() || fileText.isEmpty())
        return std::nullopt;
    // Drawn from the text read last, not from the disk, so the draft matches what write() will
    // start from.
    return EventEditor::draftOf(fileText, uid, occurrence);
}

bool SubscriptionSource::isOrganisedByOthers(const QString &calendarAddress,
                                             const QString &uid) const
{
    Q_UNUSED(calendarAddress);
    // A file knows no address of its user: any organiser is someone else.
    return EventEditor::isOrganisedByOthers(fileText, uid, QStringList());
}

void SubscriptionSource::write(const QString &calendarAddress, const EventChange &change,
                               quint64 number)
{
    EventWrite result;
    result.number = number;
    result.uid = change.uid;
    if (const QString why = writeProblem(calendarAddress); !why.isEmpty()) {
        result.status = EventWrite::Status::Failed;
        result.problem = why;
        // Sends the held events again, which takes back a change already shown.
        answer();
        emit written(result);
        return;
    }
    const CalendarFileWriter::Result done =
        CalendarFileWriter::write(address.filePath(), fileText, fileWhole, change);
    result.uid = done.uid;
    if (done.status != CalendarFileWriter::Status::Done) {
        result.status = EventWrite::Status::Failed;
        result.problem = done.problem;
        // What is on disk now, in place of what was shown at once.
        readFile();
        emit written(result);
        return;
    }
    // Replaced at once, without waiting for the engine, so that a second change made right away
    // builds on this one.
    fileText = done.text;
    const QFileInfo info(address.filePath());
    fileStamp = info.lastModified();
    fileSize = info.size();
    read(Origin::File, done.text, QByteArray(), QByteArray(), QDateTime::currentDateTime());
    // Sent when the file is written; the engine may still be reading the new text, whose events
    // follow through bodyRead().
    emit written(result);
}
