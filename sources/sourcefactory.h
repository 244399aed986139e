#pragma once

#include <QNetworkProxy>
#include <QString>

class EventSource;
class QObject;

// Makes the event source a set of values describes: those stored in the
// settings, or those just entered in the connect dialog.
class SourceFactory
{
public:
    struct Config
    {
        QString kind; // "google", "caldav" or "ical"
        // google: the user name, without the mail domain; caldav, ical: the address.
        QString address;
        QString username;
        QString password;
        // google: log in at start (a remembered account).
        bool remembered = false;
        bool timedEvents = false;
        QNetworkProxy proxy;
    };

    static Config fromSettings();
    // A kind this build does not offer gives a source that says so.
    static EventSource *create(const Config &config, QObject *parent);
};
