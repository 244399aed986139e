/*
 * Checks how the program finds and loads its source module at run time and what the user is told
 * when that fails. The folder comes from the environment variable DATEWICK_MODULE_DIR, which the
 * cases set before each lookup. The failing cases run first, while nothing is loaded, and look at
 * the loader's error and at the message boxes of the calendar window. Then the real module is
 * loaded, and the process's memory map proves that it and QtNetwork came in only at that point.
 */
#include <QtTest>

#include <QMessageBox>
#include <QPushButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/eventpresenter.h"
#include "calendars/calendarset.h"
#include "dialogs/calendarsdialog.h"
#include "gadget/button.h"
#include "module/sourcemodule.h"
#include "module/sourcemoduleloader.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "tests/support/realprogram.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"

// The cases run in order: the module, once loaded, stays loaded.
class TestSourceModuleLoader : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    // Qt Test runs these in the order declared. The cases that need an unloaded module must stay
    // above loadsModuleFromChosenFolder().
    void initTestCase();
    void unusableModuleIsReported_data();
    void unusableModuleIsReported();
    void connectButtonSaysModuleIsMissing();
    void storedCalendarWithoutModule();
    void loadsModuleFromChosenFolder();
    void lookupWithoutChosenFolder();

private:
    // Holds one folder for each unusable module and is deleted with the test object. Two later
    // cases use its "missing" folder, which holds no module.
    QTemporaryDir scratch;
};

namespace {

// Linux lists here the files mapped into the process, so a library's name appears once it is
// loaded.
QByteArray ownMaps()
{
    return RealProgram::readFile(QStringLiteral("/proc/self/maps"));
}

// A loopback port nobody listens on. Without QtNetwork: this suite must not
// map it before the module does.
quint16 closedPort()
{
    // Port 0 in the zeroed address lets the kernel pick a free one, and getsockname() tells which.
    // The socket never listens and is closed again, so a connection to the port is refused. The
    // result is 0 if either call fails.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

} // namespace

void TestSourceModuleLoader::initTestCase()
{
    QVERIFY(scratch.isValid());
    QVERIFY(!SourceModuleLoader::isLoaded());
}

void TestSourceModuleLoader::unusableModuleIsReported_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // Empty content means that no file is written at all; the folder exists but holds no module.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("is missing");
    QTest::newRow("not a library")
        << QByteArray("not an ELF file\n") << QStringLiteral("could not be loaded");
}

void TestSourceModuleLoader::unusableModuleIsReported()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    // The row's name serves as folder name, so the rows don't see each other's files.
    const QString folder = scratch.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    if (!content.isEmpty()) {
        // The fake has to carry the real module's file name, or the loader would call it missing
        // rather than unloadable.
        QFile file(folder + QStringLiteral("/" DATEWICK_BUILT_MODULE_FILE));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    qputenv("DATEWICK_MODULE_DIR", folder.toLocal8Bit());

    // A chosen folder replaces the usual places instead of being added to them, so a module
    // installed elsewhere can't be picked up by accident.
    QCOMPARE(SourceModuleLoader::searchPath(), QStringList{folder});
    QCOMPARE(SourceModuleLoader::module(), nullptr);
    const QString error = SourceModuleLoader::errorString();
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The message must name both the file and the folder searched, so that a user can tell what to
    // put where.
    QVERIFY2(error.contains(QStringLiteral(DATEWICK_BUILT_MODULE_FILE)), qPrintable(error));
    QVERIFY2(error.contains(folder), qPrintable(error));
    QVERIFY(!SourceModuleLoader::isLoaded());
}

void TestSourceModuleLoader::connectButtonSaysModuleIsMissing()
{
    qputenv("DATEWICK_MODULE_DIR", scratch.filePath(QStringLiteral("missing")).toLocal8Bit());

    Calendar calendar(new EventPresenter);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QVERIFY(!SourceModuleLoader::isLoaded());

    QString shown;
    // The calendars dialog needs no module; adding a calendar does.
    QTest::mouseClick(calendar.findChild<Button *>(QStringLiteral("connectButton")),
                      Qt::LeftButton);
    auto *calendars = calendar.findChild<CalendarsDialog *>();
    QVERIFY(calendars);
    QVERIFY(!SourceModuleLoader::isLoaded());
    // Queued before the click, because the click doesn't return while the message box runs its
    // loop. The timer fires inside that loop, notes the text and closes the box.
    QTimer::singleShot(0, this, [&shown] {
        if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = message->text();
            message->accept();
        }
    });
    QTest::mouseClick(calendars->findChild<QPushButton *>(QStringLiteral("addButton")),
                      Qt::LeftButton);
    QVERIFY2(shown.contains(QStringLiteral("cannot connect")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("is missing")), qPrintable(shown));
    // The window and its dialogs must work without mapping QtNetwork; that library is to come in
    // with the module alone.
    QVERIFY(!ownMaps().contains("libQt6Network"));
}

