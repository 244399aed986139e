/*
 * Applies one requested change to the text of an iCalendar file by replacing just the byte ranges
 * it touches. The text is scanned for its events, their UIDs and the time zones of each calendar;
 * the event concerned is cut into lines, read as a draft, merged with the wanted draft and
 * rendered again, with untouched lines copied as they were. The results are collected as splices
 * against the original text and put in together at the end. Times are read through one zone table,
 * which must be given the calendar's own zones before any stored time is interpreted.
 */
#include "model/eventeditor.h"

#include <QHash>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "model/componentsplitter.h"
#include "model/contentlines.h"
#include "model/zonetable.h"

namespace {

using Line = ContentLines::Line;

// ---- Finding the events of a text without parsing them whole.

bool startsWithName(QByteArrayView line, QByteArrayView name)
{
    // The size is tested first because the view need not end in a zero byte. The character after
    // the name must be ':' or ';', so UIDX:1 does not pass for UID.
    return line.size() > name.size() &&
           qstrnicmp(line.data(), name.data(), size_t(name.size())) == 0 &&
           (line[name.size()] == ':' || line[name.size()] == ';');
}

// The physical lines of a text, line ends kept.
class PhysicalLines
{
public:
    // Holds bare pointers into the text, which must outlive the reader.
    explicit PhysicalLines(QByteArrayView text) : p(text.data()), end(text.data() + text.size()) {}
    bool next(QByteArrayView &line)
    {
        if (p >= end)
            return false;
        // The last line may lack a line end; it then runs to the end of the text.
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *after = newline ? newline + 1 : end;
        line = QByteArrayView(p, after - p);
        p = after;
        return true;
    }
    // The continuation lines that follow, appended to `unfolded` without their folds.
    void continuations(QByteArray &unfolded)
    {
        QByteArrayView line;
        // Peeks at the first byte before consuming, so the next property line stays for the
        // caller. A line starting with a blank keeps at least that blank after trimming, which
        // makes dropping one byte valid.
        while (p < end && (*p == ' ' || *p == '\t')) {
            next(line);
            unfolded += trimmedEnd(line).sliced(1);
        }
    }
    static QByteArrayView trimmedEnd(QByteArrayView line)
    {
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return line;
    }

private:
    const char *p;
    const char *end;
};

// Where one VEVENT lies, as byte offsets into the scanned text, with what is needed to pick it
// out. The RECURRENCE-ID is kept unparsed, since its meaning may depend on zones that are only set
// up later.
struct Located
{
    qsizetype begin = 0;
    qsizetype end = 0;
    int calendar = -1;
    QByteArray uid;
    bool isOverride = false;
    QByteArray recurrenceParams;
    QByteArray recurrenceValue;
};

// Splits an unfolded line into its parameters and value.
void splitLine(const QByteArray &unfolded, qsizetype nameLength, QByteArray *params,
               QByteArray *value)
{
    // A colon inside a quoted parameter value is not the separator. Without a separator everything
    // after the name counts as parameters and the value is cleared.
    bool quoted = false;
    for (qsizetype i = nameLength; i < unfolded.size(); ++i) {
        if (unfolded[i] == '"') {
            quoted = !quoted;
        } else if (unfolded[i] == ':' && !quoted) {
            *params = unfolded.sliced(nameLength, i - nameLength);
            *value = unfolded.sliced(i + 1);
            return;
        }
    }
    *params = unfolded.sliced(nameLength);
    value->clear();
}

// The UID and RECURRENCE-ID of a component, and the TZID of a VTIMEZONE.
void quickRead(QByteArrayView component, Located *event, QByteArray *tzid)
{
    // Exactly one of the two outputs is set by each caller: event for a VEVENT, tzid for a
    // VTIMEZONE. Only the wanted properties are unfolded, which keeps the scan of a large calendar
    // cheap.
    PhysicalLines lines(component);
    QByteArrayView line;
    int depth = 0;
    while (lines.next(line)) {
        if (line.startsWith(' ') || line.startsWith('\t'))
            continue;
        if (qstrnicmp(line.data(), "BEGIN:", 6) == 0 && line.size() >= 6) {
            ++depth;
            continue;
        }
        if (qstrnicmp(line.data(), "END:", 4) == 0 && line.size() >= 4) {
            --depth;
            continue;
        }
        // Only the component's own lines count. An alarm may carry a UID of its own, and taking
        // that one would file the event under a wrong name.
        if (depth != 1)
            continue;
        const auto unfold = [&](qsizetype nameLength, QByteArray *params, QByteArray *value) {
            // Reading the continuations moves the shared line reader on, so the loop resumes at
            // the next property.
            QByteArray unfolded = PhysicalLines::trimmedEnd(line).toByteArray();
            lines.continuations(unfolded);
            splitLine(unfolded, nameLength, params, value);
        };
        QByteArray params;
        if (event && startsWithName(line, "UID")) {
            unfold(3, &params, &event->uid);
            event->uid = event->uid.trimmed();
        } else if (event && startsWithName(line, "RECURRENCE-ID")) {
            unfold(13, &event->recurrenceParams, &event->recurrenceValue);
            event->isOverride = true;
        } else if (tzid && startsWithName(line, "TZID")) {
            unfold(4, &params, tzid);
            *tzid = tzid->trimmed();
        }
    }
}

// The scanned text with an index of its events and zones. It holds views into the bytes, and
// withUid() returns pointers into events, so the bytes and this object must outlive both.
struct Body
{
    explicit Body(QByteArrayView bytes) : text(bytes), calendars(ComponentSplitter::split(bytes))
    {
        for (int c = 0; c < int(calendars.size()); ++c) {
            for (const ComponentSplitter::Component &component : calendars[size_t(c)].components) {
                // The component's view points into the same bytes, so the difference of the two
                // pointers is its offset.
                const qsizetype begin = component.text.data() - text.data();
                if (component.name.compare("VEVENT", Qt::CaseInsensitive) == 0) {
                    Located event;
                    event.begin = begin;
                    event.end = begin + component.text.size();
                    event.calendar = c;
                    quickRead(component.text, &event, nullptr);
                    events.push_back(std::move(event));
                } else if (component.name.compare("VTIMEZONE", Qt::CaseInsensitive) == 0) {
                    QByteArray tzid;
                    quickRead(component.text, nullptr, &tzid);
                    // Zones are filed by calendar, because a text may hold several calendars that
                    // each define the same TZID in their own way.
                    if (!tzid.isEmpty())
                        zonesOf[c].insert(tzid, component.text);
                }
            }
        }
    }
    std::vector<const Located *> withUid(const QByteArray &uid) const
    {
        std::vector<const Located *> found;
        // Returned in the order of the text: a series and its overrides share one UID, so several
        // matches are normal.
        for (const Located &event : events) {
            if (event.uid == uid)
                found.push_back(&event);
        }
        return found;
    }
    QByteArrayView textOf(const Located &event) const
    {
        return text.sliced(event.begin, event.end - event.begin);
    }

