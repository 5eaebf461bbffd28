#pragma once

#include <vector>

namespace orvane::plot {

// The fill styles a line's markers take (Line2D::fillstyle), in the order lists offer them.
const std::vector<const char *> &lineFillStyles();

} // namespace orvane::plot
