#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

// numpy.histogram_bin_edges: `bins` is a count ("10") or a rule name ("auto", "fd", "doane",
// "scott", "rice", "sturges", "sqrt", "stone"); NaN values are an error as in numpy. Throws
// std::invalid_argument naming the problem.
std::vector<double> histogramBinEdges(const std::vector<double> &x, const std::string &bins,
                                      std::optional<std::pair<double, double>> range = {});

// numpy.histogram counts over increasing edges (last bin closed); density divides by the
// total and the bin widths.
std::vector<double> histogramCounts(const std::vector<double> &x, const std::vector<double> &edges,
                                    bool density = false);

} // namespace orvane::plot
