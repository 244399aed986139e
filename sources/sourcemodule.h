#pragma once

#include <QString>

class EventSource;
class QObject;

// What the window asks of the module that holds the network clients and the
// calendar readers. The window knows the sources only through this and
// EventSource, so it can run, and start, without them.
class SourceModule
{
public:
    // The values that describe a source, as stored in the settings or just
    // entered in the connect dialog.
    struct Config
    {
        QString kind = QStringLiteral("google");
        // google: the user name, without the mail domain.
        QString username;
        QString password;
        // google: log in at start (a remembered account).
        bool remembered = false;
        // QNetworkProxy::ProxyType values, as the settings keep them.
        int proxyType = 2;
        QString proxyAddress;
        quint16 proxyPort = 0;
    };

    virtual ~SourceModule() = default;

    // Whether TLS can be had at all: every request of every source needs it.
    virtual bool supportsTls() const = 0;
    virtual EventSource *createSource(const Config &config, QObject *parent) const = 0;
};

// The module's one entry point: extern "C" SourceModule *datewickSourceModule().
#define DATEWICK_SOURCE_MODULE_ENTRY "datewickSourceModule"
using SourceModuleEntry = SourceModule *(*)();
