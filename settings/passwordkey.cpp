#include "settings/passwordkey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <array>
#include <cctype>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "settings/safefile.h"

namespace {

const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Anyone else who may write to the key file or to its folder could put a key of
// their own in place and read every password sealed with it later; anyone who may
// read the key file can unseal the stored password. On Windows the folder lies in
// the user's profile, whose access rights Qt does not read (it reports every file
// as writable by all). Empty when `path` is safe, else why and the fix.
QString unsafeFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    if (info.ownerId() != ::geteuid())
        return PasswordKey::tr(
                   "The folder %1 of the password key file belongs to another user, so the key "
                   "in it is not used. Make it yours: chown \"$USER\" %1")
            .arg(path);
    if (info.permissions() & (QFile::WriteGroup | QFile::WriteOther))
        return PasswordKey::tr(
                   "The folder %1 of the password key file can be changed by other users, so the "
                   "key in it is not used. Make it yours alone: chmod 700 %1")
            .arg(path);
#else
    Q_UNUSED(path);
#endif
    return QString();
}

QString unsafeKeyFile(const QString &path)
{
    const QFileInfo info(path);
    // A FIFO or a device would block the start-up or hand out anything.
    if (!info.isFile())
        return PasswordKey::tr(
                   "The password key file %1 is not a regular file, so it is not used. Remove "
                   "it and enter the password again: a new key file is made then.")
            .arg(path);
#ifdef Q_OS_UNIX
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (info.ownerId() != ::geteuid())
        return PasswordKey::tr(
                   "The password key file %1 belongs to another user, so it is not used. Make it "
                   "yours: chown \"$USER\" %1")
            .arg(path);
    if (info.permissions() & others)
        return PasswordKey::tr(
                   "The password key file %1 can be read or changed by other users, so it is not "
                   "used. Make it yours alone: chmod 600 %1")
            .arg(path);
#endif
    return QString();
}

} // namespace

QByteArray PasswordKey::key(Use use, QString *problem)
{
    QString why;
    QByteArray found;
    const QByteArray environmentValue = qgetenv("DATEWICK_PASSWORD_KEY");
    const std::optional<QByteArray> deployed =
        configured(environmentValue, QByteArrayLiteral(DATEWICK_DEFAULT_PASSWORD_KEY));
    const QString path = keyFilePath();
    if (deployed) {
        found = *deployed;
        if (found.isEmpty() && !environmentValue.trimmed().isEmpty())
            why = tr("DATEWICK_PASSWORD_KEY is set but is not 32 hex digits, so no password is "
                     "stored or read. Set it to the key's 32 hex digits, or unset it.");
        else if (found.isEmpty())
            why = tr("The password key chosen when Datewick was built is not 32 hex digits, so "
                     "no password is stored or read.");
    } else if (path.isEmpty()) {
        why = tr("There is no folder for the password key file, so no password is stored or "
                 "read.");
    } else {
        const QFileInfo file(path);
        if (file.exists() || file.isSymLink())
            found = readKeyFile(path, why);
        else if (use == Use::Seal)
            found = createKeyFile(path, why);
        else
            why = tr("The password key file %1 is missing, so the stored password cannot be "
                     "read. Put the file back, or enter the password again.")
                      .arg(path);
    }
    if (problem)
        *problem = found.isEmpty() ? why : QString();
    return found;
}

std::optional<QByteArray> PasswordKey::configured(const QByteArray &environmentValue,
                                                  const QByteArray &buildValue)
{
    for (const QByteArray &value : {environmentValue, buildValue}) {
        if (!value.trimmed().isEmpty())
            return fromHex(value);
    }
    return std::nullopt;
}

QByteArray PasswordKey::fromHex(const QByteArray &text)
{
    const QByteArray digits = text.trimmed();
    if (digits.size() != 2 * size)
        return QByteArray();
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    }
    return QByteArray::fromHex(digits);
}

QString &PasswordKey::chosenFolder()
{
    // Set during static initialisation, before any other static could ask.
    static QString folder;
    return folder;
}

void PasswordKey::setFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QString PasswordKey::keyFilePath()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder() + QStringLiteral("/password.key");
    if (QCoreApplication::applicationName().isEmpty())
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/password.key");
}

QByteArray PasswordKey::readKeyFile(const QString &path, QString &problem)
{
    // The folder first: while it is private, nobody can swap the file between
    // these checks and the read.
    problem = unsafeFolder(QFileInfo(path).absolutePath());
    if (problem.isEmpty())
        problem = unsafeKeyFile(path);
    if (!problem.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = tr("The password key file %1 cannot be read: %2").arg(path, file.errorString());
        return QByteArray();
    }
    // A damaged file is not replaced: passwords sealed with it may still be
    // wanted once the user has mended it.
    const QByteArray key = fromHex(file.read(4 * size));
    if (key.isEmpty())
        problem = tr("The password key file %1 does not hold a key of 32 hex digits. Mend it, or "
                     "remove it and enter the password again.")
                      .arg(path);
    return key;
}

QByteArray PasswordKey::createKeyFile(const QString &path, QString &problem)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!SafeFile::makeMissingFolders(folder)) {
        problem = tr("The folder %1 for the password key file cannot be made.").arg(folder);
        return QByteArray();
    }
    problem = unsafeFolder(folder);
    if (!problem.isEmpty())
        return QByteArray();

    std::array<quint32, size / sizeof(quint32)> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray key(reinterpret_cast<const char *>(words.data()), size);

    QFile file(path);
    // NewOnly fails when another instance got there first; its key is the one to use.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        return readKeyFile(path, problem);
    const QByteArray text = key.toHex() + '\n';
    if (file.write(text) != text.size() || !file.flush()) {
        problem =
            tr("The password key file %1 cannot be written: %2").arg(path, file.errorString());
        file.remove();
        return QByteArray();
    }
    return key;
}
