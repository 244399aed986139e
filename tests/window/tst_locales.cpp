#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QTreeWidget>

#include "app/eventpresenter.h"
#include "app/translations.h"
#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "dialogs/calendarsdialog.h"
#include "dialogs/connectdialog.h"
#include "dialogs/connectionworkflow.h"
#include "gadget/button.h"
#include "model/clock.h"
#include "model/event.h"
#include "preferences/preferencesdialog.h"
#include "settings/settings.h"
#include "tests/support/testprocess.h"
#include "window/calendar.h"
#include "window/daystable.h"
#include "window/textfit.h"
#include "window/token.h"

// Opens the window's fields to the test and pins its clock.
class CalendarProbe : public Calendar
{
public:
    CalendarProbe() : Calendar(new EventPresenter) {}

    using Calendar::contextMenu;
    using Calendar::daysTable;
    QMenu *const monthsMenu = findChild<QMenu *>(QStringLiteral("monthsMenu"));

    void showAt(const QDate &day, const QTime &time)
    {
        // The clock's own tick must find the same moment, also when a real
        // minute turns over during the test.
        Clock::set(QDateTime(day, time));
        currentDate = day;
        currentTime = time;
        displayedDate = day;
        showClock();
        updateDisplay();
    }
};

// The window in each language it is run in: one row per locale, the row of
// the system locale runs.
class TestLocales : public QObject
{
    Q_OBJECT

    // Made first, gone last: the settings the code under test reads.
    TestProcess process;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void longClockLineShortens();
    void connectDialog_data();
    void connectDialog();
    void dialogsWithoutOverlap_data();
    void dialogsWithoutOverlap();
    void nothingLeftInEnglish();
    void popupAndMenu();

private:
    QString plain(const char *name) const;
    QStringList dayNames() const;

    CalendarProbe *calendar = nullptr;
};

namespace {

QString plainText(const QString &richText)
{
    return QTextDocumentFragment::fromHtml(richText).toPlainText();
}

} // namespace

void TestLocales::initTestCase()
{
    const QString expected =
        qEnvironmentVariable("DATEWICK_EXPECTED_LOCALE", QStringLiteral("en_US"));
    QCOMPARE(QLocale::system().name(), expected);
    Translations::install(qApp);
}

void TestLocales::init()
{
    Settings::setCalendarPosition(QPoint(10, 10));
    Settings::setCalendarSize(QSize(350, 250));
    calendar = new CalendarProbe;
    calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(calendar));
}

void TestLocales::cleanup()
{
    Clock::set(QDateTime());
    delete calendar;
    calendar = nullptr;
}

QString TestLocales::plain(const char *name) const
{
    return plainText(calendar->findChild<Button *>(QLatin1String(name))->text());
}

// The header cells from Monday to Sunday, wherever the layout puts them.
QStringList TestLocales::dayNames() const
{
    auto *grid =
        qobject_cast<QGridLayout *>(calendar->daysTable->layout()->itemAt(0)->widget()->layout());
    QStringList names;
    for (int w = 1; w <= 7; ++w)
        names << plainText(qobject_cast<Token *>(grid->itemAtPosition(0, w)->widget())->text());
    return names;
}

