/*
 * Runs the built program as a child process and judges it from outside: by its exit code, what it
 * prints, the files it leaves and the libraries mapped in /proc. A test prepares a folder, starts
 * the program there, waits for a sign of readiness such as a caught signal or a text on stderr,
 * and then mostly ends it with a signal. A local QTcpServer plays the online service, so that a
 * connection to it proves a login attempt and its absence proves none. The tests share a scratch
 * folder and the password key that initTestCase() puts in the environment, which child processes
 * inherit unless a test takes it out.
 */
#include <QtTest>

#include <QTcpServer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/passwordsealing.h"
#include "tests/support/realprogram.h"

// Qt Test calls the private slots in the order of their declaration, initTestCase() first. A slot
// whose name ends in _data fills the table for the slot of the same name without the ending, which
// then runs once for each row; the two must be renamed together.
class TestDatewick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsCleanlyOnSignal_data();
    void endsCleanlyOnSignal();
    void endsCleanlyOnSignalDuringStartUp();
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void desktopEntryKeepsSettingsInTheConfigFolder_data();
    void desktopEntryKeepsSettingsInTheConfigFolder();
    void configFolderNotTheUsersAlone_data();
    void configFolderNotTheUsersAlone();
    void secondCopyInTheSameFolder();
    void damagedLockIsTakenOver_data();
    void damagedLockIsTakenOver();
    void lockThatIsNoFile_data();
    void lockThatIsNoFile();
    void unsaveableSettingsAreReported_data();
    void unsaveableSettingsAreReported();
    void startsWithoutImagePlugins();
    void mapsSourcesOnlyForAnAccount_data();
    void mapsSourcesOnlyForAnAccount();

private:
    // One folder for the whole run, removed with the test object. Tests that use it choose
    // subfolder names of their own, since a Settings.ini or lock left by one would change how the
    // program starts in another.
    QTemporaryDir scratch;
};

namespace {

// Waits until the program catches `signal`, sends it and lets the program end.
bool signalAndWait(QProcess &program, int signal)
{
    // Before the handler is in place the signal's default action would kill the program, which
    // QProcess reports as a crash instead of a normal exit.
    if (!QTest::qWaitFor([&] { return RealProgram::catchesSignal(program.processId(), signal); },
                         30000))
        return false;
    // True means that the program ended in time, not that it ended well: callers check the exit
    // code themselves. If the signal cannot be sent, it returns at once without waiting.
    return ::kill(pid_t(program.processId()), signal) == 0 && program.waitForFinished(30000);
}

// Reads the program's stderr as it comes, until `text` shows up.
bool waitForError(QProcess &program, QByteArray &seen, const QByteArray &text)
{
    // Works only where stderr is not forwarded, as a forwarded channel leaves nothing to read
    // here.
    return QTest::qWaitFor(
        [&] {
            // Each read empties QProcess's buffer, so the pieces are gathered in `seen`: a message
            // may arrive split over two reads, and callers search the same text again for further
            // details.
            seen += program.readAllStandardError();
            return seen.contains(text);
        },
        30000);
}

// The mask for comparing a mode exactly. Qt also reports what the current user may do, as
// ReadUser, WriteUser and ExeUser; without the mask a 0700 folder would show those flags beside
// the three owner ones and never equal them.
QFile::Permissions permissionBits()
{
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
           QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
           QFile::ExeOther;
}

} // namespace

// A failure in here keeps the test functions from running at all. The key is set in this process's
// own environment, so programs started later receive it, whether they inherit the environment or
// get a copy from systemEnvironment().
void TestDatewick::initTestCase()
{
    QVERIFY(scratch.isValid());
    // A fixed key, so that this process seals as the program unseals.
    qputenv("DATEWICK_PASSWORD_KEY", "00112233445566778899aabbccddeeff");
}

void TestDatewick::endsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringList();
    QTest::newRow("SIGINT") << int(SIGINT) << QStringList();
    QTest::newRow("SIGHUP") << int(SIGHUP) << QStringList();
    // Options that Qt itself takes, with one dash and with two, with a value and without. The
    // program must let them pass: an option it does not know ends it with exit code 2, as
    // commandLineWithoutDisplay() shows.
    QTest::newRow("Qt's own options")
        << int(SIGTERM)
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                       QStringLiteral("--platform"), QStringLiteral("offscreen"),
                       QStringLiteral("-reverse")};
}

