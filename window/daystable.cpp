#include "window/daystable.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

#include "window/accessiblecell.h"
#include "model/clock.h"
#include "window/daypopup.h"
#include "window/focusring.h"
#include "window/textfit.h"
#include "window/token.h"

namespace {

const QLatin1String
    headerLook("<b><font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color></b>");

QString headerText(const QString &value)
{
    return QString(headerLook).arg(value, 0, QLatin1Char(' '));
}

// Days from `from` forward to the next `to`, 0 to 6.
int daysUntil(int from, int to)
{
    return (to - from + 7) % 7;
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

    for (int w = 1; w <= 7; ++w) {
        auto *header = new Token(this);
        header->setAlignment(Qt::AlignCenter);
        AccessibleCell::setRole(header, QAccessible::ColumnHeader);
        // Its names are fitted to the room it gets (fitDayNames), never the other way round.
        header->setMinimumWidth(1);
        // Keeps neighbouring day names apart when the columns are at their narrowest.
        header->setContentsMargins(2, 0, 2, 0);
        headerTokens.append(header);
        grid->addWidget(header, 0, w);
    }
    labelHeader();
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
            // Enter on a focused day lists its events.
            day->setFocusPolicy(Qt::TabFocus);
            day->installEventFilter(this);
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

    leaving = new QLabel(this);
    leaving->setObjectName(QStringLiteral("leavingGrid"));
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A picture of the days shown before, only while they slide away.
    leaving->setAccessibleName(tr("The page shown before"));
    leaving->hide();
}

void DaysTable::labelHeader()
{
    const QLocale locale = QLocale::system();
    for (int w = 0; w < headerTokens.size(); ++w)
        headerTokens.at(w)->setAccessibleName(
            locale.dayName(weekdayOfColumn(w), QLocale::LongFormat));
    fitDayNames();
}

void DaysTable::buildTransition()
{
    transition = new QSequentialAnimationGroup(this);

    // The old month leaves while the grid waits out of view: the layout would
    // otherwise put it back in its place at the next text change.
    auto *leave = new QParallelAnimationGroup;
    auto *out = new QPropertyAnimation(leaving, "geometry");
    out->setDuration(400);
    out->setEasingCurve(QEasingCurve::InQuad);
    leave->addAnimation(out);
    auto *wait = new QPropertyAnimation(gridWidget, "geometry");
    wait->setDuration(400);
    leave->addAnimation(wait);
    transition->addAnimation(leave);

    auto *in = new QPropertyAnimation(gridWidget, "geometry");
    in->setDuration(400);
    in->setEasingCurve(QEasingCurve::OutQuad);
    transition->addAnimation(in);

    // The layout gets the grid back: a resize during the slide would
    // otherwise leave it at the slide's old place and size.
    connect(transition, &QAbstractAnimation::finished, this, [this] {
        leaving->hide();
        leaving->clear();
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

int DaysTable::weekdayOfColumn(int column) const
{
    return (firstDayOfWeek - 1 + column) % 7 + 1;
}

void DaysTable::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The window scales its texts with its size.
    if (event->type() == QEvent::FontChange)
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
    // Seven columns of days, and the week numbers' when they are shown.
    const int columns = !weekTokens.isEmpty() && weekTokens.first()->isHidden() ? 7 : 8;
    const int room = width() / columns - 1;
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
    for (int w = 0; w < headerTokens.size(); ++w) {
        const QString text = headerText(locale.dayName(weekdayOfColumn(w), chosen));
        if (headerTokens.at(w)->text() != text)
            headerTokens.at(w)->setText(text);
    }
}

void DaysTable::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    if (day == firstDayOfWeek)
        return;
    firstDayOfWeek = day;
    labelHeader();
    if (shownDate.isValid())
        displayDate(shownDate);
}

void DaysTable::setWeekNumbersShown(bool shown)
{
    for (Token *week : std::as_const(weekTokens)) {
        if (week->isHidden() == shown)
            week->setVisible(shown);
    }
    fitDayNames();
}

void DaysTable::displayDate(QDate date)
{
    // Nothing sensible to show, and nothing worth asking the service for.
    if (!date.isValid())
        return;

    const QDate first(date.year(), date.month(), 1);
    const QDate firstDay = first.addDays(-daysUntil(firstDayOfWeek, first.dayOfWeek()));
    shownDate = date;
    firstShownDay = firstDay;
    shownEvents = EventList(); // clear() would allocate anew while the list is shared

    // ISO weeks run Monday to Sunday: a row that begins on another day takes
    // the week of its Thursday, which always lies in the row.
    const int toThursday = daysUntil(firstDayOfWeek, Qt::Thursday);
    for (int r = 1; r <= 6; ++r) {
        const int week = firstDay.addDays(7 * (r - 1) + toThursday).weekNumber();
        const QString number = QLocale::system().toString(week);
        weekTokens.at(r - 1)->setText(headerText(number));
        weekTokens.at(r - 1)->setAccessibleName(tr("Week %1").arg(number));
    }
    const quint64 number = ++shownNumber;
    for (int i = 0; i < dayTokens.size(); ++i)
        dayTokens.at(i)->setDay(firstDay.addDays(i), date.month(), false);
    // The day of the date shown is where the keyboard focus rests.
    focusDate = date;
    placeFocus();

    emit requestEvents(firstDay, firstDay.addDays(42));
    // A page known already was answered at once; the cells it left without
    // events, or all of them, take the plain look.
    const bool answered = answeredNumber == number;
    for (Token *day : std::as_const(dayTokens)) {
        if (!day->hasEvents())
            day->updateText(false);
        if (!answered)
            day->setMarks({}, 1, false);
    }
}

void DaysTable::setFocusDate(const QDate &date)
{
    focusDate = date;
    placeFocus();
}

QWidget *DaysTable::focusCell() const
{
    const qint64 index = firstShownDay.isValid() ? firstShownDay.daysTo(focusDate) : -1;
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
            return firstShownDay.addDays(i);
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
    // Each cell is handed its own day only, as a range of the shared list: a
    // page of a big calendar holds thousands of events, and every cell would
    // walk them all, or copy its own. The set hands them in start order, so
    // each day's are together and in the order the cell lists them.
    Q_ASSERT(std::is_sorted(std::as_const(events).cbegin(), std::as_const(events).cend(),
                            [](const Event &a, const Event &b) { return a.date() < b.date(); }));
    shownEvents = events;
    answeredNumber = shownNumber;
    QList<DayRange> days(dayTokens.size());
    if (firstShownDay.isValid()) {
        for (qsizetype i = 0; i < events.size(); ++i) {
            const QDate day = events.at(i).date();
            const qint64 index = day.isValid() ? firstShownDay.daysTo(day) : -1;
            if (index < 0 || index >= days.size())
                continue;
            if (days.at(index).count == 0)
                days[index].first = i;
            ++days[index].count;
        }
    }
    for (qsizetype i = 0; i < dayTokens.size(); ++i)
        dayTokens.at(i)->setEvents(shownEvents, days.at(i).first, days.at(i).count);
    for (int row = 0; row * 7 < dayTokens.size(); ++row)
        markRow(row, days);
}

// One calendar's marks over consecutive days of a week row, joined where one
// of its events goes on from each day to the next.
struct DaysTable::Run
{
    QString key;
    QColor color;
    int first;
    int last;
    bool fromBefore; // an event goes on from the day before `first`
    bool toAfter;    // and on to the day after `last`
    int lane = 0;
};

// Each run keeps its lane across the row, so joined marks meet; a lane is the
// first one free on all of its days, taken by the runs in the order they begin
// (the longer first). Runs past the third lane show as a "+".
void DaysTable::markRow(int row, const QList<DayRange> &days)
{
    constexpr int lanesShown = 3;
    std::vector<Run> runs;
    for (int column = 0; column < 7; ++column) {
        const int index = row * 7 + column;
        const QDate day = firstShownDay.addDays(index);
        const size_t before = runs.size();
        const DayRange &range = days.at(index);
        for (qsizetype i = range.first; i < range.first + range.count; ++i) {
            const Event &event = shownEvents.at(i);
            // One calendar alone is shown without colours, and so without marks.
            if (!event.color().isValid())
                continue;
            const bool fromBefore = event.spanFirst() < day;
            const bool toAfter = event.spanLast() > day;
            const auto same =
                std::find_if(runs.begin() + qsizetype(before), runs.end(),
                             [&](const Run &run) { return run.key == event.calendarKey(); });
            if (same != runs.end()) {
                same->fromBefore = same->fromBefore || fromBefore;
                same->toAfter = same->toAfter || toAfter;
                continue;
            }
            runs.push_back(
                Run{event.calendarKey(), event.color(), column, column, fromBefore, toAfter});
        }
        // Today's runs that go on from yesterday's of the same calendar join them.
        for (size_t i = before; i < runs.size();) {
            const auto open =
                std::find_if(runs.begin(), runs.begin() + qsizetype(before), [&](const Run &run) {
                    return run.key == runs[i].key && run.last == column - 1 && run.toAfter;
                });
            if (runs[i].fromBefore && open != runs.begin() + qsizetype(before)) {
                open->last = column;
                open->toAfter = runs[i].toAfter;
                runs.erase(runs.begin() + qsizetype(i));
            } else {
                ++i;
            }
        }
    }
    if (runs.empty()) {
        for (int column = 0; column < 7; ++column)
            dayTokens.at(row * 7 + column)->setMarks({}, 1, false);
        return;
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) {
        return a.first != b.first ? a.first < b.first : a.last - a.first > b.last - b.first;
    });
    std::vector<std::array<bool, 7>> taken;
    int lanes = 1;
    for (Run &run : runs) {
        const auto free = [&](size_t lane) {
            for (int column = run.first; column <= run.last; ++column) {
                if (taken[lane][size_t(column)])
                    return false;
            }
            return true;
        };
        size_t lane = 0;
        while (lane < taken.size() && !free(lane))
            ++lane;
        if (lane == taken.size())
            taken.push_back({});
        for (int column = run.first; column <= run.last; ++column)
            taken[lane][size_t(column)] = true;
        run.lane = int(lane);
        if (run.lane < lanesShown)
            lanes = std::max(lanes, run.lane + 1);
    }
    for (int column = 0; column < 7; ++column) {
        QList<Token::Mark> marks;
        bool more = false;
        for (const Run &run : runs) {
            if (column < run.first || column > run.last)
                continue;
            if (run.lane >= lanesShown) {
                more = true;
                continue;
            }
            Token::Mark mark;
            mark.color = run.color;
            mark.lane = run.lane;
            mark.previous = column > run.first ? Token::End::Joins
                            : run.fromBefore   ? Token::End::Beyond
                                               : Token::End::Here;
            mark.next = column < run.last ? Token::End::Joins
                        : run.toAfter     ? Token::End::Beyond
                                          : Token::End::Here;
            marks.append(mark);
        }
        std::sort(marks.begin(), marks.end(),
                  [](const Token::Mark &a, const Token::Mark &b) { return a.lane < b.lane; });
        dayTokens.at(row * 7 + column)->setMarks(marks, lanes, more);
    }
}

void DaysTable::setTodayHandler(std::function<void(const QRect &)> handler)
{
    todayHandler = std::move(handler);
}

void DaysTable::openDay(int index)
{
    if (todayHandler && index >= 0 && index < dayTokens.size() && firstShownDay.isValid() &&
        firstShownDay.addDays(index) == Clock::today()) {
        const Token *cell = dayTokens.at(index);
        todayHandler(QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size()));
        return;
    }
    showDayEvents(index);
}

