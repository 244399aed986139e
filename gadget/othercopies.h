#pragma once

#include <QList>
#include <QPoint>

// The windows other running copies of the program show on the desktop.
class OtherCopies
{
public:
    // The top-left corners, in Qt's coordinates, of the shown top-level
    // windows of this program (its window class) that belong to other
    // processes. Only the X11 desktop is asked; elsewhere the list is empty.
    static QList<QPoint> windowPositions();
};
