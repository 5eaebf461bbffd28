#pragma once

#include <utility>

namespace orvane::visualization {

// Figure sizes are kept in centimetres and turned into inches only for the plot layer.
using SizePair = std::pair<double, double>;

// (width, height) in inches to centimetres; `unit` is accepted and not looked at, as callers
// of the original interface expect.
SizePair inchtocm(const SizePair &size, const char *unit = "inch");
// (width, height) in centimetres to inches.
SizePair cmtoinch(const SizePair &size);

} // namespace orvane::visualization
