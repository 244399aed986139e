/*
 * Keeps an account's password either in the desktop's keyring or sealed in the settings, which
 * serve as the fallback. load() hands out a sealed password first and then tries to move it to the
 * keyring, remember() tries the keyring first and seals when that fails, and forget() clears both.
 * Google accounts use one set of Settings calls and other kinds a second set, so the helpers
 * choose by kind. Reading, writing and removing a keyring entry must all build the same
 * accountKey().
 */
#include "sources/passwordkeeper.h"

#include <QPointer>
#include <QUrl>

#include "service/serviceconfig.h"
#include "settings/settings.h"
#include "sources/keyring.h"

namespace {

bool isGoogle(const SourceConfig &account)
{
    return account.kind == QLatin1String("google");
}

bool hasSealed(const SourceConfig &account)
{
    return isGoogle(account) ? Settings::hasPassword() : Settings::hasSourcePassword();
}

QString sealed(const SourceConfig &account)
{
    return isGoogle(account) ? Settings::password() : Settings::sourcePassword();
}

void removeSealed(const SourceConfig &account)
{
    if (isGoogle(account))
        Settings::removePassword();
    else
        Settings::removeSourcePassword();
}

// The sealed form, or nothing when it cannot be kept; `problem` says why.
QString storeSealed(const SourceConfig &account)
{
    QString problem;
    if (isGoogle(account))
        Settings::setPassword(account.password, &problem);
    else
        Settings::setSourcePassword(account.password, &problem);
    // A password that could not be sealed must not leave an older one behind, which load() would
    // hand out as the current one.
    if (!problem.isEmpty())
        removeSealed(account);
    return problem;
}

QString origin(const SourceConfig &account)
{
    const QString typed =
        isGoogle(account) ? ServiceConfig::serviceHost() : account.address.trimmed();
    QUrl url(typed.contains(QLatin1String("://")) ? typed : QStringLiteral("https://") + typed);
    QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("webcal") || scheme == QLatin1String("webcals"))
        scheme = QStringLiteral("https");
    const int port = url.port(scheme == QLatin1String("http") ? 80 : 443);
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host()).arg(port);
}

} // namespace

PasswordKeeper::PasswordKeeper(Keyring *keyring, QObject *parent)
    : QObject(parent), keyring(keyring)
{}

PasswordKeeper::~PasswordKeeper() = default;

QString PasswordKeeper::accountKey(const SourceConfig &account)
{
    // One arg() call fills all three places at once; with chained calls a user name containing
    // "%3" would itself be substituted.
    return QStringLiteral("%1 %2 %3").arg(account.kind, account.username, origin(account));
}

bool PasswordKeeper::usesKeyring(const SourceConfig &account) const
{
    return keyring && !account.username.isEmpty();
}

void PasswordKeeper::load(const SourceConfig &account, QObject *context, Loaded loaded)
{
    // The sealed copy goes before the keyring: remember() seals when a keyring write fails, so the
    // keyring may still hold an older password.
    if (hasSealed(account)) {
        const QString password = sealed(account);
        const QString problem = isGoogle(account) ? Settings::passwordProblem() : QString();
        loaded(password, problem);
        if (!problem.isEmpty() || password.isEmpty() || !usesKeyring(account))
            return;
        // Moved only once the keyring holds it, and only if it was not
        // replaced meanwhile.
        keyring->write(accountKey(account), password, this,
                       [account, password](Keyring::Outcome outcome, const QString &) {
                           // On any other outcome the sealed copy stays, and the next load() tries
                           // the move again.
                           if (outcome == Keyring::Outcome::Done && hasSealed(account) &&
                               sealed(account) == password)
                               removeSealed(account);
                       });
        return;
    }
    const bool remembered =
        isGoogle(account) ? Settings::isRemembered() : Settings::isSourceRemembered();
    if (!remembered || !usesKeyring(account)) {
        loaded(QString(), isGoogle(account) ? Settings::passwordProblem() : QString());
        return;
    }
    // The answer serves the caller alone, so its context goes with the request; the writes pass
    // this object instead, because the settings must follow their outcome.
    keyring->read(
        accountKey(account), context, [loaded](Keyring::Outcome outcome, const QString &text) {
            switch (outcome) {
            case Keyring::Outcome::Done:
                loaded(text, QString());
                return;
            case Keyring::Outcome::NotFound:
                loaded(QString(), tr("No password is stored, neither in Settings.ini "
                                     "nor in the desktop's keyring."));
                return;
            case Keyring::Outcome::Unavailable:
                loaded(QString(), tr("No password is stored in Settings.ini, and the desktop's "
                                     "keyring, which may hold it, cannot be used: %1.")
                                      .arg(text));
                return;
            }
        });
}

void PasswordKeeper::remember(const SourceConfig &account, QObject *context, Stored stored)
{
    if (account.password.isEmpty()) {
        forget(account);
        stored(QString());
        return;
    }
    if (!usesKeyring(account)) {
        stored(storeSealed(account));
        return;
    }
    // The settings follow the keyring's answer even when the caller is gone.
    const QPointer<QObject> caller(context);
    keyring->write(accountKey(account), account.password, this,
                   [account, caller, stored](Keyring::Outcome outcome, const QString &why) {
                       QString problem;
                       if (outcome == Keyring::Outcome::Done) {
                           // A sealed copy left here would win over the new keyring entry at the
                           // next load().
                           removeSealed(account);
                       } else {
                           qWarning("Datewick: the password is kept sealed in Settings.ini: %s",
                                    qPrintable(why));
                           problem = storeSealed(account);
                       }
                       // The settings are already up to date here; only the report is dropped when
                       // the caller has been destroyed.
                       if (caller)
                           stored(problem);
                   });
}

void PasswordKeeper::forget(const SourceConfig &account)
{
    removeSealed(account);
    if (usesKeyring(account))
        keyring->remove(accountKey(account), this, {});
}
