#pragma once

// Helpers of the suites that run the real program, or a probe linked like it,
// as separate processes.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace RealProgram {

// "Settings.ini" as a first run leaves it: QSettings writes sections and keys
// in alphabetical order.
inline const QByteArray defaultSettingsFile = QByteArrayLiteral("[Calendar]\n"
                                                                "Position=@Point(10 10)\n"
                                                                "Size=@Size(350 250)\n"
                                                                "\n"
                                                                "[Connection]\n"
                                                                "ProxyAddress=\n"
                                                                "ProxyPort=0\n"
                                                                "ProxyType=2\n"
                                                                "\n"
                                                                "[Google]\n"
                                                                "IsRemembered=false\n"
                                                                "Password=\n"
                                                                "Username=\n");

// Whether the process has a handler of its own for `signal`, as the kernel
// reports it (the SigCgt mask of /proc/PID/status). The program installs its
// handlers early in its start-up, so this tells when it is safe to signal.
inline bool catchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The file's bytes; a file that cannot be read gives a marker no real file
// holds, so it never passes for an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Runs a tool to its end while the event loop goes on, so that an in-process
// server keeps answering; gives its output, or a null string when it failed or
// took longer than `timeout` milliseconds.
inline QString runTool(const QString &tool, const QStringList &arguments, int timeout)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    if (!process.waitForStarted() ||
        !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeout)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// How long the desktop suites wait for the program, a tool or the X server
// before they give up: long enough for a fully loaded machine, where a
// window manager can take many seconds to map a window. Passing runs never
// wait it out.
constexpr int patience = 20000;

// runTool() with that patience.
inline QString run(const QString &tool, const QStringList &arguments)
{
    return runTool(tool, arguments, patience);
}

// xdotool, which drives the pointer, the keyboard and the windows of the
// suite's X display.
inline QString xdotool(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

// An X window's place on the screen and its size, as xwininfo reads them;
// empty while it is not viewable (or gone).
inline QRect windowGeometry(const QString &window, int timeout)
{
    const QString text =
        runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}, timeout);
    const auto field = [&text](const char *name) {
        const QRegularExpression line(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(text).captured(1).toInt();
    };
    if (!text.contains(QLatin1String("IsViewable")))
        return QRect();
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

// The opacity an X window asks the compositor for, or -1 without one.
inline double windowOpacity(const QString &window, int timeout)
{
    const QString text =
        runTool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_OPACITY")}, timeout);
    const QRegularExpressionMatch value =
        QRegularExpression(QStringLiteral("= (\\d+)")).match(text);
    return value.hasMatch() ? value.captured(1).toDouble() / 0xffffffffu : -1.0;
}

} // namespace RealProgram
