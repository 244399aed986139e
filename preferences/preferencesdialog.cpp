/*
 * Shows the preferences and applies each change at once: a control's handler stores the value and
 * emits a signal for the rest of the program to follow. The constructor builds the controls, fills
 * them through load() and only then connects the handlers. load() also records the opening state
 * in `opened`, which reject() puts back on Cancel, while OK merely closes. The autostart entry is
 * a file of its own, so its former contents are kept as bytes. Changes made by the code itself
 * block signals where a handler would otherwise store or write something again.
 */
#include "preferences/preferencesdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "preferences/autostartentry.h"
#include "preferences/preferences.h"
#include "settings/settings.h"

namespace {

// The entry is a freedesktop one; elsewhere it would start nothing.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr bool autostartAvailable = false;
#else
// An ordinary constant instead of more preprocessor conditions, so the code that depends on it is
// compiled on every platform.
constexpr bool autostartAvailable = true;
#endif

QString intervalText(int minutes)
{
    // One hour has its own text for the singular. Whole hours read as hours, 120 as "2 hours";
    // anything else stays in minutes, 90 as "90 minutes".
    if (minutes == 60)
        return PreferencesDialog::tr("1 hour");
    if (minutes % 60 == 0)
        return PreferencesDialog::tr("%1 hours").arg(minutes / 60);
    return PreferencesDialog::tr("%1 minutes").arg(minutes);
}

} // namespace

