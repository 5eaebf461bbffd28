// The logit scale's tickers, as matplotlib 3.6's LogitLocator and LogitFormatter.

#include "lib/plot/pymath_p.h"
#include "lib/plot/ticker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvane::plot {

namespace {

using pymath::isclose;
using pymath::pyround;

// Chooses tick positions for an axis running from 0 to 1 and turns them into mathtext labels, with
// values near 1 written through their distance from it. The locator first brings the range
// strictly between 0 and 1, then counts the ideal ticks inside it and thins them, fills between
// them or falls back to linear ticks. The formatter has state: setLocs must receive the ticks
// before labels are asked for, since it picks the minor ticks to label and keeps the positions
// that set each label's precision.
MaxNLocator::Params logitParams(std::optional<int> nbins)
{
    MaxNLocator::Params p;
    p.nbins = nbins;
    p.steps = {1, 2, 5, 10};
    return p;
}

// Ideal ticks by index: ... 1e-2 (−2), 1e-1 (−1), 1/2 (0), 1-1e-1 (1), 1-1e-2 (2) ...
double idealTick(long b)
{
    return b < 0 ? std::pow(10.0, double(b)) : b > 0 ? 1 - std::pow(10.0, double(-b)) : 0.5;
}

// numpy.isclose(lx, round(lx), rtol) of _is_decade.
bool isDecade(double x, double rtol)
{
    // Zero counts as a decade, so the 1 - x tests in setLocs accept x = 1 instead of taking the
    // log of 0.
    if (!std::isfinite(x))
        return false;
    if (x == 0.0)
        return true;
    const double lx = std::log(std::fabs(x)) / std::log(10.0);
    const double r = std::nearbyint(lx);
    return std::fabs(lx - r) <= 1e-8 + rtol * std::fabs(r);
}

bool closeToInt(double x)
{
    return isclose(x, pyround(x));
}

std::string fixed(int precision, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", precision, v);
    return buf;
}

} // namespace

LogitLocator::LogitLocator(bool minor, std::optional<int> nbins)
    : MaxNLocator(logitParams(nbins)), m_minor(minor)
{
}

// Puts the ends in order and moves them inside (0, 1), because tickValues takes log10 of vmin and
// of 1 - vmax. Ends at or past 0 or 1 are replaced using minpos; a range that is not finite or
// lies wholly outside gives the default one.
std::pair<double, double> LogitLocator::nonsingularRange(double vmin, double vmax) const
{
    constexpr double standardMinpos = 1e-7;
    if (vmin > vmax)
        std::swap(vmin, vmax);
    if (!std::isfinite(vmin) || !std::isfinite(vmax) || vmax <= 0 || vmin >= 1)
        return {standardMinpos, 1 - standardMinpos};
    double minpos = m_axis.minpos;
    if (!std::isfinite(minpos))
        minpos = standardMinpos;
    if (vmin <= 0)
        vmin = minpos;
    // matplotlib has no maximal-below-one data point to hand and takes 1 - minpos.
    if (vmax >= 1)
        vmax = 1 - minpos;
    // A single point is widened towards both ends: 0.5 becomes 0.05 to 0.95.
    if (vmin == vmax)
        return {0.1 * vmin, 1 - 0.1 * vmin};
    return {vmin, vmax};
}

