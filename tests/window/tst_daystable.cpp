#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTest>
#include <QScopeGuard>
#include <QTextDocument>

#include "model/clock.h"
#include <algorithm>

#include "window/daypopup.h"
#include "window/daystable.h"
#include "window/textfit.h"
#include "window/token.h"

using Marks = QList<QPair<QDate, QString>>;
using Expected = QMap<QDate, QStringList>;

namespace {

QWidget *gridWidgetOf(DaysTable &table)
{
    return table.layout()->itemAt(0)->widget();
}

Token *cellAt(DaysTable &table, int row, int column)
{
    auto *grid = qobject_cast<QGridLayout *>(gridWidgetOf(table)->layout());
    QLayoutItem *item = grid->itemAtPosition(row, column);
    return item ? qobject_cast<Token *>(item->widget()) : nullptr;
}

Token *dayCell(DaysTable &table, int i)
{
    return cellAt(table, 1 + i / 7, 1 + i % 7);
}

QString look(const QString &text, const char *color, bool bold)
{
    const QString font =
        QStringLiteral("<font size=\"4\" color=\"%1\" face=\"Verdana\">%2</font></color>")
            .arg(QLatin1String(color), text);
    return bold ? QStringLiteral("<b>") + font + QStringLiteral("</b>") : font;
}

// The look a day cell has right after its month is shown.
QString plainLook(const QDate &date, int month)
{
    if (date.month() != month)
        return look(QString::number(date.day()), "gray", false);
    return look(QString::number(date.day()), "black", date == QDate::currentDate());
}

QString tooltipFor(const QStringList &titles)
{
    QString tip = QStringLiteral("<font size=\"3\" color=\"black\" face=\"Verdana\"><b>Events:</b>"
                                 "</font><ul>");
    for (const QString &title : titles) {
        tip += QStringLiteral("<li><font size=\"3\" color=\"black\" face=\"Verdana\">%1</font>"
                              "</color></li>")
                   .arg(title.toHtmlEscaped());
    }
    return tip + QStringLiteral("</ul>");
}

// The marks in start order, ties as listed: the page as the calendar set
// hands it to the grid.
EventList eventList(const Marks &marks)
{
    EventList events;
    for (const auto &mark : marks) {
        Event event;
        event.setDate(mark.first);
        event.setTitle(mark.second);
        events.append(event);
    }
    std::stable_sort(events.begin(), events.end(), Event::startsBefore);
    return events;
}

// Calendars "A" to "D" in colours of their own.
QColor colourOf(QChar calendar)
{
    static const QColor colours[] = {QColor(0xc0, 0x20, 0x20), QColor(0x20, 0x90, 0x30),
                                     QColor(0x20, 0x50, 0xc0), QColor(0x80, 0x30, 0xa0)};
    return colours[calendar.unicode() - 'A'];
}

// "12 A" is an event of calendar A on 12 May 2010; "12-14 A" one over three
// days, given for each day as the model gives it.
EventList calendarEvents(const QStringList &lines)
{
    EventList events;
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        const QStringList days = parts.at(0).split(QLatin1Char('-'));
        const QDate first(2010, 5, days.first().toInt()), last(2010, 5, days.last().toInt());
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            Event event;
            event.setDate(day);
            event.setTitle(line);
            event.setCalendarKey(parts.at(1));
            event.setCalendarName(QStringLiteral("Calendar ") + parts.at(1));
            event.setColor(parts.at(1) == u"-" ? QColor() : colourOf(parts.at(1).at(0)));
            event.setSpan(first, last);
            events.append(event);
        }
    }
    // In start order, as the calendar set hands the page to the grid.
    std::stable_sort(events.begin(), events.end(), Event::startsBefore);
    return events;
}

// Each marked day of May as "12: |A0= B1 +": per mark the calendar, its lane
// and how it ends towards the day before and after ("|" there, "=" joined to
// the neighbour, ">" going on past the week row); "+" for calendars left out.
QStringList describeMarks(DaysTable &table, const QDate &start)
{
    const auto end = [](Token::End how) {
        return how == Token::End::Joins ? u'=' : how == Token::End::Beyond ? u'>' : u'|';
    };
    QStringList lines;
    for (int i = 0; i < 42; ++i) {
        const Token *cell = dayCell(table, i);
        if (cell->marks().isEmpty() && !cell->hasMoreMarks())
            continue;
        QStringList marks;
        for (const Token::Mark &mark : cell->marks()) {
            QChar calendar = u'?';
            for (const QChar letter : {u'A', u'B', u'C', u'D'}) {
                if (colourOf(letter) == mark.color)
                    calendar = letter;
            }
            marks << QString(end(mark.previous)) + calendar + QString::number(mark.lane) +
                         end(mark.next);
        }
        if (cell->hasMoreMarks())
            marks << QStringLiteral("+");
        lines << QStringLiteral("%1: %2").arg(start.addDays(i).day()).arg(marks.join(u' '));
    }
    return lines;
}

QDate shownStart(QSignalSpy &spy)
{
    return spy.isEmpty() ? QDate() : spy.last().at(0).toDate();
}

// Where the grid has been, one entry per move.
class MoveRecorder : public QObject
{
public:
    QList<QPoint> positions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            positions.append(static_cast<QWidget *>(watched)->pos());
        return false;
    }
};

