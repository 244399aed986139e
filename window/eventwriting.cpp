/*
 * Lets the user create, change, remove and restore events, and follows each write to its end.
 * newOn(), open() and remove() show a dialog without waiting for it; once confirmed, an
 * EventChange goes through send() to the calendar set under a new number. The set's answers reach
 * answered(), which finds the change in sent by that number; the entry stays until the write is
 * done or has failed. Removing a whole event can also fill undone, which undo() sends back as a
 * new event until the timer or a failed removal clears it.
 */
#include "window/eventwriting.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "calendars/calendarset.h"
#include "dialogs/eventform.h"
#include "model/clock.h"

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Titles and notes come from the calendar as written: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

QList<EventForm::CalendarChoice> choicesOf(const QList<CalendarSet::Writable> &calendars)
{
    QList<EventForm::CalendarChoice> choices;
    for (const CalendarSet::Writable &calendar : calendars)
        choices.append({calendar.key, calendar.name, calendar.color, calendar.readOnlyReason});
    return choices;
}

} // namespace

EventWriting::EventWriting(QWidget *parentWindow, CalendarSet *calendarSet)
    : QObject(parentWindow), window(parentWindow), set(calendarSet)
{
    undoTimer.setSingleShot(true);
    undoTimer.setInterval(undoMilliseconds);
    connect(&undoTimer, &QTimer::timeout, this, &EventWriting::forgetUndo);
    connect(set, &EventSource::written, this, &EventWriting::answered);
}

EventWriting::~EventWriting() = default;

// The form is returned while still open and deletes itself when closed, so a caller may use the
// pointer only until then. Accepting stores the chosen calendar in lastUsed, and the next new
// event starts in it.
EventForm *EventWriting::newOn(const QDate &day)
{
    auto *form = new EventForm(choicesOf(set->writableCalendars()), lastUsed, window);
    form->setObjectName(QStringLiteral("eventForm"));
    form->setAttribute(Qt::WA_DeleteOnClose);
    EventDraft draft = EventForm::newOn(day, Clock::now());
    draft.calendarKey = lastUsed;
    form->setDraft(draft);
    connect(form, &QDialog::accepted, this, [this, form] {
        EventChange change;
        change.kind = EventChange::Kind::Create;
        change.draft = form->draft();
        lastUsed = change.draft.calendarKey;
        send(change.draft.calendarKey, change);
    });
    form->open();
    return form;
}

