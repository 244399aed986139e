/*
 * Sets the deadline variable to good and bad values and checks that TransferLimits::deadline()
 * returns a usable number of milliseconds, falling back to 120000.
 */
#include <QTest>

#include "sources/network/transferlimits.h"

class TestTransferLimits : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void deadline_data();
    void deadline();
};

void TestTransferLimits::cleanup()
{
    qunsetenv("DATEWICK_TRANSFER_DEADLINE_MS");
}

void TestTransferLimits::deadline_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("ms");

    // A null value means that deadline() below does not set the variable at all.
    QTest::newRow("unset") << QByteArray() << 120000;
    QTest::newRow("set") << QByteArray("2500") << 2500;
    // Nothing that would turn the deadline off or make it fire at once.
    QTest::newRow("zero") << QByteArray("0") << 120000;
    QTest::newRow("negative") << QByteArray("-5") << 120000;
    QTest::newRow("not a number") << QByteArray("soon") << 120000;
    // Larger than 2147483647, the biggest 32-bit int, so it must fall back and not wrap round.
    QTest::newRow("beyond an int") << QByteArray("99999999999") << 120000;
}

void TestTransferLimits::deadline()
{
    QFETCH(QByteArray, value);
    QFETCH(int, ms);

    if (!value.isNull())
        qputenv("DATEWICK_TRANSFER_DEADLINE_MS", value);
    QCOMPARE(TransferLimits::deadline(), ms);
}

QTEST_GUILESS_MAIN(TestTransferLimits)
#include "tst_transferlimits.moc"
