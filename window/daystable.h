#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>

#include "model/event.h"

class FocusRing;
class DayPopup;
class QLabel;
class QPoint;
class QSequentialAnimationGroup;
class Token;

// The month grid: short day names on top, ISO week numbers on the left and six
// weeks of days from the first day of the week on or before the first of the
// month. It asks for the events of the 42 days it shows, marks the days that
// hold some and lists a day's events in a popup when the day is clicked.
class DaysTable : public QWidget
{
    Q_OBJECT

public:
    explicit DaysTable(QWidget *parent);
    ~DaysTable() override;

    void slideLeft();
    void slideRight();
    void slideUp();
    void slideDown();

    // The day the keyboard focus rests on, set by displayDate too; a day the
    // grid does not show leaves the focus where it is.
    void setFocusDate(const QDate &date);
    QWidget *focusCell() const;
    // The focus is drawn only while the keyboard is in use.
    void setKeyboardInUse(bool inUse);
    // The day a cell shows; null for any other widget.
    QDate dateOf(const QWidget *cell) const;
    // The weekday each row begins with (Monday unless told otherwise).
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    void setWeekNumbersShown(bool shown);
    // Opens the popup with the events of day cell `index` (0 to 41, row by
    // row); a day without events opens nothing.
    void showDayEvents(int index);
    // Where a click or Enter on today's cell goes instead of its popup (the
    // agenda): handed the cell, in global coordinates. None: the popup.
    // showDayEvents() always opens the popup.
    void setTodayHandler(std::function<void(const QRect &cell)> handler);
    // What the popup's "Undo" puts back; empty: nothing.
    void setUndo(const QString &what);

public slots:
    void displayDate(QDate date);
    // The page's events by day, each day's in start order (as the calendar
    // set merges them); the cells list them so.
    void displayEvents(EventList events);

signals:
    void requestEvents(const QDate &newStartDate, const QDate &newEndDate);
    // The day popup closed.
    void dayEventsHidden();
    // A new event on `date`: a double-click on its cell, n or Insert on the
    // focused day, or the popup's "New event…".
    void newEventRequested(const QDate &date);
    // An event of the popup opened (Enter, a click), or to be removed (Delete).
    void eventActivated(const Event &event);
    void eventRemoveRequested(const Event &event);
    void undoRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void labelHeader();
    // What a click or Enter on day cell `index` opens.
    void openDay(int index);
    int dayIndexAt(const QPoint &position) const;

    struct Run;
    // Where a day's events lie in the list shown.
    struct DayRange
    {
        qsizetype first = 0;
        qsizetype count = 0;
    };
    void markRow(int row, const QList<DayRange> &days);

    void buildGrid();
    void buildTransition();
    void slide(const QPoint &outOffset, const QPoint &inOffset);
    void placeFocus();
    void fitDayNames();
    // The weekday (1 is Monday) that header column `column` (0 to 6) names.
    int weekdayOfColumn(int column) const;
    void aimSlide(const QRect &home);

    QWidget *gridWidget = nullptr;
    QList<Token *> headerTokens;
    QList<Token *> weekTokens;
    QList<Token *> dayTokens;
    QSequentialAnimationGroup *transition = nullptr;
    FocusRing *focusRing = nullptr;
    QDate focusDate;
    // A picture of the grid as it was, sliding out while the new month comes in.
    QLabel *leaving = nullptr;
    DayPopup *popup = nullptr;
    std::function<void(const QRect &)> todayHandler;
    QString undoText;

    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
    QDate shownDate;
    QDate firstShownDay;
    EventList shownEvents;
    // Each page shown counts on; the one the last answer came for.
    quint64 shownNumber = 0;
    quint64 answeredNumber = 0;
    int pressedDay = -1;
    QPoint pressPosition;
    // The running slide's directions, as unit steps: where the grid leaves
    // to and where it comes back from.
    QPoint outDirection;
    QPoint inDirection;
};
