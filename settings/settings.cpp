#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// An existing file may have been made readable by others (a copy, an editor, a
// umask): it loses that before it holds a sealed password. QSettings keeps the
// permissions of a file it rewrites.
bool keepFromOthers(const QString &fileName, QString &problem)
{
#ifdef Q_OS_UNIX
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QFile file(fileName);
    if (!file.exists()) {
        createPrivateFile(fileName);
        return true;
    }
    const QFile::Permissions permissions = file.permissions();
    if (!(permissions & others))
        return true;
    if (file.setPermissions(permissions & ~others))
        return true;
    problem = Settings::tr("%1 can be read by other users and cannot be made private (%2), so "
                           "the password is not stored in it. Make it yours alone: chmod 600 %1")
                  .arg(fileName, file.errorString());
    return false;
#else
    Q_UNUSED(fileName);
    Q_UNUSED(problem);
    return true;
#endif
}

// The password stored sealed under `key`; empty when it cannot be read back.
QString unsealedValue(const QString &key)
{
    QString problem;
    const QString password = unsealPassword(settings.value(key).toString(), &problem);
    return problem.isEmpty() ? password : QString();
}

// Stores `password` sealed under `key`, or nothing when the file cannot be
// kept from other users; `problem` says why it was not stored.
bool storeSealed(const QString &key, const QString &password, QString *problem)
{
    QString why;
    const QString sealed = sealPassword(password, &why);
    if (!sealed.isEmpty() && !keepFromOthers(settings.fileName(), why))
        settings.setValue(key, QString());
    else
        settings.setValue(key, sealed);
    if (problem)
        *problem = why;
    return why.isEmpty();
}

} // namespace

Settings::Settings(const QString &fileName, bool createMissing)
    : QSettings(fileName, QSettings::IniFormat)
{
    if (createMissing && !QFile::exists(fileName)) {
        createPrivateFile(fileName);
        writeDefaults();
    }
}

void Settings::writeDefaults()
{
    setValue(QStringLiteral("Calendar/Position"), defaultCalendarPosition);
    setValue(QStringLiteral("Calendar/Size"), defaultCalendarSize);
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

// A file without them (written by hand, or one that could never be saved)
// opens the window where and as large as a first run does.
QPoint Settings::calendarPosition()
{
    const QVariant value = settings.value(QStringLiteral("Calendar/Position"));
    return value.isValid() ? value.toPoint() : defaultCalendarPosition;
}

void Settings::setCalendarPosition(const QPoint &position)
{
    settings.setValue(QStringLiteral("Calendar/Position"), position);
}

QSize Settings::calendarSize()
{
    const QSize size = settings.value(QStringLiteral("Calendar/Size")).toSize();
    return size.isValid() ? size : defaultCalendarSize;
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
    return unsealedValue(QStringLiteral("Google/Password"));
}

bool Settings::setPassword(const QString &password, QString *problem)
{
    return storeSealed(QStringLiteral("Google/Password"), password, problem);
}

QString Settings::passwordProblem()
{
    const QString sealed = settings.value(QStringLiteral("Google/Password")).toString();
    if (sealed.trimmed().isEmpty())
        return tr("No password is stored.");
    QString problem;
    unsealPassword(sealed, &problem);
    return problem;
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
    return unsealedValue(QStringLiteral("Source/Password"));
}

bool Settings::setSourcePassword(const QString &password, QString *problem)
{
    return storeSealed(QStringLiteral("Source/Password"), password, problem);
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

QString Settings::writeProblem()
{
    const QFileInfo file(settings.fileName());
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    if (file.isDir())
        return tr("%1 is a folder, not a file").arg(path);
    if (file.exists() && !file.isWritable())
        return tr("%1 is read-only").arg(path);
    // Every save writes a new file beside the old one and renames it, so the
    // folder must take new files even when Settings.ini exists.
    const QFileInfo folder(file.absolutePath());
    if (!folder.isWritable())
        return tr("the folder %1 is read-only")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (settings.status() == QSettings::AccessError)
        return tr("%1 could not be written").arg(path);
    return QString();
}
