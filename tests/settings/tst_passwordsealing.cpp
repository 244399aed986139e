/*
 * Tests password sealing from the cipher upwards: Rc4 against known vectors, sealPassword() and
 * unsealPassword() under a fixed key, then where PasswordKey gets its key and when it refuses one.
 * Sealed text is the enciphered bytes as decimal numbers separated by blanks, and both functions
 * report trouble through an optional message. The tests share the process environment, so init()
 * puts the vector key there before each one. Those about the key file call useKeyFileIn(), which
 * removes that key and moves the configuration folder to a temporary one.
 */
#include <QtTest>

#include <sys/stat.h>

#include "settings/passwordkey.h"
#include "settings/passwordsealing.h"
#include "settings/rc4.h"

namespace {

// The 128-bit key of the RC4 test vectors in RFC 6229.
const QByteArray vectorKey = QByteArrayLiteral("0102030405060708090a0b0c0d0e0f10");
// A second well-formed key, so that a test can tell which of two sources was used.
const QByteArray otherKey = QByteArrayLiteral("ffeeddccbbaa99887766554433221100");
const char keyVariable[] = "DATEWICK_PASSWORD_KEY";

const QFile::Permissions permissionBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// permissions() also reports what the current user may do, in flags of their own. The mask drops
// those, so the result compares directly with an owner, group and other mode.
QFile::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions() & permissionBits;
}

// What a configuration should lead to. KeyFile means nothing is configured and the file decides,
// Configured means a usable key, and Off means a malformed one, which must not fall through to
// another source.
enum class KeySource
{
    KeyFile,
    Configured,
    Off
};

} // namespace

// Test columns keep their values in a QVariant, which needs the types registered. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(KeySource)
Q_DECLARE_METATYPE(QFile::Permissions)

class TestPasswordSealing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rc4_data();
    void rc4();
    void seal_data();
    void seal();
    void unseal_data();
    void unseal();
    void configuredKey_data();
    void configuredKey();
    void malformedKeyTurnsSealingOff();
    void keyFileMadeOnFirstSealAndReused();
    void keyFileRefused_data();
    void keyFileRefused();

private:
    void useKeyFileIn(const QString &configHome);
};

// The key file's folder, Home/Datewick, is made of these two names.
void TestPasswordSealing::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
}

// Runs before every data row too, so a key that one row changes does not reach the next.
void TestPasswordSealing::init()
{
    qputenv(keyVariable, vectorKey);
}

void TestPasswordSealing::cleanup()
{
    qunsetenv(keyVariable);
}

void TestPasswordSealing::useKeyFileIn(const QString &configHome)
{
    if (DATEWICK_BUILD_HAS_KEY)
        QSKIP("the key chosen at build time takes the place of the key file");
    // Undoes init() for this test, since a key in the environment is used in place of the file.
    qunsetenv(keyVariable);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
}

void TestPasswordSealing::rc4_data()
{
    QTest::addColumn<QByteArray>("key");
    // Number of keystream bytes to pass over before the plaintext is enciphered.
    QTest::addColumn<int>("skip");
    // RC4 XORs its input with the keystream, so zero bytes come out as the keystream itself, which
    // can be compared with the published vectors.
    QTest::addColumn<QByteArray>("plaintext");
    QTest::addColumn<QByteArray>("ciphertext");

    QTest::newRow("RFC 6229, 128-bit key, offset 0")
        << QByteArray::fromHex(vectorKey) << 0 << QByteArray(32, '\0')
        << QByteArray::fromHex("9ac7cc9a609d1ef7b2932899cde41b97"
                               "5248c4959014126a6e8a84f11d1a9e1c");
    QTest::newRow("RFC 6229, 128-bit key, offset 240")
        << QByteArray::fromHex(vectorKey) << 240 << QByteArray(32, '\0')
        << QByteArray::fromHex("065902e4b620f6cc36c8589f66432f2b"
                               "d39d566bc6bce3010768151549f3873f");
    QTest::newRow("short key") << QByteArray("Key") << 0 << QByteArray("Plaintext")
                               << QByteArray::fromHex("bbf316e8d940af0ad3");
    // An empty key makes the cipher invalid, and apply() then returns nothing rather than the
    // plaintext.
    QTest::newRow("no key") << QByteArray() << 0 << QByteArray("Plaintext") << QByteArray();
}

