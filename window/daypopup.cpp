/*
 * Shows one day's events in a popup beside the day's cell and reports what the user wants done
 * with them. showEvents rebuilds the rows, sizes the popup to the screen's work area and places
 * it. It fills two lists in step, the title labels and their events, and the event filter set on
 * each title uses the position in one to find the event in the other. Requests are sent only after
 * the popup has hidden, so hidden() comes before them. The popup itself changes no event.
 */
#include "window/daypopup.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "gadget/popuplook.h"
#include "gadget/showntext.h"
#include "model/timetext.h"

namespace {

// The parent owns the label. The name becomes its object name, by which style sheets and lookups
// can find it.
QLabel *plainLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Titles come from the calendar as written: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

DayPopup::DayPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    // Closing only hides the popup; the same object is filled again for the next day.
    setAttribute(Qt::WA_DeleteOnClose, false);
    PopupLook::apply(this);

    heading = plainLabel(QString(), "heading", this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    layout = new QVBoxLayout;
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(heading);
    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("rows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the rows take the width of the viewport, which showEvents fixes for each day.
    scroll->setWidgetResizable(true);
    // The popup's pale yellow behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
    setLayout(layout);

    // The day's actions stay below its events.
    actions = new QWidget(this);
    auto *buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 2, 0, 0);
    auto *newButton = new QPushButton(tr("&New event…"), actions);
    newButton->setObjectName(QStringLiteral("newEventButton"));
    newButton->setFlat(true);
    undoButton = new QPushButton(actions);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    undoButton->setFlat(true);
    undoButton->hide();
    buttons->addWidget(newButton);
    buttons->addStretch(1);
    buttons->addWidget(undoButton);
    layout->addWidget(actions);
    connect(newButton, &QPushButton::clicked, this, [this] {
        // Copied before hiding, since hide() sends hidden() at once and a slot of it could already
        // show another day.
        const QDate day = shownDate;
        hide();
        emit newEventRequested(day);
    });
    connect(undoButton, &QPushButton::clicked, this, [this] {
        hide();
        emit undoRequested();
    });
}

// The text is kept from one day to the next, and showEvents applies it again at each opening. An
// empty text takes the button away.
void DayPopup::setUndo(const QString &what)
{
    undoText = what;
    showUndo();
}

void DayPopup::showUndo()
{
    // The button's text is plain: a title in it is never a mnemonic or markup.
    QString shown = ShownText::plain(undoText, ShownText::TitleLength);
    // Doubling turns "Tea & cake" into "Tea && cake", which a button draws with a single
    // ampersand; the U of Undo stays the only mnemonic.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    undoButton->setText(tr("&Undo: %1").arg(shown));
    // Screen readers get the full text, not the form shortened for the button.
    undoButton->setAccessibleName(tr("Undo: %1").arg(undoText));
    undoButton->setVisible(!undoText.isEmpty());
}

bool DayPopup::eventFilter(QObject *watched, QEvent *event)
{
    // The cast pointer is only compared here, so it does no harm when the watched object is not a
    // label. Objects not among the current titles go to the base class.
    const qsizetype index = titles.indexOf(static_cast<QLabel *>(watched));
    if (index < 0 || index >= shownEvents.size())
        return QFrame::eventFilter(watched, event);
    // A copy, not a reference: hiding sends hidden(), and a slot that refills the popup would
    // clear the list under it.
    const Event chosen = shownEvents.at(index);
    // Focus changes are not consumed: after the underline is set, the event goes on to the label
    // as usual.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The focused event underlined, in the popup's own face.
        auto *label = static_cast<QLabel *>(watched);
        QFont font = label->font();
        font.setUnderline(event->type() == QEvent::FocusIn);
        label->setFont(font);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            hide();
            emit eventActivated(chosen);
            return true;
        }
        if (key == Qt::Key_Delete) {
            hide();
            emit eventRemoveRequested(chosen);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        hide();
        emit eventActivated(chosen);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

DayPopup::~DayPopup() = default;

void DayPopup::showEvents(const QDate &date, const EventList &events, const QRect &cell)
{
    const QLocale locale = QLocale::system();
    heading->setText(locale.toString(date, QLocale::LongFormat));

    shownDate = date;
    // Both lists are emptied before the old rows are deleted further down, so late events of the
    // old labels match no entry.
    shownEvents.clear();
    titles.clear();
    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    const QPalette dim = [this] {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::darkGray);
        return p;
    }();
    int more = 0; // events of the day the list was cut short of
    // A long title or name wraps, within so many letters' width.
    const int letter = fontMetrics().averageCharWidth();
    // The limit counts characters: a title of 60 stays on one line, one of 61 wraps. With letters
    // 7 pixels wide on average, its label is then at most 420 pixels wide.
    const auto wrapLong = [letter](QLabel *label, int letters) {
        if (label->text().size() > letters) {
            label->setWordWrap(true);
            label->setMaximumWidth(letters * letter);
        }
    };
    // Where several calendars are shown, each event carries its calendar's colour.
    const int swatchSize = qMax(6, fontMetrics().ascent() * 2 / 3);
    // An event's position is its grid row. The columns are swatch, time, title and calendar; one
    // that an event lacks stays empty in its row.
    for (int i = 0; i < events.size(); ++i) {
        const Event &event = events.at(i);
        more += event.moreCount();
        if (event.color().isValid()) {
            auto *swatch = new QFrame(rows);
            swatch->setObjectName(QStringLiteral("swatch"));
            swatch->setFixedSize(swatchSize, swatchSize);
            swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
            swatch->setAutoFillBackground(true);
            QPalette colours = swatch->palette();
            colours.setColor(QPalette::Window, event.color());
            colours.setColor(QPalette::WindowText, event.color().darker(160));
            swatch->setPalette(colours);
            grid->addWidget(swatch, i, 0, Qt::AlignCenter);
        }
        const QString when =
            event.time().isValid() ? TimeText::shortTime(locale, event.time()) : tr("All day");
        grid->addWidget(plainLabel(when, "time", rows), i, 1, Qt::AlignTop);
        QLabel *title =
            plainLabel(ShownText::plain(event.title(), ShownText::TitleLength), "title", rows);
        wrapLong(title, 60);
        // Opened with Enter or a click, removed with Delete.
        title->setFocusPolicy(Qt::StrongFocus);
        title->setCursor(Qt::PointingHandCursor);
        title->setAccessibleName(title->text());
        title->setAccessibleDescription(
            event.isPending() ? tr("Not yet saved. Enter opens the event, Delete removes it.")
                              : tr("Enter opens the event, Delete removes it."));
        title->installEventFilter(this);
        grid->addWidget(title, i, 2, Qt::AlignTop);
        titles.append(title);
        // Appended together with its title, which keeps the two lists in step for eventFilter. The
        // whole event is kept, not the shortened title.
        shownEvents.append(event);
        QString from = ShownText::plain(event.calendarName());
        if (event.isPending())
            from = from.isEmpty() ? tr("not yet saved") : tr("%1, not yet saved").arg(from);
        if (!from.isEmpty()) {
            QLabel *calendar = plainLabel(from, "calendar", rows);
            wrapLong(calendar, 30);
            calendar->setPalette(dim);
            grid->addWidget(calendar, i, 3, Qt::AlignTop);
        }
    }
    if (more > 0) {
        QLabel *rest = plainLabel(tr("and %n more", nullptr, more), "more", rows);
        rest->setPalette(dim);
        // Stands in the row after the last event, below the titles and across the title and
        // calendar columns.
        grid->addWidget(rest, int(events.size()), 2, 1, 2, Qt::AlignTop);
    }
    grid->setColumnStretch(2, 1);
    // The layout has to be in place before the scroll area takes the widget, or the rows would not
    // show.
    rows->setLayout(grid);
    // Deletes the rows of before.
    scroll->setWidget(rows);
    // Comes before the measuring below, because the undo button's text and visibility change the
    // size of the actions row.
    showUndo();

    // A cell whose centre is on no screen falls back to the primary one.
    const QScreen *screen = QGuiApplication::screenAt(cell.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(cell.topLeft(), size());
    // The rows at their own size where the work area holds them; else as
    // high as it allows, scrolling.
    const QMargins margins = layout->contentsMargins();
    const int frame = 2 * frameWidth();
    // What the popup needs besides the rows: margins, frame, heading, actions and the two gaps
    // between them.
    const QSize around(margins.left() + margins.right() + frame,
                       margins.top() + margins.bottom() + frame + heading->sizeHint().height() +
                           layout->spacing() + actions->sizeHint().height() +
                           layout->spacing());
    const int room = qMax(0, area.height() - around.height());
    int wide = qMin(rows->sizeHint().width(), area.width() - around.width());
    // Wrapped titles get taller as they get narrower, so the height is asked for at the width
    // already chosen.
    int high = rows->hasHeightForWidth() ? rows->heightForWidth(wide) : rows->sizeHint().height();
    const bool scrolls = high > room;
    scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // With 940 pixels of room, rows 1200 high are cut to 940 and scroll. The bar's width is added
    // so that it does not cover the rows, then limited to the work area again.
    if (scrolls) {
        high = room;
        wide = qMin(wide + scroll->verticalScrollBar()->sizeHint().width(),
                    area.width() - around.width());
    }
    scroll->setFixedSize(qMax(wide, heading->sizeHint().width()), high);
    scroll->verticalScrollBar()->setValue(0);
    // The popup must have its final size here, as the placing below uses width() and height().
    adjustSize();
    // Right of the cell, or left of it where the right runs off the work area;
    // always wholly inside it.
    QPoint at(cell.right() + 3, cell.top());
    // With a work area ending at 1919, a cell from 1700 to 1800 and a popup 200 wide, 1803 + 200
    // passes 1920, so the popup starts at 1498. Either side leaves two pixels free.
    if (at.x() + width() > area.right() + 1)
        at.setX(cell.left() - 2 - width());
    // The inner qMax keeps the upper bound from falling below the lower one when the popup is
    // larger than the work area; its left and top edges then stay visible.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - height())));
    // The popup itself there: a popup has no frame of the window manager's.
    setGeometry(QRect(at, size()));
    // The cell and the time of opening let mousePressEvent recognise the second press of a double
    // click.
    originCell = cell;
    shownFor.start();
    show();
    // Arrow, Enter and Delete keys work from here without a click first; a day without events has
    // no title to focus.
    if (!titles.isEmpty())
        titles.first()->setFocus(Qt::PopupFocusReason);
}

// A double click on a day opens the popup with its first press, and the second then reaches the
// popup, though it lies outside. Such a press on the same cell within the double-click interval
// asks for a new event. Other presses go to the base class, which closes a popup when pressed
// outside it.
void DayPopup::mousePressEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton && !rect().contains(event->position().toPoint()) &&
        originCell.contains(global) && shownFor.isValid() &&
        shownFor.elapsed() < QApplication::doubleClickInterval()) {
        const QDate day = shownDate;
        hide();
        emit newEventRequested(day);
        return;
    }
    QFrame::mousePressEvent(event);
}

void DayPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Sent however the popup was hidden, by a choice, a press outside or a call from elsewhere.
    emit hidden();
}
