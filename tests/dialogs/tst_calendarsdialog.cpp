/*
 * Drives the calendars dialog through real clicks and key presses, then checks the tree, the
 * messages shown and what Settings.ini holds. Modal windows block the code that opens them, so a
 * test queues its answers on an Answerer first and clicks afterwards; a timer running inside the
 * modal's event loop then fills in, accepts or closes each window. Room wires list, set, workflow
 * and dialog together for the tests that need no main window. The cases share one settings store
 * and one cache folder, which init() clears, and they write their calendar files to the current
 * folder.
 */
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <functional>

#include "app/eventpresenter.h"
#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "dialogs/calendarsdialog.h"
#include "dialogs/connectdialog.h"
#include "dialogs/connectionworkflow.h"
#include "gadget/button.h"
#include "settings/settings.h"
#include "support/radicaleserver.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"

namespace {

// Builds a calendar holding one all-day event. The date goes in without separators, so 5 March
// 2024 becomes DTSTART;VALUE=DATE:20240305. Name and title are inserted as they are, without
// iCalendar escaping, so callers pass plain text without commas, semicolons or line breaks. The
// UID is the same in each file made here.
QByteArray calendarNamed(const QByteArray &name, const QDate &day, const QByteArray &title)
{
    const QByteArray date = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\n"
           "X-WR-CALNAME:" +
           name +
           "\r\n"
           "BEGIN:VEVENT\r\nUID:one@test\r\nDTSTART;VALUE=DATE:" +
           date + "\r\nSUMMARY:" + title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Replaces what the file held before, which picture() uses to spoil a calendar already in the
// list. Returns the absolute path, or an empty string if the file cannot be opened; the content is
// flushed when the QFile goes out of scope.
QString writeFile(const QString &name, const QByteArray &body)
{
    const QString path = QDir::current().absoluteFilePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(body);
    return path;
}

// Settings.ini as it lies on the disk, read by a reader of its own.
QVariant stored(const QString &key)
{
    // QSettings may hold changes in memory for a while, so they are written out before the file is
    // read. A key that is absent gives an invalid QVariant, which is how a test tells "not stored"
    // from an empty value.
    Settings::instance().sync();
    const QSettings file(Settings::instance().fileName(), QSettings::IniFormat);
    return file.value(key);
}

// Gives the top-level groups only: a key such as Sources/1/Kind shows up here as "Sources". A
// group without keys is not listed, so an absent name means nothing is stored under it.
QStringList storedGroups()
{
    Settings::instance().sync();
    const QSettings file(Settings::instance().fileName(), QSettings::IniFormat);
    return file.childGroups();
}

// Answers each modal window once it is up, in turn: the connect dialog, the
// colour chooser, the question before a removal, the messages.
class Answerer : public QObject
{
public:
    using Answer = std::function<bool(QWidget *)>;

    Answerer()
    {
        // Runs only while events are processed, which a modal window's own loop or a QTRY_ macro
        // sees to. A window just answered can stay the active modal for some ticks, so it is
        // skipped while it equals last; otherwise it would be answered twice and its text recorded
        // twice.
        connect(&poll, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == last)
                return;
            // Recorded before the answers are tried, so messages also holds the texts of questions
            // that a queued answer deals with.
            if (auto *message = qobject_cast<QMessageBox *>(modal))
                messages << message->text();
            // The first answer that returns true takes the window and is used up. One that returns
            // false stays queued, so an answer for the colour chooser can wait behind the one for
            // the connect dialog that opens it.
            for (int i = 0; i < answers.size(); ++i) {
                if (answers.at(i)(modal)) {
                    answers.removeAt(i);
                    last = modal;
                    return;
                }
            }
            // Nothing asked for: a message is acknowledged, a dialog closed.
            if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                last = modal;
                // Reached by a connect dialog that no queued answer took. After a failed attempt
                // the message becomes last, so the connect dialog coming back counts as new; its
                // address is noted here before it is closed, which is how a test sees that the
                // typed text was kept.
                if (auto *connectDialog = qobject_cast<ConnectDialog *>(modal))
                    shownAgain << connectDialog->address();
                dialog->reject();
            }
        });
        poll.start(20);
    }

    // Call this before the click that opens the window: the click does not return until the window
    // is gone, and by then an unanswered one has been rejected.
    void then(Answer answer) { answers << answer; }

    QStringList messages;
    QStringList shownAgain;

