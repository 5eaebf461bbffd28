#pragma once

// The bivariate statistics of seaborn 0.12's pair, joint and distribution figures: 2-D
// histograms on numpy's bin rules per axis, kernel density grids with their iso-proportion
// contour levels, matplotlib's hexagonal binning, and the sequential colour ramps seaborn
// seeds from one colour.

#include <array>
#include <span>
#include <string>
#include <vector>

namespace orvane::stats {

// numpy.histogram2d over the pairs where both values are finite, each axis binned by
// histBinEdges(`bins`) of its own values (seaborn's bivariate rule). counts[ix * ny + iy], x
// major as numpy's H; the last bin of each axis closed. Given edges are used as they are.
struct Histogram2d {
    std::vector<double> xedges, yedges, counts;
};
Histogram2d histogram2dEdges(std::span<const double> x, std::span<const double> y,
                             const std::string &bins = "auto");
Histogram2d histogram2d(std::span<const double> x, std::span<const double> y,
                        std::vector<double> xedges, std::vector<double> yedges);

// The kernel density of the finite pairs on seaborn's bivariate support: per axis
// linspace(min - cut·sd, max + cut·sd, gridsize), sd the kernel's standard deviation on that
// axis; density[iy * gridsize + ix] at (xgrid[ix], ygrid[iy]) (numpy.meshgrid order). The
// density is exact up to kExactGridProducts data x grid products, binned above (within 1e-3
// of the peak). Throws as GaussianKde2d (DegenerateCloud for points on a line).
struct KdeGrid {
    std::vector<double> xgrid, ygrid, density;
};
inline constexpr double kExactGridProducts = 1e8;
KdeGrid kdeGrid2d(std::span<const double> x, std::span<const double> y, int gridsize = 200,
                  double cut = 3, const std::string &bwMethod = "scott");

// seaborn's iso-proportion levels: for each proportion p of `isoprop` the density above
// which the largest cells hold 1 - p of the total mass (_quantile_to_level over the values of
// every grid given, pooled).
std::vector<double> isoproportionLevels(const std::vector<std::span<const double>> &densities,
                                        std::span<const double> isoprop);
// The default proportions: linspace(thresh, 1, levels).
std::vector<double> isoproportions(int levels = 10, double thresh = 0.05);

// matplotlib's hexbin counts (no C, no mincnt, linear scales): gridsize hexagons across x,
// int(gridsize / sqrt 3) up y, the two offset lattices in matplotlib's order. Non-finite
// pairs are left out.
struct Hexbin {
    int nx = 0, ny = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, sx = 0, sy = 0;
    std::vector<double> cx, cy, counts;
};
Hexbin hexbin(std::span<const double> x, std::span<const double> y, int gridsize = 100);

// seaborn's Freedman-Diaconis bin count (_freedman_diaconis_bins) of the finite values.
int freedmanDiaconisBins(std::span<const double> x);

// seaborn's sequential map seeded by one colour (_cmap_from_color): 256 colours from light to
// the seed's hue and saturation in HUSL space, dark end last.
std::vector<std::array<double, 3>> cmapFromColor(std::array<double, 3> rgb);
// seaborn's hex-bin map of jointplot: blend_palette of the seed at lightness 1 down to 0 in
// 12 steps (HLS), as a 256-entry linear-segmented map.
std::vector<std::array<double, 3>> hexCmapFromColor(std::array<double, 3> rgb);

// HUSL (seaborn's husl 2.1) conversions, kept for the tests.
std::array<double, 3> huslToRgb(double h, double s, double l);
std::array<double, 3> rgbToHusl(double r, double g, double b);

} // namespace orvane::stats
