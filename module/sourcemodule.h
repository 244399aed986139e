#pragma once

#include "settings/sourceconfig.h"

class EventSource;
class Keyring;
class Notifier;
class QObject;

// What the window asks of the module that holds the network clients and the
// calendar readers. The window knows the sources only through this and
// EventSource, so it can run, and start, without them.
class SourceModule
{
public:
    virtual ~SourceModule() = default;

    // Whether TLS can be had at all: every request of every source needs it.
    virtual bool supportsTls() const = 0;
    virtual EventSource *createSource(const SourceConfig &config, QObject *parent) const = 0;
    // The desktop's keyring, where remembered passwords are kept when it answers.
    virtual Keyring *createKeyring(QObject *parent) const = 0;
    // The desktop's notification server, for reminders.
    virtual Notifier *createNotifier(QObject *parent) const
    {
        Q_UNUSED(parent);
        return nullptr;
    }
};

// The module's one entry point: extern "C" SourceModule *datewickSourceModule().
#define DATEWICK_SOURCE_MODULE_ENTRY "datewickSourceModule"
using SourceModuleEntry = SourceModule *(*)();
