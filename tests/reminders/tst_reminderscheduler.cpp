/*
 * Plays alarms falling due, restarts, clock jumps, zone changes and snoozes against a
 * ReminderScheduler and compares the signals it sends. A case sets the clock, makes the scheduler
 * and its spies, and then calls setSource(), which can signal an alarm already due before it
 * returns, so the spies have to exist first. From there the case moves the clock and calls check()
 * in place of the timer. ModelSource answers inside the call, while the case that reads a file
 * through CalendarSet has to wait on the event loop. Schedulers of one case share a state file,
 * which plays restarts.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <memory>

#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "model/calendardata.h"
#include "model/clock.h"
#include "reminders/clockwatcher.h"
#include "reminders/reminders.h"
#include "reminders/reminderscheduler.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "tests/support/testprocess.h"

// The scheduler against a calendar read by the real model, on a clock the
// test sets, in a private /etc whose /etc/localtime names Europe/Berlin
// (tests/reminders/private-etc.sh), so a case can change the system's zone.
class TestReminderScheduler : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void init();
    void cleanup();
    void eachAlarmOnceAtItsTime();
    void onceAcrossARestartAndMissedOnesTogether();
    void throughTheEngine_data();
    void throughTheEngine();
    void alarmsFallingTogether_data();
    void alarmsFallingTogether();
    void clockJumpsAndChanges_data();
    void clockJumpsAndChanges();
    void alarmsFollowTheZone_data();
    void alarmsFollowTheZone();
    void snoozeShowsItAgain_data();
    void snoozeShowsItAgain();
    void switchedOffShowsNothing();
    void summaries_data();
    void summaries();

private:
    // One directory for the whole run, not one per case: what a case leaves in it is still there
    // for the next unless init() removes it.
    QTemporaryDir dir;
    QString statePath() const { return dir.filePath(QStringLiteral("cache/reminders")); }
};

namespace {

// A calendar whose alarms the model works out, answered at once.
class ModelSource : public EventSource
{
public:
    explicit ModelSource(const QByteArray &events) { reset(events); }
    // Replaces the whole calendar. A failing QVERIFY returns from this function only: the case is
    // marked as failed, but the constructor and the case that called it run on with whatever was
    // read.
    void reset(const QByteArray &events)
    {
        data.clear();
        QVERIFY(data.add("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n" + events +
                             "END:VCALENDAR\r\n",
                         nullptr, QStringLiteral("Work")));
    }
    QString kind() const override { return QStringLiteral("ical"); }
    QString description() const override { return QString(); }
    void start() override {}
    void requestEvents(const QDate &, const QDate &) override {}
    void refresh() override {}
    // Emits the answer before returning, so a case can read its spies straight after setSource()
    // or check() without an event loop.
    void requestAlarms(const QDateTime &from, const QDateTime &to, int lead) override
    {
        ++asked;
        emit alarmsAvailable(data.alarms(from, to, lead), true);
    }
    void changed() { emit statusChanged(); }

    CalendarData data;
    // Counts the questions, so a case can tell that the scheduler asked again and did not go on
    // with the alarms it knew.
    int asked = 0;
};

// The UID serves as the title too, so titles() gives back the names a case passed in. The start is
// Berlin wall time: "20261221T100000" with "-PT15M" rings at 9:45 on the 21st.
QByteArray vevent(const QByteArray &uid, const QByteArray &start, const QByteArray &trigger)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid +
           "\r\nDTSTART;TZID=Europe/Berlin:" + start +
           "\r\nDURATION:PT1H\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:" + trigger +
           "\r\nEND:VALARM\r\nEND:VEVENT\r\n";
}

// A moment in December 2026 in the system's zone. It matches the times given to vevent() only
// while that zone is Berlin, which is why the zone case works in UTC instead.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// A calendar file of the given VEVENTs, as a user's editor saves it.
bool writeCalendar(const QString &path, const QByteArray &events)
{
    // The file is closed as the function returns, so the text has left QFile's buffer before the
    // caller asks for a refresh.
    QFile file(path);
    const QByteArray body =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n" + events + "END:VCALENDAR\r\n";
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size();
}

// Takes the first argument of each call as an Alarm, so it fits spies on remind() only; the
// summary signals carry an AlarmList.
QStringList titles(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &call : spy)
        list << call.at(0).value<Alarm>().title;
    return list;
}

} // namespace

void TestReminderScheduler::init()
{
    QFile::remove(statePath());
}

// Drops the time the case set, also after a failed check, so that it does not carry over into the
// next case.
void TestReminderScheduler::cleanup()
{
    Clock::set(QDateTime());
}

void TestReminderScheduler::eachAlarmOnceAtItsTime()
{
    // Five minutes before the first alarm: 10:00 less 15 minutes is 9:45, and 14:00 less 10
    // minutes is 13:50.
    Clock::set(at(21, 9, 40));
    ModelSource source(vevent("standup", "20261221T100000", "-PT15M") +
                       vevent("review", "20261221T140000", "-PT10M"));
    ReminderScheduler scheduler(statePath());
    QSignalSpy reminded(&scheduler, &ReminderScheduler::remind);
    QSignalSpy missed(&scheduler, &ReminderScheduler::remindMissed);
    scheduler.setSource(&source);
    QVERIFY(reminded.isEmpty());
    // The timer runs to the alarm, five minutes off.
    QCOMPARE(scheduler.nextCheck(), at(21, 9, 45));

    Clock::set(at(21, 9, 45));
    scheduler.check();
    QCOMPARE(titles(reminded), QStringList{"standup"});
    const Alarm alarm = reminded.at(0).at(0).value<Alarm>();
    QCOMPARE(alarm.start, at(21, 10));
    QCOMPARE(alarm.calendarName, QStringLiteral("Work"));
    // The next alarm is hours away: nothing wakes in between.
    QCOMPARE(scheduler.nextCheck(), at(21, 13, 50));

    // Neither another look nor a refresh of the calendar shows it again.
    scheduler.check();
    source.changed();
    Clock::set(at(21, 13, 50));
    scheduler.check();
    QCOMPARE(titles(reminded), (QStringList{"standup", "review"}));
    QVERIFY(missed.isEmpty());
    // Only the read bits of group and others are compared; both have to be off, since the state
    // tells of the user's own reminders.
    QCOMPARE(QFile(statePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
}

void TestReminderScheduler::onceAcrossARestartAndMissedOnesTogether()
{
    // The alarms fall at 7:50 on the 20th and at 9:45, 11:30, 15:50 and 18:50 on the 21st. The
    // first run starts at 9:45 with no state, so "old" is not reported as missed: there was no
    // earlier run to miss it.
    const QByteArray events = vevent("old", "20261220T080000", "-PT10M") +
                              vevent("shown", "20261221T100000", "-PT15M") +
                              vevent("first", "20261221T120000", "-PT30M") +
                              vevent("second", "20261221T160000", "-PT10M") +
                              vevent("later", "20261221T190000", "-PT10M");
    {
        // The block ends the first scheduler before the second one is made, as a real quit would.
        // Saving at 10:00 sets the point from which the next start counts alarms as missed.
        Clock::set(at(21, 9, 45));
        ModelSource source(events);
        ReminderScheduler scheduler(statePath());
        QSignalSpy reminded(&scheduler, &ReminderScheduler::remind);
        scheduler.setSource(&source);
        QCOMPARE(titles(reminded), QStringList{"shown"});
        Clock::set(at(21, 10));
        scheduler.save(); // as at quit
    }
    // Started again at 18:00: what fell since 10:00 comes as one summary, the alarm
    // shown before does not come again, and the next one on its own at its time.
    Clock::set(at(21, 18));
    ModelSource source(events);
    ReminderScheduler scheduler(statePath());
    QSignalSpy reminded(&scheduler, &ReminderScheduler::remind);
    QSignalSpy missed(&scheduler, &ReminderScheduler::remindMissed);
    scheduler.setSource(&source);
    QCOMPARE(missed.size(), 1);
    QStringList missedTitles;
    for (const Alarm &alarm : missed.at(0).at(0).value<AlarmList>())
        missedTitles << alarm.title;
    // The order counts too: 11:30 comes before 15:50 within the one summary.
    QCOMPARE(missedTitles, (QStringList{"first", "second"}));
    QVERIFY(reminded.isEmpty());
    Clock::set(at(21, 18, 50));
    scheduler.check();
    QCOMPARE(titles(reminded), QStringList{"later"});

    // And a third start finds nothing left to show.
    ReminderScheduler third(statePath());
    QSignalSpy thirdReminded(&third, &ReminderScheduler::remind);
    QSignalSpy thirdMissed(&third, &ReminderScheduler::remindMissed);
    // The second scheduler is still alive and nobody called save() on it, so what the third knows
    // about "later" has to have reached the state file when it was shown.
    third.setSource(&source);
    QVERIFY(thirdReminded.isEmpty());
    QVERIFY(thirdMissed.isEmpty());
}

// A calendar file read by the engine through the calendar set, as the program
// reads it: its first answer comes while the file is still unread.
void TestReminderScheduler::throughTheEngine_data()
{
    QTest::addColumn<QByteArray>("calendar");
    QTest::addColumn<QDateTime>("lastRun"); // invalid: no run before
    QTest::addColumn<QDateTime>("startAt");
    QTest::addColumn<QStringList>("atStart");
    QTest::addColumn<QByteArray>("changed"); // the calendar saved again, or empty
    QTest::addColumn<QDateTime>("checkAt");
    QTest::addColumn<QStringList>("atEnd");

    const QByteArray standup = vevent("standup", "20261221T100000", "-PT15M");
    // Works on its own copy and adds a SEQUENCE line, which marks the event as a newer revision of
    // the same UID.
    const auto again = [](QByteArray event) {
        return event.replace("DURATION:", "SEQUENCE:1\r\nDURATION:");
    };
    // In the first row the alarm at 9:45:00 lies between the last run at 9:44:45 and the start at
    // 9:45:30, so it counts as missed. That row changes nothing in the calendar, so its last two
    // columns are not looked at.
    const QDateTime alarmAt = at(21, 9, 45);
    // Quit 15 s before the alarm, started 30 s after it.
    QTest::newRow("missed while closed, the calendar unread at first")
        << standup << alarmAt.addSecs(-15) << alarmAt.addSecs(30) << QStringList{"missed: standup"}
        << QByteArray() << QDateTime() << QStringList{};
    // The same event moved 95 s later once its alarm was shown.
    QTest::newRow("event moved after its alarm was shown")
        << standup << QDateTime() << alarmAt << QStringList{"standup"}
        << again(vevent("standup", "20261221T100135", "-PT15M")) << alarmAt.addSecs(95)
        << QStringList{"standup", "standup"};
    // The UID and the alarm's time stay as they were and only the title differs. A new title alone
    // must not bring back an alarm already shown, so the log still has one entry.
    QTest::newRow("event retitled, the same moment")
        << standup << QDateTime() << alarmAt << QStringList{"standup"}
        << again(standup).replace("SUMMARY:standup", "SUMMARY:standup in room 2")
        << alarmAt.addSecs(95) << QStringList{"standup"};
    // One day of a daily series moved to 10:30, then again 95 s later.
    const QByteArray series =
        "BEGIN:VEVENT\r\nUID:daily\r\nSUMMARY:daily\r\n"
        "DTSTART;TZID=Europe/Berlin:20261220T100000\r\nRRULE:FREQ=DAILY\r\n"
        "DURATION:PT1H\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
        "END:VALARM\r\nEND:VEVENT\r\n";
    // An override shares the UID of the series and names the day it replaces by the original
    // start, 10:00 on the 21st. That stays the same while DTSTART moves: 10:30 rings at 10:15:00,
    // and 10:31:35 rings at 10:16:35, which is 95 s later and has to be shown as a new alarm.
    const auto moved = [](const QByteArray &start, const QByteArray &sequence) {
        return "BEGIN:VEVENT\r\nUID:daily\r\nSUMMARY:moved\r\nSEQUENCE:" + sequence +
               "\r\nRECURRENCE-ID;TZID=Europe/Berlin:20261221T100000\r\n"
               "DTSTART;TZID=Europe/Berlin:" +
               start +
               "\r\nDURATION:PT1H\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
               "END:VALARM\r\nEND:VEVENT\r\n";
    };
    QTest::newRow("override moved after its alarm was shown")
        << series + moved("20261221T103000", "1") << QDateTime() << at(21, 10, 15)
        << QStringList{"moved"} << series + moved("20261221T103135", "2")
        << at(21, 10, 15).addSecs(95) << QStringList{"moved", "moved"};
}

void TestReminderScheduler::throughTheEngine()
{
    QFETCH(QByteArray, calendar);
    QFETCH(QDateTime, lastRun);
    QFETCH(QDateTime, startAt);
    QFETCH(QStringList, atStart);
    QFETCH(QByteArray, changed);
    QFETCH(QDateTime, checkAt);
    QFETCH(QStringList, atEnd);

    const QString path = dir.filePath(QStringLiteral("work.ics"));
    QVERIFY(writeCalendar(path, calendar));
    // Synced before the file is overwritten, so that no pending change is written over it later,
    // and again afterwards, so that the new text is read in.
    Settings::instance().sync();
    {
        // The inner block closes the file, and so flushes it, before the second sync reads it.
        QFile file(Settings::instance().fileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            QStringLiteral("[Sources]\nsize=1\n1\\Kind=ical\n1\\Address=%1\n").arg(path).toUtf8());
    }
    Settings::instance().sync();
    if (lastRun.isValid()) {
        // A state file holding nothing but the time of the last run. The directory is made here
        // because no scheduler of this case has run yet.
        QVERIFY(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
        QFile state(statePath());
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write("last " + QByteArray::number(lastRun.toSecsSinceEpoch()) + '\n');
    }

    Clock::set(startAt);
    CalendarList list;
    CalendarSet set(&list);
    set.start();
    ReminderScheduler scheduler(statePath());
    // Single alarms and missed ones go into one log, the latter with a prefix, so one comparison
    // covers both what was shown and in which order.
    QStringList log;
    connect(&scheduler, &ReminderScheduler::remind, this,
            [&log](const Alarm &alarm) { log << alarm.title; });
    connect(&scheduler, &ReminderScheduler::remindMissed, this, [&log](const AlarmList &alarms) {
        QStringList missed;
        for (const Alarm &alarm : alarms)
            missed << alarm.title;
        log << QStringLiteral("missed: ") + missed.join(QStringLiteral(", "));
    });
    // Made before setSource(), so an answer given inside that call is recorded. An early answer
    // may be empty, hence the wait below for one with alarms in it.
    QSignalSpy answers(&set, &EventSource::alarmsAvailable);
    scheduler.setSource(&set);
    // Read once, the calendar's alarms are known.
    QTRY_VERIFY(!answers.isEmpty() && !answers.last().at(0).value<AlarmList>().isEmpty());
    QCOMPARE(log, atStart);
    if (changed.isEmpty())
        return;

    // Kept to recognise the answer that comes from the changed file: the wait below ends once the
    // latest list differs from this one, which also holds for a mere change of title.
    const AlarmList before = answers.last().at(0).value<AlarmList>();
    Clock::set(checkAt);
    QVERIFY(writeCalendar(path, changed));
    set.refresh();
    QTRY_VERIFY(answers.last().at(0).value<AlarmList>() != before);
    // The new answer may already have shown the alarm. This further look must not add it a second
    // time, and atEnd would reveal it.
    scheduler.check();
    QCOMPARE(log, atEnd);
}

// Alarms that fall together come as one summary: never more than three
// notifications in a minute, and none lost.
void TestReminderScheduler::alarmsFallingTogether_data()
{
    QTest::addColumn<QList<int>>("offsets"); // seconds after 9:45
    QTest::addColumn<int>("alone");
    QTest::addColumn<QList<int>>("together"); // the size of each summary, in order

    QTest::newRow("three at once") << QList<int>{0, 0, 0} << 3 << QList<int>{};
    QTest::newRow("four at once") << QList<int>{0, 0, 0, 0} << 0 << QList<int>{4};
    // Round brackets make ten thousand zeros; braces would make a list of the two numbers.
    QTest::newRow("ten thousand at once") << QList<int>(10000, 0) << 0 << QList<int>{10000};
    // The fourth to the sixth wait for the minute of the first to end.
    QTest::newRow("six within a minute") << QList<int>{0, 10, 20, 30, 40, 50} << 3 << QList<int>{3};
    // The alarms at 60 and 61 s find the minute of the first three over, so all five come alone.
    // In the row after it the summary of four counts as one notification, the alarms at 10 and 20
    // s bring the minute to three, and those at 30 and 40 s wait and come as a summary of two.
    QTest::newRow("more than a minute apart") << QList<int>{0, 0, 0, 60, 61} << 5 << QList<int>{};
    QTest::newRow("after a summary")
        << QList<int>{0, 0, 0, 0, 10, 20, 30, 40} << 2 << QList<int>{4, 2};
}

void TestReminderScheduler::alarmsFallingTogether()
{
    QFETCH(QList<int>, offsets);
    QFETCH(int, alone);
    QFETCH(QList<int>, together);

    QByteArray events;
    // Every event starts at 10:00 plus its offset and so rings at 9:45 plus the same offset. Each
    // has its own UID, since events sharing one would be taken as the same event.
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const QDateTime start = at(21, 10).addSecs(offsets.at(i));
        events += vevent("e" + QByteArray::number(i),
                         start.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1(), "-PT15M");
    }
    Clock::set(at(21, 9, 40));
    ModelSource source(events);
    ReminderScheduler scheduler(statePath());
    QSignalSpy reminded(&scheduler, &ReminderScheduler::remind);
    QSignalSpy summaries(&scheduler, &ReminderScheduler::remindTogether);
    scheduler.setSource(&source);
    // Plays the timer: sets the clock to the time the scheduler asked for and lets it look. The
    // limit of 9:50 leaves room for alarms held back to 9:46, and the step limit ends the loop if
    // nextCheck() should stop moving forward.
    for (int step = 0;
         step < 100 && scheduler.nextCheck().isValid() && scheduler.nextCheck() <= at(21, 9, 50);
         ++step) {
        Clock::set(scheduler.nextCheck());
        scheduler.check();
    }
    QList<int> sizes;
    for (const QList<QVariant> &call : std::as_const(summaries))
        sizes << int(call.at(0).value<AlarmList>().size());
    // Both together show that none is lost: in "after a summary" 2 alone and summaries of 4 and 2
    // make up the 8 events.
    QCOMPARE(reminded.size(), alone);
    QCOMPARE(sizes, together);
}

void TestReminderScheduler::clockJumpsAndChanges_data()
{
    QTest::addColumn<QDateTime>("jumpTo");
    QTest::addColumn<QStringList>("expected");
    // What nextCheck() must give after the jump. After the resume at 15:00 no alarm is left, and
    // 3:00:01 the next day is twelve hours and a second on.
    QTest::addColumn<QDateTime>("next");

    // A resume hours later: what fell while asleep is shown at once, late; the
    // timer then runs to when the alarms known run short.
    QTest::newRow("resume after the alarms")
        << at(21, 15) << QStringList{"standup", "lunch"} << at(22, 3).addSecs(1);
    // The system time set back: nothing shown twice, nothing early.
    QTest::newRow("time set back") << at(21, 8) << QStringList{} << at(21, 9, 45);
    // Standup comes a minute late, and the next is lunch, 12:30 less 30 minutes.
    QTest::newRow("small step forward") << at(21, 9, 46) << QStringList{"standup"} << at(21, 12);
}

void TestReminderScheduler::clockJumpsAndChanges()
{
    QFETCH(QDateTime, jumpTo);
    QFETCH(QStringList, expected);
    QFETCH(QDateTime, next);

    Clock::set(at(21, 9, 30));
    ModelSource source(vevent("standup", "20261221T100000", "-PT15M") +
                       vevent("lunch", "20261221T123000", "-PT30M"));
    ReminderScheduler scheduler(statePath());
    QSignalSpy reminded(&scheduler, &ReminderScheduler::remind);
    scheduler.setSource(&source);
    QCOMPARE(scheduler.nextCheck(), at(21, 9, 45));
    // Taken after setSource() has asked its own questions, so the comparison below counts only
    // what the clock change causes.
    const int asked = source.asked;
    Clock::set(jumpTo);
    // As the kernel tells it when the clock is set or the machine wakes.
    emit scheduler.clockWatcher()->clockChanged();
    QCOMPARE(titles(reminded), expected);
    // The calendar is asked again and the timer armed from the new time.
    QCOMPARE(source.asked, asked + 1);
    QCOMPARE(scheduler.nextCheck(), next);
}

void TestReminderScheduler::alarmsFollowTheZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QList<QDateTime>>("times");
    QTest::addColumn<QStringList>("expected");

    // UTC, so that an expected moment stays the same whatever the system's zone is when it is
    // compared. In Berlin, an hour ahead, the alarms at 9:50, 11:50 and 12:00 are 8:50, 10:50 and
    // 11:00.
    const auto utc = [](int hour, int minute) {
        return QDateTime(QDate(2026, 12, 21), QTime(hour, minute), Qt::UTC);
    };
    // A floating 10:00, an all-day event the next day reminding at noon the
    // day before, and 12:00 in Berlin: the first two follow the zone.
    QTest::newRow("stays in Berlin")
        << QByteArray("Europe/Berlin") << QList<QDateTime>{utc(8, 50), utc(10, 50), utc(11, 0)}
        << QStringList{"floating", "berlin", "allday"};
    // New York is five hours behind UTC, so 9:50 there is 14:50 and noon is 17:00, while the
    // Berlin event stays at 10:50 and now comes first. In Tokyo, nine hours ahead, 9:50 and noon
    // are 0:50 and 3:00, both before the start at 7:00.
    QTest::newRow("to New York") << QByteArray("America/New_York")
                                 << QList<QDateTime>{utc(10, 50), utc(14, 50), utc(17, 0)}
                                 << QStringList{"berlin", "floating", "allday"};
    // In Tokyo the floating and all-day ones fell before now: not shown late.
    QTest::newRow("to Tokyo") << QByteArray("Asia/Tokyo") << QList<QDateTime>{utc(10, 50)}
                              << QStringList{"berlin"};
}

void TestReminderScheduler::alarmsFollowTheZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(QList<QDateTime>, times);
    QFETCH(QStringList, expected);
    // The case puts a link in place of /etc/localtime, so it must not run where that is the
    // machine's own.
    if (!qEnvironmentVariableIsSet("DATEWICK_TEST_PRIVATE_ETC"))
        QSKIP("needs a private /etc (mount namespaces and overlays)");

    Clock::set(QDateTime(QDate(2026, 12, 21), QTime(7, 0), Qt::UTC));
    // The first event has neither a TZID nor a Z, and the second is a bare date, so both are read
    // in the system's zone. Only the third names its zone.
    ModelSource source(
        "BEGIN:VEVENT\r\nUID:floating\r\nSUMMARY:floating\r\nDTSTART:20261221T100000\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:allday\r\nSUMMARY:allday\r\nDTSTART;VALUE=DATE:20261222\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT12H\r\nEND:VALARM\r\nEND:VEVENT\r\n" +
        vevent("berlin", "20261221T120000", "-PT10M"));
    ReminderScheduler scheduler(statePath());
    QSignalSpy reminded(&scheduler, &ReminderScheduler::remind);
    scheduler.setSource(&source);
    QCOMPARE(scheduler.nextCheck(), QDateTime(QDate(2026, 12, 21), QTime(8, 50), Qt::UTC));

    // Set as timedated sets it: a new link renamed over the old one.
    QFile::remove(QStringLiteral("/etc/.localtime.new"));
    QVERIFY(QFile::link(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone),
                        QStringLiteral("/etc/.localtime.new")));
    // Runs on every way out, including the early return of a failed check, so that later cases
    // find Berlin again. tzset() makes the C library take up the restored link.
    const auto restore = qScopeGuard([] {
        QFile::remove(QStringLiteral("/etc/.localtime.new"));
        QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"),
                    QStringLiteral("/etc/.localtime.new"));
        std::rename("/etc/.localtime.new", "/etc/localtime");
        tzset();
    });
    const int asked = source.asked;
    // rename() swaps the link in one step, so a reader never finds /etc/localtime missing. The
    // scheduler learns of it through the event loop, hence the wait below; in the Berlin row the
    // zone stays the same and no new question is required.
    QCOMPARE(std::rename("/etc/.localtime.new", "/etc/localtime"), 0);
    if (zone != "Europe/Berlin")
        QTRY_COMPARE(source.asked, asked + 1);
    // The change of zone alone shows nothing, not even alarms that it moved into the past.
    QVERIFY(reminded.isEmpty());
    for (const QDateTime &time : std::as_const(times)) {
        QCOMPARE(scheduler.nextCheck(), time);
        Clock::set(time);
        scheduler.check();
    }
    QCOMPARE(titles(reminded), expected);
}

void TestReminderScheduler::snoozeShowsItAgain_data()
{
    QTest::addColumn<bool>("restarted");
    QTest::newRow("while running") << false;
    // Quit while snoozed and started again before it is due.
    QTest::newRow("across a restart") << true;
}

void TestReminderScheduler::snoozeShowsItAgain()
{
    QFETCH(bool, restarted);
    Clock::set(at(21, 9, 45));
    ModelSource source(vevent("standup", "20261221T100000", "-PT15M"));
    // Held by pointer so that the restart can put a new scheduler and a new spy in their place
    // midway.
    auto scheduler = std::make_unique<ReminderScheduler>(statePath());
    auto reminded = std::make_unique<QSignalSpy>(scheduler.get(), &ReminderScheduler::remind);
    scheduler->setSource(&source);
    QCOMPARE(reminded->size(), 1);
    // Five minutes from the clock's 9:45, not from the event's start, gives 9:50.
    scheduler->snooze(reminded->at(0).at(0).value<Alarm>(), 5 * 60);
    QCOMPARE(scheduler->nextCheck(), at(21, 9, 50));
    Clock::set(at(21, 9, 47));
    if (restarted) {
        reminded.reset();
        // The new scheduler is made before the assignment destroys the old one, so for a moment
        // both exist on the same state file.
        scheduler = std::make_unique<ReminderScheduler>(statePath());
        reminded = std::make_unique<QSignalSpy>(scheduler.get(), &ReminderScheduler::remind);
        scheduler->setSource(&source);
        QVERIFY(reminded->isEmpty());
        QCOMPARE(scheduler->nextCheck(), at(21, 9, 50));
    }
    Clock::set(at(21, 9, 49));
    scheduler->check();
    // A minute before it is due nothing is added. The spy made after the restart is still empty,
    // while the other one holds the first showing.
    QCOMPARE(titles(*reminded), restarted ? QStringList{} : QStringList{"standup"});
    Clock::set(at(21, 9, 50));
    scheduler->check();
    QCOMPARE(titles(*reminded).count(QStringLiteral("standup")), restarted ? 1 : 2);
    // Shown again, it is done with: neither another look nor a restart shows it.
    const qsizetype count = reminded->size();
    scheduler->check();
    ReminderScheduler again(statePath());
    QSignalSpy againReminded(&again, &ReminderScheduler::remind);
    again.setSource(&source);
    QCOMPARE(reminded->size(), count);
    QVERIFY(againReminded.isEmpty());
}

void TestReminderScheduler::switchedOffShowsNothing()
{
    Clock::set(at(21, 9, 40));
    ModelSource source(vevent("standup", "20261221T100000", "-PT15M"));
    ReminderScheduler scheduler(statePath());
    QSignalSpy reminded(&scheduler, &ReminderScheduler::remind);
    scheduler.setSource(&source);
    scheduler.setEnabled(false);
    // Switched off, there is no next time at all, so no timer is set, and even a direct check() at
    // the alarm's time stays silent.
    QVERIFY(!scheduler.nextCheck().isValid());
    Clock::set(at(21, 9, 45));
    scheduler.check();
    QVERIFY(reminded.isEmpty());
    // Switched on again later, an alarm that fell meanwhile is not shown late.
    Clock::set(at(21, 11));
    scheduler.setEnabled(true);
    QVERIFY(reminded.isEmpty());
}

void TestReminderScheduler::summaries_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<QString>("summary");

    // 9 minutes 30 seconds round up to 10, 50 seconds read "in a minute" and 10 seconds already
    // "now", as does a start in the past. All-day events go by the date: midnight of the 21st is
    // long past at 9:50 and still reads "today".
    const QDateTime now = at(21, 9, 50);
    QTest::newRow("minutes, rounded up")
        << now.addSecs(9 * 60 + 30) << false << QStringLiteral("Standup — in 10 minutes");
    QTest::newRow("one minute") << now.addSecs(50) << false
                                << QStringLiteral("Standup — in a minute");
    QTest::newRow("now") << now.addSecs(10) << false << QStringLiteral("Standup — now");
    QTest::newRow("started") << now.addSecs(-600) << false << QStringLiteral("Standup — now");
    QTest::newRow("hours") << now.addSecs(3 * 3600) << false
                           << QStringLiteral("Standup — in 3 hours");
    QTest::newRow("all-day today") << at(21, 0) << true << QStringLiteral("Standup — today");
    QTest::newRow("all-day tomorrow") << at(22, 0) << true << QStringLiteral("Standup — tomorrow");
}

void TestReminderScheduler::summaries()
{
    QFETCH(QDateTime, start);
    QFETCH(bool, allDay);
    QFETCH(QString, summary);

    Alarm alarm;
    alarm.title = QStringLiteral("Standup");
    alarm.start = start;
    alarm.allDay = allDay;
    alarm.calendarName = QStringLiteral("Work");
    // The present is passed in, so this case needs no Clock::set().
    QCOMPARE(Reminders::summaryOf(alarm, at(21, 9, 50)), summary);
    QVERIFY(Reminders::bodyOf(alarm, at(21, 9, 50)).endsWith(QLatin1String(", Work")));
}

// Makes the application object before the test object, so TestProcess is built with an application
// in place.
QTEST_MAIN(TestReminderScheduler)
#include "tst_reminderscheduler.moc"
