#pragma once

#include <QString>

// Deployment values of the calendar service connection: the environment
// overrides the defaults chosen when the program was built.
class ServiceConfig
{
public:
    // Host, or host:port, that serves the login, the session and the feed.
    static QString serviceHost();
    // Domain appended after "@" to the user name.
    static QString mailDomain();
    // The account's address: the user name as typed when it is a full address already,
    // else the name, "@" and the mail domain.
    static QString accountAddress(const QString &username);
};
