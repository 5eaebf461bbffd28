#pragma once

#include "lib/plot/fontspec.h"
#include "lib/value/value.h"

#include <string>

namespace orvane::visualization {

// The font a settings dictionary names under three keys (family, style, weight), checked
// as matplotlib's FontProperties checks them; std::out_of_range for a missing key and
// std::invalid_argument naming `where` and the key for a value the plot refuses.
plot::FontSpec fontOf(const ValueDict &d, const std::string &where, const char *familyKey,
                      const char *styleKey, const char *weightKey);
// A weight as the settings keep it: a number for a numeric weight, else its name.
Value fontWeightValue(const std::string &weight);

} // namespace orvane::visualization