void runSlide(DaysTable &table, const QString &name)
{
    if (name == QLatin1String("left"))
        table.slideLeft();
    else if (name == QLatin1String("right"))
        table.slideRight();
    else if (name == QLatin1String("up"))
        table.slideUp();
    else
        table.slideDown();
}

// The slides' three steps (out, the wait beside it, in) last 400 ms each; the
// suite runs them at a quarter of that, so it waits out less of them.
constexpr int shortStep = 100;

void shortenSlides(QSequentialAnimationGroup *transition)
{
    const auto steps = transition->findChildren<QPropertyAnimation *>();
    for (QPropertyAnimation *step : steps)
        step->setDuration(shortStep);
}

int along(const QPoint &offset, const QPoint &direction)
{
    return offset.x() * direction.x() + offset.y() * direction.y();
}

} // namespace

class TestDaysTable : public QObject
{
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void dayNamesTakeTheWeekNumbersRoom();
    void months_data();
    void months();
    void invalidDateKeepsMonth();
    void slides_data();
    void slides();
    void resizeDuringSlide_data();
    void resizeDuringSlide();
    void marks_data();
    void marks();
    void firstDayOfWeek_data();
    void firstDayOfWeek();
    void calendarMarks_data();
    void calendarMarks();
    void dayWithoutEventsLooksUnmarked_data();
    void dayWithoutEventsLooksUnmarked();
    void marksArePainted_data();
    void marksArePainted();
    void marksStayReadable_data();
    void marksStayReadable();
    void unchangedCellsAreNotRepainted();
    void dayPopup_data();
    void dayPopup();
    void dayPopupShowsCalendars();
    void todayGoesToItsHandler();
    void dayPopupFitsTheWorkArea_data();
    void dayPopupFitsTheWorkArea();
    void noPopup_data();
    void noPopup();
};

// Expectations exist per locale; the suite runs once under each of them.
void TestDaysTable::header_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("English") << QStringLiteral("en_US")
                             << QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QTest::newRow("German") << QStringLiteral("de_DE")
                            << QStringList{"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."};
}

void TestDaysTable::header()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    if (QLocale::system().name() != locale)
        QSKIP("checked in the run under this locale");

    DaysTable table(nullptr);
    QCOMPARE(cellAt(table, 0, 0), nullptr);
    for (int w = 1; w <= 7; ++w)
        QCOMPARE(cellAt(table, 0, w)->text(), look(names.at(w - 1), "black", true));
    QCOMPARE(gridWidgetOf(table)->findChildren<Token *>().size(), 55);
}

// At a width where the whole day names fit seven columns but not eight, they
// show only while the week numbers are hidden.
void TestDaysTable::dayNamesTakeTheWeekNumbersRoom()
{
    DaysTable table(nullptr);
    const QLocale locale = QLocale::system();
    QStringList longNames;
    int widest = 0;
    for (int w = 1; w <= 7; ++w) {
        longNames << look(locale.dayName(w, QLocale::LongFormat), "black", true);
        widest = qMax(widest, TextFit::width(longNames.last(), cellAt(table, 0, 1)->font()));
    }
    // A column's room is the table's width shared out, less a pixel.
    table.resize(7 * (widest + 1) + 3, 158);
    QVERIFY((table.width() / 8) - 1 < widest);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const auto shownNames = [&table] {
        QStringList names;
        for (int w = 1; w <= 7; ++w)
            names << cellAt(table, 0, w)->text();
        return names;
    };
    QVERIFY(shownNames() != longNames);

    table.setWeekNumbersShown(false);
    QCOMPARE(shownNames(), longNames);
    table.setWeekNumbersShown(true);
    QVERIFY(shownNames() != longNames);
}

void TestDaysTable::months_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QList<int>>("weeks");

    QTest::newRow("January 2010, week 53 first")
        << QDate(2010, 1, 15) << QDate(2009, 12, 28) << QDate(2010, 2, 8)
        << QList<int>{53, 1, 2, 3, 4, 5};
    QTest::newRow("February 2010, starts on a Monday")
        << QDate(2010, 2, 1) << QDate(2010, 2, 1) << QDate(2010, 3, 15)
        << QList<int>{5, 6, 7, 8, 9, 10};
    QTest::newRow("May 2010, 31st in row 6")
        << QDate(2010, 5, 31) << QDate(2010, 4, 26) << QDate(2010, 6, 7)
        << QList<int>{17, 18, 19, 20, 21, 22};
    QTest::newRow("December 2020, weeks 53 and 1")
        << QDate(2020, 12, 1) << QDate(2020, 11, 30) << QDate(2021, 1, 11)
        << QList<int>{49, 50, 51, 52, 53, 1};
    QTest::newRow("January 2021, week 53 of 2020 first")
        << QDate(2021, 1, 1) << QDate(2020, 12, 28) << QDate(2021, 2, 8)
        << QList<int>{53, 1, 2, 3, 4, 5};
    QTest::newRow("March 2010 from the 1st")
        << QDate(2010, 3, 1) << QDate(2010, 3, 1) << QDate(2010, 4, 12)
        << QList<int>{9, 10, 11, 12, 13, 14};
    QTest::newRow("March 2010 from the 31st")
        << QDate(2010, 3, 31) << QDate(2010, 3, 1) << QDate(2010, 4, 12)
        << QList<int>{9, 10, 11, 12, 13, 14};
}

