#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "settings/sourceconfig.h"

class Keyring;

// Where a remembered account's password is kept: in the desktop's keyring
// when one answers, else sealed in Settings.ini, as before there was a
// keyring. The classic account's password belongs to the [Google] group, a
// calendar address's or CalDAV account's to [Source], an entry of the
// calendar list's to its place in [Sources]; an account without a
// user name keeps its password sealed. A sealed password is always the
// newest (it is written only when the keyring failed, and removed once the
// keyring holds it), so it moves into the keyring the first time one
// answers.
class PasswordKeeper : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordKeeper)

public:
    // `problem` is empty when the password could be had.
    using Loaded = std::function<void(const QString &password, const QString &problem)>;
    // `problem` is empty when the password is kept.
    using Stored = std::function<void(const QString &problem)>;

    // Without a keyring (null) every password is sealed.
    explicit PasswordKeeper(Keyring *keyring, QObject *parent = nullptr);
    ~PasswordKeeper() override;

    // Longer passwords are neither sent nor kept: they would make headers
    // of megabytes, and no server takes them.
    static constexpr int longestPassword = 4096;
    // Why `password` is not used; empty when it is.
    static QString passwordProblem(const QString &password);

    // The keyring's name for the account: its kind, user name and origin
    // (scheme://host:port, where the password may be sent), for instance
    // "caldav alice https://cloud.example.org:443".
    static QString accountKey(const SourceConfig &account);

    // The settings group that keeps an account's sealed password and its
    // IsRemembered flag: "Google", "Source", or an entry of the calendar list
    // ("Sources/3"). Asked each time it is used, since an entry moves when one
    // before it goes; empty once the account is gone: nothing is stored then.
    using Group = std::function<QString()>;

    // The password of the account stored in the settings. `loaded` runs at
    // once when nothing needs the keyring, else once it has answered, and not
    // at all once `context` is gone.
    void load(const SourceConfig &account, QObject *context, Loaded loaded);
    // Keeps account.password for the account, in the keyring or sealed; an
    // empty one is forgotten. `stored` runs as for load().
    void remember(const SourceConfig &account, QObject *context, Stored stored);
    // Removes the account's password from the keyring and the settings.
    void forget(const SourceConfig &account);

    // The same for an account kept in `group`; the calls above use the
    // classic account's group or the single calendar's.
    void load(const SourceConfig &account, const Group &group, QObject *context, Loaded loaded);
    void remember(const SourceConfig &account, const Group &group, QObject *context, Stored stored);
    void forget(const SourceConfig &account, const Group &group);

private:
    bool usesKeyring(const SourceConfig &account) const;

    Keyring *keyring;
};
