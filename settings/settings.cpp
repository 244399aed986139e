#include "settings/settings.h"

#include <QFile>

#include "settings/passwordsealing.h"

namespace {

// The file will hold the sealed password: it is made readable by its owner
// alone before anything is written to it. QSettings keeps the permissions of
// a file that exists.
void createPrivateFile(const QString &fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        file.close();
}

} // namespace

Settings::Settings(const QString &fileName) : QSettings(fileName, QSettings::IniFormat)
{
    if (!QFile::exists(fileName)) {
        createPrivateFile(fileName);
        writeDefaults();
    }
}

void Settings::writeDefaults()
{
    setValue(QStringLiteral("Calendar/Position"), QPoint(10, 10));
    setValue(QStringLiteral("Calendar/Size"), QSize(350, 250));
    setValue(QStringLiteral("Google/Username"), QString());
    setValue(QStringLiteral("Google/Password"), QString());
    setValue(QStringLiteral("Google/IsRemembered"), false);
    setValue(QStringLiteral("Connection/ProxyType"), 2);
    setValue(QStringLiteral("Connection/ProxyAddress"), QString());
    setValue(QStringLiteral("Connection/ProxyPort"), 0);
    // No event loop runs yet to write them, so a first run would otherwise
    // find its defaults on disk only at exit.
    sync();
}

QPoint Settings::calendarPosition()
{
    return settings.value(QStringLiteral("Calendar/Position")).toPoint();
}

void Settings::setCalendarPosition(const QPoint &position)
{
    settings.setValue(QStringLiteral("Calendar/Position"), position);
}

QSize Settings::calendarSize()
{
    return settings.value(QStringLiteral("Calendar/Size")).toSize();
}

void Settings::setCalendarSize(const QSize &size)
{
    settings.setValue(QStringLiteral("Calendar/Size"), size);
}

QString Settings::username()
{
    return settings.value(QStringLiteral("Google/Username")).toString();
}

void Settings::setUsername(const QString &username)
{
    settings.setValue(QStringLiteral("Google/Username"), username);
}

QString Settings::password()
{
    return unsealPassword(settings.value(QStringLiteral("Google/Password")).toString());
}

void Settings::setPassword(const QString &password)
{
    settings.setValue(QStringLiteral("Google/Password"), sealPassword(password));
}

bool Settings::isRemembered()
{
    return settings.value(QStringLiteral("Google/IsRemembered")).toBool();
}

void Settings::setRemembered(bool remembered)
{
    settings.setValue(QStringLiteral("Google/IsRemembered"), remembered);
}

unsigned int Settings::proxyType()
{
    return settings.value(QStringLiteral("Connection/ProxyType")).toUInt();
}

void Settings::setProxyType(int type)
{
    settings.setValue(QStringLiteral("Connection/ProxyType"), type);
}

QString Settings::proxyAddress()
{
    return settings.value(QStringLiteral("Connection/ProxyAddress")).toString();
}

void Settings::setProxyAddress(const QString &address)
{
    settings.setValue(QStringLiteral("Connection/ProxyAddress"), address);
}

quint16 Settings::proxyPort()
{
    return static_cast<quint16>(settings.value(QStringLiteral("Connection/ProxyPort")).toUInt());
}

void Settings::setProxyPort(quint16 port)
{
    settings.setValue(QStringLiteral("Connection/ProxyPort"), int(port));
}

QString Settings::sourceKind()
{
    const QString kind = settings.value(QStringLiteral("Source/Kind")).toString();
    return kind.isEmpty() ? QStringLiteral("google") : kind;
}

void Settings::setSourceKind(const QString &kind)
{
    settings.setValue(QStringLiteral("Source/Kind"), kind);
}

QString Settings::sourceAddress()
{
    return settings.value(QStringLiteral("Source/Address")).toString();
}

void Settings::setSourceAddress(const QString &address)
{
    settings.setValue(QStringLiteral("Source/Address"), address);
}

QString Settings::sourceUsername()
{
    return settings.value(QStringLiteral("Source/Username")).toString();
}

void Settings::setSourceUsername(const QString &username)
{
    settings.setValue(QStringLiteral("Source/Username"), username);
}

QString Settings::sourcePassword()
{
    return unsealPassword(settings.value(QStringLiteral("Source/Password")).toString());
}

void Settings::setSourcePassword(const QString &password)
{
    settings.setValue(QStringLiteral("Source/Password"), sealPassword(password));
}

bool Settings::isSourceRemembered()
{
    return settings.value(QStringLiteral("Source/IsRemembered")).toBool();
}

void Settings::setSourceRemembered(bool remembered)
{
    settings.setValue(QStringLiteral("Source/IsRemembered"), remembered);
}

bool Settings::timedEvents()
{
    return settings.value(QStringLiteral("Source/TimedEvents")).toBool();
}

void Settings::setTimedEvents(bool timed)
{
    settings.setValue(QStringLiteral("Source/TimedEvents"), timed);
}
