/*
 * Feeds in-memory iCalendar text through a stub event source into Reminders and checks what
 * reaches the user, either in dunst's printed output or in the popup's labels and buttons. Each
 * test fixes the time with Clock::set before it hands over the source, then moves it by hand and
 * calls the scheduler's check() instead of waiting real minutes. The text of
 * DBUS_SESSION_BUS_ADDRESS decides which tests run: one needs the bus, two need it absent, and the
 * last handles both. State files share one temporary folder but have a name for each test, so
 * nothing shown in one test counts as shown in another.
 */
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "model/calendardata.h"
#include "model/clock.h"
#include "reminders/desktopnotifier.h"
#include "reminders/reminderpopup.h"
#include "reminders/reminders.h"
#include "reminders/reminderscheduler.h"
#include "sources/eventsource.h"

// Reminders shown by a real dunst on the suite's own session bus, and the
// popup beside the window where no notification server answers (the run
// without a bus). On a private X display, TZ=Europe/Berlin.
class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, failed and skipped ones included, so the fixed
    // time of one test is not left standing for the next.
    void cleanup();
    void desktopNotificationAndSnooze();
    void popupWithoutAServer();
    void popupOneAfterAnother();
    void manyAtOnceComeAsOne();

private:
    // Lives as long as the test object, so files written by one test are still there in the next;
    // hence the different state file names.
    QTemporaryDir dir;
};

namespace {

// A source without file or network: the constructor parses the events once, and alarms are
// answered from that data. The tests declare it before the Reminders using it, so it is destroyed
// after them.
class ModelSource : public EventSource
{
public:
    // Takes bare VEVENT blocks and wraps them in a calendar, so several events can simply be
    // concatenated. The name Work given here is what the tests later expect after the time, as in
    // "10:00 AM, Work".
    explicit ModelSource(const QByteArray &events)
    {
        data.add("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n" + events +
                     "END:VCALENDAR\r\n",
                 nullptr, QStringLiteral("Work"));
    }
    QString kind() const override { return QStringLiteral("ical"); }
    QString description() const override { return QString(); }
    void start() override {}
    void requestEvents(const QDate &, const QDate &) override {}
    void refresh() override {}
    // Answers at once: the signal is emitted before this call returns.
    void requestAlarms(const QDateTime &from, const QDateTime &to, int lead) override
    {
        emit alarmsAvailable(data.alarms(from, to, lead), true);
    }
    CalendarData data;
};

// Starts at 10:00 and reminds 15 minutes before, so at 9:45. Lower-case "standup" occurs only in
// the UID and "Standup" only in the summary; tests that make further events by replacing text rely
// on this.
const QByteArray standup = "BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:Standup\r\n"
                           "DTSTART;TZID=Europe/Berlin:20261221T100000\r\nDURATION:PT15M\r\n"
                           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
                           "END:VALARM\r\nEND:VEVENT\r\n";

// A local time on the day of the event. It matches the event's Europe/Berlin times only because
// the suite runs with that time zone.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 12, 21), QTime(hour, minute));
}

} // namespace

void TestReminders::cleanup()
{
    Clock::set(QDateTime());
}

