/*
 * Tests how the Qt platform is picked from the environment and when a message about the running
 * platform is due. The choice is tested first as a function of four values passed in, so those
 * rows need no environment changes. A separate test then goes through the real process variables,
 * which apply reads and writes. The message test passes platform names directly and depends on
 * neither.
 */
#include <QTest>

#include "app/displayplatform.h"

class TestDisplayPlatform : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void applySetsTheEnvironment();
    void forcedNativeWaylandIsToldOnce_data();
    void forcedNativeWaylandIsToldOnce();
};

void TestDisplayPlatform::choose_data()
{
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("x11Display");
    // An empty expected value means no platform is chosen.
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("wayland display") << QByteArray() << QByteArray("wayland-0") << QByteArray()
                                     << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("wayland session") << QByteArray() << QByteArray() << QByteArray("wayland")
                                     << QByteArray(":1") << QByteArray("xcb");
    // A platform set by the user wins, even though both Wayland signs and an X display are
    // present.
    QTest::newRow("user's platform") << QByteArray("wayland") << QByteArray("wayland-0")
                                     << QByteArray("wayland") << QByteArray(":0") << QByteArray();
    // QByteArray("") is empty but not null, unlike the QByteArray() of other rows; both must count
    // as no platform set.
    QTest::newRow("empty platform is unset")
        << QByteArray("") << QByteArray("wayland-0") << QByteArray() << QByteArray(":0")
        << QByteArray("xcb");
    QTest::newRow("x11 session") << QByteArray() << QByteArray() << QByteArray("x11")
                                 << QByteArray(":0") << QByteArray();
    QTest::newRow("no session at all")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    // Without an X display xcb would have nothing to connect to, so a Wayland session alone must
    // not select it.
    QTest::newRow("no xwayland") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
                                 << QByteArray() << QByteArray();
    // The session type is matched by exact case: "Wayland" does not count as "wayland", and no
    // Wayland display is given to decide it otherwise.
    QTest::newRow("session type case") << QByteArray() << QByteArray() << QByteArray("Wayland")
                                       << QByteArray(":0") << QByteArray();
}

void TestDisplayPlatform::choose()
{
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, x11Display);
    QFETCH(QByteArray, expected);
    QCOMPARE(DisplayPlatform::choose(qpaPlatform, waylandDisplay, sessionType, x11Display),
             expected);
}

void TestDisplayPlatform::applySetsTheEnvironment()
{
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    // A value inherited from the test run, such as offscreen, would count as the user's choice and
    // keep apply from setting xcb.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    DisplayPlatform::apply();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));

    // Both displays are still set from above, so only this value can keep apply from writing xcb
    // again.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DisplayPlatform::apply();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    qputenv("QT_QPA_PLATFORM", saved);
}

void TestDisplayPlatform::forcedNativeWaylandIsToldOnce_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("told");
    QTest::newRow("wayland") << QStringLiteral("wayland") << true;
    QTest::newRow("wayland-egl") << QStringLiteral("wayland-egl") << true;
    QTest::newRow("xcb") << QStringLiteral("xcb") << false;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << false;
}

// One line, naming the way out, where the window cannot be a gadget.
void TestDisplayPlatform::forcedNativeWaylandIsToldOnce()
{
    QFETCH(QString, platform);
    QFETCH(bool, told);
    const QByteArray word = DisplayPlatform::unsupportedWord(platform);
    // An empty word means there is nothing to tell.
    QCOMPARE(!word.isEmpty(), told);
    if (told) {
        QVERIFY(!word.contains('\n'));
        QVERIFY(word.contains("xcb"));
    }
}

// Without a GUI application no platform plugin is loaded, so the tests need no display and can
// change QT_QPA_PLATFORM freely.
QTEST_GUILESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
