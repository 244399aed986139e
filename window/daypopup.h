#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QFrame>
#include <QRect>

#include "model/event.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The events of one day in a small popup beside its cell: the time of a
// timed event (all-day ones first), the title and the calendar it is from,
// and "not yet saved" beside a change the calendar has not confirmed. Each
// event's title takes the focus: Enter or a click opens it, Delete asks to
// remove it. "New event…" below makes one on the day, and "Undo" puts back
// the event removed last while it may. A click elsewhere or Escape closes it.
class DayPopup : public QFrame
{
    Q_OBJECT

public:
    explicit DayPopup(QWidget *parent);
    ~DayPopup() override;

    // Lists `events` (those of `date`, in the start order the calendar set
    // gives them) and shows the popup beside `cell`, a
    // rectangle in global coordinates, inside the screen's work area: a list
    // too long for it scrolls.
    void showEvents(const QDate &date, const EventList &events, const QRect &cell);
    // What "Undo" says; empty: no Undo.
    void setUndo(const QString &what);

signals:
    void hidden();
    void newEventRequested(const QDate &date);
    void eventActivated(const Event &event);
    void eventRemoveRequested(const Event &event);
    void undoRequested();

protected:
    void hideEvent(QHideEvent *event) override;
    // The second click of a double-click on the day's cell makes a new event.
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showUndo();

    QLabel *heading;
    // The rows scroll where the day holds more than the screen's height.
    QScrollArea *scroll;
    QVBoxLayout *layout;
    QWidget *actions;
    QPushButton *undoButton;
    QDate shownDate;
    EventList shownEvents;
    // The title labels, in the order of shownEvents.
    QList<QLabel *> titles;
    QString undoText;
    QRect originCell;
    QElapsedTimer shownFor;
};
