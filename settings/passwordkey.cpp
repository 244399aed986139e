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

namespace {

const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions ownerOnlyFolder = ownerOnly | QFile::ExeOwner;

// Creates the missing folders of `path` for the owner alone; folders that exist
// already keep their permissions.
bool makeFolder(const QString &path)
{
    QStringList missing;
    QFileInfo folder(path);
    while (!folder.exists()) {
        missing.prepend(folder.absoluteFilePath());
        const QString parent = folder.absolutePath();
        if (parent == folder.absoluteFilePath())
            return false;
        folder.setFile(parent);
    }
    for (const QString &name : std::as_const(missing)) {
        if (!QDir().mkdir(name, ownerOnlyFolder) && !QFileInfo(name).isDir())
            return false;
    }
    return QFileInfo(path).isDir();
}

// Anyone else who may write to the key file or to its folder could put a key of
// their own in place and read every password sealed with it later. On Windows
// the folder lies in the user's profile, whose access rights Qt does not read
// (it reports every file as writable by all).
bool isPrivate(const QString &path)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    return info.ownerId() == ::geteuid() &&
           !(info.permissions() & (QFile::WriteGroup | QFile::WriteOther));
#else
    Q_UNUSED(path);
    return true;
#endif
}

} // namespace

QByteArray PasswordKey::key(Use use)
{
    const std::optional<QByteArray> deployed = configured(
        qgetenv("DATEWICK_PASSWORD_KEY"), QByteArrayLiteral(DATEWICK_DEFAULT_PASSWORD_KEY));
    if (deployed)
        return *deployed;

    const QString path = keyFilePath();
    if (path.isEmpty())
        return QByteArray();
    const QFileInfo file(path);
    if (file.exists() || file.isSymLink())
        return readKeyFile(path);
    return use == Use::Seal ? createKeyFile(path) : QByteArray();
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

QString PasswordKey::keyFilePath()
{
    if (QCoreApplication::applicationName().isEmpty())
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/password.key");
}

QByteArray PasswordKey::readKeyFile(const QString &path)
{
    if (!isPrivate(QFileInfo(path).absolutePath()) || !isPrivate(path))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A damaged file is not replaced: passwords sealed with it may still be
    // wanted once the user has mended it.
    return fromHex(file.read(4 * size));
}

QByteArray PasswordKey::createKeyFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeFolder(folder))
        return QByteArray();
    if (!isPrivate(folder))
        return QByteArray();

    std::array<quint32, size / sizeof(quint32)> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray key(reinterpret_cast<const char *>(words.data()), size);

    QFile file(path);
    // NewOnly fails when another instance got there first; its key is the one to use.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        return readKeyFile(path);
    const QByteArray text = key.toHex() + '\n';
    if (file.write(text) != text.size() || !file.flush()) {
        file.remove();
        return QByteArray();
    }
    return key;
}
