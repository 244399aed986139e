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
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include "window/accessiblecell.h"
#include "window/agenda.h"
#include "window/agendapopup.h"
#include "model/clock.h"
#include "window/daystable.h"
#include "window/eventview.h"
#include "window/textfit.h"
#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "dialogs/calendarsdialog.h"
#include "dialogs/connectionworkflow.h"
#include "dialogs/settingswarning.h"
#include "gadget/accessiblebutton.h"
#include "gadget/button.h"
#include "gadget/imageloader.h"
#include "gadget/showntext.h"
#include "keyring/passwordkeeper.h"
#include "model/timetext.h"
#include "module/sourcemodule.h"
#include "module/sourcemoduleloader.h"
#include "preferences/preferences.h"
#include "preferences/preferencesdialog.h"
#include "settings/settings.h"
#include "settings/sourceconfig.h"
#include "sources/eventsource.h"
#include "window/calendarheader.h"
#include "window/eventwriting.h"
#include "window/fontscale.h"
#include "window/windowevents.h"

namespace {

const QString clockFormat =
    QStringLiteral("<font size=\"4\" color=\"black\" face=\"Verdana\">%1</font></color>");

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

Calendar::Calendar(WindowEvents *presenter)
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
    header = new CalendarHeader(this);
    connect(header, &CalendarHeader::previousMonth, this, &Calendar::goToPrevMonth);
    connect(header, &CalendarHeader::nextMonth, this, &Calendar::goToNextMonth);
    connect(header, &CalendarHeader::monthChosen, this, &Calendar::goToMonth);
    connect(header, &CalendarHeader::yearChosen, this, &Calendar::showYear);
    connect(header, &CalendarHeader::menuHidden, this, &Calendar::aboutToHideMenu);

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
    connectButton->setImage(connectPicture());
    fetchingBlink.setInterval(450);
    connect(&fetchingBlink, &QTimer::timeout, this, [this] {
        blinkFaded = !blinkFaded;
        if (!blinkFaded) {
            connectButton->setImage(connectPicture());
            return;
        }
        QPixmap faded(connectImage.size());
        faded.setDevicePixelRatio(connectImage.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.3);
        painter.drawPixmap(0, 0, connectPicture());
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
    events = presenter;
    events->attach(this, daysTable, connectButton);
    events->updateTip();
    // The agenda's days, kept as the calendars answer them; the connect
    // button's mark follows their failures.
    connect(events->set(), &EventSource::upcomingAvailable, this, [this](const EventList &coming) {
        upcoming = coming;
        showClock();
    });
    connect(events->set(), &EventSource::statusChanged, this, [this] {
        if (!blinkFaded)
            connectButton->setImage(connectPicture());
    });
    // Today's cell opens what comes next; an event picked opens whole.
    // Like any day's popup, it opens only where there is something to list.
    daysTable->setTodayHandler([this](const QRect &cell) {
        if (!Agenda::group(upcoming, Clock::now()).isEmpty())
            showAgendaAt(cell);
    });
    // What the workflow connects goes into the list, its source to the set.
    connection->setCalendars(events->list());
    connect(
        connection, &ConnectionWorkflow::connected, this,
        [this](const QString &key, EventSource *source) { events->takeConnected(key, source); });
    // New events on a day, and the events of the day's popup opened or removed.
    writing = new EventWriting(this, events->set());
    connect(daysTable, &DaysTable::newEventRequested, writing, &EventWriting::newOn);
    connect(daysTable, &DaysTable::eventActivated, writing, &EventWriting::open);
    connect(daysTable, &DaysTable::eventRemoveRequested, writing, &EventWriting::remove);
    connect(daysTable, &DaysTable::undoRequested, writing, &EventWriting::undo);
    connect(writing, &EventWriting::undoChanged, this,
            [this] { daysTable->setUndo(writing->undoText()); });
    // A new event's reminder comes, a removed one's does not.
    connect(writing, &EventWriting::written, this, [this] { events->reloadReminders(); });

    aboutButton = new Button(this);
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
    aboutButton->setToolTip(tr("About"));
    aboutButton->setImage(ImageLoader::pixmap(QStringLiteral(":/About.png")));
    connect(aboutButton, &Button::clicked, this, &Calendar::showAbout);
    buttons.append(connectButton);
    buttons.append(aboutButton);

    mainLayout->setSpacing(6);
    mainLayout->addWidget(header);
    mainLayout->addWidget(daysTable);
    mainLayout->addWidget(currentButton);
    setGadgetLayout(mainLayout);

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
    // The agenda's days from today, kept as the calendars answer them.
    askUpcoming();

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
    const double previous = fontScale;
    applyFontScale(smallestFontScale);

    // The month caption at its widest; the clock line shortens to what it gets.
    QSize smallest;
    header->withWidestMonth([&] {
        layout()->invalidate();
        smallest = layout()->totalMinimumSize();
    });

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
        connectButton->setImage(connectPicture());
    }
    updateConnectTip();
}

void Calendar::closeEvent(QCloseEvent *event)
{
    if (closing) {
        Settings::setCalendarPosition(placeOnScreen());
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
    else if (key == Qt::Key_A && plain)
        showAgenda();
    else if (key == Qt::Key_Right && plain)
        moveFocus(forward);
    else if (key == Qt::Key_Left && plain)
        moveFocus(-forward);
    else if (key == Qt::Key_Down && plain)
        moveFocus(7);
    else if (key == Qt::Key_Up && plain)
        moveFocus(-7);
    else if (key == Qt::Key_Z && modifiers == Qt::ControlModifier)
        writing->undo();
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
        QAction *newEvent = contextMenu->addAction(tr("&New event…"), this,
                                                   [this] { writing->newOn(Clock::today()); });
        newEvent->setObjectName(QStringLiteral("newEventAction"));
        contextMenu->addAction(tr("Co&ming up"), this, &Calendar::showAgenda)
            ->setObjectName(QStringLiteral("agendaAction"));
        QAction *retry = contextMenu->addAction(tr("Send &unsaved changes again"), this,
                                                [this] { events->set()->retryUnsaved(); });
        retry->setObjectName(QStringLiteral("retryUnsavedAction"));
        QAction *discard = contextMenu->addAction(tr("&Give up unsaved changes…"), this, [this] {
            const QStringList lost = events->set()->unsaved();
            auto *box =
                new QMessageBox(QMessageBox::Question, tr("Unsaved changes"),
                                tr("Give up these changes? They will not reach the calendar.\n\n%1")
                                    .arg(lost.join(QLatin1Char('\n'))),
                                QMessageBox::Discard | QMessageBox::Cancel, this);
            box->setObjectName(QStringLiteral("discardQuestion"));
            box->setTextFormat(Qt::PlainText);
            box->setDefaultButton(QMessageBox::Cancel);
            box->setAttribute(Qt::WA_DeleteOnClose);
            connect(box, &QMessageBox::finished, this, [this](int button) {
                if (button == QMessageBox::Discard)
                    events->set()->discardUnsaved();
            });
            box->open();
        });
        discard->setObjectName(QStringLiteral("discardUnsavedAction"));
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
    // Changes kept to be sent later, once there are some.
    const bool unsaved = !events->set()->unsaved().isEmpty();
    contextMenu->findChild<QAction *>(QStringLiteral("retryUnsavedAction"))->setVisible(unsaved);
    contextMenu->findChild<QAction *>(QStringLiteral("discardUnsavedAction"))->setVisible(unsaved);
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
    applyFontScale(
        FontScale::largestFitting(ratio, smallestFontScale, largestFontScale, [this](double scale) {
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
    header->applyScale(grow, picture);
    if (picture != pictureSize) {
        pictureSize = picture;
        // Kept for the blink while a calendar is fetched.
        connectImage = ImageLoader::picture(QStringLiteral(":/Google.png"), picture);
        if (!blinkFaded)
            connectButton->setImage(connectPicture());
        aboutButton->setImage(ImageLoader::picture(QStringLiteral(":/About.png"), picture));
    }
    setChromeScale(grow);
    currentButton->setSize(qRound(299 * grow), rowHeight);
    currentButton->updateGeometry();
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
        askUpcoming();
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
    const QStringList texts{
        clockFormat.arg(date + QLatin1Char(' ') + TimeText::shortTime(locale, currentTime)),
        clockFormat.arg(date), clockFormat.arg(locale.toString(currentDate, QLocale::ShortFormat))};
    const int room = currentButton->contentsRect().width() - 4;
    currentButton->setText(texts.at(TextFit::firstFitting(texts, currentButton->font(), room)));
    currentButton->setAccessibleName(tr("Today: %1, go to today").arg(date));
    // The next event today, in the locale's words; a tooltip would read markup.
    const QString next = Agenda::nextToday(upcoming, Clock::now(), locale);
    const QString tip = next.isEmpty() ? QString() : ShownText::toolTip({next});
    if (currentButton->toolTip() != tip)
        currentButton->setToolTip(tip);
}

QPixmap Calendar::connectPicture() const
{
    // The sum of the shown calendars' failures.
    if (!events || !events->set() || events->set()->lastError().isEmpty())
        return connectImage;
    // A small red disc with a white rim at the picture's lower corner, in
    // the pictures' own size and scale, while a shown calendar fails.
    QPixmap marked = connectImage.copy();
    marked.setDevicePixelRatio(connectImage.devicePixelRatio());
    const QSizeF size = marked.deviceIndependentSize();
    QPainter painter(&marked);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMax<qreal>(5, size.width() * 0.42);
    const QRectF disc(size.width() - side, size.height() - side, side, side);
    painter.setPen(QPen(Qt::white, qMax<qreal>(1, side / 6)));
    painter.setBrush(QColor(0xd0, 0x21, 0x21));
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.end();
    return marked;
}

void Calendar::askUpcoming()
{
    events->set()->requestUpcoming(currentDate, currentDate.addDays(Agenda::days - 1));
}

void Calendar::showAgenda()
{
    showAgendaAt(frameGeometry());
}

void Calendar::showAgendaAt(const QRect &anchor)
{
    if (!agendaPopup) {
        agendaPopup = new AgendaPopup(this);
        agendaPopup->setObjectName(QStringLiteral("agendaPopup"));
        connect(agendaPopup, &AgendaPopup::hidden, this, &Calendar::aboutToHideMenu);
        connect(agendaPopup, &AgendaPopup::eventChosen, this, [this](const Event &event) {
            showEventAt(event, agendaPopup->frameGeometry());
        });
    }
    agendaPopup->showAgenda(Agenda::group(upcoming, Clock::now()), anchor);
}

void Calendar::showEventAt(const Event &event, const QRect &anchor)
{
    if (!eventView) {
        eventView = new EventView(this);
        connect(eventView, &QDialog::finished, this, &Calendar::aboutToHideMenu);
        // Changed in the event form, removed after asking, as from the day's popup.
        eventView->setActions([this](const Event &shown) { writing->open(shown); },
                              [this](const Event &shown) { writing->remove(shown); });
    }
    eventView->display(event, anchor);
}

void Calendar::updateDisplay()
{
    header->showDate(displayedDate);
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

void Calendar::goToMonth(int month)
{
    daysTable->slideDown();
    displayedDate = clampedDate(displayedDate.year(), month, displayedDate.day());
    updateDisplay();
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
    if (!calendarsDialog->isVisible())
        placeBeside(calendarsDialog);
    calendarsDialog->show();
    calendarsDialog->raise();
    calendarsDialog->activateWindow();
    // Nothing to list yet: the first thing to do is to add a calendar.
    if (events->list()->entries().isEmpty())
        QTimer::singleShot(0, calendarsDialog, &CalendarsDialog::addCalendar);
}

void Calendar::placeBeside(QWidget *dialog) const
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const QRect area = shownOn->availableGeometry();
    const QRect window = frameGeometry();
    dialog->ensurePolished();
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    // The window manager's frame, once the dialog has been shown; before,
    // room for a title bar and thin borders.
    const QRect framed = dialog->frameGeometry();
    const int border = 4;
    const QSize frame =
        framed.size() != dialog->size()
            ? framed.size()
            : dialog->size() +
                  QSize(2 * border, border + dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight,
                                                                          nullptr, dialog));
    const int gap = 8;
    // Right of the window, left of it, below, above: the first that the
    // work area holds without covering the window; else the one that covers
    // the least of it.
    const QList<QPoint> sides{{window.right() + 1 + gap, window.top()},
                              {window.left() - gap - frame.width(), window.top()},
                              {window.left(), window.bottom() + 1 + gap},
                              {window.left(), window.top() - gap - frame.height()}};
    QPoint at;
    qint64 least = -1;
    for (QPoint side : sides) {
        side.setX(
            qBound(area.left(), side.x(), qMax(area.left(), area.right() + 1 - frame.width())));
        side.setY(
            qBound(area.top(), side.y(), qMax(area.top(), area.bottom() + 1 - frame.height())));
        const QRect covered = QRect(side, frame).intersected(window);
        const qint64 overlap = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (least < 0 || overlap < least) {
            least = overlap;
            at = side;
        }
        if (overlap == 0)
            break;
    }
    dialog->move(at);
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
    if (!preferencesDialog->isVisible())
        placeBeside(preferencesDialog);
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
