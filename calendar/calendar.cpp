/*
 * Runs the calendar window: month and year buttons over a day grid, with a clock line below.
 * displayedDate is the state they share: paging, menus, keys and clicks change it, and
 * updateDisplay then writes the captions and passes the date to the grid. The grid answers with a
 * request for events, which goes to the service by signal and comes back to it the same way. A
 * timer keeps currentDate and the clock up to date apart from that, so the turn of the day never
 * moves the month on display. The account and proxy are read from Settings at start and written
 * back from the connect dialog.
 */
#include "calendar/calendar.h"

#include <QAccessible>
#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QScopedValueRollback>
#include <QSslSocket>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include "calendar/accessiblecell.h"
#include "calendar/daystable.h"
#include "calendar/textfit.h"
#include "gadget/accessiblebutton.h"
#include "gadget/button.h"
#include "gadget/imageloader.h"
#include "service/calendarservice.h"
#include "service/connectdialog.h"
#include "service/serviceconfig.h"
#include "settings/settings.h"

namespace {

const QString captionFormat =
    QStringLiteral("<font size=\"5\" color=\"black\" face=\"Verdana\">%1</font></color>");
const QString clockFormat =
    QStringLiteral("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");

// Both logins, at start and from the dialog, pass the name through here, so a remembered name and
// a typed one take the same form.
QString accountAddress(const QString &username)
{
    return ServiceConfig::accountAddress(username);
}

// A month entry carries its month only as the locale's name. Languages with a
// separate nominative form (Russian, Polish) may show either, so both count.
int monthFromName(const QString &name)
{
    // Has to be the locale that fills the months menu in the constructor, since goToMonth hands
    // that menu's text back to be matched here.
    const QLocale locale = QLocale::system();
    for (int month = 1; month <= 12; ++month) {
        if (name == locale.monthName(month) || name == locale.standaloneMonthName(month))
            return month;
    }
    // No month has the number 0, so the caller can take it as "not a month name" and leave the
    // display alone.
    return 0;
}

// Years in the locale's digits, without a group separator: "2026", "٢٠٢٦".
QLocale yearLocale()
{
    QLocale locale = QLocale::system();
    // showYears writes the menu with this locale and goToYear reads it back with the same one, so
    // the two cannot disagree about digits. With separators an English menu would offer "2,026".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The same day in another month or year, or that month's last day when it is shorter.
QDate clampedDate(int year, int month, int day)
{
    // The first exists in every month, so it can be asked for the length before the day is known
    // to fit: day 31 taken to February 2026 gives min(31, 28), the 28th.
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

} // namespace

Calendar::Calendar()
{
    // Asked for only when assistive technology looks; installing twice is harmless.
    QAccessible::installFactory(&AccessibleButton::create);
    QAccessible::installFactory(&AccessibleCell::create);

    // Created without a parent, so the destructor has to delete it.
    calendarService = new CalendarService;

    // Set ahead of the login below, so that the login already finds the proxy in place.
    calendarService->setProxy(static_cast<QNetworkProxy::ProxyType>(Settings::proxyType()),
                              Settings::proxyAddress(), Settings::proxyPort(), QString(), QString());
    if (Settings::isRemembered()) {
        // A password that cannot be read back would only be refused by the service, or
        // worse, count against the account: no login, and the user hears why once the
        // window is up.
        const QString problem = Settings::passwordProblem();
        if (problem.isEmpty()) {
            calendarService->login(accountAddress(Settings::username()), Settings::password());
        } else {
            qWarning("Datewick: no connection at start: %s", qPrintable(problem));
            // A zero timer fires only once the event loop runs, so the box does not hold up the
            // constructor. With this as its context the call is dropped if the window goes first,
            // and problem is copied because the local is gone by then.
            QTimer::singleShot(0, this, [this, problem] {
                QMessageBox::warning(this, tr("Datewick"),
                                     tr("<b>Datewick did not connect at start.</b><br>") +
                                         problem.toHtmlEscaped() +
                                         tr("<br>Connect again with the G button."),
                                     QMessageBox::Ok, QMessageBox::NoButton);
            });
        }
    }

    auto *mainLayout = new QVBoxLayout;
    auto *headerLayout = new QHBoxLayout;

    prevMonthButton = new Button(this);
    prevMonthButton->setObjectName(QStringLiteral("prevMonthButton"));
    // Right to left, the previous month lies to the right and its arrow points there.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // Only the pictures are swapped. The layout mirrors the button's place by itself, and its
    // click still goes to goToPrevMonth in either direction.
    prevMonthButton->setImage(ImageLoader::pixmap(mirrored ? QStringLiteral(":/NextMonth.png")
                                                           : QStringLiteral(":/PrevMonth.png")));
    prevMonthButton->setSize(25, 25);
    prevMonthButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    prevMonthButton->setAccessibleName(tr("Previous month"));

    monthButton = new Button(this);
    monthButton->setObjectName(QStringLiteral("monthButton"));
    monthButton->setAlignment(Qt::AlignCenter);
    monthButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    monthButton->setSize(0, 25);
    // Texts take the room the window gives them and never widen it.
    monthButton->setMinimumWidth(1);

    yearButton = new Button(this);
    yearButton->setObjectName(QStringLiteral("yearButton"));
    yearButton->setAlignment(Qt::AlignCenter);
    yearButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    yearButton->setSize(70, 25);

    nextMonthButton = new Button(this);
    nextMonthButton->setObjectName(QStringLiteral("nextMonthButton"));
    nextMonthButton->setImage(ImageLoader::pixmap(mirrored ? QStringLiteral(":/PrevMonth.png")
                                                           : QStringLiteral(":/NextMonth.png")));
    nextMonthButton->setSize(25, 25);
    nextMonthButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    nextMonthButton->setAccessibleName(tr("Next month"));

    daysTable = new DaysTable(this);
    daysTable->setObjectName(QStringLiteral("daysTable"));
    daysTable->resize(299, 158);
    daysTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Both connections must stand before updateDisplay at the end of the constructor, which makes
    // the grid send its first request; a signal emitted earlier would be lost.
    connect(daysTable, &DaysTable::requestEvents, calendarService, &CalendarService::getEvents);
    connect(calendarService, &CalendarService::eventsAvailable, daysTable, &DaysTable::displayEvents);

    currentButton = new Button(this);
    currentButton->setObjectName(QStringLiteral("currentButton"));
    currentButton->setAlignment(Qt::AlignCenter);
    currentButton->setSize(299, 25);
    currentButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    currentButton->setMinimumWidth(1);
    // The clock text is chosen by the button's width, so eventFilter watches for its resizes and
    // picks again.
    currentButton->installEventFilter(this);

    connectButton = new Button(this);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connectButton->setToolTip(tr("Connect to Google Calendar service"));
    connectButton->setImage(ImageLoader::pixmap(QStringLiteral(":/Google.png")));
    connect(connectButton, &Button::clicked, this, &Calendar::showConnect);

    aboutButton = new Button(this);
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
    aboutButton->setToolTip(tr("About"));
    aboutButton->setImage(ImageLoader::pixmap(QStringLiteral(":/About.png")));
    connect(aboutButton, &Button::clicked, this, &Calendar::showAbout);
    buttons.append(connectButton);
    buttons.append(aboutButton);

    monthsMenu = new QMenu(this);
    monthsMenu->setObjectName(QStringLiteral("monthsMenu"));
    yearsMenu = new QMenu(this);
    yearsMenu->setObjectName(QStringLiteral("yearsMenu"));
    connect(monthsMenu, &QMenu::aboutToHide, this, &Calendar::aboutToHideMenu);
    connect(yearsMenu, &QMenu::aboutToHide, this, &Calendar::aboutToHideMenu);
    const QLocale locale = QLocale::system();
    for (int month = 1; month <= 12; ++month) {
        // The action carries no month number: its text is what goToMonth reads, so it must remain
        // a name that monthFromName knows.
        QAction *action = monthsMenu->addAction(locale.standaloneMonthName(month));
        connect(action, &QAction::triggered, this, &Calendar::goToMonth);
    }

    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(2);
    mainLayout->setSpacing(6);
    headerLayout->addWidget(prevMonthButton);
    headerLayout->addWidget(monthButton);
    headerLayout->addWidget(yearButton);
    headerLayout->addWidget(nextMonthButton);
    mainLayout->addLayout(headerLayout);
    mainLayout->addWidget(daysTable);
    mainLayout->addWidget(currentButton);
    setGadgetLayout(mainLayout);

    connect(prevMonthButton, &Button::clicked, this, &Calendar::goToPrevMonth);
    connect(nextMonthButton, &Button::clicked, this, &Calendar::goToNextMonth);
    connect(monthButton, &Button::clicked, this, &Calendar::showMonths);
    connect(yearButton, &Button::clicked, this, &Calendar::showYears);
    connect(currentButton, &Button::clicked, this, &Calendar::goToToday);

    // A desktop gadget must not take the keyboard from the window the user is
    // in when it appears; a click on it does (see eventFilter).
    setAttribute(Qt::WA_ShowWithoutActivating);

    setWindowTitle(QStringLiteral("Calendar"));
    setWindowIcon(QIcon(QStringLiteral(":/AppIcon.png")));

    move(Settings::calendarPosition());
    resize(Settings::calendarSize());

    // Set before updateCurrent runs below, which then sees no change of day and only shows the
    // clock. The grid is filled by the updateDisplay after it, instead of twice.
    currentDate = QDate::currentDate();
    displayedDate = currentDate;
    currentTime = QTime::currentTime();

    // Ten seconds, so the minute shown, and the grid's change at midnight, lag by about that much
    // at most while the event loop is free.
    timer.setInterval(10000);
    timer.start();
    connect(&timer, &QTimer::timeout, this, &Calendar::updateCurrent);

    updateCurrent();
    updateDisplay();
}

Calendar::~Calendar()
{
    delete calendarService;
}

// Place and size are saved, and the application ended, only when closing is set; any other close
// event goes straight to Gadget. The constructor reads the same two settings back.
void Calendar::closeEvent(QCloseEvent *event)
{
    if (closing) {
        Settings::setCalendarPosition(pos());
        Settings::setCalendarSize(size());
        QCoreApplication::quit();
    }
    Gadget::closeEvent(event);
}

// The native window is there by the time of a show event, which is why the filter is not installed
// in the constructor. Later shows do no harm: Qt moves a filter that is already installed instead
// of adding it twice.
void Calendar::showEvent(QShowEvent *event)
{
    Gadget::showEvent(event);
    // Every press in the window passes its native window first, whichever
    // child then takes it.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

// Serves two objects: the clock button, for its resizes, and the native window, for presses and
// the wheel. Presses are only observed and travel on to the child under the pointer; a wheel turn
// over the grid is consumed.
bool Calendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == currentButton && event->type() == QEvent::Resize)
        showClock();
    if (watched != windowHandle())
        return Gadget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // The window is a splash window to the window manager, which may not
        // give it the focus on a click by itself.
        if (!isActiveWindow())
            activateWindow();
        daysTable->setKeyboardInUse(false);
        // A day of the month on display takes the focus itself.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A press beside every child gives a null widget, which matches no cell, so dateOf returns
        // an invalid date and the focus day stays.
        const QDate day = daysTable->dateOf(childAt(at));
        // Comparing the month alone is enough, as 42 days never reach the same month of another
        // year. In March 2026 the grid starts on 23 February, and a press on one of those February
        // days does not change displayedDate.
        if (day.isValid() && day.month() == displayedDate.month()) {
            displayedDate = day;
            daysTable->setFocusDate(day);
        }
        // Done for every press, also one on a button or the header, so that the keys work from the
        // focus day after any click.
        if (QWidget *cell = daysTable->focusCell())
            cell->setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Outside the grid the event is left to its usual receiver, and the remainder is not
        // touched.
        if (!daysTable->geometry().contains(wheel->position().toPoint()))
            return false;
        const int delta = wheel->angleDelta().y();
        // A change of direction drops what was gathered: with 90 left over, a turn of -30 starts
        // again at -30 and does not have to work off the 90 first.
        if ((delta > 0) != (wheelRemainder > 0))
            wheelRemainder = 0;
        // Fine-grained devices send less than a notch at a time, so four steps of 30 make one
        // month. A single delta of 240 runs the loop below twice; the grid drops the second slide
        // while the first runs, but the month still moves by two.
        wheelRemainder += delta;
        // One notch of a wheel is 120; turning it away from you goes back.
        while (wheelRemainder >= 120) {
            wheelRemainder -= 120;
            goToPrevMonth();
        }
        while (wheelRemainder <= -120) {
            wheelRemainder += 120;
            goToNextMonth();
        }
        return true;
    }
    return Gadget::eventFilter(watched, event);
}

