#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

#include "app/eventpresenter.h"
#include "calendars/calendarlist.h"
#include "dialogs/calendarsdialog.h"
#include "dialogs/connectdialog.h"
#include "dialogs/eventform.h"
#include "gadget/button.h"
#include "reminders/reminderpopup.h"
#include "reminders/reminders.h"
#include "settings/settings.h"
#include "support/testserver.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"
#include "window/daypopup.h"
#include "window/token.h"

// One hostile text, as a calendar or a server may send it, in every place
// that shows text from outside: each shows it as typed, of a size the screen
// holds, its direction overrides ending with it, and opens no file.

namespace {

QString dataFile(const char *name)
{
    // The service suites' test certificates.
    return QDir::cleanPath(QStringLiteral(DATEWICK_TEST_DATA_DIR "/../../sources/classic/data/") +
                           QLatin1String(name));
}

// Markup that would load an image and show a link, with entities; what a
// server's status line can carry.
QString markup(const QString &image)
{
    return QStringLiteral("<img src=\"file://%1\" width=\"400\" height=\"400\"><b>boom</b>"
                          "<a href=\"https://127.0.0.1/x\">x</a> &amp; &lt;i&gt;")
        .arg(image);
}

// The markup, then a right-to-left override left open, control characters
// and 100 KB of one word.
QString hostile(const QString &image)
{
    return markup(image) + QStringLiteral(" \u202Edesrever \x01\x07\x1b[31m\tend ") +
           QString(100 * 1024, QLatin1Char('w'));
}

// The text as a calendar file writes it.
QByteArray icalText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char(';'), QLatin1String("\\;"))
        .replace(QLatin1Char(','), QLatin1String("\\,"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return escaped.toUtf8();
}

// The document a widget makes of a text in the given format.
void read(QTextDocument &document, const QString &text, Qt::TextFormat format)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        document.setHtml(text);
    else
        document.setPlainText(text);
}

// Whether an embedding or override opened in `text` is still open at its end,
// where it would turn whatever follows (UAX #9: an isolate's end closes
// what was opened within it).
bool overrideLeaks(const QString &text)
{
    int isolates = 0;
    int open = 0; // embeddings and overrides opened outside any isolate
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code >= 0x2066 && code <= 0x2068)
            ++isolates;
        else if (code == 0x2069 && isolates > 0)
            --isolates;
        else if (isolates == 0 && code >= 0x202a && code <= 0x202e && code != 0x202c)
            ++open;
        else if (isolates == 0 && code == 0x202c && open > 0)
            --open;
    }
    return open > 0;
}

// Tells whether a file in one folder was opened since the last look.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &folder)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch(inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_OPEN))
    {}
    ~OpenWatch() { ::close(fd); }
    bool valid() const { return fd >= 0 && watch >= 0; }
    bool opened()
    {
        char buffer[4096];
        bool any = false;
        while (::read(fd, buffer, sizeof buffer) > 0)
            any = true;
        return any;
    }

private:
    Q_DISABLE_COPY_MOVE(OpenWatch)
    int fd;
    int watch;
};

QWidget *shownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// What one place shows: a text in its format, in a widget that is laid out and drawn.
struct Shown
{
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QPointer<QWidget> widget;
    // The size it was shown at, where the widget is gone.
    QSize size;
};

Shown ofLabel(QLabel *label)
{
    return label ? Shown{label->text(), label->textFormat(), label, label->size()} : Shown{};
}

// Shows `tip` as Qt shows a tooltip, over `over`.
Shown asToolTip(const QString &tip, QWidget *over)
{
    QToolTip::showText(over->mapToGlobal(over->rect().center()), tip, over);
    auto *label = qobject_cast<QLabel *>(shownToolTip());
    return label ? Shown{label->text(), Qt::AutoText, label, label->size()}
                 : Shown{tip, Qt::AutoText, nullptr, QSize()};
}

} // namespace

class TestOutsideText : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void shownAsTyped_data();
    void shownAsTyped();

