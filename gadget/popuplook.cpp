#include "gadget/popuplook.h"

#include <QFont>
#include <QFrame>
#include <QPalette>

void PopupLook::apply(QFrame *popup)
{
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    popup->setAutoFillBackground(true);
    QPalette colours = popup->palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(255, 255, 225));
    colours.setColor(QPalette::WindowText, Qt::black);
    popup->setPalette(colours);

    // The face of the window's own texts: left to the language's default, a
    // Japanese desktop would set the Latin titles and times in its CJK font's
    // fixed-width letters; the language's own characters still come from it.
    QFont face = popup->font();
    face.setFamilies({QStringLiteral("Verdana")});
    popup->setFont(face);
}
