#include "sources/calendarproperties.h"

#include <QRegularExpression>

#include "model/calendardata.h"

namespace {

// The header of a calendar is a few lines; a body without a component soon
// is not worth scanning further.
constexpr qsizetype headerLimit = 64 * 1024;

} // namespace

QColor CalendarProperties::color(const QString &text)
{
    const QString value = text.trimmed();
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$"));
    if (hex.match(value).hasMatch()) {
        // Fully transparent is no colour at all: the calendar gets one of the palette's.
        if (value.size() == 9 && value.right(2) == QLatin1String("00"))
            return QColor();
        return QColor(value.left(7));
    }
    static const QRegularExpression name(QStringLiteral("^[A-Za-z]+$"));
    if (name.match(value).hasMatch() && QColor::isValidColorName(value.toLower()))
        return QColor::fromString(value.toLower());
    return QColor();
}

EventSource::Calendar CalendarProperties::read(const QByteArray &body)
{
    EventSource::Calendar found;
    QString wrName;
    QString name;
    QColor appleColor;
    QColor color;
    const QByteArray head = body.left(headerLimit);
    // Unfolded: a line that begins with a space or a tab goes on the one before.
    QList<QByteArray> lines;
    for (const QByteArray &raw : head.split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        // Only the folding character itself is dropped: "NAME:Wo" followed by " rk" gives
        // "NAME:Work".
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else
            lines << line;
    }
    bool inCalendar = false;
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        QByteArray property = line.left(colon);
        // Parameters are cut off: "NAME;LANGUAGE=en:Team" is the property NAME with the value
        // Team.
        const qsizetype semicolon = property.indexOf(';');
        if (semicolon >= 0)
            property.truncate(semicolon);
        property = property.trimmed().toUpper();
        const QString value = QString::fromUtf8(line.mid(colon + 1));
        if (property == "BEGIN") {
            if (value.trimmed().compare(QLatin1String("VCALENDAR"), Qt::CaseInsensitive) == 0) {
                inCalendar = true;
                continue;
            }
            break;
        }
        if (!inCalendar)
            continue;
        // The first usable value of each property wins; a colour that cannot be read leaves its
        // place open for a later line.
        if (property == "X-WR-CALNAME" && wrName.isEmpty())
            wrName = CalendarData::plainText(value);
        else if (property == "NAME" && name.isEmpty())
            name = CalendarData::plainText(value);
        else if (property == "X-APPLE-CALENDAR-COLOR" && !appleColor.isValid())
            appleColor = CalendarProperties::color(value);
        else if (property == "COLOR" && !color.isValid())
            color = CalendarProperties::color(value);
    }
    found.name = wrName.isEmpty() ? name : wrName;
    found.color = appleColor.isValid() ? appleColor : color;
    return found;
}
