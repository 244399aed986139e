#include "model/timetext.h"

#include <QRegularExpression>

namespace TimeText {

QString minuteFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The seconds with the separator before them, and any fraction after.
    static const QRegularExpression seconds(QStringLiteral("[:.,]?s{1,2}(?:[.,]z+)?"));
    format.remove(seconds);
    return format.trimmed();
}

QString shortTime(const QLocale &locale, const QTime &time)
{
    return locale.toString(time, minuteFormat(locale));
}

} // namespace TimeText
