/*
 * Drives the EventForm dialog through its widgets and checks the EventDraft it hands back. Most
 * tests build a form from the same three calendars, fill it with setDraft, act on widgets found by
 * accessible name, then compare form.draft() or the dialog result. The forms are local to each
 * test, so the default locale is the one thing carried from test to test, and init() resets it.
 * Tests that send keys or check visibility show the form first and wait for the window.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "dialogs/eventform.h"

namespace {

// Key 2 is the one with a reason for being read only. It stands in the middle here, so finding it
// in the last row of the box shows that the form reorders the choices. Another test takes it by
// index 1, so the order matters.
QList<EventForm::CalendarChoice> calendars()
{
    return {
        {QStringLiteral("1"), QStringLiteral("Home"), QColor(0x2e7d32), QString()},
        {QStringLiteral("2"), QStringLiteral("Holidays"), QColor(0x1565c0),
         QStringLiteral("Calendar addresses are read only.")},
        {QStringLiteral("3"), QStringLiteral("Work"), QColor(0x6a1b9a), QString()},
    };
}

// Searches all descendants of the form and returns the first whose accessible name matches
// exactly, case included. Renaming a field in the form for screen readers therefore breaks these
// tests too.
template <typename T> T *field(EventForm &form, const char *name)
{
    for (T *widget : form.findChildren<T *>()) {
        if (widget->accessibleName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

QLabel *problem(EventForm &form)
{
    return field<QLabel>(form, "Problem");
}

// Several expected values are worked out from this draft: it starts on a Thursday, the 7th, and
// lasts 90 minutes. Changing a date or time here means changing the rows and texts that rest on
// it.
EventDraft timedDraft()
{
    EventDraft draft;
    draft.title = QStringLiteral("Dentist");
    draft.calendarKey = QStringLiteral("3");
    draft.start = QDateTime(QDate(2027, 1, 7), QTime(15, 0));
    draft.end = QDateTime(QDate(2027, 1, 7), QTime(16, 30));
    draft.location = QStringLiteral("Main Street 4");
    // Two lines, so the round trip also shows that the line break survives the notes field.
    draft.notes = QStringLiteral("Bring the card.\nSecond line.");
    // This repeat and the reminder below must stay values the lists offer by themselves, since
    // keepsWhatItCannotShow uses this draft as the one that adds no extra entry.
    draft.repeat = EventDraft::Repeat::Monthly;
    draft.reminderMinutes = 60;
    return draft;
}

} // namespace

class EventFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. Without it the German
    // locale set by followsTheLocale would leak into later tests that expect English weekday and
    // month names.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void opensOnTitleAndEnterAccepts()
    {
        EventForm form(calendars(), QStringLiteral("3"));
        // The second argument stands for the current time. It is two days before the chosen day,
        // so the start is the fixed 9:00 and not the next full hour.
        form.setDraft(EventForm::newOn(QDate(2027, 1, 7), QDateTime(QDate(2027, 1, 5), QTime(8, 0))));
        form.show();
        // Key events below go to the focus widget, which is null until the window is active; being
        // exposed would not be enough.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(form, "Title"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dentist"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const EventDraft draft = form.draft();
        QCOMPARE(draft.title, QStringLiteral("Dentist"));
        // The last calendar used comes first.
        QCOMPARE(draft.calendarKey, QStringLiteral("3"));
        QCOMPARE(draft.start, QDateTime(QDate(2027, 1, 7), QTime(9, 0)));
        QCOMPARE(draft.end, QDateTime(QDate(2027, 1, 7), QTime(10, 0)));
        QCOMPARE(draft.repeat, EventDraft::Repeat::Never);
        QCOMPARE(draft.reminderMinutes, EventDraft::NoReminder);
    }

    void keyboardReachesEveryField()
    {
        EventForm form(calendars(), QString());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QStringList order;
        // The date and time edits take a Tab per section.
        for (int i = 0; i < 40; ++i) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            // The date and time edits hand the focus to their line edit.
            QWidget *named = focused->accessibleName().isEmpty() ? focused->parentWidget() : focused;
            if (!order.contains(named->accessibleName()))
                order << named->accessibleName();
            // Sent to the widget that really has the focus, which for date and time edits is the
            // inner line edit and not the named parent.
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        const QStringList expected = {"Title", "Calendar", "All day", "Start date", "Start time",
                                      "End date", "End time", "Location", "Notes", "Repeats",
                                      "Reminder"};
        // Checks only that each field was reached, not in which order; other names met on the way
        // do no harm.
        for (const QString &name : expected)
            QVERIFY2(order.contains(name), qPrintable(order.join(QLatin1String(", "))));
    }

    void draftRoundTrips()
    {
        EventForm form(calendars(), QString());
        form.setDraft(timedDraft());
        QCOMPARE(form.draft(), timedDraft());

        EventDraft allDay = timedDraft();
        allDay.allDay = true;
        allDay.start = QDateTime(QDate(2027, 1, 7), QTime(0, 0));
        allDay.end = QDateTime(QDate(2027, 1, 9), QTime(0, 0));
        // The same form is filled again, so going from a timed to an all-day draft must leave
        // nothing of the first one behind.
        form.setDraft(allDay);
        QCOMPARE(form.draft(), allDay);
    }

    // A rule or alarm the lists cannot show is offered as it is and comes back
    // unchanged; an event without them does not offer the entry.
    void keepsWhatItCannotShow_data()
    {
        QTest::addColumn<EventDraft::Repeat>("repeat");
        QTest::addColumn<int>("reminder");
        // Here only the rule is out of the ordinary; 15 minutes is passed as a plain number. The
        // next row turns this round, and the last combines both.
        QTest::newRow("odd rule") << EventDraft::Repeat::Other << 15;
        QTest::newRow("e-mail alarm") << EventDraft::Repeat::Weekly << EventDraft::OtherReminder;
        QTest::newRow("both") << EventDraft::Repeat::Other << EventDraft::OtherReminder;
    }

    void keepsWhatItCannotShow()
    {
        QFETCH(EventDraft::Repeat, repeat);
        QFETCH(int, reminder);
        EventForm form(calendars(), QString());
        EventDraft odd = timedDraft();
        odd.repeat = repeat;
        odd.reminderMinutes = reminder;
        form.setDraft(odd);
        QCOMPARE(form.draft(), odd);
        // Filling the form again with an ordinary draft must also remove the extra entries added
        // for the odd one.
        form.setDraft(timedDraft());
        QCOMPARE(form.draft(), timedDraft());
        // Five regular choices, the last at index 4; a sixth would be the leftover entry for the
        // odd rule.
        QCOMPARE(field<QComboBox>(form, "Repeats")->count(), 5);
        QCOMPARE(field<QComboBox>(form, "Reminder")->findData(EventDraft::OtherReminder), -1);
    }

    void durationKeptWhenStartMoves_data()
    {
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QDateTime>("end");
        // From 7 January 15:00 to 9 January 15:00; the 90 minutes kept put the end at 16:30 that
        // day.
        QTest::newRow("timed, two days later")
            << false << 2 << 0 << QDateTime(QDate(2027, 1, 9), QTime(16, 30));
        // 8 * 60 + 30 is 510 minutes: the start goes from 15:00 to 23:30, and 90 minutes later is
        // 1:00 on the 8th, so the end date must move as well.
        QTest::newRow("timed, an hour later, over midnight")
            << false << 0 << 8 * 60 + 30 << QDateTime(QDate(2027, 1, 8), QTime(1, 0));
        // The span is 48 hours, from the 7th to the 9th at midnight; starting on the 6th it ends
        // on the 8th.
        QTest::newRow("all day, a day earlier")
            << true << -1 << 0 << QDateTime(QDate(2027, 1, 8), QTime(0, 0));
    }

    void durationKeptWhenStartMoves()
    {
        QFETCH(bool, allDay);
        QFETCH(int, days);
        QFETCH(int, minutes);
        QFETCH(QDateTime, end);
        EventDraft draft = timedDraft();
        if (allDay) {
            draft.allDay = true;
            draft.start = QDateTime(QDate(2027, 1, 7), QTime(0, 0));
            draft.end = QDateTime(QDate(2027, 1, 9), QTime(0, 0));
        }
        EventForm form(calendars(), QString());
        form.setDraft(draft);
        auto *startDate = field<QDateEdit>(form, "Start date");
        auto *startTime = field<QTimeEdit>(form, "Start time");
        startDate->setDate(startDate->date().addDays(days));
        // QTime wraps at midnight without touching the date, so a row's minutes must keep the
        // start within its day.
        if (minutes)
            startTime->setTime(startTime->time().addSecs(minutes * 60));
        QCOMPARE(form.draft().end, end);
    }

    void refusesAndKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("endMinutes");
        QTest::addColumn<QString>("message");
        // Two blanks count as no title. The end is valid, an hour after the start, so only the
        // title can cause the refusal.
        QTest::newRow("no title") << QStringLiteral("  ") << 60
                                  << QStringLiteral("Give the event a title.");
        QTest::newRow("ends when it starts")
            << QStringLiteral("Dentist") << 0 << QStringLiteral("The event must end after it starts.");
        QTest::newRow("ends before it starts")
            << QStringLiteral("Dentist") << -30
            << QStringLiteral("The event must end after it starts.");
    }

    void refusesAndKeepsWhatWasTyped()
    {
        QFETCH(QString, title);
        QFETCH(int, endMinutes);
        QFETCH(QString, message);
        EventDraft draft = timedDraft();
        draft.title = title;
        // Counted from the 15:00 start: 0 gives an end equal to the start, -30 gives 14:30.
        draft.end = draft.start.addSecs(endMinutes * 60);
        EventForm form(calendars(), QString());
        form.setDraft(draft);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.accept();
        QVERIFY(form.isVisible());
        // Rejected is also the result a dialog begins with, so it is the visibility check above
        // that tells a refusal from a closed form.
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(problem(form)->isVisible());
        QCOMPARE(problem(form)->text(), message);
        // Compared with the blanks still in it: the check must not trim what stands in the field.
        QCOMPARE(field<QLineEdit>(form, "Title")->text(), title);
        QCOMPARE(field<QLineEdit>(form, "Location")->text(), draft.location);
    }

    void readOnlyCalendarsCannotBeChosen()
    {
        EventForm form(calendars(), QStringLiteral("1"));
        auto *box = field<QComboBox>(form, "Calendar");
        QCOMPARE(box->count(), 3);
        // The read-only one comes last, greyed, with the reason.
        const QModelIndex last = box->model()->index(2, 0);
        QCOMPARE(last.data(Qt::UserRole).toString(), QStringLiteral("2"));
        QVERIFY(!(box->model()->flags(last) & Qt::ItemIsEnabled));
        QVERIFY(last.data(Qt::ToolTipRole).toString().contains(QLatin1String("read only")));
        // A draft naming it keeps a writable calendar.
        EventDraft draft = timedDraft();
        draft.calendarKey = QStringLiteral("2");
        form.setDraft(draft);
        // Key 1 is the one given to the constructor; the draft's read-only key must not replace
        // it.
        QCOMPARE(form.draft().calendarKey, QStringLiteral("1"));
        // The keyboard steps over it.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        box->setFocus();
        // The box starts on key 1 in the first row. One press reaches key 3; the second would land
        // on key 2 if that row were enabled.
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(form.draft().calendarKey != QLatin1String("2"));

        // With nothing but a read-only calendar there is nowhere to save, so OK is disabled from
        // the start.
        EventForm none({calendars().at(1)}, QString());
        QVERIFY(!none.hasWritableCalendar());
        QVERIFY(!none.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
    }

    void repeatWordsFollowTheStart()
    {
        EventForm form(calendars(), QString());
        form.setDraft(timedDraft()); // Thursday, 7 January
        auto *repeats = field<QComboBox>(form, "Repeats");
        QCOMPARE(repeats->itemText(2), QStringLiteral("Every week on Thursday"));
        QCOMPARE(repeats->itemText(3), QStringLiteral("Every month on day 7"));
        QCOMPARE(repeats->itemText(4), QStringLiteral("Every year on January 7"));
        // 12 March 2027 is a Friday. The entries are reworded in place, and the monthly choice
        // must stay selected while that happens.
        field<QDateEdit>(form, "Start date")->setDate(QDate(2027, 3, 12));
        QCOMPARE(repeats->itemText(2), QStringLiteral("Every week on Friday"));
        QCOMPARE(repeats->itemText(3), QStringLiteral("Every month on day 12"));
        QCOMPARE(form.draft().repeat, EventDraft::Repeat::Monthly);
    }

    void organisedEventIsShownReadOnly()
    {
        EventForm form(calendars(), QString());
        form.setDraft(timedDraft());
        form.setReadOnly(QStringLiteral("Invitations are answered in your mail calendar."));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(field<QLineEdit>(form, "Title")->isReadOnly());
        QVERIFY(!field<QDateEdit>(form, "Start date")->isEnabled());
        auto *buttons = form.findChild<QDialogButtonBox *>();
        // button() returns null for a button the box does not have: OK must be gone, not just
        // disabled.
        QVERIFY(!buttons->button(QDialogButtonBox::Ok));
        QVERIFY(buttons->button(QDialogButtonBox::Close));
        // Called directly, as no button leads here any more; it must leave the result untouched.
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(form.draft(), timedDraft());
    }

    void followsTheLocale()
    {
        // Set before the form is built, so that its widgets are created under the German locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EventForm form(calendars(), QString());
        form.setDraft(timedDraft());
        auto *startDate = field<QDateEdit>(form, "Start date");
        QCOMPARE(startDate->displayFormat(), QLocale().dateFormat(QLocale::ShortFormat));
        QCOMPARE(startDate->text(), QLocale().toString(QDate(2027, 1, 7), QLocale::ShortFormat));
        QCOMPARE(field<QTimeEdit>(form, "Start time")->text(), QStringLiteral("15:00"));
        // Only the weekday name comes from the locale; the words around it stay English.
        QCOMPARE(field<QComboBox>(form, "Repeats")->itemText(2),
                 QStringLiteral("Every week on Donnerstag"));
    }

    void newEventStartsAtTheNextHourToday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("another day") << QDate(2027, 1, 9) << QTime(14, 20)
                                     << QDateTime(QDate(2027, 1, 9), QTime(9, 0));
        QTest::newRow("today") << QDate(2027, 1, 5) << QTime(14, 20)
                               << QDateTime(QDate(2027, 1, 5), QTime(15, 0));
        // The next full hour after 23:40 would fall on the 6th, so the start stays on the chosen
        // day at 23:00.
        QTest::newRow("late tonight") << QDate(2027, 1, 5) << QTime(23, 40)
                                      << QDateTime(QDate(2027, 1, 5), QTime(23, 0));
    }

    void newEventStartsAtTheNextHourToday()
    {
        QFETCH(QDate, day);
        QFETCH(QTime, now);
        QFETCH(QDateTime, start);
        // The current time is passed in, so the rows do not depend on the real clock.
        const EventDraft draft = EventForm::newOn(day, QDateTime(QDate(2027, 1, 5), now));
        QCOMPARE(draft.start, start);
        // Holds for the late row too, where the hour runs from 23:00 to midnight and the end falls
        // on the next date.
        QCOMPARE(draft.start.secsTo(draft.end), 3600);
    }
};

QTEST_MAIN(EventFormTest)
#include "tst_eventform.moc"
