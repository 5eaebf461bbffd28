/*
 * Turns paired samples into the data of two-dimensional plots (binned counts, a density grid with
 * its contour levels, hexagon counts) and one color into a 256-entry colormap. The paired
 * functions first pass their input through finitePairs, so lengths must match and a pair with a
 * NaN or infinite member is left out. Colormaps go from RGB to a hue-based space, vary lightness
 * there and come back, clamped to [0, 1]. No state is kept between calls, and unusable arguments
 * throw std::invalid_argument.
 */
#include "lib/stats/bivariate.h"

#include "lib/stats/distribution.h"
#include "lib/stats/gaussiankde.h"
#include "lib/stats/gaussiankde2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace orvane::stats {

namespace {

// Appends to fx and fy without clearing them, so callers pass empty vectors. A pair is kept or
// dropped as a whole, which keeps fx[i] and fy[i] partners.
void finitePairs(std::span<const double> x, std::span<const double> y, std::vector<double> &fx,
                 std::vector<double> &fy)
{
    if (x.size() != y.size())
        throw std::invalid_argument("x and y differ in length (" + std::to_string(x.size()) +
                                    " and " + std::to_string(y.size()) + ")");
    for (size_t i = 0; i < x.size(); ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            fx.push_back(x[i]);
            fy.push_back(y[i]);
        }
}

// numpy.histogramdd's bin of one value: searchsorted right, the last edge closing the last bin;
// -1 outside.
long binOf(const std::vector<double> &edges, double v)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also lands
    // outside.
    if (!(v >= edges.front() && v <= edges.back()))
        return -1;
    // With edges 0, 1, 2 the value 2 belongs to bin 1; upper_bound would return the end and give
    // 2, one past the last bin. The value 1 goes the normal way: upper_bound finds index 2, so bin
    // 1.
    if (v == edges.back())
        return long(edges.size()) - 2;
    return long(std::upper_bound(edges.begin(), edges.end(), v) - edges.begin()) - 1;
}

// matplotlib.transforms.nonsingular with expander 0.1.
std::pair<double, double> nonsingular(double lo, double hi)
{
    const double expander = 0.1, tiny = 1e-15;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {-expander, expander};
    const bool swapped = hi < lo;
    if (swapped)
        std::swap(lo, hi);
    const double maxabs = std::max(std::abs(lo), std::abs(hi));
    // A range this close to zero has no usable relative width, so it gets the fixed span -0.1 to
    // 0.1.
    if (maxabs < (1e6 / tiny) * std::numeric_limits<double>::min()) {
        lo = -expander;
        hi = expander;
    } else if (hi - lo <= maxabs * tiny) {
        if (hi == 0 && lo == 0) {
            lo = -expander;
            hi = expander;
        } else {
            // Widens a range of practically no width in proportion to its ends: 5 to 5 becomes 4.5
            // to 5.5, which keeps the cell size in hexbin from being 0.
            lo -= expander * std::abs(lo);
            hi += expander * std::abs(hi);
        }
    }
    if (swapped)
        std::swap(lo, hi);
    return {lo, hi};
}

// husl 2.1's constants.
const double kM[3][3] = {
    {3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}};
