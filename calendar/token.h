#pragma once

#include <QDate>
#include <QLabel>

#include "gadget/richtextcache.h"
#include "model/event.h"

// One cell of the month grid: a centred rich-text label. Day cells know their
// date and the month on display and pick their look from that; the cell showing
// today paints a small box behind its text. Mouse input always passes on to the
// parent, so the window can be dragged by any cell.
class Token : public QLabel
{
    Q_OBJECT

public:
    explicit Token(QWidget *parent);
    ~Token() override;

    void setDay(const QDate &date, int month);
    void updateText(bool hasEvents);
    void setEvents(EventList events);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QDate date;
    int month = 0;
    // The cell's text is laid out once per process, not at every page: the
    // label only holds it, and the shared cache sizes and draws it.
    const RichTextCache::Use textCache;
};
