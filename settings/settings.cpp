#include "settings/settings.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "settings/passwordsealing.h"
#include "settings/safefile.h"

namespace {

// The file will hold the sealed password: it is made readable by its owner
// alone before anything is written to it.
void createPrivateFile(const QString &fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        file.close();
}

// An existing file may have been made readable by others (a copy, an editor, a
// umask): it loses that before it holds a sealed password. A save keeps the
// permissions of the file it replaces.
bool keepFromOthers(const QString &fileName, QString &problem)
{
#ifdef Q_OS_UNIX
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // A file not used is not written either, nor made private through a link.
    if (Settings::isFileRefused())
        return true;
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
    const QString password = unsealPassword(Settings::instance().value(key).toString(), &problem);
    return problem.isEmpty() ? password : QString();
}

// Stores `password` sealed under `key`, or nothing when the file cannot be
// kept from other users; `problem` says why it was not stored.
bool storeSealed(const QString &key, const QString &password, QString *problem)
{
    QString why;
    const QString sealed = sealPassword(password, &why);
    if (!sealed.isEmpty() && !keepFromOthers(Settings::instance().fileName(), why))
        Settings::instance().setValue(key, QString());
    else
        Settings::instance().setValue(key, sealed);
    if (problem)
        *problem = why;
    return why.isEmpty();
}

// Compares what the values mean, not how they are held: a number set is the
// same value as the text it reads back as.
QString canonical(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QLatin1Char('s') + value.toString();
    default:
        break;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return QLatin1Char('v') + QString::fromLatin1(bytes.toBase64());
}

QMap<QString, QString> valuesOf(const QSettings &store)
{
    QMap<QString, QString> values;
    const QStringList keys = store.allKeys();
    for (const QString &key : keys)
        values.insert(key, canonical(store.value(key)));
    return values;
}

// QSettings works on a file of this name, which cannot exist or be made: it
// holds the values in memory only, and the store writes the file itself.
const QString inMemory = QStringLiteral(":/datewick-in-memory/Settings.ini");

} // namespace

Settings::Settings(const QString &fileName, bool createMissing, const QString &refused)
    : QSettings(inMemory, QSettings::IniFormat), path(fileName), writable(createMissing),
      refusal(refused)
{
    Q_ASSERT(!opened);
    opened = this;
    if (!refusal.isEmpty()) {
        writeDefaults();
        return;
    }
    if (!load() && refusal.isEmpty() && createMissing)
        writeDefaults();
    // Used or not, a file refused is run with the defaults.
    if (!refusal.isEmpty())
        writeDefaults();
}

Settings *Settings::opened = nullptr;

Settings::~Settings()
{
    commit();
    opened = nullptr;
}

Settings &Settings::instance()
{
    if (!opened)
        qFatal("Datewick: the settings are used before they are opened");
    return *opened;
}

QString Settings::fileName() const
{
    return path;
}

void Settings::sync()
{
    commit();
    // Changed by someone else meanwhile: read again, as QSettings would.
    const QFileInfo file(path);
    if (refusal.isEmpty() && file.exists() &&
        (file.lastModified() != stamp || file.size() != stampSize))
        load();
}

bool Settings::isFileRefused()
{
    return !instance().refusal.isEmpty();
}

bool Settings::event(QEvent *event)
{
    // QSettings saves what was set here; only in memory, then the file.
    const bool handled = QSettings::event(event);
    if (event->type() == QEvent::UpdateRequest)
        commit();
    return handled;
}

