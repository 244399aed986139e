/*
 * A dialog that shows one event and lets the user create or change it. Data goes in through
 * setDraft() and comes out through draft(), with the widgets holding it in between; accept()
 * checks it before the dialog closes. shownStart remembers the start last seen, so that
 * startMoved() can work out the duration and move the end along; whatever changes the start by
 * another way has to refresh it. The repeat box is tied to EventDraft::Repeat by row number, the
 * reminder and calendar boxes by the data of their rows.
 */
#include "dialogs/eventform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "gadget/showntext.h"

namespace {

// An invalid colour gives an empty transparent icon of the same size, so that the names in the
// list stay aligned.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    if (color.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(color.darker(140));
        painter.setBrush(color);
        // The half-pixel inset puts the one-pixel outline on whole pixels: the rectangle runs from
        // 0.5 to 11.5 and the pen covers 0 to 12, just inside the pixmap.
        painter.drawRoundedRect(QRectF(0.5, 0.5, 11, 11), 2, 2);
    }
    return QIcon(pixmap);
}

// A date edit and a time edit side by side, in the locale's short formats.
QWidget *dateAndTime(QDateEdit *date, QTimeEdit *time, QWidget *parent)
{
    const QLocale locale;
    date->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
    date->setCalendarPopup(true);
    time->setDisplayFormat(locale.timeFormat(QLocale::ShortFormat));
    // The layout makes both edits children of this row. With equal stretch they share its width,
    // and when showTimes() hides the time, the date takes all of it.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(date, 1);
    layout->addWidget(time, 1);
    return row;
}

} // namespace