private:
    QList<Answer> answers;
    // A QPointer turns null when the window is deleted, so a later window created at the same
    // memory address is not mistaken for the one already answered.
    QPointer<QWidget> last;
    QTimer poll;
};

// Clicks the real button instead of calling accept(), so whatever the dialog does on Ok runs too.
// The dialog must have a button box with an Ok button; neither is checked for null.
void pressOk(QWidget *dialog)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

// The connect dialog filled with a calendar file, and Ok.
Answerer::Answer typeFile(const QString &path)
{
    // The path is captured by value because the answer is called long after typeFile() has
    // returned. Any window other than a connect dialog is declined, which leaves the answer
    // queued.
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<ConnectDialog *>(modal);
        if (!dialog)
            return false;
        dialog->setKind(QStringLiteral("ical"));
        dialog->setAddress(path);
        pressOk(dialog);
        return true;
    };
}

// Looks the tree up by object name, so renaming it in the dialog makes this return null and the
// tests crash on first use.
QTreeWidget *treeOf(CalendarsDialog *dialog)
{
    return dialog->findChild<QTreeWidget *>(QStringLiteral("calendarsTree"));
}

QPushButton *buttonOf(CalendarsDialog *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// The dialog with what it works on, as the window holds them.
struct Room
{
    // The members exist by the time this body runs. The workflow's result is connected to the set
    // before the dialog is shown, so a calendar added by the first click already reaches the set.
    Room()
    {
        workflow->setCalendars(&list);
        QObject::connect(workflow, &ConnectionWorkflow::connected, &set, &CalendarSet::adopt);
        set.start();
        dialog = new CalendarsDialog(&list, &set, workflow, &window);
        dialog->show();
    }

    CalendarList list;
    // Declared after the list because it keeps to that list: it is built from a finished one and
    // destroyed before it.
    CalendarSet set{&list};
    // Goes first, with the dialog and the workflow.
    QWidget window;
    // Handed the window, so it has to be declared after it.
    ConnectionWorkflow *workflow = new ConnectionWorkflow(&window, [] { return false; });
    CalendarsDialog *dialog = nullptr;
};

} // namespace

// Qt Test runs the private slots in order of declaration, with init() before each case and before
// each data row, so no row sees what the previous one stored.
class TestCalendarsDialog : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void init();

    void opensFromTheButtonAndTheMenu();
    void caldavCalendarsShownOnTheirOwn();
    void addEditRemoveRoundTrip();
    void failureStoresNothing_data();
    void failureStoresNothing();
    void sameCalendarIsNotAddedTwice();
    void enterOnARowEditsIt_data();
    void enterOnARowEditsIt();
    void addressVariantsAreOneCalendar_data();
    void addressVariantsAreOneCalendar();
    void picture();
};

void TestCalendarsDialog::initTestCase()
{
    // QStandardPaths builds the cache location from these two names, so they must be set before
    // init() asks for the folder it deletes.
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
}

void TestCalendarsDialog::init()
{
    // Each case from a settings file without calendars.
    Settings::instance().remove(QStringLiteral("Sources"));
    // Two groups outside the numbered list are cleared as well; failureStoresNothing() also checks
    // that "Source" has not come back.
    Settings::instance().remove(QStringLiteral("Source"));
    Settings::instance().remove(QStringLiteral("Google"));
    Settings::instance().sync();
    // The cache outlives a case just as the settings do, so it is emptied too and each case begins
    // without stored copies.
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
}