bool Settings::load()
{
    QByteArray bytes;
    QString why;
    // What the file holds is checked before QSettings reads it: not a link of
    // someone else's, no FIFO, device or folder, and no more than the cap.
    const SafeFile::Status status = SafeFile::read(path, sizeCap, &bytes, &why);
    if (status == SafeFile::Status::Missing)
        return false;
    if (status != SafeFile::Status::Done) {
        // A folder of that name is told as before; either way it is left alone.
        if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
            refusal = why;
        return false;
    }
    clear();
    QSettings file(path, QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    for (const QString &key : keys)
        QSettings::setValue(key, file.value(key));
    saved = valuesOf(*this);
    const QFileInfo info(path);
    stamp = info.lastModified();
    stampSize = info.size();
    return true;
}

void Settings::commit()
{
    if (!writable || !refusal.isEmpty())
        return;
    const QMap<QString, QString> values = valuesOf(*this);
    if (values == saved && QFile::exists(path))
        return;
    const QFileInfo file(path);
    // A file made read-only is meant to stay as it is.
    if (file.exists() && !file.isDir() && !file.isWritable()) {
        failure = tr("%1 is read-only").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        return;
    }

    // QSettings writes the text, into a private scratch folder. Its own save
    // does not notice every failed write, so what it wrote is read back and
    // compared before it goes anywhere near the file.
    QByteArray text;
    bool whole = false;
    for (const QString &base : {QDir::tempPath(), file.absolutePath()}) {
        QTemporaryDir scratch(base + QStringLiteral("/.datewick-XXXXXX"));
        if (!scratch.isValid())
            continue;
        const QString draft = scratch.filePath(QStringLiteral("Settings.ini"));
        {
            QSettings writer(draft, QSettings::IniFormat);
            for (auto value = values.cbegin(); value != values.cend(); ++value)
                writer.setValue(value.key(), QSettings::value(value.key()));
            writer.sync();
            if (writer.status() != QSettings::NoError)
                continue;
        }
        QString ignored;
        if (SafeFile::read(draft, sizeCap, &text, &ignored) != SafeFile::Status::Done)
            continue;
        whole = valuesOf(QSettings(draft, QSettings::IniFormat)) == values;
        if (whole)
            break;
    }
    if (!whole) {
        failure =
            tr("%1 could not be written").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        return;
    }
    writeFile(text, values);
}

void Settings::writeFile(const QByteArray &text, const QMap<QString, QString> &values)
{
    QString why;
    if (SafeFile::write(path, text, SafeFile::Mode::KeepExisting, &why) != SafeFile::Status::Done) {
        failure = why;
        return;
    }
    failure.clear();
    saved = values;
    const QFileInfo written(path);
    stamp = written.lastModified();
    stampSize = written.size();
}

void Settings::writeDefaults()
{
    // A first start holds nothing else: its file is known word for word, as
    // QSettings writes it, and needs neither the scratch folder nor reading
    // back (both cost more than the rest of the start-up's file work).
    const bool alone = allKeys().isEmpty();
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
    if (alone && writable && refusal.isEmpty() && !QFileInfo::exists(path)) {
        writeFile(QByteArrayLiteral("[Calendar]\n"
                                    "Position=@Point(10 10)\n"
                                    "Size=@Size(350 250)\n"
                                    "\n"
                                    "[Connection]\n"
                                    "ProxyAddress=\n"
                                    "ProxyPort=0\n"
                                    "ProxyType=2\n"
                                    "\n"
                                    "[Google]\n"
                                    "IsRemembered=false\n"
                                    "Password=\n"
                                    "Username=\n"),
                  valuesOf(*this));
        return;
    }
    commit();
}

// A file without them (written by hand, or one that could never be saved)
// opens the window where and as large as a first run does.
QPoint Settings::calendarPosition()
{
    const QVariant value = Settings::instance().value(QStringLiteral("Calendar/Position"));
    return value.isValid() ? value.toPoint() : defaultCalendarPosition;
}

void Settings::setCalendarPosition(const QPoint &position)
{
    Settings::instance().setValue(QStringLiteral("Calendar/Position"), position);
}

QSize Settings::calendarSize()
{
    const QSize size = Settings::instance().value(QStringLiteral("Calendar/Size")).toSize();
    return size.isValid() ? size : defaultCalendarSize;
}

void Settings::setCalendarSize(const QSize &size)
{
    Settings::instance().setValue(QStringLiteral("Calendar/Size"), size);
}

QString Settings::username()
{
    return Settings::instance().value(QStringLiteral("Google/Username")).toString();
}

void Settings::setUsername(const QString &username)
{
    Settings::instance().setValue(QStringLiteral("Google/Username"), username);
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
    return sealedPasswordProblem(QStringLiteral("Google/Password"));
}

QString Settings::sealedPassword(const QString &key)
{
    return unsealedValue(key);
}

bool Settings::setSealedPassword(const QString &key, const QString &password, QString *problem)
{
    return storeSealed(key, password, problem);
}

QString Settings::sealedPasswordProblem(const QString &key)
{
    const QString sealed = Settings::instance().value(key).toString();
    if (sealed.trimmed().isEmpty())
        return tr("No password is stored.");
    QString problem;
    unsealPassword(sealed, &problem);
    return problem;
}

bool Settings::hasPassword()
{
    return !Settings::instance()
                .value(QStringLiteral("Google/Password"))
                .toString()
                .trimmed()
                .isEmpty();
}

void Settings::removePassword()
{
    Settings::instance().remove(QStringLiteral("Google/Password"));
}

bool Settings::isRemembered()
{
    return Settings::instance().value(QStringLiteral("Google/IsRemembered")).toBool();
}

void Settings::setRemembered(bool remembered)
{
    Settings::instance().setValue(QStringLiteral("Google/IsRemembered"), remembered);
}

unsigned int Settings::proxyType()
{
    return Settings::instance().value(QStringLiteral("Connection/ProxyType")).toUInt();
}

void Settings::setProxyType(int type)
{
    Settings::instance().setValue(QStringLiteral("Connection/ProxyType"), type);
}

QString Settings::proxyAddress()
{
    return Settings::instance().value(QStringLiteral("Connection/ProxyAddress")).toString();
}

void Settings::setProxyAddress(const QString &address)
{
    Settings::instance().setValue(QStringLiteral("Connection/ProxyAddress"), address);
}

quint16 Settings::proxyPort()
{
    return static_cast<quint16>(
        Settings::instance().value(QStringLiteral("Connection/ProxyPort")).toUInt());
}

void Settings::setProxyPort(quint16 port)
{
    Settings::instance().setValue(QStringLiteral("Connection/ProxyPort"), int(port));
}

QString Settings::sourceKind()
{
    const QString kind = Settings::instance().value(QStringLiteral("Source/Kind")).toString();
    return kind.isEmpty() ? QStringLiteral("google") : kind;
}

void Settings::setSourceKind(const QString &kind)
{
    Settings::instance().setValue(QStringLiteral("Source/Kind"), kind);
}

QString Settings::sourceAddress()
{
    return Settings::instance().value(QStringLiteral("Source/Address")).toString();
}

void Settings::setSourceAddress(const QString &address)
{
    Settings::instance().setValue(QStringLiteral("Source/Address"), address);
}

QString Settings::sourceUsername()
{
    return Settings::instance().value(QStringLiteral("Source/Username")).toString();
}

void Settings::setSourceUsername(const QString &username)
{
    Settings::instance().setValue(QStringLiteral("Source/Username"), username);
}

QString Settings::sourcePassword()
{
    return unsealedValue(QStringLiteral("Source/Password"));
}

bool Settings::setSourcePassword(const QString &password, QString *problem)
{
    return storeSealed(QStringLiteral("Source/Password"), password, problem);
}

bool Settings::hasSourcePassword()
{
    return !Settings::instance()
                .value(QStringLiteral("Source/Password"))
                .toString()
                .trimmed()
                .isEmpty();
}

void Settings::removeSourcePassword()
{
    Settings::instance().remove(QStringLiteral("Source/Password"));
}

bool Settings::isSourceRemembered()
{
    return Settings::instance().value(QStringLiteral("Source/IsRemembered")).toBool();
}

void Settings::setSourceRemembered(bool remembered)
{
    Settings::instance().setValue(QStringLiteral("Source/IsRemembered"), remembered);
}

bool Settings::timedEvents()
{
    return Settings::instance().value(QStringLiteral("Source/TimedEvents")).toBool();
}

void Settings::setTimedEvents(bool timed)
{
    Settings::instance().setValue(QStringLiteral("Source/TimedEvents"), timed);
}

QString Settings::writeProblem()
{
    const QFileInfo file(Settings::instance().fileName());
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!Settings::instance().refusal.isEmpty())
        return tr("%1; Datewick runs with the default settings and leaves the file as it is")
            .arg(Settings::instance().refusal);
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
    return Settings::instance().failure;
}