void TestDaysTable::months()
{
    QFETCH(QDate, date);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QList<int>, weeks);

    DaysTable table(nullptr);
    // A month shown before must leave nothing behind.
    table.displayDate(QDate(2016, 8, 10));
    dayCell(table, 3)->setToolTip(QStringLiteral("stale"));

    QSignalSpy spy(&table, &DaysTable::requestEvents);
    table.displayDate(date);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), start);
    QCOMPARE(spy.at(0).at(1).toDate(), end);

    for (int r = 1; r <= 6; ++r)
        QCOMPARE(cellAt(table, r, 0)->text(),
                 look(QString::number(weeks.at(r - 1)), "black", true));
    for (int i = 0; i < 42; ++i) {
        const Token *cell = dayCell(table, i);
        QCOMPARE(cell->text(), plainLook(start.addDays(i), date.month()));
        QCOMPARE(cell->eventsToolTip(), QString());
    }
}

void TestDaysTable::invalidDateKeepsMonth()
{
    DaysTable table(nullptr);
    table.displayDate(QDate(2010, 5, 1));
    QSignalSpy spy(&table, &DaysTable::requestEvents);
    table.displayDate(QDate());
    QCOMPARE(spy.size(), 0);
    QCOMPARE(dayCell(table, 0)->text(), plainLook(QDate(2010, 4, 26), 5));
    QCOMPARE(cellAt(table, 1, 0)->text(), look(QStringLiteral("17"), "black", true));
}

void TestDaysTable::slides_data()
{
    QTest::addColumn<QString>("slide");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QPoint>("out");

    QTest::newRow("left") << QStringLiteral("left") << QStringLiteral("right") << QPoint(-1, 0);
    QTest::newRow("right") << QStringLiteral("right") << QStringLiteral("left") << QPoint(1, 0);
    QTest::newRow("up") << QStringLiteral("up") << QStringLiteral("down") << QPoint(0, -1);
    QTest::newRow("down") << QStringLiteral("down") << QStringLiteral("up") << QPoint(0, 1);
}

// A picture of the old month leaves by one side while the grid, already
// showing the new month, comes in from the opposite one and ends where it
// began; a second slide asked for meanwhile changes nothing.
void TestDaysTable::slides()
{
    QFETCH(QString, slide);
    QFETCH(QString, other);
    QFETCH(QPoint, out);

    DaysTable table(nullptr);
    table.resize(299, 158);
    table.displayDate(QDate(2010, 5, 1));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    QWidget *grid = gridWidgetOf(table);
    const QRect start = grid->geometry();
    QCOMPARE(start, table.rect());
    const QPoint outOffset(out.x() * start.width(), out.y() * start.height());

    auto *transition = table.findChild<QSequentialAnimationGroup *>();
    QVERIFY(transition);
    QCOMPARE(transition->animationCount(), 2);
    auto *picture = table.findChild<QLabel *>(QStringLiteral("leavingGrid"));
    QVERIFY(picture);
    QVERIFY(!picture->isVisible());
    // The old month's picture leaves, then the grid comes in.
    auto *leave = qobject_cast<QAnimationGroup *>(transition->animationAt(0));
    QVERIFY(leave);
    const QEasingCurve::Type easing[] = {QEasingCurve::InQuad, QEasingCurve::OutQuad};
    const QObject *targets[] = {picture, grid};
    for (int i = 0; i < 2; ++i) {
        auto *step = qobject_cast<QPropertyAnimation *>(i == 0 ? leave->animationAt(0)
                                                               : transition->animationAt(1));
        QVERIFY(step);
        QCOMPARE(step->targetObject(), targets[i]);
        QCOMPARE(step->propertyName(), QByteArray("geometry"));
        QCOMPARE(step->duration(), 400);
        QCOMPARE(step->easingCurve().type(), easing[i]);
    }
    shortenSlides(transition);

    MoveRecorder leaving;
    picture->installEventFilter(&leaving);
    MoveRecorder arriving;
    grid->installEventFilter(&arriving);

    QPixmap before(grid->size());
    before.fill(Qt::transparent);
    grid->render(&before, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage oldMonth = before.toImage();
    runSlide(table, slide);
    table.displayDate(QDate(2010, 6, 1));
    QCOMPARE(transition->state(), QAbstractAnimation::Running);
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->pixmap().toImage(), oldMonth);
    QPixmap after(grid->size());
    after.fill(Qt::transparent);
    grid->render(&after, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(after.toImage() != oldMonth);
    // The new month stays out of view while the old one leaves, though the
    // layout has run since its texts changed.
    QTRY_VERIFY(transition->currentTime() > shortStep / 4);
    if (transition->currentTime() < shortStep)
        QVERIFY(!table.rect().intersects(grid->geometry()));
    // Asked for again as soon as the first slide is under way, well inside its length.
    QTRY_VERIFY(transition->currentTime() > 0);
    runSlide(table, other);
    QTRY_COMPARE_WITH_TIMEOUT(transition->state(), QAbstractAnimation::Stopped, 3000);
    QCOMPARE(grid->geometry(), start);
    QVERIFY(!picture->isVisible());

    const auto onSide = [&](const QList<QPoint> &seen, int sign) {
        for (const QPoint &at : seen) {
            if (along(at - start.topLeft(), out) * sign < 0)
                return false;
        }
        return true;
    };
    QVERIFY2(leaving.positions.contains(start.topLeft() + outOffset),
             "the old month never got wholly out of view");
    QVERIFY(onSide(leaving.positions, 1));
    QVERIFY(!arriving.positions.isEmpty());
    QCOMPARE(arriving.positions.first(), start.topLeft() - outOffset);
    QVERIFY(onSide(arriving.positions, -1));
    QCOMPARE(arriving.positions.last(), start.topLeft());

    // The animations are kept for every later slide.
    leaving.positions.clear();
    runSlide(table, other);
    QCOMPARE(transition->state(), QAbstractAnimation::Running);
    QTRY_COMPARE_WITH_TIMEOUT(transition->state(), QAbstractAnimation::Stopped, 3000);
    QCOMPARE(grid->geometry(), start);
    QVERIFY(leaving.positions.contains(start.topLeft() - outOffset));
}

void TestDaysTable::firstDayOfWeek_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QDate>("firstCell");
    QTest::addColumn<int>("firstWeek");

    // The first of the month is itself the first weekday: the grid begins with it.
    QTest::newRow("Sunday, June 2025")
        << int(Qt::Sunday) << QDate(2025, 6, 1) << QDate(2025, 6, 1) << 23;
    QTest::newRow("Saturday, March 2025")
        << int(Qt::Saturday) << QDate(2025, 3, 10) << QDate(2025, 3, 1) << 10;
    // Friday 1 January 2021 lies in week 53 of 2020; its row's Thursday, the
    // 7th, in week 1.
    QTest::newRow("Friday, January 2021")
        << int(Qt::Friday) << QDate(2021, 1, 1) << QDate(2021, 1, 1) << 1;
    // From Tuesday 29 December 2020: its Thursday is the 31st, week 53.
    QTest::newRow("Tuesday, January 2021")
        << int(Qt::Tuesday) << QDate(2021, 1, 20) << QDate(2020, 12, 29) << 53;
}

