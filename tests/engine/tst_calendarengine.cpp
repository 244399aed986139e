#include <QFile>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "engine/calendarengine.h"
#include "engine/engineclient.h"
#include "sources/address/subscriptionsource.h"
#include "window/daystable.h"
#include "window/token.h"

namespace {

// One all-day event on the 15th of every month from 2024 to 2026, titled
// after its month, and enough weekly series to make each page some work.
QByteArray monthlyCalendar(const char *prefix = "Month")
{
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n";
    for (QDate day(2024, 1, 15); day.year() <= 2026; day = day.addMonths(1)) {
        body +=
            "BEGIN:VEVENT\r\nUID:" + day.toString(Qt::ISODate).toLatin1() +
            "@test\r\nDTSTART;VALUE=DATE:" + day.toString(QStringLiteral("yyyyMMdd")).toLatin1() +
            "\r\nSUMMARY:" + prefix + ' ' + day.toString(QStringLiteral("yyyy-MM")).toLatin1() +
            "\r\nEND:VEVENT\r\n";
    }
    for (int i = 0; i < 200; ++i) {
        body += "BEGIN:VEVENT\r\nUID:weekly-" + QByteArray::number(i) +
                "@test\r\nDTSTART;VALUE=DATE:" +
                QDate(2020, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")).toLatin1() +
                "\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n";
    }
    return body + "END:VCALENDAR\r\n";
}

// The six-week page of `month`, Monday first, as the grid asks for it.
std::pair<QDate, QDate> pageOf(const QDate &month)
{
    const QDate first(month.year(), month.month(), 1);
    const QDate start = first.addDays(1 - first.dayOfWeek());
    return {start, start.addDays(42)};
}

QString monthTitle(const QDate &month, const char *prefix = "Month")
{
    return QLatin1String(prefix) + QLatin1Char(' ') + month.toString(QStringLiteral("yyyy-MM"));
}

QStringList titlesOf(const EventList &events)
{
    QStringList titles;
    for (const Event &event : events) {
        if (!titles.contains(event.title()))
            titles << event.title();
    }
    return titles;
}

bool ask(EngineClient &client, const QDate &month, bool ahead = true, EventList *events = nullptr)
{
    EventList ignored;
    const auto [first, last] = pageOf(month);
    return client.page({0}, first, last, false, ahead, events ? events : &ignored);
}

bool known(const EngineClient &client, const QDate &month)
{
    const auto [first, last] = pageOf(month);
    return client.isKnown({0}, first, last, false);
}

void writeFile(const QString &path, const QByteArray &body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(body), body.size());
}

} // namespace

class TestCalendarEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyTheLatestAskIsAnswered();
    void pagesAroundAreWorkedOutAhead();
    void knownPagesUntilANewBody();
    void knownPagesStayNearThePageShown();
    void bodyThatDoesNotReadKeepsTheLast();
    void pagingFastNeverShowsStaleMarks();
    // Last: it leaves the worker stuck for the rest of the run.
    void busyWorkerLeavesTheWindowFree();

private:
    // The tooltip of the cell showing `date` in `table`; null when not shown.
    static QString tipOf(DaysTable &table, const QDate &date);

    QTemporaryDir folder;
};

void TestCalendarEngine::initTestCase()
{
    QVERIFY(folder.isValid());
}

QString TestCalendarEngine::tipOf(DaysTable &table, const QDate &date)
{
    const QList<Token *> cells = table.findChildren<Token *>();
    for (const Token *cell : cells) {
        if (table.dateOf(cell) == date)
            return cell->eventsToolTip();
    }
    return QString();
}

// Pages asked faster than the worker answers: whatever it answers for the
// pages left behind never reaches the source.
void TestCalendarEngine::onlyTheLatestAskIsAnswered()
{
    EngineClient client;
    QSignalSpy loaded(&client, &EngineClient::loaded);
    QSignalSpy pages(&client, &EngineClient::pageReady);
    client.load(0, {monthlyCalendar()});
    for (int month = 1; month <= 4; ++month)
        QVERIFY(!ask(client, QDate(2025, month, 1), false));
    QVERIFY(pages.wait());
    // Long enough for any answer still on its way.
    QTest::qWait(200);
    QCOMPARE(pages.size(), 1);
    const QStringList titles = titlesOf(pages.first().at(0).value<EventList>());
    QVERIFY2(titles.contains(monthTitle(QDate(2025, 4, 1))), qPrintable(titles.join(u',')));
    QVERIFY(!titles.contains(monthTitle(QDate(2025, 3, 1))));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().at(1).toBool(), true);
}

