#include "settings/passwordsealing.h"

#include <QStringList>

#include "settings/passwordkey.h"
#include "settings/rc4.h"

QString sealPassword(const QString &password)
{
    // Nothing to hide, so the empty password needs no key and makes no key file.
    if (password.isEmpty())
        return QString();
    Rc4 cipher(PasswordKey::key(PasswordKey::Use::Seal));
    if (!cipher.isValid())
        return QString();

    QByteArray bytes(password.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < password.size(); ++n) {
        const char16_t unit = password.at(n).unicode();
        bytes[n] = static_cast<char>(unit <= 0xff ? unit : 0);
    }

    const QByteArray sealed = cipher.apply(bytes);
    QStringList numbers;
    numbers.reserve(sealed.size());
    for (const char byte : sealed)
        numbers.append(QString::number(static_cast<quint8>(byte)));
    return numbers.join(QLatin1Char(' '));
}

QString unsealPassword(const QString &sealed)
{
    const QStringList parts = sealed.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    Rc4 cipher(PasswordKey::key(PasswordKey::Use::Unseal));
    if (!cipher.isValid())
        return QString();

    QByteArray bytes(parts.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < parts.size(); ++n)
        bytes[n] = static_cast<char>(parts.at(n).toUInt(nullptr, 10) & 0xff);
    return QString::fromLatin1(cipher.apply(bytes));
}
