/*
 * Drives the connect workflow from the outside, through a real Calendar widget, against a scripted
 * local server, and then checks requests, settings, tooltips and message boxes. A test queues its
 * replies, builds the calendar, and either calls startSource() for the start-up login or clicks
 * the connect button. That click blocks until the workflow is over, so a timer-driven helper
 * created beforehand has to answer the modal windows from inside the nested event loops. Replies
 * are used up in order of arrival, which makes the order of queueing part of each test. Settings,
 * environment variables and cache are shared by the whole process, so init() puts the account, the
 * sources and the cache back before each run.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "app/eventpresenter.h"
#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "dialogs/calendarsdialog.h"
#include "dialogs/connectdialog.h"
#include "dialogs/connectionworkflow.h"
#include "gadget/button.h"
#include "settings/passwordkey.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "support/testserver.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"
#include "window/daystable.h"
#include "window/token.h"

namespace {

const char mailDomain[] = "example.org";

// The macro must expand to a string literal, because it is joined to the literal beside it at
// compile time. cleanPath() then folds the two ".." steps out of the result.
QString dataFile(const char *name)
{
    // The service suites' test certificates.
    return QDir::cleanPath(QStringLiteral(DATEWICK_TEST_DATA_DIR "/../../sources/classic/data/") +
                           QLatin1String(name));
}

// The value after "Error=" is what refusedLoginIsShown() expects at the end of the error message,
// so the two have to change together.
ScriptedReply loginRefused()
{
    ScriptedReply reply;
    reply.body = "Error=BadAuthentication\n";
    return reply;
}

// Builds a feed with one all-day event. The end date is exclusive: an event on 2024-02-28 runs
// from "2024-02-28" to "2024-02-29". The title goes into the XML unescaped, so callers must pass
// text without markup characters.
ScriptedReply feedWith(const QDate &day, const QByteArray &title)
{
    const QByteArray date = day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    const QByteArray next = day.addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "application/atom+xml"}};
    reply.body =
        "<?xml version='1.0' encoding='UTF-8'?>"
        "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
        "<entry><title type='text'>" +
        title +
        "</title>"
        "<gd:when startTime='" +
        date + "' endTime='" + next + "'/></entry></feed>";
    return reply;
}

// Adds a calendar as the user does, through the connect button's calendars
// dialog; returns once the workflow has ended.
void connectThroughButton(Calendar &calendar)
{
    // The click is handled before mouseClick() returns, which is why the calendars dialog can be
    // looked up on the very next line. Pressing its add button opens the modal connect dialog, so
    // a ModalAnswerer must already exist or nothing would close that dialog.
    QTest::mouseClick(calendar.findChild<Button *>(QStringLiteral("connectButton")),
                      Qt::LeftButton);
    auto *calendars = calendar.findChild<CalendarsDialog *>();
    // A failure here leaves just this helper; the calling test runs on and fails at its own
    // checks.
    QVERIFY(calendars);
    QTest::mouseClick(calendars->findChild<QPushButton *>(QStringLiteral("addButton")),
                      Qt::LeftButton);
}

// The sources the workflow made to connect that are still about.
QList<EventSource *> candidates(const Calendar &calendar)
{
    // Searches below the workflow object, which has to be a descendant of the calendar since the
    // result is used at once. After a refusal or a cancel this list must be empty, and the
    // CalendarSet must hold no source either.
    return calendar.findChild<ConnectionWorkflow *>()->findChildren<EventSource *>();
}

QList<CalendarEntry> storedCalendars()
{
    // Synced first and read through a newly built list, so a test compares what reached the
    // settings and not what the running calendar holds in memory.
    Settings::instance().sync();
    return CalendarList().entries();
}

// What the user types into the connect dialog.
struct Entry
{
    // Tests fill this struct by position, so the order of the fields must stay as it is. The
    // defaults describe a blank account that is not remembered and uses no proxy. The same struct
    // also serves as the stored account in storeAccount() and as the values a dialog showed on
    // opening.
    QString username;
    QString password;
    bool remembered = false;
    // 2 stands for no proxy. 3 goes with an address and a port, and the login is then sent there.
    int proxyType = 2;
    QString proxyAddress;
    quint16 proxyPort = 0;
};

// The calendar address typed besides; the user name, password and remember
// flag then come from the Entry.
struct SourceEntry
{
    QString kind; // empty: the classic account
    QString address;
    // Off keeps events with a time of day out of the tooltips: of the two events in
    // calendarWith(), the 09:30 one then has no line.
    bool timedEvents = false;
};

// A calendar with one all-day event on `day` and one timed event at 09:30 on it.
QByteArray calendarWith(const QDate &day, const QByteArray &title)
{
    // The title is pasted in as it is. The times carry neither a zone nor a trailing Z, so they
    // are local time wherever the test runs: for 2024-03-15 the timed event starts at
    // "20240315T093000" and reads 09:30. The all-day event has no end and so covers that one day.
    const QByteArray date = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
           "BEGIN:VEVENT\r\nUID:all-day@test\r\nDTSTART;VALUE=DATE:" +
           date +
           "\r\n"
           "SUMMARY:" +
           title +
           "\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:timed@test\r\nDTSTART:" +
           date +
           "T093000\r\n"
           "DTEND:" +
           date +
           "T100000\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n"
           "END:VCALENDAR\r\n";
}

// Wraps a calendar body with the matching content type and a constant ETag. The replies in
// unusableAddressChangesNothing() are served as HTML instead.
ScriptedReply calendarReply(const QByteArray &body)
{
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "text/calendar; charset=utf-8"}, {"ETag", "\"v1\""}};
    reply.body = body;
    return reply;
}

// Finds the day by its number between two angle brackets in the cell's rich text, so "5" does not
// match a cell that reads 15 or 25. Cells without events are passed over, which matters when the
// same number occurs twice in the grid. The result is empty while no such day is marked, so
// callers can poll with it.
QString tooltipOfDay(const Calendar &calendar, const QString &day)
{
    for (const Token *token : calendar.findChildren<Token *>()) {
        if (token->text().contains(QLatin1Char('>') + day + QLatin1Char('<')) &&
            !token->eventsToolTip().isEmpty())
            return token->eventsToolTip();
    }
    return QString();
}

// An HTTP proxy that records what it is sent and then hangs up.
class RecordingProxy : public QTcpServer
{
public:
    RecordingProxy()
    {
        // No reply to the CONNECT request is ever written, so a login sent through this proxy is
        // bound to fail. That is enough to show which way the login went.
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            // The socket is also the context object of the connection, so the lambda cannot run
            // once the socket is gone.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                received += socket->readAll();
                socket->disconnectFromHost();
            });
        });
    }

    // Grows across connections and is never cleared; the tests look at how it begins, which is the
    // first request of the first connection.
    QByteArray received;
};

} // namespace

// Lets Entry travel through QTest's data table as a column of its own. The macro has to stand at
// global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Entry)

// Answers the modal windows that showConnect opens, as a user would: fills the
// connect dialog and presses Ok (or Cancel), and acknowledges message boxes.
class ModalAnswerer : public QObject
{
public:
    // Must be constructed before the click that opens a dialog. The click does not return while a
    // modal window is up, but this timer still fires in that window's event loop, every 20 ms.
    // With accept false the dialog is still filled in, then cancelled.
    ModalAnswerer(const Entry &entry, bool accept, const SourceEntry &source = SourceEntry())
        : entry(entry), source(source), accept(accept)
    {
        connect(&poll, &QTimer::timeout, this, &ModalAnswerer::answer);
        poll.start(20);
    }

    // Times answer() met the connect dialog: 1 when it was answered and did not return, 2 when it
    // came back after a failure and was rejected.
    int dialogs = 0;
    // Texts of the message boxes in the order they appeared, markup included.
    QStringList messages;
    QStringList titles;
    // Set when the dialog appears a second time and empty until then, as is the user name below.
    QString addressShownAgain;
    QString usernameShownAgain;

    // Values the dialog showed when it opened.
    Entry shown;

private:
    // Deals with at most one window per tick. With no modal window open both casts give null and
    // the tick does nothing.
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<ConnectDialog *>(modal)) {
            // A dialog that comes back after a failure is given up.
            if (dialogs++ > 0) {
                addressShownAgain = dialog->address();
                usernameShownAgain = dialog->username();
                dialog->reject();
                return;
            }
            titles << dialog->windowTitle();
            // Read before the setters below overwrite the fields. The order of the values follows
            // the fields of Entry.
            shown = {dialog->username(),  dialog->password(),     dialog->isRemembered(),
                     dialog->proxyType(), dialog->proxyAddress(), dialog->proxyPort()};
            dialog->setUsername(entry.username);
            dialog->setPassword(entry.password);
            dialog->findChild<QCheckBox *>(QStringLiteral("rememberBox"))
                ->setChecked(entry.remembered);
            if (source.kind.isEmpty()) {
                // The classic account has no address, so the address fields stay as the dialog set
                // them.
                dialog->setKind(QStringLiteral("google"));
            } else {
                dialog->setKind(source.kind);
                dialog->setAddress(source.address);
                // An address has user name, password and remember fields apart from the classic
                // ones, so the same Entry is typed into both sets.
                dialog->setSourceUsername(entry.username);
                dialog->setSourcePassword(entry.password);
                dialog->setSourceRemembered(entry.remembered);
                dialog->setTimedEvents(source.timedEvents);
            }
            dialog->setProxyType(entry.proxyType);
            dialog->setProxyAddress(entry.proxyAddress);
            dialog->setProxyPort(entry.proxyPort);
            auto *box = dialog->findChild<QDialogButtonBox *>();
            // Clicking the real button takes the same path as a user's click, including the
            // button's enabled state, which calling accept() on the dialog would bypass.
            QTest::mouseClick(box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        } else if (auto *message = qobject_cast<QMessageBox *>(modal)) {
            // The text is kept before accept() ends the box's event loop and lets the blocked
            // workflow go on.
            messages << message->text();
            message->accept();
        }
    }

    Entry entry;
    SourceEntry source;
    bool accept;
    // Stops with the object, so no later test has its windows answered by an earlier one.
    QTimer poll;
};

// Each run gets a server of its own and a blank account. A test may therefore leave any account,
// proxy or source behind, but a change to the environment or to the key file has to be undone by
// the test itself.
class TestConnectWorkflow : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    // QTest calls initTestCase() once, and init() and cleanup() around each data row. A slot
    // ending in _data fills the table for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void startUpLogin_data();
    void startUpLogin();
    void startUpLoginUsesTheStoredProxy();
    void unreadablePasswordSkipsStartUpLogin_data();
    void unreadablePasswordSkipsStartUpLogin();
    void passwordWithoutStoredFormIsNotRemembered();
    void cancelledDialogChangesNothing();
    void acceptedDialog_data();
    void acceptedDialog();
    void refusedLoginIsShown();
    void acceptedProxyCarriesTheLogin();
    void clickDuringLoginIsIgnored();
    void calendarAddressConnects_data();
    void calendarAddressConnects();
    void slowConnectionShowsAndCancels_data();
    void slowConnectionShowsAndCancels();
    void unusableAddressChangesNothing_data();
    void unusableAddressChangesNothing();
    void storedCalendarAddress_data();
    void storedCalendarAddress();
    void unknownKindIsSaid();
    void addressConnectedWhileTheStartUpLoginWaits();

private:
    void storeAccount(const Entry &entry);

    // Valid from init() to cleanup() and null in between, which includes the time when the _data
    // slots run.
    TestServer *server = nullptr;
};

void TestConnectWorkflow::initTestCase()
{
    // These names are part of the cache path, so they must be set before init() asks for the cache
    // directory it clears.
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));
    // The test server's certificate is accepted through this authority; without it the https
    // connections would fail before any request was recorded.
    TestServer::trustCertificate(dataFile("ca.pem"));
    qputenv("DATEWICK_MAIL_DOMAIN", mailDomain);
    // Ends a transfer that gets no answer after 1.5 seconds, well inside the 5 seconds the QTRY
    // macros wait by default. clickDuringLoginIsIgnored() depends on this to finish.
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "1500");
}

void TestConnectWorkflow::init()
{
    server = new TestServer(dataFile("server.pem"), dataFile("server.key"), this);
    // Listening comes before authority() is read, because the host and port handed to the program
    // below belong to a running server.
    QVERIFY(server->listen());
    qputenv("DATEWICK_SERVICE_HOST", server->authority().toLatin1());
    // A default Entry wipes the account: empty name and password, not remembered, proxy type 2
    // with no address and port 0.
    storeAccount(Entry());
    // Removing a group removes the keys below it, such as "Source/Kind". "Sources" is a separate
    // group that holds the list of added calendars, so it needs a call of its own.
    Settings::instance().remove(QStringLiteral("Source"));
    Settings::instance().remove(QStringLiteral("Sources"));
    // Without this, a calendar cached by one test could mark a day in the next one before anything
    // was fetched.
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
}

void TestConnectWorkflow::cleanup()
{
    // This also ends the requestReceived connections the tests make. Their context is the test
    // object, which outlives each test, while their lambdas refer to local variables that are gone
    // by now.
    delete server;
    server = nullptr;
}

// Goes through the Settings setters, so the password gets its stored form as it would in the
// program. Tests that need a broken value write the key directly instead.
void TestConnectWorkflow::storeAccount(const Entry &entry)
{
    Settings::setRemembered(entry.remembered);
    Settings::setUsername(entry.username);
    Settings::setPassword(entry.password);
    Settings::setProxyType(entry.proxyType);
    Settings::setProxyAddress(entry.proxyAddress);
    Settings::setProxyPort(entry.proxyPort);
}

void TestConnectWorkflow::startUpLogin_data()
{
    // The e-mail column is the name expected in the login form. It stays empty for the account
    // that is not remembered, since no login may happen there.
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QByteArray>("email");
    QTest::newRow("remembered account")
        << true << QStringLiteral("alice") << QByteArray("alice@example.org");
    QTest::newRow("remembered full address")
        << true << QStringLiteral("alice@work.example") << QByteArray("alice@work.example");
    QTest::newRow("account not remembered") << false << QStringLiteral("alice") << QByteArray();
}

void TestConnectWorkflow::startUpLogin()
{
    QFETCH(bool, remembered);
    QFETCH(QString, username);
    QFETCH(QByteArray, email);
    storeAccount({username, QStringLiteral("s3cret"), remembered, 2, QString(), 0});
    const QDate today = QDate::currentDate();
    // One reply for each step, in the order the steps follow each other: login, session, then the
    // events of the month. Today is used as the event's day because a new calendar shows the
    // current month.
    server->enqueue(classicLoginAccepted());
    server->enqueue(classicSessionOpened());
    server->enqueue(feedWith(today, "Dentist"));

    Calendar calendar(new EventPresenter);
    calendar.startSource();
    // Nothing waits for the login: it follows from the event loop.
    QCOMPARE(server->requests().size(), 0);

    if (!remembered) {
        // That nothing is sent cannot be polled for, so the event loop gets 200 ms in which a
        // wrong login would show up.
        QTest::qWait(200);
        QCOMPARE(server->requests().size(), 0);
        return;
    }
    // At least two and not exactly two, because the request for the events may already have
    // arrived by the time the count is looked at.
    QTRY_VERIFY(server->requests().size() >= 2);
    const RecordedRequest login = server->requests().at(0);
    QCOMPARE(login.target, QByteArray("/accounts/ClientLogin"));
    QCOMPARE(login.formField("Email"), email);
    QCOMPARE(login.formField("Passwd"), QByteArray("s3cret"));
    QVERIFY(server->requests().at(1).hasHeader("X-If-No-Redirect"));

    // The month on display asks for its events, and today's cell is marked.
    QTRY_COMPARE(server->requests().size(), 3);
    QVERIFY(server->requests().at(2).target.contains("gsessionid=session"));
    // The lambda runs again at every try and searches the cells anew, so it also finds cells that
    // were replaced in the meantime.
    QTRY_VERIFY([&] {
        for (const Token *token : calendar.findChildren<Token *>()) {
            if (token->eventsToolTip().contains(QLatin1String("Dentist")))
                return true;
        }
        return false;
    }());
}

void TestConnectWorkflow::startUpLoginUsesTheStoredProxy()
{
    RecordingProxy proxy;
    // Port 0 lets the system pick a free one, which serverPort() then reports for the stored
    // account.
    QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
    storeAccount({QStringLiteral("alice"), QStringLiteral("s3cret"), true, 3,
                  QStringLiteral("127.0.0.1"), proxy.serverPort()});

    Calendar calendar(new EventPresenter);
    calendar.startSource();

    // The silent login went to the proxy, not straight to the service.
    QTRY_VERIFY(!proxy.received.isEmpty());
    // For an https service a proxy is first asked for a tunnel, so the request begins with CONNECT
    // and the host and port of the service.
    QVERIFY2(proxy.received.startsWith("CONNECT " + server->authority().toLatin1()),
             proxy.received.constData());
    QCOMPARE(server->requests().size(), 0);
}

void TestConnectWorkflow::unreadablePasswordSkipsStartUpLogin_data()
{
    // "damage" selects a branch in the test; "reason" is a piece of text that the message shown to
    // the user has to contain.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");

    QTest::newRow("malformed key variable")
        << QStringLiteral("variable") << QStringLiteral("DATEWICK_PASSWORD_KEY");
    QTest::newRow("key file gone") << QStringLiteral("remove") << QStringLiteral("missing");
    QTest::newRow("key file readable by others")
        << QStringLiteral("chmod") << QStringLiteral("chmod 600");
    QTest::newRow("stored form damaged") << QStringLiteral("edit") << QStringLiteral("damaged");
    QTest::newRow("no password stored")
        << QStringLiteral("empty") << QStringLiteral("No password is stored");
}

void TestConnectWorkflow::unreadablePasswordSkipsStartUpLogin()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);

    // Stored while the key is still intact, so the rows differ solely in what is damaged
    // afterwards.
    storeAccount({QStringLiteral("alice"), QStringLiteral("s3cret"), true, 2, QString(), 0});
    const QString keyFile = PasswordKey::keyFilePath();
    if (!QFile::exists(keyFile))
        QSKIP("a key chosen at build time takes the place of the key file");
    // Mode and content are saved before any damage, because the tests that follow in this process
    // need the same key file.
    const QFile::Permissions keyMode = QFileInfo(keyFile).permissions();
    const QByteArray key = [&] {
        QFile file(keyFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Runs on every way out, including the early return of a failed check. Opening for writing
    // creates the file again if a row removed it, and the permissions come last because a new file
    // starts with default ones.
    const auto restore = qScopeGuard([&] {
        qunsetenv("DATEWICK_PASSWORD_KEY");
        QFile file(keyFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(key);
        file.close();
        QFile::setPermissions(keyFile, keyMode);
    });
    // The two password rows write "Google/Password" directly, since Settings::setPassword() would
    // turn any text into a valid stored form.
    if (damage == QLatin1String("variable"))
        qputenv("DATEWICK_PASSWORD_KEY", "0102");
    else if (damage == QLatin1String("remove"))
        QVERIFY(QFile::remove(keyFile));
    else if (damage == QLatin1String("chmod"))
        QVERIFY(QFile::setPermissions(keyFile, keyMode | QFile::ReadGroup | QFile::ReadOther));
    else if (damage == QLatin1String("edit"))
        Settings::instance().setValue(QStringLiteral("Google/Password"),
                                      QStringLiteral("12 x 999"));
    else
        Settings::instance().setValue(QStringLiteral("Google/Password"), QString());
    // Queued although neither should be used: a login sent by mistake would get a proper answer
    // and then show in the request count.
    server->enqueue(classicLoginAccepted());
    server->enqueue(classicSessionOpened());
    ModalAnswerer answerer(Entry(), false);

    // Has to be announced before the warning is printed. It is a check as well: QTest fails the
    // test if no such warning arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Datewick: no connection at start: ")));
    Calendar calendar(new EventPresenter);
    // Without a sealed password the keyring is asked when the source starts.
    calendar.startSource();

    // Told once, once the window is up; nothing sent with an empty or garbled password.
    QTRY_COMPARE(answerer.messages.size(), 1);
    QVERIFY2(answerer.messages.constFirst().contains(reason),
             qPrintable(answerer.messages.constFirst()));
    // Leaves time for a second message or a late request before the counts are compared again.
    QTest::qWait(200);
    QCOMPARE(answerer.messages.size(), 1);
    QCOMPARE(server->requests().size(), 0);
    // Nothing is lost: the account stays remembered for when the key is mended.
    QVERIFY(Settings::isRemembered());
    QCOMPARE(Settings::username(), QStringLiteral("alice"));
}

void TestConnectWorkflow::passwordWithoutStoredFormIsNotRemembered()
{
    Calendar calendar(new EventPresenter);
    server->enqueue(classicLoginAccepted());
    server->enqueue(classicSessionOpened());
    // The euro sign is U+20AC, beyond the 0xFF where Latin-1 ends, so this password has no stored
    // form. It can still be sent: the form field holds it as UTF-8.
    const QString password = QStringLiteral("pass\u20acword");
    ModalAnswerer answerer({QStringLiteral("jane"), password, true, 2, QString(), 0}, true);

    connectThroughButton(calendar);

    // Polled, because the message may come up after the click has returned.
    QTRY_COMPARE(answerer.messages.size(), 1);
    QVERIFY2(answerer.messages.constFirst().contains(QLatin1String("not remembered")) &&
                 answerer.messages.constFirst().contains(QLatin1String("Latin-1")),
             qPrintable(answerer.messages.constFirst()));
    // The user is told why the password was not kept, but the password itself must not appear on
    // screen.
    QVERIFY(!answerer.messages.constFirst().contains(password));
    const QList<CalendarEntry> added = storedCalendars();
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.constFirst().source.username, QStringLiteral("jane"));
    // The calendar is added all the same, just without being remembered. Entries are numbered from
    // 1, so its password would be at "Sources/1/Password".
    QVERIFY(!added.constFirst().source.remembered);
    QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/1/Password")));
    // The login itself uses what was typed.
    QVERIFY(!server->requests().isEmpty());
    QCOMPARE(QString::fromUtf8(server->requests().constFirst().formField("Passwd")), password);
}

void TestConnectWorkflow::cancelledDialogChangesNothing()
{
    // Each stored value differs from the one typed below, so a value that slips from one side to
    // the other shows up in the comparisons.
    const Entry stored{
        QStringLiteral("bob"), QStringLiteral("kept"), false, 3, QStringLiteral("proxy.lan"), 3128};
    storeAccount(stored);
    Calendar calendar(new EventPresenter);
    ModalAnswerer answerer(
        {QStringLiteral("eve"), QStringLiteral("other"), true, 1, QStringLiteral("x"), 1}, false);

    connectThroughButton(calendar);

    QCOMPARE(answerer.dialogs, 1);
    // A calendar to add starts empty, with the program's proxy.
    QCOMPARE(answerer.shown.username, QString());
    QCOMPARE(answerer.shown.password, QString());
    QCOMPARE(answerer.shown.proxyType, stored.proxyType);
    QCOMPARE(answerer.shown.proxyAddress, stored.proxyAddress);
    QCOMPARE(answerer.shown.proxyPort, stored.proxyPort);
    QCOMPARE(Settings::username(), stored.username);
    QCOMPARE(Settings::password(), stored.password);
    QCOMPARE(Settings::isRemembered(), false);
    // Compared with unsigned and quint16 values because QCOMPARE wants both sides to have the same
    // type.
    QCOMPARE(Settings::proxyType(), 3u);
    QCOMPARE(Settings::proxyPort(), quint16(3128));
    // This key is written with the list of calendars, so its absence shows that no list was saved,
    // not even an empty one.
    QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/size")));
    QCOMPARE(server->requests().size(), 0);
}

void TestConnectWorkflow::acceptedDialog_data()
{
    // "storedPassword" is what reading the entry back must give: the typed password if it is
    // remembered, otherwise an empty string.
    QTest::addColumn<Entry>("stored");
    QTest::addColumn<Entry>("typed");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<uint>("storedProxyType");
    QTest::addColumn<QByteArray>("email");

    const Entry nothing;
    QTest::newRow("remember me ticked")
        << nothing << Entry{QStringLiteral("carol"), QStringLiteral("pw"), true, 2, QString(), 0}
        << QStringLiteral("pw") << 2u << QByteArray("carol@example.org");
    QTest::newRow("remember me not ticked")
        << Entry{QStringLiteral("old"), QStringLiteral("oldpw"), true, 2, QString(), 0}
        << Entry{QStringLiteral("dave"), QStringLiteral("pw"), false, 2, QString(), 0} << QString()
        << 2u << QByteArray("dave@example.org");
    QTest::newRow("user name with its own domain")
        << nothing
        << Entry{QStringLiteral("erin@work.example"), QStringLiteral("pw"), true, 2, QString(), 0}
        << QStringLiteral("pw") << 2u << QByteArray("erin@work.example");
    // No radio button has id 0: the dialog keeps "No Proxy", and 2 is stored.
    QTest::newRow("stored proxy type matches no button")
        << Entry{QString(), QString(), false, 0, QString(), 0}
        << Entry{QStringLiteral("frank"), QStringLiteral("pw"), true, 0, QString(), 0}
        << QStringLiteral("pw") << 2u << QByteArray("frank@example.org");
}

void TestConnectWorkflow::acceptedDialog()
{
    QFETCH(Entry, stored);
    QFETCH(Entry, typed);
    QFETCH(QString, storedPassword);
    QFETCH(uint, storedProxyType);
    QFETCH(QByteArray, email);

    storeAccount(stored);
    Calendar calendar(new EventPresenter);
    calendar.startSource();
    // A remembered account's start-up login comes first, and fails (nothing queued).
    if (stored.remembered)
        QTRY_COMPARE(server->requests().size(), 1);
    // Queued after the start-up login has arrived. If these replies were there earlier, the
    // remembered account's login would take the first one and the typed account would be left with
    // the wrong answer.
    server->enqueue(classicLoginAccepted());
    server->enqueue(classicSessionOpened());
    ModalAnswerer answerer(typed, true);

    connectThroughButton(calendar);

    QCOMPARE(answerer.dialogs, 1);
    QCOMPARE(answerer.messages, QStringList());
    // Added beside a remembered account, which stays; its password is kept
    // once the keyring (none here) has answered.
    const QString sealedKey = QStringLiteral("Sources/%1/Password").arg(stored.remembered ? 2 : 1);
    QTRY_COMPARE(Settings::instance().contains(sealedKey), !storedPassword.isEmpty());
    const QList<CalendarEntry> entries = storedCalendars();
    // With "old" remembered, that account is entry 1 and the added one entry 2, hence
    // "Sources/2/Password" above. Without it the added calendar is entry 1.
    QCOMPARE(entries.size(), stored.remembered ? 2 : 1);
    if (stored.remembered)
        QCOMPARE(entries.constFirst().source.username, stored.username);
    const CalendarEntry added = entries.constLast();
    QCOMPARE(added.source.kind, QStringLiteral("google"));
    QCOMPARE(added.source.username, typed.username);
    QCOMPARE(added.source.remembered, typed.remembered);
    // Sealed, never as typed.
    QCOMPARE(added.source.password, storedPassword);
    const QString sealed = Settings::instance().value(sealedKey).toString();
    // For a remembered account the raw value must differ from "pw". For one that is not remembered
    // both strings are empty and thus equal, which the second condition allows.
    QVERIFY(sealed != storedPassword || sealed.isEmpty());
    QCOMPARE(Settings::proxyType(), storedProxyType);
    // The typed account logs in, remembered or not (after the start-up login of a
    // remembered one).
    const QList<RecordedRequest> requests = server->requests();
    // Searched from the end, because the start-up login of a remembered account goes to the same
    // target and comes earlier in the list.
    const auto login =
        std::find_if(requests.crbegin(), requests.crend(), [](const RecordedRequest &request) {
            return request.target == "/accounts/ClientLogin";
        });
    QVERIFY(login != requests.crend());
    QCOMPARE(login->formField("Email"), email);
    QCOMPARE(login->formField("Passwd"), typed.password.toUtf8());
}

void TestConnectWorkflow::refusedLoginIsShown()
{
    Calendar calendar(new EventPresenter);
    // One reply is enough: after a refusal no session is asked for.
    server->enqueue(loginRefused());
    ModalAnswerer answerer({QStringLiteral("gina"), QStringLiteral("wrong"), true, 2, QString(), 0},
                           true);

    connectThroughButton(calendar);

    QCOMPARE(answerer.messages,
             QStringList{QStringLiteral("<b>Google connection error: </b>BadAuthentication")});
    // Nothing is stored, and the dialog comes back with what was typed.
    QCOMPARE(storedCalendars().size(), 0);
    QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/size")));
    QCOMPARE(Settings::username(), QString());
    // The second appearance is rejected by the answerer; that is what ends the workflow and lets
    // the click return.
    QCOMPARE(answerer.dialogs, 2);
    QCOMPARE(answerer.usernameShownAgain, QStringLiteral("gina"));
    // The refused source must be gone from both places: not among the calendars in use and not
    // left under the workflow.
    QVERIFY(!calendar.findChild<CalendarSet *>()->findChild<EventSource *>());
    QVERIFY(candidates(calendar).isEmpty());
    QCOMPARE(calendar.findChild<Button *>(QStringLiteral("connectButton"))->toolTip(),
             QStringLiteral("Connect a calendar"));
}

void TestConnectWorkflow::acceptedProxyCarriesTheLogin()
{
    RecordingProxy proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
    Calendar calendar(new EventPresenter);
    ModalAnswerer answerer({QStringLiteral("hank"), QStringLiteral("pw"), false, 3,
                            QStringLiteral("127.0.0.1"), proxy.serverPort()},
                           true);

    connectThroughButton(calendar);

    // Checked without polling, unlike in the start-up test: the click returns after the attempt is
    // over, so the proxy has its data by then.
    QVERIFY2(proxy.received.startsWith("CONNECT " + server->authority().toLatin1()),
             proxy.received.constData());
    QCOMPARE(server->requests().size(), 0);
    QCOMPARE(answerer.messages.size(), 1);
    // A proxy that failed is not kept.
    QCOMPARE(Settings::proxyType(), 2u);
    QCOMPARE(answerer.dialogs, 2);
}

void TestConnectWorkflow::clickDuringLoginIsIgnored()
{
    Calendar calendar(new EventPresenter);
    // The server takes the request and never answers, so the login stays open until the transfer
    // timeout.
    server->enqueue(ScriptedReply::silence());
    auto *button = calendar.findChild<Button *>(QStringLiteral("connectButton"));
    ModalAnswerer answerer({QStringLiteral("ivan"), QStringLiteral("pw"), false, 2, QString(), 0},
                           true);
    // A second click while the first login waits for its answer.
    Qt::CursorShape waiting = Qt::ArrowCursor;
    // The cursor is read while the login is pending. The second click is put off by a zero timer,
    // so it comes from the event loop in which the workflow waits and not from inside the server's
    // signal.
    connect(server, &TestServer::requestReceived, this, [button, &calendar, &waiting] {
        waiting = calendar.cursor().shape();
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    });

    connectThroughButton(calendar);

    // The wait showed itself, and is over.
    QCOMPARE(waiting, Qt::BusyCursor);
    QCOMPARE(calendar.cursor().shape(), Qt::ArrowCursor);

    // The failed login brings the dialog back, which the user closes.
    QCOMPARE(answerer.dialogs, 2);
    // One request in total: the second click started no login of its own.
    QCOMPARE(server->requests().size(), 1);
    // The first login timed out and says so; the second click left no trace.
    QCOMPARE(answerer.messages.size(), 1);
    QVERIFY(answerer.messages.constFirst().startsWith(
        QLatin1String("<b>Google connection error: </b>")));
}

void TestConnectWorkflow::calendarAddressConnects_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

void TestConnectWorkflow::calendarAddressConnects()
{
    QFETCH(bool, remembered);
    const Entry kept{QStringLiteral("old"), QStringLiteral("oldpw"), true, 2, QString(), 0};
    storeAccount(kept);
    // Turned off through its key alone, so the name and password stored beside it stay as they
    // were.
    Settings::instance().setValue(QStringLiteral("Google/IsRemembered"), false);
    Calendar calendar(new EventPresenter);
    const QDate today = QDate::currentDate();
    // The title holds an ampersand and markup. The tooltip is rich text, so they have to arrive
    // there escaped, as the comparison further down spells out.
    server->enqueue(calendarReply(calendarWith(today, "Dentist & <b>co</b>")));
    const Entry typed{QStringLiteral("joe"), QStringLiteral("pw"), remembered, 2, QString(), 0};
    // The webcal form is stored as typed, yet the request still reaches the https test server with
    // the same path.
    const QString address =
        QStringLiteral("webcal://%1/private-secret/basic.ics").arg(server->authority());
    ModalAnswerer answerer(typed, true, {QStringLiteral("ical"), address, false});

    connectThroughButton(calendar);

    QCOMPARE(answerer.messages, QStringList());
    QCOMPARE(answerer.dialogs, 1);
    // One fetch: the source that answered it is the one kept.
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(server->requests().constFirst().target, QByteArray("/private-secret/basic.ics"));
    // Polled for the remembered row, since the password is written a little later than the entry.
    // In the other row the key is absent from the start and the comparison passes at once.
    QTRY_COMPARE(Settings::instance().contains(QStringLiteral("Sources/1/Password")), remembered);
    // The classic account of before, not remembered, is left alone.
    const QList<CalendarEntry> entries = storedCalendars();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(Settings::username(), kept.username);
    const CalendarEntry added = entries.constLast();
    QCOMPARE(added.source.kind, QStringLiteral("ical"));
    QCOMPARE(added.source.address, address);
    QCOMPARE(added.source.remembered, remembered);
    QCOMPARE(added.source.username, typed.username);
    QCOMPARE(added.source.password, remembered ? typed.password : QString());
    // Holds in both rows: remembered, the raw value is the sealed form; not remembered, the key is
    // missing and reads as an empty string.
    QVERIFY(Settings::instance().value(QStringLiteral("Sources/1/Password")).toString() !=
            typed.password);
    QCOMPARE(Settings::timedEvents(), false);

    // Marked from memory; timed events stay out; the title shows as written.
    QString tip;
    // The assignment inside the condition keeps the tooltip of the latest try, so a failure prints
    // what was really shown.
    QTRY_VERIFY2((tip = tooltipOfDay(calendar, QString::number(today.day())))
                     .contains(QLatin1String("Dentist &amp; &lt;b&gt;co&lt;/b&gt;")),
                 qPrintable(tip));
    QVERIFY(!tip.contains(QLatin1String("Standup")));
    // The path of such an address works like a password, so the tooltip may name the host but no
    // part of the path.
    const QString status = calendar.findChild<Button *>(QStringLiteral("connectButton"))->toolTip();
    QVERIFY2(status.contains(QLatin1String("Calendar address at 127.0.0.1")), qPrintable(status));
    QVERIFY2(status.contains(QLatin1String("Last updated:")), qPrintable(status));
    QVERIFY2(!status.contains(QLatin1String("private-secret")), qPrintable(status));
}

void TestConnectWorkflow::slowConnectionShowsAndCancels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fromTheMenu");

    QTest::newRow("address, Cancel in the dialog") << QStringLiteral("ical") << false;
    QTest::newRow("address, the right-click menu") << QStringLiteral("ical") << true;
    // An empty kind makes the answerer choose the classic account, and the address passed along is
    // then ignored.
    QTest::newRow("classic, Cancel in the dialog") << QString() << false;
}

// While a calendar is fetched the dialog, the connect button and its tooltip
// say from where (the host, never the secret path); cancelling stops it and
// stores nothing.
void TestConnectWorkflow::slowConnectionShowsAndCancels()
{
    QFETCH(QString, kind);
    QFETCH(bool, fromTheMenu);

    Calendar calendar(new EventPresenter);
    server->enqueue(ScriptedReply::silence());
    const QString address =
        QStringLiteral("https://%1/private-secret/basic.ics").arg(server->authority());
    ModalAnswerer answerer({QStringLiteral("kim"), QStringLiteral("pw"), true, 2, QString(), 0},
                           true, {kind, address, false});
    auto *button = calendar.findChild<Button *>(QStringLiteral("connectButton"));
    // Filled in while the connection is pending and checked after the click has returned. A failed
    // check inside the lambda would leave just the lambda, not the test.
    QString tip;
    QString status;
    bool busy = false;
    connect(server, &TestServer::requestReceived, this, [&] {
        // Deferred so that the workflow is back in its waiting loop when the cancel arrives. The
        // captured references stay valid, because connectThroughButton() returns only after the
        // wait has ended.
        QTimer::singleShot(0, &calendar, [&] {
            auto *dialog = calendar.findChild<ConnectDialog *>();
            tip = button->toolTip();
            busy = dialog && dialog->isVisible() && dialog->isBusy();
            status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
            if (fromTheMenu) {
                // Opens the menu the way a right click does, with the position given both within
                // the widget and on the screen.
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                        calendar.mapToGlobal(QPoint(20, 20)));
                QApplication::sendEvent(&calendar, &event);
                auto *stop = calendar.findChild<QAction *>(QStringLiteral("stopConnectingAction"));
                QVERIFY(stop->isVisible());
                // The menu is closed first, so that no popup is left open when the trigger ends
                // the connection.
                calendar.findChild<QMenu *>(QStringLiteral("contextMenu"))->hide();
                stop->trigger();
            } else {
                auto *box = dialog->findChild<QDialogButtonBox *>();
                // While busy, Ok must not start a second attempt, but Cancel has to keep working.
                QVERIFY(!box->button(QDialogButtonBox::Ok)->isEnabled());
                QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            }
        });
    });

    connectThroughButton(calendar);

    QVERIFY(busy);
    // What the user sees depends on the kind: the account's name for the classic one, the host for
    // an address.
    const QString target =
        kind.isEmpty() ? QStringLiteral("the Google account kim") : QStringLiteral("127.0.0.1");
    QVERIFY2(tip.contains(QStringLiteral("Fetching the calendar from %1").arg(target)),
             qPrintable(tip));
    QVERIFY2(status.contains(target), qPrintable(status));
    QVERIFY(!tip.contains(QLatin1String("private-secret")));
    QVERIFY(!status.contains(QLatin1String("private-secret")));
    // Cancelled: the dialog is gone, nothing was said, stored or kept.
    QCOMPARE(answerer.dialogs, 1);
    QCOMPARE(answerer.messages, QStringList());
    QVERIFY(!calendar.findChild<CalendarSet *>()->findChild<EventSource *>());
    QVERIFY(candidates(calendar).isEmpty());
    QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Kind")));
    QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/size")));
    QCOMPARE(Settings::username(), QString());
    QCOMPARE(button->toolTip(), QStringLiteral("Connect a calendar"));
    // The dialog may be deleted already or merely hidden; either counts as closed.
    QVERIFY(calendar.findChild<ConnectDialog *>() == nullptr ||
            !calendar.findChild<ConnectDialog *>()->isVisible());
}

void TestConnectWorkflow::unusableAddressChangesNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");

    // The placeholder is filled in by the test itself. QTest runs this slot before init(), when
    // there is no server to ask for its authority yet.
    const QString remote = QStringLiteral("https://%1/secret/cal.ics");
    QTest::newRow("not found") << remote << 404 << QByteArray("<html>gone</html>")
                               << QStringLiteral("There is no calendar at this address");
    QTest::newRow("sign-in page") << remote << 200
                                  << QByteArray("<!DOCTYPE html><html><form>Sign in</form></html>")
                                  << QStringLiteral("A web page arrived instead of a calendar");
    // Only the calendar engine can tell: it looks like the end of a calendar.
    QTest::newRow("not a calendar")
        << remote << 200 << QByteArray("Meeting notes\r\nEND:VCALENDAR\r\n")
        << QStringLiteral("What arrived is not an iCalendar calendar");
    // Status 0 marks the rows that must fail before any request is made, so the test queues no
    // reply for them.
    QTest::newRow("plain http elsewhere")
        << QStringLiteral("http://calendar.example/secret.ics") << 0 << QByteArray()
        << QStringLiteral("only over https://");
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/holidays.ics") << 0
                                  << QByteArray() << QStringLiteral("does not exist");
}

void TestConnectWorkflow::unusableAddressChangesNothing()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);

    // Both web replies are sent as HTML, so what tells the rows apart is the status and the body.
    // Addresses of rows without a status have no placeholder and are used as they are.
    if (status) {
        ScriptedReply reply;
        reply.status = status;
        reply.reason = status == 404 ? "Not Found" : "OK";
        reply.headers = {{"Content-Type", "text/html"}};
        reply.body = body;
        server->enqueue(reply);
        address = address.arg(server->authority());
    }
    Calendar calendar(new EventPresenter);
    // Proxy fields typed along with the address are not stored either.
    const Entry typed{QString(), QString(), true, 2, QStringLiteral("proxy.lan"), 3128};
    ModalAnswerer answerer(typed, true, {QStringLiteral("ical"), address, false});

    connectThroughButton(calendar);

    QCOMPARE(answerer.messages.size(), 1);
    const QString message = answerer.messages.constFirst();
    QVERIFY2(message.startsWith(QLatin1String("<b>The calendar could not be connected: </b>")),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // The message leaves out the path, whereas the dialog that returns shows the full address
    // again, since the user typed it there.
    QVERIFY2(!message.contains(QLatin1String("secret")), qPrintable(message));
    // The dialog came back with what was typed; nothing was stored.
    QCOMPARE(answerer.dialogs, 2);
    QCOMPARE(answerer.addressShownAgain, address);
    QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Kind")));
    QVERIFY(!Settings::instance().contains(QStringLiteral("Source/Address")));
    QVERIFY(!Settings::instance().contains(QStringLiteral("Sources/size")));
    // These are the values init() wrote: remember was ticked and a proxy address typed, but a
    // failed connection saves neither.
    QCOMPARE(Settings::isRemembered(), false);
    QCOMPARE(Settings::proxyType(), 2u);
    QCOMPARE(Settings::proxyAddress(), QString());
}

void TestConnectWorkflow::storedCalendarAddress_data()
{
    QTest::addColumn<bool>("timed");
    QTest::newRow("all-day events") << false;
    QTest::newRow("timed events too") << true;
}

void TestConnectWorkflow::storedCalendarAddress()
{
    QFETCH(bool, timed);
    // As a user would write it by hand.
    Settings::instance().setValue(QStringLiteral("Source/Kind"), QStringLiteral("ical"));
    Settings::instance().setValue(QStringLiteral("Source/Address"),
                                  QStringLiteral("https://%1/cal.ics").arg(server->authority()));
    Settings::instance().setValue(QStringLiteral("Source/TimedEvents"), timed);
    const QDate today = QDate::currentDate();
    server->enqueue(calendarReply(calendarWith(today, "Dentist")));

    Calendar calendar(new EventPresenter);
    calendar.startSource();
    QCOMPARE(server->requests().size(), 0);

    // Waits for any tooltip on today's cell first and reads it again afterwards, so the checks
    // below work on one fixed text.
    QTRY_VERIFY(!tooltipOfDay(calendar, QString::number(today.day())).isEmpty());
    const QString tip = tooltipOfDay(calendar, QString::number(today.day()));
    QVERIFY(tip.contains(QLatin1String("Dentist")));
    // A timed event's line starts with its local start time.
    QCOMPARE(tip.contains(QLatin1String("9:30 AM Standup")), timed);
}

void TestConnectWorkflow::unknownKindIsSaid()
{
    // A kind the program has no source for. It must be reported in the button's tooltip, with the
    // quotation marks escaped because the text is rich text.
    Settings::instance().setValue(QStringLiteral("Source/Kind"), QStringLiteral("outlook"));
    Calendar calendar(new EventPresenter);
    calendar.startSource();
    auto *button = calendar.findChild<Button *>(QStringLiteral("connectButton"));
    QTRY_VERIFY2(button->toolTip().contains(QLatin1String("does not know (&quot;outlook&quot;)")),
                 qPrintable(button->toolTip()));
    // The stored value is the user's: it stays until a calendar is connected.
    QCOMPARE(Settings::instance().value(QStringLiteral("Source/Kind")).toString(),
             QStringLiteral("outlook"));
}

void TestConnectWorkflow::addressConnectedWhileTheStartUpLoginWaits()
{
    storeAccount({QStringLiteral("alice"), QStringLiteral("s3cret"), true, 2, QString(), 0});
    // The order decides who gets what: the start-up login takes the silence, and the address
    // fetched later takes the calendar.
    server->enqueue(ScriptedReply::silence());
    const QDate today = QDate::currentDate();
    server->enqueue(calendarReply(calendarWith(today, "Dentist")));
    Calendar calendar(new EventPresenter);
    ModalAnswerer answerer(Entry(), true,
                           {QStringLiteral("ical"),
                            QStringLiteral("https://%1/cal.ics").arg(server->authority()), false});
    // The user clicks while the start-up login waits for its answer.
    auto *button = calendar.findChild<Button *>(QStringLiteral("connectButton"));
    bool clicked = false;
    connect(server, &TestServer::requestReceived, this, [&calendar, &clicked] {
        // Reacts to the first request alone. Fetching the calendar raises the signal again, and
        // without the flag that would start a second round through the dialogs.
        if (!std::exchange(clicked, true))
            QTimer::singleShot(0, &calendar, [&calendar] { connectThroughButton(calendar); });
    });

    calendar.startSource();

    // The new calendar comes beside the account whose login never ended.
    QTRY_VERIFY(
        tooltipOfDay(calendar, QString::number(today.day())).contains(QLatin1String("Dentist")));
    QCOMPARE(answerer.dialogs, 1);
    QCOMPARE(answerer.messages, QStringList());
    // The login that is still waiting and the one fetch of the calendar; connecting the address
    // does not send the login again.
    QCOMPARE(server->requests().size(), 2);
    QCOMPARE(server->requests().constFirst().target, QByteArray("/accounts/ClientLogin"));
    const QList<CalendarEntry> entries = storedCalendars();
    // The remembered account comes first in the list and the new address last.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.constLast().source.kind, QStringLiteral("ical"));
    const QString status = button->toolTip();
    QVERIFY2(status.contains(QLatin1String("2 calendars")), qPrintable(status));
}

// Creates a QApplication, which the widgets need. The generated file is included below because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestConnectWorkflow)
#include "tst_connectworkflow.moc"