void TestCalendarEngine::pagesAroundAreWorkedOutAhead()
{
    EngineClient client;
    QSignalSpy pages(&client, &EngineClient::pageReady);
    client.load(0, {monthlyCalendar()});
    QVERIFY(!ask(client, QDate(2025, 3, 1)));
    QVERIFY(pages.wait());
    // Paged forward (the first page counts as forward): the next two months
    // and the one before.
    QTRY_VERIFY(known(client, QDate(2025, 4, 1)) && known(client, QDate(2025, 5, 1)) &&
                known(client, QDate(2025, 2, 1)));
    QVERIFY(!known(client, QDate(2025, 1, 1)));

    // Each of them comes at once, with its marks.
    EventList events;
    QVERIFY(ask(client, QDate(2025, 4, 1), true, &events));
    QVERIFY(titlesOf(events).contains(monthTitle(QDate(2025, 4, 1))));
    QTRY_VERIFY(known(client, QDate(2025, 6, 1)));
    // Back again: now the way back is worked out ahead.
    QVERIFY(ask(client, QDate(2025, 3, 1), true, &events));
    QVERIFY(titlesOf(events).contains(monthTitle(QDate(2025, 3, 1))));
    QTRY_VERIFY(known(client, QDate(2025, 1, 1)));
    QCOMPARE(pages.size(), 1);
}

void TestCalendarEngine::knownPagesStayNearThePageShown()
{
    EngineClient client;
    QSignalSpy pages(&client, &EngineClient::pageReady);
    client.load(0, {monthlyCalendar()});
    for (const QDate &month : {QDate(2025, 1, 1), QDate(2025, 3, 1)}) {
        QVERIFY(!ask(client, month, false));
        QVERIFY(pages.wait());
    }
    // Far away: what lies more than 14 months from the page shown is let go.
    QVERIFY(!ask(client, QDate(2026, 5, 1), false));
    QVERIFY(pages.wait());
    QVERIFY(known(client, QDate(2026, 5, 1)));
    QVERIFY(known(client, QDate(2025, 3, 1)));
    QVERIFY(!known(client, QDate(2025, 1, 1)));
    // A page kept is still answered at once, and keeps the others near it.
    EventList events;
    QVERIFY(ask(client, QDate(2025, 3, 1), false, &events));
    QVERIFY(titlesOf(events).contains(monthTitle(QDate(2025, 3, 1))));
    QVERIFY(known(client, QDate(2026, 5, 1)));
}

void TestCalendarEngine::knownPagesUntilANewBody()
{
    EngineClient client;
    QSignalSpy loaded(&client, &EngineClient::loaded);
    QSignalSpy pages(&client, &EngineClient::pageReady);
    client.load(0, {monthlyCalendar()});
    QVERIFY(!ask(client, QDate(2026, 6, 1)));
    QVERIFY(pages.wait());
    QVERIFY(ask(client, QDate(2026, 6, 1)));

    const quint64 number = client.load(0, {monthlyCalendar("Changed")});
    QTRY_COMPARE(loaded.size(), 2);
    QCOMPARE(loaded.last().at(0).toULongLong(), number);
    // What was known is the old calendar's: asked anew.
    QVERIFY(!ask(client, QDate(2026, 6, 1)));
    QVERIFY(pages.wait());
    QVERIFY(titlesOf(pages.last().at(0).value<EventList>())
                .contains(monthTitle(QDate(2026, 6, 1), "Changed")));
}

void TestCalendarEngine::bodyThatDoesNotReadKeepsTheLast()
{
    EngineClient client;
    QSignalSpy loaded(&client, &EngineClient::loaded);
    QSignalSpy pages(&client, &EngineClient::pageReady);
    client.load(0, {monthlyCalendar()});
    client.load(0, {QByteArrayLiteral("Meeting notes\r\nEND:VCALENDAR\r\n")});
    QTRY_COMPARE(loaded.size(), 2);
    QCOMPARE(loaded.at(0).at(1).toBool(), true);
    QCOMPARE(loaded.at(1).at(1).toBool(), false);
    QVERIFY(!loaded.at(1).at(2).toString().isEmpty());
    QVERIFY(!ask(client, QDate(2024, 2, 1)));
    QVERIFY(pages.wait());
    QVERIFY(
        titlesOf(pages.last().at(0).value<EventList>()).contains(monthTitle(QDate(2024, 2, 1))));
}

