#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <utility>

#include "sources/eventsource.h"

class CalendarList;
class SourceModule;

// The sources of the calendar list, one for each shown entry, merged into
// the one source the window and the reminders talk to. Each is fetched and
// refreshed on its own timers; one that fails keeps its last answer and its
// error while the others carry on. The events of the range asked for are
// merged in start order within a day (all-day ones first), each stamped with
// its calendar's key, name and colour (no colour while one calendar is
// shown), at most 50 a day. Each calendar of a CalDAV account is a calendar
// of its own there, known by its address: its key is the entry's key, a line
// break and that address. A hidden entry has no source at all, and a
// hidden calendar of a CalDAV account is never asked for: neither marks nor
// costs anything when paging. Alarms come from the shown calendars only, and
// are whole once each of them has been read (or has failed) at least once;
// a calendar that does not remind is not asked and gives none.
class CalendarSet : public EventSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarSet)

public:
    // One calendar of a CalDAV account.
    struct Calendar
    {
        QString address;
        QString name;
        QColor color;
        bool shown = true;
    };
    struct State
    {
        // What the window shows: the user's name, else the calendar's own,
        // else the last part of its address.
        QString name;
        // The last good update; invalid before.
        QDateTime updated;
        // The last failure in plain words; empty after a success.
        QString error;
        // What the model set aside.
        QStringList notes;
        // A CalDAV account's calendars, as last discovered.
        QList<Calendar> calendars;
        bool fetching = false;
    };

    // The sources come from the sources module, made once the first entry to
    // show needs one (none before start()).
    explicit CalendarSet(CalendarList *list, QObject *parent = nullptr);
    ~CalendarSet() override;

    QString kind() const override;
    // One calendar: its source's own words; several: summary().
    QString description() const override;

    State state(const QString &key) const;
    // The connect button's tooltip in one line, for instance "3 calendars,
    // updated 14:02; Club: could not reach …".
    QString summary() const;
    // The same, line by line: the sum of the calendars, then each one's error.
    QStringList summaryLines() const;
    // The colour and name the events of the entry `key` carry (of one of a
    // CalDAV account's calendars where `calendarAddress` names it). A
    // calendar's own colour is made to read on the window, as the palette's do.
    QColor colorOf(const QString &key, const QString &calendarAddress = QString()) const;
    QString nameOf(const QString &key, const QString &calendarAddress = QString()) const;
    // How many calendars are shown: each shown calendar of a CalDAV account counts.
    int shownCount() const;
    bool isEmpty() const;

    // Takes over the source that connected the entry `key` just now (through
    // the connect dialog), in place of making one.
    void adopt(const QString &key, EventSource *source);

    // Writing. A calendar is named by the key its events carry (an entry's
    // key, or for a CalDAV account's calendar the entry's key, a line break
    // and its address); the write goes to that entry's source.
    struct Writable
    {
        QString key;
        QString name;
        QColor color;
        // Empty when events may be written to it; else why not.
        QString readOnlyReason;
    };
    // The shown calendars, in the list's order, each with why it cannot be
    // written where it cannot.
    QList<Writable> writableCalendars() const;
    QString writeProblem(const QString &calendarKey) const override;
    std::optional<EventDraft> draftOf(const QString &calendarKey, const QString &uid,
                                      const QDateTime &occurrence) const override;
    bool isOrganisedByOthers(const QString &calendarKey, const QString &uid) const override;
    // Shown on the page at once, marked as not yet saved, until the calendar
    // answers; written() follows. A Create without a UID is given one here.
    void write(const QString &calendarKey, const EventChange &change, quint64 number) override;
    void resolve(quint64 number, bool keepMine) override;
    // What every shown calendar keeps to send later, and sends or gives up.
    QStringList unsaved() const override;
    void retryUnsaved() override;
    void discardUnsaved() override;
    // Numbers for write(), each new.
    quint64 nextWriteNumber() { return ++writeNumbers; }
    // Where the calendar key names it, the entry and the CalDAV calendar's address.
    static std::pair<QString, QString> splitKey(const QString &calendarKey);

