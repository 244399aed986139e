/*
 * Chooses between the keyring and a sealed settings entry for each password, and moves sealed ones
 * into the keyring. load() takes a sealed entry first and asks the keyring only without one;
 * remember() tries the keyring first and seals when that fails; forget() clears both. Keyring
 * replies come later, so the callbacks that touch the settings call the group function again
 * instead of reusing an earlier name. Writing, reading and removing all rely on accountKey()
 * giving the same text for the same account.
 */
#include "keyring/passwordkeeper.h"

#include <QPointer>
#include <QUrl>

#include "keyring/keyring.h"
#include "settings/serviceconfig.h"
#include "settings/settings.h"

namespace {

bool isGoogle(const SourceConfig &account)
{
    return account.kind == QLatin1String("google");
}

// The group "Sources/3" gives "Sources/3/Password".
QString passwordKey(const QString &group)
{
    return group + QStringLiteral("/Password");
}

// An entry of nothing but white space counts as none.
bool hasSealed(const QString &group)
{
    return !group.isEmpty() &&
           !Settings::instance().value(passwordKey(group)).toString().trimmed().isEmpty();
}

QString sealed(const QString &group)
{
    return group.isEmpty() ? QString() : Settings::sealedPassword(passwordKey(group));
}

void removeSealed(const QString &group)
{
    if (!group.isEmpty())
        Settings::instance().remove(passwordKey(group));
}

// Why the classic account's stored password cannot be had; a calendar's
// server says itself whether it takes a request without one.
QString sealedProblem(const SourceConfig &account, const QString &group)
{
    if (!isGoogle(account) || group.isEmpty())
        return QString();
    return Settings::sealedPasswordProblem(passwordKey(group));
}

// The sealed form, or nothing when it cannot be kept; `problem` says why.
QString storeSealed(const SourceConfig &account, const QString &group)
{
    if (group.isEmpty())
        return QString();
    QString problem;
    Settings::setSealedPassword(passwordKey(group), account.password, &problem);
    // An older sealed password must not stay behind: load() would take it for the newest.
    if (!problem.isEmpty())
        removeSealed(group);
    return problem;
}

PasswordKeeper::Group fixedGroup(const SourceConfig &account)
{
    const QString group = isGoogle(account) ? QStringLiteral("Google") : QStringLiteral("Source");
    // These two names never change, so the function can return a stored copy.
    return [group] { return group; };
}

QString origin(const SourceConfig &account)
{
    const QString typed =
        isGoogle(account) ? ServiceConfig::serviceHost() : account.address.trimmed();
    // Without a scheme QUrl would take a bare host for a path, so https is put before it.
    QUrl url(typed.contains(QLatin1String("://")) ? typed : QStringLiteral("https://") + typed);
    QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("webcal") || scheme == QLatin1String("webcals"))
        scheme = QStringLiteral("https");
    const int port = url.port(scheme == QLatin1String("http") ? 80 : 443);
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host()).arg(port);
}

} // namespace

// The keyring is not owned; unless null, it has to outlive this object.
PasswordKeeper::PasswordKeeper(Keyring *keyring, QObject *parent)
    : QObject(parent), keyring(keyring)
{}

PasswordKeeper::~PasswordKeeper() = default;

QString PasswordKeeper::passwordProblem(const QString &password)
{
    // Counts UTF-16 units, not bytes: 4096 pass, 4097 do not.
    if (password.size() <= longestPassword)
        return QString();
    return tr("The password is longer than %1 characters, more than any server takes, so "
              "Datewick does not send it.")
        .arg(longestPassword);
}

QString PasswordKeeper::accountKey(const SourceConfig &account)
{
    // The path is not part of the key, so accounts of the same kind, user name and origin share
    // one keyring entry. Changing this format would leave passwords already stored out of reach.
    return QStringLiteral("%1 %2 %3").arg(account.kind, account.username, origin(account));
}

bool PasswordKeeper::usesKeyring(const SourceConfig &account) const
{
    // Checked before each use of the pointer, which may be null.
    return keyring && !account.username.isEmpty();
}

void PasswordKeeper::load(const SourceConfig &account, QObject *context, Loaded loaded)
{
    load(account, fixedGroup(account), context, std::move(loaded));
}