// Any key turns the focus drawing on, even one that is then passed to Gadget. The arrows work from
// displayedDate, Return from the grid's focus cell, so the two have to name the same day.
void Calendar::keyPressEvent(QKeyEvent *event)
{
    // Arrows and paging keys on the numeric pad arrive with KeypadModifier set and would otherwise
    // not count as plain.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    // The grid is mirrored in right-to-left languages, and so are the arrows.
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    const int key = event->key();
    daysTable->setKeyboardInUse(true);
    // Activated without a click (by the window manager), the window has no
    // focused day yet.
    QWidget *cell = daysTable->focusCell();
    if (cell && !cell->hasFocus())
        cell->setFocus(Qt::OtherFocusReason);

    // The modifiers are compared as a whole, not tested bit by bit: Ctrl+PageDown is neither plain
    // nor shift, matches no branch and goes on to Gadget.
    if ((key == Qt::Key_PageDown && plain) || (key == Qt::Key_J && plain))
        goToNextMonth();
    else if ((key == Qt::Key_PageUp && plain) || (key == Qt::Key_K && plain))
        goToPrevMonth();
    else if (key == Qt::Key_PageDown && shift)
        goToYearOffset(1);
    else if (key == Qt::Key_PageUp && shift)
        goToYearOffset(-1);
    else if (key == Qt::Key_Home && plain)
        goToToday();
    else if (key == Qt::Key_Right && plain)
        moveFocus(forward);
    else if (key == Qt::Key_Left && plain)
        moveFocus(-forward);
    else if (key == Qt::Key_Down && plain)
        moveFocus(7);
    else if (key == Qt::Key_Up && plain)
        moveFocus(-7);
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain)
        showFocusedDay();
    else if ((key == Qt::Key_Q && modifiers == Qt::ControlModifier) ||
             (key == Qt::Key_F4 && modifiers == Qt::AltModifier))
        close();
    else
        Gadget::keyPressEvent(event);
}