void TestReminders::desktopNotificationAndSnooze()
{
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QLatin1String("no-session-bus")))
        QSKIP("runs on the suite's own session bus");
    // dunst's context menu picks the snooze action, as a user would in its menu.
    const QString config = dir.filePath(QStringLiteral("dunstrc"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[global]\ndmenu = /bin/sh -c \"grep -m1 Snooze\"\n");
    // Closed before dunst starts, so that the text is flushed to disk when dunst reads it.
    file.close();
    QProcess dunst;
    dunst.start(QStringLiteral("dunst"),
                {QStringLiteral("-config"), config, QStringLiteral("-print")});
    QVERIFY(dunst.waitForStarted());
    QByteArray printed;
    // Reading drains the process's buffer, so the output is gathered in printed. The retrying
    // checks call this again and again and search everything received so far.
    const auto readDunst = [&] {
        printed += dunst.readAllStandardOutput();
        return printed;
    };

    Clock::set(at(9, 45));
    QWidget gadget;
    gadget.setGeometry(100, 100, 350, 250);
    gadget.show();
    ModelSource source(standup);
    Reminders reminders(&gadget, dir.filePath(QStringLiteral("state")));
    auto *notifier = new DesktopNotifier(&reminders);
    reminders.setNotifier(notifier);
    QSignalSpy snoozed(notifier, &Notifier::snoozeChosen);
    // Asked before dunst owns the name, the bus would start another one itself.
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                 QStringLiteral("org.freedesktop.Notifications")),
                             10000);
    reminders.setSource(&source);
    QTRY_VERIFY_WITH_TIMEOUT(readDunst().contains("summary: 'Standup — in 15 minutes'"), 10000);
    QVERIFY(printed.contains("appname: 'Datewick'"));
    QVERIFY(printed.contains("body: '10:00 AM, Work'"));
    QVERIFY(printed.contains("\"snooze\": \"Snooze 5 minutes\""));
    QVERIFY(printed.contains("\"dismiss\": \"Dismiss\""));
    QVERIFY(printed.contains("icon: 'example.datewick.Datewick'"));
    QVERIFY(!reminders.popup());

    // The exit code covers only the dunstctl call. The choice itself comes back from dunst over
    // the bus later, so the spy is waited for before the clock moves: snoozed at 9:45 for 5
    // minutes, the reminder is due at 9:50.
    QCOMPARE(QProcess::execute(QStringLiteral("dunstctl"), {QStringLiteral("context")}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(snoozed.size(), 1, 10000);
    Clock::set(at(9, 50));
    reminders.scheduler()->check();
    QTRY_VERIFY2_WITH_TIMEOUT(readDunst().contains("summary: 'Standup — in 10 minutes'"),
                              printed.right(1200).constData(), 10000);
    // Counts over the whole output: one showing at 9:45 and one after the snooze, with no repeat
    // between.
    QCOMPARE(printed.count("summary: 'Standup"), 2);
    // Ended here so that it gives up the notification name before another test starts its own
    // dunst.
    dunst.terminate();
    dunst.waitForFinished();
}

void TestReminders::popupWithoutAServer()
{
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QLatin1String("no-session-bus")))
        QSKIP("runs without a session bus");
    Clock::set(at(9, 45));
    QWidget gadget;
    gadget.setGeometry(100, 100, 350, 250);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    ModelSource source(standup);
    const QString state = dir.filePath(QStringLiteral("popup-state"));
    {
        Reminders reminders(&gadget, state);
        reminders.setNotifier(new DesktopNotifier(&reminders));
        reminders.setSource(&source);
        QTRY_VERIFY_WITH_TIMEOUT(reminders.popup() && reminders.popup()->isVisible(), 10000);
        ReminderPopup *popup = reminders.popup();
        QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("summary"))->text(),
                 QStringLiteral("Standup — in 15 minutes"));
        QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("body"))->text(),
                 QStringLiteral("10:00 AM, Work"));
        // Beside the gadget, not over it.
        QVERIFY(!popup->frameGeometry().intersects(gadget.frameGeometry()));
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("snooze")),
                          Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        // Snoozed at 9:45 for 5 minutes gives 9:50, when the event is 10 minutes away.
        QCOMPARE(reminders.scheduler()->nextCheck(), at(9, 50));
        Clock::set(at(9, 50));
        reminders.scheduler()->check();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("summary"))->text(),
                 QStringLiteral("Standup — in 10 minutes"));
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("dismiss")),
                          Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        // The second Reminders below reads the same state file, so what was shown has to be on
        // disk before this one goes.
        reminders.scheduler()->save();
    }
    // Started again: shown once is shown once.
    Clock::set(at(9, 55));
    // At 9:55 the alarm of 9:45 has passed but the meeting has not begun; the saved state is what
    // this part relies on to keep the popup away.
    Reminders again(&gadget, state);
    again.setNotifier(new DesktopNotifier(&again));
    again.setSource(&source);
    // An absence cannot be waited for, so a wrong popup gets a short time to appear.
    QTest::qWait(200);
    QVERIFY(!again.popup());
}

