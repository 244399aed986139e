/*
 * Steps down in whole twentieths, leaving smallest itself untested.
 */
#include "window/fontscale.h"

#include <QtGlobal>
#include <QtMath>

double FontScale::largestFitting(double wanted, double smallest, double largest,
                                 const std::function<bool(double scale)> &fitsAt)
{
    const double bounded = qBound(smallest, wanted, largest);
    // The 1e-9 absorbs rounding error in the products; a bounded 1.17 starts at step 23, 1.15.
    const int lowest = qCeil(smallest * 20 - 1e-9);
    for (int step = qFloor(bounded * 20 + 1e-9); step > lowest; --step) {
        if (fitsAt(step / 20.0))
            return step / 20.0;
    }
    return smallest;
}
