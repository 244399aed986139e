/*
 * Runs a separate probe program in a temporary directory and compares what it prints, and what it
 * leaves in Settings.ini, with expected text. A test prepares the file, calls runProbe() with
 * name=value arguments, then reads the file, its mode or the directory listing. Because the probe
 * is a process of its own, what it prints on a later run can come from nowhere but the file.
 * Expected output is built by probeOutput() from the values of a file without keys, so a row names
 * just what differs. The tests share the directory member, which init() replaces before each of
 * them.
 */
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/realprogram.h"

namespace {

// Relative on purpose: the probe opens this name in its working directory, which runProbe() sets
// to the test's directory.
const QString fileName = QStringLiteral("Settings.ini");

// QFileInfo::permissions() also reports what the current user may do, in bits of their own.
// Masking with these nine leaves the plain rwx mode, so a file of mode 0600 compares equal to
// ownerOnly.
const QFile::Permissions permissionBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
// Mode 0600, expected of a new file and of one that has had a password stored in it.
const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

using Values = QList<QPair<QString, QString>>;

// What the probe prints, in its order: the values read from a file without
// any keys, with `changes` applied. Without a place and size the window
// opens as on a first run.
QString probeOutput(const Values &changes = {})
{
    // The order has to match the order in which the probe prints, since the result is compared as
    // one string.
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
    // A change replaces the value of the same name and keeps its place, so changes may come in any
    // order: {"size", "400,300"} turns the second line into "size=400,300". A name that is not in
    // the list changes nothing.
    for (const auto &change : changes) {
        for (auto &value : values) {
            if (value.first == change.first)
                value.second = change.second;
        }
    }
    QString text;
    // as_const keeps the range loop from detaching the list. Every line ends in a newline, the
    // last one too, as in the probe's output.
    for (const auto &value : std::as_const(values))
        text += value.first + QLatin1Char('=') + value.second + QLatin1Char('\n');
    return text;
}

// Where a file written with the defaults differs from one without keys: it stores proxy type 2,
// while a missing key reads 0.
const Values defaultValues = {{QStringLiteral("proxyType"), QStringLiteral("2")}};

// Creates the file or replaces its contents, and reports whether it took every byte. The file is
// closed on return, so a probe started afterwards finds it complete.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

// Lets the flags travel through QVariant, which addColumn() and QFETCH need in the permission
// tests. It has to stand at global scope, before their first use.
Q_DECLARE_METATYPE(QFile::Permissions)

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and, for the data-driven ones, before each row,
    // so no row sees a file left by another.
    void init();

    void freshDirectoryGetsDefaults();
    void existingFileIsRead_data();
    void existingFileIsRead();
    void valuesSetBeforeExitReachFile();
    void filePermissions_data();
    void filePermissions();
    void refusedFileIsLeftAlone_data();
    void refusedFileIsLeftAlone();
    void ownLinkIsFollowed();
    void fullDiskKeepsTheFile();

private:
    // Runs the probe in the test's directory; empty when it fails.
    QString runProbe(const QStringList &arguments = {});
    QString filePath() const { return directory->filePath(fileName); }

    // Replacing or destroying the object removes the directory with its contents; a path from
    // filePath() is therefore good for the current row alone.
    std::unique_ptr<QTemporaryDir> directory;
};

// A directory that could not be created ends the test here, before a probe is started in it.
void TestSettings::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
}