void DaysTable::showDayEvents(int index)
{
    if (index < 0 || index >= dayTokens.size() || !firstShownDay.isValid())
        return;
    const QDate date = firstShownDay.addDays(index);
    EventList events;
    for (const Event &event : std::as_const(shownEvents)) {
        if (event.date() == date)
            events.append(event);
    }
    if (events.isEmpty())
        return;

    if (!popup) {
        popup = new DayPopup(this);
        popup->setObjectName(QStringLiteral("dayPopup"));
        connect(popup, &DayPopup::hidden, this, &DaysTable::dayEventsHidden);
        connect(popup, &DayPopup::newEventRequested, this, &DaysTable::newEventRequested);
        connect(popup, &DayPopup::eventActivated, this, &DaysTable::eventActivated);
        connect(popup, &DayPopup::eventRemoveRequested, this, &DaysTable::eventRemoveRequested);
        connect(popup, &DayPopup::undoRequested, this, &DaysTable::undoRequested);
    }
    popup->setUndo(undoText);
    const Token *cell = dayTokens.at(index);
    popup->showEvents(date, events, QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size()));
}

void DaysTable::setUndo(const QString &what)
{
    undoText = what;
    if (popup)
        popup->setUndo(what);
}

void DaysTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int day =
        event->button() == Qt::LeftButton ? dayIndexAt(event->position().toPoint()) : -1;
    if (day >= 0 && firstShownDay.isValid()) {
        pressedDay = -1;
        emit newEventRequested(firstShownDay.addDays(day));
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

int DaysTable::dayIndexAt(const QPoint &position) const
{
    for (QWidget *widget = childAt(position); widget; widget = widget->parentWidget()) {
        const qsizetype index = dayTokens.indexOf(static_cast<Token *>(widget));
        if (index >= 0)
            return int(index);
    }
    return -1;
}

// Presses and releases go on to the window, which drags; a release where the
// press was, without a drag between, is a click on the day.
void DaysTable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressedDay = dayIndexAt(event->position().toPoint());
        pressPosition = event->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void DaysTable::mouseMoveEvent(QMouseEvent *event)
{
    // Once a drag, always: coming back to the day does not make it a click.
    if ((event->buttons() & Qt::LeftButton) &&
        (event->globalPosition().toPoint() - pressPosition).manhattanLength() >=
            QApplication::startDragDistance())
        pressedDay = -1;
    QWidget::mouseMoveEvent(event);
}

void DaysTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && pressedDay >= 0) {
        const int day = pressedDay;
        pressedDay = -1;
        const QPoint moved = event->globalPosition().toPoint() - pressPosition;
        if (moved.manhattanLength() < QApplication::startDragDistance() &&
            dayIndexAt(event->position().toPoint()) == day)
            openDay(day);
    }
    QWidget::mouseReleaseEvent(event);
}

