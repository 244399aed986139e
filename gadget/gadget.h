#pragma once

#include <QWidget>

class Gadget : public QWidget
{
    Q_OBJECT

public:
    Gadget();
};