    QByteArrayView text;
    std::vector<ComponentSplitter::Calendar> calendars;
    std::vector<Located> events;
    QHash<int, QHash<QByteArray, QByteArrayView>> zonesOf;
};

// ---- Times.

QByteArray wallText(const icaltimetype &t)
{
    return QString::asprintf("%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                             t.second)
        .toLatin1();
}

QByteArray utcText(const QDateTime &instant)
{
    // The quotes keep T and Z as letters; without them the format would read them as its own codes
    // or pass them by chance.
    return instant.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

bool isDateValue(QByteArrayView params, QByteArrayView value)
{
    // A bare value of eight characters, such as 20240131, counts as a date even without
    // VALUE=DATE; a date with time has at least 15.
    return ContentLines::parameter(params, "VALUE").compare("DATE", Qt::CaseInsensitive) == 0 ||
           value.trimmed().size() == 8;
}

// A time read from a property. isDate tells an all-day value, and instant is invalid where the
// text could not be read.
struct TimeValue
{
    QDateTime instant; // an all-day value: its date at midnight, local time
    bool isDate = false;
    bool isValid() const { return instant.isValid(); }
};

TimeValue readTime(ZoneTable &zones, QByteArrayView params, QByteArrayView value)
{
    TimeValue time;
    const QByteArray v = value.trimmed().toByteArray();
    if (isDateValue(params, v)) {
        // VALUE=DATE may stand before a value shorter than eight characters, hence the minimum.
        // isDate is set even if the date itself is unreadable.
        const QDate date =
            QDate::fromString(QString::fromLatin1(v.first(std::min<qsizetype>(8, v.size()))),
                              QStringLiteral("yyyyMMdd"));
        time.isDate = true;
        if (date.isValid())
            time.instant = QDateTime(date, QTime(0, 0));
        return time;
    }
    // yyyyMMddTHHmmss takes 15 characters; anything shorter gives an invalid time.
    if (v.size() < 15)
        return time;
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(v.first(15)),
                                                   QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!parsed.isValid())
        return time;
    icaltimetype wall = icaltime_null_time();
    wall.year = parsed.date().year();
    wall.month = parsed.date().month();
    wall.day = parsed.date().day();
    wall.hour = parsed.time().hour();
    wall.minute = parsed.time().minute();
    wall.second = parsed.time().second();
    int zone = ZoneTable::floating;
    // A trailing Z settles the zone before TZID is looked at. With neither, the time is floating.
    if (v.endsWith('Z'))
        zone = ZoneTable::utc;
    else if (const QByteArray tzid = ContentLines::parameter(params, "TZID"); !tzid.isEmpty())
        zone = zones.resolve(tzid);
    time.instant = zones.toDateTime(wall, zone);
    return time;
}

// `instant` written the way `params` and `value` write a time (its zone, UTC or floating).
QByteArray sameForm(ZoneTable &zones, const QDateTime &instant, QByteArrayView params,
                    QByteArrayView value)
{
    // The params and value serve only as a pattern; their own time is not used. A pattern ending
    // in Z gives UTC, one with a TZID gives the wall time of that zone, and a date pattern gives
    // the date in the instant's own time spec.
    if (isDateValue(params, value))
        return dateText(instant.date());
    if (value.trimmed().endsWith('Z'))
        return utcText(instant);
    const QByteArray tzid = ContentLines::parameter(params, "TZID");
    return wallText(
        zones.toWall(instant, tzid.isEmpty() ? ZoneTable::floating : zones.resolve(tzid)));
}

// Seconds of an iCalendar DURATION ("-PT15M", "P1DT2H", "P2W").
std::optional<qint64> readDuration(QByteArrayView text)
{
    // P1DT2H gives 86400 + 7200 = 93600 and -PT15M gives -900. Anything that does not parse to the
    // end gives no value rather than a part of one.
    QByteArrayView v = text.trimmed();
    qint64 sign = 1;
    if (v.startsWith('-') || v.startsWith('+')) {
        sign = v.startsWith('-') ? -1 : 1;
        v = v.sliced(1);
    }
    if (!v.startsWith('P') && !v.startsWith('p'))
        return std::nullopt;
    qint64 total = 0, number = 0;
    bool digits = false, inTime = false;
    for (qsizetype i = 1; i < v.size(); ++i) {
        const char c = char(QChar::toUpper(uchar(v[i])));
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            digits = true;
            // Bounds each number, so the product with the unit stays far inside 64 bits: 100000000
            // weeks are about 6e13 seconds.
            if (number > 100000000)
                return std::nullopt;
            continue;
        }
        if (c == 'T') {
            inTime = true;
            continue;
        }
        if (!digits)
            return std::nullopt;
        qint64 unit = 0;
        // M is accepted only after the T, where it means minutes; before it, it would be months,
        // which iCalendar durations do not have.
        if (c == 'W' && !inTime)
            unit = 7 * 86400;
        else if (c == 'D' && !inTime)
            unit = 86400;
        else if (c == 'H' && inTime)
            unit = 3600;
        else if (c == 'M' && inTime)
            unit = 60;
        else if (c == 'S' && inTime)
            unit = 1;
        else
            return std::nullopt;
        total += number * unit;
        number = 0;
        digits = false;
    }
    // Digits left without a unit, as in PT15, make the whole text unreadable.
    if (digits)
        return std::nullopt;
    return sign * total;
}

// Takes a lead in whole minutes, given in seconds, and writes it in the largest unit that divides
// it: 86400 gives -P1D, 7200 gives -PT2H and 5400 gives -PT90M. Zero is handled first because
// every unit divides it.
QByteArray triggerText(int lead)
{
    if (lead == 0)
        return "PT0S";
    if (lead % 86400 == 0)
        return "-P" + QByteArray::number(lead / 86400) + 'D';
    if (lead % 3600 == 0)
        return "-PT" + QByteArray::number(lead / 3600) + 'H';
    return "-PT" + QByteArray::number(lead / 60) + 'M';
}

// A reminder the form shows: a whole number of minutes at or before the start.
int minutesOfLead(qint64 lead)
{
    // 900 seconds give 15. A trigger after the start, one with odd seconds such as 90, or one more
    // than four weeks (40320 minutes) ahead counts as a reminder the form cannot show.
    return lead >= 0 && lead % 60 == 0 && lead <= 4 * 7 * 86400 ? int(lead / 60)
                                                                : EventDraft::OtherReminder;
}

// True for values below NoReminder, such as OtherReminder: the alarms stay as they are written.
bool isReminderKept(int minutes)
{
    return minutes < EventDraft::NoReminder;
}

// The zone a timed draft is written in: the local one unless it names another.
QTimeZone zoneOf(const EventDraft &draft)
{
    // A draft in local time or UTC is written in the system zone; the conversion happens where the
    // lines are made, so the instant stays the same.
    if (draft.start.timeSpec() == Qt::TimeZone && draft.start.timeZone().isValid())
        return draft.start.timeZone();
    return QTimeZone::systemTimeZone();
}

// Empty for UTC under its various names. The callers then write times with a Z and need no
// VTIMEZONE.
QByteArray tzidOf(const QTimeZone &zone)
{
    const QByteArray id = zone.id();
    static const QByteArray utcNames[] = {"UTC",      "Etc/UTC", "Etc/Universal", "Universal",
                                          "Etc/Zulu", "Zulu",    "GMT",           "Etc/GMT"};
    if (!zone.isValid() || id.isEmpty() ||
        std::find(std::begin(utcNames), std::end(utcNames), id) != std::end(utcNames))
        return QByteArray();
    return id;
}

// The day of `month` in `year` that is the `n`th (-1: last) `weekday`.
QDate nthWeekday(int year, int month, int n, int weekday)
{
    // The second Sunday of March 1970: the 1st is a Sunday, so 0 days are added, then 7, giving
    // the 8th.
    if (n > 0) {
        QDate d(year, month, 1);
        d = d.addDays((weekday - d.dayOfWeek() + 7) % 7);
        return d.addDays(7 * (n - 1));
    }
    // The last Sunday of October 1970: the 31st is a Saturday, so (6 - 7 + 7) % 7 = 6 days are
    // taken off, giving the 25th.
    QDate d(year, month, QDate(year, month, 1).daysInMonth());
    return d.addDays(-((d.dayOfWeek() - weekday + 7) % 7));
}

QByteArray offsetText(int seconds)
{
    const char sign = seconds < 0 ? '-' : '+';
    // The sign is taken before the split, so that hours and minutes are divided from a positive
    // number: -12600 gives -0330. Seconds are added only where the offset has any.
    seconds = std::abs(seconds);
    QByteArray text =
        QString::asprintf("%c%02d%02d", sign, seconds / 3600, seconds / 60 % 60).toLatin1();
    if (seconds % 60)
        text += QString::asprintf("%02d", seconds % 60).toLatin1();
    return text;
}

// A VTIMEZONE for `zone` from its changes in `year`: a yearly rule for each of
// a zone's two changes a year, the offset alone for a zone without.
QByteArray vtimezoneFor(const QTimeZone &zone, const QByteArray &tzid, int year,
                        const QByteArray &eol)
{
    static const char *const days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    QByteArray out = "BEGIN:VTIMEZONE" + eol + ContentLines::format("TZID", tzid, eol);
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QTimeZone::OffsetDataList changes = zone.transitions(from, from.addYears(1));
    // Only a year with exactly two changes is written as a pair of yearly rules. Any other count
    // gets the one offset in force at the start of the year, with FROM and TO the same.
    if (changes.size() != 2) {
        const QTimeZone::OffsetData at = zone.offsetData(from);
        const QByteArray offset = offsetText(at.offsetFromUtc);
        out += "BEGIN:STANDARD" + eol + "DTSTART:19700101T000000" + eol + "TZOFFSETFROM:" + offset +
               eol + "TZOFFSETTO:" + offset + eol;
        if (!at.abbreviation.isEmpty())
            out += ContentLines::format("TZNAME", ContentLines::escapeText(at.abbreviation), eol);
        out += "END:STANDARD" + eol;
    } else {
        for (int i = 0; i < 2; ++i) {
            const QTimeZone::OffsetData &change = changes[i];
            // With two changes a year, the offset before one is the offset after the other, so the
            // other entry serves as the state before.
            const QTimeZone::OffsetData &before = changes[1 - i];
            const QByteArray kind = change.daylightTimeOffset != 0 ? "DAYLIGHT" : "STANDARD";
            // The onset in the wall time before the change.
            const QDateTime wall = change.atUtc.toUTC().addSecs(before.offsetFromUtc);
            const QDate date = wall.date();
            // A change in the last seven days of its month is written as "last": 31 March gives
            // -1. An earlier one is counted: 10 March gives (10 - 1) / 7 + 1 = 2, the second such
            // weekday.
            const int n = date.day() + 7 > date.daysInMonth() ? -1 : (date.day() - 1) / 7 + 1;
            // The start must itself fit the rule, so the same weekday position is looked up in
            // 1970. A change on the last Sunday of March starts on 29 March 1970.
            const QDate onset1970 = nthWeekday(1970, date.month(), n, date.dayOfWeek());
            out += "BEGIN:" + kind + eol + "DTSTART:" + dateText(onset1970) + 'T' +
                   wall.time().toString(QStringLiteral("HHmmss")).toLatin1() + eol +
                   "RRULE:FREQ=YEARLY;BYMONTH=" + QByteArray::number(date.month()) +
                   ";BYDAY=" + QByteArray::number(n) + days[date.dayOfWeek() - 1] + eol +
                   "TZOFFSETFROM:" + offsetText(before.offsetFromUtc) + eol +
                   "TZOFFSETTO:" + offsetText(change.offsetFromUtc) + eol;
            if (!change.abbreviation.isEmpty())
                out += ContentLines::format("TZNAME", ContentLines::escapeText(change.abbreviation),
                                            eol);
            out += "END:" + kind + eol;
        }
    }
    return out + "END:VTIMEZONE" + eol;
}

// The lines of a draft's times: DTSTART and DTEND, and the TZID they need.
struct TimeLines
{
    QByteArray start;
    QByteArray end;
    QByteArray tzid;
};

TimeLines timeLines(const EventDraft &draft, const QByteArray &eol)
{
    TimeLines lines;
    if (draft.allDay) {
        const QDate first = draft.start.date();
        // The draft's end is the last day, whereas DTEND is the day after it. An event on 5
        // January alone ends on 6 January here. The maximum keeps an end before the start from
        // being written.
        const QDate last = std::max(first, draft.end.isValid() ? draft.end.date() : first);
        lines.start = ContentLines::format("DTSTART;VALUE=DATE", dateText(first), eol);
        lines.end = ContentLines::format("DTEND;VALUE=DATE", dateText(last.addDays(1)), eol);
        return lines;
    }
    const QTimeZone zone = zoneOf(draft);
    lines.tzid = tzidOf(zone);
    // A draft without an end gets one equal to its start.
    const QDateTime end = draft.end.isValid() ? draft.end : draft.start;
    if (lines.tzid.isEmpty()) {
        lines.start = ContentLines::format("DTSTART", utcText(draft.start), eol);
        lines.end = ContentLines::format("DTEND", utcText(end), eol);
        return lines;
    }
    const QByteArray head = ";TZID=" + lines.tzid;
    // Both ends are converted to the start's zone, even if the end carries another one.
    const auto wall = [&zone](const QDateTime &t) {
        return t.toTimeZone(zone).toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
    };
    lines.start = ContentLines::format("DTSTART" + head, wall(draft.start), eol);
    lines.end = ContentLines::format("DTEND" + head, wall(end), eol);
    return lines;
}

// Never and Other give an empty text, which callers take as "write no rule". The rules name no
// weekday or day, so these follow from DTSTART.
QByteArray ruleText(EventDraft::Repeat repeat)
{
    switch (repeat) {
    case EventDraft::Repeat::Daily:
        return "FREQ=DAILY";
    case EventDraft::Repeat::Weekly:
        return "FREQ=WEEKLY";
    case EventDraft::Repeat::Monthly:
        return "FREQ=MONTHLY";
    case EventDraft::Repeat::Yearly:
        return "FREQ=YEARLY";
    case EventDraft::Repeat::Never:
    case EventDraft::Repeat::Other:
        break;
    }
    return QByteArray();
}

QByteArray alarmText(int minutes, const QString &title, const QByteArray &eol)
{
    // Takes minutes; triggerText() wants seconds.
    return "BEGIN:VALARM" + eol + "ACTION:DISPLAY" + eol +
           ContentLines::format("DESCRIPTION", ContentLines::escapeText(title), eol) +
           "TRIGGER:" + triggerText(minutes * 60) + eol + "END:VALARM" + eol;
}

// ---- One event's lines.

struct EventLines
{
    explicit EventLines(QByteArrayView component) : lines(ContentLines::read(component))
    {
        // One pass notes the index of each line an edit may touch. Indexes stay valid because
        // lines is not changed afterwards; edits are collected in a Rewrite instead.
        for (int i = 0; i < int(lines.size()); ++i) {
            const Line &line = lines[size_t(i)];
            if (line.depth == 2 && line.isBegin()) {
                // New properties must come before the first nested component, so the first BEGIN
                // at depth 2 fixes the spot, or the event's own END where nothing is nested.
                if (propertiesEnd < 0)
                    propertiesEnd = i;
                // An alarm enters with equal first and last line, which marks it as open until its
                // END sets the last. The END of another nested component finds no open alarm and
                // changes nothing.
                if (line.value.trimmed().compare("VALARM", Qt::CaseInsensitive) == 0)
                    alarms.push_back({i, i});
                continue;
            }
            if (line.depth == 2 && line.isEnd() && !alarms.empty() &&
                alarms.back().second == alarms.back().first)
                alarms.back().second = i;
            if (line.depth == 1 && line.isEnd()) {
                if (propertiesEnd < 0)
                    propertiesEnd = i;
                continue;
            }
            if (line.depth != 1 || line.isBegin())
                continue;
            const QByteArray &n = line.name;
            int *slot = n == "SUMMARY"         ? &summary
                        : n == "LOCATION"      ? &location
                        : n == "DESCRIPTION"   ? &description
                        : n == "DTSTART"       ? &dtstart
                        : n == "DTEND"         ? &dtend
                        : n == "DURATION"      ? &duration
                        : n == "SEQUENCE"      ? &sequence
                        : n == "DTSTAMP"       ? &dtstamp
                        : n == "LAST-MODIFIED" ? &lastModified
                        : n == "RECURRENCE-ID" ? &recurrenceId
                                               : nullptr;
            // The first line of a name is the one kept; later duplicates are neither read nor
            // edited.
            if (slot && *slot < 0)
                *slot = i;
            if (n == "RRULE" || n == "RDATE" || n == "EXRULE")
                rules.push_back(i);
            if (n == "EXDATE")
                exdates.push_back(i);
        }
        if (propertiesEnd < 0)
            propertiesEnd = int(lines.size());
    }
    const Line *at(int i) const { return i >= 0 ? &lines[size_t(i)] : nullptr; }