// Returns the probe's standard output once it has ended normally with code 0. A failed start, a
// crash, another exit code or 30 seconds without an end give an empty string. A listing of values
// is never empty, as it starts with "position=", so callers can tell failure from success by that
// alone. A probe still running at the timeout is killed when the QProcess goes out of scope.
QString TestSettings::runProbe(const QStringList &arguments)
{
    QProcess probe;
    probe.setWorkingDirectory(directory->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With a fixed key the same password is sealed to the same text on every run, which lets the
    // tests compare the Password line literally. It also replaces a key that may be set in the
    // tester's own environment.
    environment.insert(QStringLiteral("DATEWICK_PASSWORD_KEY"),
                       QStringLiteral("0102030405060708090a0b0c0d0e0f10"));
    probe.setProcessEnvironment(environment);
    // Error output goes to the test's own, where it helps with a failure without mixing into the
    // text that is compared.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(SETTINGS_PROBE), arguments);
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return QString();
    return QString::fromUtf8(probe.readAllStandardOutput());
}

// The first run creates the file and prints it as it stands that early; the second finds it there
// and reads its values. Only then are contents and mode checked, which also shows that the second
// run changed nothing.
void TestSettings::freshDirectoryGetsDefaults()
{
    // Written as the settings are opened, first thing in main, not left to
    // the first event-loop pass.
    QCOMPARE(runProbe({QStringLiteral("--file")}),
             QString::fromUtf8(RealProgram::defaultSettingsFile));
    QCOMPARE(runProbe(), probeOutput(defaultValues));
    QCOMPARE(RealProgram::readFile(filePath()), RealProgram::defaultSettingsFile);
    QCOMPARE(QFileInfo(filePath()).permissions() & permissionBits, ownerOnly);
}

// Rows pair the bytes of a file with the whole listing expected from it. Values not named in
// probeOutput() must come out as if their keys were missing.
void TestSettings::existingFileIsRead_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("output");

    // Proxy type reads 0 here and not 2: defaults are written when there is no file, but are not
    // added to one that exists, even an empty one.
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
    // 70000 - 65536 = 4464.
    QTest::newRow("port above 65535 keeps its low 16 bits")
        << QByteArray("[Connection]\nProxyPort=70000\n")
        << probeOutput({{QStringLiteral("proxyPort"), QStringLiteral("4464")}});
    QTest::newRow("numbers that are none read 0")
        << QByteArray("[Connection]\nProxyPort=abc\nProxyType=socks\n") << probeOutput();
    // The tolerant reading would give a garbled password; none is better.
    QTest::newRow("damaged password reads empty")
        << QByteArray("[Google]\nPassword=233 x 175\n") << probeOutput();
    // The groups [Google] and [Source] use the same key names. Username=joe must show up as
    // sourceUsername while username stays empty.
    QTest::newRow("calendar address written by hand")
        << QByteArray("[Source]\nKind=ical\nAddress=webcal://cal.example/a.ics\n"
                      "Username=joe\nIsRemembered=true\nTimedEvents=true\n")
        << probeOutput({{QStringLiteral("kind"), QStringLiteral("ical")},
                        {QStringLiteral("address"), QStringLiteral("webcal://cal.example/a.ics")},
                        {QStringLiteral("sourceUsername"), QStringLiteral("joe")},
                        {QStringLiteral("sourceRemembered"), QStringLiteral("true")},
                        {QStringLiteral("timedEvents"), QStringLiteral("true")}});
    // A missing group is no error: position and size read 10,10 and 350,250.
    QTest::newRow("calendar address without a [Calendar] group")
        << QByteArray("[Source]\nKind=ical\n")
        << probeOutput({{QStringLiteral("kind"), QStringLiteral("ical")}});
    // Position and size are judged apart: the unusable 0 by -4 falls back to 350,250 while 30,40
    // is kept.
    QTest::newRow("position alone, size of no use")
        << QByteArray("[Calendar]\nPosition=@Point(30 40)\nSize=@Size(0 -4)\n")
        << probeOutput({{QStringLiteral("position"), QStringLiteral("30,40")}});
    // A key that is present without a value must read like a missing one.
    QTest::newRow("empty kind reads as google")
        << QByteArray("[Source]\nKind=\n") << probeOutput();
    // Unlike 70000, a negative number is not cut to its low 16 bits, which would give 65535.
    QTest::newRow("negative port reads 0")
        << QByteArray("[Connection]\nProxyPort=-1\n") << probeOutput();
}

// The last comparison is the point of reading without setting: a run that changes no value must
// leave the file byte for byte as it was, odd values included.
void TestSettings::existingFileIsRead()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, output);

    QVERIFY(writeFile(filePath(), contents));
    QCOMPARE(runProbe(), output);
    QCOMPARE(RealProgram::readFile(filePath()), contents);
}

// Goes both ways: the first run stores the values and prints them, the second gets no arguments
// and must print the same from the file alone. Names left out of the changes, such as address,
// have to keep their defaults in both listings.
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

    // Lines are looked for one at a time, so the order of groups and keys in the file is left
    // open.
    const QByteArray contents = RealProgram::readFile(filePath());
    for (const char *line : {"Position=@Point(5 7)\n", "Size=@Size(400 300)\n", "Username=ann\n",
                             "Password=233 162 175 232 5 233\n", "IsRemembered=true\n",
                             "ProxyType=1\n", "ProxyAddress=127.0.0.1\n", "ProxyPort=1080\n",
                             // Sealed under the same key as the account's.
                             "[Source]\n", "Kind=ical\n", "Password=233 162 175 232 5 233\n"}) {
        // The line doubles as the message, so a failure names what is missing.
        QVERIFY2(contents.contains(line), line);
    }
    QCOMPARE(runProbe(), probeOutput(changes));
}

