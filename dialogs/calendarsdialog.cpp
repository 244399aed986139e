/*
 * Shows the calendar list as a tree, one row for each entry with a CalDAV account's calendars
 * beneath it, and lets the user add, edit, remove, show and hide them. Rows are built from the
 * list's entries joined with the set's state for the same key. User actions go out to the list or
 * the workflow, and the list's and set's signals then bring the rows up to date. Since a rebuild
 * deletes every row, the selection is carried across it as key and address, not as an item
 * pointer. The `filling` flag must be up while rows are written, or the code's own check marks
 * would be taken for the user's.
 */
#include "dialogs/calendarsdialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "calendars/calendarlist.h"
#include "calendars/calendarset.h"
#include "dialogs/connectionworkflow.h"
#include "gadget/showntext.h"

namespace {

enum Column
{
    NameColumn,
    KindColumn,
    StateColumn
};

// The entry's key on every row; a CalDAV calendar's row also its address.
constexpr int KeyRole = Qt::UserRole;
// Never set on an entry's own row, where it reads back as an empty string.
constexpr int AddressRole = Qt::UserRole + 1;

// Makes a framed square of `side` logical pixels: side 16 at ratio 1.5 gives a picture of 24 by 24
// device pixels, still painted in coordinates from 0 to 16. An invalid colour gives a transparent
// picture of the same size, so names stay aligned.
QIcon swatch(const QColor &color, int side, qreal ratio, const QColor &frame)
{
    QPixmap picture(QSize(side, side) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (color.isValid()) {
        QPainter painter(&picture);
        painter.setPen(frame);
        painter.setBrush(color);
        // The one-pixel pen is centred on the outline, hence the half pixel: with side 16 the
        // edges lie at 0.5 and 15.5, and the frame covers 0 to 1 and 15 to 16 without being cut
        // off.
        painter.drawRect(QRectF(0.5, 0.5, side - 1, side - 1));
    }
    return QIcon(picture);
}

// Empty for every kind but "caldav", so other entries get no child rows, whatever their state
// holds.
QList<CalendarSet::Calendar> accountCalendars(const CalendarEntry &entry,
                                              const CalendarSet::State &state)
{
    return entry.source.kind == QLatin1String("caldav") ? state.calendars
                                                        : QList<CalendarSet::Calendar>();
}

// A path may come as a file URL, as a plain path without a scheme, or as a Windows path such as
// C:/club.ics, whose drive letter QUrl reads as the scheme "c"; the last test catches that one. An
// empty address counts as a file too.
bool isFile(const QString &address)
{
    const QUrl url(address);
    return url.isLocalFile() || url.scheme().isEmpty() || QFileInfo(address).isAbsolute();
}

} // namespace

// The widgets are made without a parent and get the dialog as theirs when their layouts are joined
// to mainLayout.
CalendarsDialog::CalendarsDialog(CalendarList *list, CalendarSet *set, ConnectionWorkflow *workflow,
                                 QWidget *parent)
    : QDialog(parent), list(list), set(set), workflow(workflow)
{
    setWindowTitle(tr("Calendars"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("calendarsTree"));
    tree->setAccessibleName(tr("Calendars"));
    tree->setHeaderLabels({tr("Calendar"), tr("Kind"), tr("State")});
    tree->setRootIsDecorated(true);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->header()->setStretchLastSection(true);
    tree->header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    tree->setMinimumWidth(460);
    // itemChanged comes for every change to a row's data, text and icons included, not just for a
    // click on a check box; takeCheck() sorts this out with `filling`.
    connect(tree, &QTreeWidget::itemChanged, this, &CalendarsDialog::takeCheck);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &CalendarsDialog::updateButtons);
    connect(tree, &QTreeWidget::itemActivated, this, &CalendarsDialog::editCalendar);

    // The whole state of the calendar chosen: an error can be longer than its column.
    details = new QLabel;
    details->setObjectName(QStringLiteral("detailsLabel"));
    details->setWordWrap(true);
    details->setTextFormat(Qt::PlainText);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    addButton = new QPushButton(tr("&Add…"));
    addButton->setObjectName(QStringLiteral("addButton"));
    editButton = new QPushButton(tr("&Edit…"));
    editButton->setObjectName(QStringLiteral("editButton"));
    removeButton = new QPushButton(tr("&Remove"));
    removeButton->setObjectName(QStringLiteral("removeButton"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of these.
    for (QPushButton *button : {addButton, editButton, removeButton})
        button->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, &CalendarsDialog::addCalendar);
    connect(editButton, &QPushButton::clicked, this, &CalendarsDialog::editCalendar);
    connect(removeButton, &QPushButton::clicked, this, &CalendarsDialog::removeCalendar);

    auto *sideButtons = new QVBoxLayout;
    sideButtons->addWidget(addButton);
    sideButtons->addWidget(editButton);
    sideButtons->addWidget(removeButton);
    sideButtons->addStretch(1);

    auto *listRow = new QHBoxLayout;
    listRow->addWidget(tree, 1);
    listRow->addLayout(sideButtons);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->addLayout(listRow, 1);
    mainLayout->addWidget(details);
    mainLayout->addWidget(buttonBox);

    // The row must exist before it can be selected, so this fill is done at once and not left to
    // refreshLater.
    connect(list, &CalendarList::added, this, [this](const QString &key) {
        fill();
        select(key);
    });
    connect(list, &CalendarList::removed, this, &CalendarsDialog::fill);
    // A change may come from a check box of the list itself, whose item must
    // outlive its signal: the rows are made anew once the event loop turns.
    // A calendar's name, colour and a CalDAV account's calendars come with
    // its answers.
    refreshLater.setSingleShot(true);
    // Starting a running timer restarts it, so several changes within one turn of the event loop
    // end in a single fill().
    refreshLater.setInterval(0);
    connect(&refreshLater, &QTimer::timeout, this, &CalendarsDialog::fill);
    connect(list, &CalendarList::changed, &refreshLater, qOverload<>(&QTimer::start));
    connect(set, &CalendarSet::stateChanged, &refreshLater, qOverload<>(&QTimer::start));
    // While the workflow fetches, the list waits with it.
    connect(workflow, &ConnectionWorkflow::fetchingChanged, this, [this](bool fetching) {
        for (QWidget *widget :
             {static_cast<QWidget *>(tree), static_cast<QWidget *>(addButton),
              static_cast<QWidget *>(editButton), static_cast<QWidget *>(removeButton)})
            widget->setEnabled(!fetching);
        // The loop above has enabled Edit and Remove regardless of the selection; this turns them
        // off again when no row is selected.
        if (!fetching)
            updateButtons();
    });

    fill();
    // The first fill() had no selection to restore, so the first row is chosen here.
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    updateButtons();
    tree->setFocus();
}

CalendarsDialog::~CalendarsDialog() = default;

// The current item can be left unselected, for instance after Ctrl+click, and then counts as no
// choice. A CalDAV calendar's row gives its account's key, so Edit and Remove act on the whole
// account from there.
QString CalendarsDialog::selectedKey() const
{
    const QTreeWidgetItem *item = tree->currentItem();
    return item && item->isSelected() ? item->data(NameColumn, KeyRole).toString() : QString();
}

// A key without a row leaves the selection as it is.
void CalendarsDialog::select(const QString &key)
{
    if (QTreeWidgetItem *item = itemOf(key)) {
        tree->setCurrentItem(item);
        item->setSelected(true);
    }
}

// Searches the top level alone: child rows carry the same key, and the callers want the entry's
// row.
QTreeWidgetItem *CalendarsDialog::itemOf(const QString &key) const
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->data(NameColumn, KeyRole).toString() == key)
            return item;
    }
    return nullptr;
}