void PasswordKeeper::remember(const SourceConfig &account, QObject *context, Stored stored)
{
    remember(account, fixedGroup(account), context, std::move(stored));
}

void PasswordKeeper::forget(const SourceConfig &account)
{
    forget(account, fixedGroup(account));
}

void PasswordKeeper::load(const SourceConfig &account, const Group &group, QObject *context,
                          Loaded loaded)
{
    const QString where = group();
    if (hasSealed(where)) {
        const QString password = sealed(where);
        // Too long a password is neither handed on nor moved to the keyring.
        if (const QString why = passwordProblem(password); !why.isEmpty()) {
            loaded(QString(), why);
            return;
        }
        const QString problem = sealedProblem(account, where);
        // Runs before load() returns and before the move, so the caller does not wait for the
        // keyring.
        loaded(password, problem);
        if (!problem.isEmpty() || password.isEmpty() || !usesKeyring(account))
            return;
        // Moved only once the keyring holds it, and only if it was not
        // replaced meanwhile.
        keyring->write(accountKey(account), password, this,
                       [group, password](Keyring::Outcome outcome, const QString &) {
                           // Asked anew: "Sources/3" may have become "Sources/2" since. Comparing
                           // the password spares a newer one sealed in the meantime. On failure
                           // the sealed entry stays, and the next load() tries the move again.
                           const QString now = group();
                           if (outcome == Keyring::Outcome::Done && hasSealed(now) &&
                               sealed(now) == password)
                               removeSealed(now);
                       });
        return;
    }
    const bool remembered =
        !where.isEmpty() &&
        Settings::instance().value(where + QStringLiteral("/IsRemembered")).toBool();
    if (!remembered || !usesKeyring(account)) {
        // A calendar gets an empty password and no problem here, as its server may not ask for
        // one.
        loaded(QString(), isGoogle(account) && !where.isEmpty()
                              ? Settings::sealedPasswordProblem(passwordKey(where))
                              : QString());
        return;
    }
    // Bound to the caller's context, since the answer matters to nobody else; the writes are bound
    // to this object, because the settings have to be updated after them.
    keyring->read(
        accountKey(account), context, [loaded](Keyring::Outcome outcome, const QString &text) {
            switch (outcome) {
            case Keyring::Outcome::Done:
                // Not sent: a megabyte header helps no one.
                if (const QString why = passwordProblem(text); !why.isEmpty()) {
                    loaded(QString(), tr("The password in the desktop's keyring cannot be used: "
                                         "%1")
                                          .arg(why));
                    return;
                }
                loaded(text, QString());
                return;
            // The settings say a password was remembered, yet neither place has it, so this is a
            // problem for a calendar as well.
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

void PasswordKeeper::remember(const SourceConfig &account, const Group &group, QObject *context,
                              Stored stored)
{
    if (account.password.isEmpty()) {
        forget(account, group);
        stored(QString());
        return;
    }
    // Nothing to wait for: the password is sealed and `stored` runs before this returns.
    if (!usesKeyring(account)) {
        stored(storeSealed(account, group()));
        return;
    }
    // The settings follow the keyring's answer even when the caller is gone.
    const QPointer<QObject> caller(context);
    // The callback carries a copy of the account, password included, so that it can still seal it
    // if the keyring fails.
    keyring->write(accountKey(account), account.password, this,
                   [account, group, caller, stored](Keyring::Outcome outcome, const QString &why) {
                       QString problem;
                       if (outcome == Keyring::Outcome::Done) {
                           // The sealed entry goes only after the keyring has confirmed, so a
                           // failed write loses nothing.
                           removeSealed(group());
                       } else {
                           qWarning("Datewick: the password is kept sealed in Settings.ini: %s",
                                    qPrintable(why));
                           // The keyring may still hold an older password; load() looks at the
                           // sealed one first, so the new one wins.
                           problem = storeSealed(account, group());
                       }
                       if (caller)
                           stored(problem);
                   });
}

void PasswordKeeper::forget(const SourceConfig &account, const Group &group)
{
    removeSealed(group());
    // The empty Reply means nobody waits for the outcome, so a Keyring has to test it before
    // calling it.
    if (usesKeyring(account))
        keyring->remove(accountKey(account), this, {});
}
