#include "calendar/daystable.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGridLayout>
#include <QLocale>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

#include "calendar/accessiblecell.h"
#include "calendar/focusring.h"
#include "calendar/textfit.h"
#include "calendar/token.h"

namespace {

const QLatin1String
    headerLook("<b><font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color></b>");

QString headerText(const QString &value)
{
    return QString(headerLook).arg(value, 0, QLatin1Char(' '));
}

} // namespace

DaysTable::DaysTable(QWidget *parent) : QWidget(parent)
{
    buildGrid();
    buildTransition();
}

DaysTable::~DaysTable()
{
    // The cells belong to gridWidget; the lists only point at them.
    headerTokens.clear();
    weekTokens.clear();
    dayTokens.clear();
}

void DaysTable::buildGrid()
{
    auto *vertical = new QVBoxLayout;
    auto *grid = new QGridLayout;
    gridWidget = new QWidget;
    vertical->addWidget(gridWidget, 0);

    const QLocale locale = QLocale::system();
    for (int w = 1; w <= 7; ++w) {
        auto *header = new Token(this);
        header->setAlignment(Qt::AlignCenter);
        header->setText(headerText(locale.dayName(w, QLocale::ShortFormat)));
        header->setAccessibleName(locale.dayName(w, QLocale::LongFormat));
        AccessibleCell::setRole(header, QAccessible::ColumnHeader);
        // Its names are fitted to the room it gets (fitDayNames), never the other way round.
        header->setMinimumWidth(1);
        headerTokens.append(header);
        grid->addWidget(header, 0, w);
    }
    for (int r = 1; r <= 6; ++r) {
        auto *week = new Token(this);
        week->setAlignment(Qt::AlignCenter);
        AccessibleCell::setRole(week, QAccessible::RowHeader);
        weekTokens.append(week);
        grid->addWidget(week, r, 0);
    }
    for (int r = 1; r <= 6; ++r) {
        for (int k = 1; k <= 7; ++k) {
            auto *day = new Token(this);
            day->setAlignment(Qt::AlignCenter);
            dayTokens.append(day);
            grid->addWidget(day, r, k);
        }
    }

    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(Qt::AlignCenter);
    gridWidget->setLayout(grid);

    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setAlignment(Qt::AlignCenter);
    setLayout(vertical);

    // Outside the layout: it lies over whichever cell has the focus.
    focusRing = new FocusRing(gridWidget);
}

void DaysTable::buildTransition()
{
    transition = new QSequentialAnimationGroup(this);

    auto *out = new QPropertyAnimation(gridWidget, "geometry");
    out->setDuration(400);
    out->setEasingCurve(QEasingCurve::InQuad);
    transition->addAnimation(out);

    auto *in = new QPropertyAnimation(gridWidget, "geometry");
    in->setDuration(400);
    in->setEasingCurve(QEasingCurve::OutQuad);
    transition->addAnimation(in);

    // The layout gets the grid back: a resize during the slide would
    // otherwise leave it at the slide's old place and size.
    connect(transition, &QAbstractAnimation::finished, this, [this] {
        layout()->invalidate();
        layout()->activate();
    });
}

void DaysTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout has just given the grid its new place; the running slide
    // carries on from and back to that one.
    if (transition->state() == QAbstractAnimation::Running)
        aimSlide(layout()->contentsRect());
    fitDayNames();
}

// The longest names for which all seven fit their column: whole names in a
// wide window, short ones as usual, single letters where even those run
// together (Arabic's short names are its whole names).
void DaysTable::fitDayNames()
{
    if (headerTokens.isEmpty())
        return;
    const QLocale locale = QLocale::system();
    const int room = width() / 8 - 1;
    const QFont font = headerTokens.first()->font();
    QLocale::FormatType chosen = QLocale::NarrowFormat;
    for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
        bool fits = true;
        for (int w = 1; w <= 7 && fits; ++w)
            fits = TextFit::width(headerText(locale.dayName(w, format)), font) <= room;
        if (fits) {
            chosen = format;
            break;
        }
    }
    for (int w = 1; w <= 7; ++w) {
        const QString text = headerText(locale.dayName(w, chosen));
        if (headerTokens.at(w - 1)->text() != text)
            headerTokens.at(w - 1)->setText(text);
    }
}

