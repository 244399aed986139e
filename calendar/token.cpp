#include "calendar/token.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include "calendar/clock.h"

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

void Token::setDay(const QDate &date, int month)
{
    this->date = date;
    this->month = month;
    updateText(false);
    setToolTip(QLatin1String(""));
    setAccessibleName(QLocale::system().toString(date, QLocale::LongFormat));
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
    QString tip;
    QStringList titles;
    bool marked = false;
    int more = 0; // events of the day the model left out of its list
    // as_const: a non-const walk would detach the shared list and copy every event.
    for (const Event &event : std::as_const(events)) {
        // A cell without a day (a header, or before the first month is shown)
        // would otherwise match the events that carry no date.
        if (!date.isValid() || event.date() != date)
            continue;
        // Titles are plain text from the feed; escape them so they show as written.
        QString title = event.title();
        if (event.time().isValid())
            title = QLocale::system().toString(event.time(), QLocale::ShortFormat) +
                    QLatin1Char(' ') + title;
        titles.append(title);
        title = title.toHtmlEscaped();
        if (tip.isEmpty()) {
            tip = QString(tipHeading).arg(tr("Events:").toHtmlEscaped());
            marked = true;
        }
        tip += QString(tipItem).arg(title, 0, QLatin1Char(' '));
        more += event.moreCount();
    }
    const QString day = QLocale::system().toString(date, QLocale::LongFormat);
    QString list = titles.join(QStringLiteral(", "));
    if (more > 0) {
        const QString rest = tr("and %n more", nullptr, more);
        tip += QString(tipItem).arg(rest.toHtmlEscaped(), 0, QLatin1Char(' '));
        list += QStringLiteral(", ") + rest;
    }
    if (marked) {
        setToolTip(tip + tipEnd);
        updateText(true);
        // Spoken, so the titles go in as they are.
        setAccessibleName(
            titles.size() == 1
                ? tr("%1, 1 event: %2").arg(day, list)
                : tr("%1, %n events: %2", nullptr, int(titles.size())).arg(day, list));
    } else {
        if (date.isValid())
            setAccessibleName(day);
        setToolTip(QLatin1String(""));
    }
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
}
