#include "gadget/desktoppinning.h"

void DesktopPinning::registerGadget(QWidget *gadget, Hook &hook)
{
    Q_UNUSED(hook);
    registry.append(gadget);
}

void DesktopPinning::releaseGadget(QWidget *gadget, Hook &hook)
{
    hook = nullptr;
    registry.removeAll(gadget);
}

const QList<QWidget *> &DesktopPinning::shownGadgets()
{
    return registry;
}

void DesktopPinning::raiseGadgets()
{
}