void TestCalendarsDialog::opensFromTheButtonAndTheMenu()
{
    Calendar calendar(new EventPresenter);
    calendar.show();
    Answerer answerer;
    QTest::mouseClick(calendar.findChild<Button *>(QStringLiteral("connectButton")),
                      Qt::LeftButton);
    auto *dialog = calendar.findChild<CalendarsDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(treeOf(dialog)->topLevelItemCount(), 0);
    // With no calendar yet the connect dialog opens at once, over the list,
    // and the empty list says how to add one.
    QTRY_COMPARE(answerer.shownAgain.size(), 1);
    // The connect dialog has been rejected by now while the calendars dialog is still visible, so
    // this also shows that the calendars dialog itself is not modal.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    const auto *hint = dialog->findChild<QLabel *>(QStringLiteral("detailsLabel"));
    QVERIFY(hint->isVisible());
    QVERIFY2(hint->text().contains(QStringLiteral("Add…")), qPrintable(hint->text()));
    // Nothing chosen, nothing to edit or remove.
    QVERIFY(buttonOf(dialog, "addButton")->isEnabled());
    QVERIFY(!buttonOf(dialog, "editButton")->isEnabled());
    QVERIFY(!buttonOf(dialog, "removeButton")->isEnabled());
    dialog->close();
    QVERIFY(!dialog->isVisible());

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            calendar.mapToGlobal(QPoint(20, 20)));
    // sendEvent() delivers the event before it returns, and the menu is checked right after, so
    // the menu has to open without blocking.
    QApplication::sendEvent(&calendar, &event);
    auto *menu = calendar.findChild<QMenu *>(QStringLiteral("contextMenu"));
    QVERIFY(menu && menu->isVisible());
    QAction *entry = nullptr;
    for (QAction *action : menu->actions()) {
        // The mnemonic marker is stripped before comparing: "&Calendars…" and "Calendars…" both
        // match. text() returns a copy, so the action keeps its label.
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Calendars…"))
            entry = action;
    }
    QVERIFY(entry);
    menu->hide();
    entry->trigger();
    QVERIFY(calendar.findChild<CalendarsDialog *>()->isVisible());
    // The same dialog, not a second one.
    QCOMPARE(calendar.findChildren<CalendarsDialog *>().size(), 1);
}

// A CalDAV account lists its calendars below it once it has found them; each
// is hidden on its own, and stored so. A picture of it is left in the work
// folder (calendars-dialog-caldav.png).
void TestCalendarsDialog::caldavCalendarsShownOnTheirOwn()
{
    QString why;
    // Without the server program the case is skipped with the reason given, not failed.
    if (!RadicaleServer::isInstalled(&why))
        QSKIP(qPrintable(why));
    // Declared before the Room so that the server is still running while the dialog and its
    // calendars are torn down.
    RadicaleServer radicale;
    const QString user = QStringLiteral("alice");
    const QString password = QStringLiteral("alice-pass");
    // The user is added before the server starts, and the && stops at the first failure, so why
    // describes the step that went wrong.
    QVERIFY2(radicale.addUser(user, password, &why) && radicale.start(&why), qPrintable(why));
    QVERIFY(radicale.makeCalendar(user, password, QStringLiteral("/alice/work/"),
                                  QStringLiteral("Work")));
    QVERIFY(radicale.makeCalendar(user, password, QStringLiteral("/alice/home/"),
                                  QStringLiteral("Home")));

    Room room;
    Answerer answerer;
    const QString server = radicale.url().toString();
    answerer.then([&](QWidget *modal) {
        auto *dialog = qobject_cast<ConnectDialog *>(modal);
        if (!dialog)
            return false;
        dialog->setKind(QStringLiteral("caldav"));
        dialog->setAddress(server);
        dialog->setSourceUsername(user);
        dialog->setSourcePassword(password);
        pressOk(dialog);
        return true;
    });
    // The checks that follow count on this click returning only after the connect dialog has
    // closed. The account is then in the tree, but its calendars arrive later and are waited for.
    QTest::mouseClick(buttonOf(room.dialog, "addButton"), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList());
    QTreeWidget *tree = treeOf(room.dialog);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("CalDAV account"));
    // Named after the account, not after one of its calendars.
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("alice at 127.0.0.1"));
    QTRY_COMPARE(tree->topLevelItem(0)->childCount(), 2);
    QTreeWidgetItem *home = nullptr;
    QStringList names;
    // The order of the calendars is not fixed, so Home is found by its text and the names are
    // sorted before they are compared.
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
        QTreeWidgetItem *child = tree->topLevelItem(0)->child(i);
        names << child->text(0);
        QCOMPARE(child->checkState(0), Qt::Checked);
        if (child->text(0) == QLatin1String("Home"))
            home = child;
    }
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("Home"), QStringLiteral("Work")}));

    home->setCheckState(0, Qt::Unchecked);
    const QStringList hidden = stored(QStringLiteral("Sources/1/Hidden")).toStringList();
    QCOMPARE(hidden.size(), 1);
    // Only the end of the stored value is compared, since the server's address in front of it
    // depends on the run.
    QVERIFY2(hidden.constFirst().endsWith(QLatin1String("/alice/home/")),
             qPrintable(hidden.constFirst()));
    // The account stays shown, its other calendar too.
    QCOMPARE(stored(QStringLiteral("Sources/1/Shown")).toBool(), true);
    // The children are counted and fetched anew instead of going through home, so the check does
    // not depend on the old items surviving the change.
    QTRY_COMPARE(tree->topLevelItem(0)->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem *child = tree->topLevelItem(0)->child(i);
        QCOMPARE(child->checkState(0),
                 child->text(0) == QLatin1String("Home") ? Qt::Unchecked : Qt::Checked);
    }
    QVERIFY(room.dialog->grab().save(QStringLiteral("calendars-dialog-caldav.png")));
}

