#pragma once

#include "apps/visualization/plotinput.h"

namespace orvane::visualization {

// Refuses input that is not a data block; `what`: the artists made one per selected column
// (none: one artist for the block), counted against the group limit.
void requireBlock(const PlotInput &data, const char *figure, const char *what = nullptr);

} // namespace orvane::visualization
