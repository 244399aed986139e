#include "window/token.h"

#include <QAccessible>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <vector>

#include "gadget/showntext.h"
#include "model/clock.h"
#include "model/timetext.h"

namespace {

const QLatin1String
    todayLook("<b><font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color></b>");
const QLatin1String
    plainLook("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");
const QLatin1String
    otherMonthLook("<font size=\"4\" color=\"gray\" face=\"Verdana\">%1</font></color>");
const QLatin1String
    eventsLook("<b><font size=\"4\" color=\"maroon\" face=\"Verdana\">%1</font></color></b>");
const QLatin1String
    otherMonthEventsLook("<font size=\"4\" color=\"maroon\" face=\"Verdana\">%1</font></color>");

// Followed by the first item.
const QLatin1String
    tipHeading("<font size=\"3\" color=\"black\" face=\"Verdana\"><b>%1</b></font><ul>");
const QLatin1String
    tipItem("<li><font size=\"3\" color=\"black\" face=\"Verdana\">%1</font></color></li>");
const QLatin1String tipEnd("</ul>");
// Before an item's title and after it, where several calendars are shown.
const QLatin1String tipSwatch("<font color=\"%1\">&#x25A0;</font>&nbsp;");
const QLatin1String tipCalendar(" <font color=\"gray\">%1</font>");

} // namespace

