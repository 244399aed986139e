#pragma once

#include <QObject>
#include <QString>

// Where reminders are shown: the desktop's notification server, which the
// sources module talks to (so a start without a calendar maps no D-Bus).
// Nothing here blocks; what the server and the user answer comes as signals.
class Notifier : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Notifier)

public:
    explicit Notifier(QObject *parent = nullptr);
    ~Notifier() override;

    // Shows a notification; with `actions` offering to snooze and dismiss it
    // where the server can. shown() answers with `id`.
    virtual void notify(quint64 id, const QString &summary, const QString &body, bool actions) = 0;

signals:
    // Whether a server took it; false when none answered (nothing was shown).
    void shown(quint64 id, bool taken);
    void snoozeChosen(quint64 id);
    void dismissChosen(quint64 id);
};
