#pragma once

#include <QByteArray>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The preferences: every change is stored and announced at once, so the
// calendar shows it while the dialog is still open. OK keeps the changes;
// Cancel, Escape and the window's close button put back what was there when
// the dialog opened.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent);
    ~PreferencesDialog() override;

    // Reads the stored values and the autostart entry afresh; what Cancel
    // goes back to.
    void load();

    void reject() override;

signals:
    void idleOpacityChanged(int percent);
    void gridChanged();
    void timedEventsChanged(bool included);
    void refreshIntervalChanged(int minutes);
    void remindersChanged();

private:
    struct Values
    {
        int idleOpacity = 0;
        int firstDayIndex = 0;
        bool weekNumbers = false;
        bool timedEvents = false;
        int refreshIndex = 0;
        bool reminders = true;
        int leadMinutes = 0;
        // The autostart entry's bytes; nullopt when there was none.
        std::optional<QByteArray> autostartEntry;
    };

    void changeStartAtLogin(bool enabled);
    void showAutostartNote();

    QSpinBox *idleOpacity;
    QComboBox *firstDayOfWeek;
    QCheckBox *weekNumbers;
    QCheckBox *timedEvents;
    QComboBox *refreshInterval;
    QCheckBox *reminders;
    QCheckBox *leadShown;
    QSpinBox *leadMinutes;
    QCheckBox *startAtLogin;
    QLabel *autostartNote;
    Values opened;
};
