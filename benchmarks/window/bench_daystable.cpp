#include <QRandomGenerator>
#include <QSequentialAnimationGroup>
#include <QTest>

#include "window/daystable.h"

// Costs of the month grid: showing a month, painting one slide frame by frame,
// and marking the 42 cells from a large answer.
class BenchDaysTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showMonth_data();
    void showMonth();
    void slideFrames();
    void markEvents();

private:
    DaysTable *table = nullptr;
};

void BenchDaysTable::init()
{
    table = new DaysTable(nullptr);
    table->resize(299, 158);
    table->displayDate(QDate(2010, 5, 1));
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table));
}

void BenchDaysTable::cleanup()
{
    delete table;
    table = nullptr;
}

void BenchDaysTable::showMonth_data()
{
    QTest::addColumn<bool>("paint");
    QTest::newRow("cells only") << false;
    QTest::newRow("cells and repaint") << true;
}

// Alternating months, so every text and tooltip really changes.
void BenchDaysTable::showMonth()
{
    QFETCH(bool, paint);
    int n = 0;
    QBENCHMARK
    {
        table->displayDate(QDate(2010, 1 + n++ % 12, 1));
        if (paint)
            table->repaint();
    }
}

// One whole slide, 51 frames 16 ms apart, each painted.
void BenchDaysTable::slideFrames()
{
    auto *transition = table->findChild<QSequentialAnimationGroup *>();
    QVERIFY(transition);
    table->slideLeft();
    transition->pause();
    QBENCHMARK
    {
        for (int t = 0; t <= 800; t += 16) {
            transition->setCurrentTime(t);
            table->repaint();
        }
    }
    transition->stop();
}

void BenchDaysTable::markEvents()
{
    // 10,000 events over two years around the month shown; about 560 fall on its 42 days.
    EventList events;
    QRandomGenerator random(42);
    const QDate from(2009, 5, 1);
    for (int i = 0; i < 10000; ++i) {
        Event event;
        event.setDate(from.addDays(random.bounded(730)));
        event.setTitle(QStringLiteral("Event %1 & more").arg(i));
        events.append(event);
    }
    QBENCHMARK
    {
        table->displayEvents(events);
    }
}

QTEST_MAIN(BenchDaysTable)
#include "bench_daystable.moc"
