/*
 * Cuts an iCalendar body into calendars, each with its own property lines and its components, and
 * copies component text with long lines folded. split(), keepProperties() and fold() all read
 * through Lines, which hands out views of the input, and copy through appendFolded. split() tracks
 * its place with a depth counter and holds a calendar's property in a buffer until its unfolded
 * length is known, while components are noted as views and not copied. keepProperties() and fold()
 * fill a caller's buffer, dropping what it held before.
 */
#include "model/componentsplitter.h"

#include <algorithm>
#include <cstring>

namespace {

bool startsWith(QByteArrayView line, QByteArrayView prefix)
{
    // Letter case is ignored, so begin:vevent counts too. The size test comes first because a view
    // has no terminator: qstrnicmp could otherwise read past a short line.
    return line.size() >= prefix.size() &&
           qstrnicmp(line.data(), prefix.data(), size_t(prefix.size())) == 0;
}

// The lines of a text, without their line ends.
class Lines
{
public:
    explicit Lines(QByteArrayView text) : p(text.data()), end(text.data() + text.size()) {}
    bool next(QByteArrayView &line)
    {
        if (p >= end)
            return false;
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        line = QByteArrayView(p, (newline ? newline : end) - p);
        if (line.endsWith('\r'))
            line.chop(1);
        // start and p bracket the line together with its line end, which lets split() cut out a
        // component from lineStart() at its BEGIN to rest() after its END.
        start = p;
        p = newline ? newline + 1 : end;
        return true;
    }
    const char *lineStart() const { return start; }
    const char *rest() const { return p; }

private:
    const char *p;
    const char *end;
    const char *start = nullptr;
};

bool isCalendarName(QByteArrayView name)
{
    return name.compare("VCALENDAR", Qt::CaseInsensitive) == 0;
}

bool isContinuation(QByteArrayView line)
{
    return line.startsWith(' ') || line.startsWith('\t');
}

// Appends one line and its line end, folded every few kilobytes. A fold may split a
// UTF-8 sequence: unfolding joins the bytes again.
void appendFolded(QByteArray &out, QByteArrayView line)
{
    constexpr qsizetype width = 4096;
    // A line of 10000 bytes goes out as pieces of 4096, 4096 and 1808 bytes; one of exactly 4096
    // stays whole. The blank after each inserted line end marks the next piece as a continuation.
    while (line.size() > width) {
        out.append(line.data(), width);
        out.append("\r\n ", 3);
        line = line.sliced(width);
    }
    out.append(line.data(), line.size());
    out.append("\r\n", 2);
}

} // namespace

std::vector<ComponentSplitter::Calendar> ComponentSplitter::split(QByteArrayView body)
{
    std::vector<Calendar> calendars;
    int depth = 0; // 0 outside a calendar, 1 in one, more inside its components
    const char *componentBegin = nullptr;
    QByteArrayView componentName;
    qsizetype lineLength = 0, longest = 0;
    // The calendar's own property being read, kept until its length is known.
    QByteArray property;
    qsizetype propertyLength = 0;
    // calendars.back() must still be the calendar the property was read from, so this has to run
    // before a new BEGIN:VCALENDAR adds an entry. A property over the cap is counted and its
    // partial copy dropped.
    const auto endProperty = [&] {
        if (propertyLength > lineCap)
            ++calendars.back().longLines;
        else
            calendars.back().properties += property;
        property.resize(0);
        propertyLength = 0;
    };

    Lines lines(body);
    QByteArrayView line;
    while (lines.next(line)) {
        if (isContinuation(line)) {
            // The blank that marks a continuation is not content: a line of 75 bytes continued by
            // another of 75 counts as 149.
            lineLength += line.size() - 1;
            longest = std::max(longest, lineLength);
            if (depth == 1 && propertyLength > 0) {
                propertyLength += line.size() - 1;
                if (propertyLength <= lineCap)
                    appendFolded(property, line);
            }
            continue;
        }
        lineLength = line.size();
        if (propertyLength > 0)
            endProperty();
        // Continuation lines begin with a blank, so a BEGIN or END here is a real one.
        const bool isBegin = startsWith(line, "BEGIN:");
        const bool isEnd = !isBegin && startsWith(line, "END:");
        const QByteArrayView name = isBegin ? line.sliced(6).trimmed()
                                    : isEnd ? line.sliced(4).trimmed()
                                            : QByteArrayView();

        if (isBegin && isCalendarName(name)) {
            // Calendars do not nest: one begun inside another means the first was cut short.
            calendars.emplace_back();
            depth = 1;
        } else if (depth == 0) {
            // Text between calendars is not part of any.
        } else if (isEnd && isCalendarName(name)) {
            // A component still open is abandoned here, since only an END that returns to depth 1
            // adds one.
            calendars.back().closed = true;
            depth = 0;
        } else if (depth == 1) {
            if (isBegin) {
                componentBegin = lines.lineStart();
                componentName = name;
                longest = lineLength;
                depth = 2;
            } else if (!isEnd && !line.isEmpty()) {
                propertyLength = line.size();
                if (propertyLength <= lineCap)
                    appendFolded(property, line);
            }
        } else if (isBegin) {
            longest = std::max(longest, lineLength);
            ++depth;
        } else {
            longest = std::max(longest, lineLength);
            // The decrement runs only for an END line. Its name is not compared with that of the
            // BEGIN, so nesting is judged by count alone.
            if (isEnd && --depth == 1) {
                calendars.back().components.push_back(Component{
                    componentName, QByteArrayView(componentBegin, lines.rest() - componentBegin),
                    longest});
            }
        }
    }
    if (propertyLength > 0)
        endProperty();
    return calendars;
}

void ComponentSplitter::keepProperties(QByteArrayView component,
                                       const std::vector<QByteArrayView> &wanted, QByteArray &out)
{
    out.resize(0);
    const auto copy = [&out](QByteArrayView line) { appendFolded(out, line); };
    int depth = 0;
    bool keeping = false; // whether the continuation lines of the last property are kept
    Lines lines(component);
    QByteArrayView line;
    while (lines.next(line)) {
        if (isContinuation(line)) {
            if (keeping)
                copy(line);
            continue;
        }
        keeping = false;
        if (startsWith(line, "BEGIN:")) {
            if (++depth == 1)
                copy(line);
        } else if (startsWith(line, "END:")) {
            if (--depth == 0) {
                copy(line);
                return;
            }
        } else if (depth == 1) {
            // The name stops at the first parameter or at the value, so
            // DTSTART;VALUE=DATE:20240101 is looked up as DTSTART.
            qsizetype length = 0;
            while (length < line.size() && line[length] != ';' && line[length] != ':')
                ++length;
            const QByteArrayView name = line.first(length);
            keeping = std::any_of(wanted.begin(), wanted.end(), [name](QByteArrayView w) {
                return name.compare(w, Qt::CaseInsensitive) == 0;
            });
            if (keeping)
                copy(line);
        }
    }
}

void ComponentSplitter::fold(QByteArrayView text, QByteArray &out)
{
    out.resize(0);
    Lines lines(text);
    QByteArrayView line;
    while (lines.next(line))
        appendFolded(out, line);
}