private:
    Token *markedDay() const;
    // The calendars dialog, opened from the connect button.
    CalendarsDialog *calendarsDialog();
    QTreeWidgetItem *rowOf(const QString &kind);
    // The message box `act` opens, as it is up.
    Shown messageOf(const std::function<void()> &act);

    QTemporaryDir folder;
    QString image;
    QString text;
    TestServer *server = nullptr;
    Calendar *calendar = nullptr;
    // Closed at the end, so that no message stays open.
    QList<QPointer<QWidget>> opened;
};

void TestOutsideText::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    TestServer::trustCertificate(dataFile("ca.pem"));
    qputenv("DATEWICK_TRANSFER_TIMEOUT_MS", "3000");
    Settings::instance().remove(QStringLiteral("Sources"));
    Settings::instance().remove(QStringLiteral("Source"));
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();

    // A picture to load, as large as the markup asks.
    image = folder.filePath(QStringLiteral("probe.png"));
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(image));
    text = hostile(image);

    // A calendar file of that name, with an event of that title today.
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QString path = folder.filePath(QStringLiteral("hostile.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Datewick tests//EN\r\nX-WR-CALNAME:" +
               icalText(text) + "\r\nBEGIN:VEVENT\r\nUID:one@test\r\nDTSTART;VALUE=DATE:" + today +
               "\r\nSUMMARY:" + icalText(text) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();

    // A calendar address whose server answers in markup.
    server = new TestServer(dataFile("server.pem"), dataFile("server.key"), this);
    QVERIFY(server->listen());
    ScriptedReply refusal;
    refusal.status = 500;
    refusal.reason = markup(image).toLatin1();
    for (int i = 0; i < 20; ++i)
        server->enqueue(refusal);
    {
        CalendarList list;
        CalendarEntry entry;
        entry.source.kind = QStringLiteral("ical");
        entry.source.address = path;
        list.add(entry);
        entry.source.address = QStringLiteral("https://%1/team.ics").arg(server->authority());
        list.add(entry);
    }

    calendar = new Calendar(new EventPresenter);
    calendar->show();
    calendar->startSource();
    QTRY_VERIFY(markedDay());
    QTRY_VERIFY(!server->requests().isEmpty());
    // Both calendars have answered once the button tells of the error.
    auto *button = calendar->findChild<Button *>(QStringLiteral("connectButton"));
    QTRY_VERIFY(button->toolTip().contains(QLatin1String("500")));
}

void TestOutsideText::cleanupTestCase()
{
    for (const QPointer<QWidget> &widget : std::as_const(opened)) {
        if (widget)
            widget->close();
    }
    delete calendar;
}

Token *TestOutsideText::markedDay() const
{
    for (Token *token : calendar->findChildren<Token *>()) {
        if (!token->eventsToolTip().isEmpty())
            return token;
    }
    return nullptr;
}

CalendarsDialog *TestOutsideText::calendarsDialog()
{
    auto *dialog = calendar->findChild<CalendarsDialog *>();
    if (!dialog || !dialog->isVisible()) {
        QTest::mouseClick(calendar->findChild<Button *>(QStringLiteral("connectButton")),
                          Qt::LeftButton);
        dialog = calendar->findChild<CalendarsDialog *>();
    }
    return dialog;
}

QTreeWidgetItem *TestOutsideText::rowOf(const QString &kind)
{
    QTreeWidget *tree = calendarsDialog()->findChild<QTreeWidget *>();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(1) == kind)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

Shown TestOutsideText::messageOf(const std::function<void()> &act)
{
    Shown shown;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // Drawn, so that anything it would load is loaded.
            QImage drawn(box->size(), QImage::Format_ARGB32);
            box->render(&drawn);
            shown = ofLabel(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")));
            shown.size = box->size();
            box->reject();
        } else if (auto *dialog = qobject_cast<ConnectDialog *>(modal);
                   dialog && shown.size.isValid()) {
            // It comes back with what was typed.
            dialog->reject();
        }
    });
    poll.start(20);
    act();
    return shown;
}

