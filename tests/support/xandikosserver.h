#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class QProcess;

// A real Xandikos CalDAV server (Debian's xandikos) on a free loopback port,
// serving a temporary folder with its default calendar at
// /user/calendars/calendar/. It asks for no password. Stopped when destroyed.
class XandikosServer
{
public:
    XandikosServer();
    ~XandikosServer();
    XandikosServer(const XandikosServer &) = delete;
    XandikosServer &operator=(const XandikosServer &) = delete;

    // Starts it and waits until it answers; false with why when it is
    // missing or does not come up.
    bool start(QString *why);
    void stop();

    QUrl url(const QString &path = QStringLiteral("/")) const;

private:
    QTemporaryDir dir;
    QProcess *process = nullptr;
    quint16 port = 0;
};
