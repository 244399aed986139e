/*
 * Runs the connect dialog for a new or edited calendar and stores the result once its source has
 * answered. run() fills the dialog and loops over tryConnect(), which turns the fields into a
 * SourceConfig, refuses a duplicate and hands a new source to waitForConnection(). Events still
 * arrive during that wait, so running keeps out a second run, pending watches the source being
 * fetched and target names it for display. cancel() deletes the pending source, and the code after
 * the wait learns of it through guarded pointers.
 */
#include "dialogs/connectionworkflow.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QUrl>
#include <QWidget>

#include "calendars/calendarlist.h"
#include "dialogs/connectdialog.h"
#include "dialogs/settingswarning.h"
#include "gadget/showntext.h"
#include "keyring/passwordkeeper.h"
#include "module/sourcemodule.h"
#include "module/sourcemoduleloader.h"
#include "preferences/preferences.h"
#include "settings/settings.h"
#include "settings/sourceconfig.h"
#include "sources/eventsource.h"

namespace {

// Where a calendar comes from, as it may be shown: the host of an address
// (its path may be a secret), the name of a file.
QString shownTarget(const QString &address)
{
    // A plain path has no scheme and a file address is excluded by name, so both fall through to
    // the file name below.
    const QUrl url(address);
    if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file") && !url.host().isEmpty())
        return url.host();
    // A path such as /home/ana/team.ics gives team.ics. An empty address gives an empty string,
    // which tryConnect() allows for when it names a duplicate.
    const QString path = url.isLocalFile() ? url.toLocalFile() : address;
    return QFileInfo(path).fileName();
}

} // namespace

// The window is also the QObject parent, so the workflow goes with it. closing is called without a
// check, so it must hold a callable: an empty std::function would throw.
ConnectionWorkflow::ConnectionWorkflow(QWidget *window, std::function<bool()> closing)
    : QObject(window), window(window), closing(std::move(closing))
{}

ConnectionWorkflow::~ConnectionWorkflow() = default;

// A null list is allowed and makes run() return at once.
void ConnectionWorkflow::setCalendars(CalendarList *list)
{
    // Drops the old list's connections to this object first, so that setting the same list twice
    // does not show its notices twice. A list destroyed meanwhile reads as null here.
    if (calendars)
        disconnect(calendars, nullptr, this, nullptr);
    calendars = list;
    if (list)
        QObject::connect(list, &CalendarList::passwordNotKept, this,
                         &ConnectionWorkflow::tellNotKept);
}

PasswordKeeper *ConnectionWorkflow::passwordKeeper(SourceModule *module)
{
    // The module matters at the first call alone; later calls return the same keeper, whatever
    // module they pass.
    if (!passwords)
        passwords = new PasswordKeeper(module->createKeyring(this), this);
    return passwords;
}

QString ConnectionWorkflow::pendingTarget() const
{
    // The target is not cleared after a fetch, so pending decides. It turns null as soon as the
    // source is deleted, even while waitForConnection() has yet to return.
    return pending ? target : QString();
}

void ConnectionWorkflow::add(QWidget *parent)
{
    run(QString(), QString(), parent);
}

void ConnectionWorkflow::edit(const QString &key, const QString &ownName, QWidget *parent)
{
    // An empty key means a new calendar to run(), so it must not get through from here.
    if (!key.isEmpty())
        run(key, ownName, parent);
}

