#pragma once

#include "lib/plot/ticker.h"

#include <memory>

namespace orvane::plot {

// A formatter that reads settings held outside it (shared by all figures, GUI thread only)
// offers, beside clone(), the copy a figure snapshot holds: one that has taken those settings
// by value and reads nothing shared, so that a worker may draw it. Figure::snapshot asks for
// it, on the GUI thread.
class DetachedFormatter {
public:
    virtual ~DetachedFormatter() = default;
    virtual std::unique_ptr<Formatter> detached() const = 0;
};

} // namespace orvane::plot