// Added through the connect dialog, renamed and recoloured, hidden and
// removed: each step is in Settings.ini at once and reads back as it was.
void TestCalendarsDialog::addEditRemoveRoundTrip()
{
    const QDate today = QDate::currentDate();
    const QString path =
        writeFile(QStringLiteral("club.ics"), calendarNamed("Club", today, "Chess evening"));
    Room room;
    CalendarsDialog *dialog = room.dialog;
    QTreeWidget *tree = treeOf(dialog);

    Answerer answerer;
    answerer.then(typeFile(path));
    QTest::mouseClick(buttonOf(dialog, "addButton"), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList());
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *item = tree->topLevelItem(0);
    QCOMPARE(item->text(1), QStringLiteral("Calendar file"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    // The calendar's own name, and a state that says when it was read.
    QTRY_COMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Club"));
    // Only the prefix is compared because the rest depends on when the file was read.
    QTRY_VERIFY2(tree->topLevelItem(0)->text(2).startsWith(QLatin1String("Updated ")),
                 qPrintable(tree->topLevelItem(0)->text(2)));
    // The new calendar must be the selected one: the Edit… click further down acts on the
    // selection without choosing a row first. value(0) gives a default entry on an empty list, so
    // a failure is reported here instead of crashing.
    QCOMPARE(dialog->selectedKey(), room.list.entries().value(0).key);

    // Entries are numbered from 1: one calendar gives size 1 and its values lie under Sources/1.
    QCOMPARE(stored(QStringLiteral("Sources/size")).toInt(), 1);
    QCOMPARE(stored(QStringLiteral("Sources/1/Kind")).toString(), QStringLiteral("ical"));
    QCOMPARE(stored(QStringLiteral("Sources/1/Address")).toString(), path);
    // A colour of the palette until the user chooses one.
    QVERIFY(!stored(QStringLiteral("Sources/1/Color")).isValid());
    QVERIFY(room.list.entries().constFirst().color.isValid());
    {
        // A second list, built from the settings alone, shows that what was stored is enough to
        // restore the entry.
        const CalendarList reread;
        QCOMPARE(reread.entries().size(), 1);
        QCOMPARE(reread.entries().constFirst().source.address, path);
        QVERIFY(reread.entries().constFirst().shown);
    }

    // Edit…: a name and a colour of the user's; the file is not read again.
    answerer.then([](QWidget *modal) {
        auto *edit = qobject_cast<ConnectDialog *>(modal);
        if (!edit)
            return false;
        // Deferred so that this answer returns first. The colour button opens another modal
        // window, and the poll must have removed this answer and set last before it deals with
        // that one. Ok is pressed after the click, once the chooser has closed with its colour.
        QTimer::singleShot(0, edit, [edit] {
            auto *name = edit->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
            QVERIFY(name->isVisible());
            // With no name given by the user the field is empty, and the calendar's own name shows
            // as its placeholder.
            QCOMPARE(name->placeholderText(), QStringLiteral("Club"));
            name->setText(QStringLiteral("Chess club"));
            QTest::mouseClick(edit->findChild<QPushButton *>(QStringLiteral("colorButton")),
                              Qt::LeftButton);
            pressOk(edit);
        });
        return true;
    });
    answerer.then([](QWidget *modal) {
        auto *chooser = qobject_cast<QColorDialog *>(modal);
        if (!chooser)
            return false;
        chooser->setCurrentColor(QColor(QStringLiteral("#336699")));
        chooser->accept();
        return true;
    });
    QTest::mouseClick(buttonOf(dialog, "editButton"), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList());
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTRY_COMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Chess club"));
    QCOMPARE(stored(QStringLiteral("Sources/1/Name")).toString(), QStringLiteral("Chess club"));
    QCOMPARE(stored(QStringLiteral("Sources/1/Color")).toString(), QStringLiteral("#336699"));

    // Space on it unchecks its box: it is hidden, and stored so at once.
    tree->setFocus();
    // Space acts on the current item, so this makes sure the key press reaches the calendar under
    // test.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(tree->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(stored(QStringLiteral("Sources/1/Shown")).toBool(), false);
    QVERIFY(!CalendarList().entries().constFirst().shown);

    // Remove asks first: No keeps it, Remove removes it.
    const auto answerQuestion = [](QMessageBox::StandardButton button) {
        // Returns an answer bound to one button, so the same code serves for both No and Yes. It
        // takes message boxes only.
        return [button](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            QTest::mouseClick(box->button(button), Qt::LeftButton);
            return true;
        };
    };
    dialog->select(room.list.entries().constFirst().key);
    answerer.then(answerQuestion(QMessageBox::No));
    QTest::mouseClick(buttonOf(dialog, "removeButton"), Qt::LeftButton);
    // messages has collected since the start of the case, so a count of 1 also means that adding,
    // editing and hiding showed no message.
    QCOMPARE(answerer.messages.size(), 1);
    QVERIFY2(answerer.messages.constFirst().contains(QLatin1String("Chess club")),
             qPrintable(answerer.messages.constFirst()));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(stored(QStringLiteral("Sources/size")).toInt(), 1);

    // Delete does what Remove does.
    answerer.then(answerQuestion(QMessageBox::Yes));
    // Relies on the row still being current after the refused removal; a removal here needs the
    // question answered again, this time with Yes.
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(stored(QStringLiteral("Sources/size")).toInt(), 0);
    QCOMPARE(CalendarList().entries().size(), 0);
    // The calendar file itself is left alone.
    QVERIFY(QFile::exists(path));
}

void TestCalendarsDialog::failureStoresNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    // The empty body stands for "write no file"; the test then uses the path of gone.ics. The
    // other row has an END:VCALENDAR line but no BEGIN, so finding a closing line alone must not
    // pass for a calendar.
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("does not exist");
    QTest::newRow("not a calendar") << QByteArray("Meeting notes\r\nEND:VCALENDAR\r\n")
                                    << QStringLiteral("not an iCalendar file");
}

// A calendar that cannot be had is explained, the dialog comes back with what
// was typed, and neither the list nor Settings.ini changes.
void TestCalendarsDialog::failureStoresNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    const QString path = body.isEmpty()
                             ? QDir::current().absoluteFilePath(QStringLiteral("gone.ics"))
                             : writeFile(QStringLiteral("notes.ics"), body);
    // A gone.ics left by an earlier run would make the missing file exist. For the other row this
    // changes nothing.
    QFile::remove(QDir::current().absoluteFilePath(QStringLiteral("gone.ics")));
    Room room;
    CalendarsDialog *dialog = room.dialog;
    Answerer answerer;
    answerer.then(typeFile(path));
    QTest::mouseClick(buttonOf(dialog, "addButton"), Qt::LeftButton);

    QCOMPARE(answerer.messages.size(), 1);
    QVERIFY2(answerer.messages.constFirst().contains(reason),
             qPrintable(answerer.messages.constFirst()));
    // typeFile() was used up by the first attempt, so the dialog's return fell to the default
    // branch, which noted the address. Exactly one entry means it came back once, still holding
    // the path.
    QCOMPARE(answerer.shownAgain, QStringList{path});
    QCOMPARE(treeOf(dialog)->topLevelItemCount(), 0);
    QCOMPARE(CalendarList().entries().size(), 0);
    const QStringList groups = storedGroups();
    QVERIFY2(!groups.contains(QLatin1String("Sources")) &&
                 !groups.contains(QLatin1String("Source")),
             qPrintable(groups.join(QLatin1Char(','))));
}

