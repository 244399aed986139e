/*
 * Shows grouped agenda days as a flat tree in a popup, sizes it to its rows and places it beside
 * an anchor. Each call to showAgenda() rebuilds the rows and, with them, a list of the events
 * shown; each event row carries its index into that list. Picking a row leads through choose(),
 * which turns the index back into an event, hides the popup and emits the event. Each showing
 * measures the columns first, then fixes the tree's size, then works out the position, since each
 * step uses the result of the one before.
 */
#include "window/agendapopup.h"

#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gadget/popuplook.h"
#include "gadget/showntext.h"

namespace {

enum Column
{
    TimeColumn,
    TitleColumn,
    CalendarColumn
};

// The outline is drawn one pixel beyond the rectangle's width and height, hence side - 1: with a
// side of 10 it covers pixels 0 to 9 and is not cut off.
QIcon swatch(const QColor &color, int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(color.darker(160));
    painter.setBrush(color);
    painter.drawRect(0, 0, side - 1, side - 1);
    return QIcon(picture);
}

} // namespace

AgendaPopup::AgendaPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    // The calendar window keeps its pointer and shows the same popup again, so closing must not
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    PopupLook::apply(this);
    setAccessibleName(tr("Coming up"));

    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("agendaList"));
    tree->setAccessibleName(tr("Coming up in the next %n days", nullptr, Agenda::days));
    tree->setColumnCount(3);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setIndentation(0);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setFocusPolicy(Qt::StrongFocus);
    // Day headings and events are one line each: the view need not ask every row.
    tree->setUniformRowHeights(true);
    // Bounds the rows measured when a column is fitted to its contents, so a long agenda stays
    // quick to open.
    tree->header()->setResizeContentsPrecision(200);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    colours.setColor(QPalette::Text, Qt::black);
    // The day headings take no focus, yet read as plainly as the events.
    colours.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    tree->setPalette(colours);
    connect(tree, &QTreeWidget::itemActivated, this, &AgendaPopup::choose);
    connect(tree, &QTreeWidget::itemClicked, this, &AgendaPopup::choose);

    empty = new QLabel(tr("Nothing in the next %n days", nullptr, Agenda::days), this);
    empty->setObjectName(QStringLiteral("agendaEmpty"));
    empty->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(tree);
    layout->addWidget(empty);
}

AgendaPopup::~AgendaPopup() = default;