bool DaysTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const qsizetype index = dayTokens.indexOf(static_cast<Token *>(watched));
        if (index >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            openDay(int(index));
            return true;
        }
        const Qt::KeyboardModifiers modifiers =
            static_cast<QKeyEvent *>(event)->modifiers() & ~Qt::KeypadModifier;
        if (index >= 0 && firstShownDay.isValid() && modifiers == Qt::NoModifier &&
            (key == Qt::Key_N || key == Qt::Key_Insert)) {
            emit newEventRequested(firstShownDay.addDays(index));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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

// Called before the grid takes its new month: the picture taken here shows
// the old one leaving, while the grid itself waits out of view to come in.
// A slide asked for while another runs is dropped: taking the grid's geometry
// mid-flight would leave it off its place when the slide ends.
void DaysTable::slide(const QPoint &outOffset, const QPoint &inOffset)
{
    if (transition->state() == QAbstractAnimation::Running)
        return;

    const QRect start = gridWidget->geometry();
    // Without the window's background: only the cells leave, over the panel.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(start.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    gridWidget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    leaving->setPixmap(picture);
    leaving->setGeometry(start);
    leaving->raise();
    leaving->show();
    gridWidget->setGeometry(start.translated(inOffset));

    const auto unit = [](const QPoint &offset) {
        return QPoint((offset.x() > 0) - (offset.x() < 0), (offset.y() > 0) - (offset.y() < 0));
    };
    outDirection = unit(outOffset);
    inDirection = unit(inOffset);
    aimSlide(start);
    transition->start(QAbstractAnimation::KeepWhenStopped);
}

void DaysTable::aimSlide(const QRect &home)
{
    const QPoint outOffset(outDirection.x() * home.width(), outDirection.y() * home.height());
    const QPoint inOffset(inDirection.x() * home.width(), inDirection.y() * home.height());
    auto *leave = static_cast<QParallelAnimationGroup *>(transition->animationAt(0));
    auto *out = static_cast<QPropertyAnimation *>(leave->animationAt(0));
    auto *wait = static_cast<QPropertyAnimation *>(leave->animationAt(1));
    auto *in = static_cast<QPropertyAnimation *>(transition->animationAt(1));
    out->setStartValue(home);
    out->setEndValue(home.translated(outOffset));
    wait->setStartValue(home.translated(inOffset));
    wait->setEndValue(home.translated(inOffset));
    in->setStartValue(home.translated(inOffset));
    in->setEndValue(home);
}
