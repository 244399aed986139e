#include "window/calendar.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include "dialogs/calendarsdialog.h"
#include "dialogs/connectionworkflow.h"
#include "dialogs/settingswarning.h"
#include "gadget/accessiblebutton.h"
#include "gadget/button.h"
#include "gadget/imageloader.h"
#include "keyring/passwordkeeper.h"
#include "model/clock.h"
#include "module/sourcemodule.h"
#include "module/sourcemoduleloader.h"
#include "preferences/preferences.h"
#include "preferences/preferencesdialog.h"
#include "settings/settings.h"
#include "settings/sourceconfig.h"
#include "sources/eventsource.h"
#include "window/accessiblecell.h"
#include "window/daystable.h"
#include "window/eventpresenter.h"
#include "window/fontscale.h"
#include "window/textfit.h"

namespace {

const QString captionFormat =
    QStringLiteral("<font size=\"5\" color=\"black\" face=\"Verdana\">%1</font></color>");
const QString clockFormat =
    QStringLiteral("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");

// A month entry carries its month only as the locale's name. Languages with a
// separate nominative form (Russian, Polish) may show either, so both count.
int monthFromName(const QString &name)
{
    const QLocale locale = QLocale::system();
    for (int month = 1; month <= 12; ++month) {
        if (name == locale.monthName(month) || name == locale.standaloneMonthName(month))
            return month;
    }
    return 0;
}

// Years in the locale's digits, without a group separator: "2026", "٢٠٢٦".
QLocale yearLocale()
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The size the fonts are made for; they follow the window from a little
// below it up to the largest screens (a window is kept within its work area).
constexpr double designWidth = 350;
constexpr double designHeight = 250;
constexpr double smallestFontScale = 0.8;
constexpr double largestFontScale = 40.0;

// The same day in another month or year, or that month's last day when it is shorter.
QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

} // namespace

