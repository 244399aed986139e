#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class CalendarList;
class CalendarSet;
class ConnectionWorkflow;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Every calendar of the list: its colour, name, kind, whether it is shown and
// how it fares (last update or the last error); a CalDAV account with its
// calendars below it, each shown or hidden on its own. Add… and Edit… go
// through the connection workflow; every change is stored and shown at once.
class CalendarsDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarsDialog)

public:
    CalendarsDialog(CalendarList *list, CalendarSet *set, ConnectionWorkflow *workflow,
                    QWidget *parent);
    ~CalendarsDialog() override;

    // The key of the calendar chosen in the list, or empty.
    QString selectedKey() const;
    void select(const QString &key);

public slots:
    void addCalendar();
    void editCalendar();
    // Asks first.
    void removeCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Builds the list anew, keeping the selection.
    void fill();
    // The state column and the details of one calendar.
    void showState(const QString &key);
    void fillItem(QTreeWidgetItem *item, const QString &key);
    void takeCheck(QTreeWidgetItem *item);
    void updateButtons();
    QTreeWidgetItem *itemOf(const QString &key) const;

    CalendarList *list;
    CalendarSet *set;
    ConnectionWorkflow *workflow;
    QTreeWidget *tree;
    QLabel *details;
    QPushButton *addButton;
    QPushButton *editButton;
    QPushButton *removeButton;
    QTimer refreshLater;
    // Set while the list is filled: the check boxes set then are not the user's.
    bool filling = false;
};
