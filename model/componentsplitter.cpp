#include "model/componentsplitter.h"

#include <algorithm>
#include <cstring>

namespace {

bool startsWith(QByteArrayView line, QByteArrayView prefix)
{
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

} // namespace

std::vector<ComponentSplitter::Calendar> ComponentSplitter::split(QByteArrayView body)
{
    std::vector<Calendar> calendars;
    int depth = 0; // 0 outside a calendar, 1 in one, more inside its components
    const char *componentBegin = nullptr;
    QByteArrayView componentName;

    Lines lines(body);
    QByteArrayView line;
    while (lines.next(line)) {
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
            depth = 0;
        } else if (depth == 1) {
            if (isBegin) {
                componentBegin = lines.lineStart();
                componentName = name;
                depth = 2;
            } else if (!isEnd) {
                calendars.back().properties.append(line.data(), line.size());
                calendars.back().properties.append("\r\n", 2);
            }
        } else if (isBegin) {
            ++depth;
        } else if (isEnd && --depth == 1) {
            calendars.back().components.push_back(Component{
                componentName, QByteArrayView(componentBegin, lines.rest() - componentBegin)});
        }
    }
    return calendars;
}

void ComponentSplitter::keepProperties(QByteArrayView component,
                                       const std::vector<QByteArrayView> &wanted, QByteArray &out)
{
    out.resize(0);
    const auto copy = [&out](QByteArrayView line) {
        out.append(line.data(), line.size());
        out.append("\r\n", 2);
    };
    int depth = 0;
    bool keeping = false; // whether the continuation lines of the last property are kept
    Lines lines(component);
    QByteArrayView line;
    while (lines.next(line)) {
        if (line.startsWith(' ') || line.startsWith('\t')) {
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
