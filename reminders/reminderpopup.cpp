/*
 * Builds a small frameless window with a reminder's two texts and its buttons, and places it next
 * to a given rectangle. The same window is filled anew by each showReminder() call, so it holds
 * one reminder at a time and the caller has to queue the others. A button press hides it first and
 * then emits the choice.
 */
#include "reminders/reminderpopup.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gadget/popuplook.h"

ReminderPopup::ReminderPopup(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus),
      summary(new QLabel(this)), body(new QLabel(this)),
      snooze(new QPushButton(tr("Snooze 5 minutes"), this)),
      dismiss(new QPushButton(tr("Dismiss"), this))
{
    setObjectName(QStringLiteral("reminderPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    PopupLook::apply(this);

    summary->setObjectName(QStringLiteral("summary"));
    body->setObjectName(QStringLiteral("body"));
    snooze->setObjectName(QStringLiteral("snooze"));
    dismiss->setObjectName(QStringLiteral("dismiss"));
    QFont bold = summary->font();
    bold.setBold(true);
    summary->setFont(bold);
    // Titles come from calendars: without this a label guesses the format and could render markup
    // found in one.
    summary->setTextFormat(Qt::PlainText);
    body->setTextFormat(Qt::PlainText);
    // A long title takes more lines, not the screen's width.
    summary->setWordWrap(true);
    body->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(snooze);
    buttons->addWidget(dismiss);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(summary);
    layout->addWidget(body);
    layout->addLayout(buttons);

    connect(snooze, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, because the receiver may show the next reminder in this same
        // window from within it; hiding afterwards would take that one down.
        hide();
        emit snoozeChosen();
    });
    connect(dismiss, &QPushButton::clicked, this, [this] {
        hide();
        emit dismissChosen();
    });
}

ReminderPopup::~ReminderPopup() = default;

void ReminderPopup::showReminder(const QString &summaryText, const QString &bodyText, bool actions,
                                 const QRect &anchor)
{
    summary->setText(summaryText);
    body->setText(bodyText);
    snooze->setVisible(actions);
    dismiss->setText(actions ? tr("Dismiss") : tr("OK"));
    // The new texts change the size, and the placing below needs the final width and height.
    adjustSize();
    // Null when the anchor's centre lies on no screen; the primary one serves then.
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    const QRect area = screen ? screen->availableGeometry()
                              : QGuiApplication::primaryScreen()->availableGeometry();
    // Below the gadget, else above it; kept inside the work area.
    QPoint at(anchor.left(), anchor.bottom() + 4);
    // With a gadget from y 1000 to 1059, a popup 100 high and a work area ending at 1079, 1063 +
    // 100 is too far down, so it goes to 1000 - 100 - 4 = 896.
    if (at.y() + height() > area.bottom())
        at.setY(anchor.top() - height() - 4);
    // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow; a popup wider than the area starts at its left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    move(at);
    show();
    raise();
}
