#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <ctime>

#include "model/clock.h"
#include "window/minutetimer.h"

// The clock line's timer on the real system clock: aimed at the wall
// clock's next minute, and told at once when the system clock is set. (On
// a test clock the window's suite drives it over minutes, hours and days.)
class TestMinuteTimer : public QObject
{
    Q_OBJECT

private slots:
    void aimsAtTheNextMinute();
    void systemClockSet();
};

namespace {

// Sets the system clock to the moment it shows: the kernel counts it as a
// set, and nobody else sharing the machine sees a step.
int setClockWhereItIs()
{
    timespec real{}, before{}, after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    clock_gettime(CLOCK_REALTIME, &real);
    clock_gettime(CLOCK_MONOTONIC, &after);
    const long long elapsed =
        (after.tv_sec - before.tv_sec) * 1000000000LL + (after.tv_nsec - before.tv_nsec);
    const long long nanoseconds = real.tv_nsec + elapsed;
    real.tv_sec += time_t(nanoseconds / 1000000000LL);
    real.tv_nsec = long(nanoseconds % 1000000000LL);
    return clock_settime(CLOCK_REALTIME, &real) == 0 ? 0 : errno;
}

} // namespace

void TestMinuteTimer::aimsAtTheNextMinute()
{
    MinuteTimer timer;
    QVERIFY(!timer.isActive());
    QVERIFY(!timer.due().isValid());
    const QDateTime before = QDateTime::currentDateTime();
    timer.start();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(timer.isActive());
#ifdef Q_OS_LINUX
    QVERIFY(timer.followsSystemClock());
#endif
    const QDateTime due = timer.due();
    QCOMPARE(due.time().second(), 0);
    QCOMPARE(due.time().msec(), 0);
    QVERIFY(due > before);
    QVERIFY(due <= after.addSecs(60));

    timer.stop();
    QVERIFY(!timer.isActive());
    QVERIFY(!timer.due().isValid());
}

void TestMinuteTimer::systemClockSet()
{
#ifndef Q_OS_LINUX
    QSKIP("a set clock is told at once on Linux only");
#endif
    MinuteTimer timer;
    timer.start();
    QSignalSpy turned(&timer, &MinuteTimer::turned);
    const int error = setClockWhereItIs();
    if (error == EPERM)
        QSKIP("setting the system clock is not allowed here");
    QCOMPARE(error, 0);
    QVERIFY(turned.wait(5000));
    // Aimed again, and a second set is told too.
    QVERIFY(timer.isActive());
    QCOMPARE(timer.due().time().second(), 0);
    QCOMPARE(setClockWhereItIs(), 0);
    QTRY_VERIFY(turned.size() >= 2);

    // Stopped, a set says nothing.
    timer.stop();
    const qsizetype told = turned.size();
    QCOMPARE(setClockWhereItIs(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(turned.size(), told);
}

QTEST_GUILESS_MAIN(TestMinuteTimer)
#include "tst_minutetimer.moc"