// As a pick from the years menu, slide included.
void Calendar::goToYearOffset(int years)
{
    // From 29 February 2028 one year on is 28 February 2029. The lost day is not remembered, so
    // going back lands on 28 February 2028.
    daysTable->slideDown();
    displayedDate =
        clampedDate(displayedDate.year() + years, displayedDate.month(), displayedDate.day());
    updateDisplay();
}

// The focus walks the days of the displayed month; a step out of it pages
// as the paging buttons do.
void Calendar::moveFocus(int days)
{
    // Steps are a week at most, so a differing month is enough to tell that the day has left the
    // one on display.
    const QDate target = displayedDate.addDays(days);
    if (target.month() == displayedDate.month()) {
        // displayedDate and the grid's focus day move together, or the next arrow would start from
        // another day than the one marked. The grid's 42 days stay the same, so no events are
        // asked for.
        displayedDate = target;
        daysTable->setFocusDate(displayedDate);
        return;
    }
    if (days > 0)
        daysTable->slideLeft();
    else
        daysTable->slideRight();
    // The target is kept as it is, not clamped: seven days on from 28 March the grid pages to
    // April and the focus rests on the 4th.
    displayedDate = target;
    updateDisplay();
}

// Gives the keyboard what hovering gives the mouse: the cell's own tool tip, shown below the
// middle of the cell. Nothing happens while the focus day is not in the grid.
void Calendar::showFocusedDay()
{
    QWidget *cell = daysTable->focusCell();
    if (!cell)
        return;
    QString text = cell->toolTip();
    // QToolTip hides itself when given an empty text, so a cell without a tool tip needs words of
    // its own for Return to show anything.
    if (text.isEmpty())
        text = tr("No events");
    QToolTip::showText(cell->mapToGlobal(QPoint(cell->width() / 2, cell->height())), text, cell);
}