    std::vector<Line> lines;
    int summary = -1, location = -1, description = -1, dtstart = -1, dtend = -1, duration = -1,
        sequence = -1, dtstamp = -1, lastModified = -1, recurrenceId = -1;
    std::vector<int> rules;
    std::vector<int> exdates;
    std::vector<std::pair<int, int>> alarms; // first and last line of each
    int propertiesEnd = -1;                  // the first nested BEGIN, else the END
};

QHash<QByteArray, QByteArray> ruleParts(QByteArrayView rule)
{
    QHash<QByteArray, QByteArray> parts;
    for (const QByteArrayView part : QByteArray(rule.toByteArray()).split(';')) {
        const qsizetype equals = part.indexOf('=');
        // Parts without '=' or with nothing before it are dropped. Names and values are
        // upper-cased so that they can be compared directly.
        if (equals > 0)
            parts.insert(part.first(equals).toByteArray().toUpper().trimmed(),
                         part.sliced(equals + 1).toByteArray().toUpper().trimmed());
    }
    return parts;
}

// Takes away each part of the rule that only repeats what the start already says; what is left
// over cannot be shown by the form and makes it Other. With a start on a Tuesday,
// FREQ=WEEKLY;BYDAY=TU is Weekly, but BYDAY=TU,TH, INTERVAL=2, COUNT or UNTIL stays behind and
// gives Other.
EventDraft::Repeat repeatOf(const EventLines &event, const QDateTime &start)
{
    using R = EventDraft::Repeat;
    if (event.rules.empty())
        return R::Never;
    const Line &line = event.lines[size_t(event.rules.front())];
    // Several rules, or a single RDATE or EXRULE, are beyond what the form can express.
    if (event.rules.size() > 1 || line.name != "RRULE")
        return R::Other;
    QHash<QByteArray, QByteArray> parts = ruleParts(line.value);
    static const char *const days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    const QDate date = start.date();
    if (parts.value("INTERVAL", "1") == "1")
        parts.remove("INTERVAL");
    // The first day of the week makes a difference only with parts that already lead to Other,
    // such as a longer interval.
    parts.remove("WKST");
    const QByteArray freq = parts.take("FREQ");
    R repeat = R::Other;
    if (freq == "DAILY") {
        repeat = R::Daily;
    } else if (freq == "WEEKLY") {
        repeat = R::Weekly;
        // The default equals the expected value, so an absent BYDAY passes as well, and removing
        // it does nothing.
        if (parts.value("BYDAY", days[date.dayOfWeek() - 1]) == days[date.dayOfWeek() - 1])
            parts.remove("BYDAY");
    } else if (freq == "MONTHLY" || freq == "YEARLY") {
        repeat = freq == "MONTHLY" ? R::Monthly : R::Yearly;
        if (parts.value("BYMONTHDAY", QByteArray::number(date.day())) ==
            QByteArray::number(date.day()))
            parts.remove("BYMONTHDAY");
        if (repeat == R::Yearly && parts.value("BYMONTH", QByteArray::number(date.month())) ==
                                       QByteArray::number(date.month()))
            parts.remove("BYMONTH");
    }
    return parts.isEmpty() ? repeat : R::Other;
}

// The first alarm: what the form shows of it, and whether its trigger may be set.
struct FirstAlarm
{
    // trigger can be set while minutes is OtherReminder: a trigger after the start is not shown
    // but may still be rewritten.
    int minutes = EventDraft::NoReminder;
    int trigger = -1; // its TRIGGER line, where that may be rewritten
};

FirstAlarm firstAlarm(const EventLines &event)
{
    FirstAlarm first;
    if (event.alarms.empty())
        return first;
    // From here on there is an alarm, so each early return means "one the form cannot show", not
    // "none".
    first.minutes = EventDraft::OtherReminder;
    QByteArray action;
    int trigger = -1;
    for (int i = event.alarms.front().first + 1; i < event.alarms.front().second; ++i) {
        const Line &line = event.lines[size_t(i)];
        // Skips lines of a component nested in the alarm, whose properties are not the alarm's
        // own.
        if (line.depth != 2)
            continue;
        if (line.name == "ACTION")
            action = line.value.trimmed().toUpper();
        else if (line.name == "TRIGGER" && trigger < 0)
            trigger = i;
    }
    // An e-mail alarm is not offered for editing, nor is one without a trigger.
    if ((action != "DISPLAY" && action != "AUDIO") || trigger < 0)
        return first;
    const Line &line = event.lines[size_t(trigger)];
    // A fixed moment or a lead counted from the end cannot be told as minutes before the start.
    if (ContentLines::parameter(line.params, "VALUE").compare("DATE-TIME", Qt::CaseInsensitive) ==
            0 ||
        ContentLines::parameter(line.params, "RELATED").compare("END", Qt::CaseInsensitive) == 0)
        return first;
    const std::optional<qint64> seconds = readDuration(line.value);
    if (!seconds)
        return first;
    first.trigger = trigger;
    // A trigger is negative before the start, a lead positive: -PT15M reads as -900 and gives a
    // lead of 900, so 15 minutes.
    first.minutes = minutesOfLead(-*seconds);
    return first;
}

EventDraft readDraft(const EventLines &event, ZoneTable &zones)
{
    // calendarKey is left empty, since the text does not say which calendar of the list it belongs
    // to. Without a readable DTSTART the draft's start is invalid.
    EventDraft draft;
    const auto text = [&event](int i) {
        return i >= 0 ? ContentLines::unescapeText(event.lines[size_t(i)].value) : QString();
    };
    draft.title = text(event.summary);
    draft.location = text(event.location);
    draft.notes = text(event.description);
    TimeValue start;
    if (const Line *line = event.at(event.dtstart))
        start = readTime(zones, line->params, line->value);
    draft.allDay = start.isDate;
    // The form shows local times; an all-day value is its date already.
    draft.start = start.isDate ? start.instant : start.instant.toLocalTime();
    QDateTime end;
    if (const Line *line = event.at(event.dtend)) {
        // DTEND is preferred; DURATION counts only where there is no DTEND line.
        end = readTime(zones, line->params, line->value).instant;
    } else if (const Line *length = event.at(event.duration)) {
        if (const std::optional<qint64> seconds = readDuration(length->value))
            end = start.instant.addSecs(*seconds);
    }
    if (draft.allDay) {
        // DTEND is the day after the last one, so a day is taken off. The maximum below covers
        // events whose DTEND equals their DTSTART, which would otherwise end before they begin.
        const QDate last = end.isValid() ? end.date().addDays(-1) : draft.start.date();
        draft.end = QDateTime(std::max(last, draft.start.date()), QTime(0, 0));
    } else {
        // A missing end, or one before the start, is shown as an event of no length.
        draft.end = end.isValid() && end >= draft.start ? end.toLocalTime() : draft.start;
    }
    draft.repeat = repeatOf(event, draft.start);
    draft.reminderMinutes = firstAlarm(event).minutes;
    return draft;
}

bool sameTimes(const EventDraft &a, const EventDraft &b)
{
    // For all-day drafts the time of day is ignored, so two that differ only there do not cause a
    // rewrite.
    if (a.allDay != b.allDay)
        return false;
    if (a.allDay)
        return a.start.date() == b.start.date() && a.end.date() == b.end.date();
    return a.start == b.start && a.end == b.end;
}

// ---- Rewriting one event's lines.

class Rewrite
{
public:
    // Keeps a reference to the event's lines, which must live until render() is done.
    explicit Rewrite(const EventLines &e)
        : event(e), replaced(e.lines.size()), after(e.lines.size())
    {}
    void replace(int i, const QByteArray &text) { replaced[size_t(i)] = text; }
    // An empty text is not the same as no text: render() writes nothing for the first and the
    // original bytes for the second.
    void drop(int i) { replaced[size_t(i)] = QByteArray(); }
    // Kept apart from the replacement, so text put after a line appears even if that line is
    // dropped or replaced later.
    void insertAfter(int i, const QByteArray &text) { after[size_t(i)] += text; }
    void addProperty(const QByteArray &text) { properties += text; }
    void addAlarm(const QByteArray &text) { alarms += text; }
    QByteArray render() const
    {
        QByteArray out;
        for (int i = 0; i < int(event.lines.size()); ++i) {
            // Collected properties go in ahead of collected alarms, and both ahead of the first
            // nested component, so an added alarm becomes the event's first one.
            if (i == event.propertiesEnd)
                out += properties + alarms;
            const auto &r = replaced[size_t(i)];
            if (r)
                out += *r;
            else
                out += event.lines[size_t(i)].raw;
            out += after[size_t(i)];
        }
        return out;
    }

private:
    const EventLines &event;
    std::vector<std::optional<QByteArray>> replaced;
    std::vector<QByteArray> after;
    QByteArray properties;
    QByteArray alarms;
};

void setText(Rewrite &rewrite, const EventLines &event, int index, const QByteArray &name,
             const QString &value, const QByteArray &eol)
{
    // With no such line a property is added, but not an empty one; clearing a text removes its
    // line altogether.
    if (index < 0) {
        if (!value.isEmpty())
            rewrite.addProperty(ContentLines::format(name, ContentLines::escapeText(value), eol));
        return;
    }
    if (value.isEmpty()) {
        rewrite.drop(index);
        return;
    }
    // An alternative representation would no longer say the same.
    const QByteArray params =
        ContentLines::withoutParameter(event.lines[size_t(index)].params, "ALTREP");
    // The remaining parameters, a LANGUAGE for example, are kept as written.
    rewrite.replace(index, ContentLines::format(event.lines[size_t(index)].name + params,
                                                ContentLines::escapeText(value), eol));
}

void setStamps(Rewrite &rewrite, const EventLines &event, const QDateTime &now,
               const QByteArray &eol)
{
    // SEQUENCE:4 becomes 5. A missing one counts as 0, as does one that is not a number, so both
    // become 1.
    if (const Line *line = event.at(event.sequence)) {
        rewrite.replace(
            event.sequence,
            ContentLines::format("SEQUENCE" + line->params,
                                 QByteArray::number(line->value.trimmed().toLongLong() + 1), eol));
    } else {
        rewrite.addProperty("SEQUENCE:1" + eol);
    }
    const QByteArray stamp = utcText(now);
    if (event.dtstamp >= 0)
        rewrite.replace(event.dtstamp, ContentLines::format("DTSTAMP", stamp, eol));
    else
        rewrite.addProperty(ContentLines::format("DTSTAMP", stamp, eol));
    if (event.lastModified >= 0)
        rewrite.replace(event.lastModified, ContentLines::format("LAST-MODIFIED", stamp, eol));
    else
        rewrite.addProperty(ContentLines::format("LAST-MODIFIED", stamp, eol));
}

// The rendered event, and the zone a VTIMEZONE may have to be added for. tzid is set only when the
// times were rewritten.
struct Edited
{
    QByteArray text;
    QByteArray tzid; // a zone the new times name, empty for none
};

// What to write: the fields of `wanted` the user changed from `before`, and
// what the event says now for the others. Without `before`, all of `wanted`.
EventDraft merged(const EventDraft &wanted, const EventDraft &before, const EventDraft &now)
{
    // An invalid start marks "no form state known". Creating an override or editing against a bare
    // draft then takes the wanted fields whole.
    if (!before.start.isValid())
        return wanted;
    EventDraft out = wanted;
    // If someone else renamed the event while the user only moved it, the title equals the one the
    // form opened with, so the new name survives next to the new times.
    if (wanted.title == before.title)
        out.title = now.title;
    if (wanted.location == before.location)
        out.location = now.location;
    if (wanted.notes == before.notes)
        out.notes = now.notes;
    // The all-day flag, start and end are taken over together; mixing old and new ones could give
    // an end before the start.
    if (sameTimes(wanted, before)) {
        out.allDay = now.allDay;
        out.start = now.start;
        out.end = now.end;
    }
    if (wanted.repeat == before.repeat)
        out.repeat = now.repeat;
    if (wanted.reminderMinutes == before.reminderMinutes)
        out.reminderMinutes = now.reminderMinutes;
    return out;
}

// The event's text with `asked` written over what it says now (only what
// changed from `before`, where that is set); `extra` adds lines.
Edited edit(const EventLines &event, const EventDraft &asked, const EventDraft &before,
            ZoneTable &zones, const QDateTime &now, const QByteArray &eol,
            const std::function<void(Rewrite &)> &extra = nullptr)
{
    // The wanted draft is compared with what the event says now, and a field that already agrees
    // keeps its line byte for byte.
    const EventDraft old = readDraft(event, zones);
    const EventDraft wanted = merged(asked, before, old);
    Rewrite rewrite(event);
    Edited edited;
    if (wanted.title != old.title)
        setText(rewrite, event, event.summary, "SUMMARY", wanted.title, eol);
    if (wanted.location != old.location)
        setText(rewrite, event, event.location, "LOCATION", wanted.location, eol);
    if (wanted.notes != old.notes)
        setText(rewrite, event, event.description, "DESCRIPTION", wanted.notes, eol);

    // The last line of the event's times, behind which a new rule is put. It is -1 for an event
    // without any.
    int timesLine = event.dtend >= 0      ? event.dtend
                    : event.duration >= 0 ? event.duration
                                          : event.dtstart;
    if (!sameTimes(wanted, old)) {
        const TimeLines times = timeLines(wanted, eol);
        edited.tzid = times.tzid;
        if (event.dtstart >= 0)
            rewrite.replace(event.dtstart, times.start);
        if (event.dtend >= 0) {
            // An event may not have both DTEND and DURATION, so a DURATION goes when DTEND is
            // written.
            rewrite.replace(event.dtend, times.end);
            if (event.duration >= 0)
                rewrite.drop(event.duration);
        } else if (event.duration >= 0) {
            // The DURATION line's place is taken by the new DTEND, so a length kept from before
            // cannot contradict the new times.
            rewrite.replace(event.duration, times.end);
        } else if (event.dtstart >= 0) {
            rewrite.insertAfter(event.dtstart, times.end);
        }
        if (event.dtstart < 0)
            rewrite.addProperty(times.start + times.end);
    }

    // Other stands for a rule the form cannot show, so the rule lines are left alone.
    const bool repeatKept =
        wanted.repeat < EventDraft::Repeat::Never || wanted.repeat >= EventDraft::Repeat::Other;
    if (!repeatKept && wanted.repeat != old.repeat) {
        // RRULE, RDATE and EXRULE all go, otherwise old dates would be added to those of the new
        // rule. For Never no rule follows.
        for (const int i : event.rules)
            rewrite.drop(i);
        const QByteArray rule = ruleText(wanted.repeat);
        if (!rule.isEmpty()) {
            if (timesLine >= 0)
                rewrite.insertAfter(timesLine, "RRULE:" + rule + eol);
            else
                rewrite.addProperty("RRULE:" + rule + eol);
        }
    }

    if (!isReminderKept(wanted.reminderMinutes) && wanted.reminderMinutes != old.reminderMinutes) {
        if (wanted.reminderMinutes == EventDraft::NoReminder) {
            // "No reminder" takes away every alarm, those the form could not show included.
            for (const auto &[first, last] : event.alarms) {
                for (int i = first; i <= last; ++i)
                    rewrite.drop(i);
            }
        } else if (const FirstAlarm first = firstAlarm(event); first.trigger >= 0) {
            // Only the trigger changes; the alarm's action and text stay, and so do further
            // alarms.
            rewrite.replace(first.trigger,
                            "TRIGGER:" + triggerText(wanted.reminderMinutes * 60) + eol);
        } else {
            // The first alarm cannot be rewritten, or there is none. The new one is placed ahead
            // of it, so that reading the event again finds the new one first.
            rewrite.addAlarm(alarmText(wanted.reminderMinutes, wanted.title, eol));
        }
    }
    if (extra)
        extra(rewrite);
    // Runs even if no field changed, because the extra step may have altered the event.
    setStamps(rewrite, event, now, eol);
    edited.text = rewrite.render();
    return edited;
}

// ---- Putting it together.

struct Splice
{
    // Offsets refer to the original text. Equal offsets insert, and an empty replacement deletes.
    qsizetype begin;
    qsizetype end;
    QByteArray with;
};

QByteArray spliced(QByteArrayView text, std::vector<Splice> splices)
{
    // Ranges must not overlap, as each gap is copied from the end of the one before. For 100
    // bytes, deleting 10 to 20 and inserting 3 bytes at 50 gives 100 - 10 + 3 = 93, the size
    // reserved.
    std::sort(splices.begin(), splices.end(),
              [](const Splice &a, const Splice &b) { return a.begin < b.begin; });
    QByteArray out;
    qsizetype size = text.size();
    for (const Splice &s : splices)
        size += s.with.size() - (s.end - s.begin);
    out.reserve(size);
    qsizetype at = 0;
    for (const Splice &s : splices) {
        out.append(text.sliced(at, s.begin - at));
        out.append(s.with);
        at = s.end;
    }
    out.append(text.sliced(at));
    return out;
}

bool isValidDraft(const EventDraft &draft)
{
    // A draft without an end is accepted, and so is an end equal to the start; an all-day one is
    // judged by its days.
    if (!draft.start.isValid())
        return false;
    if (!draft.end.isValid())
        return true;
    return draft.allDay ? draft.end.date() >= draft.start.date() : draft.end >= draft.start;
}

// Whether `event`'s RECURRENCE-ID is `occurrence`.
bool isOccurrence(const Located &event, const QDateTime &occurrence, ZoneTable &zones)
{
    if (!event.isOverride)
        return false;
    const TimeValue id = readTime(zones, event.recurrenceParams, event.recurrenceValue);
    if (!id.isValid())
        return false;
    // A date is matched by day. Timed values are matched as instants, so the same moment written
    // in another zone still counts.
    return id.isDate ? id.instant.date() == occurrence.date() : id.instant == occurrence;
}

// Where a new event goes: before the END:VCALENDAR of the last whole calendar.
qsizetype lastCalendarEnd(QByteArrayView text)
{
    // Gives the offset of the start of that line, so text inserted there stands before it; -1 when
    // there is none.
    PhysicalLines lines(text);
    QByteArrayView line;
    qsizetype at = 0, found = -1;
    while (lines.next(line)) {
        const QByteArrayView trimmed = PhysicalLines::trimmedEnd(line).trimmed();
        if (trimmed.compare("END:VCALENDAR", Qt::CaseInsensitive) == 0)
            found = at;
        at += line.size();
    }
    return found;
}

int lastClosedCalendar(const Body &body)
{
    // Searched from the end, to name the same calendar that lastCalendarEnd() points into; the
    // zone check before an insertion relies on that.
    for (int c = int(body.calendars.size()) - 1; c >= 0; --c) {
        if (body.calendars[size_t(c)].closed)
            return c;
    }
    return -1;
}

EventEditor::Result failure(EventEditor::Status status, const QString &problem)
{
    EventEditor::Result result;
    result.status = status;
    result.problem = problem;
    return result;
}

} // namespace

