/*
 * Builds a row of paging arrows and month and year captions, and turns clicks and menu picks into
 * signals. It never changes the date itself: a pick is sent out, and the captions change when
 * showDate is called, which also keeps the date that the menus tick and count from. Menu entries
 * carry their value as text alone, so the functions that write a name or year and those that read
 * it back must use the same locale forms.
 */
#include "window/calendarheader.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>

#include <algorithm>

#include "gadget/button.h"
#include "gadget/imageloader.h"

namespace {

const QString captionFormat =
    QStringLiteral("<font size=\"5\" color=\"black\" face=\"Verdana\">%1</font></color>");

// A month entry carries its month only as the locale's name. Languages with a
// separate nominative form (Russian, Polish) may show either, so both count.
int monthFromName(const QString &name)
{
    // Zero means that no month of the system locale has this name; pickMonth then sends nothing.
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
    // Used both to write the year entries and to read them back in pickYear, so the digits and the
    // missing separator agree in both directions.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Right to left, the previous month lies to the right and its arrow points there.
QString arrowPicture(bool previous, bool mirrored)
{
    // Left to right, the previous arrow compares true with false and gets the PrevMonth picture;
    // mirrored, it compares true with true and gets NextMonth.
    return previous != mirrored ? QStringLiteral(":/PrevMonth.png")
                                : QStringLiteral(":/NextMonth.png");
}

} // namespace

CalendarHeader::CalendarHeader(QWidget *parent) : QWidget(parent)
{
    // Its texts are the window's, and translated as the window's.
    setObjectName(QStringLiteral("calendarHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;

    prevMonthButton = new Button(this);
    prevMonthButton->setObjectName(QStringLiteral("prevMonthButton"));
    prevMonthButton->setImage(ImageLoader::pixmap(arrowPicture(true, mirrored)));
    prevMonthButton->setSize(25, 25);
    prevMonthButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    prevMonthButton->setAccessibleName(QCoreApplication::translate("Calendar", "Previous month"));

    monthButton = new Button(this);
    monthButton->setObjectName(QStringLiteral("monthButton"));
    monthButton->setAlignment(Qt::AlignCenter);
    monthButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Zero width leaves the month to the layout: with its expanding policy it takes what the
    // arrows and the year leave over.
    monthButton->setSize(0, 25);

    yearButton = new Button(this);
    yearButton->setObjectName(QStringLiteral("yearButton"));
    yearButton->setAlignment(Qt::AlignCenter);
    yearButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    yearButton->setSize(70, 25);

    nextMonthButton = new Button(this);
    nextMonthButton->setObjectName(QStringLiteral("nextMonthButton"));
    nextMonthButton->setImage(ImageLoader::pixmap(arrowPicture(false, mirrored)));
    nextMonthButton->setSize(25, 25);
    nextMonthButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    nextMonthButton->setAccessibleName(QCoreApplication::translate("Calendar", "Next month"));

    monthsMenu = new QMenu(this);
    monthsMenu->setObjectName(QStringLiteral("monthsMenu"));
    yearsMenu = new QMenu(this);
    yearsMenu->setObjectName(QStringLiteral("yearsMenu"));
    // Either menu closing sends the same signal, whether or not an entry was picked.
    connect(monthsMenu, &QMenu::aboutToHide, this, &CalendarHeader::menuHidden);
    connect(yearsMenu, &QMenu::aboutToHide, this, &CalendarHeader::menuHidden);
    const QLocale locale = QLocale::system();
    // The entries stand in calendar order, January first; showMonths relies on it when it ticks an
    // entry by its position.
    for (int month = 1; month <= 12; ++month) {
        QAction *action = monthsMenu->addAction(locale.standaloneMonthName(month));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &CalendarHeader::pickMonth);
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(prevMonthButton);
    row->addWidget(monthButton);
    row->addWidget(yearButton);
    row->addWidget(nextMonthButton);

    connect(prevMonthButton, &Button::clicked, this, &CalendarHeader::previousMonth);
    connect(nextMonthButton, &Button::clicked, this, &CalendarHeader::nextMonth);
    connect(monthButton, &Button::clicked, this, &CalendarHeader::showMonths);
    connect(yearButton, &Button::clicked, this, &CalendarHeader::showYears);
}

void CalendarHeader::showDate(const QDate &date)
{
    shown = date;
    const QString month = QLocale::system().standaloneMonthName(date.month());
    const QString year = yearLocale().toString(date.year());
    monthButton->setText(captionFormat.arg(month));
    monthButton->setAccessibleName(
        QCoreApplication::translate("Calendar", "Month: %1, choose another").arg(month));
    yearButton->setText(captionFormat.arg(year));
    yearButton->setAccessibleName(
        QCoreApplication::translate("Calendar", "Year: %1, choose another").arg(year));
}

void CalendarHeader::applyScale(double grow, int picture)
{
    // At a scale of 1.5 the row is 38 pixels high (37.5 rounded) and the year 105 wide.
    const int rowHeight = qRound(25 * grow);
    // The pictures are loaded again only when their size changes, while the button sizes below
    // follow each call. The starting size of 20 counts as already shown.
    if (picture != pictureSize) {
        pictureSize = picture;
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        prevMonthButton->setImage(ImageLoader::picture(arrowPicture(true, mirrored), picture));
        nextMonthButton->setImage(ImageLoader::picture(arrowPicture(false, mirrored), picture));
    }
    for (Button *arrow : {prevMonthButton, nextMonthButton}) {
        arrow->setSize(rowHeight, rowHeight);
        // Has the layout ask for the size hints again, now that the button's size has changed.
        arrow->updateGeometry();
    }
    monthButton->setSize(0, rowHeight);
    yearButton->setSize(qRound(70 * grow), rowHeight);
    for (Button *button : {monthButton, yearButton})
        button->updateGeometry();
}

void CalendarHeader::withWidestMonth(const std::function<void()> &measure)
{
    // The whole caption with its markup is kept, so it can be put back as it is without being
    // formatted again.
    const QString month = monthButton->text();
    const QLocale locale = QLocale::system();
    const QFontMetrics metrics(font());
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months.append(locale.standaloneMonthName(m));
    const QString widest =
        *std::max_element(months.cbegin(), months.cend(), [&](const QString &a, const QString &b) {
            // Width is compared in pixels of the header's font, not in letters: a name with fewer
            // letters can be the wider one.
            return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
        });
    monthButton->setText(captionFormat.arg(widest));
    // The wide caption is in place only during this call, so `measure` has to take its sizes
    // before it returns.
    measure();
    monthButton->setText(month);
}

void CalendarHeader::showMonths()
{
    const QList<QAction *> months = monthsMenu->actions();
    // Triggering a checkable entry toggles its tick, so all ticks are set anew from the shown
    // month at each opening. Entry 0 is January, hence the 1 added.
    for (int i = 0; i < months.size(); ++i)
        months.at(i)->setChecked(i + 1 == shown.month());
    monthsMenu->popup(monthButton->mapToGlobal(QPoint(0, 0)));
}

void CalendarHeader::showYears()
{
    // Deletes the entries of the last opening, which the menu owns. They are rebuilt because the
    // years offered depend on the year shown: for 2026 they run from 2006 to 2046.
    yearsMenu->clear();
    // Counted the way QDate counts, which has no year 0: from year 3, three
    // years back is 1 BC, shown as -1.
    const QDate year(shown.year(), 1, 1);
    for (const int offset : {-20, -10, -3, -2, -1, 0, 1, 2, 3, 10, 20}) {
        const QDate entry = year.addYears(offset);
        // Years beyond what QDate can hold are left out, so the menu may be shorter near the ends
        // of its range.
        if (!entry.isValid())
            continue;
        QAction *action = yearsMenu->addAction(yearLocale().toString(entry.year()));
        action->setCheckable(true);
        action->setChecked(offset == 0);
        connect(action, &QAction::triggered, this, &CalendarHeader::pickYear);
    }
    yearsMenu->popup(yearButton->mapToGlobal(QPoint(0, 0)));
}

void CalendarHeader::pickMonth()
{
    // The entry is known only through sender(), so a direct call of this slot finds none and does
    // nothing.
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int month = monthFromName(action->text());
    if (month != 0)
        emit monthChosen(month);
}

void CalendarHeader::pickYear()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    bool ok = false;
    // Reads the text with the locale that wrote it, so digits other than 0 to 9 and the sign of a
    // year BC come back as the same number.
    const int year = yearLocale().toInt(action->text(), &ok);
    if (ok)
        emit yearChosen(year);
}
