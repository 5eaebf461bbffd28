#pragma once

#include "apps/visualization/orvfig/base/figurecore.h"

namespace orvane::visualization {

// The one axes "ax0" of a 1 x 1 grid.
plot::Axes *singleAxes(Fig2DCore &w);
// One bar per row and series, and a category tick per row: refused past the bar limit before
// anything is drawn.
void checkBars(const OrvSeriers &x, size_t bars, size_t series);

} // namespace orvane::visualization