// Follows Settings.ini through one run: the defaults stand in it while the program runs, and the
// window's place heads it after the end.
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
    // Waits here rather than through signalAndWait(), because the file has to be looked at between
    // the handler's appearance and the signal.
    QVERIFY(QTest::qWaitFor([&] { return RealProgram::catchesSignal(program.processId(), signal); },
                            30000));

    // Has to come before the signal: the close rewrites the file.
    QCOMPARE(RealProgram::readFile(settingsFile), RealProgram::defaultSettingsFile);
    // Neither the group nor others may read the file, which can hold a user name and a sealed
    // password.
    QCOMPARE(QFileInfo(settingsFile).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    // NormalExit tells that the program caught the signal and left by itself; one killed by the
    // signal would count as CrashExit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Only the beginning is compared, as the coordinates depend on where the window was placed.
    QVERIFY(RealProgram::readFile(settingsFile).startsWith("[Calendar]\nPosition=@Point("));
}

// A logout while the start-up login still waits for the service. The window
// is up by then (the login follows it from the event loop), so it closes as on
// any logout: its place is stored and nothing else changes.
void TestDatewick::endsCleanlyOnSignalDuringStartUp()
{
    // Takes the connection and never answers, so the login hangs.
    QTcpServer service;
    // No port is given, so the system picks a free one; serverPort() tells the program below which
    // it is.
    QVERIFY(service.listen(QHostAddress::LocalHost));

    const QString folder = scratch.filePath(QStringLiteral("start-up"));
    QVERIFY(QDir().mkpath(folder));
    const QString settingsFile = folder + QStringLiteral("/Settings.ini");
    {
        // The block ends the life of the QSettings object, which writes the file then. Without it
        // the copy and the program could meet a file that is not yet complete.
        QSettings ini(settingsFile, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Calendar/Position"), QPoint(40, 50));
        ini.setValue(QStringLiteral("Google/Username"), QStringLiteral("alice"));
        // Sealed with the key from initTestCase(), which the program finds in its environment too.
        ini.setValue(QStringLiteral("Google/Password"), sealPassword(QStringLiteral("s3cret")));
        ini.setValue(QStringLiteral("Google/IsRemembered"), true);
    }
    // The close rewrites Settings.ini, so the account is later compared value by value with this
    // copy and not byte by byte.
    QVERIFY(QFile::copy(settingsFile, folder + QStringLiteral("/before.ini")));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DATEWICK_SERVICE_HOST"),
                       QStringLiteral("127.0.0.1:%1").arg(service.serverPort()));
    // Two minutes, well beyond the 30 seconds that each wait here allows, so that the login is
    // still pending when the signal comes and has not failed by timeout.
    environment.insert(QStringLiteral("DATEWICK_TRANSFER_TIMEOUT_MS"), QStringLiteral("120000"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(program.waitForStarted());
    // The connection is the sign of readiness in this test: it shows that the login has begun, and
    // with it that the window is up.
    QVERIFY2(service.waitForNewConnection(30000), "the start-up login never came");

    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QSettings after(settingsFile, QSettings::IniFormat);
    QSettings kept(folder + QStringLiteral("/before.ini"), QSettings::IniFormat);
    QCOMPARE(after.value(QStringLiteral("Calendar/Position")).toPoint(), QPoint(40, 50));
    for (const char *key : {"Google/Username", "Google/Password", "Google/IsRemembered"}) {
        QCOMPARE(after.value(QLatin1String(key)), kept.value(QLatin1String(key)));
    }
}

// The last two columns are texts to be found somewhere in stdout and stderr. An empty one is found
// in any output, so it demands nothing of that stream.
void TestDatewick::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                            << QByteArray("--config-folder") << QByteArray();
    // Names a platform that needs an X display while the test takes DISPLAY away: the help has to
    // be printed before Qt tries to open one.
    QTest::newRow("-h with a Qt option") << QStringList{QStringLiteral("-platform"),
                                                        QStringLiteral("xcb"), QStringLiteral("-h")}
                                         << 0 << QByteArray("Usage: datewick") << QByteArray();
    // The line break after the number makes the match exact at its end, so 1.0.70 would not pass.
    // This row changes with the program's version.
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QByteArray("Datewick 1.0.7\n") << QByteArray();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--no-such-option")} << 2
                                    << QByteArray() << QByteArray("Unknown option 'no-such-option'");
    QTest::newRow("stray argument") << QStringList{QStringLiteral("calendar.ics")} << 2
                                    << QByteArray() << QByteArray("Unexpected argument 'calendar.ics'");
}

// Help and version are printed before any display is opened or any file made;
// without a display the program would otherwise abort.
void TestDatewick::commandLineWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);

    QTemporaryDir folder;
    QTemporaryDir home;
    QVERIFY(folder.isValid() && home.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these the program can find neither an X nor a Wayland display, and no platform is
    // chosen for it from outside.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // Both places from which a configuration folder can be derived lead into the temporary home,
    // so a file made by mistake shows up in the last check.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    // Added to each row's arguments so that the configuration folder is in play as well: it must
    // not be created by a run that only prints help or refuses its arguments.
    program.start(QStringLiteral(DATEWICK_EXECUTABLE),
                  arguments << QStringLiteral("--config-folder"));
    // The program may end very quickly, so there is no separate wait for its start;
    // waitForFinished() covers a process that is still starting.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QByteArray printed = program.readAllStandardOutput();
    const QByteArray complaint = program.readAllStandardError();
    QVERIFY2(printed.contains(output), printed.constData());
    QVERIFY2(complaint.contains(error), complaint.constData());
    QCOMPARE(program.exitCode(), exitCode);
    // Neither the working folder nor the home may have gained an entry.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestDatewick::desktopEntryKeepsSettingsInTheConfigFolder_data()
{
    QTest::addColumn<QString>("entry");

    // Both entries go through the same checks, so both Exec lines have to begin with the plain
    // name datewick and send the settings to the configuration folder.
    QTest::newRow("menu") << QStringLiteral(DATEWICK_LINUX_RESOURCES
                                            "/example.datewick.Datewick.desktop");
    QTest::newRow("autostart") << QStringLiteral(DATEWICK_LINUX_RESOURCES
                                                 "/autostart/example.datewick.Datewick.desktop");
}

// A launcher starts the program in a folder of its own choosing: with the
// entry's Exec line the settings, the lock and the key file go to the user's
// configuration folder all the same, and a second copy from another folder
// finds the first.
void TestDatewick::desktopEntryKeepsSettingsInTheConfigFolder()
{
    QFETCH(QString, entry);

    QStringList command;
    // A desktop entry is close enough to an INI file for QSettings to read it: the group is
    // "Desktop Entry", the key Exec. The line is split at spaces, which suits arguments that
    // contain none.
    const QSettings desktop(entry, QSettings::IniFormat);
    command = desktop.value(QStringLiteral("Desktop Entry/Exec"))
                  .toString()
                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value(0) gives an empty string for an empty list, so a missing Exec line fails here and the
    // assignment to command[0] below always has an element.
    QCOMPARE(command.value(0), QStringLiteral("datewick"));
    // A Path key would fix the working folder; the test is about an entry that leaves it to the
    // launcher.
    QVERIFY(desktop.value(QStringLiteral("Desktop Entry/Path")).toString().isEmpty());
    // The installed name gives way to the program just built, while the entry's own arguments stay
    // as they are.
    command[0] = QStringLiteral(DATEWICK_EXECUTABLE);

    QTemporaryDir launcher;
    QTemporaryDir other;
    QTemporaryDir home;
    QVERIFY(launcher.isValid() && other.isValid() && home.isValid());
    // Not created here: the program has to make both this folder and the datewick folder in it.
    const QString configHome = home.filePath(QStringLiteral("config"));
    const QString folder = configHome + QStringLiteral("/datewick");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // The key file, not a key of the environment, seals the password.
    environment.remove(QStringLiteral("DATEWICK_PASSWORD_KEY"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setWorkingDirectory(launcher.path());
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(command.first(), command.mid(1));
    QVERIFY(first.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return RealProgram::catchesSignal(first.processId(), SIGTERM); }, 30000));
    const QString settingsFile = folder + QStringLiteral("/Settings.ini");
    QTRY_COMPARE(RealProgram::readFile(settingsFile), RealProgram::defaultSettingsFile);
    // Exactly 0700 for the folder and 0600 for the file, once the mask has dropped the flags for
    // the current user.
    QCOMPARE(QFileInfo(folder).permissions() & permissionBits(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFileInfo(settingsFile).permissions() & permissionBits(),
             QFile::ReadOwner | QFile::WriteOwner);
    // The lock is there while the first copy runs and must be gone after its clean end, which is
    // checked further down.
    QVERIFY(QFile::exists(folder + QStringLiteral("/Datewick.lock")));
    QCOMPARE(QDir(launcher.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());

    // Its channels are not forwarded, as waitForError() has to read its stderr.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(other.path());
    second.start(command.first(), command.mid(1));
    QVERIFY(second.waitForStarted());
    QByteArray error;
    QVERIFY2(waitForError(second, error, "Datewick is already running in the folder"),
             error.constData());
    // Names the configuration folder, though this copy was started in another one: that is the
    // folder the two copies share.
    QVERIFY2(error.contains(folder.toUtf8()), error.constData());
    QVERIFY(signalAndWait(second, SIGTERM));
    QVERIFY(second.exitCode() != 0);

    // The first copy ends after the second, so its exit code 0 also shows that the second did not
    // disturb it.
    QVERIFY(signalAndWait(first, SIGTERM));
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Datewick.lock")));
    for (const QTemporaryDir *working : {&launcher, &other}) {
        QCOMPARE(QDir(working->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The remembered password there is unsealed with the key file beside the
    // settings: the start-up login goes out.
    QTcpServer service;
    QVERIFY(service.listen(QHostAddress::LocalHost));
    {
        // The key file gets the key this process still has; it was removed only from the
        // environment of the children. sealPassword() below therefore seals with a key that the
        // program can find nowhere but in this file. Both files are complete at the end of the
        // block, before the third copy starts.
        QFile key(folder + QStringLiteral("/password.key"));
        // Created with mode 0600 from the start, so that the key is never readable by others, not
        // even between creation and a later chmod.
        QVERIFY(key.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
        key.write(qgetenv("DATEWICK_PASSWORD_KEY") + '\n');
        QSettings ini(settingsFile, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Google/Username"), QStringLiteral("alice"));
        ini.setValue(QStringLiteral("Google/Password"), sealPassword(QStringLiteral("s3cret")));
        ini.setValue(QStringLiteral("Google/IsRemembered"), true);
    }
    // Added for the third copy alone: the first two ran with no account stored.
    environment.insert(QStringLiteral("DATEWICK_SERVICE_HOST"),
                       QStringLiteral("127.0.0.1:%1").arg(service.serverPort()));
    QProcess third;
    third.setProcessEnvironment(environment);
    third.setWorkingDirectory(other.path());
    // Only stdout is forwarded; stderr is kept for the checks below.
    third.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    third.start(command.first(), command.mid(1));
    QVERIFY(third.waitForStarted());
    // A connection means that the password could be unsealed, as the test's key stands only in the
    // file.
    QVERIFY2(service.waitForNewConnection(30000), third.readAllStandardError().constData());
    QVERIFY(signalAndWait(third, SIGTERM));
    QCOMPARE(third.exitCode(), 0);
    QVERIFY(!third.readAllStandardError().contains("no connection at start"));
}

void TestDatewick::configFolderNotTheUsersAlone_data()
{
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("throughLink");

    // Each row has one reason for refusal: a foreign owner with an otherwise private 0700, or the
    // user's own folder with write permission for the group or for all. The link rows repeat this
    // behind a symbolic link, where the folder it leads to has to be judged and not the link.
    QTest::newRow("another user's folder") << true << 0700 << false;
    QTest::newRow("writable by all") << false << 0777 << false;
    QTest::newRow("writable by the group") << false << 0770 << false;
    QTest::newRow("link to another user's folder") << true << 0700 << true;
    QTest::newRow("link to a folder writable by all") << false << 0777 << true;
}

// Whoever else may write in the configuration folder could have left a
// Settings.ini there naming an account or calendar of their choosing: the
// program says so, naming the folder, and neither reads nor writes anything
// in it.
void TestDatewick::configFolderNotTheUsersAlone()
{
    QFETCH(bool, otherOwner);
    QFETCH(int, mode);
    QFETCH(bool, throughLink);

    QTemporaryDir home;
    QTemporaryDir launcher;
    QVERIFY(home.isValid() && launcher.isValid());
    const QString configHome = home.filePath(QStringLiteral("config"));
    const QString folder = configHome + QStringLiteral("/datewick");
    // `folder` is the path the program will use, `real` the place where the files lie. They differ
    // only in the link rows, where `folder` becomes a link to "elsewhere".
    const QString real = throughLink ? home.filePath(QStringLiteral("elsewhere")) : folder;
    QVERIFY(QDir().mkpath(real));
    // Needed for the link, which can only be made in an existing folder. Without a link the line
    // before has already created it, and mkpath() succeeds on a folder that exists.
    QVERIFY(QDir().mkpath(configHome));
    if (throughLink)
        QVERIFY(QFile::link(real, folder));

    QTcpServer service;
    QVERIFY(service.listen(QHostAddress::LocalHost));
    const QString settingsFile = real + QStringLiteral("/Settings.ini");
    {
        // A complete, remembered account with a password the program could unseal. If the program
        // read this file, its login would reach the service above.
        QSettings ini(settingsFile, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Google/Username"), QStringLiteral("mallory"));
        ini.setValue(QStringLiteral("Google/Password"), sealPassword(QStringLiteral("s3cret")));
        ini.setValue(QStringLiteral("Google/IsRemembered"), true);
    }
    const QByteArray before = RealProgram::readFile(settingsFile);
    // Root may hand the folder to another user; anyone else cannot make one.
    if (otherOwner &&
        (::chown(QFile::encodeName(real).constData(), 4321, 4321) != 0 ||
         ::chown(QFile::encodeName(settingsFile).constData(), 4321, 4321) != 0))
        QSKIP("only root can make a folder of another user's");
    // Set explicitly because mkpath() is subject to the umask: with 022, a folder asked for as
    // 0777 would come out as 0755, and nothing would be wrong with it.
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), mode_t(mode)), 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("DATEWICK_SERVICE_HOST"),
                       QStringLiteral("127.0.0.1:%1").arg(service.serverPort()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(launcher.path());
    program.start(QStringLiteral(DATEWICK_EXECUTABLE), {QStringLiteral("--config-folder")});
    QVERIFY(program.waitForStarted());
    QByteArray error;
    QVERIFY2(waitForError(program, error, "settings cannot be saved"), error.constData());
    QVERIFY2(error.contains("is not yours alone"), error.constData());
    // The message gives the path under the configuration home, also where that is a link to
    // somewhere else.
    QVERIFY2(error.contains(folder.toUtf8()), error.constData());
    QVERIFY(signalAndWait(program, SIGTERM));
    // Unlike a second copy, the program is not refused here: it runs without saving and ends with
    // 0.
    QCOMPARE(program.exitCode(), 0);

    // Asked without waiting, which is enough once the program has ended: a connection it had made
    // would already be queued.
    QVERIFY(!service.waitForNewConnection(0));
    QCOMPARE(RealProgram::readFile(settingsFile), before);
    // The list shows that no lock and no key file were added either.
    QCOMPARE(QDir(real).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Settings.ini"});
    QCOMPARE(QDir(launcher.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestDatewick::secondCopyInTheSameFolder()
{
    const QString folder = scratch.filePath(QStringLiteral("two copies"));
    QVERIFY(QDir().mkpath(folder));
    const QString settingsFile = folder + QStringLiteral("/Settings.ini");

    QProcess first;
    first.setWorkingDirectory(folder);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(first.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return RealProgram::catchesSignal(first.processId(), SIGTERM); },
                            30000));
    // The first copy has to be done with writing the defaults before the test changes the file, or
    // it could overwrite the change.
    QTRY_COMPARE(RealProgram::readFile(settingsFile), RealProgram::defaultSettingsFile);
    // What the first copy would write at its end; the second must keep off it.
    {
        QSettings ini(settingsFile, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Calendar/Position"), QPoint(123, 45));
    }
    const QByteArray before = RealProgram::readFile(settingsFile);
    // Kept beside the contents, because a second copy that rewrote the same bytes would pass the
    // comparison of contents alone.
    const QDateTime modified = QFileInfo(settingsFile).lastModified();

    QProcess second;
    second.setWorkingDirectory(folder);
    second.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(second.waitForStarted());
    QByteArray error;
    QVERIFY2(waitForError(second, error, "Datewick is already running in the folder"),
             error.constData());
    QVERIFY2(error.contains(QDir::toNativeSeparators(folder).toUtf8()), error.constData());
    // Its message box waits for the user; a logout closes it too.
    QVERIFY(signalAndWait(second, SIGTERM));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // A copy that was refused reports failure even when a signal closes it; the tests of the lock
    // rely on this difference from exit code 0.
    QVERIFY(second.exitCode() != 0);
    QCOMPARE(RealProgram::readFile(settingsFile), before);
    QCOMPARE(QFileInfo(settingsFile).lastModified(), modified);

    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(signalAndWait(first, SIGTERM));
    QCOMPARE(first.exitCode(), 0);
    // The test never wrote a size, so a valid one shows that the first copy still saved at its
    // close, after the second had come and gone.
    const QSettings ini(settingsFile, QSettings::IniFormat);
    QVERIFY(ini.value(QStringLiteral("Calendar/Size")).toSize().isValid());

    // With the first copy gone, the folder is free again.
    QProcess third;
    third.setWorkingDirectory(folder);
    third.setProcessChannelMode(QProcess::ForwardedChannels);
    third.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(third.waitForStarted());
    QVERIFY(signalAndWait(third, SIGTERM));
    QCOMPARE(third.exitCode(), 0);
}

void TestDatewick::damagedLockIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("lock");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("damaged") << QByteArray("not a process\n\x01\x02\n");
    // Read as Qt reads it, the first line would name process 1, which always runs.
    QTest::newRow("cut short") << QByteArray("12");
}

void TestDatewick::damagedLockIsTakenOver()
{
    QFETCH(QByteArray, lock);

    // The row's name is part of the folder's, so that no row starts with the lock of the one
    // before.
    const QString folder =
        scratch.filePath(QStringLiteral("lock ") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString lockFile = folder + QStringLiteral("/Datewick.lock");
    {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lock);
    }

    QProcess first;
    first.setWorkingDirectory(folder);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(first.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return RealProgram::catchesSignal(first.processId(), SIGTERM); },
                            30000));
    QCOMPARE(first.state(), QProcess::Running);

    // A lock someone holds stays theirs, whatever it holds.
    QVERIFY(QFile::resize(lockFile, 0));
    // The lock file is now as empty as in the "empty" row, but a running copy holds it. This copy
    // must be refused all the same, so the contents alone cannot decide who has the folder.
    QProcess second;
    second.setWorkingDirectory(folder);
    second.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(second.waitForStarted());
    QByteArray error;
    QVERIFY2(waitForError(second, error, "Datewick is already running in the folder"),
             error.constData());
    QVERIFY(signalAndWait(second, SIGTERM));
    QVERIFY(second.exitCode() != 0);

    QVERIFY(signalAndWait(first, SIGTERM));
    // Proves that the first copy did take over the damaged lock: had it been refused, it would
    // also have caught the signal, but ended with another code.
    QCOMPARE(first.exitCode(), 0);
}

void TestDatewick::lockThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reason");

    // Opened as QLockFile opens it, a FIFO would hold the start for good.
    QTest::newRow("fifo") << QStringLiteral("fifo") << QByteArray("is not a regular file");
    QTest::newRow("link in a folder others can write")
        << QStringLiteral("link") << QByteArray("a folder other users can change");
}

void TestDatewick::lockThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, reason);

    const QString folder = scratch.filePath(QStringLiteral("lock ") + kind);
    QVERIFY(QDir().mkpath(folder));
    const QString lockFile = folder + QStringLiteral("/Datewick.lock");
    // Lies outside the locked folder, so that a program that followed the link would change a file
    // elsewhere.
    const QString target = scratch.filePath(QStringLiteral("lock target of ") + kind);
    if (kind == u"fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(lockFile).constData(), 0600) == 0);
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Known contents, compared at the end to show that nothing was written through the link.
        file.write("1\n");
        file.close();
        QVERIFY(QFile::link(target, lockFile));
        // Sticky and open to all, as /tmp is.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
    }

    QProcess program;
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(DATEWICK_EXECUTABLE));
    QVERIFY(program.waitForStarted());
    QByteArray error;
    QVERIFY2(waitForError(program, error, "Datewick cannot lock the folder"), error.constData());
    QVERIFY2(error.contains(QFile::encodeName(lockFile)) && error.contains(reason),
             error.constData());
    QVERIFY(signalAndWait(program, SIGTERM));
    QVERIFY(program.exitCode() != 0);
    // The refusal comes before any settings are created, so the folder gains no Settings.ini.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Settings.ini")));
    if (kind == u"link") {
        // The link itself must survive too: replacing it by a fresh lock file would leave the
        // target unchanged and still be wrong.
        QVERIFY(QFileInfo(lockFile).isSymLink());
        QCOMPARE(RealProgram::readFile(target), QByteArray("1\n"));
    }
}

void TestDatewick::unsaveableSettingsAreReported_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("read-only file")
        << QStringLiteral("file") << QByteArray("Settings.ini is read-only");
    // Saving writes a new file beside the old one: the folder must take it.
    QTest::newRow("read-only folder holding the file")
        << QStringLiteral("folder with file") << QByteArray("is read-only");
    QTest::newRow("read-only folder, no file yet")
        << QStringLiteral("folder") << QByteArray("is read-only");
    QTest::newRow("a folder named Settings.ini")
        << QStringLiteral("directory") << QByteArray("Settings.ini is a folder, not a file");
    QTest::newRow("full disk, no file yet")
        << QStringLiteral("full disk") << QByteArray("could not be written: the disk is full");
}

void TestDatewick::unsaveableSettingsAreReported()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, reason);

    QStringList command{QStringLiteral(DATEWICK_EXECUTABLE)};
    // Root writes to read-only files; in a user namespace of its own it cannot.
    if (::geteuid() == 0) {
        // A trial run with a command that does nothing. execute() gives a negative value when the
        // tool is missing, so that case is skipped as well.
        if (QProcess::execute(QStringLiteral("unshare"),
                              {QStringLiteral("-U"), QStringLiteral("true")}) != 0)
            QSKIP("running as root, and without user namespaces no file is read-only");
        // Prepended in reverse order: the command becomes unshare, -U, then the program.
        command.prepend(QStringLiteral("-U"));
        command.prepend(QStringLiteral("unshare"));
    }

    const QString folder = scratch.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString settingsFile = folder + QStringLiteral("/Settings.ini");
    QByteArray before;
    bool mounted = false;
    // Set up before the mount and steered by the flag, so that it acts on each way out, a failed
    // check or a skip included, but only after a mount that succeeded. The lazy -l detaches the
    // filesystem even if something still uses it.
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder});
    });
    if (setup == u"directory") {
        QVERIFY(QDir().mkpath(settingsFile));
    } else if (setup == u"full disk") {
        if (::geteuid() != 0)
            QSKIP("mounting a small filesystem to fill needs root");
        mounted = QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                     QStringLiteral("-o"), QStringLiteral("size=64k,mode=0777"),
                                     QStringLiteral("tmpfs"), folder}) == 0;
        if (!mounted)
            QSKIP("no small filesystem could be mounted here");
        QFile filler(folder + QStringLiteral("/filler"));
        // Unbuffered, so that each write goes to the filesystem and its result is real; a buffer
        // would accept blocks for which there is no room.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Stops at the first write that fails or is cut short. With 64k of space that comes after
        // at most 16 blocks of 4096 bytes.
        while (filler.write(block) == block.size()) {
        }
    } else if (setup != u"folder") {
        // Reached by "file" and by "folder with file"; the other setups leave `before` empty and
        // do not use it.
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Calendar]\nPosition=@Point(40 50)\nSize=@Size(360 260)\n");
        file.close();
        before = RealProgram::readFile(settingsFile);
        if (setup == u"file")
            QVERIFY(file.setPermissions(QFile::ReadOwner));
    }
    // Matches both "folder" and "folder with file". It has to follow the creation of the file,
    // which the folder would no longer allow.
    if (setup.startsWith(u"folder"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the write permission back on every way out, as otherwise the scratch folder could not
    // be cleared of the file inside. Guards run in reverse order, so this happens before the
    // unmounting.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    QProcess program;
    program.setWorkingDirectory(folder);
    program.start(command.first(), command.mid(1));
    QVERIFY(program.waitForStarted());
    QByteArray error;
    QVERIFY2(waitForError(program, error, "settings cannot be saved"), error.constData());
    QVERIFY2(error.contains(reason), error.constData());

    // It runs on, and says it once: its final close cannot save either.
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(signalAndWait(program, SIGTERM));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // What came after waitForError() stopped reading is added first, so that the count covers the
    // whole run including the close.
    error += program.readAllStandardError();
    QCOMPARE(error.count("settings cannot be saved"), 1);

    // What must be left depends on the setup: the folder in the file's place, no file at all, or
    // the old file byte for byte.
    if (setup == u"directory")
        QVERIFY(QFileInfo(settingsFile).isDir());
    else if (setup == u"folder" || setup == u"full disk")
        QVERIFY(!QFile::exists(settingsFile));
    else
        QCOMPARE(RealProgram::readFile(settingsFile), before);
}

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
    // The signal handler is up before the window is built; a font file mapped
    // means the window has laid out its texts, after its pictures were read.
    const QString mapsPath = QStringLiteral("/proc/%1/maps").arg(program.processId());
    QVERIFY(
        QTest::qWaitFor([&] { return RealProgram::readFile(mapsPath).contains(".ttf"); }, 30000));

    // One snapshot serves all the checks that follow, so they speak of the same moment.
    const QByteArray maps = RealProgram::readFile(mapsPath);
    // Shows that the list was really read: from an empty one the libraries below would be missing
    // too, and the test would pass without testing anything.
    QVERIFY(maps.contains("libQt6Widgets"));
    for (const char *library : {"/imageformats/", "libQt6Svg", "libjpeg"})
        QVERIFY2(!maps.contains(library), library);

    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
}

