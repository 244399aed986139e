/*
 * Reads and writes the user's choices through Settings, with no copy kept here, so a changed value
 * shows at the next read. Numbers are held to their range both when read and when written, since
 * the file can be edited by hand; words that are not understood give the default.
 */
#include "preferences/preferences.h"

#include <QLocale>

#include "settings/settings.h"

namespace {

// Getter and setter share these keys; renaming one would lose the value users have stored.
const QString idleOpacityKey = QStringLiteral("Preferences/IdleOpacity");
const QString weekStartKey = QStringLiteral("Preferences/FirstDayOfWeek");
const QString weekNumbersKey = QStringLiteral("Preferences/WeekNumbers");
const QString refreshKey = QStringLiteral("Preferences/RefreshMinutes");
const QString remindersKey = QStringLiteral("Preferences/Reminders");
const QString leadKey = QStringLiteral("Preferences/ReminderLeadMinutes");

// A hand-edited number outside the range is taken at the nearest end; one
// that is no number at all reads as the default.
int boundedNumber(const QString &key, int fallback, int low, int high)
{
    bool ok = false;
    // A missing key gives an empty text, which fails to parse and so takes the fallback. For the
    // reminder lead, "-5" becomes 0; for the refresh, "abc" becomes 60.
    const int value = Settings::instance().value(key).toString().trimmed().toInt(&ok);
    return ok ? qBound(low, value, high) : fallback;
}

bool flag(const QString &key, bool fallback)
{
    // Only the two words count, in any case and with blanks around them; "1" or "yes" gives the
    // fallback.
    const QString text = Settings::instance().value(key).toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

} // namespace

int Preferences::idleOpacity()
{
    return boundedNumber(idleOpacityKey, minimumIdleOpacity, minimumIdleOpacity,
                         maximumIdleOpacity);
}

void Preferences::setIdleOpacity(int percent)
{
    Settings::instance().setValue(idleOpacityKey,
                                  qBound(minimumIdleOpacity, percent, maximumIdleOpacity));
}

Preferences::WeekStart Preferences::weekStart()
{
    const QString text = Settings::instance().value(weekStartKey).toString().trimmed().toLower();
    if (text == QLatin1String("sunday"))
        return SundayFirst;
    if (text == QLatin1String("locale"))
        return LocaleFirst;
    // Also the answer for a missing or unknown word.
    return MondayFirst;
}

void Preferences::setWeekStart(WeekStart start)
{
    // Indexed by the enum's value, so the order must follow WeekStart, and the words must be those
    // weekStart() compares with.
    static const char *const names[] = {"monday", "sunday", "locale"};
    Settings::instance().setValue(weekStartKey, QString::fromLatin1(names[start]));
}

Qt::DayOfWeek Preferences::firstDayOfWeek()
{
    switch (weekStart()) {
    case SundayFirst:
        return Qt::Sunday;
    case LocaleFirst:
        // Asked anew at each call, not stored.
        return QLocale::system().firstDayOfWeek();
    case MondayFirst:
        break;
    }
    return Qt::Monday;
}

bool Preferences::weekNumbersShown()
{
    return flag(weekNumbersKey, true);
}

void Preferences::setWeekNumbersShown(bool shown)
{
    Settings::instance().setValue(weekNumbersKey, shown);
}

int Preferences::refreshMinutes()
{
    return boundedNumber(refreshKey, 60, minimumRefreshMinutes, maximumRefreshMinutes);
}

void Preferences::setRefreshMinutes(int minutes)
{
    Settings::instance().setValue(refreshKey,
                                  qBound(minimumRefreshMinutes, minutes, maximumRefreshMinutes));
}

bool Preferences::remindersEnabled()
{
    return flag(remindersKey, true);
}

void Preferences::setRemindersEnabled(bool enabled)
{
    Settings::instance().setValue(remindersKey, enabled);
}

int Preferences::reminderLeadMinutes()
{
    // Zero is both the default and the lower end, so a lead is never negative.
    return boundedNumber(leadKey, 0, 0, maximumLeadMinutes);
}

void Preferences::setReminderLeadMinutes(int minutes)
{
    Settings::instance().setValue(leadKey, qBound(0, minutes, maximumLeadMinutes));
}
