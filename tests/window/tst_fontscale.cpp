#include <QTest>

#include "window/fontscale.h"

class TestFontScale : public QObject
{
    Q_OBJECT

private slots:
    void largestFitting_data();
    void largestFitting();
};

void TestFontScale::largestFitting_data()
{
    QTest::addColumn<double>("wanted");
    // The largest scale at which the texts fit; 0 where none above the smallest does.
    QTest::addColumn<double>("fitsUpTo");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QList<double>>("tried");

    QTest::newRow("fits as wanted") << 1.0 << 2.0 << 1.0 << QList<double>{1.0};
    // 1.27 is first cut to 1.25, then lowered by 0.05 until 1.15 fits.
    QTest::newRow("down to a twentieth") << 1.27 << 1.15 << 1.15 << QList<double>{1.25, 1.2, 1.15};
    QTest::newRow("held to the largest") << 50.0 << 100.0 << 40.0 << QList<double>{40.0};
    QTest::newRow("held to the smallest") << 0.5 << 2.0 << 0.8 << QList<double>{};
    // The smallest is never tried: it is what is left.
    QTest::newRow("nothing fits") << 0.95 << 0.0 << 0.8 << QList<double>{0.95, 0.9, 0.85};
}

void TestFontScale::largestFitting()
{
    QFETCH(double, wanted);
    QFETCH(double, fitsUpTo);
    QFETCH(double, expected);
    QFETCH(QList<double>, tried);

    QList<double> asked;
    const double found = FontScale::largestFitting(wanted, 0.8, 40.0, [&](double scale) {
        asked.append(scale);
        // The slack absorbs rounding, so that a computed 1.15 still counts as fitting up to 1.15.
        return scale <= fitsUpTo + 1e-9;
    });
    QCOMPARE(found, expected);
    QCOMPARE(asked, tried);
}

QTEST_GUILESS_MAIN(TestFontScale)
#include "tst_fontscale.moc"