// A row gives the mode before the run, the one value that is set, and the mode expected after it.
// The pairs show that storing a password narrows the mode while storing a position does not.
void TestSettings::filePermissions_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QFile::Permissions>("before");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QFile::Permissions>("after");

    // Stands for no mode at all: in the row without a file, "before" is not used.
    const QFile::Permissions none;
    // Mode 0644.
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

    // The mode is set after writing because a newly created file gets its mode from the umask.
    if (exists) {
        QVERIFY(writeFile(filePath(), RealProgram::defaultSettingsFile));
        QVERIFY(QFile::setPermissions(filePath(), before));
    }
    // Output that is not empty means that the probe took the argument and ended with code 0.
    QVERIFY(!runProbe({change}).isEmpty());
    if (change.startsWith(QLatin1String("password")))
        QVERIFY(RealProgram::readFile(filePath()).contains("Password=233 162 175 232 5 233\n"));
    QCOMPARE(QFileInfo(filePath()).permissions() & permissionBits, after);
}

// "kind" picks what refusedFileIsLeftAlone() builds at the settings path, "reason" is the part of
// the message that tells this refusal from the others. Kinds that need root must end in "owner",
// as the skip goes by that suffix.
void TestSettings::refusedFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("past 1 MiB") << QStringLiteral("large") << QStringLiteral("larger than 1 MiB");
    // Opened for reading, a FIFO waits for a writer: the probe would never end.
    QTest::newRow("fifo") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
    QTest::newRow("link in a folder others can write")
        << QStringLiteral("shared folder") << QStringLiteral("a folder other users can change");
    QTest::newRow("link of another user")
        << QStringLiteral("link owner") << QStringLiteral("symbolic link of another user");
    QTest::newRow("link to a file of another user")
        << QStringLiteral("target owner") << QStringLiteral("a file of another user");
}

