#pragma once

#include <QColor>
#include <QDate>
#include <QLabel>
#include <QList>

#include "gadget/richtextcache.h"
#include "model/event.h"

// One cell of the month grid: a centred rich-text label. Day cells know their
// date and the month on display and pick their look from that; the cell showing
// today paints a small box behind its text. Below a day's number it draws a
// mark in the colour of each calendar with events that day. Mouse input always
// passes on to the parent, so the window can be dragged by any cell.
class Token : public QLabel
{
    Q_OBJECT

public:
    // How a mark ends towards a neighbouring day: at the mark itself, at the
    // cell's edge where the neighbour's mark goes on, or short of the edge
    // where its event goes on beyond the week row.
    enum class End
    {
        Here,
        Joins,
        Beyond,
    };
    // One calendar's mark: its colour and lane (0 right under the number,
    // then downwards), and how it ends towards the day before and after.
    struct Mark
    {
        QColor color;
        int lane = 0;
        End previous = End::Here;
        End next = End::Here;

        bool operator==(const Mark &other) const
        {
            return color == other.color && lane == other.lane && previous == other.previous &&
                   next == other.next;
        }
        bool operator!=(const Mark &other) const { return !(*this == other); }
    };

    explicit Token(QWidget *parent);
    ~Token() override;

    // With `look` false the text and the marks stay as they are until the
    // events or updateText() say otherwise: an answer given at once then
    // repaints only the cells it changes.
    void setDay(const QDate &date, int month, bool look = true);
    bool hasEvents() const { return dayCount > 0; }
    void updateText(bool hasEvents);
    // The day's events in start order, as the calendar set gives them.
    void setEvents(EventList events);
    // The same for events page[first] to page[first + count - 1], all of them
    // on this cell's day: the page's list is shared, not copied.
    void setEvents(const EventList &page, qsizetype first, qsizetype count);
    // The marks under the number; `lanes` is how many the week row needs
    // (1 to 3), `more` adds a "+" for calendars left out.
    void setMarks(const QList<Mark> &marks, int lanes, bool more);
    QList<Mark> marks() const { return dayMarks; }
    bool hasMoreMarks() const { return moreMarks; }

    // The tooltip and the name a screen reader says, made when first asked
    // for: a page of a big calendar holds thousands of events, and few of its
    // cells are ever pointed at.
    QString eventsToolTip() const;
    QString spokenName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void textsChanged();
    void paintMarks(QPainter &painter) const;

    QDate date;
    int month = 0;
    EventList pageEvents;
    qsizetype dayFirst = 0;
    qsizetype dayCount = 0;
    QList<Mark> dayMarks;
    int markLanes = 1;
    bool moreMarks = false;
    mutable QString tip;
    mutable QString name;
    mutable bool textsMade = true;
    // The cell's text is laid out once per process, not at every page: the
    // label only holds it, and the shared cache sizes and draws it.
    const RichTextCache::Use textCache;
};
