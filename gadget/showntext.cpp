#include "gadget/showntext.h"

namespace {

// Begins an isolate whose direction comes from its own first strong letter, and ends it.
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);

bool isControl(QChar c)
{
    const ushort code = c.unicode();
    return code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x2028 || code == 0x2029;
}

// Past this many letters without a space a line may break: a word longer
// than a window is wide (a path, a long address) wraps.
constexpr int longestUnbroken = 40;
constexpr QChar zeroWidthSpace(0x200b);

// The marks that set a direction for the text after them.
bool isDirectionMark(QChar c)
{
    const ushort code = c.unicode();
    return code == 0x061c || code == 0x200e || code == 0x200f ||
           (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

QString ShownText::plain(const QString &text, int limit)
{
    const bool cut = text.size() > limit;
    qsizetype length = cut ? qMax(0, limit - 1) : text.size();
    // Never half a character.
    if (cut && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    QString shown;
    shown.reserve(length + 1);
    bool marked = false;
    int unbroken = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = isControl(text.at(i)) ? QChar(QChar::Space) : text.at(i);
        marked = marked || isDirectionMark(c);
        unbroken = c.isSpace() ? 0 : unbroken + 1;
        if (unbroken > longestUnbroken && !c.isLowSurrogate()) {
            shown += zeroWidthSpace;
            unbroken = 1;
        }
        shown += c;
    }
    if (cut)
        shown += QChar(0x2026);
    // Text without marks of direction cannot turn what follows it.
    if (marked)
        shown = firstStrongIsolate + shown + popDirectionalIsolate;
    return shown;
}

QString ShownText::escaped(const QString &text, int limit)
{
    return plain(text, limit).toHtmlEscaped();
}

QString ShownText::toolTip(const QStringList &lines)
{
    QStringList escapedLines;
    escapedLines.reserve(lines.size());
    for (const QString &line : lines)
        escapedLines << line.toHtmlEscaped();
    return richToolTip(escapedLines);
}

QString ShownText::richToolTip(const QStringList &lines)
{
    // A paragraph is rich text to Qt whatever it holds; its lines wrap where
    // they run past the tooltip's width.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
        .arg(lines.join(QLatin1String("<br>")));
}
