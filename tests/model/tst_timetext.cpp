/*
 * Checks, locale by locale, that a time of day is shown as hour and minute without seconds, each
 * data row pairing a locale with the text expected for it.
 */
#include <QTest>

#include "model/timetext.h"

class TestTimeText : public QObject
{
    Q_OBJECT

private slots:
    void shortTimeIsToTheMinute_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C, whose short format has seconds") << QLocale::c() << "15:07";
        QTest::newRow("English, 12-hour")
            << QLocale(QLocale::English, QLocale::UnitedStates) << "3:07\u202fPM";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "15:07";
        QTest::newRow("Finnish, dots") << QLocale(QLocale::Finnish, QLocale::Finland) << "15.07";
    }

    void shortTimeIsToTheMinute()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        // The 42 seconds must be cut off, not rounded: 15:07:42 has to give 15:07, where rounding
        // would give 15:08.
        const QString shown = TimeText::shortTime(locale, QTime(15, 7, 42));
        // Qt's CLDR data may use a plain or a narrow space before AM/PM.
        QCOMPARE(QString(shown).replace(QChar(0x202f), QLatin1Char(' ')),
                 QString(expected).replace(QChar(0x202f), QLatin1Char(' ')));
        // Looks at the pattern itself, so a seconds field fails here whatever time is formatted.
        QVERIFY(!TimeText::minuteFormat(locale).contains(QLatin1Char('s')));
    }
};

QTEST_MAIN(TestTimeText)
#include "tst_timetext.moc"
