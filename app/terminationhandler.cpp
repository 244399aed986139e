/*
 * Carries a signal from the C handler into the Qt event loop: the handler writes a byte to a pipe,
 * a socket notifier watches the other end, and terminate() then closes the windows or leaves the
 * loop. The pipe is global because a signal handler gets no object pointer. It is set up before
 * the handlers are installed and closed after they are removed.
 */
#include "app/terminationhandler.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signal handler may only do async-signal-safe work: it wakes the event
// loop through this pipe, and the rest happens there.
int signalPipe[2] = {-1, -1};

extern "C" void wakeEventLoop(int)
{
    // The signal may land between a failed call and the interrupted code's look at errno.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe makes this fail, which loses nothing: unread bytes already wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool makePipe()
{
    if (::pipe(signalPipe) != 0)
        return false;
    // Non-blocking at both ends: the write must not hang inside the handler, and the draining loop
    // in terminate() must stop once the pipe is empty.
    for (const int fd : signalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void closePipe()
{
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace
#endif

TerminationHandler::TerminationHandler(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    // Without a pipe the signals keep their earlier effect, and the null notifier tells the
    // destructor there is nothing to undo.
    if (!makePipe())
        return;
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationHandler::terminate);

    struct sigaction action = {};
    action.sa_handler = wakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
#endif
}

TerminationHandler::~TerminationHandler()
{
#ifdef Q_OS_UNIX
    if (!notifier)
        return;
    // Default handling returns first, so that no signal writes to a closed or reused descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
    delete notifier;
    closePipe();
#endif
}

void TerminationHandler::terminate()
{
#ifdef Q_OS_UNIX
    char bytes[16];
    // Several signals may have queued bytes; one pass answers them all.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
#endif
    requested = true;
    bool closing = false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible()) {
            window->close();
            closing = true;
        }
    }
    // exit() rather than quit(): during start-up only nested loops run (a
    // login waiting for its reply), and quit() would leave them waiting.
    if (!closing)
        QCoreApplication::exit(0);
}
