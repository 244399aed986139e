/*
 * Runs the server as a child process: start() finds the executable, borrows a free port, launches
 * it on the temporary folder and polls the port until a connection succeeds, and stop() ends it. A
 * failure after the launch goes through stop(), which leaves process null again. url() builds on
 * the port that start() stored, so it has a use only after a start that succeeded.
 */
#include "support/xandikosserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

XandikosServer::XandikosServer() = default;

XandikosServer::~XandikosServer()
{
    stop();
}

bool XandikosServer::start(QString *why)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xandikos"));
    if (program.isEmpty()) {
        *why = QStringLiteral("xandikos is not installed (Debian package xandikos)");
        return false;
    }
    if (!dir.isValid()) {
        *why = QStringLiteral("no temporary directory");
        return false;
    }
    // A port free a moment ago; Xandikos cannot be asked to choose one itself.
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) {
            *why = QStringLiteral("no free port");
            return false;
        }
        // The probe goes out of scope right after this, which closes its socket so that the child
        // can bind the same port.
        port = probe.serverPort();
    }
    const QString logPath = dir.filePath(QStringLiteral("log"));
    process = new QProcess;
    process->setStandardOutputFile(logPath);
    process->setStandardErrorFile(logPath);
    process->start(program,
                   {QStringLiteral("-d"), dir.filePath(QStringLiteral("data")),
                    QStringLiteral("--defaults"), QStringLiteral("-l"), QStringLiteral("127.0.0.1"),
                    QStringLiteral("-p"), QString::number(port)});
    if (!process->waitForStarted(10000)) {
        *why = QStringLiteral("xandikos did not start: ") + process->errorString();
        stop();
        return false;
    }
    QDeadlineTimer deadline(30000);
    // A child that has exited ends the wait at once instead of using up the 30 seconds.
    while (!deadline.hasExpired() && process->state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    QFile log(logPath);
    *why = QStringLiteral("xandikos did not come up:\n") +
           (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
    stop();
    return false;
}

void XandikosServer::stop()
{
    // Null before a start and after an earlier stop, so the destructor can call this in either
    // state.
    if (!process)
        return;
    process->terminate();
    // A polite request first; the kill comes only after five seconds without an exit.
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
    delete process;
    process = nullptr;
}

QUrl XandikosServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}
