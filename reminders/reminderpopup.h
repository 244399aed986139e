#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// A reminder beside the gadget where no notification server answers, in the
// look of the day's popup: the summary, the time and calendar, and buttons to
// snooze and dismiss it. It stays until one is pressed; it takes no focus.
class ReminderPopup : public QFrame
{
    Q_OBJECT

public:
    explicit ReminderPopup(QWidget *parent = nullptr);
    ~ReminderPopup() override;

    // Shows the texts beside `anchor` (global coordinates), inside its screen.
    void showReminder(const QString &summary, const QString &body, bool actions,
                      const QRect &anchor);

signals:
    void snoozeChosen();
    void dismissChosen();

private:
    QLabel *summary;
    QLabel *body;
    QPushButton *snooze;
    QPushButton *dismiss;
};