void TestDatewick::mapsSourcesOnlyForAnAccount_data()
{
    QTest::addColumn<bool>("remembered");

    QTest::newRow("no account") << false;
    QTest::newRow("remembered account") << true;
}

// The network libraries and libical come with the sources module, which the
// program loads at the first use of an account.
void TestDatewick::mapsSourcesOnlyForAnAccount()
{
    QFETCH(bool, remembered);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    if (remembered) {
        // Written when the block ends and this object is destroyed, before the program starts.
        // Without an account there is no file at all, and the program begins with its defaults.
        QSettings ini(directory.filePath(QStringLiteral("Settings.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Google/Username"), QStringLiteral("alice"));
        ini.setValue(QStringLiteral("Google/Password"), sealPassword(QStringLiteral("s3cret")));
        ini.setValue(QStringLiteral("Google/IsRemembered"), true);
    }
    // A closed port: the start-up login is refused at once.
    QTcpServer closed;
    // Listening for a moment finds a port that is free; after close() nothing answers there.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DATEWICK_SERVICE_HOST"),
                       QStringLiteral("127.0.0.1:%1").arg(port));
    // The window's first flush to the screen tells that it is shown.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("qt.widgets.painting=true"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(directory.path());
    program.start(QStringLiteral(DATEWICK_EXECUTABLE), QStringList());
    QVERIFY(program.waitForStarted());
    QByteArray seen;
    // Matches a line of Qt's own debug output, turned on by the logging rule above, that names a
    // widget of class Calendar. Renaming that class in the program would make this wait run out.
    const QRegularExpression flushed(QStringLiteral("Flushing QRegion\\([^)]*\\) of Calendar\\("));
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Gathered like in waitForError(), which only looks for a fixed text and cannot match
            // a pattern.
            seen += program.readAllStandardError();
            return flushed.match(QString::fromUtf8(seen)).hasMatch();
        },
        30000));

    const QString mapsFile = QStringLiteral("/proc/%1/maps").arg(program.processId());
    const char *const sourcesLibraries[] = {
        "datewick-sources", "libQt6Network", "libproxy", "libgssapi", "libkrb5", "libical",
        "libqt6keychain", "libsecret",
    };
    if (remembered) {
        // Polled, because the login follows the window from the event loop, so the module may not
        // be mapped yet when the first flush is seen.
        QTRY_VERIFY_WITH_TIMEOUT(RealProgram::readFile(mapsFile).contains("datewick-sources.so"),
                                 30000);
        QVERIFY(RealProgram::readFile(mapsFile).contains("libQt6Network"));
    } else {
        // Read after the window has been shown, so the start-up proper is over and must have done
        // without these libraries.
        const QByteArray maps = RealProgram::readFile(mapsFile);
        QVERIFY(maps.contains("libQt6Widgets"));
        for (const char *library : sourcesLibraries)
            QVERIFY2(!maps.contains(library), library);
    }

    QVERIFY(signalAndWait(program, SIGTERM));
    // A refused login is no failure of the program: the row with an account ends with 0 as well.
    QCOMPARE(program.exitCode(), 0);
}

// The test process itself needs no display; only the programs it starts may open one.
QTEST_GUILESS_MAIN(TestDatewick)
#include "tst_datewick.moc"