Calendar::Calendar()
{
    // The texts are set in Verdana. Where it is missing, its Latin letters come
    // from a proportional face like it rather than from the language's default
    // font (Japanese's has letters all of one width); other scripts still fall
    // back to the fonts that hold them.
    if (QFont::substitutes(QStringLiteral("Verdana")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("Verdana"),
                                   {QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("Bitstream Vera Sans"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});

    // Asked for only when assistive technology looks; installing twice is harmless.
    QAccessible::installFactory(&AccessibleButton::create);
    QAccessible::installFactory(&AccessibleCell::create);

    auto *mainLayout = new QVBoxLayout;
    auto *headerLayout = new QHBoxLayout;

    prevMonthButton = new Button(this);
    prevMonthButton->setObjectName(QStringLiteral("prevMonthButton"));
    // Right to left, the previous month lies to the right and its arrow points there.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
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
    connect(daysTable, &DaysTable::dayEventsHidden, this, &Calendar::aboutToHideMenu);
    setIdleOpacity(Preferences::idleOpacity() / 100.0);
    applyGridPreferences();

    currentButton = new Button(this);
    currentButton->setObjectName(QStringLiteral("currentButton"));
    currentButton->setAlignment(Qt::AlignCenter);
    currentButton->setSize(299, 25);
    currentButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The clock line takes the room the window gives it and never widens it.
    currentButton->setMinimumWidth(1);
    currentButton->installEventFilter(this);

    connectButton = new Button(this);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connectImage = ImageLoader::pixmap(QStringLiteral(":/Google.png"));
    connectButton->setImage(connectImage);
    fetchingBlink.setInterval(450);
    connect(&fetchingBlink, &QTimer::timeout, this, [this] {
        blinkFaded = !blinkFaded;
        if (!blinkFaded) {
            connectButton->setImage(connectImage);
            return;
        }
        QPixmap faded(connectImage.size());
        faded.setDevicePixelRatio(connectImage.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.3);
        painter.drawPixmap(0, 0, connectImage);
        painter.end();
        connectButton->setImage(faded);
    });
    // Short, for a screen reader, and named after the dialog it opens; what
    // is connected goes with it as the tooltip.
    connectButton->setAccessibleName(tr("Calendars"));
    connection = new ConnectionWorkflow(this, [this] { return closing; });
    connect(connection, &ConnectionWorkflow::fetchingChanged, this, &Calendar::showFetching);
    connect(connectButton, &Button::clicked, this, &Calendar::showCalendars);
    // The calendars' marks, reminders and the connect button's tooltip
    // (nothing connected yet); the sources follow at startSource().
    events = new EventPresenter(this, daysTable, connectButton);
    events->updateTip();
    // What the workflow connects goes into the list, its source to the set.
    connection->setCalendars(events->list());
    connect(
        connection, &ConnectionWorkflow::connected, this,
        [this](const QString &key, EventSource *source) { events->takeConnected(key, source); });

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
        QAction *action = monthsMenu->addAction(locale.standaloneMonthName(month));
        action->setCheckable(true);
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

    move(Settings::calendarPosition());
    const QSize storedSize = Settings::calendarSize();
    resize(storedSize);
    keepOnScreen();
    // Copies started from other folders keep their own settings, often the
    // same place: the new one opens beside, not hidden under, the other.
    stepAsideFromOtherCopies();

    const QDateTime now = Clock::now();
    currentDate = now.date();
    displayedDate = currentDate;
    currentTime = now.time();

    connect(&minute, &MinuteTimer::turned, this, &Calendar::updateCurrent);
    minute.start();
    updateCurrent();
    updateDisplay();
    // A window kept smaller than the text's own size needs its true minimum
    // before it is laid out, or it would open at the larger one.
    if (storedSize.width() < designWidth || storedSize.height() < designHeight) {
        ensureMinimumSize();
        resize(storedSize);
    }
}

void Calendar::ensureMinimumSize()
{
    if (minimumKnown)
        return;
    minimumKnown = true;
    setMinimumSize(smallestSize());
}

QSize Calendar::smallestSize()
{
    const QString month = monthButton->text();
    const double previous = fontScale;
    applyFontScale(smallestFontScale);

    // The month caption at its widest; the clock line shortens to what it gets.
    const QLocale locale = QLocale::system();
    const QFontMetrics metrics(currentButton->font());
    const auto widest = [&metrics](const QStringList &names) {
        return *std::max_element(
            names.cbegin(), names.cend(), [&](const QString &a, const QString &b) {
                return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
            });
    };
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months.append(locale.standaloneMonthName(m));
    monthButton->setText(captionFormat.arg(widest(months)));
    layout()->invalidate();
    const QSize smallest = layout()->totalMinimumSize();

    monthButton->setText(month);
    applyFontScale(previous);
    return smallest;
}

void Calendar::startSource()
{
    // Only what connects at start is made now; a classic account that is not
    // remembered waits for the connect button, and so does the sources module.
    if (!events->startsAtLaunch())
        return;
    SourceModule *module = SourceModuleLoader::module();
    // The logins wait for the keyring as they wait for the network.
    events->start(module ? connection->passwordKeeper(module) : nullptr);
    daysTable->displayDate(displayedDate);
}

void Calendar::startSourceAfterFirstFrame()
{
    sourceWaitsForFrame = true;
    QTimer::singleShot(1000, this, &Calendar::startWaitingSource);
}

void Calendar::startWaitingSource()
{
    if (!sourceWaitsForFrame)
        return;
    sourceWaitsForFrame = false;
    startSource();
}

void Calendar::paintEvent(QPaintEvent *event)
{
    Gadget::paintEvent(event);
    // Queued: it runs once the frame painted now has gone out to the screen.
    if (sourceWaitsForFrame)
        QTimer::singleShot(0, this, &Calendar::startWaitingSource);
    // From a picture already read: an icon given the path would probe the
    // image format plugins for it. Only once the window is up: the window
    // manager takes the icon in whenever it comes, and handing over the
    // large picture (264 KiB of window property) would hold the frame up.
    if (iconWaitsForFrame) {
        iconWaitsForFrame = false;
        QTimer::singleShot(0, this, [this] {
            setWindowIcon(QIcon(ImageLoader::pixmap(QStringLiteral(":/AppIcon.png"), 1.0)));
        });
    }
}

Calendar::~Calendar()
{
    // The dialog goes before the calendars it shows, the sources before
    // the grid they mark.
    delete calendarsDialog;
    delete events;
}

void Calendar::applyReminderPreferences()
{
    events->applyReminderPreferences();
}

void Calendar::updateConnectTip()
{
    events->setPendingTarget(connection->pendingTarget());
}

void Calendar::showFetching(bool fetching)
{
    if (fetching) {
        fetchingBlink.start();
    } else {
        fetchingBlink.stop();
        blinkFaded = false;
        connectButton->setImage(connectImage);
    }
    updateConnectTip();
}

void Calendar::closeEvent(QCloseEvent *event)
{
    if (closing) {
        Settings::setCalendarPosition(pos());
        Settings::setCalendarSize(intendedSize.isValid() ? intendedSize : size());
        QCoreApplication::quit();
    }
    Gadget::closeEvent(event);
}

void Calendar::showEvent(QShowEvent *event)
{
    Gadget::showEvent(event);
    // Every press in the window passes its native window first, whichever
    // child then takes it.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

bool Calendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == currentButton && event->type() == QEvent::Resize)
        showClock();
    if (watched != windowHandle())
        return Gadget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // Shown without activating, the window is not given the focus on a
        // click by every window manager.
        if (!isActiveWindow())
            activateWindow();
        daysTable->setKeyboardInUse(false);
        // A day of the month on display takes the focus itself.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QDate day = daysTable->dateOf(childAt(at));
        if (day.isValid() && day.month() == displayedDate.month()) {
            displayedDate = day;
            daysTable->setFocusDate(day);
        }
        if (QWidget *cell = daysTable->focusCell())
            cell->setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (!daysTable->geometry().contains(wheel->position().toPoint()))
            return false;
        const int delta = wheel->angleDelta().y();
        if ((delta > 0) != (wheelRemainder > 0))
            wheelRemainder = 0;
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

void Calendar::keyPressEvent(QKeyEvent *event)
{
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
    else if ((key == Qt::Key_Q && modifiers == Qt::ControlModifier) ||
             (key == Qt::Key_F4 && modifiers == Qt::AltModifier))
        close();
    else
        Gadget::keyPressEvent(event);
}

// As a pick from the years menu, slide included.
void Calendar::goToYearOffset(int years)
{
    // QDate's count, which has no year 0.
    const QDate target = QDate(displayedDate.year(), displayedDate.month(), 1).addYears(years);
    if (target.isValid())
        showYear(target.year());
}

void Calendar::showYear(int year)
{
    if (!QDate(year, displayedDate.month(), 1).isValid())
        return;
    daysTable->slideDown();
    displayedDate = clampedDate(year, displayedDate.month(), displayedDate.day());
    updateDisplay();
}

// The focus walks the days of the displayed month; a step out of it pages
// as the paging buttons do.
void Calendar::moveFocus(int days)
{
    const QDate target = displayedDate.addDays(days);
    if (target.month() == displayedDate.month()) {
        displayedDate = target;
        daysTable->setFocusDate(displayedDate);
        return;
    }
    if (days > 0)
        daysTable->slideLeft();
    else
        daysTable->slideRight();
    displayedDate = target;
    updateDisplay();
}

void Calendar::contextMenuEvent(QContextMenuEvent *event)
{
    // Made at its first use: it is not needed to show the window.
    if (!contextMenu) {
        contextMenu = new QMenu(this);
        contextMenu->setObjectName(QStringLiteral("contextMenu"));
        connect(contextMenu, &QMenu::aboutToHide, this, &Calendar::aboutToHideMenu);
        QAction *refresh =
            contextMenu->addAction(tr("&Refresh events"), this, &Calendar::refreshEvents);
        refresh->setObjectName(QStringLiteral("refreshAction"));
        QAction *stop =
            contextMenu->addAction(tr("&Stop connecting"), connection, &ConnectionWorkflow::cancel);
        stop->setObjectName(QStringLiteral("stopConnectingAction"));
        contextMenu->addAction(tr("&Connect…"), this, &Calendar::showConnect);
        contextMenu->addAction(tr("Calen&dars…"), this, &Calendar::showCalendars);
        contextMenu->addAction(tr("&Preferences…"), this, &Calendar::showPreferences);
        contextMenu->addAction(tr("&About"), this, &Calendar::showAbout);
        contextMenu->addSeparator();
        contextMenu->addAction(tr("C&lose Datewick"), this, &QWidget::close);
    }
    // Nothing to fetch anew until a calendar is connected.
    contextMenu->findChild<QAction *>(QStringLiteral("refreshAction"))
        ->setEnabled(events->hasSources());
    contextMenu->findChild<QAction *>(QStringLiteral("stopConnectingAction"))
        ->setVisible(!connection->pendingTarget().isEmpty());
    contextMenu->popup(event->globalPos());
}

void Calendar::resizeEvent(QResizeEvent *event)
{
    // At a fractional scale the window system rounds the window's corners to
    // whole pixels, and the size comes back a pixel short; only a larger
    // change is the user's.
    const QSize delta = event->size() - intendedSize;
    if (!intendedSize.isValid() || qAbs(delta.width()) > 1 || qAbs(delta.height()) > 1)
        intendedSize = event->size();
    Gadget::resizeEvent(event);
    scaleFonts();
}

void Calendar::scaleFonts()
{
    const double ratio = qMin(width() / designWidth, height() / designHeight);
    // Measured once the window leaves the size it was made for (it costs a
    // layout of every text at the smallest size). Without it the minimum
    // would be the current text's, and a large window would shrink only a
    // step at a time.
    if (ratio != 1.0)
        ensureMinimumSize();
    const double before = fontScale;
    applyFontScale(FontScale::largestFitting(
        ratio, smallestFontScale, largestFontScale, [this](double scale) {
            applyFontScale(scale);
            const QSize needed = layout()->totalMinimumSize();
            return needed.width() <= width() && needed.height() <= height();
        }));
    // The layout placed the children for the old size before this ran.
    if (fontScale != before)
        layout()->activate();
}

void Calendar::applyFontScale(double scale)
{
    if (scale == fontScale)
        return;
    fontScale = scale;
    if (scale == 1.0) {
        // The application's own font again, as before any scaling.
        setFont(QFont());
    } else {
        QFont scaled = QApplication::font(this);
        if (scaled.pointSizeF() > 0)
            scaled.setPointSizeF(scaled.pointSizeF() * scale);
        else
            scaled.setPixelSize(qRound(scaled.pixelSize() * scale));
        setFont(scaled);
    }

    // The text buttons grow with their text, and never shrink below the
    // picture buttons beside them; the pictures and the frame grow alike.
    const double grow = qMax(1.0, scale);
    const int rowHeight = qRound(25 * grow);
    const int picture = qRound(20 * grow);
    if (picture != pictureSize) {
        pictureSize = picture;
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        prevMonthButton->setImage(ImageLoader::picture(mirrored ? QStringLiteral(":/NextMonth.png")
                                                                : QStringLiteral(":/PrevMonth.png"),
                                                       picture));
        nextMonthButton->setImage(ImageLoader::picture(mirrored ? QStringLiteral(":/PrevMonth.png")
                                                                : QStringLiteral(":/NextMonth.png"),
                                                       picture));
        // Kept for the blink while a calendar is fetched.
        connectImage = ImageLoader::picture(QStringLiteral(":/Google.png"), picture);
        if (!blinkFaded)
            connectButton->setImage(connectImage);
        aboutButton->setImage(ImageLoader::picture(QStringLiteral(":/About.png"), picture));
    }
    for (Button *arrow : {prevMonthButton, nextMonthButton}) {
        arrow->setSize(rowHeight, rowHeight);
        arrow->updateGeometry();
    }
    setChromeScale(grow);
    monthButton->setSize(0, rowHeight);
    yearButton->setSize(qRound(70 * grow), rowHeight);
    currentButton->setSize(qRound(299 * grow), rowHeight);
    for (Button *button : {monthButton, yearButton, currentButton})
        button->updateGeometry();
    layout()->invalidate();
}

void Calendar::updateCurrent()
{
    const QDate previousDate = currentDate;
    const QDateTime now = Clock::now();
    currentDate = now.date();
    currentTime = now.time();

    showClock();

    // The whole date counts, not the day number: after a suspend of exactly a
    // month the grid must still move its today look. Someone looking at the
    // old day's month goes along with today, into the next month or year.
    if (currentDate != previousDate) {
        if (previousDate.isValid() && displayedDate.year() == previousDate.year() &&
            displayedDate.month() == previousDate.month())
            displayedDate = currentDate;
        updateDisplay();
    }
}

// The locale's own long date and short time, as one text so that right-to-left
// languages keep their order; where that does not fit, the date alone, then the
// short date.
void Calendar::showClock()
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(currentDate, QLocale::LongFormat);
    const QStringList texts{clockFormat.arg(date + QLatin1Char(' ') +
                                            locale.toString(currentTime, QLocale::ShortFormat)),
                            clockFormat.arg(date),
                            clockFormat.arg(locale.toString(currentDate, QLocale::ShortFormat))};
    const int room = currentButton->contentsRect().width() - 4;
    currentButton->setText(texts.at(TextFit::firstFitting(texts, currentButton->font(), room)));
    currentButton->setAccessibleName(tr("Today: %1, go to today").arg(date));
}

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

void Calendar::showMonths()
{
    const QList<QAction *> months = monthsMenu->actions();
    for (int i = 0; i < months.size(); ++i)
        months.at(i)->setChecked(i + 1 == displayedDate.month());
    monthsMenu->popup(mapToGlobal(monthButton->pos()));
}

void Calendar::showYears()
{
    yearsMenu->clear();
    // Counted the way QDate counts, which has no year 0: from year 3, three
    // years back is 1 BC, shown as -1.
    const QDate year(displayedDate.year(), 1, 1);
    for (const int offset : {-20, -10, -3, -2, -1, 0, 1, 2, 3, 10, 20}) {
        const QDate entry = year.addYears(offset);
        if (!entry.isValid())
            continue;
        QAction *action = yearsMenu->addAction(yearLocale().toString(entry.year()));
        action->setCheckable(true);
        action->setChecked(offset == 0);
        connect(action, &QAction::triggered, this, &Calendar::goToYear);
    }
    yearsMenu->popup(mapToGlobal(yearButton->pos()));
}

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
    const int year = yearLocale().toInt(action->text(), &ok);
    if (ok)
        showYear(year);
}

