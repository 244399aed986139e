/*
 * Turns a password into a line of decimal numbers and back, taking the key from PasswordKey and
 * the keystream from Rc4. Both directions clear the caller's `problem`, return early on empty
 * input before a key is asked for, and build a fresh Rc4 for the call, since its keystream must
 * start at the same point to undo itself.
 */
#include "settings/passwordsealing.h"

#include <QCoreApplication>
#include <QStringList>

#include "settings/passwordkey.h"
#include "settings/rc4.h"

namespace {

// A null `problem` means the caller does not want the reason.
void report(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
}

} // namespace

QString sealPassword(const QString &password, QString *problem)
{
    report(problem, QString());
    // Nothing to hide, so the empty password needs no key and makes no key file.
    if (password.isEmpty())
        return QString();
    // Files already stored hold one Latin-1 byte per character; anything else would
    // come back as a different password.
    for (const QChar c : password) {
        if (c.unicode() > 0xff) {
            report(problem, QCoreApplication::translate(
                                "PasswordSealing",
                                "The password holds a character beyond Latin-1 (above U+00FF), "
                                "which the stored form cannot keep."));
            return QString();
        }
    }
    // An empty key leaves the cipher invalid, so the isValid() check also catches a key that could
    // not be had.
    QString why;
    Rc4 cipher(PasswordKey::key(PasswordKey::Use::Seal, &why));
    if (!cipher.isValid()) {
        report(problem, why);
        return QString();
    }

    QByteArray bytes(password.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < password.size(); ++n)
        bytes[n] = static_cast<char>(password.at(n).unicode());

    const QByteArray sealed = cipher.apply(bytes);
    QStringList numbers;
    numbers.reserve(sealed.size());
    // Where char is signed, the cast keeps high bytes from printing as negatives: 0xE9 must give
    // 233, because "-23" would count as damage on reading.
    for (const char byte : sealed)
        numbers.append(QString::number(static_cast<quint8>(byte)));
    return numbers.join(QLatin1Char(' '));
}

QString unsealPassword(const QString &sealed, QString *problem)
{
    report(problem, QString());
    const QStringList parts = sealed.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    QString why;
    Rc4 cipher(PasswordKey::key(PasswordKey::Use::Unseal, &why));
    if (!cipher.isValid()) {
        report(problem, why);
        return QString();
    }

    QByteArray bytes(parts.size(), Qt::Uninitialized);
    bool damaged = false;
    // A bad number still fills its place, so the bytes after it meet the right keystream byte: "12
    // x 7" gives 12, 0 and 7.
    for (qsizetype n = 0; n < parts.size(); ++n) {
        bool ok = false;
        const uint value = parts.at(n).toUInt(&ok, 10);
        damaged = damaged || !ok || value > 0xff;
        bytes[n] = static_cast<char>(value & 0xff);
    }
    if (damaged)
        report(problem, QCoreApplication::translate(
                            "PasswordSealing",
                            "The stored password is damaged: it is not a list of numbers from 0 "
                            "to 255."));
    return QString::fromLatin1(cipher.apply(bytes));
}