void TestLocales::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("march");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("nextYear");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("cancel");

    QTest::newRow("en_US") << "en_US"
                           << QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}
                           << "December"
                           << "March"
                           << "Sunday, December 20, 2026 6:45 AM"
                           << "Events:"
                           << "Close" << false << "2026"
                           << "2027"
                           << "Sunday, December 20, 2026, 1 event: Dentist"
                           << "Cancel";
    QTest::newRow("de_DE") << "de_DE"
                           << QStringList{"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}
                           << "Dezember"
                           << "März"
                           << "Sonntag, 20. Dezember 2026 06:45"
                           << "Termine:"
                           << "Schließen" << false << "2026"
                           << "2027"
                           << "Sonntag, 20. Dezember 2026, 1 Termin: Dentist"
                           << "Abbrechen";
    // The caption and the menu name the month on its own; the date says "of December".
    QTest::newRow("ru_RU") << "ru_RU" << QStringList{"пн", "вт", "ср", "чт", "пт", "сб", "вс"}
                           << "декабрь"
                           << "март"
                           << "воскресенье, 20 декабря 2026 г. 06:45"
                           << "Events:"
                           << "Close" << false << "2026"
                           << "2027"
                           << "воскресенье, 20 декабря 2026 г., 1 event: Dentist"
                           << "Отмена";
    // Arabic's short day names are its whole names: one letter each fits.
    QTest::newRow("ar_EG") << "ar_EG" << QStringList{"ن", "ث", "ر", "خ", "ج", "س", "ح"} << "ديسمبر"
                           << "مارس"
                           << "الأحد، ٢٠ ديسمبر ٢٠٢٦ ٦:٤٥ ص"
                           << "الأحداث:"
                           << "إغلاق" << true << "٢٠٢٦"
                           << "٢٠٢٧"
                           << "الأحد، ٢٠ ديسمبر ٢٠٢٦، حدث واحد: Dentist"
                           << "ألغِ";
    QTest::newRow("ja_JP") << "ja_JP" << QStringList{"月", "火", "水", "木", "金", "土", "日"}
                           << "12月"
                           << "3月"
                           << "2026年12月20日日曜日 6:45"
                           << "Events:"
                           << "Close" << false << "2026"
                           << "2027"
                           << "2026年12月20日日曜日, 1 event: Dentist"
                           << "キャンセル";
}

void TestLocales::texts()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, days);
    QFETCH(QString, month);
    QFETCH(QString, march);
    QFETCH(QString, clock);
    QFETCH(QString, events);
    QFETCH(QString, close);
    QFETCH(bool, mirrored);
    QFETCH(QString, year);
    QFETCH(QString, nextYear);
    QFETCH(QString, cell);
    QFETCH(QString, cancel);
    if (QLocale::system().name() != locale)
        QSKIP("runs in its own locale");

    const QDate day(2026, 12, 20);
    calendar->showAt(day, QTime(6, 45));
    Event event;
    event.setDate(day);
    event.setTitle(QStringLiteral("Dentist"));
    calendar->daysTable->displayEvents(EventList{event});
    QCoreApplication::processEvents();

    QCOMPARE(dayNames(), days);
    QCOMPARE(plain("monthButton"), month);
    QCOMPARE(calendar->monthsMenu->actions().at(11)->text(), month);
    QCOMPARE(calendar->monthsMenu->actions().at(2)->text(), march);
    QCOMPARE(plain("currentButton"), clock);
    QCOMPARE(plain("yearButton"), year);
    // The day shown is today: its cell says so first.
    QCOMPARE(qobject_cast<Token *>(calendar->daysTable->focusCell())->spokenName(),
             QCoreApplication::translate("Token", "Today, %1").arg(cell));
    // Qt's own texts come in the same language.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    const Token *today = qobject_cast<Token *>(calendar->daysTable->focusCell());
    QVERIFY(today);
    QVERIFY2(plainText(today->eventsToolTip()).startsWith(events),
             qPrintable(today->eventsToolTip()));
    QCOMPARE(calendar->findChild<Button *>(QString(), Qt::FindDirectChildrenOnly)->toolTip(),
             close);

    // Mirrored as Qt mirrors it: Monday's column on the right, the previous
    // month's button too.
    const QWidget *monday =
        qobject_cast<QGridLayout *>(calendar->daysTable->layout()->itemAt(0)->widget()->layout())
            ->itemAtPosition(0, 1)
            ->widget();
    const QWidget *sunday =
        qobject_cast<QGridLayout *>(calendar->daysTable->layout()->itemAt(0)->widget()->layout())
            ->itemAtPosition(0, 7)
            ->widget();
    QCOMPARE(monday->x() > sunday->x(), mirrored);
    const int previous = calendar->findChild<Button *>(QStringLiteral("prevMonthButton"))->x();
    const int next = calendar->findChild<Button *>(QStringLiteral("nextMonthButton"))->x();
    QCOMPARE(previous > next, mirrored);

    // No text widens the window.
    QCOMPARE(calendar->size(), QSize(350, 250));

    calendar->grab().save(QStringLiteral("calendar-%1.png").arg(locale));

    // The years menu speaks the same digits and understands them.
    QTest::mouseClick(calendar->findChild<Button *>(QStringLiteral("yearButton")), Qt::LeftButton);
    QMenu *years = calendar->findChild<QMenu *>(QStringLiteral("yearsMenu"));
    QCOMPARE(years->actions().at(6)->text(), nextYear);
    years->actions().at(6)->trigger();
    years->hide();
    QCOMPARE(plain("yearButton"), nextYear);
    QCOMPARE(plain("monthButton"), month);
}

