#include "gadget/gadget.h"

Gadget::Gadget() : QWidget(nullptr)
{
    resize(200, 200);
}