void Calendar::updateCurrent()
{
    // Kept before currentDate is overwritten, as it is the only way to notice that the day has
    // changed since the last tick.
    const QDate previousDate = currentDate;
    currentDate = QDate::currentDate();
    currentTime = QTime::currentTime();

    showClock();

    // The whole date counts, not the day number: after a suspend of exactly a
    // month the grid must still move its today look.
    if (currentDate != previousDate)
        updateDisplay();
}

// The locale's own long date and short time, as one text so that right-to-left
// languages keep their order; where that does not fit, the date alone, then the
// short date.
void Calendar::showClock()
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(currentDate, QLocale::LongFormat);
    // Ordered by preference, the fullest first, because firstFitting returns the index of the text
    // to take.
    const QStringList texts{clockFormat.arg(date + QLatin1Char(' ') +
                                            locale.toString(currentTime, QLocale::ShortFormat)),
                            clockFormat.arg(date),
                            clockFormat.arg(locale.toString(currentDate, QLocale::ShortFormat))};
    const int room = currentButton->contentsRect().width() - 4;
    currentButton->setText(texts.at(TextFit::firstFitting(texts, currentButton->font(), room)));
    // The name read aloud holds the long date whichever text was chosen, so a narrow window takes
    // nothing from it.
    currentButton->setAccessibleName(tr("Today: %1, go to today").arg(date));
}

