// Remembered passwords in the desktop's keyring: a real gnome-keyring-daemon
// on a private session bus; or, where passwords stay sealed, a private bus on
// which no Secret Service can start (DATEWICK_TEST_KEYRING=none), or the
// keyring daemon stopped, holding its name but answering nothing
// (DATEWICK_TEST_KEYRING=silent).

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>

#include "app/eventpresenter.h"
#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "dialogs/calendarsdialog.h"
#include "dialogs/connectdialog.h"
#include "gadget/button.h"
#include "keyring/passwordkeeper.h"
#include "keyring/secretservicekeyring.h"
#include "settings/settings.h"
#include "support/radicaleserver.h"
#include "support/testserver.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"

namespace {

QString dataFile(const char *name)
{
    return QDir::cleanPath(QStringLiteral(DATEWICK_TEST_DATA_DIR "/../../sources/classic/data/") +
                           QLatin1String(name));
}

// A login the connect dialog waits for: only a connected account is stored.
void enqueueConnection(TestServer &server)
{
    server.enqueue(classicLoginAccepted());
    server.enqueue(classicSessionOpened());
}

// The passwords sent to the login, in order.
QByteArrayList loginPasswords(const TestServer &server)
{
    QByteArrayList passwords;
    for (const RecordedRequest &request : server.requests()) {
        if (request.target == "/accounts/ClientLogin")
            passwords << request.formField("Passwd");
    }
    return passwords;
}

// What the keyring holds under the key, read as any other program reads it.
QString keyringEntry(const QString &key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Datewick"),
                QStringLiteral("user"), key});
    if (!tool.waitForFinished(10000))
        return QStringLiteral("(secret-tool did not finish)");
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Fills the connect dialog with the classic account and presses Ok, gives up
// a dialog that comes back after a failure, and acknowledges message boxes.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer(const QString &username, const QString &password, bool remembered)
        : username(username), password(password), remembered(remembered)
    {
        connect(&poll, &QTimer::timeout, this, &ModalAnswerer::answer);
        poll.start(20);
    }

    QStringList messages;
    // The password the dialog offered, once the keyring had answered.
    QString shownPassword;

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<ConnectDialog *>(modal)) {
            if (accepted) {
                dialog->reject();
                return;
            }
            // The keyring fills the field a moment after the dialog opens.
            if (dialog->password().isEmpty() && ++waited < 25)
                return;
            shownPassword = dialog->password();
            dialog->setKind(QStringLiteral("google"));
            dialog->setUsername(username);
            dialog->setPassword(password);
            dialog->findChild<QCheckBox *>(QStringLiteral("rememberBox"))->setChecked(remembered);
            accepted = true;
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        } else if (auto *message = qobject_cast<QMessageBox *>(modal)) {
            messages << message->text();
            message->accept();
        }
    }

    QString username;
    QString password;
    bool remembered;
    bool accepted = false;
    int waited = 0;
    QTimer poll;
};

// Add… (or Edit… of the first calendar) in the connect button's calendars dialog.
void connectThroughButton(Calendar &calendar, bool edit = false)
{
    QTest::mouseClick(calendar.findChild<Button *>(QStringLiteral("connectButton")),
                      Qt::LeftButton);
    auto *calendars = calendar.findChild<CalendarsDialog *>();
    QVERIFY(calendars);
    // The dialog opens on the first calendar.
    if (edit)
        QVERIFY(!calendars->selectedKey().isEmpty());
    QTest::mouseClick(calendars->findChild<QPushButton *>(edit ? QStringLiteral("editButton")
                                                               : QStringLiteral("addButton")),
                      Qt::LeftButton);
}

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rememberedPasswordIsKept();
    void sealedPasswordMoves();
    void forgottenAccountLeavesNoEntry_data();
    void forgottenAccountLeavesNoEntry();
    void accountsOfEveryKind_data();
    void accountsOfEveryKind();
    void calDavAccountWithoutItsPassword_data();
    void calDavAccountWithoutItsPassword();

private:
    QString googleKey(const QString &username) const;
    // The password as the settings file holds it, sealed; empty when absent.
    static QString storedPassword(const QString &group);

    // False: no Secret Service runs on the bus.
    bool keyringRuns = false;
    QTemporaryDir scratch;
    QProcess busDaemon;
    QProcess keyringDaemon;
    TestServer *server = nullptr;
};

