#pragma once

#include "lib/value/value.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Baseline estimation: the published methods of six families (polynomial, Whittaker,
// morphological, spline, smoothing, classification) and beads, each callable by name with
// keyword parameters under the reference library's names and defaults.
namespace orvane::baseline {

// A bad call: unknown method or parameter, a value of the wrong type or range, bad data.
// The text names the method and the parameter.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One method's result: the baseline (as long as the samples) and the extra results
// ("weights", "tol_history", ...) under the reference library's keys.
struct Fit {
    std::vector<double> baseline;
    ValueDict params;
};

// y: the samples; x: their x values (ascending), or empty for evenly spaced values over
// [-1, 1] as the reference library assumes. kwargs: named parameters; any key the method does
// not declare is an Error. Thread-safe: calls share no state.
using MethodFn = Fit (*)(std::span<const double> y, std::span<const double> x,
                         const ValueDict &kwargs);

struct MethodInfo {
    std::string_view family; // "polynomial", "whittaker", "morphological", "spline",
                             // "smooth", "classification", "misc"
    std::string_view name;   // "asls", ...
    MethodFn fn;
};

// Every method, family by family in the order the baseline dialog shows them, beads last.
std::span<const MethodInfo> methods();
// The method of that name, or null.
const MethodInfo *findMethod(std::string_view name);
// The declared parameters of a method with their defaults, in declaration order.
const ValueDict &signature(std::string_view name);

// Calls the named method; throws Error for an unknown or unbuilt method or a bad parameter.
Fit fit(std::string_view name, std::span<const double> y, std::span<const double> x = {},
        const ValueDict &kwargs = {});

} // namespace orvane::baseline