EventForm *EventWriting::open(const Event &event)
{
    const QString key = event.calendarKey();
    const bool series = event.occurrence().isValid();
    const std::optional<EventDraft> before = set->draftOf(key, event.uid(), event.occurrence());
    // A change stays in its calendar: that one is offered alone.
    QList<CalendarSet::Writable> calendars;
    for (const CalendarSet::Writable &calendar : set->writableCalendars()) {
        if (calendar.key == key)
            calendars.append(calendar);
    }
    if (calendars.isEmpty())
        calendars.append({key, event.calendarName(), event.color(), set->writeProblem(key)});
    auto *form = new EventForm(choicesOf(calendars), key, window);
    form->setObjectName(QStringLiteral("eventForm"));
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!before) {
        // What the grid knows of it, to look at.
        EventDraft shown;
        shown.title = event.title();
        shown.calendarKey = key;
        // Whole days run from midnight of the first day to midnight of the last, so end names the
        // last day itself: an event on Monday and Tuesday ends at Tuesday 0:00. showConflict()
        // reads all-day drafts the same way.
        shown.allDay = !event.time().isValid();
        shown.start = QDateTime(event.spanFirst(), shown.allDay ? QTime(0, 0) : event.time());
        shown.end =
            shown.allDay ? QDateTime(event.spanLast(), QTime(0, 0)) : shown.start.addSecs(60 * 60);
        form->setDraft(shown);
        form->setReadOnly(event.uid().isEmpty() || !set->writeProblem(key).isEmpty()
                              ? set->writeProblem(key)
                              : tr("Datewick has not read this event from its calendar yet: it "
                                   "can be changed once the calendar has been updated."));
        // Returns before accepted is connected, so closing this form writes nothing.
        form->open();
        return form;
    }
    form->setDraft(*before);
    // The order decides which reason is shown: an invitation first, then a calendar that can't be
    // written. The choice between one occurrence and all is offered only when neither applies and
    // the event repeats.
    if (set->isOrganisedByOthers(key, event.uid()))
        form->setReadOnly(tr("Invitations are answered in your mail calendar."));
    else if (const QString why = set->writeProblem(key); !why.isEmpty())
        form->setReadOnly(why);
    else if (series)
        form->offerScope();
    const QString uid = event.uid();
    const QDateTime occurrence = event.occurrence();
    // Runs after open() has returned, so it works on copies of the key, the ids and the draft, not
    // on the event reference.
    connect(form, &QDialog::accepted, this, [this, form, key, uid, occurrence, before] {
        if (form->isReadOnly())
            return;
        EventDraft after = form->draft();
        after.calendarKey = key;
        EventChange change;
        change.uid = uid;
        if (!occurrence.isValid()) {
            change.kind = EventChange::Kind::Change;
            change.before = *before;
            change.draft = after;
        } else if (form->scope() == EventForm::Scope::ThisOccurrence) {
            change.kind = EventChange::Kind::ChangeOccurrence;
            change.occurrence = occurrence;
            change.before = *before;
            change.draft = after;
        } else {
            // The whole series: what was changed on the occurrence, and its
            // times moved by as much as the occurrence's were.
            const std::optional<EventDraft> whole = set->draftOf(key, uid, QDateTime());
            // The series is read when the form is accepted, not when it was opened, so it may have
            // gone in between; then nothing is sent.
            if (!whole) {
                tell(tr("The series of this event is no longer in its calendar."));
                return;
            }
            // Starting from the whole series keeps whatever is not assigned below as the series
            // has it. The start and end can't simply be copied like the title: they are the
            // occurrence's, and would move the beginning of the series to that day.
            EventDraft seriesAfter = *whole;
            seriesAfter.title = after.title;
            seriesAfter.location = after.location;
            seriesAfter.notes = after.notes;
            seriesAfter.allDay = after.allDay;
            seriesAfter.repeat = after.repeat;
            seriesAfter.reminderMinutes = after.reminderMinutes;
            // moved is the shift of the start; longer is negative when the event grew. An
            // occurrence changed from 10:00–11:00 to 10:30–12:00 has moved 1800 and longer 3600 -
            // 5400 = -1800, so the series starts 1800 seconds later and ends 1800 + 1800 = 3600
            // later: its end at 11:00 becomes 12:00 too.
            const qint64 moved = before->start.secsTo(after.start);
            const qint64 longer = before->start.secsTo(before->end) - after.start.secsTo(after.end);
            seriesAfter.start = whole->start.addSecs(moved);
            seriesAfter.end = whole->end.addSecs(moved - longer);
            change.kind = EventChange::Kind::Change;
            change.before = *whole;
            change.draft = seriesAfter;
        }
        send(key, change);
    });
    form->open();
    return form;
}