void TestKeyring::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    TestServer::trustCertificate(dataFile("ca.pem"));
    qputenv("DATEWICK_MAIL_DOMAIN", "example.org");
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "1500");
    const QString mode = qEnvironmentVariable("DATEWICK_TEST_KEYRING");
    keyringRuns = mode.isEmpty();
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("dbus-daemon is not installed (Debian package dbus)");
    if (mode != QLatin1String("none") &&
        (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty() ||
         QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty()))
        QSKIP(
            "gnome-keyring-daemon or secret-tool is not installed (Debian packages gnome-keyring, "
            "libsecret-tools)");
    QVERIFY(scratch.isValid());

    // A fresh keyring file and runtime folder of its own.
    const QString data = scratch.filePath(QStringLiteral("data"));
    const QString runtime = scratch.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

    QStringList busArguments{QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
    if (mode == QLatin1String("none")) {
        // No service started on demand: the Secret Service that Debian's
        // gnome-keyring offers stays away.
        const QString config = scratch.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
            "<auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        busArguments.prepend(QStringLiteral("--config-file=") + config);
    } else {
        busArguments.prepend(QStringLiteral("--session"));
    }
    // Both daemons end with this process, even when it is killed before its
    // clean-up: a stopped daemon takes only SIGKILL.
    busDaemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    keyringDaemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    busDaemon.start(QStringLiteral("dbus-daemon"), busArguments);
    QVERIFY(busDaemon.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(busDaemon.canReadLine(), 10000);
    const QByteArray address = busDaemon.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (mode == QLatin1String("none"))
        return;

    keyringDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    keyringDaemon.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
    QVERIFY(keyringDaemon.waitForStarted());
    keyringDaemon.write("testpass");
    keyringDaemon.closeWriteChannel();
    // Up once it owns the Secret Service's name. Asked without starting
    // anything: a client's call would have the bus start a keyring of its own.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QProcess ask;
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.freedesktop.DBus"),
                       QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("string:org.freedesktop.secrets")});
            return ask.waitForFinished(5000) &&
                   ask.readAllStandardOutput().contains("boolean true");
        }(),
        15000);
    QVERIFY(keyringDaemon.state() == QProcess::Running);
    if (mode == QLatin1String("silent"))
        QCOMPARE(::kill(pid_t(keyringDaemon.processId()), SIGSTOP), 0);
}

void TestKeyring::cleanupTestCase()
{
    if (keyringDaemon.state() != QProcess::NotRunning) {
        ::kill(pid_t(keyringDaemon.processId()), SIGCONT);
        keyringDaemon.terminate();
        if (!keyringDaemon.waitForFinished(5000))
            keyringDaemon.kill();
        keyringDaemon.waitForFinished(5000);
    }
    if (busDaemon.state() != QProcess::NotRunning) {
        busDaemon.terminate();
        busDaemon.waitForFinished(5000);
    }
}

void TestKeyring::init()
{
    server = new TestServer(dataFile("server.pem"), dataFile("server.key"), this);
    QVERIFY(server->listen());
    qputenv("DATEWICK_SERVICE_HOST", server->authority().toLatin1());
    Settings::instance().clear();
}

void TestKeyring::cleanup()
{
    delete server;
    server = nullptr;
}

QString TestKeyring::googleKey(const QString &username) const
{
    return QStringLiteral("google %1 https://%2").arg(username, server->authority());
}

QString TestKeyring::storedPassword(const QString &group)
{
    return Settings::instance().value(group + QLatin1String("/Password")).toString();
}

// Ticked Remember me: the password goes to the keyring, not to Settings.ini,
// and the next start logs in with it.
void TestKeyring::rememberedPasswordIsKept()
{
    {
        Calendar calendar(new EventPresenter);
        enqueueConnection(*server);
        ModalAnswerer answerer(QStringLiteral("alice"), QStringLiteral("pässwörd 1"), true);
        connectThroughButton(calendar);
        QCOMPARE(answerer.messages, QStringList());
        QCOMPARE(loginPasswords(*server), QByteArrayList{"pässwörd 1"});
        // Kept while the window is still up.
        if (keyringRuns)
            QTRY_COMPARE(keyringEntry(googleKey(QStringLiteral("alice"))),
                         QStringLiteral("pässwörd 1"));
        else // A keyring that does not answer is given up after its timeout.
            QTRY_VERIFY_WITH_TIMEOUT(!storedPassword(QStringLiteral("Sources/1")).isEmpty(),
                                     2 * SecretServiceKeyring::answerTimeoutMs);
    }
    Settings::instance().sync();
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/1/IsRemembered")).toBool(), true);
    QCOMPARE(Settings::instance().value(QStringLiteral("Sources/1/Username")).toString(),
             QStringLiteral("alice"));
    if (keyringRuns) {
        QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/1/Password")));
        QFile file(Settings::instance().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("Password"), "Settings.ini holds a password");
    } else {
        QVERIFY(!storedPassword(QStringLiteral("Sources/1")).isEmpty());
        QCOMPARE(Settings::sealedPassword(QStringLiteral("Sources/1/Password")),
                 QStringLiteral("pässwörd 1"));
    }

    // The next start: the login waits for the keyring and uses its password.
    server->enqueue(classicLoginAccepted());
    Calendar calendar(new EventPresenter);
    calendar.startSource();
    QTRY_COMPARE(loginPasswords(*server).size(), 2);
    QCOMPARE(loginPasswords(*server).at(1), QByteArray("pässwörd 1"));

    // Edit… offers it again.
    ModalAnswerer answerer(QStringLiteral("alice"), QStringLiteral("pässwörd 1"), true);
    connectThroughButton(calendar, true);
    QCOMPARE(answerer.shownPassword, QStringLiteral("pässwörd 1"));
}

