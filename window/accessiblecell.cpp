#include "window/accessiblecell.h"

#include <QTextDocumentFragment>
#include <QWidget>

#include "window/token.h"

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
    case QAccessible::Name: {
        // A day's name is made when asked for, not with every page.
        const auto *token = qobject_cast<const Token *>(object());
        const QString name = token ? token->spokenName() : widget()->accessibleName();
        if (!name.isEmpty())
            return name;
        return QTextDocumentFragment::fromHtml(widget()->property("text").toString())
            .toPlainText()
            .trimmed();
    }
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
