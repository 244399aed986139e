#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Says when the minute of the wall clock turns, as Clock reads it, and when
// the wall clock was set: one wake-up a minute, on the minute, and none in
// between. On Linux, while Clock runs on the system clock, it is a timer of
// the wall clock itself that the kernel also ends when the clock is set or
// the machine wakes from sleep; otherwise (a test clock, other systems) a
// timer aimed at the next minute that looks again if it came early.
class MinuteTimer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MinuteTimer)

public:
    explicit MinuteTimer(QObject *parent = nullptr);
    ~MinuteTimer() override;

    // Aims at the next minute after Clock::now(), in place of any aim before.
    void start();
    void stop();
    bool isActive() const { return active; }

    // The moment the next turned() is due (Clock's time), invalid when stopped.
    QDateTime due() const { return aim; }
    // Whether it follows the system clock with a timer of its own clock.
    bool followsSystemClock() const { return notifier != nullptr; }

signals:
    // The minute turned, or the clock was set: Clock::now() has the new time.
    void turned();

private:
    void arm();
    void fired();
    void wallFired();
    bool armWall();

    QTimer timer;
    QDateTime aim;
    bool active = false;
    int wallFd = -1;
    QSocketNotifier *notifier = nullptr;
};
