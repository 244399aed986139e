/*
 * Fills a popup dialog with one event's details and places it next to the spot it was opened from.
 * The constructor builds the lasting parts; each display() discards the previous rows, builds new
 * ones through addRow(), then measures and positions the dialog. Text that may hold addresses
 * passes through linked(), and a clicked link comes back through openLink(). The event is copied
 * into shown, which the two buttons hand to the callbacks from setActions(). Call setActions()
 * before display(), since the button row counts in the height.
 */
#include "window/eventview.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QUrl>
#include <QVBoxLayout>

#include "gadget/popuplook.h"
#include "gadget/showntext.h"
#include "model/timetext.h"
#include "model/eventdetails.h"

namespace {

// Asked when linkedLine() decides whether to make an anchor, and again in openLink() before the
// desktop gets the address. The host test turns down a bare scheme with nothing after it.
bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Outside text between links, as a rich-text label shows it.
QString quoted(const QString &text)
{
    return text.isEmpty() ? QString() : ShownText::escaped(text, ShownText::MessageLength);
}

// One line of `text` escaped for a rich-text label, its http(s) addresses made links.
QString linkedLine(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("https?://[^\\s<>\"]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype at = 0;
    QRegularExpressionMatchIterator found = address.globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        QString link = match.captured();
        while (!link.isEmpty() && QStringLiteral(".,;:!?)]").contains(link.back()))
            link.chop(1);
        html += quoted(text.mid(at, match.capturedStart() - at));
        if (isWebLink(QUrl(link))) {
            // A long address may break after its slashes and separators.
            QString shown = link;
            // The break marks go into the visible text only, not into the href, and before
            // escaping: afterwards the pattern would also hit the ampersand that begins an entity
            // and split it.
            static const QRegularExpression breaks(QStringLiteral("([/?&=])"));
            shown.replace(breaks, QStringLiteral("\\1") + QChar(0x200B));
            // Both values go in with one arg() call. With chained calls, a percent escape in the
            // encoded address, such as %20, would be taken for a place marker by the second one.
            html += QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(QString::fromUtf8(QUrl(link).toEncoded()).toHtmlEscaped(),
                             shown.toHtmlEscaped());
        } else {
            html += quoted(link);
        }
        // Counts on from the trimmed link, not from the match, so the trimmed signs come out with
        // the following text. A match of 20 characters at position 4 ending in a full stop leaves
        // a link of 19, and at becomes 23, the position of that full stop.
        at = match.capturedStart() + link.size();
    }
    return html + quoted(text.mid(at));
}

// `text` escaped for a rich-text label, its http(s) addresses made links and
// its line breaks kept.
QString linked(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines << linkedLine(line);
    return lines.join(QStringLiteral("<br>"));
}

// The id may be an IANA one or a Windows name, which is mapped to its default IANA zone: “W.
// Europe Standard Time” gives Europe/Berlin. An empty or unknown id gives an invalid zone, which
// inOwnZone() takes as nothing to show.
QTimeZone zoneOf(const QByteArray &tzid)
{
    if (tzid.isEmpty())
        return QTimeZone();
    if (QTimeZone::isTimeZoneIdAvailable(tzid))
        return QTimeZone(tzid);
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
    return iana.isEmpty() ? QTimeZone() : QTimeZone(iana);
}

} // namespace

EventView::EventView(QWidget *parent) : QDialog(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("eventView"));
    auto *frame = new QFrame(this);
    PopupLook::apply(frame);
    // display() measures with the dialog's own fontMetrics(), so the dialog takes the frame's font
    // to get sizes that suit the labels inside.
    setFont(frame->font());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    title = new QLabel(frame);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    // The focus comes to the title, so a screen reader starts there; Tab
    // goes on to the links.
    title->setFocusPolicy(Qt::StrongFocus);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);

    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("eventScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    buttons = new QWidget(frame);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto *edit = new QPushButton(tr("&Edit…"), buttons);
    edit->setObjectName(QStringLiteral("editButton"));
    auto *remove = new QPushButton(tr("&Remove…"), buttons);
    remove->setObjectName(QStringLiteral("removeButton"));
    row->addWidget(edit);
    row->addWidget(remove);
    buttons->hide();
    connect(edit, &QPushButton::clicked, this, [this] {
        // The event is copied and the popup hidden before the callback runs: the callback may open
        // a window, while an open popup holds the mouse, or call display() again, which replaces
        // shown.
        const Event event = shown;
        hide();
        if (editing)
            editing(event);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const Event event = shown;
        hide();
        if (removing)
            removing(event);
    });

    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
}

void EventView::setActions(std::function<void(const Event &)> edit,
                           std::function<void(const Event &)> remove)
{
    editing = std::move(edit);
    removing = std::move(remove);
    buttons->setVisible(editing || removing);
    buttons->findChild<QPushButton *>(QStringLiteral("editButton"))->setVisible(bool(editing));
    buttons->findChild<QPushButton *>(QStringLiteral("removeButton"))->setVisible(bool(removing));
}