// Refuses with a message, before asking anything, when the calendar can't be written, the event is
// someone else's invitation or its draft is not known. Otherwise the change is sent once a button
// is clicked.
void EventWriting::remove(const Event &event)
{
    const QString key = event.calendarKey();
    const bool series = event.occurrence().isValid();
    if (const QString why = set->writeProblem(key); !why.isEmpty()) {
        tell(why);
        return;
    }
    if (set->isOrganisedByOthers(key, event.uid())) {
        tell(tr("Invitations are answered in your mail calendar."));
        return;
    }
    const std::optional<EventDraft> occurrenceDraft =
        set->draftOf(key, event.uid(), event.occurrence());
    // A series is read twice, as the clicked occurrence and as a whole, because the answer decides
    // which of them the change carries as before. A single event uses one draft for both.
    const std::optional<EventDraft> whole =
        series ? set->draftOf(key, event.uid(), QDateTime()) : occurrenceDraft;
    if (!occurrenceDraft || !whole) {
        tell(tr("Datewick has not read this event from its calendar yet: it can be removed once "
                "the calendar has been updated."));
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Question, tr("Remove event"),
                                series ? tr("“%1” repeats. Remove this occurrence only, or all "
                                            "of them?")
                                             .arg(event.title())
                                       : tr("Remove “%1”?").arg(event.title()),
                                QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("removeQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *one = nullptr;
    QPushButton *all = nullptr;
    if (series) {
        one = box->addButton(tr("This &occurrence"), QMessageBox::AcceptRole);
        all = box->addButton(tr("&All occurrences"), QMessageBox::DestructiveRole);
    } else {
        all = box->addButton(tr("&Remove"), QMessageBox::AcceptRole);
    }
    box->addButton(QMessageBox::Cancel);
    // With Cancel as the default, Enter pressed without reading removes nothing.
    box->setDefaultButton(QMessageBox::Cancel);
    const QString uid = event.uid();
    const QDateTime occurrence = event.occurrence();
    const QString title = event.title();
    connect(box, &QMessageBox::buttonClicked, this,
            [this, box, one, all, key, uid, occurrence, title, occurrenceDraft,
             whole](QAbstractButton *clicked) {
                Q_UNUSED(box);
                EventChange change;
                change.uid = uid;
                // one is null for an event that does not repeat, where the only removing button is
                // all.
                if (one && clicked == one) {
                    change.kind = EventChange::Kind::RemoveOccurrence;
                    change.occurrence = occurrence;
                    change.before = *occurrenceDraft;
                } else if (clicked == all) {
                    change.kind = EventChange::Kind::Remove;
                    change.before = *whole;
                } else {
                    return;
                }
                send(key, change);
                // What the form can show comes back with Undo: a rule it cannot
                // show would not, so such a series is not offered it.
                if (change.kind == EventChange::Kind::Remove &&
                    whole->repeat != EventDraft::Repeat::Other) {
                    // Undo is a new event made from the removed draft under the same uid. There is
                    // room for one: a later removal replaces it, and start() begins the waiting
                    // time anew.
                    undone.key = key;
                    undone.change = EventChange();
                    undone.change.kind = EventChange::Kind::Create;
                    undone.change.uid = uid;
                    undone.change.draft = *whole;
                    if (undone.change.draft.reminderMinutes == EventDraft::OtherReminder)
                        undone.change.draft.reminderMinutes = EventDraft::NoReminder;
                    undone.title = title.isEmpty() ? tr("the event") : title;
                    undoTimer.start();
                    emit undoChanged();
                }
            });
    box->open();
}

void EventWriting::undo()
{
    if (undone.key.isEmpty())
        return;
    // Copied first, because forgetUndo() empties undone. Clearing before sending means a second
    // call finds nothing to restore twice.
    const Removed back = undone;
    forgetUndo();
    send(back.key, back.change);
}

// An empty key means there is nothing to undo. Called by the timer, by undo() and after a failed
// removal; undoChanged() is emitted only when there was an offer to withdraw.
void EventWriting::forgetUndo()
{
    undoTimer.stop();
    const bool had = !undone.key.isEmpty();
    undone = Removed();
    if (had)
        emit undoChanged();
}

void EventWriting::send(const QString &key, const EventChange &change)
{
    const quint64 number = set->nextWriteNumber();
    // Noted before write() is called, so that an answer given during the call already finds its
    // entry.
    sent.insert(number, {key, change});
    set->write(key, change, number);
}

void EventWriting::answered(const EventWrite &result)
{
    const auto found = sent.find(result.number);
    // A number not in sent belongs to a write that was not sent from here or is already settled.
    if (found == sent.end())
        return;
    // A copy, since erasing found below would leave a reference to its value dangling.
    const Sent write = found.value();
    switch (result.status) {
    case EventWrite::Status::Done:
        sent.erase(found);
        emit written();
        return;
    // The entry stays for a later answer with the same number. So it does after a conflict, where
    // resolve() is called with that number.
    case EventWrite::Status::Waiting:
        return;
    case EventWrite::Status::Conflict:
        showConflict(result, write);
        return;
    case EventWrite::Status::Failed:
        break;
    }
    sent.erase(found);
    // A failed removal has no event to bring back, so the offer to undo goes too. Comparing uids
    // leaves the offer alone when it belongs to another event.
    if (write.change.kind == EventChange::Kind::Remove && undone.change.uid == write.change.uid)
        forgetUndo();
    tell(result.problem.isEmpty() ? tr("The event was not saved.")
                                  : tr("The event was not saved: %1").arg(result.problem));
}

void EventWriting::showConflict(const EventWrite &result, const Sent &write)
{
    const QLocale locale;
    const auto describe = [&locale](const EventDraft &draft) {
        QStringList lines{draft.title};
        if (draft.allDay) {
            lines << (draft.end.date() > draft.start.date()
                          ? tr("%1 to %2")
                                .arg(locale.toString(draft.start.date(), QLocale::ShortFormat),
                                     locale.toString(draft.end.date(), QLocale::ShortFormat))
                          : locale.toString(draft.start.date(), QLocale::ShortFormat));
        } else {
            lines << tr("%1 to %2")
                         .arg(locale.toString(draft.start, QLocale::ShortFormat),
                              locale.toString(draft.end, QLocale::ShortFormat));
        }
        if (!draft.location.isEmpty())
            lines << draft.location;
        if (!draft.notes.isEmpty())
            lines << draft.notes;
        return lines.join(QLatin1Char('\n'));
    };
    const bool removal = write.change.kind == EventChange::Kind::Remove ||
                         write.change.kind == EventChange::Kind::RemoveOccurrence;
    // A new event has no earlier title, so the draft's is used; a removal carries its title in
    // before.
    const QString title =
        write.change.before.title.isEmpty() ? write.change.draft.title : write.change.before.title;
    auto *dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("conflictDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Changed meanwhile"));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(plainLabel(
        result.serverRemoved
            ? tr("Someone else removed “%1” from the calendar meanwhile.").arg(title)
            : tr("Someone else changed “%1” meanwhile. Nothing has been written over: choose "
                 "which version stays.")
                  .arg(title),
        dialog));
    auto *sides = new QGridLayout;
    QLabel *theirsHeading = plainLabel(tr("In the calendar now:"), dialog);
    QLabel *mineHeading = plainLabel(tr("Yours:"), dialog);
    QFont bold = theirsHeading->font();
    bold.setBold(true);
    theirsHeading->setFont(bold);
    mineHeading->setFont(bold);
    QLabel *theirs =
        plainLabel(result.serverRemoved ? tr("(removed)") : describe(result.server), dialog);
    theirs->setObjectName(QStringLiteral("theirs"));
    theirs->setAccessibleName(tr("In the calendar now"));
    QLabel *mine = plainLabel(removal ? tr("(removed)") : describe(write.change.draft), dialog);
    mine->setObjectName(QStringLiteral("mine"));
    mine->setAccessibleName(tr("Yours"));
    sides->addWidget(theirsHeading, 0, 0);
    sides->addWidget(mineHeading, 0, 1);
    sides->addWidget(theirs, 1, 0, Qt::AlignTop);
    sides->addWidget(mine, 1, 1, Qt::AlignTop);
    layout->addLayout(sides);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *keepMine = buttons->addButton(tr("&Keep mine"), QDialogButtonBox::AcceptRole);
    keepMine->setObjectName(QStringLiteral("keepMine"));
    QPushButton *takeTheirs = buttons->addButton(tr("&Take theirs"), QDialogButtonBox::RejectRole);
    takeTheirs->setObjectName(QStringLiteral("takeTheirs"));
    // Enter takes the calendar's version, so writing over someone else's change needs a deliberate
    // choice.
    takeTheirs->setDefault(true);
    layout->addWidget(buttons);
    // The number is copied because the dialog outlives this call and result may not. However the
    // dialog is closed, finished() passes one answer to resolve(), and only Keep mine makes it
    // Accepted.
    const quint64 number = result.number;
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Closed without a choice, the calendar's version stays: nothing is written unseen.
    connect(dialog, &QDialog::finished, this,
            [this, number](int outcome) { set->resolve(number, outcome == QDialog::Accepted); });
    dialog->open();
}

// Returns without waiting for the box to be closed. The text is shown as plain because it can
// include result.problem, which is not worded here.
void EventWriting::tell(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Event"), text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("writeProblem"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
