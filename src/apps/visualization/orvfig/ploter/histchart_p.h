#pragma once

#include "apps/visualization/orvfig/base/figurecore.h"

namespace orvane::visualization {

// The axes of a drawn grid paired with the columns by position; surplus columns go to the
// last axes (the one-cell grid overlays them all).
std::vector<plot::Axes *> axesOfColumns(const Fig2DCore &w, size_t columns);

} // namespace orvane::visualization
