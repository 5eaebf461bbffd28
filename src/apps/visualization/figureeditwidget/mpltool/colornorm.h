#pragma once

#include "lib/plot/norm.h"
#include "lib/value/value.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// The seven colour-normalisation kinds the figure editor offers, in the order its kind list
// shows them: "Normalize", "LogNorm", "SymLogNorm", "PowerNorm", "CenteredNorm",
// "TwoSlopeNorm", "BoundaryNorm".
const std::vector<std::string> &basenormalize();

// Builds the norm of kind `normtype` from keyword arguments as the class takes them (vmin,
// vmax, clip; linthresh, linscale, base; gamma; vcenter, halfrange; boundaries, ncolors,
// extend). Throws std::invalid_argument for an unknown kind, an unknown or missing keyword,
// or a value of the wrong type, naming the kind and the keyword.
std::unique_ptr<plot::Norm> makeNorm(const std::string &normtype, const ValueDict &value);
// The same from a settings dictionary {"normtype": kind, "value": keywords}.
std::unique_ptr<plot::Norm> makeNorm(const ValueDict &normparm);

} // namespace orvane::visualization
