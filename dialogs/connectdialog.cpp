/*
 * Builds a form for connecting or editing a calendar, checks the input when OK is pressed, and
 * hands the values back through plain getters. The kind chosen in the combo box decides which page
 * shows, which fields are required and whose address and account sit in the shared source fields.
 * A caller sets the kind first and then the values, since the source setters write to the kind
 * shown. While a connection runs, setBusy() locks the form and turns Cancel into a signal. The
 * form sits in a scroll area that is measured against the screen each time the dialog is shown.
 */
#include "dialogs/connectdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// What was typed as a calendar address with no scheme, where it reads as a
// host with a port or a path ("127.0.0.1:18450/team.ics", "example.org/cal.ics")
// rather than as a file that is there: the https address it most likely
// means. Empty where it reads as a file.
QString webAddressFor(const QString &typed)
{
    // A scheme means the address is already complete, and a file that exists wins over any reading
    // as a host.
    if (typed.isEmpty() || typed.contains(QLatin1String("://")) ||
        QFileInfo::exists(QDir::fromNativeSeparators(typed)))
        return QString();
    // Group 1 is the host: localhost, a name with at least one dot, or a bracketed IPv6 address.
    // Group 3 is the port with its colon and group 4 the path with its slash. Being static, the
    // pattern is built once.
    static const QRegularExpression host(QStringLiteral(
        "^(localhost|[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?(/.*)?$"));
    const QRegularExpressionMatch match = host.match(typed);
    if (!match.hasMatch() || (match.captured(3).isEmpty() && match.captured(4).isEmpty()))
        return QString();
    return QStringLiteral("https://") + typed;
}

} // namespace