// Brings displayedDate to the screen. Code that moves it to another month or year must call this
// afterwards, or captions and grid disagree. Each call with a valid date also makes the grid ask
// for the events of its 42 days again.
void Calendar::updateDisplay()
{
    const QString month = QLocale::system().standaloneMonthName(displayedDate.month());
    const QString year = yearLocale().toString(displayedDate.year());
    monthButton->setText(captionFormat.arg(month));
    monthButton->setAccessibleName(tr("Month: %1, choose another").arg(month));
    yearButton->setText(captionFormat.arg(year));
    yearButton->setAccessibleName(tr("Year: %1, choose another").arg(year));
    daysTable->displayDate(displayedDate);
}

// addMonths handles both edges: January goes to December of the year before, and 31 March 2026
// becomes 28 February. The slide is only decoration, so the date changes even when the grid drops
// it.
void Calendar::goToPrevMonth()
{
    daysTable->slideRight();
    displayedDate = displayedDate.addMonths(-1);
    updateDisplay();
}

void Calendar::goToNextMonth()
{
    daysTable->slideLeft();
    displayedDate = displayedDate.addMonths(1);
    updateDisplay();
}

// popup returns at once; the choice arrives later through the action's triggered signal, in
// goToMonth.
void Calendar::showMonths()
{
    monthsMenu->popup(mapToGlobal(monthButton->pos()));
}

void Calendar::showYears()
{
    // Filled anew at each opening because the years lie around the one displayed: 2026 offers
    // 2006, 2016, 2023 to 2029, 2036 and 2046. Clearing deletes the actions the menu owns, and
    // their connections with them.
    yearsMenu->clear();
    const int year = displayedDate.year();
    for (const int offset : {-20, -10, -3, -2, -1, 0, 1, 2, 3, 10, 20}) {
        QAction *action = yearsMenu->addAction(yearLocale().toString(year + offset));
        connect(action, &QAction::triggered, this, &Calendar::goToYear);
    }
    yearsMenu->popup(mapToGlobal(yearButton->pos()));
}

// Works only as a slot of a menu action: called directly there is no sender and it returns. The
// name is checked before the slide starts, so the grid never slides without a new month to show.
void Calendar::goToMonth()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int month = monthFromName(action->text());
    if (month == 0)
        return;
    daysTable->slideDown();
    displayedDate = clampedDate(displayedDate.year(), month, displayedDate.day());
    updateDisplay();
}

