#pragma once

#include <functional>

// The text size of a window that grows and shrinks with it: a scale of the
// application's font, in twentieths (so that a resize by a pixel does not lay
// every label out anew), as large as the window's size asks for and its
// texts still fit.
class FontScale
{
public:
    // From `wanted` down, in twentieths, the first scale at which
    // `fitsAt(scale)` holds, which may apply the scale to try it; `smallest`
    // when none above it does. `wanted` is held within smallest..largest
    // first.
    static double largestFitting(double wanted, double smallest, double largest,
                                 const std::function<bool(double scale)> &fitsAt);
};
