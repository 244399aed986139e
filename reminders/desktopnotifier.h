#pragma once

#include <QHash>
#include <QStringList>

#include "reminders/notifier.h"

class QDBusPendingCallWatcher;

// Reminders as desktop notifications (org.freedesktop.Notifications on the
// session bus): app name "Datewick" and its icon, and the actions Snooze and
// Dismiss where the server lists "actions" among its capabilities. A bus or
// server that does not answer within a few seconds counts as none.
class DesktopNotifier : public Notifier
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifier)

public:
    explicit DesktopNotifier(QObject *parent = nullptr);
    ~DesktopNotifier() override;

    static constexpr int callTimeoutMilliseconds = 3000;

    void notify(quint64 id, const QString &summary, const QString &body, bool actions) override;

private slots:
    void actionInvoked(uint serverId, const QString &action);
    void notificationClosed(uint serverId, uint reason);

private:
    struct Waiting
    {
        quint64 id;
        QString summary;
        QString body;
        bool actions;
    };
    void send(const Waiting &waiting);

    bool capabilitiesKnown = false;
    bool capabilitiesAsked = false;
    bool serverActions = false;
    QList<Waiting> queue; // until the capabilities are known
    QHash<uint, quint64> byServerId;
};