// Creates every widget before showKind() first runs, because that method touches the pages, the
// source fields and the status line.
ConnectDialog::ConnectDialog(QWidget *parent) : QDialog(parent)
{
    auto *mainLayout = new QVBoxLayout;
    // Never narrower than its fields and labels need, whatever the language:
    // squeezed, a field would cover its label.
    mainLayout->setSizeConstraint(QLayout::SetMinimumSize);

    // The fields, which scroll where the screen is too low for them.
    formWidget = new QWidget;
    auto *formLayout = new QVBoxLayout(formWidget);
    formLayout->setContentsMargins(0, 0, 0, 0);
    // Shown only when a calendar of the list is edited.
    appearance = new QWidget;
    auto *appearanceGrid = new QGridLayout(appearance);
    appearanceGrid->setContentsMargins(0, 0, 0, 0);
    nameEdit = new QLineEdit;
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    auto *nameLabel = new QLabel(tr("&Name:"));
    nameLabel->setBuddy(nameEdit);
    colorButton = new QPushButton(tr("C&hoose…"));
    colorButton->setObjectName(QStringLiteral("colorButton"));
    colorButton->setAutoDefault(false);
    connect(colorButton, &QPushButton::clicked, this, &ConnectDialog::chooseColor);
    auto *colorLabel = new QLabel(tr("Colo&ur:"));
    colorLabel->setBuddy(colorButton);
    appearanceGrid->addWidget(nameLabel, 0, 0);
    appearanceGrid->addWidget(nameEdit, 0, 1, 1, 2);
    appearanceGrid->addWidget(colorLabel, 1, 0);
    appearanceGrid->addWidget(colorButton, 1, 1);
    appearanceGrid->setColumnStretch(2, 1);
    // Hidden, it takes no room in the form; offerAppearance() brings it in.
    appearance->hide();
    formLayout->addWidget(appearance);

    auto *kindRow = new QHBoxLayout;
    kindBox = new QComboBox;
    kindBox->setObjectName(QStringLiteral("kindBox"));
    // Almost every calendar publishes an address; the classic sign-in is
    // retired by most accounts and comes last.
    kindBox->addItem(tr("Calendar address (iCal)"), QStringLiteral("ical"));
    // The second argument is the identifier that kind() returns and the checks compare with; the
    // text beside it is translated and must not be compared.
    kindBox->addItem(tr("Google (classic sign-in)"), QStringLiteral("google"));
    auto *kindLabel = new QLabel(tr("&Connect:"));
    kindLabel->setBuddy(kindBox);
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(kindBox, 1);
    formLayout->addLayout(kindRow);

    // The order of adding matters: showKind() picks the Google page as index 0 and the address
    // page as index 1.
    pages = new QStackedWidget;
    auto *googlePage = new QWidget;
    auto *googleLayout = new QVBoxLayout(googlePage);
    googleLayout->setContentsMargins(0, 0, 0, 0);
    auto *accountGrid = new QGridLayout;

    usernameEdit = new QLineEdit;
    usernameEdit->setObjectName(QStringLiteral("usernameEdit"));
    passwordEdit = new QLineEdit;
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);

    accountGrid->addWidget(new QLabel(tr("Username:")), 0, 0);
    accountGrid->addWidget(new QLabel(tr("Password:")), 1, 0);
    accountGrid->addWidget(usernameEdit, 0, 1);
    accountGrid->addWidget(passwordEdit, 1, 1);
    googleLayout->addLayout(accountGrid);

    rememberBox = new QCheckBox(tr("Remember me"));
    rememberBox->setObjectName(QStringLiteral("rememberBox"));
    googleLayout->addWidget(rememberBox);
    googleLayout->addStretch(1);
    pages->addWidget(googlePage);

    // One page serves both the CalDAV server and the calendar address.
    auto *sourcePage = new QWidget;
    auto *sourceLayout = new QVBoxLayout(sourcePage);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    auto *sourceGrid = new QGridLayout;
    addressLabel = new QLabel;
    addressEdit = new QLineEdit;
    addressEdit->setObjectName(QStringLiteral("addressEdit"));
    addressEdit->setMinimumWidth(260);
    addressLabel->setBuddy(addressEdit);
    browseButton = new QPushButton(tr("Browse…"));
    browseButton->setObjectName(QStringLiteral("browseButton"));
    browseButton->setAutoDefault(false);
    // Hidden for a CalDAV server, without the page changing its size.
    QSizePolicy browsePolicy = browseButton->sizePolicy();
    browsePolicy.setRetainSizeWhenHidden(true);
    browseButton->setSizePolicy(browsePolicy);
    connect(browseButton, &QPushButton::clicked, this, &ConnectDialog::browse);
    sourceUsernameEdit = new QLineEdit;
    sourceUsernameEdit->setObjectName(QStringLiteral("sourceUsernameEdit"));
    sourcePasswordEdit = new QLineEdit;
    sourcePasswordEdit->setObjectName(QStringLiteral("sourcePasswordEdit"));
    sourcePasswordEdit->setEchoMode(QLineEdit::Password);
    sourceGrid->addWidget(addressLabel, 0, 0);
    sourceGrid->addWidget(addressEdit, 0, 1);
    sourceGrid->addWidget(browseButton, 0, 2);
    sourceGrid->addWidget(new QLabel(tr("Username:")), 1, 0);
    sourceGrid->addWidget(sourceUsernameEdit, 1, 1, 1, 2);
    sourceGrid->addWidget(new QLabel(tr("Password:")), 2, 0);
    sourceGrid->addWidget(sourcePasswordEdit, 2, 1, 1, 2);
    sourceLayout->addLayout(sourceGrid);
    timedEventsBox = new QCheckBox(tr("Include timed events"));
    timedEventsBox->setObjectName(QStringLiteral("timedEventsBox"));
    sourceLayout->addWidget(timedEventsBox);
    remindsBox = new QCheckBox(tr("Remind of its events"));
    remindsBox->setObjectName(QStringLiteral("remindsBox"));
    sourceLayout->addWidget(remindsBox);
    sourceRememberBox = new QCheckBox(tr("Remember me"));
    sourceRememberBox->setObjectName(QStringLiteral("sourceRememberBox"));
    sourceLayout->addWidget(sourceRememberBox);
    sourceLayout->addStretch(1);
    pages->addWidget(sourcePage);
    formLayout->addWidget(pages);
    // Connected only now: adding the first item to the empty combo box already changes its index,
    // and showKind() would then have run before the pages and fields existed.
    connect(kindBox, &QComboBox::currentIndexChanged, this, &ConnectDialog::showKind);

    auto *proxyBox = new QGroupBox(tr("Proxy settings"));
    auto *proxyLayout = new QVBoxLayout;
    // The id given to each button is what proxyType() returns and setProxyType() looks up, so the
    // order on screen is free but the ids are not.
    proxyTypeGroup = new QButtonGroup(this);

    auto *noProxyButton = new QRadioButton(tr("No Proxy"));
    proxyTypeGroup->addButton(noProxyButton, 2);
    noProxyButton->setChecked(true);
    proxyLayout->addWidget(noProxyButton);
    auto *socksButton = new QRadioButton(tr("Socks5 Proxy"));
    proxyTypeGroup->addButton(socksButton, 1);
    proxyLayout->addWidget(socksButton);
    auto *httpButton = new QRadioButton(tr("Http Proxy"));
    proxyTypeGroup->addButton(httpButton, 3);
    proxyLayout->addWidget(httpButton);

    auto *proxyGrid = new QGridLayout;
    proxyAddressEdit = new QLineEdit;
    proxyPortEdit = new QLineEdit;
    proxyPortEdit->setValidator(new QIntValidator(0, 65535, this));

    proxyGrid->addWidget(new QLabel(tr("Address:")), 0, 0);
    proxyGrid->addWidget(new QLabel(tr("Port:")), 1, 0);
    proxyGrid->addWidget(proxyAddressEdit, 0, 1);
    proxyGrid->addWidget(proxyPortEdit, 1, 1);
    proxyLayout->addLayout(proxyGrid);
    proxyBox->setLayout(proxyLayout);
    formLayout->addWidget(proxyBox);

    formScroll = new QScrollArea;
    formScroll->setObjectName(QStringLiteral("formScroll"));
    formScroll->setFrameShape(QFrame::NoFrame);
    // No sideways scrolling is needed, since fitScreen() makes the area at least as wide as the
    // form plus its vertical bar.
    formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formScroll->setWidgetResizable(true);
    formScroll->setWidget(formWidget);
    mainLayout->addWidget(formScroll, 1);

    buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    // Both slots are virtual, so the buttons reach the overrides below, with their checks and
    // their handling of the busy state.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Why OK did nothing, or what is being fetched.
    auto *statusRow = new QHBoxLayout;
    statusIcon = new QLabel;
    statusIcon->setObjectName(QStringLiteral("statusIcon"));
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);
    // It names the server or file fetched from.
    statusLabel->setTextFormat(Qt::PlainText);
    statusRow->addWidget(statusIcon, 0, Qt::AlignTop);
    statusRow->addWidget(statusLabel, 1);
    statusIcon->hide();
    statusLabel->hide();

    mainLayout->addStretch(0);
    mainLayout->addLayout(statusRow);
    mainLayout->addWidget(buttonBox);
    setLayout(mainLayout);

    // What setBusy() disables, children included. The status line and the buttons stay out of the
    // list so that progress can be read and Cancel still works, and the scroll area so that a long
    // form can still be scrolled.
    form = {appearance, kindBox, pages, proxyBox};

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Connect a calendar"));
    setMinimumWidth(250);
    // The longer of the address labels, so the page keeps its width whatever
    // the kind; the stack is as large as its largest page.
    const QFontMetrics metrics(addressLabel->font());
    // TextShowMnemonic measures the text as drawn, without the ampersand that marks the shortcut.
    int labelWidth = 0;
    for (const QString &text : {tr("&Address or file:"), tr("&Server address:")})
        labelWidth = qMax(labelWidth, metrics.size(Qt::TextShowMnemonic, text).width());
    addressLabel->setMinimumWidth(labelWidth);

    // Set before the call, so that showKind() sees no switch of kind and neither puts away nor
    // replaces the fields.
    shownSourceKind = kind();
    showKind();
    addressEdit->setFocus();
}