EventForm::EventForm(const QList<CalendarChoice> &calendars, const QString &lastUsedKey,
                     QWidget *parent)
    : QDialog(parent), readOnlyLabel(new QLabel(this)), titleEdit(new QLineEdit(this)),
      calendarBox(new QComboBox(this)), allDayBox(new QCheckBox(tr("&All day"), this)),
      startDateEdit(new QDateEdit(this)), startTimeEdit(new QTimeEdit(this)),
      endDateEdit(new QDateEdit(this)), endTimeEdit(new QTimeEdit(this)),
      locationEdit(new QLineEdit(this)), notesEdit(new QPlainTextEdit(this)),
      repeatBox(new QComboBox(this)), reminderBox(new QComboBox(this)),
      scopeBox(new QComboBox(this)), scopeLabel(new QLabel(tr("A&pplies to:"), this)),
      problemLabel(new QLabel(this)),
      buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Event"));

    // The reason is shown as plain text, so markup in it appears as characters.
    readOnlyLabel->setTextFormat(Qt::PlainText);
    readOnlyLabel->setWordWrap(true);
    readOnlyLabel->hide();

    titleEdit->setAccessibleName(tr("Title"));
    titleEdit->setPlaceholderText(tr("Dentist"));

    // Writable calendars first, the last one used before the others; those
    // that cannot be written follow, greyed, with the reason.
    QList<CalendarChoice> ordered;
    // Two passes keep the given order within each group. With A read only, B and C writable and C
    // used last, the result is C, B, A. A last used calendar that cannot be written gets no
    // preference.
    for (const CalendarChoice &choice : calendars) {
        if (!choice.readOnlyReason.isEmpty())
            continue;
        if (choice.key == lastUsedKey)
            ordered.prepend(choice);
        else
            ordered.append(choice);
    }
    for (const CalendarChoice &choice : calendars) {
        if (!choice.readOnlyReason.isEmpty())
            ordered.append(choice);
    }
    // A standard item model lets single rows be disabled, which hasWritableCalendar() and
    // setDraft() read back as the sign of a read-only calendar.
    auto *calendarModel = new QStandardItemModel(calendarBox);
    for (const CalendarChoice &choice : ordered) {
        // Names and reasons come from the calendar and its server.
        const QString name = ShownText::plain(choice.name);
        auto *item = new QStandardItem(swatch(choice.color), name);
        // The key, not the row or the name, identifies a calendar: setDraft() searches for it and
        // draft() returns it.
        item->setData(choice.key, Qt::UserRole);
        if (!choice.readOnlyReason.isEmpty()) {
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setText(tr("%1 (read only)").arg(name));
            item->setToolTip(ShownText::toolTip(
                {ShownText::plain(choice.readOnlyReason, ShownText::MessageLength)}));
            // The tooltip needs a mouse; this role gives the reason to assistive technology too.
            item->setData(choice.readOnlyReason, Qt::AccessibleDescriptionRole);
        }
        calendarModel->appendRow(item);
    }
    calendarBox->setModel(calendarModel);
    // Writable rows come first, so row 0 can be written if any can. Otherwise nothing is selected,
    // which accept() also checks.
    calendarBox->setCurrentIndex(hasWritableCalendar() ? 0 : -1);
    calendarBox->setAccessibleName(tr("Calendar"));

    allDayBox->setAccessibleName(tr("All day"));
    startDateEdit->setAccessibleName(tr("Start date"));
    startTimeEdit->setAccessibleName(tr("Start time"));
    endDateEdit->setAccessibleName(tr("End date"));
    endTimeEdit->setAccessibleName(tr("End time"));
    locationEdit->setAccessibleName(tr("Location"));
    notesEdit->setAccessibleName(tr("Notes"));
    // Tab moves on to the next field instead of being typed into the notes.
    notesEdit->setTabChangesFocus(true);
    // Room for four lines, the frame on both sides and 8 pixels more: a line spacing of 16 and a
    // frame of 1 give 64 + 2 + 8 = 74.
    notesEdit->setFixedHeight(notesEdit->fontMetrics().lineSpacing() * 4 +
                              2 * notesEdit->frameWidth() + 8);

    repeatBox->setAccessibleName(tr("Repeats"));
    // Placeholders for the rows that describeRepeats() names, which must exist first because
    // setItemText() does not create them. A row number is the value of EventDraft::Repeat, so
    // Other has to be the value right after these five, 5.
    for (int i = 0; i < 5; ++i)
        repeatBox->addItem(QString());

    reminderBox->setAccessibleName(tr("Reminder"));
    // The data of a row is the reminder in minutes before the start, so rows can be reordered
    // freely as long as None stays first, where setDraft() falls back to it.
    reminderBox->addItem(tr("None"), EventDraft::NoReminder);
    reminderBox->addItem(tr("At the start"), 0);
    reminderBox->addItem(tr("5 minutes before"), 5);
    reminderBox->addItem(tr("15 minutes before"), 15);
    reminderBox->addItem(tr("30 minutes before"), 30);
    reminderBox->addItem(tr("1 hour before"), 60);
    reminderBox->addItem(tr("1 day before"), 24 * 60);

    scopeBox->setAccessibleName(tr("Applies to"));
    // scope() relies on this order: row 1 is all occurrences.
    scopeBox->addItem(tr("This occurrence"));
    scopeBox->addItem(tr("All occurrences"));
    scopeLabel->setBuddy(scopeBox);
    scopeBox->hide();
    scopeLabel->hide();

    problemLabel->setTextFormat(Qt::PlainText);
    problemLabel->setWordWrap(true);
    problemLabel->setAccessibleName(tr("Problem"));
    problemLabel->hide();

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The order of the rows counts: the code below fetches Starts as row 3 and Ends as row 4,
    // counted from 0, so a row inserted above them shifts both numbers. Their fields are
    // containers of two edits, which is why their labels need a buddy set by hand.
    form->addRow(tr("&Title:"), titleEdit);
    form->addRow(tr("&Calendar:"), calendarBox);
    form->addRow(QString(), allDayBox);
    form->addRow(tr("&Starts:"), dateAndTime(startDateEdit, startTimeEdit, this));
    form->addRow(tr("&Ends:"), dateAndTime(endDateEdit, endTimeEdit, this));
    form->addRow(tr("&Location:"), locationEdit);
    form->addRow(tr("&Notes:"), notesEdit);
    form->addRow(tr("&Repeats:"), repeatBox);
    form->addRow(tr("Re&minder:"), reminderBox);
    form->addRow(scopeLabel, scopeBox);
    // The labels' mnemonics lead to the first control of their row.
    if (auto *label = qobject_cast<QLabel *>(
            form->labelForField(form->itemAt(3, QFormLayout::FieldRole)->widget())))
        label->setBuddy(startDateEdit);
    if (auto *label = qobject_cast<QLabel *>(
            form->labelForField(form->itemAt(4, QFormLayout::FieldRole)->widget())))
        label->setBuddy(endDateEdit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(readOnlyLabel);
    layout->addLayout(form);
    layout->addWidget(problemLabel);
    layout->addWidget(buttonBox);

    // The chain follows the form from top to bottom; a new field has to be linked in at its place.
    setTabOrder(titleEdit, calendarBox);
    setTabOrder(calendarBox, allDayBox);
    setTabOrder(allDayBox, startDateEdit);
    setTabOrder(startDateEdit, startTimeEdit);
    setTabOrder(startTimeEdit, endDateEdit);
    setTabOrder(endDateEdit, endTimeEdit);
    setTabOrder(endTimeEdit, locationEdit);
    setTabOrder(locationEdit, notesEdit);
    setTabOrder(notesEdit, repeatBox);
    setTabOrder(repeatBox, reminderBox);
    setTabOrder(reminderBox, scopeBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &EventForm::accept);
    // The Close button that setReadOnly() puts in has the reject role and arrives here as well.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &EventForm::reject);
    // These also fire when the code sets the start, not just when the user does, which setDraft()
    // has to reckon with.
    connect(startDateEdit, &QDateEdit::dateChanged, this, &EventForm::startMoved);
    connect(startTimeEdit, &QTimeEdit::timeChanged, this, &EventForm::startMoved);
    connect(allDayBox, &QCheckBox::toggled, this, [this] {
        // Comes first so that shownStart already fits the new state of the box when the end is
        // adjusted.
        showTimes();
        if (!allDayBox->isChecked() && endTime() <= startTime()) {
            // A day's event given a time: an hour from its start.
            const QDateTime end = startTime().addSecs(60 * 60);
            // Both parts are set because the hour may cross midnight: a start at 23:30 ends at
            // 00:30 on the next day.
            endDateEdit->setDate(end.date());
            endTimeEdit->setTime(end.time());
        }
    });

    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(hasWritableCalendar());
    // Gives the form a usable event for today until a caller sets another draft. It comes after
    // the boxes are filled, since setDraft() selects rows in them.
    setDraft(newOn(QDate::currentDate(), QDateTime::currentDateTime()));
    titleEdit->setFocus();
}

