/*
 * Sends reminders to the session bus's notification server and turns its replies and signals into
 * the signals of Notifier. A reminder goes into the queue first and leaves it through send() once
 * the server's capabilities are known, because these decide whether buttons are offered. The
 * server numbers notifications itself, so byServerId leads from its number back to the caller's id
 * when an action or a closing is reported. Calls are asynchronous, and one that fails or times out
 * ends in shown(id, false), so the caller can show the reminder elsewhere.
 */
#include "reminders/desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// These keys are what the server sends back in ActionInvoked, so they stay untranslated, unlike
// the labels beside them in send().
const QString snoozeAction = QStringLiteral("snooze");
const QString dismissAction = QStringLiteral("dismiss");

} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent) : Notifier(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slots' argument types have to match the D-Bus signatures, uint for "u" and QString for
    // "s", or the signals do not reach them.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() = default;

// May emit shown(id, false) before it returns, when there is no session bus, so the caller must
// have stored what belongs to `id` beforehand.
void DesktopNotifier::notify(quint64 id, const QString &summary, const QString &body, bool actions)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        emit shown(id, false);
        return;
    }
    queue.append({id, summary, body, actions});
    if (capabilitiesKnown) {
        const QList<Waiting> waiting = std::exchange(queue, {});
        for (const Waiting &item : waiting)
            send(item);
        return;
    }
    // A question is already under way; its answer sends or refuses the whole queue, this reminder
    // included.
    if (capabilitiesAsked)
        return;
    capabilitiesAsked = true;
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    // As a child of this object the watcher goes with it, so no answer arrives after the notifier
    // is destroyed.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<QStringList> reply = *call;
                capabilitiesAsked = false;
                if (reply.isError()) {
                    // No server: each waiting reminder goes elsewhere; the next asks again.
                    const QList<Waiting> waiting = std::exchange(queue, {});
                    for (const Waiting &item : waiting)
                        emit shown(item.id, false);
                    return;
                }
                capabilitiesKnown = true;
                serverActions = reply.value().contains(QStringLiteral("actions"));
                const QList<Waiting> waiting = std::exchange(queue, {});
                for (const Waiting &item : waiting)
                    send(item);
            });
}

void DesktopNotifier::send(const Waiting &waiting)
{
    // The list holds pairs of key and label; left empty, the notification has no buttons.
    QStringList actions;
    if (waiting.actions && serverActions)
        actions << snoozeAction << tr("Snooze 5 minutes") << dismissAction << tr("Dismiss");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("example.datewick.Datewick"));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-datewick.reminder"));
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The body is plain text: a server that takes markup would read a title's "<" as a tag.
    QString body = waiting.body;
    body.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // The 0 asks for a new notification instead of replacing one, and the -1 leaves it to the
    // server how long it stays.
    message << QStringLiteral("Datewick") << uint(0) << QStringLiteral("example.datewick.Datewick")
            << waiting.summary << body << actions << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(message, callTimeoutMilliseconds), this);
    // Copied, since `waiting` belongs to a list that is gone when the answer comes.
    const quint64 id = waiting.id;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) {
                    capabilitiesKnown = false; // the server went away: ask again next time
                    emit shown(id, false);
                    return;
                }
                // Entered before shown() goes out, so the number is known to whatever follows from
                // it.
                byServerId.insert(reply.value(), id);
                emit shown(id, true);
            });
}

void DesktopNotifier::actionInvoked(uint serverId, const QString &action)
{
    // The signals tell of notifications from other programs too; a number not in the table is
    // ignored.
    const auto found = byServerId.constFind(serverId);
    if (found == byServerId.constEnd())
        return;
    const quint64 id = *found;
    // Removed before the close is asked for: the NotificationClosed that follows then finds
    // nothing, and a snoozed reminder is not reported as dismissed as well.
    byServerId.remove(serverId);
    // Not every server takes it down itself (dunst leaves it up after its
    // menu); snoozed or dismissed, it has to go.
    QDBusMessage close = QDBusMessage::createMethodCall(service, path, interface,
                                                        QStringLiteral("CloseNotification"));
    close << serverId;
    QDBusConnection::sessionBus().asyncCall(close, callTimeoutMilliseconds);
    if (action == snoozeAction)
        emit snoozeChosen(id);
    else
        emit dismissChosen(id);
}

// Whatever the reason, an expiry as much as a click, an end without a chosen action counts as a
// dismissal.
void DesktopNotifier::notificationClosed(uint serverId, uint reason)
{
    Q_UNUSED(reason);
    const auto found = byServerId.constFind(serverId);
    if (found == byServerId.constEnd())
        return;
    const quint64 id = *found;
    byServerId.remove(serverId);
    emit dismissChosen(id);
}
