#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

#include "service/event.h"

class FocusRing;
class QPoint;
class QSequentialAnimationGroup;
class Token;

// The month grid: short day names on top, ISO week numbers on the left and six
// weeks of days from the Monday on or before the first of the month. It asks for
// the events of the 42 days it shows and marks the days that hold some.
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

public slots:
    void displayDate(QDate date);
    void displayEvents(EventList events);

signals:
    void requestEvents(const QDate &newStartDate, const QDate &newEndDate);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildGrid();
    void buildTransition();
    void slide(const QPoint &outOffset, const QPoint &inOffset);
    void placeFocus();
    void fitDayNames();
    void aimSlide(const QRect &home);

    QWidget *gridWidget = nullptr;
    QList<Token *> headerTokens;
    QList<Token *> weekTokens;
    QList<Token *> dayTokens;
    QSequentialAnimationGroup *transition = nullptr;
    FocusRing *focusRing = nullptr;
    QDate firstDay;
    QDate focusDate;
    // The running slide's directions, as unit steps: where the grid leaves
    // to and where it comes back from.
    QPoint outDirection;
    QPoint inDirection;
};
