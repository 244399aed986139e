#include <algorithm>

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>

#include "model/clock.h"
#include "window/textfit.h"
#include "window/token.h"

namespace {

const QColor boxGray(Qt::gray);

// A cell alone in a window of the given size, laid out and painted once.
struct Cell
{
    QWidget window;
    Token *token;

    explicit Cell(QSize size) : token(new Token(&window))
    {
        window.resize(size);
        token->setGeometry(QRect(QPoint(0, 0), size));
        token->setAlignment(Qt::AlignCenter);
    }
    QImage grab() { return token->grab().toImage(); }
};

bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Whether QLabel made itself a text document (it lives in a text control).
bool hasTextDocument(const QWidget *label)
{
    const QList<QObject *> children = label->findChildren<QObject *>();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QObject *child) { return child->inherits("QWidgetTextControl"); });
}

// The box outline is grey along the whole top edge of the cell, away from its rounded corners.
bool hasBoxOutline(const QImage &image)
{
    for (int x = 3; x < image.width() - 3; ++x) {
        if (image.pixelColor(x, 0) != boxGray || image.pixelColor(x, image.height() - 1) != boxGray)
            return false;
    }
    return true;
}

} // namespace

class TestToken : public QObject
{
    Q_OBJECT

private slots:
    void looks_data();
    void looks();
    void todayBoxPixels();
    void todayFollowsTheClock();
    void noBoxWithoutToday_data();
    void noBoxWithoutToday();
    void undatedEventsMarkNothing_data();
    void undatedEventsMarkNothing();
    void mousePassesToParent();
    void drawsAsALabel_data();
    void drawsAsALabel();
    void sizesAsALabel_data();
    void sizesAsALabel();
    void focusableDayKeepsNoTextDocument();
    void tooltipCountsEventsLeftOut();
    void tooltipNamesCalendars();
};

void TestToken::looks_data()
{
    QTest::addColumn<bool>("hasEvents");
    QTest::addColumn<bool>("inMonth");
    QTest::addColumn<bool>("today");
    QTest::addColumn<QString>("format");

    const QString todayBold(
        "<b><font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color></b>");
    const QString plain("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");
    const QString grey("<font size=\"4\" color=\"gray\" face=\"Verdana\">%1</font></color>");
    const QString boldMaroon(
        "<b><font size=\"4\" color=\"maroon\" face=\"Verdana\">%1</font></color></b>");
    const QString maroon("<font size=\"4\" color=\"maroon\" face=\"Verdana\">%1</font></color>");

    QTest::newRow("today in month") << false << true << true << todayBold;
    QTest::newRow("other day in month") << false << true << false << plain;
    QTest::newRow("today among neighbour days") << false << false << true << grey;
    QTest::newRow("neighbour day") << false << false << false << grey;
    QTest::newRow("events, today in month") << true << true << true << boldMaroon;
    QTest::newRow("events in month") << true << true << false << boldMaroon;
    QTest::newRow("events, today among neighbour days") << true << false << true << maroon;
    QTest::newRow("events on neighbour day") << true << false << false << maroon;
}

// The look follows events, then the month, then today; the box follows only the date.
void TestToken::looks()
{
    QFETCH(bool, hasEvents);
    QFETCH(bool, inMonth);
    QFETCH(bool, today);
    QFETCH(QString, format);

    // The first of a month also shows that day numbers carry no leading zero.
    const QDate date = today ? QDate::currentDate() : QDate(2010, 3, 1);
    const int month = inMonth ? date.month() : date.month() % 12 + 1;

    Cell cell(QSize(40, 20));
    cell.token->setToolTip(QStringLiteral("stale"));
    cell.token->setDay(date, month);
    QCOMPARE(cell.token->eventsToolTip(), QString());
    cell.token->updateText(hasEvents);

    QCOMPARE(cell.token->text(), format.arg(date.day()));
    QCOMPARE(hasBoxOutline(cell.grab()), today);
}

// Both the bold look and the box ask the program's clock, so a day change
// the clock reports moves them, whatever the system date is.
void TestToken::todayFollowsTheClock()
{
    const QDate newYear(2027, 1, 1);
    Cell cell(QSize(40, 20));
    Clock::set(QDateTime(newYear, QTime(0, 0, 5)));
    cell.token->setDay(newYear, 1);
    QVERIFY(cell.token->text().startsWith(QStringLiteral("<b>")));
    QVERIFY(hasBoxOutline(cell.grab()));

    Clock::set(QDateTime(newYear.addDays(1), QTime(0, 0, 5)));
    // The box goes at the next paint; the look when the table refreshes.
    QVERIFY(!hasBoxOutline(cell.grab()));
    cell.token->setDay(newYear, 1);
    QVERIFY(!cell.token->text().startsWith(QStringLiteral("<b>")));
    Clock::set(QDateTime());
}

