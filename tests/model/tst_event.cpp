/*
 * Checks that an event can be copied like a plain value although it also has QObject state.
 * Construction and assignment must carry the values over, while parent, children and object name
 * stay with each object. Other tests write to copies, singly and inside lists, and expect no other
 * copy to change. The tests share no state, and copy() runs once for each row of copy_data().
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

void TestEvent::defaultConstructed()
{
    // Today is read on both sides of the construction, so the check still holds if midnight passes
    // in between.
    const QDate before = QDate::currentDate();
    const Event event;
    const QDate after = QDate::currentDate();

    QVERIFY(event.date() == before || event.date() == after);
    QVERIFY(event.title().isEmpty());
    // An empty QString may also be null, so this second check pins the default title to the
    // non-null kind.
    QVERIFY(!event.title().isNull());
    QVERIFY(!event.parent());
}

void TestEvent::copy_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");

    QTest::newRow("valid date") << QDate(2011, 5, 3) << QStringLiteral("Holiday");
    // addDays() on an invalid date gives an invalid date again, so in this row both ends of the
    // span are invalid too.
    QTest::newRow("invalid date") << QDate() << QStringLiteral("Unparsed start");
    QTest::newRow("empty title") << QDate(2000, 2, 29) << QString();
}

// A copy carries the values only: the object-system state stays with each object.
void TestEvent::copy()
{
    QFETCH(QDate, date);
    QFETCH(QString, title);

    // Parents are declared before their children because locals are destroyed in reverse: each
    // child detaches itself first, and no parent tries to delete an object on the stack.
    QObject sourceParent;
    Event source;
    source.setParent(&sourceParent);
    source.setObjectName(QStringLiteral("source"));
    QObject sourceChild(&source);
    source.setDate(date);
    source.setTitle(title);
    source.setCalendarKey(QStringLiteral("2"));
    source.setColor(QColor(0x1f, 0x6f, 0xb4));
    // For 2011-05-03 the span runs from 2011-05-02 to 2011-05-05, so its ends differ from each
    // other and from the date, and a mix-up would show.
    source.setSpan(date.addDays(-1), date.addDays(2));

    const Event constructed(source);
    QCOMPARE(constructed.date(), date);
    QCOMPARE(constructed.title(), title);
    QCOMPARE(constructed.calendarKey(), QStringLiteral("2"));
    QCOMPARE(constructed.color(), QColor(0x1f, 0x6f, 0xb4));
    QCOMPARE(constructed.spanFirst(), date.addDays(-1));
    QCOMPARE(constructed.spanLast(), date.addDays(2));
    QVERIFY(!constructed.parent());
    QVERIFY(constructed.children().isEmpty());
    QVERIFY(constructed.objectName().isEmpty());

    QObject targetParent;
    Event assigned;
    assigned.setParent(&targetParent);
    assigned.setObjectName(QStringLiteral("target"));
    QObject targetChild(&assigned);
    // The target already has a parent, a name and a child, so the checks below can tell whether
    // assignment disturbs them.
    Event &result = (assigned = source);
    QCOMPARE(&result, &assigned);
    QCOMPARE(assigned.date(), date);
    QCOMPARE(assigned.title(), title);
    QCOMPARE(assigned.color(), QColor(0x1f, 0x6f, 0xb4));
    QCOMPARE(assigned.spanLast(), date.addDays(2));
    QCOMPARE(assigned.parent(), &targetParent);
    QCOMPARE(assigned.objectName(), QStringLiteral("target"));
    QCOMPARE(assigned.children(), QObjectList{&targetChild});

    // The source keeps its own state too.
    QCOMPARE(source.parent(), &sourceParent);
    QCOMPARE(source.children(), QObjectList{&sourceChild});
    // An invalid date must be copied as it is, not replaced by the current date that a new event
    // starts with.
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
    // Assigning in a separate statement exercises operator=; an initialiser would call the copy
    // constructor again.
    assigned = source;
    constructed.setTitle(QStringLiteral("Changed"));
    constructed.setDate(QDate(2011, 5, 4));
    assigned.setTitle(QStringLiteral("Also changed"));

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
    // Writing through the non-const operator[] must give third its own elements, so first and
    // second still read "Holiday".
    third[0].setTitle(QStringLiteral("Changed"));
    QCOMPARE(first.at(0).title(), QStringLiteral("Holiday"));
    QCOMPARE(third.at(0).title(), QStringLiteral("Changed"));
    QCOMPARE(second.at(0).title(), QStringLiteral("Holiday"));
}

// No GUI application is needed, since QColor works as a plain value.
QTEST_GUILESS_MAIN(TestEvent)
#include "tst_event.moc"