void Calendar::goToToday()
{
    daysTable->slideUp();
    displayedDate = currentDate;
    updateDisplay();
}

void Calendar::showConnect()
{
    connection->add();
}

void Calendar::showCalendars()
{
    if (!calendarsDialog) {
        calendarsDialog = new CalendarsDialog(events->list(), events->set(), connection, this);
        calendarsDialog->setObjectName(QStringLiteral("calendarsDialog"));
    }
    calendarsDialog->show();
    calendarsDialog->raise();
    calendarsDialog->activateWindow();
}

void Calendar::showAbout()
{
    const QString contact = QStringLiteral("contact@" DATEWICK_ORGANIZATION_DOMAIN);
    QMessageBox::about(
        this, tr("About Datewick"),
        tr("<b>Datewick</b> version ") + QStringLiteral("1.0.7") +
            tr("<p>Developed using <a href=\"https://www.qt.io/\">Qt ") +
            QString::fromLatin1(qVersion()) +
            tr(" framework</a>.</p><p>Email: <a href=\"mailto:%1\">%1</a></p>").arg(contact));
}

void Calendar::showPreferences()
{
    if (!preferencesDialog) {
        preferencesDialog = new PreferencesDialog(this);
        preferencesDialog->setObjectName(QStringLiteral("preferencesDialog"));
        connect(preferencesDialog, &PreferencesDialog::idleOpacityChanged, this,
                [this](int percent) { setIdleOpacity(percent / 100.0); });
        connect(preferencesDialog, &PreferencesDialog::gridChanged, this,
                &Calendar::applyGridPreferences);
        connect(preferencesDialog, &PreferencesDialog::remindersChanged, this,
                &Calendar::applyReminderPreferences);
        connect(preferencesDialog, &PreferencesDialog::timedEventsChanged, this,
                [this](bool included) { events->setTimedEvents(included); });
    } else {
        preferencesDialog->load();
    }
    preferencesDialog->show();
    preferencesDialog->raise();
    preferencesDialog->activateWindow();
}

void Calendar::refreshEvents()
{
    events->refresh();
}

void Calendar::applyGridPreferences()
{
    daysTable->setFirstDayOfWeek(Preferences::firstDayOfWeek());
    daysTable->setWeekNumbersShown(Preferences::weekNumbersShown());
}
