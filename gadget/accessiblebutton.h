#pragma once

#include <QAccessibleWidget>

class Button;

// What assistive technology sees of a Button: a push button that can be
// pressed, named by its accessible name, else its tooltip, else its text.
class AccessibleButton : public QAccessibleWidget
{
public:
    explicit AccessibleButton(Button *button);

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    Button *button() const;
};