void TestPasswordSealing::rc4()
{
    QFETCH(QByteArray, key);
    QFETCH(int, skip);
    QFETCH(QByteArray, plaintext);
    QFETCH(QByteArray, ciphertext);

    Rc4 cipher(key);
    QCOMPARE(cipher.isValid(), !key.isEmpty());
    // The cipher keeps its position between calls, so this moves it to the row's offset.
    cipher.apply(QByteArray(skip, '\0'));
    QCOMPARE(cipher.apply(plaintext), ciphertext);
    // Enciphering twice restores the text only if both passes start at the same position. The
    // cipher above has moved on, hence two fresh ones.
    if (cipher.isValid())
        QCOMPARE(Rc4(key).apply(Rc4(key).apply(plaintext)), plaintext);
}

void TestPasswordSealing::seal_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("sealed");
    QTest::addColumn<QString>("unsealed");

    // Keystream of the test key: 154 199 204 154 96 157 30 247 178 147 40 ...
    QTest::newRow("empty") << QString() << QString() << QString();
    // Each byte is XORed with the keystream byte of its position: 's' is 115 and 115 XOR 154 is
    // 233; 'e' is 101 and 101 XOR 199 is 162.
    QTest::newRow("ASCII") << QStringLiteral("secret") << QStringLiteral("233 162 175 232 5 233")
                           << QStringLiteral("secret");
    // One byte for each character: U+00FC is 252, and 252 XOR 199 is 59. In UTF-8 it would take
    // two bytes and give seven numbers instead of six.
    QTest::newRow("Latin-1") << QStringLiteral("M\u00fcller")
                             << QStringLiteral("215 59 160 246 5 239")
                             << QStringLiteral("M\u00fcller");
    // Stored as byte 0, it would come back as another password.
    QTest::newRow("above U+00FF is refused")
        << QStringLiteral("pass\u20acword") << QString() << QString();
    // A QString holds this character as two surrogates, both above U+00FF.
    QTest::newRow("outside the BMP is refused")
        << QStringLiteral("a\U0001F511") << QString() << QString();
    // Eleven characters give eleven numbers, so the outer blanks are kept: the first is 32 XOR 154
    // = 186, the last 32 XOR 40 = 8.
    QTest::newRow("blanks are characters")
        << QStringLiteral(" pass word ")
        << QStringLiteral("186 183 173 233 19 189 105 152 192 247 8")
        << QStringLiteral(" pass word ");
}

void TestPasswordSealing::seal()
{
    QFETCH(QString, password);
    QFETCH(QString, sealed);
    QFETCH(QString, unsealed);

    // Starts out filled, to prove that a successful call clears an old message.
    QString problem = QStringLiteral("stale");
    QCOMPARE(sealPassword(password, &problem), sealed);
    // The message pointer may be left out. The equal result also shows that sealing depends on
    // nothing but key and password.
    QCOMPARE(sealPassword(password), sealed);
    // An empty result is ambiguous: it is right for an empty password and a refusal for any other.
    // The message must be there in the second case only.
    const bool refused = sealed.isEmpty() && !password.isEmpty();
    QVERIFY2(problem.isEmpty() != refused, qPrintable(problem));
    if (refused)
        QVERIFY2(problem.contains(QLatin1String("Latin-1")), qPrintable(problem));
    // In refused rows this unseals the empty text, which gives an empty password and no message.
    QCOMPARE(unsealPassword(sealed, &problem), unsealed);
    QCOMPARE(problem, QString());
}

