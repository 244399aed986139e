#include "dialogs/connectionworkflow.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QUrl>
#include <QWidget>

#include <optional>

#include "calendar/settingswarning.h"
#include "dialogs/connectdialog.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "sources/passwordkeeper.h"
#include "sources/sourceconfig.h"
#include "sources/sourcemodule.h"
#include "sources/sourcemoduleloader.h"

namespace {

void setDialogProxy(SourceConfig &config, const ConnectDialog &dialog)
{
    config.proxyType = dialog.proxyType();
    config.proxyAddress = dialog.proxyAddress();
    config.proxyPort = dialog.proxyPort();
}

// Where a calendar comes from, as it may be shown: the host of an address
// (its path may be a secret), the name of a file.
QString shownTarget(const QString &address)
{
    const QUrl url(address);
    if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file") && !url.host().isEmpty())
        return url.host();
    const QString path = url.isLocalFile() ? url.toLocalFile() : address;
    return QFileInfo(path).fileName();
}

} // namespace

ConnectionWorkflow::ConnectionWorkflow(QWidget *window, std::function<bool()> closing)
    : QObject(window), window(window), closing(std::move(closing))
{}

ConnectionWorkflow::~ConnectionWorkflow() = default;

PasswordKeeper *ConnectionWorkflow::passwordKeeper(SourceModule *module)
{
    if (!passwords)
        passwords = new PasswordKeeper(module->createKeyring(this), this);
    return passwords;
}