void DaysTable::displayDate(QDate date)
{
    // Nothing sensible to show, and nothing worth asking the service for.
    if (!date.isValid())
        return;

    const QDate first(date.year(), date.month(), 1);
    firstDay = first.addDays(1 - first.dayOfWeek());

    for (int r = 1; r <= 6; ++r) {
        const int week = firstDay.addDays(7 * (r - 1)).weekNumber();
        const QString number = QLocale::system().toString(week);
        weekTokens.at(r - 1)->setText(headerText(number));
        weekTokens.at(r - 1)->setAccessibleName(tr("Week %1").arg(number));
    }
    for (int i = 0; i < dayTokens.size(); ++i)
        dayTokens.at(i)->setDay(firstDay.addDays(i), date.month());
    // The day of the date shown is where the keyboard focus rests.
    focusDate = date;
    placeFocus();

    emit requestEvents(firstDay, firstDay.addDays(42));
}

void DaysTable::setFocusDate(const QDate &date)
{
    focusDate = date;
    placeFocus();
}

QWidget *DaysTable::focusCell() const
{
    const qint64 index = firstDay.isValid() ? firstDay.daysTo(focusDate) : -1;
    return index >= 0 && index < dayTokens.size() ? dayTokens.at(index) : nullptr;
}

void DaysTable::setKeyboardInUse(bool inUse)
{
    focusRing->setKeyboardInUse(inUse);
}

QDate DaysTable::dateOf(const QWidget *cell) const
{
    for (int i = 0; i < dayTokens.size(); ++i) {
        if (dayTokens.at(i) == cell)
            return firstDay.addDays(i);
    }
    return QDate();
}

void DaysTable::placeFocus()
{
    QWidget *cell = focusCell();
    if (!cell)
        return;
    const QWidget *focused = QApplication::focusWidget();
    const bool hadFocus = focused && (focused == this || isAncestorOf(focused));
    focusRing->setTarget(cell);
    if (hadFocus)
        cell->setFocus(Qt::OtherFocusReason);
}

void DaysTable::displayEvents(EventList events)
{
    for (Token *day : std::as_const(dayTokens))
        day->setEvents(events);
}

void DaysTable::slideLeft()
{
    const int w = gridWidget->width();
    slide(QPoint(-w, 0), QPoint(w, 0));
}

void DaysTable::slideRight()
{
    const int w = gridWidget->width();
    slide(QPoint(w, 0), QPoint(-w, 0));
}

void DaysTable::slideUp()
{
    const int h = gridWidget->height();
    slide(QPoint(0, -h), QPoint(0, h));
}

void DaysTable::slideDown()
{
    const int h = gridWidget->height();
    slide(QPoint(0, h), QPoint(0, -h));
}

// A slide asked for while another runs is dropped: taking the grid's geometry
// mid-flight would leave it off its place when the slide ends.
void DaysTable::slide(const QPoint &outOffset, const QPoint &inOffset)
{
    if (transition->state() == QAbstractAnimation::Running)
        return;

    const auto unit = [](const QPoint &offset) {
        return QPoint((offset.x() > 0) - (offset.x() < 0), (offset.y() > 0) - (offset.y() < 0));
    };
    outDirection = unit(outOffset);
    inDirection = unit(inOffset);
    aimSlide(gridWidget->geometry());
    transition->start(QAbstractAnimation::KeepWhenStopped);
}

void DaysTable::aimSlide(const QRect &home)
{
    const QPoint outOffset(outDirection.x() * home.width(), outDirection.y() * home.height());
    const QPoint inOffset(inDirection.x() * home.width(), inDirection.y() * home.height());
    auto *out = static_cast<QPropertyAnimation *>(transition->animationAt(0));
    auto *in = static_cast<QPropertyAnimation *>(transition->animationAt(1));
    out->setStartValue(home);
    out->setEndValue(home.translated(outOffset));
    in->setStartValue(home.translated(inOffset));
    in->setEndValue(home);
}