PreferencesDialog::PreferencesDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Datewick Preferences"));

    idleOpacity = new QSpinBox(this);
    idleOpacity->setObjectName(QStringLiteral("idleOpacity"));
    idleOpacity->setRange(Preferences::minimumIdleOpacity, Preferences::maximumIdleOpacity);
    idleOpacity->setSingleStep(5);
    idleOpacity->setSuffix(QStringLiteral(" %"));

    firstDayOfWeek = new QComboBox(this);
    firstDayOfWeek->setObjectName(QStringLiteral("firstDayOfWeek"));
    const QLocale locale = QLocale::system();
    // Each item carries its enum value as data. load() and the handler go by that, so the items
    // can be reordered without changing what is stored.
    firstDayOfWeek->addItem(locale.dayName(Qt::Monday), Preferences::MondayFirst);
    firstDayOfWeek->addItem(locale.dayName(Qt::Sunday), Preferences::SundayFirst);
    firstDayOfWeek->addItem(
        tr("As the locale says (%1)").arg(locale.dayName(locale.firstDayOfWeek())),
        Preferences::LocaleFirst);

    weekNumbers = new QCheckBox(tr("Show week numbers"), this);
    weekNumbers->setObjectName(QStringLiteral("weekNumbers"));
    timedEvents = new QCheckBox(tr("Include events with a time of day"), this);
    timedEvents->setObjectName(QStringLiteral("timedEvents"));

    refreshInterval = new QComboBox(this);
    refreshInterval->setObjectName(QStringLiteral("refreshInterval"));
    // Kept in ascending order, which load() relies on when it inserts an interval that is not
    // listed.
    for (const int minutes : {15, 30, 60, 120, 180, 360, 720, 1440})
        refreshInterval->addItem(intervalText(minutes), minutes);

    reminders = new QCheckBox(tr("Remind me of events that have alarms"), this);
    reminders->setObjectName(QStringLiteral("reminders"));
    leadShown = new QCheckBox(tr("Also remind before timed events without alarms:"), this);
    leadShown->setObjectName(QStringLiteral("leadShown"));
    leadMinutes = new QSpinBox(this);
    leadMinutes->setObjectName(QStringLiteral("leadMinutes"));
    // Starts at 1 because a stored 0 means off, which the check box beside it expresses.
    leadMinutes->setRange(1, Preferences::maximumLeadMinutes);
    // Stays as the suggestion when the stored lead is 0, since load() then leaves this box alone.
    leadMinutes->setValue(10);
    leadMinutes->setSuffix(tr(" minutes before"));
    auto *lead = new QHBoxLayout;
    lead->setContentsMargins(0, 0, 0, 0);
    lead->addWidget(leadShown);
    lead->addWidget(leadMinutes);
    lead->addStretch();

    startAtLogin = new QCheckBox(tr("Start Datewick when I log in"), this);
    startAtLogin->setObjectName(QStringLiteral("startAtLogin"));
    autostartNote = new QLabel(this);
    autostartNote->setObjectName(QStringLiteral("autostartNote"));
    autostartNote->setWordWrap(true);
    // The box is created even where it is hidden, so load() and reject() need no null checks.
    startAtLogin->setVisible(autostartAvailable);

    auto *form = new QFormLayout;
    form->addRow(tr("Opacity when idle:"), idleOpacity);
    form->addRow(tr("Weeks begin on:"), firstDayOfWeek);
    form->addRow(QString(), weekNumbers);
    form->addRow(QString(), timedEvents);
    form->addRow(tr("Fetch events every:"), refreshInterval);
    form->addRow(QString(), reminders);
    form->addRow(QString(), lead);
    form->addRow(QString(), startAtLogin);
    form->addRow(QString(), autostartNote);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Accepting has nothing to save, as each handler has already stored its value.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout;
    layout->addLayout(form);
    layout->addWidget(buttons);
    setLayout(layout);

    // Comes before the connections, so that filling the controls neither stores anything nor
    // announces a change.
    load();

    connect(idleOpacity, &QSpinBox::valueChanged, this, [this](int percent) {
        Preferences::setIdleOpacity(percent);
        emit idleOpacityChanged(percent);
    });
    // The signal's index is not used: the choice is read from the item's data.
    connect(firstDayOfWeek, &QComboBox::currentIndexChanged, this, [this] {
        Preferences::setWeekStart(
            static_cast<Preferences::WeekStart>(firstDayOfWeek->currentData().toInt()));
        emit gridChanged();
    });
    connect(weekNumbers, &QCheckBox::toggled, this, [this](bool shown) {
        Preferences::setWeekNumbersShown(shown);
        emit gridChanged();
    });
    connect(timedEvents, &QCheckBox::toggled, this, [this](bool included) {
        Settings::setTimedEvents(included);
        emit timedEventsChanged(included);
    });
    connect(refreshInterval, &QComboBox::currentIndexChanged, this, [this] {
        const int minutes = refreshInterval->currentData().toInt();
        Preferences::setRefreshMinutes(minutes);
        emit refreshIntervalChanged(minutes);
    });
    connect(reminders, &QCheckBox::toggled, this, [this](bool on) {
        Preferences::setRemindersEnabled(on);
        // Both lead controls depend on the master box, and the minutes on their own box as well.
        // Disabling them leaves the stored lead as it is.
        leadShown->setEnabled(on);
        leadMinutes->setEnabled(on && leadShown->isChecked());
        emit remindersChanged();
    });
    // Shared by the check box and the minutes. Unchecking stores 0 but the spin box keeps its
    // number: with 25 set, unchecking stores 0 and checking again stores 25.
    const auto storeLead = [this] {
        leadMinutes->setEnabled(reminders->isChecked() && leadShown->isChecked());
        Preferences::setReminderLeadMinutes(leadShown->isChecked() ? leadMinutes->value() : 0);
        emit remindersChanged();
    };
    connect(leadShown, &QCheckBox::toggled, this, storeLead);
    connect(leadMinutes, &QSpinBox::valueChanged, this, storeLead);
    connect(startAtLogin, &QCheckBox::toggled, this, &PreferencesDialog::changeStartAtLogin);
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::load()
{
    // The blockers last until the function returns. With the handlers connected, setting the
    // controls would otherwise store each value again and, for the login box, rewrite the
    // autostart entry.
    const QSignalBlocker blockOpacity(idleOpacity);
    const QSignalBlocker blockDay(firstDayOfWeek);
    const QSignalBlocker blockNumbers(weekNumbers);
    const QSignalBlocker blockTimed(timedEvents);
    const QSignalBlocker blockInterval(refreshInterval);
    const QSignalBlocker blockLogin(startAtLogin);
    const QSignalBlocker blockReminders(reminders);
    const QSignalBlocker blockLeadShown(leadShown);
    const QSignalBlocker blockLead(leadMinutes);

    idleOpacity->setValue(Preferences::idleOpacity());
    // Looks the item up by its enum value, not by its position.
    firstDayOfWeek->setCurrentIndex(firstDayOfWeek->findData(Preferences::weekStart()));
    weekNumbers->setChecked(Preferences::weekNumbersShown());
    timedEvents->setChecked(Settings::timedEvents());

    // A hand-edited interval that is none of the choices joins them in order.
    const int minutes = Preferences::refreshMinutes();
    // findData() gives -1 for an interval not in the list. With 45 the loop passes 15 and 30 and
    // stops at 60, so "45 minutes" goes in at index 2.
    int index = refreshInterval->findData(minutes);
    if (index < 0) {
        index = 0;
        while (index < refreshInterval->count() &&
               refreshInterval->itemData(index).toInt() < minutes)
            ++index;
        refreshInterval->insertItem(index, intervalText(minutes), minutes);
    }
    refreshInterval->setCurrentIndex(index);

    reminders->setChecked(Preferences::remindersEnabled());
    const int lead = Preferences::reminderLeadMinutes();
    leadShown->setChecked(lead > 0);
    if (lead > 0)
        leadMinutes->setValue(lead);
    // Set by hand, because the handlers that usually keep these states in step are blocked here.
    leadShown->setEnabled(reminders->isChecked());
    leadMinutes->setEnabled(reminders->isChecked() && lead > 0);

    startAtLogin->setChecked(autostartAvailable && AutostartEntry::isEnabled());
    showAutostartNote();

    // Taken from the controls after loading, so reject() compares like with like and an untouched
    // control emits nothing.
    opened.idleOpacity = idleOpacity->value();
    opened.firstDayIndex = firstDayOfWeek->currentIndex();
    opened.weekNumbers = weekNumbers->isChecked();
    opened.timedEvents = timedEvents->isChecked();
    opened.refreshIndex = refreshInterval->currentIndex();
    opened.reminders = reminders->isChecked();
    // Taken from the preference, as the spin box cannot show 0.
    opened.leadMinutes = lead;
    // An empty optional means there was no entry to read, which is different from an entry with no
    // contents. reject() removes the file in the first case and writes it back in the second.
    opened.autostartEntry.reset();
    QFile entry(AutostartEntry::filePath());
    if (autostartAvailable && entry.open(QIODevice::ReadOnly))
        opened.autostartEntry = entry.readAll();
}

