#include <QtTest>

#include "tests/support/realprogram.h"

namespace {

const QString fileName = QStringLiteral("Settings.ini");

const QFile::Permissions permissionBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

using Values = QList<QPair<QString, QString>>;

// What the probe prints, in its order: the values read from a file without
// any keys, with `changes` applied. Without a place and size the window
// opens as on a first run.
QString probeOutput(const Values &changes = {})
{
    Values values = {{QStringLiteral("position"), QStringLiteral("10,10")},
                     {QStringLiteral("size"), QStringLiteral("350,250")},
                     {QStringLiteral("username"), QString()},
                     {QStringLiteral("password"), QString()},
                     {QStringLiteral("remembered"), QStringLiteral("false")},
                     {QStringLiteral("proxyType"), QStringLiteral("0")},
                     {QStringLiteral("proxyAddress"), QString()},
                     {QStringLiteral("proxyPort"), QStringLiteral("0")},
                     // Files from before calendar addresses read as the classic account.
                     {QStringLiteral("kind"), QStringLiteral("google")},
                     {QStringLiteral("address"), QString()},
                     {QStringLiteral("sourceUsername"), QString()},
                     {QStringLiteral("sourcePassword"), QString()},
                     {QStringLiteral("sourceRemembered"), QStringLiteral("false")},
                     {QStringLiteral("timedEvents"), QStringLiteral("false")}};
    for (const auto &change : changes) {
        for (auto &value : values) {
            if (value.first == change.first)
                value.second = change.second;
        }
    }
    QString text;
    for (const auto &value : std::as_const(values))
        text += value.first + QLatin1Char('=') + value.second + QLatin1Char('\n');
    return text;
}

const Values defaultValues = {{QStringLiteral("proxyType"), QStringLiteral("2")}};


bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

Q_DECLARE_METATYPE(QFile::Permissions)

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void freshDirectoryGetsDefaults();
    void existingFileIsRead_data();
    void existingFileIsRead();
    void valuesSetBeforeExitReachFile();
    void filePermissions_data();
    void filePermissions();

private:
    // Runs the probe in the test's directory; empty when it fails.
    QString runProbe(const QStringList &arguments = {});
    QString filePath() const { return directory->filePath(fileName); }

    std::unique_ptr<QTemporaryDir> directory;
};

void TestSettings::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
}

QString TestSettings::runProbe(const QStringList &arguments)
{
    QProcess probe;
    probe.setWorkingDirectory(directory->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DATEWICK_PASSWORD_KEY"),
                       QStringLiteral("0102030405060708090a0b0c0d0e0f10"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(SETTINGS_PROBE), arguments);
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return QString();
    return QString::fromUtf8(probe.readAllStandardOutput());
}

void TestSettings::freshDirectoryGetsDefaults()
{
    // Written before main starts, not left to the first event-loop pass.
    QCOMPARE(runProbe({QStringLiteral("--file")}), QString::fromUtf8(RealProgram::defaultSettingsFile));
    QCOMPARE(runProbe(), probeOutput(defaultValues));
    QCOMPARE(RealProgram::readFile(filePath()), RealProgram::defaultSettingsFile);
    QCOMPARE(QFileInfo(filePath()).permissions() & permissionBits, ownerOnly);
}

void TestSettings::existingFileIsRead_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("output");

    QTest::newRow("empty file, not completed") << QByteArray() << probeOutput();
    QTest::newRow("stored values")
        << QByteArray("[Calendar]\nPosition=@Point(-5 7)\nSize=@Size(400 300)\n"
                      "[Google]\nUsername=ann\nIsRemembered=true\n"
                      "[Connection]\nProxyType=3\nProxyAddress=proxy.local\nProxyPort=8080\n")
        << probeOutput({{QStringLiteral("position"), QStringLiteral("-5,7")},
                        {QStringLiteral("size"), QStringLiteral("400,300")},
                        {QStringLiteral("username"), QStringLiteral("ann")},
                        {QStringLiteral("remembered"), QStringLiteral("true")},
                        {QStringLiteral("proxyType"), QStringLiteral("3")},
                        {QStringLiteral("proxyAddress"), QStringLiteral("proxy.local")},
                        {QStringLiteral("proxyPort"), QStringLiteral("8080")}});
    QTest::newRow("port above 65535 keeps its low 16 bits")
        << QByteArray("[Connection]\nProxyPort=70000\n")
        << probeOutput({{QStringLiteral("proxyPort"), QStringLiteral("4464")}});
    QTest::newRow("numbers that are none read 0")
        << QByteArray("[Connection]\nProxyPort=abc\nProxyType=socks\n") << probeOutput();
    // The tolerant reading would give a garbled password; none is better.
    QTest::newRow("damaged password reads empty")
        << QByteArray("[Google]\nPassword=233 x 175\n") << probeOutput();
    QTest::newRow("calendar address written by hand")
        << QByteArray("[Source]\nKind=ical\nAddress=webcal://cal.example/a.ics\n"
                      "Username=joe\nIsRemembered=true\nTimedEvents=true\n")
        << probeOutput({{QStringLiteral("kind"), QStringLiteral("ical")},
                        {QStringLiteral("address"), QStringLiteral("webcal://cal.example/a.ics")},
                        {QStringLiteral("sourceUsername"), QStringLiteral("joe")},
                        {QStringLiteral("sourceRemembered"), QStringLiteral("true")},
                        {QStringLiteral("timedEvents"), QStringLiteral("true")}});
    QTest::newRow("calendar address without a [Calendar] group")
        << QByteArray("[Source]\nKind=ical\n")
        << probeOutput({{QStringLiteral("kind"), QStringLiteral("ical")}});
    QTest::newRow("position alone, size of no use")
        << QByteArray("[Calendar]\nPosition=@Point(30 40)\nSize=@Size(0 -4)\n")
        << probeOutput({{QStringLiteral("position"), QStringLiteral("30,40")}});
    QTest::newRow("empty kind reads as google")
        << QByteArray("[Source]\nKind=\n") << probeOutput();
    QTest::newRow("negative port reads 0")
        << QByteArray("[Connection]\nProxyPort=-1\n") << probeOutput();
}