void TestToken::todayBoxPixels()
{
    Cell cell(QSize(40, 20));
    cell.token->setDay(QDate::currentDate(), QDate::currentDate().month());
    cell.token->setText(QString()); // nothing drawn over the box
    const QImage image = cell.grab();
    const QColor background = cell.token->palette().color(QPalette::Window);

    // Outline of the rectangle (0, 0, 39, 19): the last column and row of the cell.
    for (int x = 2; x <= 37; ++x) {
        QCOMPARE(image.pixelColor(x, 0), boxGray);
        QCOMPARE(image.pixelColor(x, 19), boxGray);
    }
    for (int y = 2; y <= 17; ++y) {
        QCOMPARE(image.pixelColor(0, y), boxGray);
        QCOMPARE(image.pixelColor(39, y), boxGray);
    }
    QCOMPARE(image.pixelColor(0, 0), background);
    QCOMPARE(image.pixelColor(39, 19), background);

    // Inside, pale yellow at the top fading to grey, which it would reach only at y = 21.
    const QColor top(255, 255, 180);
    for (int y = 1; y <= 18; ++y) {
        const qreal t = (y + 0.5) / 21.0;
        const QColor expected(qRound(top.red() + t * (boxGray.red() - top.red())),
                              qRound(top.green() + t * (boxGray.green() - top.green())),
                              qRound(top.blue() + t * (boxGray.blue() - top.blue())));
        const QColor actual = image.pixelColor(20, y);
        QVERIFY2(near(actual, expected, 2), qPrintable(QStringLiteral("y=%1: %2 instead of %3")
                                                           .arg(y)
                                                           .arg(actual.name(), expected.name())));
    }
}

void TestToken::noBoxWithoutToday_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("null date, header text") << QDate();
    QTest::newRow("yesterday") << QDate::currentDate().addDays(-1);
    QTest::newRow("tomorrow") << QDate::currentDate().addDays(1);
}

void TestToken::noBoxWithoutToday()
{
    QFETCH(QDate, date);

    Cell cell(QSize(40, 20));
    if (date.isNull())
        cell.token->setText(QStringLiteral("Mon"));
    else
        cell.token->setDay(date, date.month());
    const QImage image = cell.grab();
    const QColor background = cell.token->palette().color(QPalette::Window);
    for (int x = 0; x < 40; ++x) {
        QCOMPARE(image.pixelColor(x, 0), background);
        QCOMPARE(image.pixelColor(x, 19), background);
    }
}

void TestToken::undatedEventsMarkNothing_data()
{
    QTest::addColumn<QDate>("day");
    QTest::newRow("cell without a day") << QDate();
    QTest::newRow("day cell") << QDate(2010, 5, 12);
}

void TestToken::undatedEventsMarkNothing()
{
    QFETCH(QDate, day);
    Token token(nullptr);
    token.setText(QStringLiteral("Mon"));
    if (day.isValid())
        token.setDay(day, day.month());
    const QString text = token.text();
    Event undated;
    undated.setDate(QDate());
    undated.setTitle(QStringLiteral("Nowhere"));

    token.setEvents(EventList{undated});

    QCOMPARE(token.text(), text);
    QCOMPARE(token.eventsToolTip(), QString());
}

void TestToken::drawsAsALabel_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QSize>("size");

    const QString plain("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");
    const QString bold(
        "<b><font size=\"4\" color=\"maroon\" face=\"Verdana\">%1</font></color></b>");
    QTest::newRow("day, odd height") << plain.arg(7) << QSize(37, 21);
    QTest::newRow("day, even height") << plain.arg(17) << QSize(38, 20);
    QTest::newRow("bold, wide") << bold.arg(31) << QSize(120, 26);
    QTest::newRow("wider than the cell") << bold.arg(QStringLiteral("Wednesday")) << QSize(30, 20);
    QTest::newRow("taller than the cell") << plain.arg(9) << QSize(37, 8);
    QTest::newRow("plain text") << QStringLiteral("12") << QSize(37, 20);
}