// Showing by show() or exec() passes through here. Hiding needs no measuring.
void ConnectDialog::setVisible(bool visible)
{
    if (visible)
        fitScreen();
    QDialog::setVisible(visible);
}

void ConnectDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // May run again after setVisible(): every run sets the scroll bar and both height limits anew
    // from the current sizes.
    fitScreen();
}

// Compares the height the form wants with what the screen leaves for it. With 700 pixels of work
// area and 120 taken by the rest, the room is 580: a form of 640 is held to 580 and scrolls, one
// of 500 gets its full height and no bar.
void ConnectDialog::fitScreen()
{
    // Sized in the style and fonts it is shown in.
    ensurePolished();
    // Its fields as they are now, not as the layout last found them.
    formWidget->layout()->invalidate();
    // The larger of the two hints in each direction, so that no field is squeezed below its
    // minimum.
    const QSize whole = formWidget->minimumSizeHint().expandedTo(formWidget->sizeHint());
    // What the window frame, the margins, the status and the buttons take.
    const QScreen *shownOn = parentWidget() ? parentWidget()->screen() : screen();
    // With no screen the rectangle is invalid; the room then equals the form's own height and
    // nothing scrolls.
    const QRect area = shownOn ? shownOn->availableGeometry() : QRect();
    const QMargins margins = layout()->contentsMargins();
    // The window manager's frame: as it is once shown, a title bar's height before.
    const int frame = frameGeometry().height() > height()
                          ? frameGeometry().height() - height()
                          : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Twice the spacing stands for the gaps between the form, the status line and the buttons. The
    // status line counts only while it is visible.
    const int rest = margins.top() + margins.bottom() + 2 * layout()->spacing() +
                     buttonBox->sizeHint().height() +
                     (statusLabel->isVisible() ? statusLabel->sizeHint().height() : 0) + frame;
    const int room = area.isValid() ? area.height() - rest : whole.height();
    const bool scrolls = whole.height() > room;
    // Forced on or off rather than left to Qt, so that the bar is there exactly when its width is
    // added below.
    formScroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    const int bar = scrolls ? formScroll->verticalScrollBar()->sizeHint().width() : 0;
    // On a very low screen the rest can exceed the work area and make the room negative, hence the
    // lower bound of 0.
    formScroll->setMinimumSize(whole.width() + bar, scrolls ? qMax(0, room) : whole.height());
    if (scrolls) {
        // The maximum keeps the layout from stretching the form past the screen, and adjustSize()
        // brings the window itself down to the new limits.
        formScroll->setMaximumHeight(qMax(0, room));
        adjustSize();
    } else {
        // Lifts a limit that an earlier run on a lower screen may have left.
        formScroll->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

// Closes the dialog only when the fields required for the kind shown are filled; otherwise it
// stays open with a message. Nothing is fetched or stored here: the caller reads the values
// afterwards.
void ConnectDialog::accept()
{
    // Disabling OK does not stop a direct call of this slot, so the state is checked here too.
    if (busy)
        return;
    const QString chosen = kind();
    bool filled = true;
    if (chosen == QLatin1String("google")) {
        // The && stops at the first empty field, so one message shows and the focus stays on the
        // field it speaks of.
        filled = requireFilled(usernameEdit, tr("Enter the user name of the Google account.")) &&
                 requireFilled(passwordEdit, tr("Enter the password of the Google account."));
    } else if (chosen == QLatin1String("caldav")) {
        // The password is not required here, only the address and the user name.
        filled =
            requireFilled(addressEdit, tr("Enter the address of the CalDAV server.")) &&
            requireFilled(sourceUsernameEdit, tr("Enter your user name on the CalDAV server."));
    } else {
        // Only the address is required; the user name and password may stay empty.
        filled = requireFilled(addressEdit,
                               tr("Enter the calendar's address, or choose a file with Browse…"));
        // Looked at only when the field is filled, so that the message about the empty field is
        // not replaced.
        const QString web = filled ? webAddressFor(address()) : QString();
        if (!web.isEmpty()) {
            // Suggested in the field: OK again fetches it, or it can be changed.
            addressEdit->setText(web);
            addressEdit->setFocus();
            showProblem(tr("There is no such file: this reads as a web address, and https:// is "
                           "put in front of it. Press OK to fetch the calendar from there."));
            return;
        }
    }
    if (!filled)
        return;
    showProblem(QString());
    QDialog::accept();
}

// Escape and the window's close button come here as well as Cancel. While busy they leave the
// dialog open, and it stays busy until the caller ends that with an empty setBusy().
void ConnectDialog::reject()
{
    if (busy) {
        emit cancelRequested();
        return;
    }
    QDialog::reject();
}

// Blanks alone count as empty. The trimming is for the test only and leaves the field as typed.
bool ConnectDialog::requireFilled(QLineEdit *field, const QString &problem)
{
    if (!field->text().trimmed().isEmpty())
        return true;
    showProblem(problem);
    field->setFocus();
    return false;
}

// An empty text hides both the icon and the label. The label is shared with setBusy(), so
// whichever is called last decides what it says.
void ConnectDialog::showProblem(const QString &text)
{
    // The size is in logical pixels and the ratio scales it: 16 at a ratio of 2 gives a pixmap of
    // 32 by 32 that still takes up 16.
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    statusIcon->setPixmap(style()
                              ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                              .pixmap(QSize(size, size), devicePixelRatioF()));
    statusIcon->setVisible(!text.isEmpty());
    statusLabel->setText(text);
    statusLabel->setVisible(!text.isEmpty());
}

// The text itself is the switch: any non-empty text starts the busy state, an empty one ends it
// and clears the status line. Disabled fields keep their contents.
void ConnectDialog::setBusy(const QString &text)
{
    busy = !text.isEmpty();
    for (QWidget *widget : std::as_const(form))
        widget->setEnabled(!busy);
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!busy);
    // The icon is a warning sign and must not stand beside a progress text.
    statusIcon->hide();
    statusLabel->setText(text);
    statusLabel->setVisible(busy);
}

QString ConnectDialog::kind() const
{
    return kindBox->currentData().toString();
}

// "caldav" is found only after offerCalDav().
void ConnectDialog::setKind(const QString &kind)
{
    const int index = kindBox->findData(kind);
    if (index < 0)
        return;
    // The signal comes only when the index really changes, so showKind() is also called directly.
    // A second run is harmless, as the kind then equals the one shown and the fields are left
    // alone.
    kindBox->setCurrentIndex(index);
    showKind();
    if (kind == QLatin1String("google"))
        usernameEdit->setFocus();
    else
        addressEdit->setFocus();
}

// Goes between the two kinds present from the start. The search first makes repeated calls add no
// second entry.
void ConnectDialog::offerCalDav()
{
    if (kindBox->findData(QStringLiteral("caldav")) < 0)
        kindBox->insertItem(1, tr("CalDAV server"), QStringLiteral("caldav"));
}

// The own name is only a placeholder, so calendarName() stays empty until something is typed or
// set. Nothing here hides the row again.
void ConnectDialog::offerAppearance(const QString &ownName)
{
    appearance->show();
    nameEdit->setPlaceholderText(ownName);
    setWindowTitle(tr("Edit a calendar"));
    nameEdit->setFocus();
}

// A name of blanks only comes back empty and so means the calendar's own name.
QString ConnectDialog::calendarName() const
{
    return nameEdit->text().trimmed();
}

void ConnectDialog::setCalendarName(const QString &name)
{
    nameEdit->setText(name);
}

// Invalid until a colour has been set or chosen.
QColor ConnectDialog::color() const
{
    return chosenColor;
}

void ConnectDialog::setColor(const QColor &color)
{
    chosenColor = color;
    showColor();
}

// Starts from black when no colour is set yet. Cancelling leaves the colour and its swatch as they
// were.
void ConnectDialog::chooseColor()
{
    QColorDialog chooser(chosenColor.isValid() ? chosenColor : QColor(Qt::black), this);
    chooser.setObjectName(QStringLiteral("colorDialog"));
    chooser.setWindowTitle(tr("The calendar's colour"));
    if (chooser.exec() == QDialog::Accepted && chooser.selectedColor().isValid())
        setColor(chooser.selectedColor());
}

// The colour as a swatch on its button, and in words for a screen reader.
void ConnectDialog::showColor()
{
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // The pixmap is created in device pixels, and the ratio set next lets the painting below use
    // logical ones: a side of 16 at a ratio of 2 is 32 by 32 pixels, drawn as 16 by 16.
    QPixmap swatch(QSize(side, side) * devicePixelRatioF());
    swatch.setDevicePixelRatio(devicePixelRatioF());
    // A new pixmap has undefined contents. Without a valid colour this empty square is all the
    // button shows.
    swatch.fill(Qt::transparent);
    if (chosenColor.isValid()) {
        QPainter painter(&swatch);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(chosenColor);
        // The outline is centred on its path, so half a pixel of inset keeps it inside: for a side
        // of 16 it runs from 0.5 to 15.5 and covers 0 to 16.
        painter.drawRect(QRectF(0.5, 0.5, side - 1, side - 1));
    }
    colorButton->setIcon(QIcon(swatch));
    colorButton->setAccessibleDescription(chosenColor.isValid() ? chosenColor.name() : QString());
}

// Brings page, fields and labels in line with the combo box. Going from "ical" with "a.ics" typed
// to "caldav" stores "a.ics" under "ical" and shows empty fields; going back stores the server's
// fields and shows "a.ics" again.
void ConnectDialog::showKind()
{
    const QString chosen = kind();
    const bool google = chosen == QLatin1String("google");
    pages->setCurrentIndex(google ? 0 : 1);
    showProblem(QString());
    // The address page serves two kinds: each keeps what was typed for it.
    if (!google && chosen != shownSourceKind) {
        if (!shownSourceKind.isEmpty() && shownSourceKind != QLatin1String("google"))
            keptFields.insert(shownSourceKind,
                              {addressEdit->text(), sourceUsernameEdit->text(),
                               sourcePasswordEdit->text(), sourceRememberBox->isChecked()});
        // Taking removes the entry, as the fields on screen now hold the values. A kind not yet
        // visited gives empty texts and an unticked box. The timed events and reminder boxes are
        // not part of this and keep their state across kinds.
        const SourceFields fields = keptFields.take(chosen);
        addressEdit->setText(fields.address);
        sourceUsernameEdit->setText(fields.username);
        sourcePasswordEdit->setText(fields.password);
        sourceRememberBox->setChecked(fields.remembered);
    }
    // Google leaves this untouched, so the source fields still belong to the kind last shown
    // there: "ical", "google", "ical" changes nothing, and "ical", "google", "caldav" still stores
    // them under "ical".
    if (!google)
        shownSourceKind = chosen;
    const bool file = chosen == QLatin1String("ical");
    addressLabel->setText(file ? tr("&Address or file:") : tr("&Server address:"));
    addressEdit->setPlaceholderText(file ? tr("https://, webcal:// or a .ics file")
                                         : tr("https://"));
    browseButton->setVisible(file);
    // A calendar address seldom needs an account; a CalDAV server always does.
    sourceUsernameEdit->setPlaceholderText(file ? tr("if the calendar asks for one") : QString());
}

void ConnectDialog::browse()
{
    QFileDialog chooser(this, tr("Open a calendar file"));
    chooser.setObjectName(QStringLiteral("calendarFileDialog"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilters({tr("Calendars (*.ics *.ical *.ifb)"), tr("All files (*)")});
    // Starts beside the file already entered: "/data/team.ics" opens in "/data" if that folder
    // exists. An empty field, a relative path or a web address starts in the home folder.
    const QFileInfo typed(addressEdit->text().trimmed());
    chooser.setDirectory(typed.isAbsolute() && typed.dir().exists() ? typed.absolutePath()
                                                                    : QDir::homePath());
    // Shown with the platform's own separators; webAddressFor() turns them back before it looks
    // for the file.
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        addressEdit->setText(QDir::toNativeSeparators(chooser.selectedFiles().constFirst()));
}

// Returned as typed, blanks included, although accept() ignores blanks when it tests for an empty
// field.
QString ConnectDialog::username() const
{
    return usernameEdit->text();
}

void ConnectDialog::setUsername(const QString &username)
{
    usernameEdit->setText(username);
}

QString ConnectDialog::password() const
{
    return passwordEdit->text();
}

void ConnectDialog::setPassword(const QString &password)
{
    passwordEdit->setText(password);
}

bool ConnectDialog::isRemembered() const
{
    return rememberBox->isChecked();
}

void ConnectDialog::setRemembered(bool remembered)
{
    rememberBox->setChecked(remembered);
}

// A button is checked from the start, so this is one of the three ids.
int ConnectDialog::proxyType() const
{
    return proxyTypeGroup->checkedId();
}

// An id without a button leaves the choice as it is.
void ConnectDialog::setProxyType(int type)
{
    if (QAbstractButton *button = proxyTypeGroup->button(type))
        button->setChecked(true);
}

QString ConnectDialog::proxyAddress() const
{
    return proxyAddressEdit->text();
}

void ConnectDialog::setProxyAddress(const QString &address)
{
    proxyAddressEdit->setText(address);
}

// Empty or non-numeric text reads as 0. The mask keeps the low 16 bits, so 65535 passes unchanged.
quint16 ConnectDialog::proxyPort() const
{
    return static_cast<quint16>(proxyPortEdit->text().toUInt(nullptr, 10) & 0xffff);
}

void ConnectDialog::setProxyPort(quint16 port)
{
    proxyPortEdit->setText(QString::number(port, 10));
}

// Trimmed, so the caller gets the same text that accept() has checked.
QString ConnectDialog::address() const
{
    return addressEdit->text().trimmed();
}

// Writes to the kind shown, so setKind() has to come first: an address set while "ical" is shown
// is put away under "ical" once the kind becomes "caldav".
void ConnectDialog::setAddress(const QString &address)
{
    addressEdit->setText(address);
}

// May be empty for a calendar address; for a CalDAV server accept() insists on it.
QString ConnectDialog::sourceUsername() const
{
    return sourceUsernameEdit->text();
}

void ConnectDialog::setSourceUsername(const QString &username)
{
    sourceUsernameEdit->setText(username);
}

QString ConnectDialog::sourcePassword() const
{
    return sourcePasswordEdit->text();
}

void ConnectDialog::setSourcePassword(const QString &password)
{
    sourcePasswordEdit->setText(password);
}

// Kept for each source kind separately, and separate from the Google account's own box.
bool ConnectDialog::isSourceRemembered() const
{
    return sourceRememberBox->isChecked();
}

void ConnectDialog::setSourceRemembered(bool remembered)
{
    sourceRememberBox->setChecked(remembered);
}

// One box for both source kinds: switching between them does not change it.
bool ConnectDialog::timedEvents() const
{
    return timedEventsBox->isChecked();
}

void ConnectDialog::setTimedEvents(bool timed)
{
    timedEventsBox->setChecked(timed);
}

// Shared by both source kinds, like the box for timed events.
bool ConnectDialog::reminds() const
{
    return remindsBox->isChecked();
}

void ConnectDialog::setReminds(bool reminds)
{
    remindsBox->setChecked(reminds);
}
