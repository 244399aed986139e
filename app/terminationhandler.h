#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program the way the user would when it is asked to stop by a
// signal (SIGTERM from a logout or `kill`, SIGHUP from a closing session,
// SIGINT from the terminal): every visible top-level window is closed through
// its normal close path, so the window stores its geometry and the settings
// reach the file. With no window open the event loop is simply left, and
// isRequested() tells start-up not to go on.
// Only one handler may exist at a time; on non-POSIX systems it does nothing.
class TerminationHandler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationHandler)

public:
    explicit TerminationHandler(QObject *parent = nullptr);
    ~TerminationHandler() override;

    // A signal has come. Asked for during start-up, before the event loop
    // runs: a request that came then must end the program before it shows.
    bool isRequested() const { return requested; }

private slots:
    void terminate();

private:
    QSocketNotifier *notifier = nullptr;
    bool requested = false;
};
