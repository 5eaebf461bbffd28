#pragma once

#include "apps/visualization/orvfig/base/figurecore.h"

namespace orvane::visualization {

// One bar per row and series, and a category tick per row: refused past the bar limit before
// anything is drawn.
void checkBars(const OrvSeriers &x, size_t bars, size_t series);

} // namespace orvane::visualization