// Proposes an hour on the given day: 9:00 to 10:00, unless the day is today. At 14:20 today it
// gives 15:00 to 16:00, and at 23:40 it gives 23:00 to midnight, as 23 + 1 is capped at 23.
EventDraft EventForm::newOn(const QDate &day, const QDateTime &now)
{
    EventDraft draft;
    QTime from(9, 0);
    if (day == now.date()) {
        // The next full hour, or 23:00 late in the evening so that the hour fits the day.
        from = QTime(qMin(now.time().hour() + 1, 23), 0);
    }
    draft.start = QDateTime(day, from);
    draft.end = draft.start.addSecs(60 * 60);
    return draft;
}

void EventForm::setDraft(const EventDraft &draft)
{
    titleEdit->setText(draft.title);
    // An unknown key or a greyed row leaves the selection as it was.
    const int calendar = calendarBox->findData(draft.calendarKey, Qt::UserRole);
    if (calendar >= 0 &&
        (calendarBox->model()->flags(calendarBox->model()->index(calendar, 0)) & Qt::ItemIsEnabled))
        calendarBox->setCurrentIndex(calendar);
    // The start first, without moving the end along.
    shownStart = QDateTime();
    startDateEdit->setDate(draft.start.date());
    startTimeEdit->setTime(draft.start.time());
    // The end is set after the start, so whatever startMoved() did to it in between is overwritten
    // by the draft's own end.
    endDateEdit->setDate(draft.end.date());
    endTimeEdit->setTime(draft.end.time());
    shownStart = startTime();
    {
        // The toggled handler would change the end: a draft from 10:00 to 10:00, loaded while the
        // box was ticked, would come out ending at 11:00. showTimes() is therefore called directly
        // afterwards.
        const QSignalBlocker blocker(allDayBox);
        allDayBox->setChecked(draft.allDay);
    }
    showTimes();
    locationEdit->setText(draft.location);
    notesEdit->setPlainText(draft.notes);
    // What the form cannot show (every second week, an e-mail alarm) is
    // offered as it is, so that accepting the form keeps it.
    const int otherRepeat = int(EventDraft::Repeat::Other);
    // The extra row exists just while a draft needs it, so repeated calls neither pile it up nor
    // offer it for other events.
    if (draft.repeat == EventDraft::Repeat::Other && repeatBox->count() <= otherRepeat)
        repeatBox->addItem(tr("As set elsewhere"));
    else if (draft.repeat != EventDraft::Repeat::Other && repeatBox->count() > otherRepeat)
        repeatBox->removeItem(otherRepeat);
    // Called here too, because setting a date that is already shown emits no signal and so would
    // not refresh the texts.
    describeRepeats();
    repeatBox->setCurrentIndex(int(draft.repeat));
    const int otherReminder = reminderBox->findData(EventDraft::OtherReminder);
    if (draft.reminderMinutes == EventDraft::OtherReminder && otherReminder < 0)
        reminderBox->addItem(tr("As set elsewhere"), EventDraft::OtherReminder);
    else if (draft.reminderMinutes != EventDraft::OtherReminder && otherReminder >= 0)
        reminderBox->removeItem(otherReminder);
    // Minutes without a row, such as 10, select the first row, None. A draft has to carry
    // OtherReminder for such a reminder to be kept.
    const int reminder = reminderBox->findData(draft.reminderMinutes);
    reminderBox->setCurrentIndex(reminder >= 0 ? reminder : 0);
}

