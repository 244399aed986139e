#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "model/alarm.h"
#include "model/event.h"
#include "model/eventchange.h"
#include "model/eventdraft.h"
#include "model/eventwrite.h"

// Where the calendar window's events come from: the classic service, a
// calendar address, a CalDAV account. The window talks to this interface
// only. Nothing here blocks: start() and requestEvents() return at once and
// the answers arrive as signals from the event loop.
class EventSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventSource)

public:
    explicit EventSource(QObject *parent = nullptr);
    ~EventSource() override;

    // "google", "ical" or "caldav", as stored in the settings.
    virtual QString kind() const = 0;
    // What is connected, in plain words, for the connect button's tooltip.
    // Never holds a password or a secret address.
    virtual QString description() const = 0;

    // When events last arrived from the source (invalid before that).
    QDateTime lastUpdated() const { return updated; }
    // The last failure in plain words; empty after a success.
    QString lastError() const { return error; }
    // What the calendar holds that was set aside (a rule that can never
    // occur, a line too long...), in plain words.
    QStringList notes() const { return setAside; }

    // Starts the source if need be and waits, delivering events meanwhile,
    // until it has answered: the login of an account, a fresh fetch of an
    // address. Used where the user asked to connect and waits for the result.
    // False with lastError() set when it failed or the wait was interrupted.
    virtual bool connectNow();

    // What the source knows of the calendars it reads: the name and colour a
    // calendar gives itself (X-WR-CALNAME or NAME, X-APPLE-CALENDAR-COLOR or
    // COLOR; a CalDAV calendar's display name and calendar-color), and for a
    // CalDAV account each of its calendars by address. Empty before the
    // first answer; a name or colour it does not give is empty or invalid.
    struct Calendar
    {
        QString address;
        QString name;
        QColor color;
        bool operator==(const Calendar &other) const
        {
            return address == other.address && name == other.name && color == other.color;
        }
    };
    virtual QList<Calendar> knownCalendars() const { return {}; }
    // A CalDAV account: the calendars, by address, that are neither asked for
    // nor marked nor remind; the last range asked for is answered again.
    // Sources of one calendar leave it.
    virtual void setHiddenCalendars(const QStringList &addresses) { Q_UNUSED(addresses); }

    // Writing events. `calendarAddress` names one of a CalDAV account's
    // calendars; sources of one calendar leave it empty.
    // Empty when events may be written to the calendar; else why not, in
    // plain words. Sources that only read say so.
    virtual QString writeProblem(const QString &calendarAddress) const;
    // The event `uid` (the occurrence `occurrence` of it, where valid) as the
    // event form shows it, from what was read last; none where not known.
    virtual std::optional<EventDraft> draftOf(const QString &calendarAddress, const QString &uid,
                                              const QDateTime &occurrence) const;
    // Someone else organised the event: it is answered, not changed, here.
    virtual bool isOrganisedByOthers(const QString &calendarAddress, const QString &uid) const;
    // Writes `change`; written() answers with `number`, at once or later.
    virtual void write(const QString &calendarAddress, const EventChange &change, quint64 number);
    // After a Conflict: sends the user's change against the server's version
    // (keepMine), or gives it up and shows the server's. written() answers.
    virtual void resolve(quint64 number, bool keepMine);
    // Changes kept to be sent later (offline), in plain words each.
    virtual QStringList unsaved() const { return {}; }
    // A kept change: sent again now, or given up.
    virtual void retryUnsaved() {}
    virtual void discardUnsaved() {}

    // The reason used for calendars Datewick only reads.
    static QString addressReadOnly();
    static QString classicReadOnly();

public slots:
    // Begins connecting (login, first fetch, cached copy). Returns at once.
    virtual void start() = 0;
    // Asks for the events of the days from `first` to `last`, both included.
    // The answer, possibly from memory, comes as eventsAvailable(); a range
    // asked for before the source is ready is kept and answered once it is.
    virtual void requestEvents(const QDate &first, const QDate &last) = 0;
    // Fetches anew now, whatever the refresh timer says.
    virtual void refresh() = 0;
    // Whether events with a time of day are answered too, from now on; the
    // last range asked for is answered again. Sources that never have such
    // events leave it.
    virtual void setTimedEvents(bool included) { Q_UNUSED(included); }
    // Asks for the events of the days `first` to `last` beside the page: the
    // coming days the agenda lists. upcomingAvailable() answers, at once when
    // they are known, and again whenever they may have changed (the calendar
    // read anew, timed events turned on or off). A source that cannot tell
    // (the classic account) answers at once with none.
    virtual void requestUpcoming(const QDate &first, const QDate &last);
    // Asks for the reminders due from `from` to `to` (with `defaultLeadMinutes`
    // above 0 also that long before timed events without alarms of their own);
    // alarmsAvailable() answers. Sources without alarms answer at once with none.
    virtual void requestAlarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes);

signals:
    // What came of write() or resolve().
    void written(const EventWrite &result);
    // The events of the last range asked for, one Event per marked day.
    void eventsAvailable(EventList events);
    // The events of the last upcoming range asked for, as eventsAvailable().
    void upcomingAvailable(EventList events);
    // lastUpdated(), lastError(), notes() or description() changed.
    void statusChanged();
    // The reminders of the last requestAlarms(). `whole` once every calendar
    // the source stands for has been read (or has failed) at least once; an
    // answer before that lacks the alarms of those still unread.
    void alarmsAvailable(const AlarmList &alarms, bool whole);

protected:
    void setUpdated(const QDateTime &when);
    void setError(const QString &text);
    void setNotes(const QStringList &notes);

private:
    QDateTime updated;
    QString error;
    QStringList setAside;
};
