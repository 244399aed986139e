#pragma once

struct SourceConfig;
class EventSource;
class QObject;

// Makes the event source a set of values describes: those stored in the
// settings, or those just entered in the connect dialog.
class SourceFactory
{
public:
    // A kind this build does not offer gives a source that says so.
    static EventSource *create(const SourceConfig &config, QObject *parent);
};
