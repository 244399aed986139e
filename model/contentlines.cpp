/*
 * Cuts an iCalendar component into unfolded content lines and builds such lines anew. Reading
 * joins folded physical lines, splits each into name, parameters and value, and records its
 * nesting depth beside a view of the bytes it came from. The parameter helpers take parameter text
 * as reading leaves it, starting at its first semicolon. Writing escapes and folds what reading
 * unfolds and unescapes. Nothing is kept between calls, and the raw views last only as long as the
 * caller's bytes.
 */
#include "model/contentlines.h"

#include <cstring>

namespace {

bool isContinuation(QByteArrayView line)
{
    return line.startsWith(' ') || line.startsWith('\t');
}

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Where the parameters end: the first colon outside a quoted parameter value.
qsizetype valueColon(QByteArrayView line, qsizetype from)
{
    // Quotes hide a colon: in ;CN="Room: 2":x the colon after Room is passed over and the one
    // before x is found.
    bool quoted = false;
    for (qsizetype i = from; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// The parameters one by one: [begin, end) of each "NAME=value" without its ';'.
template <typename F> void forEachParameter(QByteArrayView params, F f)
{
    qsizetype i = 0;
    while (i < params.size()) {
        if (params[i] != ';') {
            ++i;
            continue;
        }
        // For ;TZID=Europe/Berlin;X=1 the calls are (1, 19) and (20, 23). A semicolon inside
        // quotes does not end a parameter, and text before the first semicolon is skipped.
        const qsizetype begin = ++i;
        bool quoted = false;
        while (i < params.size() && (quoted || params[i] != ';')) {
            if (params[i] == '"')
                quoted = !quoted;
            ++i;
        }
        f(begin, i);
    }
}

QByteArrayView parameterName(QByteArrayView parameter)
{
    const qsizetype equals = parameter.indexOf('=');
    return equals < 0 ? parameter : parameter.first(equals);
}

} // namespace

std::vector<ContentLines::Line> ContentLines::read(QByteArrayView component)
{
    std::vector<Line> lines;
    int depth = 0;
    const char *p = component.data();
    const char *const end = p + component.size();
    while (p < end) {
        // One content line: its first physical line and the continuations after it.
        const char *start = p;
        QByteArray unfolded;
        bool first = true;
        while (p < end) {
            const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *next = newline ? newline + 1 : end;
            const QByteArrayView physical(p, next - p);
            // The first physical line is taken even when it starts with a blank, so each round of
            // the outer loop moves p forward.
            if (!first && !isContinuation(physical))
                break;
            const QByteArrayView text = withoutLineEnd(physical);
            unfolded += first ? text : text.sliced(1);
            first = false;
            p = next;
        }
        Line line;
        line.raw = QByteArrayView(start, p - start);
        // A blank line becomes an entry without a name but with its bytes, so the raw views joined
        // together still give the whole component.
        if (unfolded.isEmpty()) {
            line.depth = depth;
            lines.push_back(std::move(line));
            continue;
        }
        qsizetype nameEnd = 0;
        while (nameEnd < unfolded.size() && unfolded[nameEnd] != ';' && unfolded[nameEnd] != ':')
            ++nameEnd;
        line.name = unfolded.first(nameEnd).toUpper();
        const qsizetype colon = valueColon(unfolded, nameEnd);
        if (colon >= 0) {
            line.params = unfolded.sliced(nameEnd, colon - nameEnd);
            line.value = unfolded.sliced(colon + 1);
        } else {
            line.params = unfolded.sliced(nameEnd);
        }
        // Counting up before the depth is stored and down after it gives a BEGIN and its END the
        // same depth: VEVENT's lines are 1, and those of an alarm in it are 2, its END:VALARM
        // included.
        if (line.isBegin())
            ++depth;
        line.depth = depth;
        if (line.isEnd())
            --depth;
        lines.push_back(std::move(line));
    }
    return lines;
}

QByteArray ContentLines::parameter(QByteArrayView params, QByteArrayView name)
{
    QByteArray found;
    bool done = false;
    forEachParameter(params, [&](qsizetype begin, qsizetype end) {
        const QByteArrayView parameter = params.sliced(begin, end - begin);
        // The first parameter of that name wins; the walk cannot be stopped early, so later ones
        // are passed over by the flag.
        if (done || parameterName(parameter).compare(name, Qt::CaseInsensitive) != 0)
            return;
        done = true;
        // A parameter without '=' is no longer than its name; the minimum then yields an empty
        // value instead of slicing past the end.
        QByteArrayView value = parameter.sliced(std::min(parameter.size(), name.size() + 1));
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2);
        found = value.toByteArray();
    });
    return found;
}

QByteArray ContentLines::withoutParameter(QByteArrayView params, QByteArrayView name)
{
    QByteArray kept;
    forEachParameter(params, [&](qsizetype begin, qsizetype end) {
        const QByteArrayView parameter = params.sliced(begin, end - begin);
        // Each kept parameter gets its semicolon back, so the result can follow a property name
        // directly.
        if (parameterName(parameter).compare(name, Qt::CaseInsensitive) != 0)
            kept += ';' + parameter.toByteArray();
    });
    return kept;
}

QByteArray ContentLines::format(QByteArrayView head, QByteArrayView value, QByteArrayView lineEnd)
{
    const QByteArray line = head.toByteArray() + ':' + value.toByteArray();
    QByteArray out;
    qsizetype pos = 0;
    qsizetype width = 75; // octets of the first line; continuations give one to their blank
    while (line.size() - pos > width) {
        // 200 ASCII octets become pieces of 75, 74 and 51. The cut stays at least one octet past
        // pos, so the loop ends even on bytes that are not UTF-8.
        qsizetype cut = pos + width;
        // Never inside a UTF-8 sequence: back up to the byte that begins one.
        while (cut > pos + 1 && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        out += line.sliced(pos, cut - pos);
        out += lineEnd.toByteArray() + ' ';
        pos = cut;
        width = 74;
    }
    out += line.sliced(pos);
    out += lineEnd.toByteArray();
    return out;
}

QByteArray ContentLines::lineEndOf(QByteArrayView text)
{
    const qsizetype newline = text.indexOf('\n');
    return newline > 0 && text[newline - 1] != '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

QByteArray ContentLines::escapeText(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\':
        case ';':
        case ',':
            out += '\\';
            out += c;
            break;
        case '\r':
            // CRLF counts as one line break, and so does a CR alone.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString ContentLines::unescapeText(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A backslash at the very end has nothing to escape and is kept. Working on bytes is sound
        // because no byte of a multi-byte UTF-8 sequence equals a backslash or an n.
        if (c == '\\' && i + 1 < value.size()) {
            c = value[++i];
            if (c == 'n' || c == 'N')
                c = '\n';
        }
        out += c;
    }
    return QString::fromUtf8(out);
}
