#pragma once

#include <QFrame>
#include <QList>

#include "window/agenda.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// What comes next, in the day popup's look: the coming days that hold events,
// each under its name, an event going on now marked as such. It scrolls
// within the work area; Enter or a click on an event opens it, a click
// elsewhere or Escape closes it.
class AgendaPopup : public QFrame
{
    Q_OBJECT

public:
    explicit AgendaPopup(QWidget *parent);
    ~AgendaPopup() override;

    // Lists `days` and shows the popup beside `anchor`, a rectangle in global
    // coordinates, wholly inside the screen's work area.
    void showAgenda(const QList<Agenda::Day> &days, const QRect &anchor);

signals:
    void eventChosen(const Event &event);
    void hidden();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void choose(QTreeWidgetItem *item);

    QTreeWidget *tree;
    QLabel *empty;
    QList<Event> listed;
};