// A calendar stored to connect at start, and no module: the window says why
// once it is up and runs on without a source.
void TestSourceModuleLoader::storedCalendarWithoutModule()
{
    qputenv("DATEWICK_MODULE_DIR", scratch.filePath(QStringLiteral("missing")).toLocal8Bit());
    Settings::setSourceKind(QStringLiteral("ical"));
    Settings::setSourceAddress(scratch.filePath(QStringLiteral("personal.ics")));
    // Puts the kind back however the case ends, also when a failed check returns early.
    const auto forget = qScopeGuard([] { Settings::setSourceKind(QStringLiteral("google")); });

    Calendar calendar(new EventPresenter);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    // The message box runs its own loop: answered from a timer inside it.
    QString shown;
    // Repeats every 20 ms, since it isn't known when the box will appear; ticks without a box do
    // nothing.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&shown] {
        if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = message->text();
            message->accept();
        }
    });
    answer.start(20);
    calendar.startSource();
    QTRY_VERIFY(!shown.isEmpty());
    QVERIFY2(shown.contains(QStringLiteral("did not connect at start")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("is missing")), qPrintable(shown));
    // Nothing is made to connect.
    QCOMPARE(calendar.findChild<CalendarSet *>()->findChild<EventSource *>(), nullptr);
    QVERIFY(!SourceModuleLoader::isLoaded());
}

void TestSourceModuleLoader::loadsModuleFromChosenFolder()
{
    qputenv("DATEWICK_MODULE_DIR", DATEWICK_BUILT_MODULE_DIR);
    // The counterpart to the check after loading: without it, a module mapped from the beginning
    // would go unnoticed.
    QVERIFY(!ownMaps().contains(DATEWICK_BUILT_MODULE_FILE));

    SourceModule *module = SourceModuleLoader::module();
    QVERIFY2(module, qPrintable(SourceModuleLoader::errorString()));
    QVERIFY(SourceModuleLoader::errorString().isEmpty());
    // A second call gives the same object and doesn't load again.
    QCOMPARE(SourceModuleLoader::module(), module);
    const QByteArray maps = ownMaps();
    QVERIFY(maps.contains(DATEWICK_BUILT_MODULE_FILE));
    QVERIFY(maps.contains("libQt6Network"));
    QVERIFY(module->supportsTls());

    // A source made by the module, its service host read through the core in
    // this executable: a closed port on loopback refuses the login at once.
    const quint16 port = closedPort();
    // 0 is closedPort()'s sign of failure, and no port to connect to.
    QVERIFY(port != 0);
    // Sends the login to the closed port, so it fails quickly and without reaching a real service.
    qputenv("DATEWICK_SERVICE_HOST", QStringLiteral("127.0.0.1:%1").arg(port).toLatin1());

    SourceConfig config;
    config.username = QStringLiteral("alice");
    config.password = QStringLiteral("s3cret");
    // Lives on the stack and owns the source, which is deleted with it at the end of the case.
    QObject owner;
    EventSource *source = module->createSource(config, &owner);
    QCOMPARE(source->parent(), &owner);
    // The config names no kind, so this is the kind a source gets by default.
    QCOMPARE(source->kind(), QStringLiteral("google"));
    QVERIFY(!source->connectNow());
    QVERIFY(!source->lastError().isEmpty());
}

void TestSourceModuleLoader::lookupWithoutChosenFolder()
{
    // Without the variable there are two places, in this order: the program's own folder, then a
    // "datewick" folder outside it. The module is already loaded by now, but the path is still
    // worked out from the current environment.
    qunsetenv("DATEWICK_MODULE_DIR");
    const QString here = QCoreApplication::applicationDirPath();
    const QStringList path = SourceModuleLoader::searchPath();
    QCOMPARE(path.size(), 2);
    QCOMPARE(path.first(), here);
    QVERIFY2(path.last().endsWith(QStringLiteral("/datewick")), qPrintable(path.last()));
    QVERIFY2(!path.last().startsWith(here), qPrintable(path.last()));
    // Set but empty must count as not set, and not as a folder with an empty name.
    qputenv("DATEWICK_MODULE_DIR", "");
    QCOMPARE(SourceModuleLoader::searchPath(), path);
}

// This suite shows windows and message boxes, so it needs a full application object.
QTEST_MAIN(TestSourceModuleLoader)
#include "tst_sourcemoduleloader.moc"