// A cell sizes and draws its text exactly as a label showing the same text,
// at its first showing and when the text comes back after another one.
void TestToken::drawsAsALabel()
{
    QFETCH(QString, markup);
    QFETCH(QSize, size);

    QLabel label(markup);
    label.setAlignment(Qt::AlignCenter);
    label.resize(size);
    const auto pixels = [](QWidget *widget) {
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage expected = pixels(&label);

    Cell cell(size);
    for (const QString &text : {markup, QStringLiteral("<b>other</b>"), markup}) {
        cell.token->setText(text);
        cell.grab();
    }
    QCOMPARE(cell.token->sizeHint(), label.sizeHint());
    QCOMPARE(cell.token->minimumSizeHint(), label.minimumSizeHint());
    QCOMPARE(pixels(cell.token), expected);
    // Without a text document of its own: the cache keeps the laid-out text.
    QVERIFY(!hasTextDocument(cell.token));

    // The same text in a cell of another width is laid out for that width.
    Cell wider(size + QSize(9, 0));
    wider.token->setText(markup);
    label.resize(size + QSize(9, 0));
    QCOMPARE(pixels(wider.token), pixels(&label));
}

void TestToken::sizesAsALabel_data()
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<double>("pointSize");

    const QString plain("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");
    const QString marked(
        "<b><font size=\"4\" color=\"maroon\" face=\"Verdana\">%1</font></color></b>");
    const QString caption("<font size=\"5\" color=\"black\" face=\"Verdana\">%1</font></color>");
    // The window's fonts at their smallest, as designed and enlarged.
    for (const double size : {7.2, 9.0, 22.5}) {
        QTest::addRow("plain, %g pt", size) << plain << size;
        QTest::addRow("bold, %g pt", size) << marked << size;
        QTest::addRow("caption, %g pt", size) << caption << size;
    }
}

// Day and week numbers are sized from their look's font rather than laid out
// one by one; they, and texts that take the long way, come out as QLabel
// sizes them, and fitting a text measures the same width.
void TestToken::sizesAsALabel()
{
    QFETCH(QString, look);
    QFETCH(double, pointSize);

    QFont font;
    font.setPointSizeF(pointSize);
    Cell cell(QSize(40, 20));
    cell.token->setFont(font);
    QLabel label;
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);

    QStringList texts;
    for (int n = 1; n <= 53; ++n)
        texts << QString::number(n);
    texts << QLocale(QLocale::Arabic, QLocale::Egypt).toString(27) << QStringLiteral("Wednesday")
          << QStringLiteral("1 &amp; 2")
          << QStringLiteral("12</font>3")
          // Plain text in other scripts, with fallback faces of their own lines.
          << QString::fromUtf8("水曜日") << QString::fromUtf8("الأربعاء")
          << QString::fromUtf8("Среда, 16 декабря") << QStringLiteral("Tue, Dec 15, 2026 9:41 AM")
          << QStringLiteral("Tue  Dec") << QStringLiteral(" Dec")
          << QString::fromUtf8("9:41\u202fAM");
    for (const QString &text : std::as_const(texts)) {
        const QString markup = look.arg(text);
        cell.token->setText(markup);
        label.setText(markup);
        QVERIFY2(cell.token->sizeHint() == label.sizeHint(), qPrintable(markup));
        QVERIFY2(TextFit::width(markup, font) == label.sizeHint().width(), qPrintable(markup));
    }
}

// A day takes the keyboard focus, which would make QLabel keep a text
// document for it, made anew at each change of its text and of the focus (a
// page change brings both).
void TestToken::focusableDayKeepsNoTextDocument()
{
    Cell cell(QSize(37, 20));
    cell.token->setFocusPolicy(Qt::TabFocus);
    const QDate day(2026, 12, 15);
    cell.token->setDay(day, 12);
    cell.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell.window));
    QVERIFY(!hasTextDocument(cell.token));
    Event event;
    event.setDate(day);
    event.setTitle(QStringLiteral("Dentist"));
    cell.token->setEvents(EventList{event});
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(cell.token, &focusIn);
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(cell.token, &focusOut);
    cell.token->setDay(day.addDays(1), 12);

    QCOMPARE(cell.token->focusPolicy(), Qt::TabFocus);
    QVERIFY(cell.token->text().contains(QLatin1String(">16<")));
    QVERIFY(!hasTextDocument(cell.token));
}