void Calendar::goToYear()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    bool ok = false;
    // Reads the locale's own digits back into a number; ok tells a text that is no number from a
    // year.
    const int year = yearLocale().toInt(action->text(), &ok);
    if (!ok)
        return;
    daysTable->slideDown();
    displayedDate = clampedDate(year, displayedDate.month(), displayedDate.day());
    updateDisplay();
}

void Calendar::goToToday()
{
    daysTable->slideUp();
    // This is the date of the last timer tick, the same one the clock line shows.
    displayedDate = currentDate;
    updateDisplay();
}

// The dialogs here run their own event loops, so the slot could be entered again while one is
// open. The guard sets connecting for the whole call and restores it on every way out.
void Calendar::showConnect()
{
    if (connecting)
        return;
    const QScopedValueRollback<bool> guard(connecting, true);

    if (!QSslSocket::supportsSsl()) {
        QMessageBox::information(this, tr("Datewick"),
                                 tr("<b>Datewick</b> requires SSL support \r\n") + tr("to connect with Google!"),
                                 QMessageBox::Ok, QMessageBox::NoButton);
    } else {
        ConnectDialog dialog(this);
        dialog.setRemembered(Settings::isRemembered());
        dialog.setUsername(Settings::username());
        dialog.setPassword(Settings::password());
        dialog.setProxyType(int(Settings::proxyType()));
        dialog.setProxyAddress(Settings::proxyAddress());
        dialog.setProxyPort(Settings::proxyPort());

        if (dialog.exec() == QDialog::Accepted) {
            // A password that cannot be stored is not remembered at all: the account
            // would otherwise log in with a wrong one at the next start.
            QString notStored;
            // When the user does not want to be remembered, setPassword is not reached and
            // notStored stays empty, so the warning below appears only for a store that was tried.
            const bool remembered =
                dialog.isRemembered() && Settings::setPassword(dialog.password(), &notStored);
            // Clears the password of an earlier login, which would otherwise stay in the settings
            // without a name. The proxy is kept either way.
            if (!remembered)
                Settings::setPassword(QString());
            Settings::setRemembered(remembered);
            Settings::setUsername(remembered ? dialog.username() : QString());
            Settings::setProxyType(dialog.proxyType());
            Settings::setProxyAddress(dialog.proxyAddress());
            Settings::setProxyPort(dialog.proxyPort());

            if (!notStored.isEmpty()) {
                QMessageBox::warning(this, tr("Datewick"),
                                     tr("<b>The account is not remembered.</b><br>") +
                                         notStored.toHtmlEscaped() +
                                         tr("<br>This login uses the password as typed."),
                                     QMessageBox::Ok, QMessageBox::NoButton);
            }

            // Taken from the dialog and not from Settings, where name and password are empty when
            // the account is not remembered. As at start, the proxy comes before the login.
            calendarService->setProxy(static_cast<QNetworkProxy::ProxyType>(dialog.proxyType()),
                                      dialog.proxyAddress(), dialog.proxyPort(), QString(), QString());
            if (!calendarService->login(accountAddress(dialog.username()), dialog.password())) {
                QMessageBox::information(this, tr("Datewick"),
                                         tr("<b>Google connection error: </b>")
                                             + calendarService->errorString(),
                                         QMessageBox::Ok, QMessageBox::NoButton);
            }
        }
    }

    // Reached after a cancelled dialog too. The date is the same, but showing it makes the grid
    // ask for its events again, now with the new login if there was one.
    daysTable->displayDate(displayedDate);
}

void Calendar::showAbout()
{
    // The macro has to be a string literal, as the compiler joins it to the text before it.
    const QString contact = QStringLiteral("contact@" DATEWICK_ORGANIZATION_DOMAIN);
    // arg belongs to the last piece alone, as a member call binds tighter than +, and fills both
    // of its %1. qVersion gives the Qt in use at run time.
    QMessageBox::about(this, tr("About Datewick"),
                       tr("<b>Datewick</b> version ") + QStringLiteral("1.0.7")
                           + tr("<p>Developed using <a href=\"https://www.qt.io/\">Qt ")
                           + QString::fromLatin1(qVersion())
                           + tr(" framework</a>.</p><p>Email : <a href=\"mailto:%1\">%1</a></p>").arg(contact));
}
