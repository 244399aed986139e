#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "settings/passwordsealing.h"
#include "support/testserver.h"
#include "tests/support/realprogram.h"

// The real program, started and ended as a user's session does: it must come up
// where it was left, and a remembered account must connect without being asked.
class TestCalendarRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void geometrySurvivesRuns_data();
    void geometrySurvivesRuns();
    void rememberedAccountLogsInAtStartUp();

private:
    // Starts the program (or the command that runs it) in `folder`, lets it
    // settle, asks it to end (SIGTERM, as a logout does) and checks that it ended
    // cleanly.
    void runOnce(const QString &folder, QStringList command = {});

    QTemporaryDir scratch;
};

namespace {

QString serviceData(const char *name)
{
    return QDir::cleanPath(QStringLiteral(DATEWICK_TEST_DATA_DIR "/../../sources/classic/data/") + QLatin1String(name));
}

} // namespace

void TestCalendarRun::initTestCase()
{
    QVERIFY(scratch.isValid());
    QVERIFY(QFile::exists(QStringLiteral(DATEWICK_EXECUTABLE)));
    // A fixed key, so that this process and the program seal alike.
    qputenv("DATEWICK_PASSWORD_KEY", "00112233445566778899aabbccddeeff");
    qputenv("DATEWICK_MAIL_DOMAIN", "example.org");
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "3000");
}

void TestCalendarRun::runOnce(const QString &folder, QStringList command)
{
    if (command.isEmpty())
        command << QStringLiteral(DATEWICK_EXECUTABLE);
    QProcess program;
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(command.first(), command.mid(1));
    QVERIFY(program.waitForStarted());
    // The program catches SIGTERM from early in its start-up; a signal before the
    // window is up ends it without storing anything, so give the window time to show.
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catchesSignal(program.processId(), SIGTERM), 20000);
    QTest::qWait(1000);
    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestCalendarRun::geometrySurvivesRuns_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("storedPosition");
    QTest::addColumn<QSize>("storedSize");

    QTest::newRow("first start") << false << QPoint() << QSize() << QPoint(10, 10) << QSize(350, 250);
    QTest::newRow("restored and stored again")
        << true << QPoint(130, 95) << QSize(420, 300) << QPoint(130, 95) << QSize(420, 300);
    // Smaller than its layout allows: what is stored is the size the window had.
    QTest::newRow("below the minimum") << true << QPoint(30, 40) << QSize(10, 10) << QPoint(30, 40) << QSize();
}

void TestCalendarRun::geometrySurvivesRuns()
{
    QFETCH(bool, fileExists);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QPoint, storedPosition);
    QFETCH(QSize, storedSize);

    const QString folder = scratch.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Settings.ini");
    if (fileExists) {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Calendar/Position"), position);
        ini.setValue(QStringLiteral("Calendar/Size"), size);
    }

    QSize firstSize;
    for (int run = 1; run <= 2; ++run) {
        runOnce(folder);
        if (QTest::currentTestFailed())
            return;
        const QSettings ini(file, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Calendar/Position")).toPoint(), storedPosition);
        const QSize stored = ini.value(QStringLiteral("Calendar/Size")).toSize();
        if (storedSize.isValid()) {
            QCOMPARE(stored, storedSize);
        } else {
            QVERIFY2(stored.width() > size.width() && stored.height() > size.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(stored.width()).arg(stored.height())));
        }
        // The second run starts from what the first one stored and keeps it.
        if (run == 1)
            firstSize = stored;
        else
            QCOMPARE(stored, firstSize);
    }
}

void TestCalendarRun::rememberedAccountLogsInAtStartUp()
{
    // The program trusts only the system's certificate folder, and the test must
    // neither change the system's trust nor weaken the program's: it runs the
    // program in a private mount namespace whose /etc/ssl/certs holds the test CA.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("true")}) != 0)
        QSKIP("user and mount namespaces are not available here");
    const QString certificates = scratch.filePath(QStringLiteral("certs"));
    QVERIFY(QDir().mkpath(certificates));
    QVERIFY(QFile::copy(serviceData("ca.pem"), certificates + QStringLiteral("/ca.pem")));
    QCOMPARE(QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("rehash"), certificates}), 0);

    TestServer server(serviceData("server.pem"), serviceData("server.key"));
    QVERIFY(server.listen());
    ScriptedReply login;
    login.body = "SID=s\nLSID=l\nAuth=token\n";
    server.enqueue(login);
    ScriptedReply session;
    session.headers = {{"X-Redirect-Location", "https://host/calendar/feeds/default/private/full?gsessionid=run"}};
    server.enqueue(session);
    qputenv("DATEWICK_SERVICE_HOST", server.authority().toLatin1());

    const QString folder = scratch.filePath(QStringLiteral("account"));
    QVERIFY(QDir().mkpath(folder));
    {
        QSettings ini(folder + QStringLiteral("/Settings.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Google/Username"), QStringLiteral("alice"));
        ini.setValue(QStringLiteral("Google/Password"), sealPassword(QStringLiteral("s3cret")));
        ini.setValue(QStringLiteral("Google/IsRemembered"), true);
    }

    runOnce(folder, {QStringLiteral("unshare"), QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount --bind \"$1\" /etc/ssl/certs && exec \"$0\""), QStringLiteral(DATEWICK_EXECUTABLE),
                     certificates});
    qunsetenv("DATEWICK_SERVICE_HOST");
    if (QTest::currentTestFailed())
        return;

    const QList<RecordedRequest> requests = server.requests();
    QVERIFY(requests.size() >= 3);
    QCOMPARE(requests.at(0).target, QByteArray("/accounts/ClientLogin"));
    QVERIFY2(requests.at(0).body.contains("&Email=alice%40example.org&Passwd=s3cret&"), requests.at(0).body.constData());
    QVERIFY(requests.at(1).hasHeader("X-If-No-Redirect"));
    // The month on display asks for its events over the session just opened.
    QVERIFY2(requests.at(2).target.contains("gsessionid=run&start-min="), requests.at(2).target.constData());
}

QTEST_GUILESS_MAIN(TestCalendarRun)
#include "tst_calendarrun.moc"