// Makes all rows anew and puts the selection back. Not to be called from within an item's own
// signal, as it deletes that item.
void CalendarsDialog::fill()
{
    // Key and address are copied out before clear() deletes the items they are read from.
    const QString selected = selectedKey();
    const QTreeWidgetItem *current = tree->currentItem();
    const QString selectedAddress =
        current ? current->data(NameColumn, AddressRole).toString() : QString();
    filling = true;
    tree->clear();
    for (const CalendarEntry &entry : list->entries()) {
        // Made directly in the tree and given its key before fillItem(), because showState() at
        // the end of that finds the row again through itemOf().
        auto *item = new QTreeWidgetItem(tree);
        item->setData(NameColumn, KeyRole, entry.key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        fillItem(item, entry.key);
    }
    tree->expandAll();
    filling = false;
    // With calendars A and B under the account and B selected before, the loop moves the choice
    // from the account's row to B's. If B is no longer among them, the account's row stays chosen;
    // if the entry itself is gone, nothing is selected.
    if (QTreeWidgetItem *item = itemOf(selected)) {
        QTreeWidgetItem *chosen = item;
        for (int i = 0; i < item->childCount(); ++i) {
            if (!selectedAddress.isEmpty() &&
                item->child(i)->data(NameColumn, AddressRole).toString() == selectedAddress)
                chosen = item->child(i);
        }
        tree->setCurrentItem(chosen);
        chosen->setSelected(true);
    }
    updateButtons();
}

void CalendarsDialog::fillItem(QTreeWidgetItem *item, const QString &key)
{
    const CalendarEntry entry = list->entry(key);
    const CalendarSet::State state = set->state(key);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QColor frame = palette().color(QPalette::WindowText);
    const qreal ratio = devicePixelRatioF();

    // The first name that is not empty wins. A CalDAV account the user has not named becomes, say,
    // "me at host", in place of the set's name.
    QString name = state.name;
    // An account of several calendars is not named after one of them.
    if (entry.source.kind == QLatin1String("caldav") && entry.name.isEmpty() &&
        !entry.source.username.isEmpty())
        name = tr("%1 at %2").arg(entry.source.username, QUrl(entry.source.address).host());
    if (name.isEmpty())
        name = entry.name;
    // The last part of the address's path: /cal/club.ics gives "club.ics", while a path ending in
    // a slash gives nothing and leaves the user name to stand in.
    if (name.isEmpty())
        name = QFileInfo(QUrl(entry.source.address).path()).fileName();
    if (name.isEmpty())
        name = entry.source.username;
    // Names come from the calendar, the server or Settings.ini.
    name = ShownText::plain(name);
    QString kind;
    if (entry.source.kind == QLatin1String("caldav"))
        kind = tr("CalDAV account");
    else if (entry.source.kind == QLatin1String("google"))
        kind = tr("Google (classic)");
    else if (isFile(entry.source.address))
        kind = tr("Calendar file");
    else
        kind = tr("Calendar address");

    // fill() has the flag up already. Putting back the old value at the end, and not plain false,
    // keeps it up for the rows still to come.
    const bool wasFilling = std::exchange(filling, true);
    // The colour the grid marks it with: the user's, else the calendar's own.
    const QColor color = set->colorOf(key);
    // Without a valid colour from the set, the entry's own is tried; if that is invalid too, the
    // swatch stays blank.
    item->setIcon(NameColumn, swatch(color.isValid() ? color : entry.color, side, ratio, frame));
    item->setText(NameColumn, name);
    item->setCheckState(NameColumn, entry.shown ? Qt::Checked : Qt::Unchecked);
    item->setToolTip(NameColumn, entry.shown ? tr("Shown: uncheck to hide it")
                                             : tr("Hidden: check to show it"));
    item->setData(NameColumn, Qt::AccessibleTextRole,
                  entry.shown ? tr("%1, shown").arg(name) : tr("%1, hidden").arg(name));
    item->setText(KindColumn, kind);

    // A CalDAV account's calendars, as it last found them; a calendar of
    // one calendar is its own row.
    const QList<CalendarSet::Calendar> calendars = accountCalendars(entry, state);
    // Children are remade only when their number differs; otherwise they are reused, and the loop
    // below overwrites address, name, colour and check mark, so a changed order does no harm.
    // takeChildren() detaches the old ones first, leaving them to be deleted here.
    if (item->childCount() != calendars.size()) {
        qDeleteAll(item->takeChildren());
        for (int i = 0; i < calendars.size(); ++i) {
            auto *child = new QTreeWidgetItem(item);
            child->setData(NameColumn, KeyRole, key);
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < calendars.size(); ++i) {
        const CalendarSet::Calendar &calendar = calendars.at(i);
        const QString calendarName = ShownText::plain(calendar.name);
        QTreeWidgetItem *child = item->child(i);
        child->setData(NameColumn, AddressRole, calendar.address);
        // As the grid marks it: its own colour, else one the set gives it.
        child->setIcon(NameColumn, swatch(set->colorOf(key, calendar.address), side, ratio, frame));
        child->setText(NameColumn, calendarName);
        // `hidden` names the calendars switched off, so one newly found on the server starts out
        // checked.
        const bool shown = !entry.hidden.contains(calendar.address);
        child->setCheckState(NameColumn, shown ? Qt::Checked : Qt::Unchecked);
        child->setData(NameColumn, Qt::AccessibleTextRole,
                       shown ? tr("%1, shown").arg(calendarName)
                             : tr("%1, hidden").arg(calendarName));
        child->setText(KindColumn, tr("Calendar of the account"));
    }
    filling = wasFilling;
    showState(key);
}

// Writes the entry's state in three places: a short text in its column, the full lines in the
// tooltip, and the same lines in the details label if the entry is selected.
void CalendarsDialog::showState(const QString &key)
{
    QTreeWidgetItem *item = itemOf(key);
    if (!item)
        return;
    const CalendarSet::State state = set->state(key);
    QString text;
    // The order decides: a running fetch hides an earlier error, and an error hides the time of
    // the last good update, which then follows as a second line below.
    if (state.fetching)
        text = tr("Updating…");
    else if (!state.error.isEmpty())
        text = ShownText::plain(state.error, ShownText::MessageLength);
    else if (state.updated.isValid())
        text =
            tr("Updated %1").arg(QLocale::system().toString(state.updated, QLocale::ShortFormat));
    else
        text = tr("Not updated yet");
    item->setText(StateColumn, text);
    QStringList lines{text};
    if (!state.error.isEmpty() && state.updated.isValid())
        lines << tr("Last updated %1, shown as then.")
                     .arg(QLocale::system().toString(state.updated, QLocale::ShortFormat));
    for (const QString &note : state.notes)
        lines << ShownText::plain(note, ShownText::MessageLength);
    // The server's own words among them: never read as markup.
    item->setToolTip(StateColumn, ShownText::toolTip(lines));
    // Kept on the row so that updateButtons() can show it on a new selection without asking the
    // set. KeyRole has the same number but is used in the name column, so the two don't clash.
    item->setData(StateColumn, Qt::UserRole, lines.join(QLatin1Char('\n')));
    // During fill() nothing is selected yet, so this is skipped there and updateButtons() sets the
    // label at the end.
    if (selectedKey() == key)
        details->setText(lines.join(QLatin1Char('\n')));
}

// Passes a user's check or uncheck on to the list: a child row switches one calendar of the
// account, a top row the whole entry. The row itself is refreshed later, through the list's
// changed signal.
void CalendarsDialog::takeCheck(QTreeWidgetItem *item)
{
    if (filling || !item)
        return;
    const QString key = item->data(NameColumn, KeyRole).toString();
    const bool checked = item->checkState(NameColumn) == Qt::Checked;
    const QString address = item->data(NameColumn, AddressRole).toString();
    if (item->parent())
        list->setCalendarShown(key, address, checked);
    else
        list->setShown(key, checked);
}

void CalendarsDialog::updateButtons()
{
    const QString key = selectedKey();
    editButton->setEnabled(!key.isEmpty());
    removeButton->setEnabled(!key.isEmpty());
    // For a child row this is the account's row, since the state is kept there and child rows have
    // none.
    const QTreeWidgetItem *item = itemOf(key);
    const bool empty = tree->topLevelItemCount() == 0;
    if (empty)
        details->setText(tr("No calendar yet: Add… connects a calendar address, a calendar file "
                            "or an account."));
    else
        details->setText(item ? item->data(StateColumn, Qt::UserRole).toString() : QString());
    // The label stays for the hint on an empty list, but is hidden when there are rows and none is
    // selected.
    details->setVisible(item != nullptr || empty);
}

// The new row is not made here; it comes with the list's added signal.
void CalendarsDialog::addCalendar()
{
    workflow->add(this);
}

void CalendarsDialog::editCalendar()
{
    const QString key = selectedKey();
    if (key.isEmpty())
        return;
    // An empty name stands for the calendar's own, which the set knows.
    const CalendarEntry entry = list->entry(key);
    const QString shown = set->state(key).name;
    // If the user's name is "Club" and the set shows "Club" as well, the calendar's own name can't
    // be told from it, so the last part of the address is used, for instance "team.ics". If the
    // two differ, the set's name is taken.
    const QString own = entry.name.isEmpty() || shown != entry.name
                            ? shown
                            : QFileInfo(QUrl(entry.source.address).path()).fileName();
    workflow->edit(key, own, this);
}

void CalendarsDialog::removeCalendar()
{
    // From a child row this leads to the account, so the question names the account and not the
    // calendar selected.
    const QString key = selectedKey();
    const QTreeWidgetItem *item = itemOf(key);
    if (!item)
        return;
    QMessageBox ask(QMessageBox::Question, tr("Remove a calendar"),
                    tr("Remove the calendar \"%1\" from Datewick?").arg(item->text(NameColumn)),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setInformativeText(tr("Its events are no longer shown; the calendar itself stays as it "
                              "is, and it can be added again."));
    // The name is the calendar's own.
    ask.setTextFormat(Qt::PlainText);
    // Enter or a stray key press thus keeps the calendar.
    ask.setDefaultButton(QMessageBox::No);
    ask.button(QMessageBox::Yes)->setText(tr("&Remove"));
    if (ask.exec() != QMessageBox::Yes)
        return;
    // exec() runs an event loop in which refreshLater may rebuild the rows, so `item` must not be
    // used after it; `key` is a copy and still names the entry.
    list->remove(key);
}

void CalendarsDialog::keyPressEvent(QKeyEvent *event)
{
    // An enabled Remove button stands for both conditions, a selected row and no fetch under way.
    // With a modifier, as in Shift+Delete, the key is passed on.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        removeButton->isEnabled()) {
        removeCalendar();
        return;
    }
    // Enter on a row has opened Edit… for it already; the list passes the
    // key on, and the dialog would press its default button as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() == tree) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
