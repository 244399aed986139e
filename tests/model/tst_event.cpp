/*
 * Checks that Event behaves as a value: a default one is empty, a copy takes over the values set,
 * and later edits on either side stay apart. copy() runs on rows that include an invalid date and
 * an empty title, while copiesAreIndependent() and listCopyOnWrite() change one holder and look at
 * the others. The order matters in those two: the edits come after the copy, when data might still
 * be shared.
 */
#include <QtTest>

#include "model/event.h"

class TestEvent : public QObject
{
    Q_OBJECT

private slots:
    void defaultConstructed();
    void copy_data();
    void copy();
    void copiesAreIndependent();
    void listCopyOnWrite();
};

// A default event is of no day (it never lands on today unasked), all day,
// with an empty title.
void TestEvent::defaultConstructed()
{
    const Event event;

    QVERIFY(!event.date().isValid());
    QVERIFY(!event.spanFirst().isValid());
    QVERIFY(!event.time().isValid());
    QVERIFY(event.title().isEmpty());
    // An untitled event has an empty string rather than a null one; isEmpty() alone would accept
    // both.
    QVERIFY(!event.title().isNull());
    QCOMPARE(event.moreCount(), 0);
}

void TestEvent::copy_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");

    QTest::newRow("valid date") << QDate(2011, 5, 3) << QStringLiteral("Holiday");
    QTest::newRow("invalid date") << QDate() << QStringLiteral("Unparsed start");
    QTest::newRow("empty title") << QDate(2000, 2, 29) << QString();
}

// A copy, constructed or assigned, carries every value.
void TestEvent::copy()
{
    QFETCH(QDate, date);
    QFETCH(QString, title);

    Event source;
    source.setDate(date);
    source.setTitle(title);
    source.setCalendarKey(QStringLiteral("2"));
    source.setColor(QColor(0x1f, 0x6f, 0xb4));
    // For 3 May 2011 the span runs from 2 to 5 May. For the invalid date addDays() gives an
    // invalid date again, so the same comparisons hold.
    source.setSpan(date.addDays(-1), date.addDays(2));
    source.setTime(QTime(9, 30));
    source.setCalendarName(QStringLiteral("Work"));
    source.setMoreCount(3);

    const Event constructed(source);
    QCOMPARE(constructed.date(), date);
    QCOMPARE(constructed.title(), title);
    QCOMPARE(constructed.calendarKey(), QStringLiteral("2"));
    QCOMPARE(constructed.color(), QColor(0x1f, 0x6f, 0xb4));
    QCOMPARE(constructed.spanFirst(), date.addDays(-1));
    QCOMPARE(constructed.spanLast(), date.addDays(2));
    QCOMPARE(constructed.time(), QTime(9, 30));
    QCOMPARE(constructed.calendarName(), QStringLiteral("Work"));
    QCOMPARE(constructed.moreCount(), 3);

    Event assigned;
    // Different values are set first, so the checks show that assignment replaces them.
    assigned.setTitle(QStringLiteral("Before"));
    assigned.setCalendarKey(QStringLiteral("7"));
    Event &result = (assigned = source);
    QCOMPARE(&result, &assigned);
    QCOMPARE(assigned.date(), date);
    QCOMPARE(assigned.title(), title);
    QCOMPARE(assigned.color(), QColor(0x1f, 0x6f, 0xb4));
    QCOMPARE(assigned.spanLast(), date.addDays(2));
    QCOMPARE(assigned.calendarKey(), QStringLiteral("2"));
    QCOMPARE(assigned.time(), QTime(9, 30));
    QCOMPARE(assigned.moreCount(), 3);
    if (!date.isValid())
        QVERIFY(constructed.date() != QDate::currentDate());
}

void TestEvent::copiesAreIndependent()
{
    Event source;
    source.setTitle(QStringLiteral("Original"));
    source.setDate(QDate(2011, 5, 3));

    Event constructed(source);
    Event assigned;
    assigned = source;
    constructed.setTitle(QStringLiteral("Changed"));
    constructed.setDate(QDate(2011, 5, 4));
    assigned.setTitle(QStringLiteral("Also changed"));

    // Edits of the copies must not show in the source; the edit of the source below tests the
    // other direction.
    QCOMPARE(source.title(), QStringLiteral("Original"));
    QCOMPARE(source.date(), QDate(2011, 5, 3));

    source.setTitle(QStringLiteral("Source changed"));
    QCOMPARE(constructed.title(), QStringLiteral("Changed"));
    QCOMPARE(assigned.title(), QStringLiteral("Also changed"));
}

void TestEvent::listCopyOnWrite()
{
    Event holiday;
    holiday.setTitle(QStringLiteral("Holiday"));
    holiday.setDate(QDate(2011, 5, 3));

    EventList first{holiday};
    EventList second = first;
    second.append(Event());
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 2);

    EventList third = first;
    // Writing through third[0] must give third an element of its own, leaving what first and
    // second hold untouched.
    third[0].setTitle(QStringLiteral("Changed"));
    QCOMPARE(first.at(0).title(), QStringLiteral("Holiday"));
    QCOMPARE(third.at(0).title(), QStringLiteral("Changed"));
    QCOMPARE(second.at(0).title(), QStringLiteral("Holiday"));
}

QTEST_GUILESS_MAIN(TestEvent)
#include "tst_event.moc"
