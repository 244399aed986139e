#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "sources/caldav/caldavcache.h"
#include "sources/caldav/caldavoutbox.h"
#include "sources/caldav/caldavwriter.h"
#include "sources/caldav/davclient.h"
#include "sources/eventsource.h"

class EngineClient;

// The event calendars of a CalDAV account, shown together. Discovery goes
// from the address given to the principal, its calendar home and the
// calendars there (task-only ones left out); each page of days is asked for
// with one calendar-query per calendar and expanded locally, since many
// servers cannot expand recurrences themselves. An answer is asked for again
// only when the calendar's ctag has changed. The last good answers are kept
// on disk and shown at start-up before any network; a failure keeps them.
// The calendars are looked at again as often as the preferences say.
class CalDavSource : public EventSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalDavSource)

public:
    CalDavSource(const QUrl &address, const QString &username, const QString &password,
                 bool timedEvents, QObject *parent = nullptr);
    ~CalDavSource() override;

    // The address as typed: a bare host name means https.
    static QUrl serverUrl(const QString &typed);

    QString kind() const override;
    QString description() const override;

    void setProxy(const QNetworkProxy &proxy);
    // Why the account has no password (the keyring's words); said in place
    // of a login, which an account with a user name and no password never
    // tries: it shows its kept copy only.
    void setPasswordProblem(const QString &why);
    // Display names of the calendars shown, in the server's order.
    QStringList calendarNames() const;
    // The account's calendars by address, with their display names and
    // colours (calendar-color in Apple's namespace).
    QList<EventSource::Calendar> knownCalendars() const override;
    void setHiddenCalendars(const QStringList &addresses) override;
    // Whether events may be written to the calendar at `calendarAddress`: its
    // current-user-privilege-set grants writing content (or the server gives
    // none, and leaves it to the write), and it holds events.
    bool isWritable(const QString &calendarAddress) const;
    // The resource holding the event `uid` in that calendar, as last fetched
    // (its address, ETag and body); an empty address when none is known.
    CalDavWriter::Resource resource(const QString &calendarAddress, const QString &uid) const;
    // Writes go through the account's client, so only to its origin.
    CalDavWriter *writer() const { return eventWriter; }
    // The server's answer to a write: the resource as it is now (an empty body once removed).
    void noteWritten(const QString &calendarAddress, const QString &uid,
                     const CalDavWriter::Resource &resource);
    // Writing through the account's client: to calendars that allow it, and
    // changes only to events fetched in this run (their ETag is known).
    QString writeProblem(const QString &calendarAddress) const override;
    std::optional<EventDraft> draftOf(const QString &calendarAddress, const QString &uid,
                                      const QDateTime &occurrence) const override;
    // The account's user name, as a mailto: address, is the user's own.
    bool isOrganisedByOthers(const QString &calendarAddress, const QString &uid) const override;
    void write(const QString &calendarAddress, const EventChange &change, quint64 number) override;
    void resolve(quint64 number, bool keepMine) override;
    // Changes that could not reach the server wait in the outbox on disk and
    // are sent once it answers again (the next refresh, the next start);
    // those it refused stay there with its words until sent again or given up.
    QStringList unsaved() const override;
    void retryUnsaved() override;
    void discardUnsaved() override;
    // Where the outbox is kept.
    QString outboxPath() const { return outbox.fileName(); }
    // The server confirmed the calendars in this run (not only the cache).
    bool isReady() const { return phase == Phase::Ready; }
    // Requests sent to the server so far.
    int requestCount() const { return client->requestCount(); }

public slots:
    void start() override;
    void requestEvents(const QDate &first, const QDate &last) override;
    void requestUpcoming(const QDate &first, const QDate &last) override;
    void refresh() override;
    void setTimedEvents(bool included) override;
    void requestAlarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes) override;

signals:
    // Discovery ended: the calendars are known, or lastError() says why not.
    void discoveryFinished(bool found);