// The grid and a calendar file as the window wires them: paged back and
// forth faster than the pages are worked out, every answer it takes is for
// the page it shows, the last page gets its marks, a page seen before comes
// back with its marks at once, and so does the next month once the page shown
// has been answered.
void TestCalendarEngine::pagingFastNeverShowsStaleMarks()
{
    const QString path = folder.filePath(QStringLiteral("months.ics"));
    writeFile(path, monthlyCalendar());
    SubscriptionSource source(path, QString(), QString(), false,
                              QNetworkProxy(QNetworkProxy::NoProxy));
    DaysTable table(nullptr);
    table.resize(300, 160);
    QStringList stale;
    connect(&table, &DaysTable::requestEvents, &source, &EventSource::requestEvents);
    connect(&source, &EventSource::eventsAvailable, this, [&](const EventList &events) {
        const auto [shownFirst, shownLast] = pageOf(table.dateOf(table.focusCell()));
        for (const Event &event : events) {
            const QString day = event.date().toString(Qt::ISODate);
            if ((event.date() < shownFirst || event.date() > shownLast) && !stale.contains(day))
                stale << day;
        }
    });
    connect(&source, &EventSource::eventsAvailable, &table, &DaysTable::displayEvents);
    QSignalSpy answers(&source, &EventSource::eventsAvailable);
    table.displayDate(QDate(2025, 1, 1));
    source.start();
    QVERIFY(answers.wait());

    QDate shown(2025, 1, 1);
    const int steps[] = {1, 1, 1, -1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, 1};
    for (const int step : steps) {
        shown = shown.addMonths(step);
        table.displayDate(shown);
        QTest::qWait(int(QRandomGenerator::global()->bounded(3)));
    }
    const QDate fifteenth(shown.year(), shown.month(), 15);
    QTRY_VERIFY(tipOf(table, fifteenth).contains(monthTitle(shown)));
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(u',')));

    // Shown and answered before: back with its marks before anything else runs.
    const QDate start(2025, 1, 1);
    table.displayDate(start);
    QVERIFY(tipOf(table, QDate(2025, 1, 15)).contains(monthTitle(start)));
    table.displayDate(shown);
    QVERIFY(tipOf(table, fifteenth).contains(monthTitle(shown)));

    // Worked out as a neighbour once this page was answered: the same.
    const auto *client = source.findChild<EngineClient *>();
    QVERIFY(client);
    const QDate before = shown.addMonths(-1);
    QTRY_VERIFY(known(*client, before));
    table.displayDate(before);
    QVERIFY(tipOf(table, QDate(before.year(), before.month(), 15)).contains(monthTitle(before)));
    table.displayDate(shown);
    QVERIFY(tipOf(table, fifteenth).contains(monthTitle(shown)));

    // The month after, worked out once this one was answered.
    const QDate next = shown.addMonths(1);
    QTRY_VERIFY(known(*client, next));
    table.displayDate(next);
    QVERIFY(tipOf(table, QDate(next.year(), next.month(), 15)).contains(monthTitle(next)));
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(u',')));
}

// A calendar that keeps the worker busy (a rule libical alone would step
// through for ever inside one call, 100,000 long weekly series): the grid
// still pages and paints, and stopping the engine waits a short time only.
void TestCalendarEngine::busyWorkerLeavesTheWindowFree()
{
    const QString path = folder.filePath(QStringLiteral("never.ics"));
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
                      "BEGIN:VEVENT\r\nUID:never@test\r\nDTSTART:20250106T090000Z\r\n"
                      "RRULE:FREQ=MINUTELY;BYSECOND=0,30;BYDAY=MO;BYMONTH=2;BYMONTHDAY=31\r\n"
                      "SUMMARY:Never\r\nEND:VEVENT\r\n";
    // Reading these takes the engine seconds, and so does each page.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray day =
            QDate(2000, 1, 1).addDays(i % 9000).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        body += "BEGIN:VEVENT\r\nUID:weekly-" + QByteArray::number(i) + "@test\r\nDTSTART:" + day +
                "T1000" + QByteArray::number(10 + i % 50) +
                "Z\r\nRRULE:FREQ=WEEKLY;COUNT=" + QByteArray::number(1000 + i) +
                "\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n";
    }
    writeFile(path, body + "END:VCALENDAR\r\n");
    SubscriptionSource source(path, QString(), QString(), true,
                              QNetworkProxy(QNetworkProxy::NoProxy));
    DaysTable table(nullptr);
    table.resize(300, 160);
    connect(&table, &DaysTable::requestEvents, &source, &EventSource::requestEvents);
    connect(&source, &EventSource::eventsAvailable, &table, &DaysTable::displayEvents);
    table.displayDate(QDate(2025, 1, 1));
    QVERIFY(source.connectNow());

    for (int month = 2; month <= 6; ++month) {
        table.displayDate(QDate(2025, month, 1));
        QTest::qWait(20);
        QCOMPARE(table.dateOf(table.focusCell()), QDate(2025, month, 1));
        QVERIFY(!table.grab().isNull());
    }
    // Stopped between two steps, or left behind inside one: either way it came
    // back, and the window goes on.
    CalendarEngine::instance()->stop();
    table.displayDate(QDate(2025, 7, 1));
    QCOMPARE(table.dateOf(table.focusCell()), QDate(2025, 7, 1));
}

QTEST_MAIN(TestCalendarEngine)
#include "tst_calendarengine.moc"
