#pragma once

#include <QDate>
#include <QFrame>

#include "model/event.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The events of one day in a small popup beside its cell: the time of a
// timed event (all-day ones first), the title and the calendar it is from.
// A click elsewhere or Escape closes it.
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

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *heading;
    // The rows scroll where the day holds more than the screen's height.
    QScrollArea *scroll;
    QVBoxLayout *layout;
};