Token::Token(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_Hover);
    // The label holds the cell's markup but lays none of it out: as rich
    // text, QLabel would keep a text document for every cell and parse the
    // markup again at every change of text. The shared cache sizes and draws
    // each fragment, parsed once.
    setTextFormat(Qt::PlainText);
    resize(200, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

Token::~Token() = default;

void Token::setDay(const QDate &date, int month, bool look)
{
    this->date = date;
    this->month = month;
    // Not clear(): on a list still shared it would allocate room for as many again.
    pageEvents = EventList();
    dayCount = 0;
    if (look) {
        updateText(false);
        setMarks({}, 1, false);
    }
    textsChanged();
}

void Token::updateText(bool hasEvents)
{
    const bool inMonth = date.month() == month;
    QLatin1String look = otherMonthLook;
    if (hasEvents)
        look = inMonth ? eventsLook : otherMonthEventsLook;
    else if (inMonth)
        look = date == Clock::today() ? todayLook : plainLook;
    // QLabel keeps a text document for a label that takes the focus, as if
    // its text could be selected; a day's is only drawn, from the cache.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    // In the locale's digits: Arabic-Indic in Egypt, as on its clock line.
    setText(QString(look).arg(QLocale::system().toString(date.day()), 0, QLatin1Char(' ')));
    setFocusPolicy(policy);
}

void Token::setEvents(EventList events)
{
    // A cell without a day (a header, or before the first month is shown)
    // would otherwise match the events that carry no date.
    if (!date.isValid())
        events.clear();
    // The table hands each cell its own day; only another caller's list is
    // copied to drop the other days.
    const auto otherDay = [this](const Event &event) { return event.date() != date; };
    if (std::any_of(std::as_const(events).begin(), std::as_const(events).end(), otherDay))
        events.removeIf(otherDay);
    setEvents(events, 0, events.size());
}

void Token::setEvents(const EventList &page, qsizetype first, qsizetype count)
{
    if (count == 0 && dayCount == 0)
        return;
    pageEvents = count > 0 ? page : EventList();
    dayFirst = first;
    dayCount = count;
    // A day whose last event went takes the plain look at once.
    updateText(count > 0);
    textsChanged();
}

void Token::textsChanged()
{
    textsMade = false;
    if (!toolTip().isEmpty())
        setToolTip(QString());
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void Token::setMarks(const QList<Mark> &marks, int lanes, bool more)
{
    lanes = qBound(1, lanes, 3);
    if (marks == dayMarks && more == moreMarks && (marks.isEmpty() || lanes == markLanes))
        return;
    dayMarks = marks;
    markLanes = lanes;
    moreMarks = more;
    update();
}

QString Token::eventsToolTip() const
{
    if (textsMade)
        return tip;
    textsMade = true;
    tip.clear();
    name.clear();
    if (!date.isValid())
        return tip;
    const QLocale locale = QLocale::system();
    QString day = locale.toString(date, QLocale::LongFormat);
    if (date == Clock::today())
        day = tr("Today, %1").arg(day);
    if (dayCount == 0) {
        name = day;
        return tip;
    }

    QStringList titles;
    int more = 0; // events of the day the model left out of its list
    tip = QString(tipHeading).arg(tr("Events:").toHtmlEscaped());
    // In the order the calendar set merged them: all-day events first, then
    // by the time of day.
    for (qsizetype i = dayFirst; i < dayFirst + dayCount; ++i) {
        const Event &event = pageEvents.at(i);
        // Titles are plain text from the feed; escape them so they show as written.
        QString title = ShownText::plain(event.title(), ShownText::TitleLength);
        if (event.time().isValid())
            title = TimeText::shortTime(locale, event.time()) + QLatin1Char(' ') + title;
        if (event.isPending())
            title = tr("%1 (not yet saved)").arg(title);
        QString item = title.toHtmlEscaped();
        // The calendar is named where several are shown, each with its colour.
        if (event.color().isValid()) {
            item = QString(tipSwatch).arg(event.color().name()) + item;
            if (!event.calendarName().isEmpty()) {
                const QString calendar = ShownText::plain(event.calendarName());
                item += QString(tipCalendar).arg(calendar.toHtmlEscaped());
                title = tr("%1 (%2)").arg(title, calendar);
            }
        }
        titles.append(title);
        tip += QString(tipItem).arg(item, 0, QLatin1Char(' '));
        more += event.moreCount();
    }
    QString list = titles.join(QStringLiteral(", "));
    if (more > 0) {
        const QString rest = tr("and %n more", nullptr, more);
        tip += QString(tipItem).arg(rest.toHtmlEscaped(), 0, QLatin1Char(' '));
        list += QStringLiteral(", ") + rest;
    }
    tip += tipEnd;
    // Spoken, so the titles go in as they are.
    name = titles.size() == 1 ? tr("%1, 1 event: %2").arg(day, list)
                              : tr("%1, %n events: %2", nullptr, int(titles.size())).arg(day, list);
    return tip;
}

QString Token::spokenName() const
{
    if (!date.isValid())
        return accessibleName();
    eventsToolTip();
    return name;
}

bool Token::event(QEvent *event)
{
    // As at a change of text: QLabel makes a text document, at polish, for a
    // label that takes the focus, as if its text could be selected.
    if (event->type() == QEvent::Polish && focusPolicy() != Qt::NoFocus) {
        const Qt::FocusPolicy policy = focusPolicy();
        setFocusPolicy(Qt::NoFocus);
        const bool handled = QLabel::event(event);
        setFocusPolicy(policy);
        return handled;
    }
    if (event->type() == QEvent::ToolTip && date.isValid()) {
        const QString text = eventsToolTip();
        if (toolTip() != text)
            setToolTip(text);
    }
    return QLabel::event(event);
}

// The same hints QLabel computes for the text, from the cache: a page change
// replaces 48 texts and the grid's layout asks for all 55 hints again.
QSize Token::sizeHint() const
{
    return RichTextCache::showsMarkup(this) ? RichTextCache::labelSize(this) : QLabel::sizeHint();
}

QSize Token::minimumSizeHint() const
{
    // Without word wrap QLabel's minimum is its preferred size.
    return RichTextCache::showsMarkup(this) ? sizeHint() : QLabel::minimumSizeHint();
}

// QLabel sees the event first; QWidget's handler then marks it ignored, so Qt
// hands it on to the parents and the window can be dragged from any cell.
void Token::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    QWidget::mousePressEvent(event);
}

void Token::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    QWidget::mouseReleaseEvent(event);
}

void Token::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    QWidget::mouseMoveEvent(event);
}

// A cell has no selection or links to move the focus through, and the focus
// ring shows where it is. QLabel would make itself a text document at every
// change of focus, and a page change moves it.
void Token::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
}

void Token::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
}