QByteArray EventEditor::productId()
{
    // Written only when apply() starts a calendar from an empty text.
    return "-//Datewick//Datewick " + QByteArray(DATEWICK_VERSION) + "//EN";
}

QString EventEditor::newUid()
{
    // A random UUID in its usual 36 characters, the braces left off.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

EventEditor::Result EventEditor::apply(const QByteArray &text, const EventChange &change,
                                       const QDateTime &now)
{
    // The scan holds views into text, so everything is read from the original, and the result is
    // put together from splices at the end.
    const Body body(text);
    const QByteArray eol = ContentLines::lineEndOf(text);
    const QByteArray uid = change.uid.toUtf8();
    ZoneTable zones;
    // Zones are compared by their exact TZID and only within the one calendar, as a definition in
    // another calendar of the text does not count.
    const auto needsZone = [&body](int calendar, const QByteArray &tzid) {
        return !tzid.isEmpty() && !body.zonesOf.value(calendar).contains(tzid);
    };
    const auto zoneText = [&](const QByteArray &tzid, const QTimeZone &zone) {
        return vtimezoneFor(zone, tzid, now.date().year(), eol);
    };
    // The two removing kinds carry no draft worth checking, so an empty one does not stop them.
    const bool timedChange = change.kind == EventChange::Kind::Create ||
                             change.kind == EventChange::Kind::Change ||
                             change.kind == EventChange::Kind::ChangeOccurrence;
    if (timedChange && !isValidDraft(change.draft))
        return failure(Status::Invalid, tr("The event ends before it starts."));

    Result result;
    result.uid = change.uid;
    std::vector<Splice> splices;

    if (change.kind == EventChange::Kind::Create) {
        if (result.uid.isEmpty())
            result.uid = newUid();
        const EventDraft &d = change.draft;
        const TimeLines times = timeLines(d, eol);
        const QByteArray stamp = utcText(now);
        QByteArray event = "BEGIN:VEVENT" + eol +
                           ContentLines::format("UID", result.uid.toUtf8(), eol) +
                           "DTSTAMP:" + stamp + eol + "CREATED:" + stamp + eol +
                           "LAST-MODIFIED:" + stamp + eol + "SEQUENCE:0" + eol;
        if (!d.title.isEmpty())
            event += ContentLines::format("SUMMARY", ContentLines::escapeText(d.title), eol);
        event += times.start + times.end;
        if (const QByteArray rule = ruleText(d.repeat); !rule.isEmpty())
            event += "RRULE:" + rule + eol;
        if (!d.location.isEmpty())
            event += ContentLines::format("LOCATION", ContentLines::escapeText(d.location), eol);
        if (!d.notes.isEmpty())
            event += ContentLines::format("DESCRIPTION", ContentLines::escapeText(d.notes), eol);
        // Neither NoReminder nor OtherReminder makes an alarm; a new event has no older alarms to
        // keep.
        if (d.reminderMinutes >= 0)
            event += alarmText(d.reminderMinutes, d.title, eol);
        event += "END:VEVENT" + eol;

        const QTimeZone zone = zoneOf(d);
        // An empty text becomes a whole new calendar, with the zone ahead of the event that names
        // it.
        if (text.trimmed().isEmpty()) {
            result.text = "BEGIN:VCALENDAR" + eol + "VERSION:2.0" + eol + "PRODID:" + productId() +
                          eol + "CALSCALE:GREGORIAN" + eol;
            if (!times.tzid.isEmpty())
                result.text += zoneText(times.tzid, zone);
            result.text += event + "END:VCALENDAR" + eol;
            return result;
        }
        const int calendar = lastClosedCalendar(body);
        const qsizetype at = lastCalendarEnd(text);
        // Both searches must succeed: one gives the zones already defined, the other the place to
        // insert.
        if (calendar < 0 || at < 0)
            return failure(Status::NotCalendar,
                           tr("The file holds no calendar to add the event to."));
        QByteArray added;
        if (needsZone(calendar, times.tzid))
            added += zoneText(times.tzid, zone);
        // Inserted just before END:VCALENDAR, with nothing replaced; every byte already there
        // stays.
        splices.push_back({at, at, added + event});
        result.text = spliced(text, std::move(splices));
        return result;
    }

    const std::vector<const Located *> found = body.withUid(uid);
    const Located *master = nullptr;
    // The master is the event without a RECURRENCE-ID, the one that carries the series' rules.
    for (const Located *event : found) {
        if (!event->isOverride) {
            master = event;
            break;
        }
    }
    // Only overrides may be present, for example when someone was invited to a single occurrence.
    // The first of them then stands in.
    const Located *anchor = master ? master : found.empty() ? nullptr : found.front();
    if (!anchor)
        return failure(Status::NotFound, tr("The event is no longer in the calendar."));
    // Must come before isOccurrence() and edit(), which turn stored times into instants through
    // this table.
    zones.beginCalendar(body.zonesOf.value(anchor->calendar));
    const Located *occurrence = nullptr;
    if (change.kind == EventChange::Kind::ChangeOccurrence ||
        change.kind == EventChange::Kind::RemoveOccurrence) {
        for (const Located *event : found) {
            if (isOccurrence(*event, change.occurrence, zones)) {
                occurrence = event;
                break;
            }
        }
        // Without an override of that date one can still be made from the master; with neither
        // there is nothing to work on.
        if (!occurrence && !master)
            return failure(Status::NotFound, tr("The event is no longer in the calendar."));
    }
    const auto replaceWith = [&](const Located *event, const Edited &edited) {
        QByteArray with = edited.text;
        // A zone the new times name is defined right before the event, so the calendar stays
        // complete in itself.
        if (needsZone(event->calendar, edited.tzid))
            with.prepend(zoneText(edited.tzid, zoneOf(change.draft)));
        splices.push_back({event->begin, event->end, with});
    };

    switch (change.kind) {
    case EventChange::Kind::Create:
        break;
    case EventChange::Kind::Change: {
        const Located *target = master ? master : anchor;
        const EventLines lines(body.textOf(*target));
        replaceWith(target, edit(lines, change.draft, change.before, zones, now, eol));
        // A series that no longer repeats has no occurrences to override.
        if (master && change.draft.repeat == EventDraft::Repeat::Never) {
            // Reached only with a master, which is then the edited event. Where an override was
            // edited in its place, deleting overrides would touch the same range twice.
            for (const Located *event : found) {
                if (event->isOverride)
                    splices.push_back({event->begin, event->end, QByteArray()});
            }
        }
        break;
    }
    case EventChange::Kind::ChangeOccurrence: {
        EventDraft wanted = change.draft;
        // An override stands for one occurrence and must not repeat by itself, whatever the form's
        // draft says of the series.
        wanted.repeat = EventDraft::Repeat::Never;
        if (occurrence) {
            replaceWith(occurrence, edit(EventLines(body.textOf(*occurrence)), wanted,
                                         change.before, zones, now, eol));
            break;
        }
        // A new override: the series' lines without its rules, at the occurrence's times.
        const EventLines series(body.textOf(*master));
        const Line *start = series.at(series.dtstart);
        if (!start)
            return failure(Status::NotFound, tr("The event is no longer in the calendar."));
        const TimeValue seriesStart = readTime(zones, start->params, start->value);
        // An all-day occurrence is brought to midnight, the form in which date values are read, so
        // that whole days can be counted.
        const QDateTime at = seriesStart.isDate ? QDateTime(change.occurrence.date(), QTime(0, 0))
                                                : change.occurrence;
        const qint64 shift = seriesStart.instant.secsTo(at);
        QByteArray base;
        for (int i = 0; i < int(series.lines.size()); ++i) {
            const Line &line = series.lines[size_t(i)];
            // The rules and exceptions belong to the series alone; copied into the override they
            // would make it a series too.
            const bool isRule = line.depth == 1 && (line.name == "RRULE" || line.name == "RDATE" ||
                                                    line.name == "EXRULE" || line.name == "EXDATE");
            if (isRule)
                continue;
            if (i == series.dtstart || i == series.dtend) {
                const TimeValue was = readTime(zones, line.params, line.value);
                // For a series starting 2 January 9:00 to 10:00 and the occurrence on 16 January,
                // the shift is 1209600 seconds and DTEND lands on 16 January 10:00. All-day values
                // move by days instead, because a day with a clock change does not have 86400
                // seconds.
                const QDateTime moved = seriesStart.isDate
                                            ? was.instant.addDays(seriesStart.instant.daysTo(at))
                                            : was.instant.addSecs(shift);
                base += ContentLines::format(line.name + line.params,
                                             sameForm(zones, moved, line.params, line.value), eol);
                if (i == series.dtstart) {
                    // RECURRENCE-ID is written in the form of the series' DTSTART: as a date, in
                    // the same zone, or without parameters for UTC and floating times. It holds
                    // the original start, even if the edit below moves the event.
                    QByteArray params =
                        ContentLines::parameter(line.params, "TZID").isEmpty()
                            ? QByteArray()
                            : ";TZID=" + ContentLines::parameter(line.params, "TZID");
                    if (seriesStart.isDate)
                        params = ";VALUE=DATE";
                    base += ContentLines::format("RECURRENCE-ID" + params,
                                                 sameForm(zones, at, line.params, line.value), eol);
                }
                continue;
            }
            base += line.raw;
            // Ensures that a last line without a line end does not run into whatever is put after
            // it.
            if (!line.raw.endsWith('\n'))
                base += eol;
        }
        // The copied lines already stand at the occurrence's times, so times the user left alone
        // come out as those of this occurrence and not of the series' first.
        const Edited edited = edit(EventLines(base), wanted, change.before, zones, now, eol);
        QByteArray with = edited.text;
        if (needsZone(master->calendar, edited.tzid))
            with.prepend(zoneText(edited.tzid, zoneOf(change.draft)));
        // Placed directly behind the master, which itself is not changed.
        splices.push_back({master->end, master->end, with});
        break;
    }
    case EventChange::Kind::RemoveOccurrence: {
        // Deleting the override is not enough: the rule would bring the plain occurrence back, so
        // the master gets an EXDATE as well where there is one.
        if (occurrence)
            splices.push_back({occurrence->begin, occurrence->end, QByteArray()});
        if (!master)
            break;
        const EventLines series(body.textOf(*master));
        const Line *start = series.at(series.dtstart);
        if (!start)
            break;
        const TimeValue seriesStart = readTime(zones, start->params, start->value);
        // The exception has to be written like DTSTART, as a date or in its zone, so that it names
        // the same start as the rule produces.
        QByteArray params;
        if (seriesStart.isDate)
            params = ";VALUE=DATE";
        else if (const QByteArray tzid = ContentLines::parameter(start->params, "TZID");
                 !tzid.isEmpty())
            params = ";TZID=" + tzid;
        const QDateTime at = seriesStart.isDate ? QDateTime(change.occurrence.date(), QTime(0, 0))
                                                : change.occurrence;
        const QByteArray exdate = ContentLines::format(
            "EXDATE" + params, sameForm(zones, at, start->params, start->value), eol);
        // The event's own draft is passed as the wanted one, so no field differs and the edit only
        // adds the EXDATE and renews the stamps.
        const EventDraft unchanged = readDraft(series, zones);
        // The new line goes behind the last exception, else behind the last rule, else behind the
        // start.
        const int after = !series.exdates.empty() ? series.exdates.back()
                          : !series.rules.empty() ? series.rules.back()
                                                  : series.dtstart;
        const Edited edited = edit(series, unchanged, EventDraft(), zones, now, eol,
                                   [&](Rewrite &rewrite) { rewrite.insertAfter(after, exdate); });
        splices.push_back({master->begin, master->end, edited.text});
        break;
    }
    case EventChange::Kind::Remove:
        // The series goes with all its overrides. Zone definitions stay, as other events may name
        // them.
        for (const Located *event : found)
            splices.push_back({event->begin, event->end, QByteArray()});
        break;
    }
    result.text = spliced(text, std::move(splices));
    return result;
}

std::optional<EventDraft> EventEditor::draftOf(const QByteArray &text, const QString &uid,
                                               const QDateTime &occurrence)
{
    const Body body(text);
    const std::vector<const Located *> found = body.withUid(uid.toUtf8());
    if (found.empty())
        return std::nullopt;
    ZoneTable zones;
    // As in apply(), the zones have to be known before any stored time is read.
    zones.beginCalendar(body.zonesOf.value(found.front()->calendar));
    const Located *master = nullptr;
    for (const Located *event : found) {
        // An override of the asked occurrence wins over the series. The loop does not stop at the
        // master, as the override may come after it.
        if (occurrence.isValid() && isOccurrence(*event, occurrence, zones))
            return readDraft(EventLines(body.textOf(*event)), zones);
        if (!event->isOverride && !master)
            master = event;
    }
    // With no series to derive it from, an occurrence without an override is not found. When no
    // occurrence was asked for, the first override is shown instead.
    if (!master)
        return occurrence.isValid()
                   ? std::nullopt
                   : std::optional(readDraft(EventLines(body.textOf(*found.front())), zones));
    EventDraft draft = readDraft(EventLines(body.textOf(*master)), zones);
    if (occurrence.isValid()) {
        // The series' draft is moved to the occurrence with its length kept: in days for an
        // all-day event, so that a clock change in between does not shift the last day, and in
        // seconds for a timed one.
        if (draft.allDay) {
            const qint64 days = draft.start.daysTo(draft.end);
            draft.start = QDateTime(occurrence.date(), QTime(0, 0));
            draft.end = draft.start.addDays(days);
        } else {
            const qint64 length = draft.start.secsTo(draft.end);
            draft.start = occurrence;
            draft.end = occurrence.addSecs(length);
        }
    }
    return draft;
}

QByteArray EventEditor::componentsOf(QByteArrayView text, const QString &uid)
{
    // The events' bytes joined in the order of the text, without the surrounding calendar or its
    // zones.
    const Body body(text);
    QByteArray out;
    for (const Located *event : body.withUid(uid.toUtf8()))
        out += body.textOf(*event);
    return out;
}

QStringList EventEditor::uids(QByteArrayView text)
{
    const Body body(text);
    QStringList list;
    // Each UID is listed once, where it first appears, so a series and its overrides give one
    // entry.
    for (const Located &event : body.events) {
        const QString uid = QString::fromUtf8(event.uid);
        if (!list.contains(uid))
            list << uid;
    }
    return list;
}

bool EventEditor::isOrganisedByOthers(QByteArrayView text, const QString &uid,
                                      const QStringList &ownAddresses)
{
    // Brings addresses to one form, in lower case and without the mailto prefix, so that both
    // sides compare equal however they are written.
    const auto bare = [](QByteArrayView address) {
        QByteArray a = address.trimmed().toByteArray().toLower();
        if (a.startsWith("mailto:"))
            a = a.sliced(7);
        return a;
    };
    QList<QByteArray> own;
    for (const QString &address : ownAddresses)
        own << bare(address.toUtf8());
    const Body body(text);
    bool organiser = false, ownOrganiser = false, attendees = false;
    for (const Located *event : body.withUid(uid.toUtf8())) {
        for (const Line &line : ContentLines::read(body.textOf(*event))) {
            // An e-mail alarm has ATTENDEE lines too, for its recipients; they sit at depth 2 and
            // do not make the event a meeting.
            if (line.depth != 1)
                continue;
            if (line.name == "ORGANIZER") {
                organiser = true;
                ownOrganiser = ownOrganiser || own.contains(bare(line.value));
            } else if (line.name == "ATTENDEE") {
                attendees = true;
            }
        }
    }
    // One own organiser line in the series or an override is enough to count the event as the
    // user's. Attendees without an organiser count as organised by others.
    if (ownOrganiser)
        return false;
    return organiser || attendees;
}
