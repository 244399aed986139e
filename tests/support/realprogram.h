#pragma once

// Helpers of the suites that run the real program, or a probe linked like it,
// as separate processes.

#include <QByteArray>
#include <QFile>
#include <QString>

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

} // namespace RealProgram
