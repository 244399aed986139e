#include "calendar/calendar.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScopedValueRollback>

#include "calendar/clock.h"
#include "calendar/daystable.h"
#include "calendar/settingswarning.h"
#include "gadget/button.h"
#include "gadget/imageloader.h"
#include "service/connectdialog.h"
#include "settings/settings.h"
#include "sources/eventsource.h"
#include "sources/sourcemodule.h"
#include "sources/sourcemoduleloader.h"

namespace {

const QString captionFormat =
    QStringLiteral("<font size=\"5\" color=\"black\" face=\"Verdana\">%1</font></color>");
const QString clockFormat =
    QStringLiteral("<font size=\"4\" color=\"black\" face=\"Verdana\">%1, %2 %3, %4 %5</font></color>");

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

// The same day in another month or year, or that month's last day when it is shorter.
QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

} // namespace

Calendar::Calendar()
{
    bool loginAtStart = false;
    if (Settings::isRemembered()) {
        // A password that cannot be read back would only be refused by the service, or
        // worse, count against the account: no login, and the user hears why once the
        // window is up.
        const QString problem = Settings::passwordProblem();
        if (problem.isEmpty()) {
            loginAtStart = true;
        } else {
            qWarning("Datewick: no connection at start: %s", qPrintable(problem));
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
    prevMonthButton->setImage(ImageLoader::pixmap(QStringLiteral(":/PrevMonth.png")));
    prevMonthButton->setSize(25, 25);
    prevMonthButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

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
    nextMonthButton->setImage(ImageLoader::pixmap(QStringLiteral(":/NextMonth.png")));
    nextMonthButton->setSize(25, 25);
    nextMonthButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    daysTable = new DaysTable(this);
    daysTable->setObjectName(QStringLiteral("daysTable"));
    daysTable->resize(299, 158);
    daysTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    currentButton = new Button(this);
    currentButton->setObjectName(QStringLiteral("currentButton"));
    currentButton->setAlignment(Qt::AlignCenter);
    currentButton->setSize(299, 25);
    currentButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connectButton = new Button(this);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connectButton->setToolTip(tr("Connect to Google Calendar service"));
    connectButton->setImage(ImageLoader::pixmap(QStringLiteral(":/Google.png")));
    connect(connectButton, &Button::clicked, this, &Calendar::showConnect);
    if (loginAtStart) {
        if (SourceModule *module = SourceModuleLoader::module()) {
            SourceConfig stored;
            stored.username = Settings::username();
            stored.password = Settings::password();
            stored.remembered = true;
            stored.proxyType = int(Settings::proxyType());
            stored.proxyAddress = Settings::proxyAddress();
            stored.proxyPort = Settings::proxyPort();
            setSource(module->createSource(stored, this));
            eventSource->connectNow();
        } else {
            const QString problem = SourceModuleLoader::errorString();
            qWarning("Datewick: no connection at start: %s", qPrintable(problem));
            QTimer::singleShot(0, this, [this, problem] {
                QMessageBox::warning(this, tr("Datewick"),
                                     tr("<b>Datewick did not connect at start.</b><br>") +
                                         problem.toHtmlEscaped(),
                                     QMessageBox::Ok, QMessageBox::NoButton);
            });
        }
    }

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
        QAction *action = monthsMenu->addAction(locale.monthName(month));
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

    setWindowTitle(QStringLiteral("Calendar"));
    // From a picture already read: an icon given the path would probe the
    // image format plugins for it.
    setWindowIcon(QIcon(ImageLoader::pixmap(QStringLiteral(":/AppIcon.png"), 1.0)));

    move(Settings::calendarPosition());
    resize(Settings::calendarSize());
    keepOnScreen();

    const QDateTime now = Clock::now();
    currentDate = now.date();
    displayedDate = currentDate;
    currentTime = now.time();

    timer.setInterval(10000);
    timer.start();
    connect(&timer, &QTimer::timeout, this, &Calendar::updateCurrent);

    updateCurrent();
    updateDisplay();
}

Calendar::~Calendar()
{
    delete eventSource;
}

void Calendar::setSource(EventSource *source)
{
    delete eventSource;
    eventSource = source;
    connect(daysTable, &DaysTable::requestEvents, source, &EventSource::requestEvents);
    connect(source, &EventSource::eventsAvailable, daysTable, &DaysTable::displayEvents);
}

void Calendar::closeEvent(QCloseEvent *event)
{
    if (closing) {
        Settings::setCalendarPosition(pos());
        Settings::setCalendarSize(size());
        QCoreApplication::quit();
    }
    Gadget::closeEvent(event);
}

void Calendar::updateCurrent()
{
    const QDate previousDate = currentDate;
    const QDateTime now = Clock::now();
    currentDate = now.date();
    currentTime = now.time();

    const QLocale locale = QLocale::system();
    currentButton->setText(clockFormat.arg(locale.dayName(currentDate.dayOfWeek()),
                                           locale.monthName(currentDate.month()),
                                           QString::number(currentDate.day()),
                                           QString::number(currentDate.year()),
                                           // "AM"/"PM" and Latin digits in every locale, like the day and year.
                                           currentTime.toString(QStringLiteral("h:mm AP"))));

    // The whole date counts, not the day number: after a suspend of exactly a
    // month the grid must still move its today look. Someone looking at the
    // old day's month goes along with today, into the next month or year.
    if (currentDate != previousDate) {
        if (previousDate.isValid() && displayedDate.year() == previousDate.year()
            && displayedDate.month() == previousDate.month())
            displayedDate = currentDate;
        updateDisplay();
    }
}

void Calendar::updateDisplay()
{
    monthButton->setText(captionFormat.arg(QLocale::system().monthName(displayedDate.month())));
    yearButton->setText(captionFormat.arg(QStringLiteral("%1").arg(displayedDate.year())));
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
        QAction *action = yearsMenu->addAction(QStringLiteral("%1").arg(entry.year()));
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
    const int year = action->text().toInt(&ok, 10);
    if (!ok || !QDate(year, displayedDate.month(), 1).isValid())
        return;
    daysTable->slideDown();
    displayedDate = clampedDate(year, displayedDate.month(), displayedDate.day());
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
    if (connecting)
        return;
    const QScopedValueRollback<bool> guard(connecting, true);

    SourceModule *module = SourceModuleLoader::module();
    if (!module) {
        QMessageBox::information(this, tr("Datewick"),
                                 tr("<b>Datewick cannot connect to a calendar.</b><br>") +
                                     SourceModuleLoader::errorString().toHtmlEscaped(),
                                 QMessageBox::Ok, QMessageBox::NoButton);
    } else if (!module->supportsTls()) {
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
            const bool remembered =
                dialog.isRemembered() && Settings::setPassword(dialog.password(), &notStored);
            if (!remembered)
                Settings::setPassword(QString());
            Settings::setRemembered(remembered);
            Settings::setUsername(remembered ? dialog.username() : QString());
            Settings::setProxyType(dialog.proxyType());
            Settings::setProxyAddress(dialog.proxyAddress());
            Settings::setProxyPort(dialog.proxyPort());
            SettingsWarning::showOnce(this);

            if (!notStored.isEmpty()) {
                QMessageBox::warning(this, tr("Datewick"),
                                     tr("<b>The account is not remembered.</b><br>") +
                                         notStored.toHtmlEscaped() +
                                         tr("<br>This login uses the password as typed."),
                                     QMessageBox::Ok, QMessageBox::NoButton);
            }

            SourceConfig config;
            config.username = dialog.username();
            config.password = dialog.password();
            config.proxyType = dialog.proxyType();
            config.proxyAddress = dialog.proxyAddress();
            config.proxyPort = dialog.proxyPort();
            EventSource *source = module->createSource(config, this);
            setSource(source);
            const QPointer<EventSource> alive(source);
            if (!source->connectNow() && alive) {
                QMessageBox::information(this, tr("Datewick"),
                                         tr("<b>Google connection error: </b>") +
                                             source->lastError(),
                                         QMessageBox::Ok, QMessageBox::NoButton);
            }
        }
    }

    daysTable->displayDate(displayedDate);
}

void Calendar::showAbout()
{
    const QString contact = QStringLiteral("contact@" DATEWICK_ORGANIZATION_DOMAIN);
    QMessageBox::about(this, tr("About Datewick"),
                       tr("<b>Datewick</b> version ") + QStringLiteral("1.0.7")
                           + tr("<p>Developed using <a href=\"https://www.qt.io/\">Qt ")
                           + QString::fromLatin1(qVersion())
                           + tr(" framework</a>.</p><p>Email : <a href=\"mailto:%1\">%1</a></p>").arg(contact));
}