private:
    enum class Phase
    {
        Idle,
        Discovering,
        Listing,
        Ready,
        Failed
    };
    struct Answer
    {
        QDate first;
        QDate last;
        QString ctag;
        quint64 generation = 0;
        quint64 serial = 0;
        QList<QByteArray> bodies;
        // Its set in the engine once it has been handed over; 0 before.
        quint64 set = 0;
    };
    struct Calendar
    {
        QUrl url;
        QString name;
        QString ctag;
        QColor color;
        bool writable = true;
        // By UID, from the answers fetched in this run.
        QHash<QString, CalDavWriter::Resource> resources;
        QList<Answer> answers;
        bool busy = false;
        // The range whose query failed in the refresh `failedGeneration`.
        quint64 failedGeneration = 0;
        QDate failedFirst;
        QDate failedLast;
        // The refresh in which the query for the reminders' days failed.
        quint64 alarmsFailedGeneration = 0;
        // The refresh in which the query for the agenda's days failed.
        quint64 upcomingFailedGeneration = 0;
    };
    // What a query is sent for: whose failure it is.
    enum class Purpose
    {
        Page,
        Alarms,
        Upcoming
    };

    void discover();
    void addressAnswered(const DavClient::Answer &answer, bool wellKnown);
    void askPrincipal(const QUrl &principal);
    void listCalendars(const QUrl &collection, int depth);
    void calendarsListed(const DavClient::Answer &answer);
    void discoveryFailed(const QString &why);
    bool ownUrl(const QUrl &base, const QString &href, QUrl *url);

    void fetchWanted();
    void sendQuery(int index, const QDate &first, const QDate &last,
                   Purpose purpose = Purpose::Page);
    void queryAnswered(const QUrl &calendarUrl, const QDate &first, const QDate &last,
                       const QString &ctag, quint64 generation, Purpose purpose,
                       const DavClient::Answer &answer);
    bool isHidden(const Calendar &calendar) const;
    Answer *covering(Calendar &calendar);
    Answer *covering(Calendar &calendar, const QDate &first, const QDate &last);
    // Asks the engine for the reminders once every calendar has a current
    // answer for their days, fetching those days where it has none.
    void answerAlarms();
    // Answers the agenda's days in the same way, once they are all current.
    void answerUpcoming();
    quint64 handOver(const Calendar &calendar, Answer &answer);
    bool isCurrent(const Calendar &calendar, const Answer &answer) const;
    void deliver();
    // The engine's notes, and one on the calendars left out.
    void updateNotes();
    // Tells the engine to let go of the sets of answers no longer kept.
    void forgetUnused();
    void restartRefreshTimer();

    // A change sent, a conflict waiting for the user.
    struct Write
    {
        QString calendar;
        EventChange change;
        CalDavWriter::Result conflict;
        // Sent from the outbox: the entry's id.
        QString outboxId;
        // What the change was made against, kept with it in the outbox.
        CalDavWriter::Resource resource;
    };
    void writeAnswered(quint64 number, const Write &write, const CalDavWriter::Result &result);
    // Sends what waits in the outbox (not what was refused).
    void flush();
    void saveOutbox();
    // The events of a page with the changes of the outbox shown on them.
    void showEvents(EventList events);
    // Shows again what the calendars say, dropping what was shown ahead of them.
    void redeliver();

    void loadCache();
    void scheduleSave();
    void save();

    DavClient *client;
    CalDavWriter *eventWriter;
    EngineClient *engine;
    quint64 alarmsAsked = 0;
    // Whether the alarms asked for hold every shown calendar's.
    bool alarmsWhole = false;
    quint64 nextSet = 1;
    QList<quint64> handedOver;
    CalDavCache cache;
    QUrl address;
    QString username;
    bool timedEvents;
    Phase phase = Phase::Idle;
    QUrl home;
    int homeDepth = 1;
    bool listing = false;
    QList<Calendar> calendars;
    // Addresses of the calendars not asked for, marked nor reminding.
    QSet<QString> hidden;
    QDate wantedFirst;
    QDate wantedLast;
    QDate upcomingFirst;
    QDate upcomingLast;
    // The answers the agenda's days were last given from.
    QByteArray upcomingDelivered;
    // The reminders asked for last, and the days they need.
    QDateTime alarmsFrom;
    QDateTime alarmsTo;
    int alarmsLead = 0;
    QDate alarmsFirst;
    QDate alarmsLast;
    quint64 generation = 1;
    quint64 updatedGeneration = 0;
    quint64 nextSerial = 1;
    QByteArray delivered;
    QTimer refreshTimer;
    QTimer saveTimer;
    QString addressError;
    QString passwordProblem;
    // Calendars of events the server listed, shown or not.
    int listedCalendars = 0;
    // Conflicts waiting for the user's choice, by the window's number.
    QHash<quint64, Write> conflicts;
    CalDavOutbox outbox;
    QList<CalDavOutbox::Entry> waiting;
    // The entries on their way to the server now, and the window's number
    // of those asked for in this run.
    QSet<QString> sending;
    QHash<QString, quint64> numbers;
};
