#pragma once

#include <QString>

#include "model/eventdraft.h"

// What came of one write to a calendar, as the source tells the window.
struct EventWrite
{
    enum class Status
    {
        // The calendar holds the change now.
        Done,
        // The server cannot be reached: the change waits on disk to be sent.
        Waiting,
        // Someone else changed or removed the event meanwhile: `server` is
        // their version (`serverRemoved` when they removed it), and nothing
        // was written until the user chooses.
        Conflict,
        // Refused or failed: `problem` says why; nothing was written.
        Failed
    };

    // As the window numbered it when it asked for the write.
    quint64 number = 0;
    Status status = Status::Done;
    QString uid;
    QString problem;
    EventDraft server;
    bool serverRemoved = false;
};
