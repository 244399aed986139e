#include <QtTest>

#include <csignal>

namespace {

const QByteArray defaultFile = QByteArrayLiteral("[Calendar]\n"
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
// reports it; the program installs its handlers once its window is shown.
bool catches(qint64 pid, int signal)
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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDatewick : public QObject
{
    Q_OBJECT

private slots:
    void endsCleanlyOnSignal_data();
    void endsCleanlyOnSignal();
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
    QVERIFY(QTest::qWaitFor([&] { return catches(program.processId(), signal); }, 30000));

    QCOMPARE(readFile(settingsFile), defaultFile);
    QCOMPARE(QFileInfo(settingsFile).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(readFile(settingsFile).startsWith("[Calendar]\nPosition=@Point("));
}

QTEST_GUILESS_MAIN(TestDatewick)
#include "tst_datewick.moc"