EventView::~EventView() = default;

QString EventView::when(const Event &event, const QLocale &locale)
{
    if (!event.time().isValid()) {
        const QString first = locale.toString(event.spanFirst(), QLocale::LongFormat);
        if (event.spanFirst() == event.spanLast())
            return first;
        return tr("%1 – %2").arg(first, locale.toString(event.spanLast(), QLocale::LongFormat));
    }
    const QDateTime start = event.start();
    const QDateTime end = event.end();
    const QString day = locale.toString(start.date(), QLocale::LongFormat);
    const QString from = TimeText::shortTime(locale, start.time());
    if (end <= start)
        return tr("%1, %2").arg(day, from);
    // An end at midnight counts with the evening before: 22:00 to 00:00 of the next day is written
    // as one date with two times, not as two days.
    if (end.date() == start.date() ||
        (end.time() == QTime(0, 0) && end.date() == start.date().addDays(1)))
        return tr("%1, %2 – %3").arg(day, from, TimeText::shortTime(locale, end.time()));
    return tr("%1 – %2").arg(locale.toString(start, QLocale::ShortFormat),
                             locale.toString(end, QLocale::ShortFormat));
}

QString EventView::inOwnZone(const Event &event, const QLocale &locale)
{
    const EventDetails *details = event.details();
    if (!details || !event.time().isValid())
        return QString();
    const QTimeZone zone = zoneOf(details->zone);
    const QDateTime start = event.start();
    // Offsets are compared at the moment the event starts, not zone names, so two zones that agree
    // then give no second line.
    if (!zone.isValid() || zone.offsetFromUtc(start) == start.offsetFromUtc())
        return QString();
    const QDateTime there = start.toTimeZone(zone);
    const QDateTime thereEnd = event.end().toTimeZone(zone);
    const QString name = QString::fromUtf8(zone.id());
    if (thereEnd <= there)
        return tr("%1 in %2").arg(locale.toString(there, QLocale::ShortFormat), name);
    // The dates are compared anew in the event's zone, as they can differ there: 20:00 to 23:00
    // here is 22:00 to 01:00 two hours further east, and gets both dates.
    if (thereEnd.date() == there.date())
        return tr("%1, %2 – %3 in %4")
            .arg(locale.toString(there.date(), QLocale::ShortFormat),
                 TimeText::shortTime(locale, there.time()),
                 TimeText::shortTime(locale, thereEnd.time()), name);
    return tr("%1 – %2 in %3")
        .arg(locale.toString(there, QLocale::ShortFormat),
             locale.toString(thereEnd, QLocale::ShortFormat), name);
}

// Positive seconds lie before the start, negative ones after it. The largest unit that divides
// evenly is used: 172800 is 2880 minutes and so 2 days, 7200 is 2 hours, but 5400 stays 90
// minutes. -900 reads as 15 minutes after the start.
QString EventView::reminder(qint64 secondsBefore)
{
    if (secondsBefore == 0)
        return tr("At the start");
    const qint64 minutes = qAbs(secondsBefore) / 60;
    QString amount;
    if (minutes > 0 && minutes % (24 * 60) == 0)
        amount = tr("%n days", nullptr, int(minutes / (24 * 60)));
    else if (minutes > 0 && minutes % 60 == 0)
        amount = tr("%n hours", nullptr, int(minutes / 60));
    else
        amount = tr("%n minutes", nullptr, int(minutes));
    return secondsBefore > 0 ? tr("%1 before").arg(amount) : tr("%1 after the start").arg(amount);
}