// Reads the widgets as they are, without checking; accept() does that. Title and location lose
// their outer spaces, while the notes are returned as typed.
EventDraft EventForm::draft() const
{
    EventDraft draft;
    draft.title = titleEdit->text().trimmed();
    draft.calendarKey = calendarBox->currentData(Qt::UserRole).toString();
    draft.allDay = allDayBox->isChecked();
    draft.start = startTime();
    draft.end = endTime();
    draft.location = locationEdit->text().trimmed();
    draft.notes = notesEdit->toPlainText();
    draft.repeat = EventDraft::Repeat(repeatBox->currentIndex());
    draft.reminderMinutes = reminderBox->currentData().toInt();
    return draft;
}

// For an all-day event the time counts as midnight. The hidden time edit keeps its value, which
// returns when the box is cleared.
QDateTime EventForm::startTime() const
{
    return QDateTime(startDateEdit->date(),
                     allDayBox->isChecked() ? QTime(0, 0) : startTimeEdit->time());
}

// The end date of an all-day event is its last day, not the day after: an event on 3 May alone
// starts and ends on 3 May at 0:00.
QDateTime EventForm::endTime() const
{
    return QDateTime(endDateEdit->date(),
                     allDayBox->isChecked() ? QTime(0, 0) : endTimeEdit->time());
}

// Turns the form into a view of the event; nothing here turns it back.
void EventForm::setReadOnly(const QString &reason)
{
    readOnly = true;
    readOnlyLabel->setText(reason);
    readOnlyLabel->show();
    for (QWidget *field :
         {static_cast<QWidget *>(calendarBox), static_cast<QWidget *>(allDayBox),
          static_cast<QWidget *>(startDateEdit), static_cast<QWidget *>(startTimeEdit),
          static_cast<QWidget *>(endDateEdit), static_cast<QWidget *>(endTimeEdit),
          static_cast<QWidget *>(repeatBox), static_cast<QWidget *>(reminderBox),
          static_cast<QWidget *>(scopeBox)})
        field->setEnabled(false);
    // Text fields become read-only instead of disabled, so that their text can still be selected
    // and copied.
    titleEdit->setReadOnly(true);
    locationEdit->setReadOnly(true);
    notesEdit->setReadOnly(true);
    // Replaces Ok and Cancel, so button(QDialogButtonBox::Ok) returns null from here on.
    buttonBox->setStandardButtons(QDialogButtonBox::Close);
}