// A password stored sealed before there was a keyring logs in as ever, and
// then moves into the keyring.
void TestKeyring::sealedPasswordMoves()
{
    Settings::setUsername(QStringLiteral("bob"));
    QVERIFY(Settings::setPassword(QStringLiteral("old secret")));
    Settings::setRemembered(true);
    server->enqueue(classicLoginAccepted());

    Calendar calendar(new EventPresenter);
    calendar.startSource();
    QTRY_COMPARE(loginPasswords(*server), QByteArrayList{"old secret"});
    if (keyringRuns) {
        QTRY_VERIFY(!Settings::instance().contains(QStringLiteral("Google/Password")));
        QCOMPARE(keyringEntry(googleKey(QStringLiteral("bob"))), QStringLiteral("old secret"));
    } else {
        QTest::qWait(300);
        QCOMPARE(Settings::password(), QStringLiteral("old secret"));
    }
    QVERIFY(Settings::isRemembered());
}

void TestKeyring::forgottenAccountLeavesNoEntry_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<bool>("remembered");

    QTest::newRow("Remember me unticked") << QStringLiteral("carol") << false;
    QTest::newRow("another account in its place") << QStringLiteral("dave") << true;
}

void TestKeyring::forgottenAccountLeavesNoEntry()
{
    if (!keyringRuns)
        QSKIP("no keyring runs in this mode");
    QFETCH(QString, username);
    QFETCH(bool, remembered);
    {
        Calendar calendar(new EventPresenter);
        enqueueConnection(*server);
        ModalAnswerer answerer(QStringLiteral("carol"), QStringLiteral("first"), true);
        connectThroughButton(calendar);
        QTRY_COMPARE(keyringEntry(googleKey(QStringLiteral("carol"))), QStringLiteral("first"));
    }

    // Edited: the account of before leaves nothing behind.
    Calendar calendar(new EventPresenter);
    enqueueConnection(*server);
    ModalAnswerer answerer(username, QStringLiteral("second"), remembered);
    connectThroughButton(calendar, true);

    // The deletion is not waited for.
    QTRY_COMPARE(keyringEntry(googleKey(QStringLiteral("carol"))), QString());
    QTRY_COMPARE(keyringEntry(googleKey(username)),
                 remembered ? QStringLiteral("second") : QString());
    const QList<CalendarEntry> entries = CalendarList().entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.constFirst().source.username, username);
    QCOMPARE(entries.constFirst().source.remembered, remembered);
    QCOMPARE(storedPassword(QStringLiteral("Sources/1")), QString());
}

void TestKeyring::accountsOfEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("key");

    QTest::newRow("calendar address")
        << QStringLiteral("ical") << QStringLiteral("webcal://Calendar.example/secret/home.ics")
        << QStringLiteral("ical erin https://calendar.example:443");
    QTest::newRow("CalDAV server by its host")
        << QStringLiteral("caldav") << QStringLiteral("dav.example:8443/dav/")
        << QStringLiteral("caldav erin https://dav.example:8443");
    QTest::newRow("CalDAV over plain http")
        << QStringLiteral("caldav") << QStringLiteral("http://127.0.0.1:5232/")
        << QStringLiteral("caldav erin http://127.0.0.1:5232");
}

// The calendar's own account is kept under its kind, user name and origin,
// read back for the next start, and removed when forgotten.
void TestKeyring::accountsOfEveryKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, address);
    QFETCH(QString, key);

    SourceConfig account;
    account.kind = kind;
    account.address = address;
    account.username = QStringLiteral("erin");
    account.password = QStringLiteral("calendar secret");
    QCOMPARE(PasswordKeeper::accountKey(account), key);
    Settings::setSourceKind(kind);
    Settings::setSourceAddress(address);
    Settings::setSourceUsername(account.username);
    Settings::setSourceRemembered(true);

    SecretServiceKeyring keyring;
    PasswordKeeper keeper(&keyring);
    QString problem = QStringLiteral("no answer");
    keeper.remember(account, this, [&problem](const QString &why) { problem = why; });
    QTRY_COMPARE(problem, QString());
    if (keyringRuns) {
        QCOMPARE(keyringEntry(key), account.password);
        QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Password")));
    } else {
        QCOMPARE(Settings::sourcePassword(), account.password);
    }

    QString loaded = QStringLiteral("no answer");
    keeper.load(SourceConfig::fromSettings(), this,
                [&loaded](const QString &password, const QString &) { loaded = password; });
    QTRY_COMPARE(loaded, account.password);

    keeper.forget(account);
    QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Password")));
    if (keyringRuns)
        QTRY_COMPARE(keyringEntry(key), QString());
}

