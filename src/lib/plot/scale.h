#pragma once

#include "lib/plot/ticker.h"
#include "lib/plot/transform.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {

// An axis scale as set_xscale/set_yscale take it: "linear", "log", "symlog", "logit" with
// their keyword arguments (base, subs, nonpositive, linthresh, linscale).
struct ScaleSpec {
    std::string name = "linear";
    double base = 10;
    std::optional<std::vector<double>> subs{}; // empty: the scale's default
    std::string nonpositive{};                 // log: "clip" (default) or "mask"; logit: "mask"
    double linthresh = 2;
    double linscale = 1;
    bool operator==(const ScaleSpec &) const = default;
};

// Checks the name and parameters; throws std::invalid_argument with matplotlib's message.
void validateScale(const ScaleSpec &spec);
ScaleTransform scaleTransform(const ScaleSpec &spec);
// limit_range_for_scale: the range clipped to the scale's domain.
std::pair<double, double> limitRangeForScale(const ScaleSpec &spec, double vmin, double vmax,
                                             double minpos);

// set_default_locators_and_formatters.
std::unique_ptr<Locator> defaultMajorLocator(const ScaleSpec &spec);
std::unique_ptr<Locator> defaultMinorLocator(const ScaleSpec &spec, bool minorVisible);
std::unique_ptr<Formatter> defaultMajorFormatter(const ScaleSpec &spec);
std::unique_ptr<Formatter> defaultMinorFormatter(const ScaleSpec &spec);

} // namespace orvane::plot
