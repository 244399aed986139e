#include <QtTest>

#include <csignal>

#include "tests/support/realprogram.h"

class TestDatewick : public QObject
{
    Q_OBJECT

private slots:
    void endsCleanlyOnSignal_data();
    void endsCleanlyOnSignal();
    void startsWithoutImagePlugins();
};

void TestDatewick::endsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringList();
    QTest::newRow("SIGINT") << int(SIGINT) << QStringList();
    QTest::newRow("SIGHUP") << int(SIGHUP) << QStringList();
    QTest::newRow("Qt option and a stray argument")
        << int(SIGTERM)
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                       QStringLiteral("--no-such-option")};
}

void TestDatewick::endsCleanlyOnSignal()
{
    QFETCH(int, signal);
    QFETCH(QStringList, arguments);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString settingsFile = directory.filePath(QStringLiteral("Settings.ini"));

    QProcess program;
    program.setWorkingDirectory(directory.path());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(DATEWICK_EXECUTABLE), arguments);
    QVERIFY(program.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return RealProgram::catchesSignal(program.processId(), signal); },
                            30000));

    QCOMPARE(RealProgram::readFile(settingsFile), RealProgram::defaultSettingsFile);
    QCOMPARE(QFileInfo(settingsFile).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(RealProgram::readFile(settingsFile).startsWith("[Calendar]\nPosition=@Point("));
}

// Every picture is a PNG, read by Qt itself: a start-up, window shown, maps no
// image format plugin and none of the libraries they pull in.
void TestDatewick::startsWithoutImagePlugins()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QProcess program;
    program.setWorkingDirectory(directory.path());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(DATEWICK_EXECUTABLE), QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [&] { return RealProgram::catchesSignal(program.processId(), SIGTERM); }, 30000));

    const QByteArray maps =
        RealProgram::readFile(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    QVERIFY(maps.contains("libQt6Widgets"));
    for (const char *library : {"/imageformats/", "libQt6Svg", "libjpeg"})
        QVERIFY2(!maps.contains(library), library);

    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestDatewick)
#include "tst_datewick.moc"