void TestLocales::longClockLineShortens()
{
    // One of the longest lines of the year in English.
    const QDate day(2026, 9, 30);
    const QString longDate = QLocale::system().toString(day, QLocale::LongFormat);
    calendar->resize(500, 250);
    QTRY_COMPARE(calendar->width(), 500);
    calendar->showAt(day, QTime(12, 45));
    Button *clock = calendar->findChild<Button *>(QStringLiteral("currentButton"));
    const QString full = plain("currentButton");
    QVERIFY2(full.startsWith(longDate + QLatin1Char(' ')), qPrintable(full));

    // As narrow as the window goes: the line fits what it gets, shortened in
    // English, and the window keeps that width.
    calendar->resize(10, 250);
    QTRY_VERIFY(calendar->width() < 350);
    const int width = calendar->width();
    const QString shown = plain("currentButton");
    const QStringList forms{full, longDate, QLocale::system().toString(day, QLocale::ShortFormat)};
    QVERIFY2(forms.contains(shown), qPrintable(shown));
    if (QLocale::system().name() == QLatin1String("en_US"))
        QVERIFY2(shown != full, qPrintable(shown));
    QVERIFY(TextFit::width(clock->text(), clock->font()) <= clock->contentsRect().width());
    QCoreApplication::processEvents();
    QCOMPARE(calendar->width(), width);

    // Given the room again, it says everything again.
    calendar->resize(500, 250);
    QTRY_COMPARE(plain("currentButton"), full);
}

void TestLocales::connectDialog_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("remember");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("en_US") << "en_US"
                           << "Connect a calendar"
                           << "Remember me"
                           << "Cancel";
    QTest::newRow("de_DE") << "de_DE"
                           << "Einen Kalender verbinden"
                           << "Angemeldet bleiben"
                           << "Abbrechen";
}

// The program's own words and Qt's, side by side in one dialog.
void TestLocales::connectDialog()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QFETCH(QString, remember);
    QFETCH(QString, cancel);
    if (QLocale::system().name() != locale)
        QSKIP("runs in its own locale");

    ConnectDialog dialog(calendar);
    QCOMPARE(dialog.windowTitle(), title);
    QStringList boxes;
    for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
        boxes << box->text();
    QVERIFY2(boxes.contains(remember), qPrintable(boxes.join(QLatin1String(", "))));
    QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text(),
             cancel);

    // Pictures of each kind and of the preferences, left in the work folder.
    dialog.offerCalDav();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const QString &kind :
         {QStringLiteral("ical"), QStringLiteral("caldav"), QStringLiteral("google")}) {
        dialog.setKind(kind);
        QCoreApplication::processEvents();
        dialog.grab().save(QStringLiteral("connect-%1-%2.png").arg(kind, locale));
    }
    PreferencesDialog preferences(calendar);
    preferences.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preferences));
    preferences.grab().save(QStringLiteral("preferences-%1.png").arg(locale));
}

void TestLocales::dialogsWithoutOverlap_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("classic") << "google";
    QTest::newRow("address") << "ical";
    QTest::newRow("CalDAV") << "caldav";
}

