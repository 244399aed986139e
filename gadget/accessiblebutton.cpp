/*
 * Presents a Button to Qt's accessibility layer as something that can be pressed. create() wraps
 * the widget, text() picks its name and description from the button's current properties, and
 * doAction() turns a press into the button's own clicked() signal. The class holds no state, so
 * each query reads the button afresh.
 */
#include "gadget/accessiblebutton.h"

#include <QTextDocumentFragment>

#include "gadget/button.h"

namespace {

QString plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText().trimmed()
                                     : text;
}

} // namespace

AccessibleButton::AccessibleButton(Button *button) : QAccessibleWidget(button, QAccessible::Button)
{}

QAccessibleInterface *AccessibleButton::create(const QString &className, QObject *object)
{
    // The cast rests on this exact match. Qt tries the names along an object's meta-object chain,
    // so a class derived from Button can get here under its base's name.
    if (className == QLatin1String("Button") && object && object->isWidgetType())
        return new AccessibleButton(static_cast<Button *>(object));
    return nullptr;
}

Button *AccessibleButton::button() const
{
    return static_cast<Button *>(widget());
}

QString AccessibleButton::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!button()->accessibleName().isEmpty())
            return button()->accessibleName();
        if (!button()->toolTip().isEmpty())
            return plain(button()->toolTip());
        return plain(button()->text());
    case QAccessible::Description:
        // The tooltip is the name of a picture button; said twice it is noise.
        if (button()->accessibleName().isEmpty())
            return button()->accessibleDescription();
        return button()->accessibleDescription().isEmpty() ? plain(button()->toolTip())
                                                           : button()->accessibleDescription();
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList AccessibleButton::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleButton::doAction(const QString &actionName)
{
    // The signal is emitted directly: no mouse event is involved, so neither the drag check nor
    // the pressed colours come into play.
    if (actionName == pressAction())
        emit button()->clicked();
    else
        QAccessibleWidget::doAction(actionName);
}
