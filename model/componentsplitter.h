#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Finds the parts of an iCalendar body line by line, without parsing them:
// for each VCALENDAR its own property lines and the text of each component in
// it. Handing libical one component at a time keeps its trees small, which
// reads a large calendar markedly faster than one tree for the whole body.
class ComponentSplitter
{
public:
    struct Component
    {
        QByteArrayView name; // VEVENT, VTIMEZONE, ... as written
        QByteArrayView text; // from its BEGIN line to the end of its END line
    };
    struct Calendar
    {
        QByteArray properties; // the VCALENDAR's own content lines
        std::vector<Component> components;
    };

    // The views point into `body`, which must outlive them. A component still
    // open when its calendar or the body ends is left out.
    static std::vector<Calendar> split(QByteArrayView body);

    // Copies into `out` the component's BEGIN and END lines and those of its own
    // properties named in `wanted` (upper case), continuation lines included;
    // nested components (alarms) are left out. libical then parses only what is
    // used: attendee lists and long descriptions cost most of the time otherwise.
    static void keepProperties(QByteArrayView component, const std::vector<QByteArrayView> &wanted,
                               QByteArray &out);
};