// The model lists a bounded number of events a day; the last one listed says how many more.
void TestToken::tooltipCountsEventsLeftOut()
{
    Cell cell(QSize(37, 20));
    const QDate day(2026, 12, 15);
    cell.token->setDay(day, 12);
    EventList events;
    for (const char *title : {"Standup", "Review"}) {
        Event event;
        event.setDate(day);
        event.setTitle(QLatin1String(title));
        events.append(event);
    }
    events.last().setMoreCount(48);
    cell.token->setEvents(events);
    const QString tip = cell.token->eventsToolTip();
    QVERIFY2(tip.contains(QLatin1String("Review")) && tip.contains(QLatin1String("and 48 more")),
             qPrintable(tip));
    QVERIFY(tip.indexOf(QLatin1String("Review")) < tip.indexOf(QLatin1String("and 48 more")));
    QVERIFY2(cell.token->spokenName().endsWith(QLatin1String("Standup, Review, and 48 more")),
             qPrintable(cell.token->spokenName()));

    events.last().setMoreCount(0);
    cell.token->setEvents(events);
    QVERIFY(!cell.token->eventsToolTip().contains(QLatin1String("more")));
}

// Merged from several calendars (in start order, as the set hands them), each
// event shows with its calendar's colour and name; "and N more" comes last.
void TestToken::tooltipNamesCalendars()
{
    Cell cell(QSize(37, 20));
    const QDate day(2026, 12, 15);
    cell.token->setDay(day, 12);
    EventList events;
    const auto add = [&](const char *title, const QTime &time, const char *calendar,
                         const QColor &colour) {
        Event event;
        event.setDate(day);
        event.setTitle(QLatin1String(title));
        event.setTime(time);
        event.setCalendarName(QLatin1String(calendar));
        event.setCalendarKey(QLatin1String(calendar));
        event.setColor(colour);
        events.append(event);
    };
    add("Fair", QTime(), "Club <&>", QColor(0x20, 0x90, 0x30));
    add("Gym", QTime(7, 30), "Club <&>", QColor(0x20, 0x90, 0x30));
    add("Standup", QTime(9, 0), "Work", QColor(0x20, 0x50, 0xc0));
    add("Review", QTime(14, 0), "Work", QColor(0x20, 0x50, 0xc0));
    events.last().setMoreCount(3);
    cell.token->setEvents(events);

    const QString tip = cell.token->eventsToolTip();
    QTextDocument shown;
    shown.setHtml(tip);
    QCOMPARE(shown.toPlainText().split(u'\n'),
             (QStringList{"Events:", QString::fromUtf8("\u25a0 Fair Club <&>"),
                          QString::fromUtf8("\u25a0 7:30 AM Gym Club <&>"),
                          QString::fromUtf8("\u25a0 9:00 AM Standup Work"),
                          QString::fromUtf8("\u25a0 2:00 PM Review Work"), "and 3 more"}));
    QStringList swatches;
    const QLatin1String colour("color=\"#");
    for (qsizetype at = tip.indexOf(colour); at >= 0; at = tip.indexOf(colour, at + 1))
        swatches << tip.mid(at + colour.size() - 1, 7);
    QCOMPARE(swatches, (QStringList{"#209030", "#209030", "#2050c0", "#2050c0"}));
    QCOMPARE(cell.token->spokenName(),
             QStringLiteral("Tuesday, December 15, 2026, 4 events: Fair (Club <&>), 7:30 AM Gym "
                            "(Club <&>), 9:00 AM Standup (Work), 2:00 PM Review (Work), and 3 "
                            "more"));

    // The tooltip Qt shows is the one made for the cell.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), cell.token->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(cell.token, &help);
    QCOMPARE(cell.token->toolTip(), tip);
}

namespace {

class Recorder : public QWidget
{
public:
    QList<QEvent::Type> seen;

protected:
    void mousePressEvent(QMouseEvent *event) override { record(event); }
    void mouseMoveEvent(QMouseEvent *event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { record(event); }

private:
    void record(QMouseEvent *event)
    {
        seen.append(event->type());
        event->accept();
    }
};

} // namespace

// Presses, drags and releases on a cell reach the window beneath, which moves the gadget.
void TestToken::mousePassesToParent()
{
    Recorder parent;
    parent.resize(100, 100);
    auto *token = new Token(&parent);
    token->setGeometry(10, 10, 40, 20);
    token->setAlignment(Qt::AlignCenter);
    token->setDay(QDate::currentDate(), QDate::currentDate().month());
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QTest::mousePress(token, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(token, QPoint(20, 10));
    QTest::mouseRelease(token, Qt::LeftButton, {}, QPoint(20, 10));

    const QList<QEvent::Type> expected{QEvent::MouseButtonPress, QEvent::MouseMove,
                                       QEvent::MouseButtonRelease};
    QCOMPARE(parent.seen, expected);
}

QTEST_MAIN(TestToken)
#include "tst_token.moc"
