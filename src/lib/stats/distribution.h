#pragma once

// The statistics of a distribution figure as seaborn 0.12's displot computes them for one
// data column: histograms (count, frequency, probability/proportion, percent, density;
// cumulative), kernel density curves on seaborn's support grid and empirical distribution
// steps, per group of hue level and facet, with the normalisation across groups
// (common_norm), the shared bins or grid, and the layering of groups (layer, stack, fill,
// dodge).

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::stats {

// Puts into v[r], for every rank r in `ranks`, the value that sorting v would put there, by
// selection: the few order statistics a rule reads cost far less than a sort. The rest of v
// is left in no useful order. Ranks past the end are ignored.
void selectRanks(std::vector<double> &v, std::vector<size_t> ranks);

// The two ranks numpy.percentile's linear interpolation reads for q (0 to 100) in n > 0 values.
std::pair<size_t, size_t> percentileRanks(size_t n, double q);
// numpy.percentile's linear interpolation for q in n values, from the values a sort puts at
// those two ranks (numpy's _lerp, from the far end when the fraction is 0.5 or more).
double percentileBetween(double atLo, double atHi, size_t n, double q);

// numpy.histogram_bin_edges over the finite values: `bins` is a count ("10") or one of the
// rules "auto", "sturges", "fd", "sqrt", "rice", "scott". Equal values widen to ±0.5 as numpy
// does. Throws std::invalid_argument naming the count or rule, or for no finite value.
std::vector<double> histBinEdges(std::span<const double> x, const std::string &bins);

// One histogram: numpy.histogram counts over `edges` (last bin closed), then seaborn's stat
// ("count", "frequency", "probability", "proportion", "percent", "density") and cumulation.
// Throws std::invalid_argument naming an unknown stat.
std::vector<double> histHeights(std::span<const double> x, const std::vector<double> &edges,
                                const std::string &stat, bool cumulative = false);

class GaussianKde;

// Densities of a fitted kernel estimate at `points`: exact (scipy's sum) up to
// kExactKdePoints data values, above that from the data linearly binned on kKdeBins bins,
// which keeps every density within 1e-5 of the peak while costing bins, not values, per
// point.
inline constexpr size_t kExactKdePoints = 20'000;
inline constexpr size_t kKdeBins = 16'384;
std::vector<double> kdeAt(const GaussianKde &kde, std::span<const double> points);
// The binned estimate itself: Gaussian kernels of standard deviation `bw` over the data's
// linear binning on `bins` bins.
std::vector<double> binnedKde(std::span<const double> data, double bw,
                              std::span<const double> points, size_t bins = kKdeBins);

struct KdeOptions {
    std::string bwMethod = "scott";
    double bwAdjust = 1;
    double cut = 3;
    int gridsize = 200;
    bool cumulative = false;
};

// seaborn's support: linspace(min - cut·bw, max + cut·bw, gridsize), bw the kernel's standard
// deviation after bw_adjust. Throws std::invalid_argument as GaussianKde does.
std::vector<double> kdeSupport(std::span<const double> x, const KdeOptions &options);
// The density (or, cumulative, the integral from the first support point) on `support`.
std::vector<double> kdeDensity(std::span<const double> x, std::span<const double> support,
                               const KdeOptions &options);

// The proportion steps of the sorted values, led by (-inf, 0), drawn "steps-post".
struct EcdfSteps {
    std::vector<double> x, y;
};
EcdfSteps ecdfSteps(std::span<const double> x, bool complementary = false);

// The displot of one column. Each row has its value (NaN: missing), a hue level index and a
// facet index (-1: missing, the row is dropped as pandas' dropna drops it). Levels run
// 0 .. hueLevels-1 in hue order; facets are the grid cells.
struct DisplotData {
    std::vector<double> x;
    std::vector<int> hue;   // empty: no hue
    std::vector<int> facet; // empty: one cell
    int hueLevels = 0;
    int facets = 1;
};

struct DisplotOptions {
    std::string kind = "hist"; // "hist", "kde", "ecdf"
    std::string stat = "count";
    std::string bins = "auto";
    bool cumulative = false;
    bool kde = false; // a density curve over each histogram
    bool commonNorm = true;
    bool commonBins = true;
    bool commonGrid = false;
    std::string multiple = "layer"; // "layer", "stack", "fill", "dodge"
    double shrink = 1;
    KdeOptions kdeOptions;
};

// One group's drawing: for histograms the bars' left edges, widths, tops and bottoms; for
// curves (kde, ecdf and a histogram's density line) the x values, the top and the bottom.
struct DisplotGroup {
    int hue = -1, facet = 0;
    std::vector<double> edges, widths, heights, baselines;
    std::vector<double> curveX, curveY, curveBase;
    bool hasCurve = false;
};

struct DisplotStats {
    std::vector<DisplotGroup> groups; // in facet-major, hue order; empty groups left out
    std::vector<double> binEdges;     // the shared bins (hist with common bins)
};

// Throws std::invalid_argument naming the option whose value is unknown or the data that
// does not fit (row counts of hue and facet).
DisplotStats displotStats(const DisplotData &data, const DisplotOptions &options);

// The values on a log scale: log10 of each, NaN (left out) for one that is not positive.
void toLog10(std::vector<double> &x);

// The facet of each of `n` values in a grid of `ncols` columns, row by row, from its row and
// column level (either empty: one row or one column); -1 when a level is missing.
std::vector<int> facetIndex(size_t n, const std::vector<int> &rows, const std::vector<int> &cols,
                            int ncols);

} // namespace orvane::stats