// Takes linear RGB to XYZ in rgbToHusl, while kM takes XYZ back in huslToRgb. Both are rounded, so
// a round trip matches only approximately.
const double kMInv[3][3] = {
    {0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
const double kRefY = 1.0, kRefU = 0.19784, kRefV = 0.46834, kLabE = 0.008856, kLabK = 903.3;

double radians(double d)
{
    return d * M_PI / 180.0;
}

// Finds the largest chroma that still fits in RGB at lightness L and hue H (degrees). Each row of
// kM is one channel, and t = 0 and t = 1 are that channel's limits; the smallest positive solution
// is the first limit reached. At L = 0 no solution is positive and the result is infinity, so both
// callers deal with the extremes of L beforehand.
double maxChroma(double L, double H)
{
    const double hrad = radians(H);
    const double sinH = std::sin(hrad), cosH = std::cos(hrad);
    const double sub1 = std::pow(L + 16, 3.0) / 1560896.0;
    const double sub2 = sub1 > 0.008856 ? sub1 : L / 903.3;
    double result = INFINITY;
    for (const auto &row : kM) {
        const double m1 = row[0], m2 = row[1], m3 = row[2];
        const double top = (0.99915 * m1 + 1.05122 * m2 + 1.14460 * m3) * sub2;
        const double rbottom = 0.86330 * m3 - 0.17266 * m2;
        const double lbottom = 0.12949 * m3 - 0.38848 * m1;
        const double bottom = (rbottom * sinH + lbottom * cosH) * sub2;
        for (double t : {0.0, 1.0}) {
            const double C = L * (top - 1.05122 * t) / (bottom + 0.17266 * sinH * t);
            if (C > 0.0 && C < result)
                result = C;
        }
    }
    return result;
}

double fLab(double t)
{
    return t > kLabE ? std::pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0;
}

// Undoes fLab, with a straight line near zero in place of the cube. The branch is chosen by the
// cubed value because the threshold applies to fLab's input, not to its output.
double fInv(double t)
{
    return std::pow(t, 3.0) > kLabE ? std::pow(t, 3.0) : (116.0 * t - 16.0) / kLabK;
}

// Undoes toLinear. Slightly negative channels, which colors at the edge of the range can produce,
// take the linear branch and stay finite; pow would give NaN for them.
double fromLinear(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double toLinear(double c)
{
    return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
}

// colorsys.rgb_to_hls / hls_to_rgb.
std::array<double, 3> rgbToHls(double r, double g, double b)
{
    const double maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    const double sumc = maxc + minc, rangec = maxc - minc;
    const double l = sumc / 2.0;
    // Grays have no hue, and the divisions by rangec below would be 0 / 0.
    if (minc == maxc)
        return {0.0, l, 0.0};
    const double s = l <= 0.5 ? rangec / sumc : rangec / (2.0 - sumc);
    const double rc = (maxc - r) / rangec, gc = (maxc - g) / rangec, bc = (maxc - b) / rangec;
    double h = r == maxc ? bc - gc : g == maxc ? 2.0 + rc - bc : 4.0 + gc - rc;
    // fmod keeps the sign, hence the correction below. Magenta (1, 0, 1) gives h = 0 - 1 = -1,
    // then -1/6, then 5/6.
    h = std::fmod(h / 6.0, 1.0);
    if (h < 0)
        h += 1.0;
    return {h, l, s};
}

// Gives one channel as a function of hue: it rises from m1 to m2 over the first sixth, holds until
// one half, falls back by two thirds and then stays at m1. hlsToRgb calls it with the hue shifted
// by a third either way, so hues outside [0, 1) are wrapped first.
double hlsValue(double m1, double m2, double hue)
{
    hue = std::fmod(hue, 1.0);
    if (hue < 0)
        hue += 1.0;
    if (hue < 1.0 / 6.0)
        return m1 + (m2 - m1) * hue * 6.0;
    if (hue < 0.5)
        return m2;
    if (hue < 2.0 / 3.0)
        return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
    return m1;
}

std::array<double, 3> hlsToRgb(double h, double l, double s)
{
    if (s == 0.0)
        return {l, l, l};
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    return {hlsValue(m1, m2, h + 1.0 / 3.0), hlsValue(m1, m2, h), hlsValue(m1, m2, h - 1.0 / 3.0)};
}

} // namespace

// Both edge lists must be in ascending order, since binOf searches them by bisection. Pairs
// outside the edges on either axis are not counted.
Histogram2d histogram2d(std::span<const double> x, std::span<const double> y,
                        std::vector<double> xedges, std::vector<double> yedges)
{
    if (xedges.size() < 2 || yedges.size() < 2)
        throw std::invalid_argument("bins: each axis needs at least two edges");
    std::vector<double> fx, fy;
    finitePairs(x, y, fx, fy);
    Histogram2d h;
    const size_t nx = xedges.size() - 1, ny = yedges.size() - 1;
    h.counts.assign(nx * ny, 0.0);
    for (size_t i = 0; i < fx.size(); ++i) {
        const long bx = binOf(xedges, fx[i]), by = binOf(yedges, fy[i]);
        // Counts are stored with y running fastest: with 3 y bins, the pair in x bin 1 and y bin 2
        // adds to index 1 * 3 + 2 = 5.
        if (bx >= 0 && by >= 0)
            h.counts[size_t(bx) * ny + size_t(by)] += 1;
    }
    h.xedges = std::move(xedges);
    h.yedges = std::move(yedges);
    return h;
}

Histogram2d histogram2dEdges(std::span<const double> x, std::span<const double> y,
                             const std::string &bins)
{
    std::vector<double> fx, fy;
    finitePairs(x, y, fx, fy);
    if (fx.empty())
        throw std::invalid_argument("bins: no pair of finite values to bin");
    // Edges are chosen per axis from the filtered values, so a value whose partner was dropped
    // does not widen the range.
    return histogram2d(fx, fy, histBinEdges(fx, bins), histBinEdges(fy, bins));
}

KdeGrid kdeGrid2d(std::span<const double> x, std::span<const double> y, int gridsize, double cut,
                  const std::string &bwMethod)
{
    if (gridsize < 2)
        throw std::invalid_argument("gridsize: at least 2 points per axis are needed");
    std::vector<double> fx, fy;
    finitePairs(x, y, fx, fy);
    // For empty input these are end iterators, which may not be dereferenced; the values are read
    // only after the check below.
    const auto [xlo, xhi] = std::minmax_element(fx.begin(), fx.end());
    const auto [ylo, yhi] = std::minmax_element(fy.begin(), fy.end());
    KdeGrid g;
    if (fx.empty())
        throw std::invalid_argument("kde: no pair of finite values");
    const double x0 = *xlo, x1 = *xhi, y0 = *ylo, y1 = *yhi;
    const GaussianKde2d kde(fx, fy, bwMethod);
    const std::array<double, 3> cov = kde.covariance();
    // Square roots of the kernel's x and y variances. The grid reaches cut of these widths past
    // the data on each side so that the density can fall off.
    const double bx = std::sqrt(cov[0]), by = std::sqrt(cov[2]);
    g.xgrid = linspace(x0 - bx * cut, x1 + bx * cut, size_t(gridsize));
    g.ygrid = linspace(y0 - by * cut, y1 + by * cut, size_t(gridsize));
    const size_t n = size_t(gridsize);
    std::vector<double> px(n * n), py(n * n);
    for (size_t iy = 0; iy < n; ++iy)
        for (size_t ix = 0; ix < n; ++ix) {
            // Here x runs fastest, one row per y, unlike the counts of histogram2d.
            px[iy * n + ix] = g.xgrid[ix];
            py[iy * n + ix] = g.ygrid[iy];
        }
    // Exact evaluation costs one kernel term per sample and grid point: 1000 samples on a 200 by
    // 200 grid make 40 million. Larger products go to the binned method. The product is formed in
    // double so it cannot wrap around.
    g.density = double(fx.size()) * double(n * n) <= kExactGridProducts
                    ? kde.evaluate(px, py)
                    : kde.evaluateBinned(px, py);
    return g;
}

std::vector<double> isoproportions(int levels, double thresh)
{
    if (levels < 1)
        throw std::invalid_argument("levels: at least one level is needed");
    if (!(thresh >= 0 && thresh <= 1))
        throw std::invalid_argument("thresh: must be from 0 to 1");
    return linspace(thresh, 1.0, size_t(levels));
}

std::vector<double> isoproportionLevels(const std::vector<std::span<const double>> &densities,
                                        std::span<const double> isoprop)
{
    std::vector<double> sorted;
    for (const auto &d : densities)
        sorted.insert(sorted.end(), d.begin(), d.end());
    if (sorted.empty())
        throw std::invalid_argument("levels: no density values");
    // numpy sums the values in their own order for the total, the sorted ones for the cumsum.
    double total = 0;
    for (const auto &d : densities)
        for (double v : d)
            total += v;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::vector<double> normalized(sorted.size());
    double run = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        run += sorted[i];
        normalized[i] = run / total;
    }
    std::vector<double> out;
    for (double p : isoprop) {
        const size_t idx = size_t(std::lower_bound(normalized.begin(), normalized.end(), 1 - p) -
                                  normalized.begin());
        // Rounding can leave the last sum just below 1, so a p of 0 may search past the end; the
        // lowest density is used then.
        out.push_back(sorted[std::min(idx, sorted.size() - 1)]);
    }
    return out;
}

// Counts points on two rectangular lattices of centers, the second shifted by half a cell both
// ways; together they form the hexagons. Without any finite pair the extent stays 0 to 1 and the
// counts stay 0.
Hexbin hexbin(std::span<const double> x, std::span<const double> y, int gridsize)
{
    if (gridsize < 1)
        throw std::invalid_argument("gridsize: at least one hexagon is needed");
    std::vector<double> tx, ty;
    finitePairs(x, y, tx, ty);
    Hexbin h;
    h.nx = gridsize;
    h.ny = int(double(gridsize) / std::sqrt(3.0));
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    if (!tx.empty()) {
        const auto [a, b] = std::minmax_element(tx.begin(), tx.end());
        const auto [c, d] = std::minmax_element(ty.begin(), ty.end());
        std::tie(xmin, xmax) = nonsingular(*a, *b);
        std::tie(ymin, ymax) = nonsingular(*c, *d);
    }
    const long nx1 = h.nx + 1, ny1 = h.ny + 1, nx2 = h.nx, ny2 = h.ny;
    // Keeps the outermost points just inside the x range, so rounding does not push them into a
    // column beyond the lattice.
    const double padding = 1e-9 * (xmax - xmin);
    xmin -= padding;
    xmax += padding;
    const double sx = (xmax - xmin) / h.nx, sy = (ymax - ymin) / h.ny;
    std::vector<double> counts(size_t(nx1 * ny1 + nx2 * ny2), 0.0);
    for (size_t i = 0; i < tx.size(); ++i) {
        const double ix = (tx[i] - xmin) / sx, iy = (ty[i] - ymin) / sy;
        // numpy rounds half to even.
        const long ix1 = long(std::nearbyint(ix)), iy1 = long(std::nearbyint(iy));
        const long ix2 = long(std::floor(ix)), iy2 = long(std::floor(iy));
        // Squared distances to the nearest center of each lattice, in cell units, with y weighted
        // by 3 for the hexagon's shape. For ix = 1.2, iy = 2.1 they are 0.04 + 0.03 = 0.07 and
        // 0.09 + 0.48 = 0.57, so the first lattice gets the point. A tie goes to the second.
        const double d1 = (ix - ix1) * (ix - ix1) + 3.0 * (iy - iy1) * (iy - iy1);
        const double d2 =
            (ix - ix2 - 0.5) * (ix - ix2 - 0.5) + 3.0 * (iy - iy2 - 0.5) * (iy - iy2 - 0.5);
        if (d1 < d2) {
            if (0 <= ix1 && ix1 < nx1 && 0 <= iy1 && iy1 < ny1)
                counts[size_t(ix1 * ny1 + iy1)] += 1;
        } else if (0 <= ix2 && ix2 < nx2 && 0 <= iy2 && iy2 < ny2) {
            counts[size_t(nx1 * ny1 + ix2 * ny2 + iy2)] += 1;
        }
    }
    // Centers must be pushed in the order in which counts is indexed, first lattice then second, b
    // fastest, so that counts[i] belongs to cx[i] and cy[i].
    for (long a = 0; a < nx1; ++a)
        for (long b = 0; b < ny1; ++b) {
            h.cx.push_back(double(a) * sx + xmin);
            h.cy.push_back(double(b) * sy + ymin);
        }
    for (long a = 0; a < nx2; ++a)
        for (long b = 0; b < ny2; ++b) {
            h.cx.push_back((double(a) + 0.5) * sx + xmin);
            h.cy.push_back((double(b) + 0.5) * sy + ymin);
        }
    h.xmin = xmin;
    h.xmax = xmax;
    h.ymin = ymin;
    h.ymax = ymax;
    h.sx = sx;
    h.sy = sy;
    h.counts = std::move(counts);
    return h;
}

int freedmanDiaconisBins(std::span<const double> x)
{
    std::vector<double> v;
    for (double t : x)
        if (!std::isnan(t))
            v.push_back(t);
    if (x.size() < 2)
        return 1;
    if (v.empty())
        return 1;
    // Only the ends and the quartiles' neighbours are read.
    std::vector<size_t> ranks = {0, v.size() - 1};
    for (double q : {25.0, 75.0}) {
        const auto [lo, hi] = percentileRanks(v.size(), q);
        ranks.insert(ranks.end(), {lo, hi});
    }
    // Puts the values of the listed ranks at their sorted positions, leaving the rest unsorted.
    // Reading v at a rank not listed above would give an arbitrary value.
    selectRanks(v, std::move(ranks));
    const auto pct = [&](double q) {
        const auto [lo, hi] = percentileRanks(v.size(), q);
        return percentileBetween(v[lo], v[hi], v.size(), q);
    };
    const double iqr = pct(75) - pct(25);
    const double h = 2 * iqr / std::pow(double(x.size()), 1.0 / 3.0);
    // When the quartiles coincide the width is 0 and cannot divide the range, so the square root
    // of the count is used: 100 values give 10 bins.
    if (h == 0)
        return int(std::sqrt(double(x.size())));
    // With an interquartile range of 4 and 1000 values, h is 2 * 4 / 10 = 0.8, and a range of 10
    // needs 12.5, so 13 bins.
    return int(std::ceil((v.back() - v.front()) / h));
}

std::array<double, 3> huslToRgb(double h, double s, double l)
{
    double L = l, C = 0, H = h;
    if (l > 99.9999999) {
        L = 100;
        C = 0;
    } else if (l < 0.00000001) {
        L = 0;
        C = 0;
    } else {
        // Saturation is a percentage of the largest chroma that fits at this lightness and hue, so
        // 100 lies on the edge of the RGB range.
        C = maxChroma(l, h) / 100.0 * s;
    }
    // lch -> luv -> xyz -> rgb
    const double hrad = radians(H);
    const double U = std::cos(hrad) * C, V = std::sin(hrad) * C;
    double X = 0, Y = 0, Z = 0;
    // Black keeps X, Y and Z at 0; the divisions by 13 * L would fail for it.
    if (L != 0) {
        const double varY = fInv((L + 16.0) / 116.0);
        const double varU = U / (13.0 * L) + kRefU;
        const double varV = V / (13.0 * L) + kRefV;
        Y = varY * kRefY;
        // The denominator reduces to -4 * varV, so X is 9 * Y * varU / (4 * varV), the reverse of
        // the quotients in rgbToHusl.
        X = 0.0 - (9.0 * Y * varU) / ((varU - 4.0) * varV - varU * varV);
        Z = (9.0 * Y - (15.0 * varV * Y) - (varV * X)) / (3.0 * varV);
    }
    std::array<double, 3> out{};
    // The channels are not clamped here and can fall slightly outside [0, 1]; cmapFromColor clamps
    // them itself.
    for (int r = 0; r < 3; ++r)
        out[size_t(r)] = fromLinear(kM[r][0] * X + kM[r][1] * Y + kM[r][2] * Z);
    return out;
}

std::array<double, 3> rgbToHusl(double r, double g, double b)
{
    const double rl = toLinear(r), gl = toLinear(g), bl = toLinear(b);
    double xyz[3];
    for (int i = 0; i < 3; ++i)
        xyz[i] = kMInv[i][0] * rl + kMInv[i][1] * gl + kMInv[i][2] * bl;
    const double X = xyz[0], Y = xyz[1], Z = xyz[2];
    double L = 0, U = 0, V = 0;
    // Black would make both quotients 0 / 0.
    if (!(X == 0.0 && Y == 0.0 && Z == 0.0)) {
        const double varU = (4.0 * X) / (X + (15.0 * Y) + (3.0 * Z));
        const double varV = (9.0 * Y) / (X + (15.0 * Y) + (3.0 * Z));
        L = 116.0 * fLab(Y / kRefY) - 16.0;
        if (L != 0.0) {
            U = 13.0 * L * (varU - kRefU);
            V = 13.0 * L * (varV - kRefV);
        }
    }
    const double C = std::sqrt(U * U + V * V);
    double H = std::atan2(V, U) * 180.0 / M_PI;
    if (H < 0.0)
        H = 360.0 + H;
    // Near white and black the saturation is set to 0 without maxChroma, whose result there is
    // zero or infinite and no use as a divisor.
    if (L > 99.9999999)
        return {H, 0.0, 100.0};
    if (L < 0.00000001)
        return {H, 0.0, 0.0};
    return {H, C / maxChroma(L, H) * 100.0, L};
}

std::vector<std::array<double, 3>> cmapFromColor(std::array<double, 3> rgb)
{
    const std::array<double, 3> husl = rgbToHusl(rgb[0], rgb[1], rgb[2]);
    // Gives 294 points from -1 to 1, of which the loop uses the first 256, ending near 0.74. The
    // cosine therefore takes saturation from 54% of the color's own up to full and back to about
    // 74%.
    const int n = int(1.15 * 256);
    std::vector<std::array<double, 3>> colors(256);
    const std::vector<double> xx = linspace(-1, 1, size_t(n));
    const std::vector<double> light = linspace(35, 80, 256);
    for (size_t i = 0; i < 256; ++i) {
        std::array<double, 3> c = huslToRgb(husl[0], husl[1] * std::cos(xx[i]), light[i]);
        for (double &v : c)
            v = std::clamp(v, 0.0, 1.0);
        // Filled from the back: lightness 35 lands in entry 255 and lightness 80 in entry 0, so
        // the map runs from light to dark.
        colors[255 - i] = c;
    }
    return colors;
}

std::vector<std::array<double, 3>> hexCmapFromColor(std::array<double, 3> rgb)
{
    // set_hls_values(color, l=...) for l in linspace(1, 0, 12)
    const std::array<double, 3> hls = rgbToHls(rgb[0], rgb[1], rgb[2]);
    const std::vector<double> ls = linspace(1, 0, 12);
    std::vector<std::array<double, 3>> stops;
    // Only lightness changes; hue and saturation stay those of the color, so the map runs from
    // white to black through its shades.
    for (double l : ls)
        stops.push_back(hlsToRgb(hls[0], l, hls[2]));
    // LinearSegmentedColormap.from_list over equally spaced stops, 256 entries.
    std::vector<std::array<double, 3>> out(256);
    const double segments = double(stops.size() - 1);
    for (size_t i = 0; i < 256; ++i) {
        const double x = double(i) / 255.0 * segments;
        // The last entry has x = 11, which has no stop after it. Limiting k to 10 makes f = 1
        // there and yields the last stop exactly.
        const size_t k = std::min(size_t(x), stops.size() - 2);
        const double f = x - double(k);
        for (size_t c = 0; c < 3; ++c)
            out[i][c] = std::clamp(stops[k][c] + (stops[k + 1][c] - stops[k][c]) * f, 0.0, 1.0);
    }
    return out;
}

} // namespace orvane::stats
