/*
 * Turns the properties of a libical event into display texts. One pass over the properties fills
 * the fields, and the recurrence rule is put into translated words by the helpers above the class
 * methods. After the pass the online meeting place falls back from the standard property to the
 * Google one and then to a link in the location, which is why that choice waits until every
 * property has been seen. The result is dropped when no displayable field was filled.
 */
#include "model/eventdetails.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUtf8StringView>

#include <libical/ical.h>

namespace {

QString tr(const char *text, int n = -1)
{
    // An n of -1 tells Qt that the text has no number; any other value replaces %n and picks the
    // plural form.
    return QCoreApplication::translate("EventDetails", text, nullptr, n);
}

// Older producers write their code page; Latin-1 keeps such texts readable.
QString textOf(const char *value)
{
    if (!value)
        return QString();
    const QByteArrayView text(value);
    return QUtf8StringView(text).isValidUtf8() ? QString::fromUtf8(text)
                                               : QString::fromLatin1(text);
}

// libical counts weekdays from Sunday (1), Qt from Monday (1).
int qtDay(icalrecurrencetype_weekday day)
{
    // Sunday, 1, gives (1 + 5) % 7 + 1 = 7; Monday, 2, gives 1.
    return (int(day) + 5) % 7 + 1;
}

QString weekdays(const icalrecurrencetype &recur, const QLocale &locale)
{
    QStringList names;
    // libical ends the list with a marker value unless the array is full, so both ends are tested.
    // A position such as "second" in an entry is not shown.
    for (int i = 0; i < ICAL_BY_DAY_SIZE && recur.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        names.append(locale.dayName(qtDay(icalrecurrencetype_day_day_of_week(recur.by_day[i]))));
    return names.join(QLatin1String(", "));
}

QString ordinalWeekday(short encoded, const QLocale &locale)
{
    const QString day = locale.dayName(qtDay(icalrecurrencetype_day_day_of_week(encoded)));
    // The short packs a weekday with its position in the month. Positions without a phrase, such
    // as 0 for every such weekday or 5, give an empty text, and the caller then says just "every
    // month".
    switch (icalrecurrencetype_day_position(encoded)) {
    case 1:
        return tr("every month on the first %1").arg(day);
    case 2:
        return tr("every month on the second %1").arg(day);
    case 3:
        return tr("every month on the third %1").arg(day);
    case 4:
        return tr("every month on the fourth %1").arg(day);
    case -1:
        return tr("every month on the last %1").arg(day);
    default:
        return QString();
    }
}

QString repetitionOf(const icalrecurrencetype &recur, const QLocale &locale)
{
    // An interval below 1 is read as 1, so the words never say "every 0 days".
    const int every = std::max<int>(1, recur.interval);
    const bool hasDays = recur.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX;
    QString words;
    switch (recur.freq) {
    case ICAL_DAILY_RECURRENCE:
        words = every == 1 ? tr("every day") : tr("every %n days", every);
        break;
    case ICAL_WEEKLY_RECURRENCE:
        if (hasDays)
            words = (every == 1 ? tr("every week on %1") : tr("every %n weeks on %1", every))
                        .arg(weekdays(recur, locale));
        else
            words = every == 1 ? tr("every week") : tr("every %n weeks", every);
        break;
    case ICAL_MONTHLY_RECURRENCE:
        // Only a rule with exactly one weekday or one day of the month gets the precise phrase;
        // the second array entry being the end marker proves there is just one.
        if (every == 1 && hasDays && recur.by_day[1] == ICAL_RECURRENCE_ARRAY_MAX)
            words = ordinalWeekday(recur.by_day[0], locale);
        else if (every == 1 && recur.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX &&
                 recur.by_month_day[1] == ICAL_RECURRENCE_ARRAY_MAX)
            words = recur.by_month_day[0] == -1
                        ? tr("every month on its last day")
                        : tr("every month on day %1").arg(locale.toString(recur.by_month_day[0]));
        if (words.isEmpty())
            words = every == 1 ? tr("every month") : tr("every %n months", every);
        break;
    case ICAL_YEARLY_RECURRENCE:
        words = every == 1 ? tr("every year") : tr("every %n years", every);
        break;
    case ICAL_HOURLY_RECURRENCE:
        words = tr("every %n hours", every);
        break;
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_SECONDLY_RECURRENCE:
        words = tr("several times an hour");
        break;
    default:
        return QString();
    }
    // A count is looked at before an end date, so a rule holding both is shown with its count. The
    // number goes in through %n and the phrase through %1 afterwards.
    if (recur.count > 0)
        return tr("%1, %n times", recur.count).arg(words);
    if (!icaltime_is_null_time(recur.until)) {
        // Only the date of UNTIL is shown, as written and without conversion to the local zone.
        const QDate until(recur.until.year, recur.until.month, recur.until.day);
        if (until.isValid())
            return tr("%1, until %2").arg(words, locale.toString(until, QLocale::ShortFormat));
    }
    return words;
}

} // namespace

QString EventDetails::firstLink(const QString &text)
{
    // Static, so the pattern is compiled once. A link ends at white space, an angle bracket or a
    // double quote.
    static const QRegularExpression link(QStringLiteral("https?://[^\\s<>\"]+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = link.match(text);
    if (!match.hasMatch())
        return QString();
    // The match runs on to the next blank, so a link closing a sentence in brackets drags ")."
    // along; the loop takes such characters off one by one.
    QString found = match.captured();
    // Punctuation after an address belongs to the sentence around it.
    while (!found.isEmpty() && QStringLiteral(".,;:!?)]").contains(found.back()))
        found.chop(1);
    return found;
}

std::shared_ptr<EventDetails> EventDetails::read(icalcomponent *event)
{
    auto details = std::make_shared<EventDetails>();
    const QLocale locale = QLocale::system();
    QString googleConference;
    bool any = false;
    int rules = 0;
    // libical keeps the position of this walk inside the component, so nothing in the loop may
    // start another property walk on the same event. Properties of nested alarms are not visited.
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_UID_PROPERTY:
            // The first UID with any text wins; the text fields below follow the same rule.
            if (details->uid.isEmpty())
                details->uid = textOf(icalproperty_get_uid(p));
            break;
        case ICAL_LOCATION_PROPERTY:
            if (details->location.isEmpty())
                details->location = textOf(icalproperty_get_location(p)).trimmed();
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            if (details->description.isEmpty())
                details->description = textOf(icalproperty_get_description(p)).trimmed();
            break;
        case ICAL_URL_PROPERTY:
            if (details->url.isEmpty())
                details->url = textOf(icalproperty_get_url(p)).trimmed();
            break;
        case ICAL_CONFERENCE_PROPERTY:
            if (details->conference.isEmpty())
                details->conference = textOf(icalproperty_get_conference(p)).trimmed();
            break;
        case ICAL_DTSTART_PROPERTY: {
            const icaltimetype start = icalproperty_get_dtstart(p);
            icalparameter *tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            // A date has no zone and a UTC time needs none, so a TZID is kept only for the
            // remaining timed starts.
            if (!start.is_date && !icaltime_is_utc(start) && tzid && icalparameter_get_tzid(tzid))
                details->zone = QByteArray(icalparameter_get_tzid(tzid));
            break;
        }
        case ICAL_RRULE_PROPERTY:
            // The first rule replaces words an earlier RDATE may have set, while an RDATE fills in
            // only where nothing stands. Either order of the two properties therefore shows the
            // rule.
            if (++rules == 1)
                details->repetition = repetitionOf(icalproperty_get_rrule(p), locale);
            else
                details->repetition = tr("on several rules");
            break;
        case ICAL_RDATE_PROPERTY:
            if (details->repetition.isEmpty())
                details->repetition = tr("on several dates");
            break;
        case ICAL_X_PROPERTY: {
            const char *name = icalproperty_get_x_name(p);
            // Held aside rather than stored at once, because a CONFERENCE property may still
            // follow and takes precedence.
            if (name && qstricmp(name, "X-GOOGLE-CONFERENCE") == 0 && googleConference.isEmpty())
                googleConference = textOf(icalproperty_get_x(p)).trimmed();
            break;
        }
        default:
            break;
        }
    }
    if (details->conference.isEmpty())
        details->conference = googleConference;
    if (details->conference.isEmpty())
        details->conference = firstLink(details->location);
    any = !details->location.isEmpty() || !details->description.isEmpty() ||
          !details->url.isEmpty() || !details->conference.isEmpty() ||
          !details->zone.isEmpty() || !details->repetition.isEmpty();
    return any ? details : nullptr;
}