std::vector<double> LogitLocator::tickValues(double v0, double v1) const
{
    int nbins = m_params.nbins ? *m_params.nbins : std::max(2, m_axis.tickSpace);
    const auto [vmin, vmax] = nonsingularRange(v0, v1);
    // binf and bsup are the ideal tick indices that enclose the range. For 0.003 to 0.95, log10
    // gives -2.52 and so binf = -3, while log10(0.05) = -1.3 gives bsup = 2; numideal is then 4,
    // for 0.01, 0.1, 0.5 and 0.9.
    const long binf = vmin < 0.5   ? long(std::floor(std::log10(vmin)))
                      : vmin < 0.9 ? 0
                                   : long(-std::ceil(std::log10(1 - vmin)));
    const long bsup = vmax <= 0.5   ? long(std::ceil(std::log10(vmax)))
                      : vmax <= 0.9 ? 1
                                    : long(-std::floor(std::log10(1 - vmax)));
    const long numideal = bsup - binf - 1;
    std::vector<double> locs;
    if (numideal >= 2) {
        // With 9 ideal ticks and nbins 4 the factor is 3, so indices divisible by 3 are major.
        // Index 0, the tick at 1/2, is therefore major whenever it is in the loop.
        if (numideal > nbins) {
            // Too many ideal ticks: every factor-th is major, the others minor.
            const long factor = long(std::ceil(double(numideal) / nbins));
            for (long b = binf; b <= bsup; ++b) {
                const long m = ((b % factor) + factor) % factor; // Python's modulo
                if ((m != 0) == m_minor)
                    locs.push_back(idealTick(b));
            }
            return locs;
        }
        if (m_minor) {
            // Each b fills the gap between ideal ticks b and b + 1, so bsup itself is left out.
            // For b = -3 that is 0.002 to 0.009; around 1/2 the gaps are shorter, giving 0.2 to
            // 0.4 and 0.6 to 0.8.
            for (long b = binf; b < bsup; ++b) {
                if (b < -1) {
                    for (int k = 2; k < 10; ++k)
                        locs.push_back(k * std::pow(10.0, double(b)));
                } else if (b == -1) {
                    for (int k = 2; k < 5; ++k)
                        locs.push_back(k / 10.0);
                } else if (b == 0) {
                    for (int k = 6; k < 9; ++k)
                        locs.push_back(k / 10.0);
                } else {
                    // k runs down so that the positions still rise: b = 1 gives 0.91, 0.92, up to
                    // 0.98.
                    for (int k = 9; k >= 2; --k)
                        locs.push_back(1 - k * std::pow(10.0, double(-b - 1)));
                }
            }
            return locs;
        }
        for (long b = binf; b <= bsup; ++b)
            locs.push_back(idealTick(b));
        return locs;
    }
    // Zoomed in: the scale is nearly linear, so linear ticks serve.
    if (m_minor)
        return {};
    return MaxNLocator::tickValues(vmin, vmax);
}

LogitFormatter::LogitFormatter(bool minor, bool useOverline, std::string oneHalf,
                               int minorThreshold, int minorNumber)
    : m_minor(minor), m_useOverline(useOverline), m_oneHalf(std::move(oneHalf)),
      m_minorThreshold(minorThreshold), m_minorNumber(minorNumber)
{
}

void LogitFormatter::setLocs(const std::vector<double> &locs)
{
    m_locs = locs;
    // An empty m_labelled makes operator() return no text for minor ticks, so each early return
    // below that leaves it empty turns their labels off.
    m_labelled.clear();
    if (!m_minor)
        return;
    const bool allIdeal = std::all_of(locs.begin(), locs.end(), [](double x) {
        return isDecade(x, 1e-7) || isDecade(1 - x, 1e-7) ||
               (closeToInt(2 * x) && pyround(2 * x) == 1);
    });
    // An empty locs also returns here, which keeps n - 1 below from wrapping round.
    if (allIdeal)
        return; // minor ticks taken from the ideal ones carry no label
    if (int(locs.size()) >= m_minorThreshold)
        return;
    if (int(locs.size()) < m_minorNumber) {
        m_labelled = locs;
        return;
    }
    // Label the ticks farthest (in logit space) from both neighbours, ties to the larger gap
    // sum: sorted ascending by (smallest gap, gap sum), the last minorNumber.
    const size_t n = locs.size();
    std::vector<double> diff(n - 1);
    // The gap between neighbours in logit space, -log(1/x - 1): from 0.5 to 0.6 it is ln 1.5,
    // about 0.405.
    for (size_t i = 0; i + 1 < n; ++i)
        diff[i] = -std::log(1 / locs[i + 1] - 1) - -std::log(1 / locs[i] - 1);
    std::vector<double> pess(n), sum(n);
    for (size_t i = 0; i < n; ++i) {
        // An end tick has one neighbour; the infinite gap on its other side lets the real one
        // decide the minimum, while the sum counts the absent gap as 0.
        const double before = i > 0 ? diff[i - 1] : HUGE_VAL,
                     after = i + 1 < n ? diff[i] : HUGE_VAL;
        pess[i] = std::min(before, after);
        sum[i] = (i > 0 ? diff[i - 1] : 0) + (i + 1 < n ? diff[i] : 0);
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pess[a] != pess[b] ? pess[a] < pess[b] : sum[a] < sum[b];
    });
    // The return for fewer than m_minorNumber ticks above keeps this subtraction from going below
    // zero.
    for (size_t k = n - size_t(m_minorNumber); k < n; ++k)
        m_labelled.push_back(locs[order[k]]);
}

