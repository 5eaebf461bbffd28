#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
// The same over values read in place.
std::vector<double> histogramCounts(std::span<const double> x, const std::vector<double> &edges,
                                    bool density = false);

// histogramCounts' two steps, for callers that count in parts of their own: adds each value
// within the edges (at least two) to its bin of `bins` (edges.size()-1 of them), then turns
// whole counts into the values histogramCounts returns.
void addToHistogram(std::span<const double> x, const std::vector<double> &edges, uint64_t *bins);
std::vector<double> histogramValues(std::span<const uint64_t> bins,
                                    const std::vector<double> &edges, bool density);

} // namespace orvane::plot
