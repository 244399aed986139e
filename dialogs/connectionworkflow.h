#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ConnectDialog;
class EventSource;
class PasswordKeeper;
class QWidget;
class SourceModule;
struct SourceConfig;

// Connecting a calendar as the user asks for it: the connect dialog, filled
// from the settings, then the calendar fetched (or the account logged in)
// while the dialog waits, and only once it answered the settings and the
// password stored. A calendar that cannot be had is explained, stores
// nothing and brings the dialog back with what was typed.
class ConnectionWorkflow : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionWorkflow)

public:
    // `window` holds the dialog and the messages and shows the busy cursor;
    // `closing` says when it is closing for good, which ends the workflow.
    ConnectionWorkflow(QWidget *window, std::function<bool()> closing);
    ~ConnectionWorkflow() override;

    // Shows the connect dialog until a calendar connects or the user gives
    // up. A call while one runs is ignored: two logins must not share a client.
    void run();
    bool isRunning() const { return running; }
    // Where the calendar now fetched comes from (never a secret: a host or a
    // file name); empty while nothing is fetched.
    QString pendingTarget() const { return pending ? target : QString(); }

    // Made with the keyring at the first need of a password.
    PasswordKeeper *passwordKeeper(SourceModule *module);

public slots:
    // Stops the connection the dialog waits for; nothing is stored.
    void cancel();

signals:
    // A calendar is fetched while the dialog waits, or no longer.
    void fetchingChanged(bool fetching);
    // The calendar connected and is stored; the window takes `source` over.
    void connected(EventSource *source);

private:
    enum class Outcome
    {
        Connected,
        // The user was told why; nothing was stored.
        Failed,
        Cancelled
    };

    Outcome connectGoogle(SourceModule *module, ConnectDialog &dialog);
    Outcome connectSource(SourceModule *module, ConnectDialog &dialog);
    // Runs connectNow() while the dialog says what is fetched from `from`,
    // and the dialog or cancel() can stop it. False when it failed or was
    // cancelled (`source` is gone then).
    bool waitForConnection(EventSource *source, ConnectDialog &dialog, const QString &from);
    // Keeps the account's password, waiting for the keyring with the busy
    // cursor; why it could not be kept, or empty.
    QString rememberPassword(SourceModule *module, const SourceConfig &account);
    // The account stored before, when it is not `account`: its password goes
    // and it is no longer remembered.
    void forgetReplacedAccount(SourceModule *module, const SourceConfig &account);
    void fillPasswords(SourceModule *module, ConnectDialog &dialog);

    QWidget *window;
    std::function<bool()> closing;
    PasswordKeeper *passwords = nullptr;
    bool running = false;
    QPointer<EventSource> pending;
    QString target;
};
