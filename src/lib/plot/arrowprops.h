#pragma once

#include "lib/value/value.h"

namespace orvane::plot {

class Text;

// Sets an annotation's arrow from a dict of arrow properties: "facecolor" (heads and filled
// styles), "edgecolor" (line and edges), "color" for both, "arrowstyle", "connectionstyle",
// "shrinkA", "shrinkB", "lw" or "linewidth". One colour alone colours the whole arrow; the
// specific colour keys win over "color". Other keys are left alone, as notes saved before
// have them. Throws std::invalid_argument for a value that is not a dict or a refused entry,
// the entries before it set.
void applyArrowprops(Text &t, const Value &arrowprops);

} // namespace orvane::plot