void TestKeyring::calDavAccountWithoutItsPassword_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<int>("kept"); // characters of the password in the keyring; 0: none there
    QTest::addColumn<QString>("words");

    QTest::newRow("remembered, the keyring holds none") << true << 0 << QStringLiteral("keyring");
    QTest::newRow("Remember me unticked") << false << 0 << QStringLiteral("not remembered");
    QTest::newRow("remembered, 100,000 characters in the keyring")
        << true << 100000 << QStringLiteral("longer than 4096 characters");
}

// A CalDAV account whose password cannot be had makes no login at all, and
// says why under the account's name (not one of its calendars').
void TestKeyring::calDavAccountWithoutItsPassword()
{
    QFETCH(bool, remembered);
    QFETCH(int, kept);
    QFETCH(QString, words);
    if (kept > 0 && !keyringRuns)
        QSKIP("no keyring runs in this mode");
    QString why;
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    RadicaleServer radicale;
    const QString user = QStringLiteral("alice");
    const QString secret = QStringLiteral("alice-pass");
    QVERIFY2(radicale.addUser(user, secret, &why) && radicale.start(&why), qPrintable(why));
    QVERIFY(radicale.makeCalendar(user, secret, QStringLiteral("/alice/work/"),
                                  QStringLiteral("Work")));
    // A second calendar: the tooltip names whose words it shows.
    QFile notes(scratch.filePath(QStringLiteral("notes.ics")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tests//EN\r\nBEGIN:VEVENT\r\n"
                "UID:n1\r\nDTSTAMP:20260301T000000Z\r\nDTSTART;VALUE=DATE:20260312\r\n"
                "SUMMARY:Note\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    notes.close();

    SourceConfig account;
    account.kind = QStringLiteral("caldav");
    account.address = radicale.url().toString();
    account.username = user;
    Settings::instance().setValue(QStringLiteral("Sources/size"), 2);
    Settings::instance().setValue(QStringLiteral("Sources/1/Kind"), account.kind);
    Settings::instance().setValue(QStringLiteral("Sources/1/Address"), account.address);
    Settings::instance().setValue(QStringLiteral("Sources/1/Username"), user);
    Settings::instance().setValue(QStringLiteral("Sources/1/IsRemembered"), remembered);
    Settings::instance().setValue(QStringLiteral("Sources/2/Kind"), QStringLiteral("ical"));
    Settings::instance().setValue(QStringLiteral("Sources/2/Address"), notes.fileName());
    SecretServiceKeyring keyring;
    if (kept > 0) {
        bool stored = false;
        keyring.write(PasswordKeeper::accountKey(account), QString(kept, QLatin1Char('x')), this,
                      [&stored](Keyring::Outcome outcome, const QString &) {
                          stored = outcome == Keyring::Outcome::Done;
                      });
        QTRY_VERIFY(stored);
    }

    radicale.markLog();
    PasswordKeeper keeper(&keyring);
    CalendarList list;
    list.setPasswordKeeper(&keeper);
    CalendarSet set(&list);
    set.start();
    set.requestEvents(QDate(2026, 2, 23), QDate(2026, 4, 5));
    const QString key = list.entries().at(0).key;
    QTRY_VERIFY_WITH_TIMEOUT(!set.state(key).error.isEmpty(),
                             2 * SecretServiceKeyring::answerTimeoutMs);
    // As the calendars dialog shows it on the account's row.
    const QString error = set.state(key).error;
    QVERIFY2(error.contains(words) && error.contains(QLatin1String("makes no login")) &&
                 error.contains(QStringLiteral("Edit…")),
             qPrintable(error));
    QVERIFY(!error.contains(QLatin1String("refused")));
    QVERIFY2(set.lastError().contains(QStringLiteral("alice at 127.0.0.1: ") + error),
             qPrintable(set.lastError()));
    QTest::qWait(300);
    QCOMPARE(radicale.requestCount("PROPFIND"), 0);
    QCOMPARE(radicale.requestCount("REPORT"), 0);
}

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
