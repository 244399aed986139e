/*
 * Exercises the registry of shown gadgets with real widgets, and the window class name match with
 * a table of names. Showing a window adds it to the registry and destroying it takes it out, so
 * the test compares the list after a series of shows and again after one window is gone.
 */
#include <QTest>
#include <QWidget>

#include <memory>

#include "gadget/desktoppinning.h"
#include "gadget/workerwindowclass.h"

namespace {

class PinnedWindow : public QWidget
{
public:
    PinnedWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
    // Runs before the QWidget base is torn down, so the release still receives a live widget.
    ~PinnedWindow() override { DesktopPinning::releaseGadget(this, hook); }

    DesktopPinning::Hook hook = nullptr;

protected:
    // Called on every show, so hiding and showing a window again registers it a second time.
    void showEvent(QShowEvent *) override { DesktopPinning::registerGadget(this, hook); }
};

} // namespace

class TestDesktopPinning : public QObject
{
    Q_OBJECT

private slots:
    void registryFollowsShowsAndDestruction();
    void workerWindowClass_data();
    void workerWindowClass();
};

void TestDesktopPinning::registryFollowsShowsAndDestruction()
{
    auto first = std::make_unique<PinnedWindow>();
    PinnedWindow second;
    // Keeps the address for comparison, while the unique_ptr allows the window to be destroyed
    // midway through the test.
    QWidget *const firstPointer = first.get();

    first->show();
    second.show();
    first->hide();
    first->show();
    // Entries follow the order of shows and repeats are kept: first, second, then first again.
    QCOMPARE(DesktopPinning::shownGadgets(),
             QList<QWidget *>({firstPointer, &second, firstPointer}));
    // Nothing to hook into off Windows and X11.
    QVERIFY(!first->hook);

    first.reset();
    // One destruction must remove both entries of the first window.
    QCOMPARE(DesktopPinning::shownGadgets(), QList<QWidget *>({&second}));
    // Must not reach the destroyed gadget.
    DesktopPinning::raiseGadgets();
}

void TestDesktopPinning::workerWindowClass_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    // Only the exact name matches; a longer, shorter or differently cased one does not.
    QTest::newRow("worker") << QStringLiteral("WorkerW") << true;
    QTest::newRow("longer") << QStringLiteral("WorkerWX") << false;
    QTest::newRow("lower case") << QStringLiteral("workerw") << false;
    QTest::newRow("prefix") << QStringLiteral("Worker") << false;
    QTest::newRow("other worker") << QStringLiteral("WorkerA") << false;
    QTest::newRow("desktop") << QStringLiteral("Progman") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDesktopPinning::workerWindowClass()
{
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(WorkerWindowClass::matches(reinterpret_cast<const char16_t *>(name.utf16())), matches);
}

QTEST_MAIN(TestDesktopPinning)
#include "tst_desktoppinning.moc"
