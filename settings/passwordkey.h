#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <optional>

// Finds the 16-byte key that seals the stored password. The key is never part
// of the program: it comes from the environment (DATEWICK_PASSWORD_KEY), else
// from the build (the DATEWICK_PASSWORD_KEY cache variable), both as 32 hex
// digits; else from a key file of the user's own, made on the first seal.
// An empty result means sealing is off.
class PasswordKey
{
    Q_DECLARE_TR_FUNCTIONS(PasswordKey)

public:
    enum class Use
    {
        Seal,
        Unseal
    };

    static constexpr int size = 16;

    // Only sealing creates the key file; unsealing without one has nothing to read.
    // When the result is empty, `problem` (if given) says why, naming the variable or
    // the file and what mends it; it never holds the key.
    static QByteArray key(Use use, QString *problem = nullptr);

    // The deployment's choice: nullopt when neither value is given (the key file
    // serves then); an empty key when the value given is malformed, so a typo
    // turns sealing off rather than switching silently to another key.
    static std::optional<QByteArray> configured(const QByteArray &environmentValue,
                                                const QByteArray &buildValue);
    // 32 hex digits, blanks around them allowed; anything else gives an empty key.
    static QByteArray fromHex(const QByteArray &text);
    // Empty while the application has no name, so no key lands in a shared folder.
    static QString keyFilePath();
    // Keeps the key file in `folder` rather than in the application's
    // configuration folder: beside the settings when they live in the
    // user's configuration folder.
    static void setFolder(const QString &folder);

private:
    static QString &chosenFolder();
    static QByteArray readKeyFile(const QString &path, QString &problem);
    static QByteArray createKeyFile(const QString &path, QString &problem);
};
