#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class Button;
class QMenu;

// The window's top row: the month and year shown between the paging arrows.
// A click on the month or the year opens a menu to jump to another; the
// window decides what a choice does.
class CalendarHeader : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarHeader(QWidget *parent);

    // Names the month and year of `date` in the captions and for screen readers.
    void showDate(const QDate &date);

    // Sizes the row and its arrows for a text scale of the window: `grow`
    // (1 or more) for the row, `picture` pixels for the arrows' pictures.
    void applyScale(double grow, int picture);

    // Runs `measure` with the month caption at its widest (the longest month
    // name of the locale), then shows the month again.
    void withWidestMonth(const std::function<void()> &measure);

signals:
    void previousMonth();
    void nextMonth();
    // A month (1 to 12) or a year picked from the menus.
    void monthChosen(int month);
    void yearChosen(int year);
    void menuHidden();

private slots:
    // The month or year of the menu entry that sent it; without one, nothing.
    void pickMonth();
    void pickYear();

private:
    void showMonths();
    void showYears();

    Button *prevMonthButton;
    Button *monthButton;
    Button *yearButton;
    Button *nextMonthButton;
    QMenu *monthsMenu;
    QMenu *yearsMenu;
    QDate shown;
    // The side of the arrow pictures now shown.
    int pictureSize = 20;
};
