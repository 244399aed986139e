#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include "tests/support/realprogram.h"

// The real program reminding of an event of a calendar file: through a real
// dunst on the suite's own session bus (read back with dunstctl, snoozed
// through dunst's own menu), once across a restart, and with no bus at all
// through its popup beside the window. On a private Xvfb under openbox.
class TestReminderProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void notificationSnoozeAndRestart();
    void popupWithoutANotificationServer();

private:
    void start(const QString &folder, const QStringList &environment = {});
    void terminate();

    QTemporaryDir scratch;
    std::unique_ptr<QProcess> program;
    std::unique_ptr<QProcess> dunst;
    QString window;
};

namespace {

using RealProgram::patience;
using RealProgram::run;
using RealProgram::xdotool;

// The program's shown windows other than the calendar window.
QStringList otherWindows(qint64 pid, const QString &calendar)
{
    QStringList found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(pid)})
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    found.removeAll(calendar);
    return found;
}

// An event starting `lead` seconds after `alarm` from now, reminding `lead` before.
QByteArray vevent(const QByteArray &uid, qint64 alarmInSeconds, qint64 lead)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(alarmInSeconds + lead);
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\nDTSTAMP:20261201T000000Z" +
           "\r\nDTSTART:" + start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() +
           "\r\nDURATION:PT30M\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT" +
           QByteArray::number(lead) + "S\r\nEND:VALARM\r\nEND:VEVENT\r\n";
}

bool writeCalendar(const QString &path, const QByteArray &events)
{
    // Replaced as an editor saves it, so the program's watch sees one change.
    QFile file(path + QStringLiteral(".new"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nX-WR-CALNAME:Work\r\n" +
               events + "END:VCALENDAR\r\n");
    file.close();
    QFile::remove(path);
    return QFile::rename(path + QStringLiteral(".new"), path);
}

void writeSettings(const QString &folder, const QString &calendar)
{
    QDir().mkpath(folder);
    QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Source/Kind"), QStringLiteral("ical"));
    ini.setValue(QStringLiteral("Source/Address"), QUrl::fromLocalFile(calendar).toString());
}

int dunstCount(const char *which)
{
    bool ok = false;
    const int count =
        run(QStringLiteral("dunstctl"), {QStringLiteral("count"), QLatin1String(which)})
            .trimmed()
            .toInt(&ok);
    return ok ? count : -1;
}

struct Shown
{
    QString appname;
    QString summary;
    QString body;
};

// What dunst shows no longer, newest first.
QList<Shown> dunstHistory()
{
    const QJsonArray lists =
        QJsonDocument::fromJson(
            run(QStringLiteral("dunstctl"), {QStringLiteral("history")}).toUtf8())
            .object()
            .value(QStringLiteral("data"))
            .toArray();
    QList<Shown> shown;
    for (const QJsonValue &entry : lists.at(0).toArray()) {
        const QJsonObject fields = entry.toObject();
        const auto text = [&fields](const char *name) {
            return fields.value(QLatin1String(name))
                .toObject()
                .value(QStringLiteral("data"))
                .toString();
        };
        shown.append({text("appname"), text("summary"), text("body")});
    }
    return shown;
}

QStringList summaries(const QList<Shown> &shown)
{
    QStringList list;
    for (const Shown &item : shown)
        list << item.summary;
    return list;
}

QString stateFile(const QString &folder)
{
    QDirIterator files(folder + QStringLiteral("/home/.cache"), {QStringLiteral("reminders")},
                       QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

} // namespace

void TestReminderProgram::initTestCase()
{
    QVERIFY(scratch.isValid());
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run through x11-session.sh)");
    QVERIFY2(!run(QStringLiteral("xdotool"), {QStringLiteral("version")}).isNull(),
             "xdotool is missing");
    QVERIFY2(!run(QStringLiteral("dunst"), {QStringLiteral("-v")}).isNull(), "dunst is missing");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on the suite's own session bus");
}

void TestReminderProgram::cleanup()
{
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    if (dunst) {
        dunst->terminate();
        dunst->waitForFinished();
    }
    dunst.reset();
}

void TestReminderProgram::start(const QString &folder, const QStringList &environment)
{
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/home")));
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    variables.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/home/.cache"));
    variables.insert(QStringLiteral("DATEWICK_SNOOZE_SECONDS"), QStringLiteral("3"));
    for (const QString &variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0),
                         variable.section(QLatin1Char('='), 1));
    program = std::make_unique<QProcess>();
    program->setWorkingDirectory(folder);
    program->setProcessEnvironment(variables);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QStringLiteral(DATEWICK_EXECUTABLE), {});
    QVERIFY(program->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        !(window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(program->processId()),
                            QStringLiteral("--name"), QStringLiteral("^Calendar$")})
                       .section(QLatin1Char('\n'), 0, 0))
             .isEmpty(),
        patience);
}

void TestReminderProgram::terminate()
{
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catchesSignal(program->processId(), SIGTERM), patience);
    program->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, patience);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