void TestPasswordSealing::unseal_data()
{
    QTest::addColumn<QString>("sealed");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("damaged");

    QTest::newRow("extra blanks") << QStringLiteral("  233   162 175 232 5   233 ")
                                  << QStringLiteral("secret") << false;
    // A damaged number is the enciphered byte 0, which deciphers to the
    // keystream byte of its position (199 = U+00C7); it is reported, so the
    // garbled password is not used.
    QTest::newRow("not a number") << QStringLiteral("233 x 175") << QStringLiteral("s\u00c7c")
                                  << true;
    // The low 8 bits of 256 are 0, so the result is the same as for an unreadable number.
    QTest::newRow("256") << QStringLiteral("233 256 175") << QStringLiteral("s\u00c7c") << true;
    // 418 is 256 + 162. Its low 8 bits decipher to the right 'e', yet the number is out of range
    // and must be reported all the same.
    QTest::newRow("low 8 bits") << QStringLiteral("233 418 175") << QStringLiteral("sec") << true;
    // Only blanks separate, so "233<tab>162" is one unreadable item and gives keystream byte 154,
    // U+009A. That puts 175 in second place: 175 XOR 199 is 104, 'h'.
    QTest::newRow("tab is no separator")
        << QStringLiteral("233\t162 175") << QStringLiteral("\u009ah") << true;
    // No numbers at all counts as an empty password, not as damage.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QString() << false;
}

void TestPasswordSealing::unseal()
{
    QFETCH(QString, sealed);
    QFETCH(QString, password);
    QFETCH(bool, damaged);

    QString problem;
    // Damaged text still yields a password, so a caller has to go by the message and not by the
    // result.
    QCOMPARE(unsealPassword(sealed, &problem), password);
    QCOMPARE(problem.contains(QLatin1String("damaged")), damaged);
    QCOMPARE(problem.isEmpty(), !damaged);
}

void TestPasswordSealing::configuredKey_data()
{
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QByteArray>("build");
    QTest::addColumn<KeySource>("source");
    QTest::addColumn<QByteArray>("key");

    // Null stands for a source that is not set and, in the last column, for no key.
    const QByteArray none;
    QTest::newRow("nothing configured") << none << none << KeySource::KeyFile << none;
    QTest::newRow("environment") << vectorKey << none << KeySource::Configured << vectorKey;
    QTest::newRow("build") << none << otherKey << KeySource::Configured << otherKey;
    QTest::newRow("environment before build")
        << vectorKey << otherKey << KeySource::Configured << vectorKey;
    // A blank variable counts as not set, so the build's key is used.
    QTest::newRow("blank environment")
        << QByteArray("  ") << otherKey << KeySource::Configured << otherKey;
    QTest::newRow("upper case, blanks around")
        << (" " + vectorKey.toUpper() + "\n") << none << KeySource::Configured << vectorKey;
    // From here on a malformed value turns sealing off, even in the rows where the build offers a
    // good key. Otherwise a typing error would quietly seal with another key.
    QTest::newRow("too short") << vectorKey.left(30) << otherKey << KeySource::Off << none;
    QTest::newRow("too long") << (vectorKey + "00") << otherKey << KeySource::Off << none;
    // "0x" replaces two digits, so the length is still 32 and only the check of the digits can
    // refuse it.
    QTest::newRow("not hex") << ("0x" + vectorKey.mid(2)) << otherKey << KeySource::Off << none;
    // The blank replaces a digit and keeps the length at 32. Blanks are dropped at the ends only,
    // not inside.
    QTest::newRow("blank inside") << (vectorKey.left(16) + ' ' + vectorKey.mid(17)) << none
                                  << KeySource::Off << none;
    QTest::newRow("malformed build") << none << otherKey.left(31) << KeySource::Off << none;
}

void TestPasswordSealing::configuredKey()
{
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, build);
    QFETCH(KeySource, source);
    QFETCH(QByteArray, key);

    // The result has three cases: no value when nothing is configured, an empty array when the key
    // is malformed, and otherwise the key in binary.
    const std::optional<QByteArray> configured = PasswordKey::configured(environment, build);
    QCOMPARE(configured.has_value(), source != KeySource::KeyFile);
    // toHex() writes lower case, so the upper-case row is compared with vectorKey. For a malformed
    // key both sides are empty.
    if (configured)
        QCOMPARE(configured->toHex(), key);
}

