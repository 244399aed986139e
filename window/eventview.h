#pragma once

#include <QDialog>

#include <functional>

#include "model/event.h"

class QFormLayout;
class QLabel;

// The whole of one event, beside the window: its title, its days and times
// in the locale's formats (and in the event's own zone where that differs),
// its calendar, place, meeting address, link, reminder, repetition and
// description. Everything the calendar wrote shows as plain text; only
// http(s) addresses are links, opened with the desktop's handler. A click
// elsewhere or Escape closes it.
class EventView : public QDialog
{
    Q_OBJECT

public:
    explicit EventView(QWidget *parent);
    ~EventView() override;

    // Shows `event` beside `anchor`, a rectangle in global coordinates,
    // inside its screen's work area.
    void display(const Event &event, const QRect &anchor);

    // Edit… and Remove… below the fields, each calling what it is given with
    // the event shown (and closing the view); without them the view only shows.
    void setActions(std::function<void(const Event &)> edit,
                    std::function<void(const Event &)> remove);

    // The texts shown, for the record: "when", "zone", "calendar", "location",
    // "meeting", "link", "reminder", "repeats", "description" (by object name).
    QString field(const QString &name) const;

    // The days and times of `event` in the locale's formats.
    static QString when(const Event &event, const QLocale &locale);
    // The same in the event's own zone, where its offset at the start differs
    // from the local one; empty otherwise.
    static QString inOwnZone(const Event &event, const QLocale &locale);
    // "10 minutes before", "at the start"...
    static QString reminder(qint64 secondsBefore);

private:
    void addRow(const QString &label, const QString &name, const QString &text, bool links);
    static void openLink(const QString &link);

    QLabel *title;
    QWidget *fields = nullptr;
    QFormLayout *form = nullptr;
    QWidget *buttons;
    Event shown;
    std::function<void(const Event &)> editing;
    std::function<void(const Event &)> removing;
};
