#pragma once

#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QString>

// The one store of everything the program keeps between runs ("Settings.ini" in
// the working directory). Every value is read and written through the static
// accessors, which work on the process-wide instance `settings`.
class Settings : public QSettings
{
    Q_OBJECT

public:
    explicit Settings(const QString &fileName);

    static QPoint calendarPosition();
    static void setCalendarPosition(const QPoint &position);
    static QSize calendarSize();
    static void setCalendarSize(const QSize &size);
    static QString username();
    static void setUsername(const QString &username);
    static QString password();
    static void setPassword(const QString &password);
    static bool isRemembered();
    static void setRemembered(bool remembered);
    static unsigned int proxyType();
    static void setProxyType(int type);
    static QString proxyAddress();
    static void setProxyAddress(const QString &address);
    static quint16 proxyPort();
    static void setProxyPort(quint16 port);

    // The calendar the window shows: "google" (the classic account above),
    // "caldav" or "ical". A file without the key reads as "google".
    static QString sourceKind();
    static void setSourceKind(const QString &kind);
    static QString sourceAddress();
    static void setSourceAddress(const QString &address);
    static QString sourceUsername();
    static void setSourceUsername(const QString &username);
    // Sealed as the account password is.
    static QString sourcePassword();
    static void setSourcePassword(const QString &password);
    static bool isSourceRemembered();
    static void setSourceRemembered(bool remembered);
    static bool timedEvents();
    static void setTimedEvents(bool timed);

private:
    void writeDefaults();
};

extern Settings settings;