// Any weekday can begin the rows; each row's week is that of its Thursday.
void TestDaysTable::firstDayOfWeek()
{
    QFETCH(int, first);
    QFETCH(QDate, month);
    QFETCH(QDate, firstCell);
    QFETCH(int, firstWeek);

    DaysTable table(nullptr);
    table.setFirstDayOfWeek(Qt::DayOfWeek(first));
    QSignalSpy spy(&table, &DaysTable::requestEvents);
    table.displayDate(month);
    QCOMPARE(shownStart(spy), firstCell);
    QCOMPARE(cellAt(table, 0, 1)->text(),
             look(QLocale::system().dayName(first, QLocale::ShortFormat), "black", true));
    QCOMPARE(cellAt(table, 1, 0)->text(), look(QString::number(firstWeek), "black", true));
}

void TestDaysTable::dayPopup_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("keypad Enter") << QStringLiteral("Enter");
}

// A day's events beside its cell, as the set orders them; Escape
// closes the popup and says so.
void TestDaysTable::dayPopup()
{
    QFETCH(QString, how);

    DaysTable table(nullptr);
    table.resize(299, 158);
    table.move(200, 200);
    table.displayDate(QDate(2025, 6, 18)); // from Monday 26 May: the 12th is cell 17
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    EventList events;
    const auto add = [&events](const QDate &date, const QString &title, const QTime &time,
                               const QString &calendar) {
        Event event;
        event.setDate(date);
        event.setTitle(title);
        event.setTime(time);
        event.setCalendarName(calendar);
        events.append(event);
    };
    // In start order, as the calendar set merges them.
    add(QDate(2025, 6, 12), QStringLiteral("Team offsite"), QTime(), QStringLiteral("Work"));
    add(QDate(2025, 6, 12), QStringLiteral("Dentist <2>"), QTime(9, 30),
        QStringLiteral("Personal"));
    add(QDate(2025, 6, 13), QStringLiteral("Other day"), QTime(), QString());
    // The set's list of the day stopped short of 12 more.
    events[1].setMoreCount(12);
    table.displayEvents(events);

    Token *cell = dayCell(table, 17);
    if (how == QLatin1String("click")) {
        QTest::mouseClick(cell, Qt::LeftButton);
    } else {
        cell->setFocus();
        QTest::keyClick(cell, how == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Enter,
                        how == QLatin1String("Return") ? Qt::NoModifier : Qt::KeypadModifier);
    }

    auto *popup = table.findChild<DayPopup *>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    const auto texts = [popup](const char *name) {
        QStringList list;
        for (const QLabel *label : popup->findChildren<QLabel *>(QLatin1String(name)))
            list << label->text();
        return list;
    };
    QCOMPARE(texts("heading"),
             QStringList{QLocale::system().toString(QDate(2025, 6, 12), QLocale::LongFormat)});
    QCOMPARE(texts("time"), (QStringList{QStringLiteral("All day"), QStringLiteral("9:30 AM")}));
    QCOMPARE(texts("title"),
             (QStringList{QStringLiteral("Team offsite"), QStringLiteral("Dentist <2>")}));
    QCOMPARE(texts("calendar"), (QStringList{QStringLiteral("Work"), QStringLiteral("Personal")}));
    QCOMPARE(texts("more"), QStringList{QStringLiteral("and 12 more")});
    for (const QLabel *label : popup->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);

    // Beside the cell, at its height.
    const QRect at(cell->mapToGlobal(QPoint(0, 0)), cell->size());
    const QRect placed = popup->frameGeometry();
    QVERIFY(placed.left() > at.right() || placed.right() < at.left());
    QVERIFY(placed.top() <= at.bottom() && placed.bottom() >= at.top());

    QSignalSpy hidden(&table, &DaysTable::dayEventsHidden);
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QCOMPARE(hidden.count(), 1);

    // A click elsewhere closes it as well.
    QTest::mouseClick(cell, Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QTRY_VERIFY(!popup->isVisible());
}

// With a handler for today (the agenda), today's cell goes there, events or
// none; other days keep their popup.
void TestDaysTable::todayGoesToItsHandler()
{
    Clock::set(QDateTime(QDate(2025, 6, 12), QTime(10, 0)));
    const auto reset = qScopeGuard([] { Clock::set(QDateTime()); });
    DaysTable table(nullptr);
    table.resize(299, 158);
    table.displayDate(QDate(2025, 6, 18));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QList<QRect> asked;
    table.setTodayHandler([&asked](const QRect &cell) { asked.append(cell); });
    QTest::mouseClick(dayCell(table, 17), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().size(), dayCell(table, 17)->size());
    QVERIFY(!table.findChild<DayPopup *>());
}

// Several calendars are shown in colours; the event keeps the calendar's name.
void TestDaysTable::dayPopupShowsCalendars()
{
    DaysTable table(nullptr);
    table.resize(299, 158);
    table.displayDate(QDate(2010, 5, 1));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Merged from two calendars in start order, as the set hands them.
    EventList events = calendarEvents({"12 B", "12 A", "12 A"});
    events[1].setTime(QTime(9, 0));
    events[2].setTime(QTime(14, 0));
    table.displayEvents(events);
    table.showDayEvents(16);

    auto *popup = table.findChild<DayPopup *>();
    QVERIFY(popup && popup->isVisible());
    QStringList calendars;
    for (const QLabel *label : popup->findChildren<QLabel *>(QStringLiteral("calendar")))
        calendars << label->text();
    QCOMPARE(calendars, (QStringList{"Calendar B", "Calendar A", "Calendar A"}));
    QList<QColor> swatches;
    for (const QFrame *swatch : popup->findChildren<QFrame *>(QStringLiteral("swatch")))
        swatches << swatch->palette().color(QPalette::Window);
    QCOMPARE(swatches, (QList<QColor>{colourOf(u'B'), colourOf(u'A'), colourOf(u'A')}));
    popup->close();
}

void TestDaysTable::dayPopupFitsTheWorkArea_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("a few") << 3 << false;
    // As many as the model lists for a day, and more left out.
    QTest::newRow("a full day") << 50 << true;
}

