#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The preferences: every change is stored and announced at once, so the
// calendar shows it while the dialog is still open.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent);
    ~PreferencesDialog() override;

    // Reads the stored values and the autostart entry afresh.
    void load();

signals:
    void idleOpacityChanged(int percent);
    void gridChanged();
    void timedEventsChanged(bool included);
    void refreshIntervalChanged(int minutes);

private:
    void changeStartAtLogin(bool enabled);
    void showAutostartNote();

    QSpinBox *idleOpacity;
    QComboBox *firstDayOfWeek;
    QCheckBox *weekNumbers;
    QCheckBox *timedEvents;
    QComboBox *refreshInterval;
    QCheckBox *startAtLogin;
    QLabel *autostartNote;
};
