#pragma once

#include <QString>
#include <QStringList>

// Text from outside the program (a server's words, a calendar's titles and
// names, what a settings file holds) as a widget may show it: never read as
// markup, of a size a window can hold, and with its own writing direction
// kept to itself.
class ShownText
{
public:
    // How much of a text is quoted, in characters.
    enum Limit
    {
        // A calendar's name, a colour, a user or host name.
        NameLength = 80,
        // An event's title.
        TitleLength = 300,
        // A whole message: an error, a note.
        MessageLength = 1000
    };

    // At most `limit` characters of `text`, "…" in place of the rest; a line
    // break, a tab or another control character shown as a space; a word
    // too long for a line given places to break (zero-width spaces); a text
    // with marks of direction isolated, so that they end with it. For a
    // widget that shows plain text, or to build such a text.
    static QString plain(const QString &text, int limit = NameLength);
    // plain(), escaped for rich text.
    static QString escaped(const QString &text, int limit = NameLength);

    // `lines` of plain text, already quoted, as a tooltip: Qt guesses a
    // tooltip's format, so they are escaped and put in a form it reads as
    // rich text, which wraps lines too long for the screen.
    static QString toolTip(const QStringList &lines);
    // The same for lines already escaped for rich text.
    static QString richToolTip(const QStringList &lines);
};