// The popup stays within the work area; a day of more events than it holds
// scrolls, down to its "and N more".
void TestDaysTable::dayPopupFitsTheWorkArea()
{
    QFETCH(int, count);
    QFETCH(bool, scrolls);
    DaysTable table(nullptr);
    table.resize(299, 158);
    table.displayDate(QDate(2010, 5, 1));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("12 A");
    EventList events = calendarEvents(lines);
    events.last().setMoreCount(10);
    table.displayEvents(events);
    table.showDayEvents(16);

    auto *popup = table.findChild<DayPopup *>();
    QVERIFY(popup && popup->isVisible());
    const QRect area = popup->screen()->availableGeometry();
    // A popup has no frame of the window manager's.
    QVERIFY2(area.contains(popup->geometry()), qPrintable(QStringLiteral("%1 × %2 at %3, %4")
                                                              .arg(popup->width())
                                                              .arg(popup->height())
                                                              .arg(popup->geometry().x())
                                                              .arg(popup->geometry().y())));
    auto *rows = popup->findChild<QScrollArea *>(QStringLiteral("rows"));
    QVERIFY(rows);
    QCOMPARE(rows->verticalScrollBar()->isVisible(), scrolls);
    QLabel *more = popup->findChild<QLabel *>(QStringLiteral("more"));
    QVERIFY(more);
    rows->ensureWidgetVisible(more);
    const QRect shown(more->mapTo(popup, QPoint(0, 0)), more->size());
    QVERIFY(popup->rect().contains(shown));
    // Every title keeps its whole width.
    QVERIFY(!rows->horizontalScrollBar()->isVisible());
    for (const QLabel *title : popup->findChildren<QLabel *>(QStringLiteral("title")))
        QVERIFY(title->width() >= title->minimumSizeHint().width());
    popup->close();
}

void TestDaysTable::noPopup_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("button");

    QTest::newRow("a day without events") << 18 << 0 << int(Qt::LeftButton);
    QTest::newRow("a drag") << 17 << 25 << int(Qt::LeftButton);
    QTest::newRow("a drag there and back") << 17 << -25 << int(Qt::LeftButton);
    QTest::newRow("the right button") << 17 << 0 << int(Qt::RightButton);
}