void TestOutsideText::shownAsTyped_data()
{
    QTest::addColumn<QString>("place");
    // How much of the text must show as typed: a name's first words, the
    // whole markup a server can send, a title's markup and its override.
    QTest::addColumn<QString>("quoted");
    const QList<QPair<const char *, const char *>> places{
        {"day tooltip", "title"},
        {"day popup title", "title"},
        {"day popup calendar", "name"},
        {"calendars dialog name", "name"},
        {"calendars dialog state", "server"},
        {"calendars dialog state tooltip", "server"},
        {"calendars dialog details", "server"},
        {"remove question", "name"},
        {"connect button", "server"},
        {"connect failure message", "server"},
        {"reminder summary", "title"},
        {"reminder body", "name"},
        {"event form calendar", "name"},
        {"event form read-only reason", "server"}};
    for (const auto &[place, quoted] : places)
        QTest::newRow(place) << QString::fromLatin1(place) << QString::fromLatin1(quoted);
}

void TestOutsideText::shownAsTyped()
{
    QFETCH(QString, place);
    QFETCH(QString, quoted);
    OpenWatch watch(folder.path());
    QVERIFY(watch.valid());

    Shown shown;
    if (place == QLatin1String("day tooltip")) {
        Token *day = markedDay();
        shown = asToolTip(day->eventsToolTip(), day);
    } else if (place.startsWith(QLatin1String("day popup"))) {
        Token *day = markedDay();
        QTest::mouseClick(day, Qt::LeftButton);
        auto *popup = calendar->findChild<DayPopup *>();
        QVERIFY(popup && popup->isVisible());
        shown = ofLabel(popup->findChild<QLabel *>(place.endsWith(QLatin1String("title"))
                                                       ? QStringLiteral("title")
                                                       : QStringLiteral("calendar")));
        QVERIFY(shown.widget);
        // The popup itself fits the screen.
        QVERIFY2(popup->screen()->availableGeometry().contains(popup->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(popup->x())
                                .arg(popup->y())
                                .arg(popup->width())
                                .arg(popup->height())));
        popup->hide();
    } else if (place == QLatin1String("calendars dialog name")) {
        QTreeWidgetItem *row = rowOf(QStringLiteral("Calendar file"));
        QVERIFY(row);
        QTRY_VERIFY(row->text(0).startsWith(QLatin1String("<img")));
        // An item view draws its text as plain text.
        shown = {row->text(0), Qt::PlainText, row->treeWidget(), QSize()};
    } else if (place.startsWith(QLatin1String("calendars dialog"))) {
        QTreeWidgetItem *row = rowOf(QStringLiteral("Calendar address"));
        QVERIFY(row);
        CalendarsDialog *dialog = calendarsDialog();
        row->treeWidget()->setCurrentItem(row);
        if (place.endsWith(QLatin1String("tooltip"))) {
            shown = asToolTip(row->toolTip(2), row->treeWidget());
        } else if (place.endsWith(QLatin1String("details"))) {
            shown = ofLabel(dialog->findChild<QLabel *>(QStringLiteral("detailsLabel")));
        } else {
            shown = {row->text(2), Qt::PlainText, row->treeWidget(), QSize()};
        }
    } else if (place == QLatin1String("remove question")) {
        QTreeWidgetItem *row = rowOf(QStringLiteral("Calendar file"));
        QVERIFY(row);
        CalendarsDialog *dialog = calendarsDialog();
        row->treeWidget()->setCurrentItem(row);
        shown = messageOf([dialog] { dialog->removeCalendar(); });
        QVERIFY(shown.size.isValid());
        QCOMPARE(rowOf(QStringLiteral("Calendar file")), row);
    } else if (place == QLatin1String("connect button")) {
        auto *button = calendar->findChild<Button *>(QStringLiteral("connectButton"));
        shown = asToolTip(button->toolTip(), button);
    } else if (place == QLatin1String("connect failure message")) {
        CalendarsDialog *dialog = calendarsDialog();
        const QString address = QStringLiteral("https://%1/other.ics").arg(server->authority());
        QTimer::singleShot(0, this, [address] {
            auto *connect = qobject_cast<ConnectDialog *>(QApplication::activeModalWidget());
            if (!connect)
                return;
            connect->setKind(QStringLiteral("ical"));
            connect->setAddress(address);
            connect->accept();
        });
        shown = messageOf([dialog] { dialog->addCalendar(); });
        QVERIFY(shown.size.isValid());
    } else if (place.startsWith(QLatin1String("event form"))) {
        // A calendar of that name that its server keeps from being written, saying so in markup.
        auto *form = new EventForm({{QStringLiteral("a"), text, Qt::red, markup(image)}}, QString(),
                                   calendar);
        opened << form;
        form->show();
        QComboBox *box = nullptr;
        for (QComboBox *choice : form->findChildren<QComboBox *>()) {
            if (choice->itemData(0).toString() == QLatin1String("a"))
                box = choice;
        }
        QVERIFY(box);
        const QModelIndex row = box->model()->index(0, 0);
        if (place.endsWith(QLatin1String("calendar")))
            shown = {row.data().toString(), Qt::PlainText, box, QSize()};
        else
            shown = asToolTip(row.data(Qt::ToolTipRole).toString(), box);
    } else if (place.startsWith(QLatin1String("reminder"))) {
        Alarm alarm;
        alarm.start = QDateTime::currentDateTime().addSecs(600);
        alarm.when = alarm.start.addSecs(-600);
        alarm.title = text;
        alarm.calendarName = text;
        const QString summary = Reminders::summaryOf(alarm, QDateTime::currentDateTime());
        const QString body = Reminders::bodyOf(alarm, QDateTime::currentDateTime());
        auto *popup = new ReminderPopup(calendar);
        opened << popup;
        popup->showReminder(summary, body, true, calendar->frameGeometry());
        QVERIFY(popup->screen()->availableGeometry().contains(popup->frameGeometry()));
        shown = ofLabel(popup->findChild<QLabel *>(place.endsWith(QLatin1String("summary"))
                                                       ? QStringLiteral("summary")
                                                       : QStringLiteral("body")));
        // A notification server that reads markup is handed it escaped; the text itself is plain.
        QCOMPARE(shown.text, place.endsWith(QLatin1String("summary")) ? summary : body);
        popup->hide();
    }
    QVERIFY2(!shown.text.isEmpty(), qPrintable(place));
    // Drawn, so that anything it would load is loaded.
    if (shown.widget)
        (void)shown.widget->grab();
    QVERIFY2(!watch.opened(), "the picture named in the text was opened");

    QTextDocument document;
    read(document, shown.text, shown.format);
    // What is drawn, without the marks that only break lines and isolate direction.
    const QString seen =
        document.toPlainText().remove(QRegularExpression(QStringLiteral("[\u200b\u2068\u2069]")));
    // As typed: the markup and its entities are there to be read.
    const qsizetype typed = quoted == QLatin1String("name")     ? 60
                            : quoted == QLatin1String("server") ? markup(image).size()
                                                                : markup(image).size() + 2;
    const QString expected = text.left(typed);
    QVERIFY2(seen.contains(expected), qPrintable(seen.left(300)));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            QVERIFY(!part.fragment().charFormat().isImageFormat());
            QVERIFY(!part.fragment().charFormat().isAnchor());
        }
    }
    // Of a size a screen shows: quoted in part, and wrapped.
    QVERIFY2(seen.size() < 4000, qPrintable(QString::number(seen.size())));
    QVERIFY2(!overrideLeaks(document.toPlainText()), qPrintable(place));
    const QSize size = shown.widget ? shown.widget->size() : shown.size;
    const QSize screen = calendar->screen()->availableGeometry().size();
    QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
             qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
    QToolTip::hideText();
}

QTEST_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
