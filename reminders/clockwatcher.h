#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;

// Tells when the wall clock stops running on from where it was: the system
// time was set (by hand or an NTP step), the machine woke from sleep, or the
// local time zone changed. On Linux it costs nothing meanwhile: a timer the
// kernel cancels whenever the wall clock moves against the monotonic one
// (which it does at every set and every resume), and a watch on the zone
// file's folder. Elsewhere it cannot tell a set clock at once; whoever uses
// it then has to look at the clock now and then (watchesClock() is false).
class ClockWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockWatcher)

public:
    explicit ClockWatcher(QObject *parent = nullptr);
    ~ClockWatcher() override;

    bool watchesClock() const { return clockNotifier != nullptr; }
    // The zone file the C library reads: TZ's file, or /etc/localtime; empty
    // for a TZ that names no file.
    static QString zoneFile();

public slots:
    // Looks at the zone now (TZ and its file) and says zoneChanged() if it
    // is another; a watcher sees the file, only the process itself sets TZ.
    void lookAtZone();

signals:
    // The system time was set or the machine woke from sleep.
    void clockChanged();
    // The local time zone is another; the C library has read it anew.
    void zoneChanged();

private:
    bool armClock();
    void clockFired();
    void watchZone();
    static QByteArray zoneIdentity();

    int timerFd = -1;
    QSocketNotifier *clockNotifier = nullptr;
    QFileSystemWatcher *zoneWatcher;
    QByteArray zone;
};