void ConnectionWorkflow::warn(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, tr("Datewick"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void ConnectionWorkflow::run(const QString &key, const QString &ownName, QWidget *parent)
{
    // The dialog and the wait both process events, so add() or edit() can be called again from
    // inside this method.
    if (running || !calendars)
        return;
    // Resets the flag on whichever way the method is left, including the break out of the loop.
    const QScopedValueRollback<bool> guard(running, true);
    QWidget *host = parent ? parent : window;

    SourceModule *module = SourceModuleLoader::module();
    // The cases are tried in order: no module, a module without TLS, then the dialog. An edit
    // whose key is no longer in the list matches none of them and ends without a message.
    if (!module) {
        warn(host,
             tr("<b>Datewick cannot connect to a calendar.</b><br>") +
                 ShownText::escaped(SourceModuleLoader::errorString(), ShownText::MessageLength));
    } else if (!module->supportsTls()) {
        warn(host, tr("<b>Datewick</b> requires SSL support \r\n") + tr("to connect with Google!"));
    } else if (key.isEmpty() || !calendars->entry(key).key.isEmpty()) {
        // The keyring keeps what the dialog asks to remember, also before
        // any calendar started.
        calendars->setPasswordKeeper(passwordKeeper(module));
        ConnectDialog dialog(host);
        dialog.setObjectName(QStringLiteral("connectDialog"));
        // A copy, so the dialog is filled from one state of the entry. tryConnect() looks the
        // entry up again, since the list may change while the dialog is open.
        const CalendarEntry entry = key.isEmpty() ? CalendarEntry() : calendars->entry(key);
        fill(dialog, entry);
        if (!key.isEmpty()) {
            dialog.offerAppearance(ownName);
            dialog.setCalendarName(entry.name);
            dialog.setColor(entry.color);
        }
        // A calendar that cannot be had brings the dialog back with what was
        // typed, until it connects or the user gives up.
        while (dialog.exec() == QDialog::Accepted) {
            // One dialog object serves all the tries, which is how the typed fields survive. After
            // a wrong password, for example, tryConnect() warns and returns Failed, and exec()
            // shows the same dialog again; Connected and Cancelled leave the loop.
            const Outcome outcome = tryConnect(module, dialog, key);
            if (outcome != Outcome::Failed || closing())
                break;
        }
    }
}

// The program's own choices, and the entry's calendar; its password may come
// from the keyring once the dialog is open: what the user typed meanwhile stays.
void ConnectionWorkflow::fill(ConnectDialog &dialog, const CalendarEntry &entry)
{
    dialog.offerCalDav();
    // The proxy is read from the program's settings for a new calendar and an edited one alike,
    // not from the entry.
    dialog.setProxyType(int(Settings::proxyType()));
    dialog.setProxyAddress(Settings::proxyAddress());
    dialog.setProxyPort(Settings::proxyPort());
    // The calendar's own choice; a new one starts with the program's.
    dialog.setTimedEvents(entry.key.isEmpty() ? Settings::timedEvents()
                                              : entry.source.timedEvents);
    dialog.setReminds(entry.key.isEmpty() ? Preferences::remindersEnabled()
                                          : entry.source.reminds);
    // A new calendar has no account or stored password, so the rest does not apply.
    if (entry.key.isEmpty()) {
        // Almost every calendar publishes an address.
        dialog.setKind(QStringLiteral("ical"));
        return;
    }
    const SourceConfig &source = entry.source;
    dialog.setKind(source.kind);
    // The dialog has separate fields for a Google account and for the login of an address, so the
    // kind picks which of them are filled here and read back in tryConnect().
    const bool google = source.kind == QLatin1String("google");
    if (google) {
        dialog.setUsername(source.username);
        dialog.setRemembered(source.remembered);
    } else {
        dialog.setAddress(source.address);
        dialog.setSourceUsername(source.username);
        dialog.setSourceRemembered(source.remembered);
    }
    // The answer may come later, so google is captured by value. The dialog is captured by
    // reference and must outlive the callback; it is also handed over as the second argument.
    calendars->loadPassword(entry.key, &dialog,
                            [&dialog, google](const QString &password, const QString &) {
                                if (google && dialog.password().isEmpty())
                                    dialog.setPassword(password);
                                else if (!google && dialog.sourcePassword().isEmpty())
                                    dialog.setSourcePassword(password);
                            });
}

// Finds the first other entry of the same kind that stands for the same calendar, or returns an
// empty string. The same address under two kinds does not count as a duplicate.
QString ConnectionWorkflow::sameCalendar(const SourceConfig &config, const QString &key) const
{
    const bool google = config.kind == QLatin1String("google");
    for (const CalendarEntry &entry : calendars->entries()) {
        // Without skipping its own key, an edited calendar would be reported as its own duplicate.
        if (entry.key == key || entry.source.kind != config.kind)
            continue;
        // Google usernames match in any case, so Ana and ana are one account. Elsewhere the
        // username must match exactly along with the address, so two logins at one address remain
        // two calendars.
        if (google ? entry.source.username.compare(config.username, Qt::CaseInsensitive) == 0
                   : SourceConfig::comparableAddress(entry.source.kind, entry.source.address) ==
                             SourceConfig::comparableAddress(config.kind, config.address) &&
                         entry.source.username == config.username)
            return entry.key;
    }
    return QString();
}

bool ConnectionWorkflow::waitForConnection(EventSource *source, ConnectDialog &dialog,
                                           const QString &from)
{
    // Both are set before fetchingChanged(true), so that a receiver asking for pendingTarget()
    // gets the new one.
    pending = source;
    target = from;
    // Shown again, no longer modal: the window's right-click menu can cancel too.
    dialog.setBusy(tr("Fetching the calendar from %1…").arg(from));
    dialog.show();
    // Connected for this wait alone; otherwise a dialog that is tried three times would call
    // cancel() three times for one click.
    const QMetaObject::Connection cancelling = QObject::connect(
        &dialog, &ConnectDialog::cancelRequested, this, &ConnectionWorkflow::cancel);
    emit fetchingChanged(true);
    window->setCursor(Qt::BusyCursor);
    // cancel() may delete the source while this call runs, so source must not be used after it;
    // pending tells whether it still exists.
    const bool connectedNow = source->connectNow();
    window->unsetCursor();
    disconnect(cancelling);
    // Must be read before pending is reset below, or a finished fetch would look like a cancelled
    // one.
    const bool cancelled = !pending;
    pending = nullptr;
    emit fetchingChanged(false);
    dialog.setBusy(QString());
    // Hidden again so that the next exec() in run() can show it as a modal dialog.
    dialog.hide();
    return connectedNow && !cancelled;
}

// Deleting the source clears pending, which waitForConnection() takes as the sign of a cancel.
// With nothing pending this deletes null, which does nothing.
void ConnectionWorkflow::cancel()
{
    // Its wait ends as it goes.
    delete pending.data();
}

ConnectionWorkflow::Outcome
ConnectionWorkflow::tryConnect(SourceModule *module, ConnectDialog &dialog, const QString &key)
{
    // Messages go over the dialog's parent, because the dialog itself is hidden once accepted or
    // after a wait.
    QWidget *host = dialog.parentWidget();
    SourceConfig config;
    config.kind = dialog.kind();
    const bool google = config.kind == QLatin1String("google");
    if (google) {
        config.username = dialog.username();
        config.password = dialog.password();
        config.remembered = dialog.isRemembered();
        // The box is on the calendar's page: the account keeps its choice.
        config.reminds = key.isEmpty() ? Preferences::remindersEnabled()
                                       : calendars->entry(key).source.reminds;
    } else {
        config.address = dialog.address();
        config.username = dialog.sourceUsername();
        config.password = dialog.sourcePassword();
        config.remembered = dialog.isSourceRemembered();
        config.timedEvents = dialog.timedEvents();
        config.reminds = dialog.reminds();
    }
    // The proxy typed is used for this try; the program's settings change further down, after the
    // source has answered.
    config.proxyType = dialog.proxyType();
    config.proxyAddress = dialog.proxyAddress();
    config.proxyPort = dialog.proxyPort();

    const QString twin = sameCalendar(config, key);
    if (!twin.isEmpty()) {
        // An entry without a name of its own is described by its host or file name, and if that is
        // empty too, the message leaves out its second line.
        const CalendarEntry other = calendars->entry(twin);
        const QString name = other.name.isEmpty() ? shownTarget(other.source.address) : other.name;
        warn(host,
             tr("<b>This calendar is in the list already.</b>") +
                 (name.isEmpty() ? QString() : QStringLiteral("<br>") + ShownText::escaped(name)));
        return Outcome::Failed;
    }

    // Removed meanwhile, an entry edited is added anew.
    CalendarEntry entry = key.isEmpty() ? CalendarEntry() : calendars->entry(key);
    // A reference into entry, not a copy, so the comparison has to come before entry.source is
    // overwritten.
    const SourceConfig &before = entry.source;
    // A new calendar has an empty entry key and so goes on to connect. For an edited one a changed
    // proxy port is enough to connect again, while a new name is not.
    const bool sameConnection =
        !entry.key.isEmpty() && before.kind == config.kind && before.address == config.address &&
        before.username == config.username && before.password == config.password &&
        before.timedEvents == config.timedEvents &&
        int(Settings::proxyType()) == config.proxyType &&
        Settings::proxyAddress() == config.proxyAddress &&
        Settings::proxyPort() == config.proxyPort;
    if (!entry.key.isEmpty()) {
        entry.name = dialog.calendarName();
        entry.color = dialog.color();
    }
    if (sameConnection) {
        // Its name, colour or remember flag only: nothing to fetch.
        entry.source.remembered = config.remembered;
        calendars->update(entry);
        SettingsWarning::showOnce(window);
        return Outcome::Connected;
    }

    EventSource *candidate = module->createSource(config, this);
    // The raw pointer dangles if cancel() deletes the source during the wait; this guarded one
    // turns null instead.
    const QPointer<EventSource> alive(candidate);
    const QString from = google ? tr("the Google account %1").arg(ShownText::plain(config.username))
                                : ShownText::plain(shownTarget(config.address));
    if (!waitForConnection(candidate, dialog, from)) {
        // The source was deleted by a cancel, so there is no error to read and nothing to tell the
        // user.
        if (!alive)
            return Outcome::Cancelled;
        // The text is copied out before the source that holds it is deleted.
        const QString why = candidate->lastError();
        delete candidate;
        if (closing())
            return Outcome::Cancelled;
        warn(host, google ? tr("<b>Google connection error: </b>") +
                                ShownText::escaped(why, ShownText::MessageLength)
                          : tr("<b>The calendar could not be connected: </b>") +
                                ShownText::escaped(why, ShownText::MessageLength));
        return Outcome::Failed;
    }

    // Only what answered is stored: the program's proxy with it. The
    // timed-events choice is the calendar's own, kept by the list.
    Settings::setProxyType(config.proxyType);
    Settings::setProxyAddress(config.proxyAddress);
    Settings::setProxyPort(config.proxyPort);
    entry.source = config;
    // Empty both for a new calendar and for an edited one that was removed during the dialog;
    // either is added and gets its key from the list.
    QString stored = entry.key;
    if (stored.isEmpty()) {
        entry.shown = true;
        stored = calendars->add(entry);
    } else {
        calendars->update(entry);
    }
    SettingsWarning::showOnce(window);
    emit connected(stored, candidate);
    // A receiver has to take the source during the signal by giving it another parent. One that
    // still belongs to this object was not taken, and alive covers a receiver that deleted it.
    if (alive && candidate->parent() == this)
        delete candidate;
    return Outcome::Connected;
}

void ConnectionWorkflow::tellNotKept(const QString &key, const QString &problem)
{
    // A message box would hold up a window that is about to close.
    if (!calendars || closing())
        return;
    const bool google = calendars->entry(key).source.kind == QLatin1String("google");
    warn(window, google ? tr("<b>The account is not remembered.</b><br>") +
                              ShownText::escaped(problem, ShownText::MessageLength) +
                              tr("<br>This login uses the password as typed.")
                        : tr("<b>The calendar's account is not remembered.</b><br>") +
                              ShownText::escaped(problem, ShownText::MessageLength));
}
