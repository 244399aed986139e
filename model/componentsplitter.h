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
        QByteArrayView name;       // VEVENT, VTIMEZONE, ... as written
        QByteArrayView text;       // from its BEGIN line to the end of its END line
        qsizetype longestLine = 0; // of its content lines, unfolded
    };
    struct Calendar
    {
        QByteArray properties; // the VCALENDAR's own content lines, long ones folded
        std::vector<Component> components;
        bool closed = false; // its END:VCALENDAR came
        int longLines = 0;   // own content lines left out for their length
    };

    // Content lines longer than this are not handed to libical.
    static constexpr qsizetype lineCap = qsizetype(1) << 20;

    // The views point into `body`, which must outlive them. A component still
    // open when its calendar or the body ends is left out.
    static std::vector<Calendar> split(QByteArrayView body);

    // Copies into `out` the component's BEGIN and END lines and those of its own
    // properties named in `wanted` (upper case), continuation lines included;
    // nested components (alarms) are left out. libical then parses only what is
    // used: attendee lists and long descriptions cost most of the time otherwise.
    // Lines are folded on the way: libical looks for the end of a line again for
    // every kilobyte it reads of it, which makes one long line cost its square.
    static void keepProperties(QByteArrayView component, const std::vector<QByteArrayView> &wanted,
                               QByteArray &out);
    // Copies the whole text into `out`, long lines folded.
    static void fold(QByteArrayView text, QByteArray &out);
};