void TestDaysTable::noPopup()
{
    QFETCH(int, cell);
    QFETCH(int, moved);
    QFETCH(int, button);

    DaysTable table(nullptr);
    table.resize(299, 158);
    table.displayDate(QDate(2025, 6, 18));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.displayEvents(eventList({{QDate(2025, 6, 12), QStringLiteral("Meeting")}}));

    Token *day = dayCell(table, cell);
    const QPoint centre = day->rect().center();
    QTest::mousePress(day, Qt::MouseButton(button), Qt::NoModifier, centre);
    // A drag moves the window with the pointer: the release comes at the same
    // place in the cell, elsewhere on the screen.
    table.move(table.pos() + QPoint(qAbs(moved), 0));
    if (moved < 0) {
        QTest::mouseMove(day, centre);
        table.move(table.pos() - QPoint(qAbs(moved), 0));
    }
    QTest::mouseRelease(day, Qt::MouseButton(button), Qt::NoModifier, centre);
    QTest::qWait(0);
    const auto *popup = table.findChild<DayPopup *>();
    QVERIFY(!popup || !popup->isVisible());
}

void TestDaysTable::resizeDuringSlide_data()
{
    QTest::addColumn<int>("after");
    QTest::addColumn<QSize>("size");

    // Milliseconds into the (shortened) slide: on the way out, or on the way back in.
    QTest::newRow("larger, leaving") << 1 << QSize(420, 230);
    QTest::newRow("larger, coming back") << shortStep + 1 << QSize(420, 230);
    // Still above the grid's minimum, where the day names keep their gaps.
    QTest::newRow("smaller, leaving") << 1 << QSize(260, 140);
}

// The slide ends where the layout now puts the grid, and so do later ones.
void TestDaysTable::resizeDuringSlide()
{
    QFETCH(int, after);
    QFETCH(QSize, size);

    DaysTable table(nullptr);
    table.resize(299, 158);
    table.displayDate(QDate(2010, 5, 1));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QWidget *grid = gridWidgetOf(table);
    auto *transition = table.findChild<QSequentialAnimationGroup *>();
    QVERIFY(transition);
    shortenSlides(transition);

    table.slideLeft();
    QTRY_VERIFY(transition->currentTime() >= after);
    QCOMPARE(transition->state(), QAbstractAnimation::Running);
    table.resize(size);
    QTRY_COMPARE_WITH_TIMEOUT(transition->state(), QAbstractAnimation::Stopped, 3000);
    QCOMPARE(grid->geometry(), QRect(QPoint(0, 0), size));

    table.slideUp();
    QTRY_COMPARE_WITH_TIMEOUT(transition->state(), QAbstractAnimation::Stopped, 3000);
    QCOMPARE(grid->geometry(), QRect(QPoint(0, 0), size));
}

void TestDaysTable::marks_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Marks>("events");
    QTest::addColumn<Expected>("expected");

    const QDate may(2010, 5, 1); // shows 26 April to 6 June
    QTest::newRow("empty list") << may << Marks{} << Expected{};
    QTest::newRow("two on one day, in list order")
        << may
        << Marks{{QDate(2010, 5, 12), "Dentist"},
                 {QDate(2010, 5, 13), "Gym"},
                 {QDate(2010, 5, 12), "Meeting"}}
        << Expected{{QDate(2010, 5, 12), {"Dentist", "Meeting"}}, {QDate(2010, 5, 13), {"Gym"}}};
    QTest::newRow("duplicates kept")
        << may << Marks{{QDate(2010, 5, 3), "Call"}, {QDate(2010, 5, 3), "Call"}}
        << Expected{{QDate(2010, 5, 3), {"Call", "Call"}}};
    QTest::newRow("neighbouring months")
        << may << Marks{{QDate(2010, 4, 26), "Trip"}, {QDate(2010, 6, 6), "Fair"}}
        << Expected{{QDate(2010, 4, 26), {"Trip"}}, {QDate(2010, 6, 6), {"Fair"}}};
    QTest::newRow("outside the display, end date included")
        << may << Marks{{QDate(2010, 6, 7), "After"}, {QDate(2010, 4, 25), "Before"}} << Expected{};
    QTest::newRow("same day of another year")
        << may << Marks{{QDate(2011, 5, 12), "Later"}} << Expected{};
    QTest::newRow("null date") << may << Marks{{QDate(), "Nowhere"}} << Expected{};
    QTest::newRow("titles shown as written")
        << may << Marks{{QDate(2010, 5, 20), "R&D <review>"}, {QDate(2010, 5, 20), "<b>x</b>"}}
        << Expected{{QDate(2010, 5, 20), {"R&D <review>", "<b>x</b>"}}};
    const QDate today = QDate::currentDate();
    QTest::newRow("today") << today << Marks{{today, "Standup"}} << Expected{{today, {"Standup"}}};
}