// Builds something at the settings path that the program must refuse, then checks that the values
// still work in memory, that the reason is reported and that nothing on disk was replaced or
// added.
void TestSettings::refusedFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind.endsWith(u"owner") && ::geteuid() != 0)
        QSKIP("a file of another user can only be made as root");

    // Where a link leads: a file of the user's own that a rewrite or chmod would show.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("system.conf"));
    QByteArray contents = "key=value\n";
    // The POSIX calls below take the name as bytes in the file system's encoding.
    const QByteArray name = QFile::encodeName(filePath());
    if (kind == u"large") {
        // Valid settings padded with comment lines of 81 bytes each, up to at least 2 MiB, so that
        // size is the one thing wrong with the file.
        contents = RealProgram::defaultSettingsFile;
        while (contents.size() < 2 * 1024 * 1024)
            contents += "; " + QByteArray(78, 'c') + '\n';
        QVERIFY(writeFile(filePath(), contents));
    } else if (kind == u"fifo") {
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    } else {
        QVERIFY(writeFile(target, contents));
        QVERIFY(QFile::setPermissions(target, ownerOnly | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::link(target, filePath()));
        if (kind == u"shared folder") // sticky, as /tmp is
            QVERIFY(::chmod(QFile::encodeName(directory->path()).constData(), 01777) == 0);
        // lchown() changes the owner of the link itself and leaves its target with the user;
        // chown() below follows the path to the target file instead.
        if (kind == u"link owner")
            QVERIFY(::lchown(name.constData(), 65534, 65534) == 0);
        if (kind == u"target owner")
            QVERIFY(::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
    }
    // The file whose contents must survive: the settings path itself when it is too large,
    // otherwise what the link leads to. For the FIFO no target is made, and that case returns
    // before the contents are read.
    const QString checked = kind == u"large" ? filePath() : target;
    const QFileInfo before(checked);

    // Run with the defaults, the password too would be stored; none of it reaches the file.
    const QString output = runProbe({QStringLiteral("position=1,2"),
                                     QStringLiteral("password=secret"), QStringLiteral("sync=1")});
    // Compares the start alone, since the writeProblem line follows the values. Proxy type 2 shows
    // that the defaults stand in for the refused file.
    QVERIFY2(output.startsWith(probeOutput({{QStringLiteral("position"), QStringLiteral("1,2")},
                                            {QStringLiteral("size"), QStringLiteral("350,250")},
                                            {QStringLiteral("password"), QStringLiteral("secret")},
                                            {QStringLiteral("proxyType"), QStringLiteral("2")}})),
             qPrintable(output));
    // The message has to name the path, give the reason and say that default settings are in use.
    QVERIFY2(output.contains(QStringLiteral("writeProblem=") + filePath()) &&
                 output.contains(reason) && output.contains(QLatin1String("default settings")),
             qPrintable(output));
    // Reading a FIFO without a writer would block the test itself, so just its kind and existence
    // are checked.
    if (kind == u"fifo") {
        QVERIFY(QFileInfo(filePath()).isFile() == false && QFileInfo::exists(filePath()));
        return;
    }
    QCOMPARE(RealProgram::readFile(checked), contents);
    QCOMPARE(QFileInfo(checked).permissions() & permissionBits,
             before.permissions() & permissionBits);
    QCOMPARE(QFileInfo(checked).lastModified(), before.lastModified());
    if (kind != u"large")
        QVERIFY(QFileInfo(filePath()).isSymLink());
    // Hidden and System entries are listed too, so a temporary or lock file left beside the
    // settings would be found.
    QCOMPARE(QDir(directory->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{fileName});
}

// The counterpart of the refused links: with link, target and folders all the user's own, the save
// has to go through to the target. The link must stay a link, as replacing it with a regular file
// would cut the target off from later changes, and the key already stored there must survive
// beside the new one.
void TestSettings::ownLinkIsFollowed()
{
    // As a dotfile manager keeps it: a link in the user's folder to a file in theirs.
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath(QStringLiteral("datewick.ini"));
    QVERIFY(writeFile(target, "[Google]\nUsername=ann\n"));
    QVERIFY(QFile::link(target, filePath()));

    QCOMPARE(runProbe({QStringLiteral("position=3,4")}),
             probeOutput({{QStringLiteral("position"), QStringLiteral("3,4")},
                          {QStringLiteral("username"), QStringLiteral("ann")}}));
    QVERIFY(QFileInfo(filePath()).isSymLink());
    QVERIFY(RealProgram::readFile(target).contains("Position=@Point(3 4)\n"));
    QVERIFY(RealProgram::readFile(target).contains("Username=ann\n"));
}

// Mounts a 64 KiB tmpfs over the test's directory, fills it, and lets the probe try to save a
// value there is no room for.
void TestSettings::fullDiskKeepsTheFile()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small filesystem to fill needs root");
    // execute() also returns a nonzero value when the command cannot be started, so a system
    // without mount skips as well.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"),
                           directory->path()}) != 0)
        QSKIP("no small filesystem could be mounted here");
    // Runs on each way out, including the early return of a failed QVERIFY, so the directory is
    // never left mounted when init() or the end of the tests removes it.
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), directory->path()});
    });
    // Has to be written before the filler takes the remaining space.
    QVERIFY(writeFile(filePath(), RealProgram::defaultSettingsFile));
    {
        QFile filler(directory->filePath(QStringLiteral("filler")));
        // Unbuffered, so that write() reports what the file system took. The loop ends at the
        // first block that is cut short or refused.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }

    // Saved at once and again at the end: neither may leave the file cut short.
    const QString output = runProbe(
        {QStringLiteral("username=") + QString(8000, QLatin1Char('u')), QStringLiteral("sync=1")});
    // The 8000 characters take nearly two blocks of 4096 bytes, more than can be left over in one
    // already allocated.
    QVERIFY2(output.contains(QStringLiteral("writeProblem=") + filePath() +
                             QStringLiteral(" could not be written: the disk is full")),
             qPrintable(output));
    QCOMPARE(RealProgram::readFile(filePath()), RealProgram::defaultSettingsFile);
    // A half-written temporary file would appear as a third name. Sorting is case-sensitive, which
    // puts "Settings.ini" before "filler".
    QStringList left = QDir(directory->path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({fileName, QStringLiteral("filler")}));
}

// Needs no display: the tests run with a QCoreApplication. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
