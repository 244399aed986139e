#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CalendarList;
class ConnectDialog;
class EventSource;
class PasswordKeeper;
class QWidget;
class SourceModule;
struct CalendarEntry;
struct SourceConfig;

// Connecting a calendar as the user asks for it: the connect dialog, then the
// calendar fetched (or the account logged in) while the dialog waits, and
// only once it answered the calendar added to the list, or put in place of
// the entry edited. A calendar that cannot be had is explained, stores
// nothing and brings the dialog back with what was typed.
class ConnectionWorkflow : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionWorkflow)

public:
    // `window` shows the busy cursor and holds the dialog and the messages
    // where no other parent is given; `closing` says when it is closing for
    // good, which ends the workflow.
    ConnectionWorkflow(QWidget *window, std::function<bool()> closing);
    ~ConnectionWorkflow() override;

    // The calendars added to and edited; without a list nothing can connect.
    void setCalendars(CalendarList *calendars);

    // Shows the connect dialog, over `parent` (the window when null), until
    // a calendar connects and is added or the user gives up. A call while
    // one runs is ignored: two logins must not share a client.
    void add(QWidget *parent = nullptr);
    // The same for the entry `key`: its name and colour, and what it
    // connects to; only a change of the latter connects anew. `ownName` is
    // the calendar's own name, which an empty name stands for.
    void edit(const QString &key, const QString &ownName, QWidget *parent = nullptr);
    bool isRunning() const { return running; }
    // Where the calendar now fetched comes from (never a secret: a host or a
    // file name); empty while nothing is fetched.
    QString pendingTarget() const;

    // Made with the keyring at the first need of a password.
    PasswordKeeper *passwordKeeper(SourceModule *module);

public slots:
    // Stops the connection the dialog waits for; nothing is stored.
    void cancel();

signals:
    // A calendar is fetched while the dialog waits, or no longer.
    void fetchingChanged(bool fetching);
    // The entry `key` connected through `source`, which answered already. A
    // receiver that takes it sets its own parent; else it goes afterwards.
    void connected(const QString &key, EventSource *source);

private:
    enum class Outcome
    {
        Connected,
        // The user was told why; nothing was stored.
        Failed,
        Cancelled
    };

    // `key` is empty for a calendar to add.
    void run(const QString &key, const QString &ownName, QWidget *parent);
    Outcome tryConnect(SourceModule *module, ConnectDialog &dialog, const QString &key);
    // Runs connectNow() while the dialog says what is fetched from `from`,
    // and the dialog or cancel() can stop it. False when it failed or was
    // cancelled (`source` is gone then).
    bool waitForConnection(EventSource *source, ConnectDialog &dialog, const QString &from);
    // The entry of the list that is the same calendar as `config`, but `key`.
    QString sameCalendar(const SourceConfig &config, const QString &key) const;
    void fill(ConnectDialog &dialog, const CalendarEntry &entry);
    void warn(QWidget *parent, const QString &text);
    // The list could not keep a remembered password: the user hears why.
    void tellNotKept(const QString &key, const QString &problem);

    QWidget *window;
    std::function<bool()> closing;
    QPointer<CalendarList> calendars;
    PasswordKeeper *passwords = nullptr;
    bool running = false;
    QPointer<EventSource> pending;
    QString target;
};
