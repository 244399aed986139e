#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// Times as the window and its popups write them: the locale's short format
// to the minute. Some locales' short format carries seconds (the C locale's
// "HH:mm:ss"), which a clock turned once a minute would show standing still.
namespace TimeText {

// The locale's short time format without its seconds.
QString minuteFormat(const QLocale &locale);
QString shortTime(const QLocale &locale, const QTime &time);

} // namespace TimeText
