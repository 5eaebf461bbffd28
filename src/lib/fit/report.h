#pragma once

#include "lib/fit/model.h"

#include <optional>
#include <string>

namespace orvane::fit {

// lmfit's gformat: a '%g'-like number of exactly `length` characters, positive values with a
// leading blank, as much precision as fits, trailing zeros kept.
std::string gformat(double value, int length = 11);

// lmfit 1.1's fit_report text of a minimiser result: statistics (with the R-squared line when
// given), the warning when there are no error bars, variables, and the correlations above
// `minCorrel`.
std::string fitReport(const MinimizerResult &result, std::optional<double> rsquared = {},
                      double minCorrel = 0.1);
// ModelResult.fit_report: the model's description, then the above with R-squared.
std::string fitReport(const ModelResult &result, double minCorrel = 0.1);

// lmfit's HTML table of a parameter set, and ModelResult._repr_html_.
std::string paramsHtmlTable(const Parameters &params);
std::string reprHtml(const ModelResult &result, double minCorrel = 0.1);

} // namespace orvane::fit
