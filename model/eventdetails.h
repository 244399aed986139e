#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct icalcomponent_impl icalcomponent;

// What an event says beyond its title and times, for the view of the whole
// event: read once for each event (a series' occurrences share it), and kept
// only for events that give any of it. Texts are as the calendar wrote them,
// its escapes undone and its line breaks kept: shown as plain text only.
struct EventDetails
{
    QString uid;
    QString location;
    QString description;
    // URL: a page about the event.
    QString url;
    // Where the meeting is held online: CONFERENCE (RFC 7986) or
    // X-GOOGLE-CONFERENCE, else the first http(s) link in the location.
    QString conference;
    // The TZID the start is written in; empty for a floating, UTC or all-day start.
    QByteArray zone;
    // The repetition in words ("every week on Tuesday"); empty for a single event.
    QString repetition;
    // The first reminder: seconds before the start (negative after it),
    // hasReminder false where the event asks for none of its own.
    bool hasReminder = false;
    qint64 reminderSeconds = 0;

    // Reads the above from a VEVENT (the reminder is filled in by the
    // caller, who reads the alarms); null when it gives nothing beyond a UID.
    static std::shared_ptr<EventDetails> read(icalcomponent *event);
    // The first http(s) address in `text`, or empty.
    static QString firstLink(const QString &text);
};