void TestCalendarsDialog::sameCalendarIsNotAddedTwice()
{
    const QString path =
        writeFile(QStringLiteral("twice.ics"), calendarNamed("Twice", QDate::currentDate(), "A"));
    Room room;
    CalendarsDialog *dialog = room.dialog;
    Answerer answerer;
    answerer.then(typeFile(path));
    QTest::mouseClick(buttonOf(dialog, "addButton"), Qt::LeftButton);
    answerer.then(typeFile(path));
    QTest::mouseClick(buttonOf(dialog, "addButton"), Qt::LeftButton);

    // The count covers both attempts: the first added the calendar silently and only the second
    // was refused.
    QCOMPARE(answerer.messages.size(), 1);
    QVERIFY2(answerer.messages.constFirst().contains(QLatin1String("in the list already")),
             qPrintable(answerer.messages.constFirst()));
    QCOMPARE(treeOf(dialog)->topLevelItemCount(), 1);
    QCOMPARE(stored(QStringLiteral("Sources/size")).toInt(), 1);
}

void TestCalendarsDialog::enterOnARowEditsIt_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// Enter on a row opens Edit… for it, and only that: the calendars dialog stays.
void TestCalendarsDialog::enterOnARowEditsIt()
{
    QFETCH(int, key);
    const QString path =
        writeFile(QStringLiteral("enter.ics"), calendarNamed("Enter", QDate::currentDate(), "A"));
    Room room;
    CalendarsDialog *dialog = room.dialog;
    Answerer answerer;
    answerer.then(typeFile(path));
    QTest::mouseClick(buttonOf(dialog, "addButton"), Qt::LeftButton);
    QTreeWidget *tree = treeOf(dialog);
    QCOMPARE(tree->topLevelItemCount(), 1);

    QString edited;
    answerer.then([&edited](QWidget *modal) {
        auto *edit = qobject_cast<ConnectDialog *>(modal);
        if (!edit)
            return false;
        // Noted before the dialog is closed, and left empty if no connect dialog opens, so the
        // comparison below fails in that case. Rejecting keeps the entry unchanged.
        edited = edit->address();
        edit->reject();
        return true;
    });
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    // A real keypad Enter arrives with the keypad modifier set, so the simulated one carries it
    // too.
    QTest::keyClick(tree, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(edited, path);
    QVERIFY(dialog->isVisible());
}

void TestCalendarsDialog::addressVariantsAreOneCalendar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");

    // Only the paths are worked out here; the file and the link are made by the test itself for
    // each row.
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("variants.ics"));
    const QString link = QDir::current().absoluteFilePath(QStringLiteral("variants-link.ics"));
    const QString folder = QDir::current().dirName();
    QTest::newRow("a server with and without a slash") << "caldav"
                                                       << "http://127.0.0.1:5232"
                                                       << "http://127.0.0.1:5232/" << true;
    QTest::newRow("a server without a scheme") << "caldav"
                                               << "https://dav.example.org/"
                                               << "dav.example.org" << true;
    QTest::newRow("the host in upper case") << "ical"
                                            << "https://Example.ORG/team.ics"
                                            << "https://example.org/team.ics" << true;
    QTest::newRow("the default port written out") << "ical"
                                                  << "https://example.org:443/team.ics"
                                                  << "https://example.org/team.ics" << true;
    QTest::newRow("webcal for https") << "ical"
                                      << "webcal://example.org/team.ics"
                                      << "https://example.org/team.ics" << true;
    QTest::newRow("a path and its file address")
        << "ical" << file << QUrl::fromLocalFile(file).toString() << true;
    // Leaves the current folder and enters it again: in /tmp/work the typed path is
    // /tmp/work/../work/variants.ics, which is the same file.
    QTest::newRow("a path through its folder")
        << "ical" << file
        << QStringLiteral("%1/../%2/variants.ics").arg(QDir::currentPath(), folder) << true;
    QTest::newRow("a link to the file") << "ical" << file << link << true;
    // Another calendar is fetched (and here cannot be reached).
    QTest::newRow("another path") << "ical"
                                  << "http://127.0.0.1:9/team.ics"
                                  << "http://127.0.0.1:9/club.ics" << false;
    // The query belongs to the address: key=a and key=b on the same path are two calendars, so the
    // second is not refused as a duplicate.
    QTest::newRow("another secret") << "ical"
                                    << "http://127.0.0.1:9/team.ics?key=a"
                                    << "http://127.0.0.1:9/team.ics?key=b" << false;
}