std::string LogitFormatter::formatValue(double x, const std::vector<double> &locs, bool sci) const
{
    const int exponent = sci ? int(std::floor(std::log10(x))) : 0;
    const int minPrecision = sci ? 0 : 1;
    const double value = x * std::pow(10.0, double(-exponent));
    int precision = minPrecision;
    if (locs.size() >= 2) {
        std::vector<double> d;
        // When x is itself among locs, d[0] is its own zero distance and d[1] that of the nearest
        // other tick, which sets the digits needed. For 0.6 with a neighbour 0.05 away, p is 1.3
        // and the label 0.60; for 0.025 with one 0.005 away, the exponent -2 brings p to 0.3 and
        // the mantissa to 2.5.
        for (double l : locs)
            d.push_back(std::fabs(l - x));
        std::sort(d.begin(), d.end());
        const double p = -std::log10(d[1]) + exponent;
        precision = closeToInt(p) ? int(std::nearbyint(p)) : int(std::ceil(p));
        precision = std::max(precision, minPrecision);
    }
    const std::string mantissa = fixed(precision, value);
    if (!sci)
        return mantissa;
    return mantissa + "\\cdot10^{" + std::to_string(exponent) + "}";
}

std::string LogitFormatter::oneMinus(const std::string &s) const
{
    return m_useOverline ? "\\overline{" + s + "}" : "1-" + s;
}

std::string LogitFormatter::operator()(double x, std::optional<int>) const
{
    // The match is exact, so x must be the very double given to setLocs.
    if (m_minor && std::find(m_labelled.begin(), m_labelled.end(), x) == m_labelled.end())
        return {};
    if (x <= 0 || x >= 1)
        return {};
    std::string s;
    // The order matters: 1/2 and the powers of ten get their short forms before the general cases,
    // which would write them with a mantissa.
    if (closeToInt(2 * x) && pyround(2 * x) == 1) {
        s = m_oneHalf;
    } else if (x < 0.5 && isDecade(x, 1e-7)) {
        s = "10^{" + std::to_string(long(pyround(std::log10(x)))) + "}";
    } else if (x > 0.5 && isDecade(1 - x, 1e-7)) {
        s = oneMinus("10^{" + std::to_string(long(pyround(std::log10(1 - x)))) + "}");
    } else if (x < 0.1) {
        s = formatValue(x, m_locs, true);
    } else if (x > 0.9) {
        // The ticks are mirrored along with x, so the precision comes from distances between
        // complements: 0.97 is formatted as 0.03 and then passed to oneMinus.
        std::vector<double> comp;
        for (double l : m_locs)
            comp.push_back(1 - l);
        s = oneMinus(formatValue(1 - x, comp, true));
    } else {
        s = formatValue(x, m_locs, false);
    }
    return "$\\mathdefault{" + s + "}$";
}

} // namespace orvane::plot