// In every language, left to right or right to left, no field covers its
// label and every text has the room it needs. Each run leaves a picture,
// connect-<kind>-<locale>.png.
void TestLocales::dialogsWithoutOverlap()
{
    QFETCH(QString, kind);
    ConnectDialog dialog(calendar);
    dialog.offerCalDav();
    dialog.setKind(kind);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.layoutDirection(), QGuiApplication::layoutDirection());
    dialog.grab().save(QStringLiteral("connect-%1-%2.png").arg(kind, QLocale::system().name()));

    QList<QWidget *> shown;
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        if (widget->isVisibleTo(&dialog) &&
            (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget) ||
             qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)))
            shown << widget;
    }
    const auto where = [&dialog](const QWidget *widget) {
        return QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
    };
    const auto name = [](const QWidget *widget) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            return label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            return button->text();
        return widget->objectName().isEmpty()
                   ? QString::fromLatin1(widget->metaObject()->className())
                   : widget->objectName();
    };
    for (const QWidget *widget : std::as_const(shown)) {
        // A combo box's own pieces lie within it.
        if (qobject_cast<const QComboBox *>(widget->parentWidget()))
            continue;
        QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 is clipped: %2 of %3")
                                .arg(name(widget))
                                .arg(widget->width())
                                .arg(widget->minimumSizeHint().width())));
        for (const QWidget *other : std::as_const(shown)) {
            if (other == widget || widget->isAncestorOf(other) || other->isAncestorOf(widget) ||
                qobject_cast<const QComboBox *>(other->parentWidget()))
                continue;
            QVERIFY2(!where(widget).intersects(where(other)),
                     qPrintable(QStringLiteral("%1 overlaps %2").arg(name(widget), name(other))));
        }
    }
}

namespace {

// Every text a dialog shows: labels, buttons, group titles, list entries and
// the hints in empty fields.
QStringList shownTexts(QWidget *dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (const QObject *child : dialog->findChildren<QObject *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(child))
            texts << label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(child))
            texts << button->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(child))
            texts << group->title();
        else if (const auto *edit = qobject_cast<const QLineEdit *>(child))
            texts << edit->placeholderText();
        else if (const auto *box = qobject_cast<const QComboBox *>(child)) {
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        } else if (const auto *tree = qobject_cast<const QTreeWidget *>(child)) {
            // The headers and the kinds; the names are the calendars' own.
            for (int column = 0; column < tree->columnCount(); ++column)
                texts << tree->headerItem()->text(column);
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                texts << tree->topLevelItem(i)->text(1) << tree->topLevelItem(i)->toolTip(0);
        }
    }
    texts.removeAll(QString());
    return texts;
}

// The calendars dialog and the connect button's summary, over two calendar
// files, one of them hidden.
QStringList calendarsTexts(QWidget *parent)
{
    QStringList texts;
    {
        CalendarList list;
        for (const char *name : {"club.ics", "family.ics"}) {
            CalendarEntry entry;
            entry.source.kind = QStringLiteral("ical");
            entry.source.address = QDir::current().absoluteFilePath(QLatin1String(name));
            entry.shown = qstrcmp(name, "club.ics") == 0;
            list.add(entry);
        }
        CalendarSet set(&list);
        ConnectionWorkflow workflow(parent, [] { return false; });
        CalendarsDialog dialog(&list, &set, &workflow, parent);
        texts << shownTexts(&dialog);
        CalendarEntry third;
        third.source.kind = QStringLiteral("ical");
        third.source.address = QDir::current().absoluteFilePath(QStringLiteral("work.ics"));
        list.add(third);
        texts << set.summary();
    }
    Settings::instance().remove(QStringLiteral("Sources"));
    return texts;
}

QStringList connectDialogTexts(QWidget *parent)
{
    QStringList texts;
    ConnectDialog dialog(parent);
    dialog.offerCalDav();
    for (const char *kind : {"google", "ical", "caldav"}) {
        dialog.setKind(QLatin1String(kind));
        texts << shownTexts(&dialog);
    }
    return texts;
}

} // namespace

