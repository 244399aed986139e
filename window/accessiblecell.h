#pragma once

#include <QAccessibleWidget>

// What assistive technology sees of a cell of the month grid: a column
// header, a week number or a day, named in words rather than by the digits
// and markup it shows.
class AccessibleCell : public QAccessibleWidget
{
public:
    explicit AccessibleCell(QWidget *cell);

    // For QAccessible::installFactory: every Token, with the role given to it.
    static QAccessibleInterface *create(const QString &className, QObject *object);
    static void setRole(QWidget *cell, QAccessible::Role role);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};
