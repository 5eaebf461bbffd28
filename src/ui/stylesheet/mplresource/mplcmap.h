#pragma once

#include "lib/plot/colormap.h"

#include <string_view>

namespace orvane::mplcmap {

// The colour maps the figure dialogs offer: the plotting library's registered maps by name.
// Throws std::invalid_argument naming the supported values for an unknown name.
const plot::Colormap &get_cmap(std::string_view name);
// The named map resampled to `lut` entries, of the same kind (continuous or listed): entry k
// of a continuous map is its colour at k / (lut - 1). Throws std::invalid_argument for an
// unknown name or a lut below 1.
plot::Colormap get_cmap(std::string_view name, int lut);

} // namespace orvane::mplcmap
