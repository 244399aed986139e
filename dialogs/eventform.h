#pragma once

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include "model/eventdraft.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;

// The form for a new event or a change to one: title, calendar, all day or
// start and end, location, notes, repetition and reminder. It opens with the
// title focused, Enter accepts, and it refuses an empty title or an end
// before the start with a line below the form, keeping what was typed.
// Moving the start keeps the duration. Calendars Datewick cannot write are
// listed greyed with the reason; an event someone else organised is shown
// read only.
class EventForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventForm)

public:
    // A calendar offered; one with a reason is read only and cannot be chosen.
    struct CalendarChoice
    {
        QString key;
        QString name;
        QColor color;
        QString readOnlyReason;
    };
    // What a change to one occurrence of a repeating event applies to.
    enum class Scope
    {
        ThisOccurrence,
        AllOccurrences,
    };

    // The writable calendars are listed with `lastUsedKey` first.
    EventForm(const QList<CalendarChoice> &calendars, const QString &lastUsedKey,
              QWidget *parent = nullptr);

    // A new event on `day`: from the next full hour when `day` is today
    // (by `now`), else from 09:00, for an hour; no repetition, no reminder.
    static EventDraft newOn(const QDate &day, const QDateTime &now);

    // Fills the form; a calendar key not offered keeps the first writable one.
    void setDraft(const EventDraft &draft);
    EventDraft draft() const;

    // Shows the event without letting it be changed, `reason` above the form.
    void setReadOnly(const QString &reason);
    bool isReadOnly() const { return readOnly; }

    // Changing an occurrence of a repeating event: asks which ones it is for.
    void offerScope();
    Scope scope() const;

    // Whether any calendar can be written to; without one OK stays off.
    bool hasWritableCalendar() const;

    void accept() override;

private:
    void startMoved();
    // The times shown only for a timed event.
    void showTimes();
    void describeRepeats();
    void showProblem(const QString &text);
    QDateTime startTime() const;
    QDateTime endTime() const;

    QLabel *readOnlyLabel;
    QLineEdit *titleEdit;
    QComboBox *calendarBox;
    QCheckBox *allDayBox;
    QDateEdit *startDateEdit;
    QTimeEdit *startTimeEdit;
    QDateEdit *endDateEdit;
    QTimeEdit *endTimeEdit;
    QLineEdit *locationEdit;
    QPlainTextEdit *notesEdit;
    QComboBox *repeatBox;
    QComboBox *reminderBox;
    QComboBox *scopeBox;
    QLabel *scopeLabel;
    QLabel *problemLabel;
    QDialogButtonBox *buttonBox;
    // The start as it was before the user moved it, to keep the duration.
    QDateTime shownStart;
    bool readOnly = false;
};
