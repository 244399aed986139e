#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "model/eventchange.h"
#include "model/eventdraft.h"

// Applies one EventChange to the iCalendar text of a calendar file or a
// CalDAV resource, and reads events back into drafts. The text is edited in
// place: components other than the event's keep every byte, and within the
// event only the lines of what changed are written anew (SUMMARY, LOCATION,
// DESCRIPTION, the times, the rule, the first alarm), with SEQUENCE raised and
// DTSTAMP and LAST-MODIFIED set; unknown and X- properties, parameters, other
// alarms and line folding stay as they were. Timed events are written in the
// zone of their start, with a VTIMEZONE for it where the calendar has none.
// A calendar's own VTIMEZONEs are read with libical, so this runs where the
// calendar engine may call it.
class EventEditor
{
    Q_DECLARE_TR_FUNCTIONS(EventEditor)

public:
    enum class Status
    {
        Done,
        // The event, or the occurrence's series, is not in the text.
        NotFound,
        // The draft cannot be written: no start, or an end before the start.
        Invalid,
        // A new event has no calendar to go into.
        NotCalendar
    };
    struct Result
    {
        Status status = Status::Done;
        QByteArray text; // the whole new text, when Done
        QString uid;     // the event's UID (made anew for a Create without one)
        QString problem; // plain words, unless Done
    };

    // `now` stamps DTSTAMP, LAST-MODIFIED and, for a new event, CREATED. An
    // empty `text` makes a new calendar for a new event (a CalDAV resource).
    static Result apply(const QByteArray &text, const EventChange &change,
                        const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The event with `uid` as the form shows it: the series (or single
    // event) when `occurrence` is invalid, else that occurrence of it, its
    // override where there is one.
    static std::optional<EventDraft> draftOf(const QByteArray &text, const QString &uid,
                                             const QDateTime &occurrence = QDateTime());

    // Every component of the event `uid`, as written and in order: whether
    // an event is still as it was read comes down to comparing these.
    static QByteArray componentsOf(QByteArrayView text, const QString &uid);
    // The UIDs of the events in `text`, each once.
    static QStringList uids(QByteArrayView text);

    // Someone else organised the event: it names attendees, or an organiser
    // that is none of `ownAddresses` (calendar user addresses such as
    // "mailto:ann@example.org"; the scheme may be left out). Such an event is
    // changed by answering the invitation, not here.
    static bool isOrganisedByOthers(QByteArrayView text, const QString &uid,
                                    const QStringList &ownAddresses);

    // What Datewick writes as PRODID.
    static QByteArray productId();
    static QString newUid();
};
