#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The content lines of one iCalendar component, each with the bytes it was
// written in, so that an edit can replace some lines and keep every other
// byte of the component as it was.
class ContentLines
{
public:
    struct Line
    {
        QByteArrayView raw; // as written: continuation lines and line end included
        QByteArray name;    // upper case
        QByteArray params;  // as written between the name and the colon, from its first ';'
        QByteArray value;   // unfolded
        // 1 for the component's own lines (its BEGIN and END too), 2 for those
        // of a component nested in it (an alarm), and so on.
        int depth = 0;

        bool isBegin() const { return name == "BEGIN"; }
        bool isEnd() const { return name == "END"; }
    };

    // `component` runs from its BEGIN line to its END line; the views point into it.
    static std::vector<Line> read(QByteArrayView component);

    // The unquoted value of the parameter `name` (upper case) in `params`; empty when absent.
    static QByteArray parameter(QByteArrayView params, QByteArrayView name);
    // `params` without the parameter `name`.
    static QByteArray withoutParameter(QByteArrayView params, QByteArrayView name);

    // A content line of `head` (name and parameters) and `value`, folded at 75
    // octets without splitting a UTF-8 sequence, ending in `lineEnd`.
    static QByteArray format(QByteArrayView head, QByteArrayView value, QByteArrayView lineEnd);
    // The line end the text is written with: CRLF unless its first line ends in LF alone.
    static QByteArray lineEndOf(QByteArrayView text);

    // A TEXT value with its backslash escapes, and back.
    static QByteArray escapeText(const QString &text);
    static QString unescapeText(QByteArrayView value);
};