void TestReminders::popupOneAfterAnother()
{
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QLatin1String("no-session-bus")))
        QSKIP("runs without a session bus");
    // Two meetings at the same time, and the missed ones' summary at start:
    // the popup shows them one after the other, none is lost.
    Clock::set(at(9, 45));
    QWidget gadget;
    gadget.setGeometry(100, 100, 350, 250);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    // Works on a copy. The UID changes along with the title, which makes this a second event
    // rather than another version of the first.
    const QByteArray review =
        QByteArray(standup).replace("standup", "review").replace("Standup", "Review");
    ModelSource source(standup + review);
    Reminders reminders(&gadget, dir.filePath(QStringLiteral("queue-state")));
    // No notifier is set in this test, so the popup is used directly.
    reminders.setSource(&source);
    QTRY_VERIFY(reminders.popup() && reminders.popup()->isVisible());
    ReminderPopup *popup = reminders.popup();
    const auto summary = [popup] {
        return popup->findChild<QLabel *>(QStringLiteral("summary"))->text();
    };
    QStringList seen{summary()};
    QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("dismiss")), Qt::LeftButton);
    // The same popup stays open and takes the next reminder within the click, so no waiting is
    // needed.
    QVERIFY(popup->isVisible());
    seen << summary();
    // Both alarms fall at 9:45 and the test leaves open which comes first; sorting makes the
    // comparison independent of that.
    seen.sort();
    QCOMPARE(seen, (QStringList{QStringLiteral("Review — in 15 minutes"),
                                QStringLiteral("Standup — in 15 minutes")}));
    QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("dismiss")), Qt::LeftButton);
    QVERIFY(!popup->isVisible());
}

// A calendar whose two hundred events all remind at once: one summary goes
// to dunst, or to the popup where no server answers, not one for each.
void TestReminders::manyAtOnceComeAsOne()
{
    const bool bus =
        !qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QLatin1String("no-session-bus"));
    QProcess dunst;
    QByteArray printed;
    const auto readDunst = [&] {
        printed += dunst.readAllStandardOutput();
        return printed;
    };
    if (bus) {
        dunst.start(QStringLiteral("dunst"), {QStringLiteral("-print")});
        QVERIFY(dunst.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.freedesktop.Notifications")),
                                 10000);
    }
    QByteArray events;
    // The UIDs run from standup0 to standup199, so these are 200 separate events, while the title
    // stays the same.
    for (int i = 0; i < 200; ++i)
        events += QByteArray(standup).replace("UID:standup", "UID:standup" + QByteArray::number(i));
    Clock::set(at(9, 45));
    QWidget gadget;
    gadget.setGeometry(100, 100, 350, 250);
    gadget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gadget));
    ModelSource source(events);
    Reminders reminders(&gadget, dir.filePath(QStringLiteral("flood-state")));
    reminders.setNotifier(new DesktopNotifier(&reminders));
    reminders.setSource(&source);
    const QString summary = QStringLiteral("200 reminders at once");
    if (bus) {
        QTRY_VERIFY_WITH_TIMEOUT(readDunst().contains("summary: '" + summary.toUtf8() + "'"),
                                 10000);
        // The closing newline in the expected text shows that the first event's line is followed
        // by more.
        QVERIFY2(printed.contains("body: '12/21/26 10:00 AM Standup\n"), printed.constData());
        // Whatever else was on its way has arrived by now.
        QTest::qWait(500);
        // Counts summaries of any text, so even one single reminder sent beside the collected one
        // fails the test.
        QCOMPARE(readDunst().count("summary: '"), 1);
        QVERIFY(!reminders.popup());
        dunst.terminate();
        dunst.waitForFinished();
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(reminders.popup() && reminders.popup()->isVisible(), 10000);
    ReminderPopup *popup = reminders.popup();
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("summary"))->text(), summary);
    // The popup itself is visible here, so this shows that the button was hidden on its own: a
    // collected summary offers only Dismiss.
    QVERIFY(!popup->findChild<QPushButton *>(QStringLiteral("snooze"))->isVisible());
    QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("dismiss")), Qt::LeftButton);
    QVERIFY(!popup->isVisible());
}

// The tests show real widgets, so they need the QApplication this macro creates.
QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