// Adds nothing when text is empty, which lets display() pass optional fields unchecked. Needs
// fields and form to be set already. The name becomes the value label's object name, by which
// field() and the swatch code find it.
void EventView::addRow(const QString &label, const QString &name, const QString &text, bool links)
{
    if (text.isEmpty())
        return;
    auto *value = new QLabel(fields);
    value->setObjectName(name);
    value->setWordWrap(true);
    if (links) {
        value->setTextFormat(Qt::RichText);
        value->setText(linked(text));
        // With this off the label emits linkActivated() instead of opening the address itself, so
        // openLink() can check it.
        value->setOpenExternalLinks(false);
        value->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(value, &QLabel::linkActivated, this, &EventView::openLink);
    } else {
        value->setTextFormat(Qt::PlainText);
        value->setText(ShownText::plain(text, ShownText::MessageLength));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    value->setAccessibleName(
        tr("%1: %2").arg(label, ShownText::plain(text, ShownText::MessageLength)));
    value->setProperty("plainText", text);
    auto *caption = new QLabel(label, fields);
    caption->setTextFormat(Qt::PlainText);
    caption->setForegroundRole(QPalette::WindowText);
    QPalette dim = caption->palette();
    dim.setColor(QPalette::WindowText, Qt::darkGray);
    caption->setPalette(dim);
    caption->setBuddy(value);
    form->addRow(caption, value);
}

void EventView::openLink(const QString &link)
{
    const QUrl url(link);
    if (isWebLink(url))
        QDesktopServices::openUrl(url);
}

void EventView::display(const Event &event, const QRect &anchor)
{
    const QLocale locale = QLocale::system();
    const EventDetails *details = event.details();
    shown = event;
    const QString shownTitle = ShownText::plain(event.title(), ShownText::TitleLength);
    title->setText(shownTitle);
    setAccessibleName(tr("Event: %1").arg(shownTitle));

    auto *scroll = findChild<QScrollArea *>(QStringLiteral("eventScroll"));
    // Deleting the old container takes its labels and layout along, so fields and form are both
    // replaced before addRow() uses them. On the first call fields is null and the delete does
    // nothing.
    delete fields;
    fields = new QWidget;
    fields->setAutoFillBackground(false);
    form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);

    addRow(tr("When"), QStringLiteral("when"), when(event, locale), false);
    addRow(tr("There"), QStringLiteral("zone"), inOwnZone(event, locale), false);
    addRow(tr("Calendar"), QStringLiteral("calendar"), event.calendarName(), false);
    if (event.color().isValid()) {
        if (auto *calendar = fields->findChild<QLabel *>(QStringLiteral("calendar"))) {
            // The calendar's colour as the grid marks it, before its name.
            const int side = qMax(6, fontMetrics().ascent() * 2 / 3);
            QPixmap swatch(side, side);
            swatch.fill(event.color());
            auto *row = new QWidget(fields);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto *mark = new QLabel(row);
            mark->setObjectName(QStringLiteral("swatch"));
            mark->setPixmap(swatch);
            line->addWidget(mark);
            int index = -1;
            QFormLayout::ItemRole role;
            // The label returns to the same row inside a small widget, behind the swatch. The row
            // index has to be read while the form still holds the label. field() finds it there
            // too, as findChild() searches nested children.
            form->getWidgetPosition(calendar, &index, &role);
            form->removeWidget(calendar);
            calendar->setParent(row);
            line->addWidget(calendar, 1);
            form->setWidget(index, QFormLayout::FieldRole, row);
        }
    }
    if (details) {
        addRow(tr("Where"), QStringLiteral("location"), details->location, true);
        addRow(tr("Meeting"), QStringLiteral("meeting"), details->conference, true);
        if (details->url != details->conference)
            addRow(tr("Link"), QStringLiteral("link"), details->url, true);
        if (details->hasReminder)
            addRow(tr("Reminder"), QStringLiteral("reminder"), reminder(details->reminderSeconds),
                   false);
        addRow(tr("Repeats"), QStringLiteral("repeats"), details->repetition, false);
        addRow(tr("Notes"), QStringLiteral("description"), details->description, true);
    }
    // Done only with the layout in place: one added after setWidget() would leave the widget
    // invisible. The scroll area owns fields from here.
    scroll->setWidget(fields);

    // As wide as a line of some forty letters, as tall as it needs, at most
    // the work area.
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(800, 600));
    const int wide = qMin(fontMetrics().averageCharWidth() * 64, area.width() - 40);
    fields->setFixedWidth(wide);
    title->setFixedWidth(wide);
    const int tall = fields->hasHeightForWidth() ? fields->heightForWidth(wide)
                                                 : fields->sizeHint().height();
    // With an area 800 high, a title of 30 and no buttons, room is 730: rows of 500 are shown
    // whole, rows of 900 get 730 and extra width for the scroll bar. isVisibleTo() is asked
    // because isVisible() is false for the buttons while the dialog itself is hidden.
    const int room = area.height() - title->heightForWidth(wide) - 40 -
                     (buttons->isVisibleTo(this) ? buttons->sizeHint().height() : 0);
    scroll->setFixedSize(wide + (tall > room ? scroll->verticalScrollBar()->sizeHint().width() : 0),
                         qMax(20, qMin(tall, room)));
    adjustSize();
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // Leaves two pixels free beside the anchor; QRect::right() is the last pixel inside, hence +
    // 3. If the preferred side is too narrow, the other is taken: with area.right() 1919, a width
    // of 400 and an anchor from 1500 to 1600, x is 1603, would end past 1920 and becomes 1098.
    QPoint at(mirrored ? anchor.left() - 2 - width() : anchor.right() + 3, anchor.top());
    if (!mirrored && at.x() + width() > area.right() + 1)
        at.setX(anchor.left() - 2 - width());
    if (mirrored && at.x() < area.left())
        at.setX(anchor.right() + 3);
    // Covers the case where neither side has room. The inner qMax() keeps the upper bound from
    // falling below the lower one when the view is larger than the area.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - height())));
    move(at);
    show();
    raise();
    title->setFocus(Qt::PopupFocusReason);
}

QString EventView::field(const QString &name) const
{
    if (name == QLatin1String("title"))
        return title->text();
    const QLabel *label = fields ? fields->findChild<QLabel *>(name) : nullptr;
    if (!label)
        return QString();
    return label->property("plainText").toString();
}