void TestDaysTable::marks()
{
    QFETCH(QDate, date);
    QFETCH(Marks, events);
    QFETCH(Expected, expected);

    DaysTable table(nullptr);
    table.resize(299, 158);
    QSignalSpy spy(&table, &DaysTable::requestEvents);
    table.displayDate(date);
    const QDate start = shownStart(spy);
    QVERIFY(start.isValid());
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    const EventList list = eventList(events);
    table.displayEvents(list);

    QStringList texts;
    QStringList tips;
    for (int i = 0; i < 42; ++i) {
        const QDate day = start.addDays(i);
        Token *cell = dayCell(table, i);
        if (expected.contains(day)) {
            const bool inMonth = day.month() == date.month();
            QCOMPARE(cell->text(), look(QString::number(day.day()), "maroon", inMonth));
            QCOMPARE(cell->eventsToolTip(), tooltipFor(expected.value(day)));
            QTextDocument shown;
            shown.setHtml(cell->eventsToolTip());
            QCOMPARE(shown.toPlainText(),
                     QStringLiteral("Events:\n") + expected.value(day).join(QLatin1Char('\n')));
        } else {
            QCOMPARE(cell->text(), plainLook(day, date.month()));
            QCOMPARE(cell->eventsToolTip(), QString());
        }
        if (day == QDate::currentDate()) {
            const QImage image = cell->grab().toImage();
            QCOMPARE(image.pixelColor(image.width() / 2, 0), QColor(Qt::gray));
        }
        texts << cell->text();
        tips << cell->eventsToolTip();
    }

    // The same answer delivered again changes nothing.
    table.displayEvents(list);
    for (int i = 0; i < 42; ++i) {
        QCOMPARE(dayCell(table, i)->text(), texts.at(i));
        QCOMPARE(dayCell(table, i)->eventsToolTip(), tips.at(i));
    }

    // Showing the month again drops every mark.
    table.displayDate(date);
    for (int i = 0; i < 42; ++i) {
        QCOMPARE(dayCell(table, i)->text(), plainLook(start.addDays(i), date.month()));
        QCOMPARE(dayCell(table, i)->eventsToolTip(), QString());
    }
}

void TestDaysTable::calendarMarks_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("expected");

    // May 2010 from Monday 26 April: the 10th is a Monday, the 15th a Saturday.
    QTest::newRow("one calendar, without colours")
        << QStringList{"12 -", "13-14 -"} << QStringList{};
    QTest::newRow("one calendar") << QStringList{"12 A", "12 A"} << QStringList{"12: |A0|"};
    QTest::newRow("three calendars, as their events come")
        << QStringList{"12 B", "12 A", "12 C", "12 B"} << QStringList{"12: |B0| |A1| |C2|"};
    QTest::newRow("more than three")
        << QStringList{"12 A", "12 B", "12 C", "12 D"} << QStringList{"12: |A0| |B1| |C2| +"};
    // A hidden calendar's events are not given at all.
    QTest::newRow("a calendar hidden")
        << QStringList{"12 A", "12 C"} << QStringList{"12: |A0| |C1|"};
    QTest::newRow("a span within the week")
        << QStringList{"11-13 A"} << QStringList{"11: |A0=", "12: =A0=", "13: =A0|"};
    QTest::newRow("a span across two weeks")
        << QStringList{"15-18 A"} << QStringList{"15: |A0=", "16: =A0>", "17: >A0=", "18: =A0|"};
    QTest::newRow("single events of following days stay apart")
        << QStringList{"11 A", "12 A"} << QStringList{"11: |A0|", "12: |A0|"};
    // The longer of two runs beginning the same day takes the lower lane.
    QTest::newRow("each span keeps its lane")
        << QStringList{"11 B", "10-12 A", "11-13 C"}
        << QStringList{"10: |A0=", "11: =A0= |C1= |B2|", "12: =A0| =C1=", "13: =C1|"};
}

void TestDaysTable::calendarMarks()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, expected);

    DaysTable table(nullptr);
    QSignalSpy spy(&table, &DaysTable::requestEvents);
    table.displayDate(QDate(2010, 5, 1));
    table.displayEvents(calendarEvents(events));
    QCOMPARE(describeMarks(table, shownStart(spy)), expected);
    table.displayDate(QDate(2010, 5, 1));
    QCOMPARE(describeMarks(table, shownStart(spy)), QStringList{});
}

void TestDaysTable::dayWithoutEventsLooksUnmarked_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    // The 21st is a Friday of May 2010.
    QTest::newRow("its last event removed") << QStringList{"21 -"} << QStringList{};
    QTest::newRow("the other day stays") << QStringList{"21 -", "12 -"} << QStringList{"12 -"};
    QTest::newRow("its calendar hidden")
        << QStringList{"21 A", "21 B", "12 B"} << QStringList{"12 B"};
    QTest::newRow("every calendar removed") << QStringList{"20-22 A", "21 B"} << QStringList{};
}

// A cell whose events drop to none looks as an unmarked day at once: no
// maroon, no bars, no tooltip and no popup.
void TestDaysTable::dayWithoutEventsLooksUnmarked()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    DaysTable table(nullptr);
    QSignalSpy spy(&table, &DaysTable::requestEvents);
    table.displayDate(QDate(2010, 5, 1));
    table.displayEvents(calendarEvents(before));
    const QDate start = shownStart(spy);
    const int index = int(start.daysTo(QDate(2010, 5, 21)));
    Token *cell = dayCell(table, index);
    QCOMPARE(cell->text(), look(QStringLiteral("21"), "maroon", true));

    table.displayEvents(calendarEvents(after));
    QCOMPARE(cell->text(), plainLook(QDate(2010, 5, 21), 5));
    QCOMPARE(cell->eventsToolTip(), QString());
    QVERIFY(cell->marks().isEmpty());
    QVERIFY(!cell->hasMoreMarks());
    table.showDayEvents(index);
    const auto *popup = table.findChild<DayPopup *>();
    QVERIFY(!popup || !popup->isVisible());
    // The days still holding events keep their look.
    if (!after.isEmpty())
        QCOMPARE(dayCell(table, int(start.daysTo(QDate(2010, 5, 12))))->text(),
                 look(QStringLiteral("12"), "maroon", true));
}