void TestReminderProgram::notificationSnoozeAndRestart()
{
    // dunst's context menu picks the snooze action, as a user would in its
    // menu; nothing expires on its own.
    const QString config = scratch.filePath(QStringLiteral("dunstrc"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[global]\ndmenu = /bin/sh -c \"grep -m1 Snooze\"\n"
               "[urgency_normal]\ntimeout = 0\n");
    file.close();
    dunst = std::make_unique<QProcess>();
    dunst->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dunst->start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
    QVERIFY(dunst->waitForStarted());
    // Asked before dunst owns the name, the bus would start another one itself.
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                 QStringLiteral("org.freedesktop.Notifications")),
                             patience);

    const QString folder = scratch.filePath(QStringLiteral("dunst"));
    const QString calendar = scratch.filePath(QStringLiteral("work.ics"));
    // Due a few seconds after the start: the program shows only what falls
    // while it runs (and what fell since its last run).
    const QByteArray standup = vevent("Standup", 4, 600);
    QVERIFY(writeCalendar(calendar, standup));
    writeSettings(folder, calendar);
    start(folder);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(dunstCount("displayed"), 1, patience);
    // Snoozed, it goes away and comes back (a few seconds later here).
    run(QStringLiteral("dunstctl"), {QStringLiteral("context")});
    QTRY_COMPARE_WITH_TIMEOUT(dunstCount("displayed"), 0, patience);
    QTRY_COMPARE_WITH_TIMEOUT(dunstCount("displayed"), 1, patience);
    // Closed, it stays away; dunst keeps both as they were shown.
    run(QStringLiteral("dunstctl"), {QStringLiteral("close")});
    QTRY_COMPARE_WITH_TIMEOUT(dunstCount("history"), 2, patience);
    const QList<Shown> history = dunstHistory();
    QCOMPARE(summaries(history), (QStringList{QStringLiteral("Standup — in 10 minutes"),
                                              QStringLiteral("Standup — in 10 minutes")}));
    for (const Shown &shown : history) {
        QCOMPARE(shown.appname, QStringLiteral("Datewick"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d [AP]M, Work$"))
                     .match(shown.body)
                     .hasMatch(),
                 qPrintable(shown.body));
    }
    QTest::qWait(1000);
    QCOMPARE(dunstCount("displayed"), 0);
    terminate();
    if (QTest::currentTestFailed())
        return;
    const QString state = stateFile(folder);
    QVERIFY2(!state.isEmpty(), "no state file");
    QCOMPARE(QFile(state).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());

    // Started again, the alarm shown before does not come back; one added to
    // the calendar meanwhile comes at its time.
    start(folder);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(writeCalendar(calendar, standup + vevent("Review", 3, 300)));
    QTRY_COMPARE_WITH_TIMEOUT(dunstCount("displayed"), 1, patience);
    QTest::qWait(1000);
    QCOMPARE(dunstCount("displayed"), 1);
    run(QStringLiteral("dunstctl"), {QStringLiteral("close")});
    QTRY_COMPARE_WITH_TIMEOUT(dunstCount("history"), 3, patience);
    QCOMPARE(summaries(dunstHistory()).value(0), QStringLiteral("Review — in 5 minutes"));
    terminate();
}

void TestReminderProgram::popupWithoutANotificationServer()
{
    const QString folder = scratch.filePath(QStringLiteral("popup"));
    const QString calendar = scratch.filePath(QStringLiteral("popup.ics"));
    QVERIFY(writeCalendar(calendar, vevent("Standup", 4, 600)));
    writeSettings(folder, calendar);
    // No session bus at all: nothing answers, the popup does it.
    start(folder, {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") +
                   scratch.filePath(QStringLiteral("no-bus"))});
    if (QTest::currentTestFailed())
        return;
    QStringList popups;
    QTRY_VERIFY_WITH_TIMEOUT(!(popups = otherWindows(program->processId(), window)).isEmpty(),
                             patience);
    QCOMPARE(popups.size(), 1);
    const QRect frame = RealProgram::windowGeometry(window, patience);
    QRect popup;
    QTRY_VERIFY_WITH_TIMEOUT(
        (popup = RealProgram::windowGeometry(popups.first(), patience)).isValid(), patience);
    // Beside the window, not over it, and small.
    QVERIFY2(!popup.intersects(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(popup.x())
                                                      .arg(popup.y())
                                                      .arg(popup.width())
                                                      .arg(popup.height())));
    QVERIFY(popup.width() < 500 && popup.height() < 200);
    // The buttons' row is its widest (the title is short): Snooze 5 minutes
    // at its left edge, Dismiss at its right one.
    const auto press = [this](const QPoint &at) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    };
    press(popup.bottomLeft() + QPoint(20, -12));
    QTRY_VERIFY_WITH_TIMEOUT(otherWindows(program->processId(), window).isEmpty(), patience);
    // Back a few seconds later (the snooze is shortened here).
    QTRY_COMPARE_WITH_TIMEOUT(otherWindows(program->processId(), window).size(), 1, patience);
    popup =
        RealProgram::windowGeometry(otherWindows(program->processId(), window).value(0), patience);
    press(popup.bottomRight() - QPoint(14, 12));
    QTRY_VERIFY_WITH_TIMEOUT(otherWindows(program->processId(), window).isEmpty(), patience);
    QTest::qWait(4000);
    QVERIFY(otherWindows(program->processId(), window).isEmpty());
    terminate();
}

QTEST_MAIN(TestReminderProgram)
#include "tst_reminderprogram.moc"