void TestSettings::existingFileIsRead()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, output);

    QVERIFY(writeFile(filePath(), contents));
    QCOMPARE(runProbe(), output);
    QCOMPARE(RealProgram::readFile(filePath()), contents);
}

void TestSettings::valuesSetBeforeExitReachFile()
{
    const Values changes = {{QStringLiteral("position"), QStringLiteral("5,7")},
                            {QStringLiteral("size"), QStringLiteral("400,300")},
                            {QStringLiteral("username"), QStringLiteral("ann")},
                            {QStringLiteral("password"), QStringLiteral("secret")},
                            {QStringLiteral("remembered"), QStringLiteral("true")},
                            {QStringLiteral("proxyType"), QStringLiteral("1")},
                            {QStringLiteral("proxyAddress"), QStringLiteral("127.0.0.1")},
                            {QStringLiteral("proxyPort"), QStringLiteral("1080")},
                            {QStringLiteral("kind"), QStringLiteral("ical")},
                            {QStringLiteral("sourcePassword"), QStringLiteral("secret")},
                            {QStringLiteral("sourceRemembered"), QStringLiteral("true")}};
    QStringList arguments;
    for (const auto &change : changes)
        arguments.append(change.first + QLatin1Char('=') + change.second);

    // The probe sets the values and returns from main without an event loop.
    QCOMPARE(runProbe(arguments), probeOutput(changes));

    const QByteArray contents = RealProgram::readFile(filePath());
    for (const char *line : {"Position=@Point(5 7)\n", "Size=@Size(400 300)\n", "Username=ann\n",
                             "Password=233 162 175 232 5 233\n", "IsRemembered=true\n",
                             "ProxyType=1\n", "ProxyAddress=127.0.0.1\n", "ProxyPort=1080\n",
                             // Sealed under the same key as the account's.
                             "[Source]\n", "Kind=ical\n", "Password=233 162 175 232 5 233\n"}) {
        QVERIFY2(contents.contains(line), line);
    }
    QCOMPARE(runProbe(), probeOutput(changes));
}

void TestSettings::filePermissions_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QFile::Permissions>("before");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QFile::Permissions>("after");

    const QFile::Permissions none;
    const QFile::Permissions everyoneReads = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    const QString password = QStringLiteral("password=secret");
    const QString position = QStringLiteral("position=1,2");
    QTest::newRow("new file") << false << none << password << ownerOnly;
    QTest::newRow("owner only stays") << true << ownerOnly << password << ownerOnly;
    // A sealed password never lands in a file others can read.
    QTest::newRow("readable by its group, password stored")
        << true << (ownerOnly | QFile::ReadGroup) << password << ownerOnly;
    QTest::newRow("readable by anyone, password stored")
        << true << everyoneReads << password << ownerOnly;
    QTest::newRow("readable by anyone, other values keep the mode")
        << true << everyoneReads << position << everyoneReads;
}

void TestSettings::filePermissions()
{
    QFETCH(bool, exists);
    QFETCH(QFile::Permissions, before);
    QFETCH(QString, change);
    QFETCH(QFile::Permissions, after);

    if (exists) {
        QVERIFY(writeFile(filePath(), RealProgram::defaultSettingsFile));
        QVERIFY(QFile::setPermissions(filePath(), before));
    }
    QVERIFY(!runProbe({change}).isEmpty());
    if (change.startsWith(QLatin1String("password")))
        QVERIFY(RealProgram::readFile(filePath()).contains("Password=233 162 175 232 5 233\n"));
    QCOMPARE(QFileInfo(filePath()).permissions() & permissionBits, after);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
