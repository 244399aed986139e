#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "model/event.h"
#include "model/eventchange.h"
#include "model/eventwrite.h"

class CalendarSet;
class EventForm;
class QWidget;

// What the window does to write events: the event form for a new event or
// an opened one (read only where the calendar cannot be written or someone
// else organised the event), the question before a removal and, for an
// occurrence of a series, which occurrences it is for; the write asked of
// the calendar set, and what its answer needs: the server's version beside
// the user's after a conflict, the calendar's words after a refusal. The
// last removal can be undone for a while.
class EventWriting : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventWriting)

public:
    EventWriting(QWidget *window, CalendarSet *set);
    ~EventWriting() override;

    // The form for a new event on `day`, open (not modal to the desktop).
    EventForm *newOn(const QDate &day);
    // The form on the event, open.
    EventForm *open(const Event &event);
    // Asks whether to remove the event (of a series: which occurrences), and does.
    void remove(const Event &event);

    // The last removal can still be undone: what it removed, else empty.
    QString undoText() const { return undone.title; }
    void undo();

    // How long a removal can be undone.
    static constexpr int undoMilliseconds = 60 * 1000;

signals:
    // undoText() changed.
    void undoChanged();
    // A calendar confirmed a write: its reminders may have changed.
    void written();

private:
    struct Sent
    {
        QString key;
        EventChange change;
    };
    void send(const QString &key, const EventChange &change);
    void answered(const EventWrite &result);
    void showConflict(const EventWrite &result, const Sent &sent);
    void tell(const QString &text);
    void forgetUndo();

    QPointer<QWidget> window;
    CalendarSet *set;
    QString lastUsed;
    QHash<quint64, Sent> sent;
    struct Removed
    {
        QString key;
        EventChange change;
        QString title;
    };
    Removed undone;
    QTimer undoTimer;
};