void AgendaPopup::showAgenda(const QList<Agenda::Day> &days, const QRect &anchor)
{
    // Rows and events are cleared together, as the indices stored in the rows are only good for
    // the list they were built with.
    tree->clear();
    listed.clear();
    QFont bold = font();
    bold.setBold(true);
    const int side = qMax(6, fontMetrics().ascent() * 2 / 3);
    tree->setIconSize(QSize(side, side));
    QTreeWidgetItem *first = nullptr;
    // One picture for each calendar's colour.
    QHash<QRgb, QIcon> swatches;
    for (const Agenda::Day &day : days) {
        auto *heading = new QTreeWidgetItem(tree);
        heading->setText(TimeColumn, day.name);
        heading->setFont(TimeColumn, bold);
        // Without flags a heading can be neither selected nor activated, so the arrow keys pass
        // over it.
        heading->setFlags(Qt::NoItemFlags);
        heading->setFirstColumnSpanned(true);
        for (const Agenda::Entry &entry : day.entries) {
            auto *item = new QTreeWidgetItem(tree);
            // The index is read before the append, so it is the place the event is about to take.
            // Headings get none, which is how choose() tells them apart.
            item->setData(TimeColumn, Qt::UserRole, int(listed.size()));
            listed.append(entry.event);
            item->setText(TimeColumn, entry.now ? tr("%1 (now)").arg(entry.when) : entry.when);
            if (entry.now) {
                item->setFont(TimeColumn, bold);
                item->setFont(TitleColumn, bold);
            }
            if (const QColor colour = entry.event.color(); colour.isValid()) {
                auto found = swatches.find(colour.rgba());
                if (found == swatches.end())
                    found = swatches.insert(colour.rgba(), swatch(colour, side));
                item->setIcon(TimeColumn, *found);
            }
            const QString title = ShownText::plain(entry.event.title(), ShownText::TitleLength);
            item->setText(TitleColumn, title);
            item->setText(CalendarColumn, ShownText::plain(entry.event.calendarName()));
            item->setForeground(CalendarColumn, Qt::darkGray);
            // Spoken as one line, with the day it is on.
            item->setData(TimeColumn, Qt::AccessibleTextRole,
                          tr("%1, %2, %3").arg(day.name, item->text(TimeColumn), title));
            if (!first)
                first = item;
        }
    }
    tree->setVisible(!days.isEmpty());
    empty->setVisible(days.isEmpty());
    for (int column = 0; column < tree->columnCount(); ++column)
        tree->resizeColumnToContents(column);

    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(800, 600));
    if (!days.isEmpty()) {
        // As tall as its rows, up to the work area: beyond that it scrolls.
        int row = tree->visualItemRect(tree->topLevelItem(0)).height();
        // The view may have no row geometry to give yet; the bold font's height then stands in for
        // it.
        if (row <= 0)
            row = QFontMetrics(bold).height() + 4;
        const int rows = tree->topLevelItemCount() * row;
        int width = 0;
        for (int column = 0; column < tree->columnCount(); ++column)
            width += tree->columnWidth(column);
        const QMargins margins = layout()->contentsMargins() + contentsMargins();
        const int chrome = margins.top() + margins.bottom();
        const int tall = qMin(rows + 2, area.height() - chrome);
        tree->setFixedHeight(qMax(tall, 1));

        // Only a list cut short needs room for the scroll bar. With 30 rows of 20 pixels, 602 are
        // wanted; if 488 are left, the bar's width is added.
        const int scrollBar = rows + 2 > tall ? tree->verticalScrollBar()->sizeHint().width() : 0;
        const int room = area.width() - margins.left() - margins.right();
        // Too wide for the screen: the titles give way, shortened at their end.
        if (width + scrollBar + 4 > room) {
            // With room for 384, columns of 500 in all, 300 of them title, and no scroll bar, the
            // others keep 200 and the title gets 384 - 4 - 200 = 180. It never goes below 40.
            const int others = width - tree->columnWidth(TitleColumn);
            tree->setColumnWidth(TitleColumn, qMax(room - scrollBar - 4 - others, 40));
            width = others + tree->columnWidth(TitleColumn);
        }
        tree->setFixedWidth(qMin(width + scrollBar + 4, room));
    }
    adjustSize();
    // Right of the anchor, or left of it where the right runs off the work area.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // QRect::right() is the last pixel inside, so + 3 leaves two pixels free, as - 2 does on the
    // left: an anchor ending at 149 puts the popup at 152.
    QPoint at(mirrored ? anchor.left() - 2 - width() : anchor.right() + 3, anchor.top());
    if (!mirrored && at.x() + width() > area.right() + 1)
        at.setX(anchor.left() - 2 - width());
    if (mirrored && at.x() < area.left())
        at.setX(anchor.right() + 3);
    // Where the popup is larger than the work area, qMax keeps the upper bound from falling below
    // the lower one, and the left or top edge wins.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - height())));
    move(at);
    show();
    if (first) {
        tree->setCurrentItem(first);
        tree->setFocus(Qt::PopupFocusReason);
    }
}

void AgendaPopup::choose(QTreeWidgetItem *item)
{
    const QVariant index = item ? item->data(TimeColumn, Qt::UserRole) : QVariant();
    if (!index.isValid() || index.toInt() < 0 || index.toInt() >= listed.size())
        return;
    // Copied before hiding, because hide() makes a visible popup emit hidden() at once, and
    // whoever receives either signal may fill the list anew. Receivers get hidden() first, then
    // eventChosen().
    const Event event = listed.at(index.toInt());
    hide();
    emit eventChosen(event);
}

// Sent from here so that every way of closing reports it, whether by a pick, Escape or a click
// elsewhere.
void AgendaPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit hidden();
}