void ConnectionWorkflow::run()
{
    if (running)
        return;
    const QScopedValueRollback<bool> guard(running, true);

    SourceModule *module = SourceModuleLoader::module();
    if (!module) {
        QMessageBox::warning(window, tr("Datewick"),
                             tr("<b>Datewick cannot connect to a calendar.</b><br>") +
                                 SourceModuleLoader::errorString().toHtmlEscaped(),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (!module->supportsTls()) {
        QMessageBox::warning(window, tr("Datewick"),
                             tr("<b>Datewick</b> requires SSL support \r\n") +
                                 tr("to connect with Google!"),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }

    ConnectDialog dialog(window);
    dialog.offerCalDav();
    dialog.setRemembered(Settings::isRemembered());
    dialog.setUsername(Settings::username());
    dialog.setProxyType(int(Settings::proxyType()));
    dialog.setProxyAddress(Settings::proxyAddress());
    dialog.setProxyPort(Settings::proxyPort());
    dialog.setTimedEvents(Settings::timedEvents());
    // A settings file that never had a calendar reads as the classic
    // account; a new user starts with the calendar address.
    const QString stored = Settings::sourceKind();
    const bool classicInUse = Settings::isRemembered() || !Settings::username().isEmpty();
    dialog.setKind(stored == QLatin1String("google") && !classicInUse ? QStringLiteral("ical")
                                                                      : stored);
    // The stored address belongs to its own kind only.
    if (stored != QLatin1String("google") && dialog.kind() == stored) {
        dialog.setAddress(Settings::sourceAddress());
        dialog.setSourceUsername(Settings::sourceUsername());
        dialog.setSourceRemembered(Settings::isSourceRemembered());
    }
    fillPasswords(module, dialog);

    // A calendar that cannot be had brings the dialog back with what was
    // typed, until it connects or the user gives up.
    while (dialog.exec() == QDialog::Accepted) {
        const Outcome outcome = dialog.kind() == QLatin1String("google")
                                    ? connectGoogle(module, dialog)
                                    : connectSource(module, dialog);
        if (outcome != Outcome::Failed || closing())
            break;
    }
}

// From the keyring, the dialog may already be open: what the user typed
// meanwhile stays.
void ConnectionWorkflow::fillPasswords(SourceModule *module, ConnectDialog &dialog)
{
    SourceConfig google;
    google.username = Settings::username();
    passwordKeeper(module)->load(google, &dialog,
                                 [&dialog](const QString &password, const QString &) {
                                     if (dialog.password().isEmpty())
                                         dialog.setPassword(password);
                                 });
    // The stored address belongs to its own kind only.
    const SourceConfig source = SourceConfig::fromSettings();
    if (source.kind == QLatin1String("google") || dialog.kind() != source.kind)
        return;
    passwordKeeper(module)->load(source, &dialog,
                                 [&dialog](const QString &password, const QString &) {
                                     if (dialog.sourcePassword().isEmpty())
                                         dialog.setSourcePassword(password);
                                 });
}

QString ConnectionWorkflow::rememberPassword(SourceModule *module, const SourceConfig &account)
{
    std::optional<QString> problem;
    QEventLoop loop;
    passwordKeeper(module)->remember(account, &loop, [&problem, &loop](const QString &why) {
        problem = why;
        loop.quit();
    });
    if (!problem) {
        window->setCursor(Qt::BusyCursor);
        loop.exec();
        window->unsetCursor();
    }
    return problem ? *problem : tr("Datewick was closed before the password was kept.");
}

void ConnectionWorkflow::forgetReplacedAccount(SourceModule *module, const SourceConfig &account)
{
    const SourceConfig previous = SourceConfig::fromSettings();
    if (PasswordKeeper::accountKey(previous) == PasswordKeeper::accountKey(account))
        return;
    passwordKeeper(module)->forget(previous);
    if (previous.kind == QLatin1String("google"))
        Settings::setRemembered(false);
    else
        Settings::setSourceRemembered(false);
}

bool ConnectionWorkflow::waitForConnection(EventSource *source, ConnectDialog &dialog,
                                           const QString &from)
{
    pending = source;
    target = from;
    // Shown again, no longer modal: the window's right-click menu can cancel too.
    dialog.setBusy(tr("Fetching the calendar from %1…").arg(from));
    dialog.show();
    const QMetaObject::Connection cancelling =
        connect(&dialog, &ConnectDialog::cancelRequested, this, &ConnectionWorkflow::cancel);
    emit fetchingChanged(true);
    window->setCursor(Qt::BusyCursor);
    const bool connectedNow = source->connectNow();
    window->unsetCursor();
    disconnect(cancelling);
    const bool cancelled = !pending;
    pending = nullptr;
    emit fetchingChanged(false);
    dialog.setBusy(QString());
    dialog.hide();
    return connectedNow && !cancelled;
}

void ConnectionWorkflow::cancel()
{
    // Its wait ends as it goes.
    delete pending.data();
}

ConnectionWorkflow::Outcome ConnectionWorkflow::connectGoogle(SourceModule *module,
                                                              ConnectDialog &dialog)
{
    SourceConfig config;
    config.kind = QStringLiteral("google");
    config.username = dialog.username();
    config.password = dialog.password();
    setDialogProxy(config, dialog);
    EventSource *source = module->createSource(config, window);
    const QPointer<EventSource> alive(source);
    if (!waitForConnection(source, dialog, tr("the Google account %1").arg(dialog.username()))) {
        if (!alive)
            return Outcome::Cancelled;
        const QString why = source->lastError();
        delete source;
        if (closing())
            return Outcome::Cancelled;
        QMessageBox::warning(window, tr("Datewick"), tr("<b>Google connection error: </b>") + why,
                             QMessageBox::Ok, QMessageBox::NoButton);
        return Outcome::Failed;
    }

    // The account connected before leaves no password behind. One that cannot
    // be stored is not remembered at all: the account would otherwise log in
    // with a wrong one at the next start.
    forgetReplacedAccount(module, config);
    const QString notStored = dialog.isRemembered() ? rememberPassword(module, config) : QString();
    const bool remembered = dialog.isRemembered() && notStored.isEmpty();
    if (!remembered)
        passwordKeeper(module)->forget(config);
    Settings::setRemembered(remembered);
    Settings::setUsername(remembered ? dialog.username() : QString());
    Settings::setProxyType(dialog.proxyType());
    Settings::setProxyAddress(dialog.proxyAddress());
    Settings::setProxyPort(dialog.proxyPort());
    Settings::setSourceKind(QStringLiteral("google"));
    SettingsWarning::showOnce(window);

    emit connected(source);
    if (!notStored.isEmpty()) {
        QMessageBox::warning(window, tr("Datewick"),
                             tr("<b>The account is not remembered.</b><br>") +
                                 notStored.toHtmlEscaped() +
                                 tr("<br>This login uses the password as typed."),
                             QMessageBox::Ok, QMessageBox::NoButton);
    }
    return Outcome::Connected;
}

ConnectionWorkflow::Outcome ConnectionWorkflow::connectSource(SourceModule *module,
                                                              ConnectDialog &dialog)
{
    SourceConfig config;
    config.kind = dialog.kind();
    config.address = dialog.address();
    config.username = dialog.sourceUsername();
    config.password = dialog.sourcePassword();
    config.remembered = dialog.isSourceRemembered();
    config.timedEvents = dialog.timedEvents();
    setDialogProxy(config, dialog);
    EventSource *candidate = module->createSource(config, window);
    const QPointer<EventSource> alive(candidate);
    if (!waitForConnection(candidate, dialog, shownTarget(config.address))) {
        if (!alive)
            return Outcome::Cancelled;
        const QString why = candidate->lastError();
        delete candidate;
        if (closing())
            return Outcome::Cancelled;
        QMessageBox::warning(window, tr("Datewick"),
                             tr("<b>The calendar could not be connected: </b>") +
                                 why.toHtmlEscaped(),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return Outcome::Failed;
    }

    // As for the classic account: a password that cannot be stored leaves
    // the account not remembered.
    forgetReplacedAccount(module, config);
    const QString notStored = config.remembered && !config.password.isEmpty()
                                  ? rememberPassword(module, config)
                                  : QString();
    const bool remembered = config.remembered && notStored.isEmpty();
    if (!remembered || config.password.isEmpty())
        passwordKeeper(module)->forget(config);
    Settings::setSourceKind(config.kind);
    Settings::setSourceAddress(config.address);
    Settings::setSourceRemembered(remembered);
    Settings::setSourceUsername(remembered ? config.username : QString());
    Settings::setTimedEvents(config.timedEvents);
    Settings::setProxyType(dialog.proxyType());
    Settings::setProxyAddress(dialog.proxyAddress());
    Settings::setProxyPort(dialog.proxyPort());
    SettingsWarning::showOnce(window);
    emit connected(candidate);
    if (!notStored.isEmpty()) {
        QMessageBox::warning(window, tr("Datewick"),
                             tr("<b>The calendar's account is not remembered.</b><br>") +
                                 notStored.toHtmlEscaped(),
                             QMessageBox::Ok, QMessageBox::NoButton);
    }
    return Outcome::Connected;
}