// Two ways of writing one calendar's address are one calendar: the second is
// refused before anything is fetched.
void TestCalendarsDialog::addressVariantsAreOneCalendar()
{
    QFETCH(QString, kind);
    QFETCH(QString, listed);
    QFETCH(QString, typed);
    QFETCH(bool, same);

    const QString file =
        writeFile(QStringLiteral("variants.ics"), calendarNamed("V", QDate::currentDate(), "A"));
    const QString link = QDir::current().absoluteFilePath(QStringLiteral("variants-link.ics"));
    // QFile::link() fails if the name is already taken, and an earlier row leaves its link behind.
    QFile::remove(link);
    QVERIFY(QFile::link(file, link));
    // The listed calendar is written straight to the settings, so nothing has to be fetched to get
    // it into the list. This must come before the Room, whose CalendarList takes its entries from
    // there.
    Settings::instance().setValue(QStringLiteral("Sources/size"), 1);
    Settings::instance().setValue(QStringLiteral("Sources/1/Kind"), kind);
    Settings::instance().setValue(QStringLiteral("Sources/1/Address"), listed);
    // The same user name is typed below, so the two entries can differ only in their address.
    Settings::instance().setValue(QStringLiteral("Sources/1/Username"), QStringLiteral("alice"));
    Room room;
    Answerer answerer;
    answerer.then([&](QWidget *modal) {
        auto *dialog = qobject_cast<ConnectDialog *>(modal);
        if (!dialog)
            return false;
        dialog->setKind(kind);
        dialog->setAddress(typed);
        dialog->setSourceUsername(QStringLiteral("alice"));
        pressOk(dialog);
        return true;
    });
    QTest::mouseClick(buttonOf(room.dialog, "addButton"), Qt::LeftButton);

    // One message comes either way: a refusal for the same calendar, a failed fetch for another.
    // The text alone tells them apart, and the list keeps its single entry in both cases.
    QCOMPARE(answerer.messages.size(), 1);
    QCOMPARE(answerer.messages.constFirst().contains(QLatin1String("in the list already")), same);
    QCOMPARE(room.list.entries().size(), 1);
}

