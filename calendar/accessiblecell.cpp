#include "calendar/accessiblecell.h"

#include <QTextDocumentFragment>
#include <QWidget>

namespace {

const char rolePropertyName[] = "_datewick_accessibleRole";

} // namespace

AccessibleCell::AccessibleCell(QWidget *cell) : QAccessibleWidget(cell, QAccessible::Cell) {}

QAccessibleInterface *AccessibleCell::create(const QString &className, QObject *object)
{
    if (className != QLatin1String("Token") || !object || !object->isWidgetType())
        return nullptr;
    return new AccessibleCell(static_cast<QWidget *>(object));
}

// Read each time: the interface may be made before the table gives the role.
QAccessible::Role AccessibleCell::role() const
{
    const QVariant role = object()->property(rolePropertyName);
    return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Cell;
}

void AccessibleCell::setRole(QWidget *cell, QAccessible::Role role)
{
    cell->setProperty(rolePropertyName, int(role));
}

QString AccessibleCell::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return QTextDocumentFragment::fromHtml(widget()->property("text").toString())
            .toPlainText()
            .trimmed();
    case QAccessible::Description:
        // Not the tooltip: its events are already in the name, without markup.
        return widget()->accessibleDescription();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleCell::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The keyboard reaches the days through the grid, not through tabbing.
    if (role() == QAccessible::Cell)
        state.focusable = true;
    return state;
}