public slots:
    // Makes and starts the sources of the shown entries (waiting for a
    // remembered password in the keyring as a login waits for the network).
    void start() override;
    void requestEvents(const QDate &first, const QDate &last) override;
    void requestUpcoming(const QDate &first, const QDate &last) override;
    void refresh() override;
    // One calendar; empty: all.
    void refresh(const QString &key);
    void setTimedEvents(bool included) override;
    void requestAlarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes) override;

signals:
    void stateChanged(const QString &key);
    // The entry could not be started: the classic account's stored password
    // cannot be had, or the sources module cannot be loaded.
    void notStarted(const QString &key, const QString &problem);

private:
    struct Member
    {
        QPointer<EventSource> source;
        State state;
        EventList events;
        bool answered = false;
        // It has answered the range asked for last.
        bool fresh = false;
        EventList upcoming;
        bool upcomingAnswered = false;
        AlarmList alarms;
        bool alarmsAnswered = false;
        // Its answer holds all its calendars' alarms.
        bool alarmsWhole = false;
        // Waiting for its password.
        bool starting = false;
        // What the source was made for: another account needs another one.
        QString account;
        QStringList hidden;
        // Whether the source includes timed events.
        bool timedEvents = false;
        // Whether its alarms were asked for: one that does not remind has none.
        bool reminds = true;
        // Writes shown ahead of the calendar's answer, with the address of
        // the account's calendar they go to; `confirmed` once the calendar
        // holds them, until its events come again.
        struct Pending
        {
            quint64 number = 0;
            QString address;
            EventChange change;
            bool confirmed = false;
        };
        QList<Pending> pending;
    };
    // The member's events with the writes not yet answered shown on them.
    static EventList withPending(const Member &member);
    void takeWritten(const QString &key, const EventWrite &result);

    void sync();
    void make(const QString &key);
    void wire(const QString &key, EventSource *source);
    void drop(const QString &key);
    void takeStatus(const QString &key);
    // The page's and the upcoming days' events anew.
    void merge();
    void mergePage();
    void mergeUpcoming();
    // The events `eventsOf` of the members that have answered, from `first`
    // to `last`, in start order, stamped and capped; none while no member is.
    std::optional<EventList> merged(EventList Member::*eventsOf, bool Member::*answeredOf,
                                    const QDate &first, const QDate &last) const;
    void mergeAlarms();
    bool remindsOf(const QString &key) const;
    // Asks the calendar's alarms once more, when it reminds; one that does
    // not is answered with none (and merged at once with `mergeNow`).
    void askAlarms(const QString &key, bool mergeNow = true);
    // Tells statusChanged() when the sum of it changed, or always after a
    // member's own status changed.
    void updateStatus(bool memberChanged = false);
    QString fallbackName(const QString &key) const;
    // What the account's own words (its errors, its notes) are said under:
    // a CalDAV account's name, as the calendars dialog shows it, never the
    // name of one of its calendars.
    QString accountName(const QString &key) const;
    // nameOf(), with the name the events or alarms give where no calendar of
    // the account has the address.
    QString shownName(const QString &key, const QString &calendarAddress,
                      const QString &ownName) const;

    QPointer<CalendarList> list;
    QHash<QString, Member> members;
    bool started = false;
    // The sources answer one after the other: merged once they all have.
    bool holding = false;
    QDate wantedFirst;
    QDate wantedLast;
    QDate upcomingFirst;
    QDate upcomingLast;
    bool alarmsWanted = false;
    QDateTime alarmsFrom;
    QDateTime alarmsTo;
    int alarmsLead = 0;
    // The sources that answer alarms do so at their pace; those that have
    // none never do, so what is known goes out after a short wait.
    QTimer alarmsWait;
    // Entries added are made once the event loop turns: the connect dialog
    // hands over the source it connected right after adding.
    QTimer syncLater;
    QTimer mergeLater;
    quint64 writeNumbers = 0;
    // The entry each write still unanswered went to.
    QHash<quint64, QString> writes;
};