// Each control set back as the user would, so the calendar follows again; a
// value that did not change is not stored anew.
void PreferencesDialog::reject()
{
    // Signals are deliberately left on: a setter that changes its control runs the handler, which
    // stores the old value and tells the program.
    idleOpacity->setValue(opened.idleOpacity);
    firstDayOfWeek->setCurrentIndex(opened.firstDayIndex);
    weekNumbers->setChecked(opened.weekNumbers);
    timedEvents->setChecked(opened.timedEvents);
    refreshInterval->setCurrentIndex(opened.refreshIndex);
    reminders->setChecked(opened.reminders);
    // The minutes go before their check box. If 20 was changed to 30 and then unchecked, this sets
    // 20 while 0 is still stored, and checking the box then stores 20 with no detour through 30.
    if (opened.leadMinutes > 0)
        leadMinutes->setValue(opened.leadMinutes);
    leadShown->setChecked(opened.leadMinutes > 0);
    // Checks the stored value itself after the handlers have run, and writes it only if it still
    // differs from the one at opening.
    if (Preferences::reminderLeadMinutes() != opened.leadMinutes) {
        Preferences::setReminderLeadMinutes(opened.leadMinutes);
        emit remindersChanged();
    }
    if (autostartAvailable) {
        // The entry as it was, byte for byte: it may belong to another folder.
        QString error;
        // disable() also succeeds when there is no file, so cancelling without ever having had an
        // entry brings no warning.
        const bool restored = opened.autostartEntry
                                  ? AutostartEntry::restore(*opened.autostartEntry, &error)
                                  : AutostartEntry::disable(&error);
        if (!restored)
            QMessageBox::warning(this, tr("Datewick"),
                                 tr("The autostart entry cannot be put back.\n%1").arg(error));
        // Without the blocker, a changed check mark would run changeStartAtLogin() and overwrite
        // or remove the entry just put back. The mark is read from the file, so it is right even
        // when restoring failed.
        const QSignalBlocker blocker(startAtLogin);
        startAtLogin->setChecked(AutostartEntry::isEnabled());
        showAutostartNote();
    }
    // Closes the dialog even after a failed restore; the user has been warned by then.
    QDialog::reject();
}

void PreferencesDialog::changeStartAtLogin(bool enabled)
{
    QString error;
    if (!(enabled ? AutostartEntry::enable(&error) : AutostartEntry::disable(&error))) {
        // Putting the mark back would otherwise call this slot again with the opposite value and
        // touch the file a second time.
        const QSignalBlocker blocker(startAtLogin);
        startAtLogin->setChecked(!enabled);
        QMessageBox::warning(this, tr("Datewick"),
                             enabled
                                 ? tr("Datewick cannot be set to start at login.\n%1").arg(error)
                                 : tr("Datewick cannot stop starting at login.\n%1").arg(error));
    }
    // Needed after success and failure alike, since the entry may now belong to this run's
    // settings or be gone.
    showAutostartNote();
}

// One entry serves one settings file: say so when it belongs to another.
void PreferencesDialog::showAutostartNote()
{
    // An empty folder means there is no entry to speak of, and one that matches this run's folder
    // needs no note. Only an entry with a different folder shows the text; otherwise the label is
    // emptied and hidden.
    const QString folder = AutostartEntry::startsIn();
    const bool elsewhere = autostartAvailable && !folder.isEmpty() && !AutostartEntry::isEnabled();
    autostartNote->setText(
        elsewhere ? tr("At login Datewick now starts with the settings in %1; checking the box "
                       "switches it to the settings in %2.")
                        .arg(QDir::toNativeSeparators(folder),
                             QDir::toNativeSeparators(AutostartEntry::workingDirectory()))
                  : QString());
    autostartNote->setVisible(elsewhere);
}