// The dialog with two calendars, one that failed and one hidden, as a picture
// in the work folder (calendars-dialog.png).
void TestCalendarsDialog::picture()
{
    const QDate today = QDate::currentDate();
    const QString club =
        writeFile(QStringLiteral("club.ics"), calendarNamed("Club", today, "Chess evening"));
    const QString family =
        writeFile(QStringLiteral("family.ics"), calendarNamed("Family", today, "Dinner"));
    QVERIFY(!family.isEmpty());
    Room room;
    CalendarsDialog *dialog = room.dialog;
    Answerer answerer;
    for (const QString &path : {club, family}) {
        // One answer is queued per click, so each connect dialog gets its own path and the tree
        // order follows the loop: club first, family second.
        answerer.then(typeFile(path));
        QTest::mouseClick(buttonOf(dialog, "addButton"), Qt::LeftButton);
    }
    QTreeWidget *tree = treeOf(dialog);
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTRY_COMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Family"));
    tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // The file spoilt: its calendar keeps its copy and says why.
    QTRY_VERIFY(tree->topLevelItem(0)->text(2).startsWith(QLatin1String("Updated")));
    // Nothing here asks for the file to be read again; the change has to be picked up by itself
    // within the time the next check waits.
    QVERIFY(!writeFile(QStringLiteral("club.ics"), "Chess at eight\r\n").isEmpty());
    QTRY_VERIFY(!tree->topLevelItem(0)->text(2).startsWith(QLatin1String("Updated")));
    // Selects the failed calendar, so the picture shows the dialog with that row chosen.
    dialog->select(room.list.entries().value(0).key);
    // Lets pending events run before the dialog is grabbed.
    QTest::qWait(50);
    QVERIFY(dialog->grab().save(QStringLiteral("calendars-dialog.png")));
}

// Supplies a main() with a QApplication, which the widgets need. The class with Q_OBJECT is
// defined in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TestCalendarsDialog)
#include "tst_calendarsdialog.moc"
