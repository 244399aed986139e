#pragma once

#include <QByteArray>
#include <QString>

#include "model/event.h"

// Turns the Atom body of an events query into the list of its all-day events.
class FeedParser
{
public:
    // Returns the events in document order; error becomes "" on success, else the
    // XML reader's error text.
    static EventList parse(const QByteArray &body, QString &error);
};