// In German and in Arabic every text of the dialogs is the language's own:
// built once with the translations and once without, no text is the same,
// but for the few that are the same in both languages.
void TestLocales::nothingLeftInEnglish()
{
    const QString language = QLocale::system().name();
    if (language != QLatin1String("de_DE") && language != QLatin1String("ar_EG"))
        QSKIP("runs in German and in Arabic");
    const QList<QTranslator *> translators = qApp->findChildren<QTranslator *>();
    QVERIFY(!translators.isEmpty());
    const QStringList german = connectDialogTexts(calendar) + calendarsTexts(calendar) + [this] {
        PreferencesDialog dialog(calendar);
        return shownTexts(&dialog);
    }();
    for (QTranslator *translator : translators)
        QCoreApplication::removeTranslator(translator);
    const QStringList english = connectDialogTexts(calendar) + calendarsTexts(calendar) + [this] {
        PreferencesDialog dialog(calendar);
        return shownTexts(&dialog);
    }();
    for (QTranslator *translator : translators)
        QCoreApplication::installTranslator(translator);

    if (language == QLatin1String("de_DE")) {
        QVERIFY(german.contains(QStringLiteral("Kein Proxy")));
        QVERIFY(german.contains(QStringLiteral("HTTP-Proxy")));
        QVERIFY2(german.contains(QStringLiteral("2 Kalender (1 ausgeblendet), noch nicht "
                                                "aktualisiert")),
                 qPrintable(german.join(QLatin1Char('|'))));
    } else {
        // Its digits as well.
        QVERIFY2(german.contains(QStringLiteral("التقويمات: ٢ (١ مخفية)، لم تُحدَّث بعد")),
                 qPrintable(german.join(QLatin1Char('|'))));
    }
    // German as well, or the locale's own day names.
    QStringList alike{QStringLiteral("Port:"), QStringLiteral("https://"), QStringLiteral("OK"),
                      QStringLiteral("Datewick")};
    for (int day = 1; day <= 7; ++day)
        alike << QLocale::system().dayName(day);
    for (const QString &text : german) {
        if (english.contains(text) && !alike.contains(text))
            QFAIL(qPrintable(QStringLiteral("left in English: %1").arg(text)));
    }
}

// The day's popup and the right-click menu, with an event named in Latin
// letters: each language's own words, and one font for the popup's lines.
// Each run leaves popup-<locale>.png and menu-<locale>.png.
void TestLocales::popupAndMenu()
{
    const QDate day(2026, 12, 20);
    calendar->showAt(day, QTime(6, 45));
    Event allDay;
    allDay.setDate(day);
    allDay.setTitle(QStringLiteral("Dentist"));
    allDay.setCalendarName(QStringLiteral("Home"));
    Event timed = allDay;
    timed.setTime(QTime(14, 30));
    timed.setTitle(QStringLiteral("Team meeting"));
    calendar->daysTable->displayEvents(EventList{allDay, timed});
    const int index = int(QDate(2026, 11, 30).daysTo(day));
    calendar->daysTable->showDayEvents(index);
    auto *popup = calendar->daysTable->findChild<QWidget *>(QStringLiteral("dayPopup"));
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->layoutDirection(), QGuiApplication::layoutDirection());
    popup->grab().save(QStringLiteral("popup-%1.png").arg(QLocale::system().name()));
    // The heading, the times, the titles and the calendar's name set their
    // Latin letters as the grid does, in its proportional face, whatever the
    // language's default font (Japanese's sets them all one width).
    const QString latin = QStringLiteral("Team meeting 14:30");
    for (const QLabel *label : popup->findChildren<QLabel *>()) {
        QFont grid = label->font();
        grid.setFamilies({QStringLiteral("Verdana")});
        const QFontMetrics metrics(label->font());
        QCOMPARE(metrics.horizontalAdvance(latin), QFontMetrics(grid).horizontalAdvance(latin));
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("iiii")) <
                metrics.horizontalAdvance(QStringLiteral("MMMM")));
    }
    popup->hide();

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 40),
                            calendar->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::sendEvent(calendar, &event);
    QMenu *menu = calendar->contextMenu;
    QVERIFY(menu && menu->isVisible());
    menu->grab().save(QStringLiteral("menu-%1.png").arg(QLocale::system().name()));
    // Where there is a translation, no entry is left in English.
    if (QLocale::system().name() != QLatin1String("en_US") &&
        QFile::exists(QStringLiteral(":/i18n/datewick_%1.qm")
                          .arg(QLocale::system().name().section(QLatin1Char('_'), 0, 0)))) {
        const QStringList english{QStringLiteral("&Refresh events"), QStringLiteral("Co&ming up"),
                                  QStringLiteral("&Connect…"),
                                  QStringLiteral("&Preferences…"), QStringLiteral("&About"),
                                  QStringLiteral("C&lose Datewick")};
        for (const QAction *action : menu->actions())
            QVERIFY2(!english.contains(action->text()), qPrintable(action->text()));
    }
    menu->hide();
}

QTEST_MAIN(TestLocales)
#include "tst_locales.moc"