void TestDaysTable::marksArePainted_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("leftEdge");
    QTest::addColumn<bool>("rightEdge");
    QTest::addColumn<bool>("mirrored");

    QTest::newRow("one day") << "12 A" << 16 << false << false << false;
    QTest::newRow("inside a span") << "11-13 A" << 16 << true << true << false;
    QTest::newRow("a span's last day of a week") << "15-18 A" << 20 << true << false << false;
    QTest::newRow("the same, right to left") << "15-18 A" << 20 << false << true << true;
}

// Under the number, in the calendar's colour; a span's mark reaches the edges
// it joins across.
void TestDaysTable::marksArePainted()
{
    QFETCH(QString, event);
    QFETCH(int, cell);
    QFETCH(bool, leftEdge);
    QFETCH(bool, rightEdge);
    QFETCH(bool, mirrored);

    DaysTable table(nullptr);
    table.setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);
    table.resize(299, 158);
    table.displayDate(QDate(2010, 5, 1));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.displayEvents(calendarEvents({event}));
    const QImage image = dayCell(table, cell)->grab().toImage();
    const QColor colour = colourOf(u'A');

    int y = image.height() - 1;
    while (y > image.height() / 2 && image.pixelColor(image.width() / 2, y) != colour)
        --y;
    QVERIFY2(y > image.height() / 2, "no mark under the number");
    QCOMPARE(image.pixelColor(0, y) == colour, leftEdge);
    QCOMPARE(image.pixelColor(image.width() - 1, y) == colour, rightEdge);
}

void TestDaysTable::marksStayReadable_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("roomy") << QSize(420, 260);
    QTest::newRow("as in the window of 350 x 250") << QSize(299, 158);
    QTest::newRow("tight") << QSize(240, 110);
    QTest::newRow("tighter still") << QSize(200, 90);
}

// At every size and scale each lane painted is at least two pixels thick and
// one apart from the next; the calendars the cell has no room for, or more than
// three, show as a "+" above the bars.
void TestDaysTable::marksStayReadable()
{
    QFETCH(QSize, size);

    DaysTable table(nullptr);
    table.resize(size);
    table.displayDate(QDate(2010, 5, 1));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const auto cellWith = [&table](const QStringList &events) {
        table.displayEvents(calendarEvents(events));
        return dayCell(table, 16)->grab().toImage();
    };
    const QImage one = cellWith({"12 A"});
    const QImage three = cellWith({"12 A", "12 B", "12 C"});
    const QImage four = cellWith({"12 A", "12 B", "12 C", "12 D"});
    const int ratio = qRound(three.devicePixelRatio());

    // Down the middle of the cell, each calendar's colour as one run.
    struct Run
    {
        QColor colour;
        int first;
        int last;
    };
    QList<Run> runs;
    const int x = three.width() / 2;
    for (int y = 0; y < three.height(); ++y) {
        const QColor pixel = three.pixelColor(x, y);
        if (pixel != colourOf(u'A') && pixel != colourOf(u'B') && pixel != colourOf(u'C'))
            continue;
        if (!runs.isEmpty() && runs.last().colour == pixel && runs.last().last == y - 1)
            runs.last().last = y;
        else
            runs.append({pixel, y, y});
    }
    QVERIFY(!runs.isEmpty());
    QVERIFY(runs.size() <= 3);
    for (int i = 0; i < runs.size(); ++i) {
        QVERIFY2(runs.at(i).last - runs.at(i).first + 1 >= 2 * ratio,
                 qPrintable(runs.at(i).colour.name()));
        if (i > 0)
            QVERIFY(runs.at(i).first - runs.at(i - 1).last - 1 >= ratio);
    }
    // What is drawn above the bars, beside the number.
    const auto plusShown = [&](const QImage &image) {
        for (int y = 0; y < runs.first().first - 1; ++y) {
            for (int column = 0; column < image.width(); ++column) {
                if (image.pixel(column, y) != one.pixel(column, y))
                    return true;
            }
        }
        return false;
    };
    QCOMPARE(plusShown(three), runs.size() < 3);
    QVERIFY(plusShown(four));
}

namespace {

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// A page answered at once (known ahead) and shown again with the same answer
// repaints none of its days; the cells a changed answer touches are repainted.
void TestDaysTable::unchangedCellsAreNotRepainted()
{
    DaysTable table(nullptr);
    table.resize(299, 158);
    EventList answer = calendarEvents({"11-13 A", "12 B", "20 -"});
    connect(&table, &DaysTable::requestEvents, &table, [&] { table.displayEvents(answer); });
    table.displayDate(QDate(2010, 5, 1));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // What is marked for repainting gets painted, and nothing else.
    const auto flush = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // The focus rests on the day shown (a change of focus repaints).
    dayCell(table, 5)->setFocus();
    flush();
    PaintCounter counter;
    for (int i = 0; i < 42; ++i)
        dayCell(table, i)->installEventFilter(&counter);

    table.displayDate(QDate(2010, 5, 1));
    table.displayEvents(answer);
    flush();
    QCOMPARE(counter.paints, 0);

    // Without calendar B on the 12th the row's marks need one lane only.
    answer = calendarEvents({"11-13 A", "20 -"});
    table.displayEvents(answer);
    flush();
    QCOMPARE(counter.paints, 3);

    counter.paints = 0;
    table.displayDate(QDate(2010, 6, 1));
    flush();
    QCOMPARE(counter.paints, 42);
}

QTEST_MAIN(TestDaysTable)
#include "tst_daystable.moc"