void TestPasswordSealing::malformedKeyTurnsSealingOff()
{
    QTemporaryDir configHome;
    QVERIFY(configHome.isValid());
    // A fresh folder makes the check for a key file at the end independent of what the user's own
    // configuration holds.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    // Four hex digits where 32 are needed.
    qputenv(keyVariable, "0102");

    QString problem;
    QCOMPARE(sealPassword(QStringLiteral("secret"), &problem), QString());
    QVERIFY2(problem.contains(QLatin1String(keyVariable)), qPrintable(problem));
    // This is "secret" sealed with the vector key, well-formed text, so only the malformed key can
    // be the reason for the empty result.
    QCOMPARE(unsealPassword(QStringLiteral("233 162 175 232 5 233"), &problem), QString());
    QVERIFY2(problem.contains(QLatin1String(keyVariable)), qPrintable(problem));
    // The message names the variable but must not give away what it holds.
    QVERIFY(!problem.contains(QLatin1String("0102")));
    // Sealing did not fall back to making a key file.
    QVERIFY(!QFile::exists(PasswordKey::keyFilePath()));
}

void TestPasswordSealing::keyFileMadeOnFirstSealAndReused()
{
    QTemporaryDir configHome;
    QVERIFY(configHome.isValid());
    useKeyFileIn(configHome.path());
    const QString keyFile = configHome.filePath(QStringLiteral("Home/Datewick/password.key"));
    QCOMPARE(PasswordKey::keyFilePath(), keyFile);

    QString problem;
    // Unsealing only reports the missing file. A newly made key could not read text sealed with
    // another one.
    QCOMPARE(unsealPassword(QStringLiteral("233 162 175"), &problem), QString());
    QVERIFY2(problem.contains(keyFile) && problem.contains(QLatin1String("missing")),
             qPrintable(problem));
    QCOMPARE(sealPassword(QString()), QString());
    QVERIFY2(!QFile::exists(keyFile), "only sealing a password makes the key file");

    const QString sealed = sealPassword(QStringLiteral("secret"));
    // The new key is not known in advance, so only the count can be checked: six characters, six
    // numbers.
    QCOMPARE(sealed.split(QLatin1Char(' ')).size(), 6);
    // Modes 600 for the file and 700 for its folder, the same that the refusal tests below treat
    // as private.
    QCOMPARE(modeOf(keyFile), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(modeOf(configHome.filePath(QStringLiteral("Home/Datewick"))),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile file(keyFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    QCOMPARE(PasswordKey::fromHex(contents).size(), PasswordKey::size);

    // Equal text means that the second call read the stored key instead of making a new one.
    QCOMPARE(sealPassword(QStringLiteral("secret")), sealed);
    QCOMPARE(unsealPassword(sealed), QStringLiteral("secret"));
    file.seek(0);
    QCOMPARE(file.readAll(), contents);

    // Another key in the environment takes precedence and reads the text differently.
    qputenv(keyVariable, vectorKey);
    QVERIFY(sealPassword(QStringLiteral("secret")) != sealed);
}

void TestPasswordSealing::keyFileRefused_data()
{
    QTest::addColumn<QByteArray>("keyFileContents");
    QTest::addColumn<QFile::Permissions>("folderMode");
    QTest::addColumn<QFile::Permissions>("keyFileMode");
    // What the message names besides the file (empty: no key file, the folder is named).
    QTest::addColumn<QString>("fix");

    // In octal, the four modes are 700 and 770 for the folder, 600 and 660 for the file.
    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions groupFolder =
        privateFolder | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions groupFile = privateFile | QFile::ReadGroup | QFile::WriteGroup;
    const QString chmodFile = QStringLiteral("chmod 600");
    const QString chmodFolder = QStringLiteral("chmod 700");
    const QString mend = QStringLiteral("32 hex digits");

    // With an empty first column there is no key file yet, so sealing would have to make one in
    // this folder and must refuse to. keyFileMode is not used in such a row.
    QTest::newRow("folder writable by anyone")
        << QByteArray() << permissionBits << privateFile << chmodFolder;
    QTest::newRow("folder writable by its group")
        << QByteArray() << groupFolder << privateFile << chmodFolder;
    QTest::newRow("key in a folder writable by anyone")
        << vectorKey << permissionBits << privateFile << chmodFolder;
    QTest::newRow("key file writable by its group")
        << vectorKey << privateFolder << groupFile << chmodFile;
    // Whoever reads the key reads every password sealed with it.
    QTest::newRow("key file readable by its group")
        << vectorKey << privateFolder << (privateFile | QFile::ReadGroup) << chmodFile;
    QTest::newRow("key file readable by anyone")
        << vectorKey << privateFolder << (privateFile | QFile::ReadGroup | QFile::ReadOther)
        << chmodFile;
    // Mode 444: nobody can write the file, but others can read it, which is enough to refuse it.
    QTest::newRow("read-only for anyone")
        << vectorKey << privateFolder << (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)
        << chmodFile;
    // Reading it would block the start-up until someone writes to it.
    QTest::newRow("FIFO in its place") << QByteArray("fifo") << privateFolder << privateFile
                                       << QStringLiteral("not a regular file");
    QTest::newRow("damaged key file")
        << QByteArray("not a key\n") << privateFolder << privateFile << mend;
    // 30 digits instead of 32; a key cut short is refused like any other damaged content.
    QTest::newRow("short key file") << vectorKey.left(30) << privateFolder << privateFile << mend;
}

void TestPasswordSealing::keyFileRefused()
{
    QFETCH(QByteArray, keyFileContents);
    QFETCH(QFile::Permissions, folderMode);
    QFETCH(QFile::Permissions, keyFileMode);
    QFETCH(QString, fix);

    QTemporaryDir configHome;
    QVERIFY(configHome.isValid());
    useKeyFileIn(configHome.path());
    const QString folder = configHome.filePath(QStringLiteral("Home/Datewick"));
    QVERIFY(QDir().mkpath(folder));
    const QString keyFile = PasswordKey::keyFilePath();
    // "fifo" is a marker for the kind of file to make and is never written as content.
    const bool fifo = keyFileContents == "fifo";
    if (fifo) {
        QVERIFY(::mkfifo(QFile::encodeName(keyFile).constData(), 0600) == 0);
    } else if (!keyFileContents.isEmpty()) {
        QFile file(keyFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(keyFileContents);
        file.close();
        // Set explicitly, so the mode does not depend on the umask of whoever runs the test.
        QVERIFY(QFile::setPermissions(keyFile, keyFileMode));
    }
    QVERIFY(QFile::setPermissions(folder, folderMode));

    // The message names what is at fault and how to mend it.
    const QString named = fix.contains(QLatin1String("700")) ? folder : keyFile;
    // For "chmod 700" rows the message must name the folder, for all others the key file.
    QString problem;
    QCOMPARE(sealPassword(QStringLiteral("secret"), &problem), QString());
    QVERIFY2(problem.contains(named) && problem.contains(fix), qPrintable(problem));
    QCOMPARE(unsealPassword(QStringLiteral("233 162 175"), &problem), QString());
    // Either path will do here: when there is no key file, unsealing may report the file rather
    // than its folder.
    QVERIFY2(problem.contains(keyFile) || problem.contains(named), qPrintable(problem));
    // A refusal must leave things as they were: no file made, the FIFO not replaced, the contents
    // unchanged.
    QFile file(keyFile);
    if (keyFileContents.isEmpty()) {
        QVERIFY(!file.exists());
    } else if (fifo) {
        // Only the type is checked, because opening a FIFO for reading would wait for a writer.
        QVERIFY(!QFileInfo(keyFile).isFile());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), keyFileContents);
    }
}

QTEST_GUILESS_MAIN(TestPasswordSealing)
#include "tst_passwordsealing.moc"