void EventForm::offerScope()
{
    scopeLabel->show();
    scopeBox->show();
}

// Without offerScope() the hidden box stays on its first row, and the answer is ThisOccurrence.
EventForm::Scope EventForm::scope() const
{
    return scopeBox->currentIndex() == 1 ? Scope::AllOccurrences : Scope::ThisOccurrence;
}

// Goes by the flags the constructor set on the rows. An empty list of calendars gives false.
bool EventForm::hasWritableCalendar() const
{
    const QAbstractItemModel *model = calendarBox->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->flags(model->index(row, 0)) & Qt::ItemIsEnabled)
            return true;
    }
    return false;
}

// Closes the dialog as accepted if the checks pass. The first one that fails shows its message and
// returns, which leaves the form open with its contents.
void EventForm::accept()
{
    // A read-only form has nothing to save, so it reports a rejection even if accepted.
    if (readOnly) {
        QDialog::reject();
        return;
    }
    if (titleEdit->text().trimmed().isEmpty()) {
        showProblem(tr("Give the event a title."));
        titleEdit->setFocus();
        return;
    }
    if (!hasWritableCalendar() || calendarBox->currentIndex() < 0) {
        showProblem(tr("No calendar here can be written to."));
        return;
    }
    // Equal start and end are right for a one-day event without times, but not for a timed one:
    // 10:00 to 10:00 is refused.
    const bool endsBefore =
        allDayBox->isChecked() ? endTime() < startTime() : endTime() <= startTime();
    if (endsBefore) {
        showProblem(tr("The event must end after it starts."));
        endDateEdit->setFocus();
        return;
    }
    QDialog::accept();
}

// Moves the end by as much as the start moved. With 10:00 to 11:30 shown and the start set to
// 14:00, shownStart is still 10:00, the duration is 5400 seconds and the end becomes 15:30.
void EventForm::startMoved()
{
    const QDateTime start = startTime();
    // shownStart is invalid at the beginning of setDraft(); then there is no duration to keep and
    // the start is just remembered.
    if (shownStart.isValid() && start.isValid()) {
        // Keep the duration: the end follows the start.
        const qint64 duration = shownStart.secsTo(endTime());
        const QDateTime end = start.addSecs(duration);
        endDateEdit->setDate(end.date());
        // In an all-day event the computed time is not the user's, and writing it would lose the
        // time kept in the hidden edit.
        if (!allDayBox->isChecked())
            endTimeEdit->setTime(end.time());
    }
    shownStart = start;
    describeRepeats();
}

void EventForm::showTimes()
{
    const bool timed = !allDayBox->isChecked();
    startTimeEdit->setVisible(timed);
    endTimeEdit->setVisible(timed);
    // Ticking the box changes startTime() to midnight without the edits changing. With 10:00 left
    // in shownStart, moving a day's event from 3 to 4 May would count a duration of minus ten
    // hours and leave the end on 3 May.
    shownStart = startTime();
}

// Names the five fixed rows after the start date, so it has to run whenever that date changes. The
// row for a repeat set elsewhere keeps its own text.
void EventForm::describeRepeats()
{
    const QLocale locale;
    const QDate start = startDateEdit->date();
    repeatBox->setItemText(int(EventDraft::Repeat::Never), tr("Never"));
    repeatBox->setItemText(int(EventDraft::Repeat::Daily), tr("Every day"));
    repeatBox->setItemText(int(EventDraft::Repeat::Weekly),
                           tr("Every week on %1").arg(locale.dayName(start.dayOfWeek())));
    repeatBox->setItemText(int(EventDraft::Repeat::Monthly),
                           tr("Every month on day %1").arg(locale.toString(start.day())));
    // The date pattern is translatable, so that a language can put the day before the month.
    repeatBox->setItemText(
        int(EventDraft::Repeat::Yearly),
        tr("Every year on %1").arg(locale.toString(start, tr("MMMM d", "day of a yearly event"))));
}

// Replaces an earlier message, so one problem is shown at a time.
void EventForm::showProblem(const QString &text)
{
    problemLabel->setText(text);
    problemLabel->show();
}
