#pragma once

#include <QString>

// The values that describe an event source, as stored in the settings or just
// entered in the connect dialog. Plain values only: the window fills it
// without the network code, which the sources module holds.
struct SourceConfig
{
    QString kind = QStringLiteral("google"); // "google", "caldav" or "ical"
    // caldav, ical: the address.
    QString address;
    // google: the user name, without the mail domain.
    QString username;
    QString password;
    // google: log in at start (a remembered account).
    bool remembered = false;
    bool timedEvents = false;
    // Whether its alarms remind.
    bool reminds = true;
    // caldav, ical: why the account's password could not be had (a keyring
    // that cannot be read, Remember me unticked); no login is made then.
    QString passwordProblem;
    // QNetworkProxy::ProxyType values, as the settings keep them: 1 SOCKS 5,
    // 2 none, 3 HTTP.
    int proxyType = 2;
    QString proxyAddress;
    quint16 proxyPort = 0;

    static SourceConfig fromSettings();
    // The address of a calendar (caldav, ical) spelt one way, so that two
    // ways of writing it compare equal: the scheme in lower case (webcal and
    // webcals as https, a CalDAV server without one as https), the host in
    // lower case, without the scheme's default port, user name, fragment or
    // trailing slash; a file's path (or file:// address) absolute, with its
    // links resolved.
    static QString comparableAddress(const QString &kind, const QString &address);
};