void Token::paintEvent(QPaintEvent *event)
{
    if (date.isValid() && date == Clock::today()) {
        const QRect r = rect();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The gradient ends one pixel below the cell, so the bottom row is not yet full grey.
        QLinearGradient gradient(0, 0, 0, r.height() + 1);
        gradient.setColorAt(0, QColor(255, 255, 180));
        gradient.setColorAt(1, Qt::gray);
        painter.setBrush(gradient);
        painter.setPen(QPen(QBrush(Qt::gray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRoundedRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1), 2.0, 2.0,
                                Qt::AbsoluteSize);
        painter.end();
    }
    if (RichTextCache::showsMarkup(this))
        RichTextCache::drawLabel(this);
    else
        QLabel::paintEvent(event);
    if (!dayMarks.isEmpty() || moreMarks) {
        QPainter painter(this);
        paintMarks(painter);
    }
}

// The marks take the room between the number and the cell's bottom edge,
// measured from the number's own font, so they grow with the window; lanes
// and their thickness fall on whole device pixels. A lane is never thinner
// than two pixels, and stacked ones keep a pixel between them: where
// the room holds fewer lanes than the row has, the others go into the "+".
void Token::paintMarks(QPainter &painter) const
{
    QFont numberFont = font();
    // The look's <font size="4"> is the label's font enlarged by a fifth.
    if (numberFont.pointSizeF() > 0)
        numberFont.setPointSizeF(numberFont.pointSizeF() * 1.2);
    else
        numberFont.setPixelSize(qRound(numberFont.pixelSize() * 1.2));
    const QFontMetricsF metrics(numberFont);
    const QRectF area = contentsRect();
    const QSize textSize = RichTextCache::textSize(text(), font());
    const qreal textTop = area.top() + qMax((area.height() - textSize.height()) / 2, qreal(0));
    const qreal baseline = textTop + metrics.ascent();
    const qreal unit = metrics.capHeight() / 10;
    const qreal ratio = devicePixelRatioF();
    const auto device = [ratio](qreal logical) { return logical * ratio; };

    // Digits have no descenders: the room starts just below the baseline.
    const int top = qCeil(device(baseline) + qMax(qreal(1), device(0.6 * unit)));
    const int bottom = qFloor(device(height() - 0.2 * unit));
    const int room = qMax(2, bottom - top);
    const int thinnest = qMax(2, qRound(device(2)));
    const int space = qMax(qMax(1, qRound(device(1))), qRound(device(0.6 * unit)));
    // As many lanes as the room holds readably, at least one.
    const int fitting = qMax(1, (room + space) / (thinnest + space));
    const int lanes = qMin(markLanes, fitting);
    const int pitch = lanes > 1 ? (room + space) / lanes : room;
    const int gap = lanes > 1 ? space : 0;
    const int thickness =
        qMin(qMax(thinnest, qRound(device(3 * unit))), qMax(thinnest, pitch - gap));
    const qreal centre = area.center().x();
    const qreal halfWidth = 0.65 * metrics.capHeight();
    const bool mirrored = layoutDirection() == Qt::RightToLeft;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(rect());
    painter.setPen(Qt::NoPen);
    bool more = moreMarks;
    for (const Mark &mark : dayMarks) {
        if (mark.lane >= lanes) {
            more = true;
            continue;
        }
        const qreal y = (top + mark.lane * pitch) / ratio;
        const qreal t = thickness / ratio;
        const auto reach = [&](End end, bool towardsLeft) {
            if (end == End::Joins)
                return towardsLeft ? -t : width() + t; // past the edge, cut square by the clip
            if (end == End::Beyond)
                return towardsLeft ? unit : width() - unit;
            return towardsLeft ? centre - halfWidth : centre + halfWidth;
        };
        const qreal left = reach(mirrored ? mark.next : mark.previous, true);
        const qreal right = reach(mirrored ? mark.previous : mark.next, false);
        // A colour nearly as light as the window's yellow keeps an outline, or
        // it would melt into it.
        const QColor &c = mark.color;
        if (0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue() > 170)
            painter.setPen(QPen(c.darker(170), qMax(qreal(1) / ratio, t / 4)));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(mark.color);
        painter.drawRoundedRect(QRectF(left, y, right - left, t), t / 2, t / 2);
    }
    if (more) {
        // Beside the number, at its foot, within the cell: more calendars
        // than there are lanes.
        // Smaller where the cell leaves little room beside the number (the
        // digits' side bearing included), never below five pixels; its
        // strokes a third of it at most, on whole device pixels.
        const int widest = qMax(2, qRound(device(1.5 * unit)));
        const qreal beside = width() - centre - textSize.width() / 2.0 - widest / ratio + 1;
        const int sizePixels = qMax(
            qRound(device(5)), qMin(qMax(7, qRound(device(6 * unit))), qFloor(device(beside))));
        const qreal size = sizePixels / ratio;
        const qreal pen = qMax(1, qMin(widest, sizePixels / 3)) / ratio;
        const qreal reach = size / 2 + pen / 2;
        qreal x = centre + (mirrored ? -1 : 1) * (textSize.width() / 2.0 + unit + size / 2);
        x = qBound(reach, x, width() - reach);
        const qreal y = baseline - size / 2;
        painter.setPen(QPen(QColor(128, 0, 0), pen, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x - size / 2, y), QPointF(x + size / 2, y));
        painter.drawLine(QPointF(x, y - size / 2), QPointF(x, y + size / 2));
    }
    painter.restore();
}
