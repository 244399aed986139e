#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "reminders/clockwatcher.h"

// The clock watcher against the real system clock and a real change of the
// system's time zone, in a private /etc (tests/reminders/private-etc.sh)
// whose /etc/localtime names Europe/Berlin.
class TestClockWatcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void systemTimeSet();
    void zoneChanges_data();
    void zoneChanges();
};

namespace {

const char localtimePath[] = "/etc/localtime";
constexpr int berlinOffset = 3600; // in December
constexpr int newYorkOffset = -5 * 3600;

QString zoneinfo(const char *name)
{
    return QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(name);
}

bool privateEtc()
{
    return qEnvironmentVariableIsSet("DATEWICK_TEST_PRIVATE_ETC");
}

// Sets the system clock to the moment it shows, less than a microsecond
// off: the kernel counts it as a set all the same, and nobody else sharing
// the machine sees a step.
int setClockWhereItIs()
{
    timespec real{}, before{}, after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    clock_gettime(CLOCK_REALTIME, &real);
    clock_gettime(CLOCK_MONOTONIC, &after);
    const long long elapsed =
        (after.tv_sec - before.tv_sec) * 1000000000LL + (after.tv_nsec - before.tv_nsec);
    long long nanoseconds = real.tv_nsec + elapsed;
    real.tv_sec += time_t(nanoseconds / 1000000000LL);
    real.tv_nsec = long(nanoseconds % 1000000000LL);
    return clock_settime(CLOCK_REALTIME, &real) == 0 ? 0 : errno;
}

bool setLink(const QString &target)
{
    // As timedated does: a new link beside it, renamed over the old one.
    const QString beside = QStringLiteral("/etc/.localtime.new");
    QFile::remove(beside);
    return QFile::link(target, beside) && ::rename("/etc/.localtime.new", localtimePath) == 0;
}

} // namespace

void TestClockWatcher::init()
{
    if (privateEtc())
        QVERIFY(setLink(zoneinfo("Europe/Berlin")));
}

void TestClockWatcher::systemTimeSet()
{
    ClockWatcher watcher;
#ifndef Q_OS_LINUX
    QSKIP("a set clock is told at once on Linux only");
#endif
    QVERIFY(watcher.watchesClock());
    QSignalSpy clock(&watcher, &ClockWatcher::clockChanged);
    QSignalSpy zone(&watcher, &ClockWatcher::zoneChanged);
    const int error = setClockWhereItIs();
    if (error == EPERM)
        QSKIP("setting the system clock is not allowed here");
    QCOMPARE(error, 0);
    QVERIFY(clock.wait(5000));
    // Armed again: a second set is told too.
    QCOMPARE(setClockWhereItIs(), 0);
    QTRY_COMPARE(clock.size(), 2);
    QVERIFY(zone.isEmpty());
}

void TestClockWatcher::zoneChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("link set anew, as timedated does") << QStringLiteral("rename");
    QTest::newRow("link removed and made again, as ln -sf does") << QStringLiteral("relink");
    QTest::newRow("zone file copied over /etc/localtime") << QStringLiteral("copy");
}

void TestClockWatcher::zoneChanges()
{
    QFETCH(QString, how);
    if (!privateEtc())
        QSKIP("needs a private /etc (mount namespaces and overlays)");
    if (how == QLatin1String("copy")) {
        QVERIFY(QFile::remove(QString::fromLatin1(localtimePath)));
        QVERIFY(QFile::copy(zoneinfo("Europe/Berlin"), QString::fromLatin1(localtimePath)));
        tzset();
    }
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), berlinOffset);
    ClockWatcher watcher;
    QSignalSpy zone(&watcher, &ClockWatcher::zoneChanged);
    QSignalSpy clock(&watcher, &ClockWatcher::clockChanged);

    // Another file of the folder changing says nothing.
    QFile other(QStringLiteral("/etc/datewick-test"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    if (how == QLatin1String("rename")) {
        QVERIFY(setLink(zoneinfo("America/New_York")));
    } else if (how == QLatin1String("relink")) {
        QVERIFY(QFile::remove(QString::fromLatin1(localtimePath)));
        QVERIFY(QFile::link(zoneinfo("America/New_York"), QString::fromLatin1(localtimePath)));
    } else {
        QFile from(zoneinfo("America/New_York"));
        QFile to(QString::fromLatin1(localtimePath));
        QVERIFY(from.open(QIODevice::ReadOnly));
        QVERIFY(to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        to.write(from.readAll());
        to.close();
        // The C library reads the file again only when its time (in whole
        // seconds) or its inode changed; a copy within the second of the last
        // look would go unseen.
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
        QCOMPARE(utimensat(AT_FDCWD, localtimePath, times, 0), 0);
    }
    QVERIFY(zone.wait(5000));
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), newYorkOffset);
    if (how != QLatin1String("copy"))
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("America/New_York"));
    QTest::qWait(100);
    QCOMPARE(zone.size(), 1);
    QVERIFY(clock.isEmpty());
    QFile::remove(QStringLiteral("/etc/datewick-test"));

    // And back: the watch holds after the change.
    QVERIFY(setLink(zoneinfo("Europe/Berlin")));
    QTRY_COMPARE(zone.size(), 2);
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), berlinOffset);
}

QTEST_GUILESS_MAIN(TestClockWatcher)
#include "tst_clockwatcher.moc"
