/*
 * Computes tick positions for plot axes and turns positions into label text. A locator takes a
 * view interval, widens it if it is empty or too narrow, picks a step or a stride in decades, and
 * returns positions that may run past the view so that its edges are covered. Formatters share
 * state between calls: formatTicks hands the full list to setLocs, which settles offset, exponent,
 * precision or permitted coefficients, and then formats one value at a time. Both sides read the
 * view and style settings from m_axis and m_rc, so these must be current before ticks or labels
 * are requested.
 */
#include "lib/plot/ticker.h"

#include "lib/plot/check_p.h"
#include "lib/plot/pymath_p.h"
#include "lib/value/format.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace orvane::plot {

using namespace pymath;

namespace {

std::string pct(const char *fmt, double x)
{
    return percentFormat(fmt, Value(x));
}

std::string pctInt(const char *fmt, int64_t x)
{
    return percentFormat(fmt, Value(x));
}

// Bounds a finished list by dropping its tail; the positions that remain keep their spacing.
std::vector<double> capped(std::vector<double> locs)
{
    if (locs.size() > Locator::kMaxTicks)
        locs.resize(Locator::kMaxTicks);
    return locs;
}

// _Edge_integer: integer multiples of a step with floating-point slack.
struct EdgeInteger {
    // Counts edges in units of step. The offset is the amount already subtracted from the values,
    // and its size tells how much precision they have lost.
    double step, offset;
    EdgeInteger(double s, double off) : step(s), offset(std::fabs(off))
    {
        if (s <= 0)
            throw std::invalid_argument("'step' must be positive");
    }
    bool closeto(double ms, double edge) const
    {
        double tol;
        // The tolerance grows with the ratio of offset to step. An offset of 1e6 with step 1 has 6
        // digits, so the tolerance is 10^(6-12) = 1e-6. The cap of 0.4999 keeps it under half a
        // step, so a remainder can't count as near both 0 and 1.
        if (offset > 0) {
            const double digits = std::log10(offset / step);
            tol = std::min(0.4999, std::max(1e-10, std::pow(10.0, digits - 12)));
        } else {
            tol = 1e-10;
        }
        return std::fabs(ms - edge) < tol;
    }
    // Returns the last multiple at or below x, as a count of steps. With x = 0.3 and step 0.1,
    // divmod gives 2 and a remainder just under 0.1; that is close to a full step, so the result
    // is 3, not 2.
    double le(double x) const
    {
        const auto [d, m] = divmod(x, step);
        return closeto(m / step, 1) ? d + 1 : d;
    }
    // Returns the first multiple at or above x, as a count of steps. A remainder close to zero is
    // taken as rounding noise and adds no step: 2.5 with step 1 gives 3, while 2 plus a tiny error
    // still gives 2.
    double ge(double x) const
    {
        const auto [d, m] = divmod(x, step);
        return closeto(m / step, 0) ? d : d + 1;
    }
};

// Finds the power of ten for the step size, and an offset to subtract when the range is small next
// to its distance from zero. For 1000 to 1001 with n = 9, the mean is about 1000 times the range,
// so the offset is 1000; 1/9 lies between 0.1 and 1, so the scale is 0.1.
std::pair<double, double> scaleRange(double vmin, double vmax, double n = 1, double threshold = 100)
{
    const double dv = std::fabs(vmax - vmin);
    const double meanv = (vmax + vmin) / 2;
    double offset = 0;
    if (!(std::fabs(meanv) / dv < threshold))
        offset = std::copysign(std::pow(10.0, floordiv(std::log10(std::fabs(meanv)), 1.0)), meanv);
    const double scale = std::pow(10.0, floordiv(std::log10(dv / n), 1.0));
    return {scale, offset};
}

// Declared ahead because the two functions call each other for negative input.
double decadeLessEqual(double x, double base);
// Rounds up to a power of base. Negative values are mirrored, so rounding up means a smaller
// magnitude: -50 in base 10 gives -10. Zero has no logarithm and is returned as it is.
double decadeGreaterEqual(double x, double base)
{
    if (x == 0)
        return x;
    if (x < 0)
        return -decadeLessEqual(-x, base);
    return std::pow(base, std::ceil(std::log(x) / std::log(base)));
}
// Rounds down to a power of base; for negative values the magnitude grows, so -50 in base 10 gives
// -100.
double decadeLessEqual(double x, double base)
{
    if (x == 0)
        return x;
    if (x < 0)
        return -decadeGreaterEqual(-x, base);
    return std::pow(base, std::floor(std::log(x) / std::log(base)));
}
double decadeGreater(double x, double base);
// Strictly below x: 50 gives 10 in base 10, and a value already on a decade moves one further, so
// 100 also gives 10. This lets a single-valued range be opened on both sides.
double decadeLess(double x, double base)
{
    if (x < 0)
        return -decadeGreater(-x, base);
    double less = decadeLessEqual(x, base);
    if (less == x)
        less /= base;
    return less;
}
double decadeGreater(double x, double base)
{
    if (x < 0)
        return -decadeLess(-x, base);
    double greater = decadeGreaterEqual(x, base);
    if (greater == x)
        greater *= base;
    return greater;
}

// Needed because a quotient of logarithms is rarely exact: log(1000)/log(10) comes out as
// 2.9999999999999996, which must still count as 3.
bool isCloseToInt(double x)
{
    return isclose(x, pyround(x));
}

} // namespace

// Opens up an interval too narrow to divide into ticks. With 5 and 5 and an expander of 0.05, the
// width 0 is within maxabs * tiny, so each end moves by 0.05 * 5, giving 4.75 and 5.25. A wide
// enough interval passes through with its values unchanged.
std::pair<double, double> nonsingular(double vmin, double vmax, double expander, double tiny,
                                      bool increasing)
{
    // Infinite or NaN limits carry no usable range, so a symmetric interval around zero replaces
    // them.
    if (!std::isfinite(vmin) || !std::isfinite(vmax))
        return {-expander, expander};
    bool swapped = false;
    if (vmax < vmin) {
        std::swap(vmin, vmax);
        swapped = true;
    }
    const double maxabs = std::max(std::fabs(vmin), std::fabs(vmax));
    // Limits this near the smallest normal double are treated as zero. Scaling them by their own
    // size would leave the interval just as tiny, so expander is used as an absolute width here.
    if (maxabs < (1e6 / tiny) * std::numeric_limits<double>::min()) {
        vmin = -expander;
        vmax = expander;
    } else if (vmax - vmin <= maxabs * tiny) {
        if (vmax == 0 && vmin == 0) {
            vmin = -expander;
            vmax = expander;
        } else {
            vmin -= expander * std::fabs(vmin);
            vmax += expander * std::fabs(vmax);
        }
    }
    // The work above needs ascending limits. A reversed pair is put back in its given order only
    // if the caller did not ask for an increasing result.
    if (swapped && !increasing)
        std::swap(vmin, vmax);
    return {vmin, vmax};
}

std::pair<double, double> Locator::nonsingularRange(double v0, double v1) const
{
    return nonsingular(v0, v1, 0.05);
}

std::pair<double, double> Locator::viewLimits(double vmin, double vmax) const
{
    return nonsingular(vmin, vmax);
}

// ---- FixedLocator ----

FixedLocator::FixedLocator(std::vector<double> locs, std::optional<int> nbins)
    : m_locs(std::move(locs))
{
    // At least two bins are kept, which also rules out division by zero in tickValues.
    if (nbins)
        m_nbins = std::max(*nbins, 2);
}

// Ignores the view and returns the stored positions, thinned if a bin count is set. Ten positions
// with 4 bins give a step of ceil(10/4) = 3, so three interleaved selections compete.
std::vector<double> FixedLocator::tickValues(double, double) const
{
    if (!m_nbins || m_locs.empty())
        return m_locs;
    const size_t step =
        size_t(std::max(int(std::ceil(double(m_locs.size()) / double(*m_nbins))), 1));
    auto slice = [&](size_t start) {
        std::vector<double> t;
        for (size_t i = start; i < m_locs.size(); i += step)
            t.push_back(m_locs[i]);
        return t;
    };
    auto minAbs = [](const std::vector<double> &t) {
        double m = HUGE_VAL;
        for (double v : t)
            m = std::min(m, std::fabs(v));
        return m;
    };
    std::vector<double> ticks = slice(0);
    // Picks the starting index whose selection comes closest to zero, so that a tick at zero
    // survives thinning. For -4 to 5 in step 3, start 0 gives -4, -1, 2, 5 and start 1 gives -3,
    // 0, 3; the second wins. On a tie the earlier start stays.
    for (size_t i = 1; i < step; ++i) {
        std::vector<double> t1 = slice(i);
        if (!t1.empty() && minAbs(t1) < minAbs(ticks))
            ticks = std::move(t1);
    }
    return ticks;
}

// ---- LinearLocator ----

std::vector<double> LinearLocator::tickValues(double vmin, double vmax) const
{
    std::tie(vmin, vmax) = nonsingular(vmin, vmax, 0.05);
    if (vmax < vmin)
        std::swap(vmin, vmax);
    // This must come before the conversion to size_t, which would turn a negative count into a
    // huge one.
    if (numticks() <= 0)
        return {};
    return capped(linspace(vmin, vmax, size_t(numticks())));
}

std::pair<double, double> LinearLocator::viewLimits(double vmin, double vmax) const
{
    if (vmax < vmin)
        std::swap(vmin, vmax);
    // Equal limits would make the logarithm of the range below infinite.
    if (vmin == vmax) {
        vmin -= 1;
        vmax += 1;
    }
    // Rounds the limits outward on a grid based on the number of intervals. With 11 ticks and
    // limits 0 and 87, n is 1 and log10(87) is about 1.94, so the exponent is 1 and the scale 0.1;
    // 8.7 rounds up to 9 and the upper limit becomes 90. A remainder under 0.5 lowers the exponent
    // by one, for a finer grid.
    if (m_rc.roundNumbers) {
        const double n = std::log10(std::max(numticks() - 1, 1));
        auto [exponent, remainder] = divmod(std::log10(vmax - vmin), n);
        exponent -= remainder < .5 ? 1 : 0;
        const double scale = std::pow(std::max(numticks() - 1, 1), -exponent);
        vmin = std::floor(scale * vmin) / scale;
        vmax = std::ceil(scale * vmax) / scale;
    }
    return nonsingular(vmin, vmax);
}

// ---- MultipleLocator ----

MultipleLocator::MultipleLocator(double base) : m_base(base)
{
    // The temporary is built for its constructor check, so a base of zero or less throws here and
    // not later while ticks are drawn.
    EdgeInteger(base, 0);
}

// Returns multiples of the base with one extra at each end. With base 2 and a view of 1 to 7, the
// first multiple inside is 2 and n is 2, so the result is 0, 2, 4, 6, 8.
std::vector<double> MultipleLocator::tickValues(double vmin, double vmax) const
{
    if (vmax < vmin)
        std::swap(vmin, vmax);
    const EdgeInteger edge(m_base, 0);
    const double step = edge.step;
    vmin = edge.ge(vmin) * step;
    // The thousandth of a step keeps the last multiple when rounding leaves the distance slightly
    // short.
    const double n = floordiv(vmax - vmin + 0.001 * step, step);
    // The comparison is negated so that a NaN count is rejected along with one that is too large.
    if (!(n + 3 <= double(kMaxTicks)))
        return {};
    std::vector<double> locs;
    for (const double v : arange(0, n + 3, 1))
        locs.push_back(vmin - step + v * step);
    return locs;
}

std::pair<double, double> MultipleLocator::viewLimits(double dmin, double dmax) const
{
    double vmin = dmin, vmax = dmax;
    if (m_rc.roundNumbers) {
        const EdgeInteger edge(m_base, 0);
        vmin = edge.le(dmin) * edge.step;
        vmax = edge.ge(dmax) * edge.step;
        // Both limits land on the same multiple when the data is a single value on the grid: 4 and
        // 4 with base 2 become 3 and 5.
        if (vmin == vmax) {
            vmin -= 1;
            vmax += 1;
        }
    }
    return nonsingular(vmin, vmax);
}

// ---- MaxNLocator ----

MaxNLocator::MaxNLocator(Params params) : m_params(std::move(params))
{
    // Normalises the step list so that it begins with 1 and ends with 10, then builds the extended
    // list that rawTicks searches. Steps 2 and 5 become 1, 2, 5, 10, and the extended list is 0.1,
    // 0.2, 0.5, 1, 2, 5, 10, 20.
    const char *stepsMessage =
        "steps argument must be an increasing sequence of numbers between 1 and 10 inclusive";
    std::vector<double> steps = m_params.steps;
    if (steps.empty()) {
        steps = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
    } else {
        for (size_t i = 1; i < steps.size(); ++i)
            if (steps[i] - steps[i - 1] <= 0)
                throw std::invalid_argument(stepsMessage);
        if (steps.back() > 10 || steps.front() < 1)
            throw std::invalid_argument(stepsMessage);
        if (steps.front() != 1)
            steps.insert(steps.begin(), 1);
        if (steps.back() != 10)
            steps.push_back(10);
    }
    m_params.steps = steps;
    if (!m_params.prune.empty() && m_params.prune != "lower" && m_params.prune != "upper" &&
        m_params.prune != "both")
        notInList(m_params.prune, "prune", {"upper", "lower", "both", "None"});
    m_params.minNTicks = std::max(1, m_params.minNTicks);
    // _staircase: a tenth of each step, the steps, then ten times the second.
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        m_extendedSteps.push_back(0.1 * steps[i]);
    m_extendedSteps.insert(m_extendedSteps.end(), steps.begin(), steps.end());
    // Index 1 exists even for a one-element argument, because a missing 1 or 10 has been added by
    // now.
    m_extendedSteps.push_back(10 * steps[1]);
}

// Takes the smallest step that covers the range in at most nbins intervals, then tries finer ones
// if too few ticks fall inside. For 0 to 10 with 9 bins the raw step is 1.11 and the scale 1; with
// the steps of autoParams, 2 is the first that is large enough, giving 0, 2, 4, 6, 8, 10. Needs
// vmin below vmax, which its callers ensure through nonsingular.
std::vector<double> MaxNLocator::rawTicks(double vmin, double vmax) const
{
    int nbins;
    if (!m_params.nbins)
        nbins = std::clamp(m_axis.tickSpace, std::max(1, m_params.minNTicks - 1), 9);
    else
        nbins = *m_params.nbins;
    const auto [scale, offset] = scaleRange(vmin, vmax, nbins);
    // Working relative to the offset keeps digits that would be lost in large coordinates; the
    // offset is added back at the end.
    const double lo = vmin - offset, hi = vmax - offset;
    const double rawStep = (hi - lo) / nbins;
    std::vector<double> steps;
    for (double s : m_extendedSteps) {
        const double v = s * scale;
        // In integer mode fractional steps above 1, such as 2.5, are dropped. Steps under 1 stay
        // in the list, because a range holding few whole numbers may still need them.
        if (m_params.integer && !(v < 1 || std::fabs(v - std::nearbyint(v)) < 0.001))
            continue;
        steps.push_back(v);
    }
    size_t istep = 0;
    // If rawStep is NaN, no step satisfies the comparison, so the index runs to the end and an
    // empty list is returned.
    while (istep < steps.size() && !(steps[istep] >= rawStep))
        ++istep;
    if (istep == steps.size())
        return {};
    // The view will be snapped out to the ticks, so nbins steps must reach hi from the multiple
    // below lo, not from lo itself. For 1.9 to 11.5 with 5 bins, step 2 starts at 0 and reaches
    // only 10, so 2.5 is used, which reaches 12.5.
    if (m_rc.roundNumbers) {
        for (; istep < steps.size(); ++istep) {
            const double step = steps[istep];
            const double bestVmin = floordiv(lo, step) * step;
            if (bestVmin + step * nbins >= hi)
                break;
        }
        // If no step reaches hi, the largest one is kept, so that the index stays valid for the
        // loop below.
        istep = std::min(istep, steps.size() - 1);
    }
    std::vector<double> ticks;
    // Goes from the chosen step towards finer ones and stops at the first that puts minNTicks
    // inside the range. If none does, the ticks of the finest step are what remains. The index is
    // unsigned, so it is tested before it is decreased.
    for (size_t k = istep + 1; k-- > 0;) {
        double step = steps[k];
        // When the range holds enough whole numbers, a step below 1 is raised to 1, so integer
        // mode yields no fractions.
        if (m_params.integer && std::floor(hi) - std::ceil(lo) >= m_params.minNTicks - 1)
            step = std::max(1.0, step);
        const double bestVmin = floordiv(lo, step) * step;
        const EdgeInteger edge(step, offset);
        const double low = edge.le(lo - bestVmin);
        const double high = edge.ge(hi - bestVmin);
        ticks.clear();
        if (high + 1 - low > double(kMaxTicks))
            return {};
        for (double v : arange(low, high + 1, 1))
            ticks.push_back(v * step + bestVmin);
        int nticks = 0;
        // The outermost ticks may lie beyond the range to cover its edges; only those inside count
        // towards the minimum.
        for (double t : ticks)
            nticks += t <= hi && t >= lo;
        if (nticks >= m_params.minNTicks)
            break;
    }
    for (double &t : ticks)
        t += offset;
    return ticks;
}

std::vector<double> MaxNLocator::tickValues(double vmin, double vmax) const
{
    if (m_params.symmetric) {
        vmax = std::max(std::fabs(vmin), std::fabs(vmax));
        vmin = -vmax;
    }
    // The tolerances are far tighter than the 0.05 used elsewhere, so narrow but valid ranges keep
    // their limits.
    std::tie(vmin, vmax) = nonsingular(vmin, vmax, 1e-13, 1e-14);
    std::vector<double> locs = rawTicks(vmin, vmax);
    const std::string &prune = m_params.prune;
    // Pruning removes the ends of the list, which can be ticks outside the view. For 0.5 to 9.5
    // with step 1 the list is 0 to 10, so "lower" removes 0 and 1 stays visible.
    if ((prune == "lower" || prune == "both") && !locs.empty())
        locs.erase(locs.begin());
    if ((prune == "upper" || prune == "both") && !locs.empty())
        locs.pop_back();
    return locs;
}

std::pair<double, double> MaxNLocator::viewLimits(double dmin, double dmax) const
{
    if (m_params.symmetric) {
        dmax = std::max(std::fabs(dmin), std::fabs(dmax));
        dmin = -dmax;
    }
    std::tie(dmin, dmax) = nonsingular(dmin, dmax, 1e-12, 1e-13);
    if (m_rc.roundNumbers) {
        const std::vector<double> t = rawTicks(dmin, dmax);
        // Without ticks there is nothing to snap to, and the widened limits are returned instead.
        if (!t.empty())
            return {t.front(), t.back()};
    }
    return {dmin, dmax};
}

namespace {
MaxNLocator::Params autoParams()
{
    MaxNLocator::Params p;
    // With no fixed count, rawTicks takes the number of bins from the space on the axis, up to 9.
    p.nbins = std::nullopt;
    p.steps = {1, 2, 2.5, 5, 10};
    return p;
}
} // namespace

AutoLocator::AutoLocator() : MaxNLocator(autoParams()) {}

// ---- AutoMinorLocator ----

std::vector<double> AutoMinorLocator::tickValues(double, double) const
{
    // Minor positions depend on the major ticks and not on a range alone, so only the call
    // operator can supply them.
    throw std::invalid_argument("Cannot get tick locations for a AutoMinorLocator type.");
}

// Divides the spacing of the first two major ticks and repeats it over the whole view, so even
// major spacing is assumed. Positions that coincide with major ticks are included.
std::vector<double> AutoMinorLocator::operator()() const
{
    if (m_axis.scale == "log")
        return {};
    const std::vector<double> &major = m_axis.majorLocs;
    if (major.size() < 2)
        return {};
    const double majorstep = major[1] - major[0];
    int ndivs;
    if (!m_ndivs) {
        // Reduces the major step to its leading part, between 1 and 10: a step of 250 gives 2.5.
        // Steps led by 1, 2.5 or 5 split into five, others into four, so a major step of 2 gets
        // minor steps of 0.5. The entry 10 catches a leading 1 whose logarithm rounded down.
        const double noExp = std::pow(10.0, pymod(std::log10(majorstep), 1.0));
        ndivs = 4;
        for (double c : {1.0, 2.5, 5.0, 10.0})
            if (std::fabs(noExp - c) <= 1e-8 + 1e-5 * c)
                ndivs = 5;
    } else {
        ndivs = *m_ndivs;
    }
    const double minorstep = majorstep / ndivs;
    double vmin = m_axis.viewMin, vmax = m_axis.viewMax;
    if (vmin > vmax)
        std::swap(vmin, vmax);
    const double t0 = major[0];
    // Counts from the first major tick, starting at the first minor position beyond vmin. With
    // majors 0 and 1, five divisions and a view of -0.1 to 1.1, tmin is 0 and tmax is 1.2, the
    // exclusive end, so the positions run from 0 to 1.
    const double tmin = (floordiv(vmin - t0, minorstep) + 1) * minorstep;
    const double tmax = (floordiv(vmax - t0, minorstep) + 1) * minorstep;
    if ((tmax - tmin) / minorstep > double(kMaxTicks))
        return {};
    std::vector<double> locs = arange(tmin, tmax, minorstep);
    for (double &v : locs)
        v += t0;
    return locs;
}

// ---- LogLocator ----

LogLocator::LogLocator(Params params) : m_params(std::move(params)) {}

// Places ticks at powers of the base, or at multiples of them, with a stride that thins out
// decades over long ranges. The list starts before the view and ends after it.
std::vector<double> LogLocator::tickValues(double vmin, double vmax) const
{
    const int numticks =
        m_params.numticks ? *m_params.numticks : std::clamp(m_axis.tickSpace, 2, 9);
    const double b = m_params.base;
    if (vmin <= 0.0) {
        // A lower limit at or below zero is replaced by the smallest positive data value. That
        // value may exceed vmax, which is why the order is checked afterwards.
        vmin = m_axis.minpos;
        if (vmin <= 0.0 || !std::isfinite(vmin))
            throw std::invalid_argument(
                "Data has no positive values, and therefore can not be log-scaled.");
    }
    if (vmax < vmin)
        std::swap(vmin, vmax);
    // A range with nothing positive above the fall-back has no logarithm (matplotlib's math
    // domain error), and its decades would not be whole numbers.
    if (vmin <= 0.0)
        throw std::invalid_argument(
            "Data has no positive values, and therefore can not be log-scaled.");
    const double logVmin = std::log(vmin) / std::log(b);
    const double logVmax = std::log(vmax) / std::log(b);
    // Counts whole decades between the limits: for 2 to 5000 in base 10 the logarithms are about
    // 0.30 and 3.70, giving 3 - 1 = 2.
    const int64_t numdec = int64_t(std::floor(logVmax)) - int64_t(std::ceil(logVmin));
    std::vector<double> subs;
    const bool isString = !m_params.subs || m_params.subsAll;
    if (isString) {
        const bool isAuto = !m_params.subsAll;
        // Past ten decades, or in a base with hardly any multiples, the generated multiples are
        // given up. The automatic mode then yields nothing, while the "all" mode still marks the
        // decades.
        if (numdec > 10 || b < 3) {
            if (isAuto)
                return {};
            subs = {1.0};
        } else {
            subs = arange(isAuto ? 2.0 : 1.0, b, 1.0);
        }
    } else {
        subs = *m_params.subs;
    }
    // With 12 decades and 9 ticks the usual rule gives 13 / 9 + 1 = 2, so every second decade is
    // marked. Classic mode divides by the number of intervals instead and rounds up.
    int64_t stride = m_rc.classicMode
                         ? std::max<int64_t>(int64_t(std::ceil(double(numdec) / (numticks - 1))), 1)
                         : floordiv(numdec + 1, int64_t(numticks)) + 1;
    // A stride as long as the range could leave a single decade in view, so it is cut to one less
    // than numdec, but never below 1.
    if (stride >= numdec)
        stride = std::max<int64_t>(1, numdec - 1);
    const bool haveSubs = subs.size() > 1 || (subs.size() == 1 && subs[0] != 1.0);
    std::vector<double> ticklocs;
    const int64_t d0 = int64_t(std::floor(logVmin)) - stride;
    const int64_t d1 = int64_t(std::ceil(logVmax)) + 2 * stride;
    // Estimates the size before the loop, so an extreme range costs no memory.
    if ((d1 - d0) / stride * int64_t(std::max<size_t>(subs.size(), 1)) > int64_t(kMaxTicks))
        return {};
    for (int64_t d = d0; d < d1; d += stride) {
        const double decadeStart = std::pow(b, double(d));
        if (haveSubs) {
            // Multiples are laid out only when each decade is visited. With a longer stride the
            // list stays empty, which leaves minor ticks out of a crowded axis.
            if (stride == 1)
                for (double s : subs)
                    ticklocs.push_back(s * decadeStart);
        } else {
            ticklocs.push_back(decadeStart);
        }
    }
    // A view inside one decade may hold no more than one of these ticks: 2.1 to 2.9 contains none
    // of 2, 3, 4. Linear ticks are used then. The fallback gets a fresh AxisInfo with tickSpace 9,
    // so its bin count does not depend on this axis.
    if (subs.size() > 1 && stride == 1) {
        int inView = 0;
        for (double t : ticklocs)
            inView += vmin <= t && t <= vmax;
        if (inView <= 1) {
            AutoLocator fallback;
            fallback.setAxis(AxisInfo{});
            fallback.setRc(m_rc);
            AxisInfo none;
            none.tickSpace = 9;
            fallback.setAxis(none);
            return fallback.tickValues(vmin, vmax);
        }
    }
    return ticklocs;
}

// Returns ascending positive limits, ready for a logarithm. Limits that are not finite, or that
// hold nothing positive, become 1 and 10. A single value opens to the neighbouring decades, so 100
// becomes 10 to 1000.
std::pair<double, double> LogLocator::nonsingularRange(double vmin, double vmax) const
{
    if (vmin > vmax)
        std::swap(vmin, vmax);
    if (!std::isfinite(vmin) || !std::isfinite(vmax))
        return {1, 10};
    if (vmax <= 0)
        return {1, 10};
    double minpos = m_axis.minpos;
    // An infinite minpos can't serve as a limit, so a tiny positive number stands in for it.
    if (!std::isfinite(minpos))
        minpos = 1e-300;
    if (vmin <= 0)
        vmin = minpos;
    if (vmin == vmax) {
        vmin = decadeLess(vmin, m_params.base);
        vmax = decadeGreater(vmax, m_params.base);
    }
    return {vmin, vmax};
}

std::pair<double, double> LogLocator::viewLimits(double vmin, double vmax) const
{
    // This must come first: it makes both limits positive, and rounding then gives ordinary
    // decades, such as 1 to 1000 for 3 to 400 in base 10.
    std::tie(vmin, vmax) = nonsingularRange(vmin, vmax);
    if (m_rc.roundNumbers) {
        vmin = decadeLessEqual(vmin, m_params.base);
        vmax = decadeGreaterEqual(vmax, m_params.base);
    }
    return {vmin, vmax};
}

// ---- SymmetricalLogLocator ----

SymmetricalLogLocator::SymmetricalLogLocator(double linthresh, double base,
                                             std::vector<double> subs)
    : m_linthresh(linthresh), m_base(base), m_subs(std::move(subs))
{
    // Keeps the list non-empty, since tickValues reads its first element without checking.
    if (m_subs.empty())
        m_subs = {1.0};
}

SymmetricalLogLocator::SymmetricalLogLocator(const ScaleTransform &transform,
                                             std::vector<double> subs)
    : SymmetricalLogLocator(transform.linthresh(), transform.base(), std::move(subs))
{
}

// Splits the view into a negative logarithmic part (a), the linear part around zero (b) and a
// positive logarithmic part (c). Decades come from a and c, while b contributes a single tick at
// zero.
std::vector<double> SymmetricalLogLocator::tickValues(double vmin, double vmax) const
{
    const double base = m_base, linthresh = m_linthresh;
    if (vmax < vmin)
        std::swap(vmin, vmax);
    // A view wholly inside the linear part holds no decades, so its two ends serve as ticks.
    if (-linthresh < vmin && vmin < vmax && vmax < linthresh)
        return {vmin, vmax};
    const bool hasA = vmin < -linthresh;
    const bool hasC = vmax > linthresh;
    const bool hasB = (hasA && vmax > -linthresh) || (hasC && vmin < linthresh);
    auto logRange = [&](double lo, double hi) {
        return std::pair{std::floor(std::log(lo) / std::log(base)),
                         std::ceil(std::log(hi) / std::log(base))};
    };
    double aLo = 0, aHi = 0, cLo = 0, cHi = 0;
    // The 1 added to the magnitude keeps a limit that is itself a decade, because arange leaves
    // out its end. For a limit of -100 with threshold 1 in base 10, log10(101) rounds up to 3, so
    // the exponents 0, 1, 2 include 100.
    if (hasA)
        std::tie(aLo, aHi) = logRange(std::fabs(std::min(-linthresh, vmax)), std::fabs(vmin) + 1);
    if (hasC)
        std::tie(cLo, cHi) = logRange(std::max(linthresh, vmin), vmax + 1);
    double total = (aHi - aLo) + (cHi - cLo);
    if (hasB)
        total += 1;
    // One stride is shared by both logarithmic parts, so the two sides are thinned alike.
    const double stride = std::max(floordiv(total, double(m_numticks - 1)), 1.0);
    if (total / stride > double(kMaxTicks))
        return {};
    std::vector<double> decades;
    if (hasA) {
        std::vector<double> e = arange(aLo, aHi, stride);
        // Larger exponents lie further left on the negative side, so going backwards keeps the
        // list ascending: -100, -10, -1.
        for (size_t i = e.size(); i-- > 0;)
            decades.push_back(-1 * std::pow(base, e[i]));
    }
    if (hasB)
        decades.push_back(0.0);
    if (hasC)
        for (double e : arange(cLo, cHi, stride))
            decades.push_back(std::pow(base, e));
    if (m_subs.size() > 1 || m_subs[0] != 1.0) {
        std::vector<double> ticklocs;
        for (double d : decades) {
            // Zero is added once, since multiplying it by each entry of m_subs would only repeat
            // it.
            if (d == 0)
                ticklocs.push_back(d);
            else
                for (double s : m_subs)
                    ticklocs.push_back(s * d);
        }
        return ticklocs;
    }
    return decades;
}

std::pair<double, double> SymmetricalLogLocator::viewLimits(double vmin, double vmax) const
{
    if (vmax < vmin)
        std::swap(vmin, vmax);
    // The decade helpers mirror negative values, so -50 to 300 in base 10 becomes -100 to 1000.
    if (m_rc.roundNumbers) {
        vmin = decadeLessEqual(vmin, m_base);
        vmax = decadeGreaterEqual(vmax, m_base);
        if (vmin == vmax) {
            vmin = decadeLess(vmin, m_base);
            vmax = decadeGreater(vmax, m_base);
        }
    }
    return nonsingular(vmin, vmax);
}

// Categories sit at their indexes 0, 1, 2 and so on, whatever the view is.
std::vector<double> StrCategoryLocator::tickValues(double, double) const
{
    std::vector<double> locs;
    for (size_t i = 0; i < m_categories.size(); ++i)
        locs.push_back(double(i));
    return locs;
}

// ---- Formatters ----

std::vector<std::string> Formatter::formatTicks(const std::vector<double> &values)
{
    // Has to run before the loop: a formatter such as ScalarFormatter chooses one offset and
    // precision for the whole set, and a single value could not determine them.
    setLocs(values);
    std::vector<std::string> out;
    out.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out.push_back((*this)(values[i], int(i)));
    return out;
}

std::string Formatter::fixMinus(std::string s) const
{
    if (!m_rc.unicodeMinus)
        return s;
    std::string out;
    // The replacement for a hyphen takes three bytes, so a few spare bytes avoid regrowth in the
    // usual case.
    out.reserve(s.size() + 8);
    for (char c : s) {
        if (c == '-')
            out += "\xe2\x88\x92";
        else
            out += c;
    }
    return out;
}

std::string FixedFormatter::operator()(double, std::optional<int> pos) const
{
    // An absent, negative or too large position gives an empty label, so a short sequence may be
    // used with a longer tick list.
    if (!pos || *pos < 0 || size_t(*pos) >= m_seq.size())
        return {};
    return m_seq[size_t(*pos)];
}

std::string FormatStrFormatter::operator()(double x, std::optional<int>) const
{
    return percentFormat(m_fmt, Value(x));
}

std::string StrMethodFormatter::operator()(double x, std::optional<int> pos) const
{
    ValueDict kw;
    kw.set("x", Value(x));
    kw.set("pos", pos ? Value(*pos) : Value());
    return formatString(m_fmt, {}, kw);
}

ScalarFormatter::ScalarFormatter(std::optional<bool> useOffset, std::optional<bool> useMathText,
                                 const TickRc &rc)
{
    m_rc = rc;
    // An explicit argument wins over the setting in rc; an empty optional falls back to it.
    m_useOffset = useOffset.value_or(rc.useOffset);
    m_useMathText = useMathText.value_or(rc.useMathText);
    m_powerlimits = {rc.powerLimitLow, rc.powerLimitHigh};
}

void ScalarFormatter::setUseOffset(bool on)
{
    // Drops an earlier offset at once. If the option is on, the next setLocs computes a new one;
    // if off, zero stays.
    m_offset = 0;
    m_useOffset = on;
}

void ScalarFormatter::setOffsetValue(double offset)
{
    // Turning the automatic offset off keeps setLocs from overwriting the value given here.
    m_useOffset = false;
    m_offset = offset;
}

// Shows what is left after the shared offset and power of ten are taken out; getOffset names those
// parts. With no offset and an exponent of 4, 25000 is shown as 2.5. Needs setLocs first, as the
// format comes from there.
std::string ScalarFormatter::operator()(double x, std::optional<int>) const
{
    if (m_locs.empty())
        return {};
    double xp = (x - m_offset) / std::pow(10.0, m_orderOfMagnitude);
    // Rounding residue near zero would otherwise print as a negative zero.
    if (std::fabs(xp) < 1e-8)
        xp = 0;
    return fixMinus(percentFormat(m_format, Value(xp)));
}

// Writes a number as significand and exponent: 25000 gives e = 4 and s = 2.5, hence 2.5e4. Needs a
// nonzero value, because zero has no finite logarithm.
std::string ScalarFormatter::formatData(double value) const
{
    const int64_t e = int64_t(std::floor(std::log10(std::fabs(value))));
    // Python: value / 10**e, where 10**e is an exact int for e >= 0.
    const double s = pyround(value / std::pow(10.0, double(e)), 10);
    const std::string exponent = fixMinus(pctInt("%d", e));
    const std::string significand =
        fixMinus(pymod(s, 1.0) == 0 ? pctInt("%d", int64_t(s)) : pct("%1.10g", s));
    if (e == 0)
        return significand;
    if (m_useMathText) {
        const std::string exp = "10^{" + exponent + "}";
        // A significand of 1 is left out in math text, so 1000 reads as a bare power of ten.
        return s == 1 ? exp : significand + " \\times " + exp;
    }
    return significand + "e" + exponent;
}

// Describes what was removed from the labels, or gives an empty string if nothing was. An offset
// of 1000 with exponent -2 gives 1e-2+1e3 in plain text: multiply a label by the first part, then
// add the second.
std::string ScalarFormatter::getOffset() const
{
    if (m_locs.empty())
        return {};
    std::string s;
    if (m_orderOfMagnitude || m_offset) {
        std::string offsetStr, sciNotStr;
        if (m_offset) {
            offsetStr = formatData(m_offset);
            // A negative offset brings its own sign; a positive one needs the plus to read as an
            // addition.
            if (m_offset > 0)
                offsetStr = "+" + offsetStr;
        }
        if (m_orderOfMagnitude) {
            if (m_useMathText)
                sciNotStr = formatData(std::pow(10.0, m_orderOfMagnitude));
            else
                sciNotStr = pctInt("1e%d", m_orderOfMagnitude);
        }
        if (m_useMathText) {
            if (!sciNotStr.empty())
                sciNotStr = "\\times\\mathdefault{" + sciNotStr + "}";
            s = "$" + sciNotStr + "\\mathdefault{" + offsetStr + "}$";
        } else {
            s = sciNotStr + offsetStr;
        }
    }
    return fixMinus(s);
}

void ScalarFormatter::setLocs(const std::vector<double> &locs)
{
    m_locs = locs;
    if (!m_locs.empty()) {
        // The order matters: the magnitude depends on the offset, and the format on both.
        if (m_useOffset)
            computeOffset();
        setOrderOfMagnitude();
        setFormat();
    }
}

// Looks for leading digits shared by the visible ticks. For 10001 to 10005 the quotients first
// differ at p = 1, so oom is 1 and p is 10; 10005 / 10 gives 1000, and with a threshold of 4 that
// reaches 10^3, so the offset is 10000 and the labels are 1 to 5.
void ScalarFormatter::computeOffset()
{
    const double vmin = std::min(m_axis.viewMin, m_axis.viewMax);
    const double vmax = std::max(m_axis.viewMin, m_axis.viewMax);
    double lmin = HUGE_VAL, lmax = -HUGE_VAL;
    bool any = false;
    for (double l : m_locs)
        if (vmin <= l && l <= vmax) {
            lmin = std::min(lmin, l);
            lmax = std::max(lmax, l);
            any = true;
        }
    // No offset is used if no tick is visible, if they are all equal, or if they touch or span
    // zero, where no leading digits are shared.
    if (!any || lmin == lmax || (lmin <= 0 && 0 <= lmax)) {
        m_offset = 0;
        return;
    }
    double absMin = std::fabs(lmin), absMax = std::fabs(lmax);
    if (absMin > absMax)
        std::swap(absMin, absMax);
    const double sign = std::copysign(1.0, lmin);
    const double oomMax = std::ceil(std::log10(absMax));
    auto search = [&](auto differs) {
        for (double oom = oomMax; oom > oomMax - 700; oom -= 1)
            if (differs(std::pow(10.0, oom)))
                return 1 + oom;
        return oomMax;
    };
    // Handles a range that straddles a carry. For 9990 and 10010 the quotients already differ at
    // 10^4, which would hide the digits they nearly share. The second search asks for a difference
    // above 1, first met at p = 10 with 999 and 1001, so oom becomes 2.
    double oom = search([&](double p) { return floordiv(absMin, p) != floordiv(absMax, p); });
    if ((absMax - absMin) / std::pow(10.0, oom) <= 1e-2)
        oom = search([&](double p) { return floordiv(absMax, p) - floordiv(absMin, p) > 1; });
    const double p = std::pow(10.0, oom);
    const int n = m_rc.offsetThreshold - 1;
    // The offset is kept only if it saves enough digits: the quotient must have at least
    // offsetThreshold digits.
    m_offset = floordiv(absMax, p) >= std::pow(10.0, n) ? sign * floordiv(absMax, p) * p : 0;
}

void ScalarFormatter::setOrderOfMagnitude()
{
    if (!m_scientific) {
        m_orderOfMagnitude = 0;
        return;
    }
    // Equal nonzero limits act as a fixed exponent for the axis.
    if (m_powerlimits.first == m_powerlimits.second && m_powerlimits.first != 0) {
        m_orderOfMagnitude = m_powerlimits.first;
        return;
    }
    const double vmin = std::min(m_axis.viewMin, m_axis.viewMax);
    const double vmax = std::max(m_axis.viewMin, m_axis.viewMax);
    // Stays negative if no tick is in view, which tells that case apart from a visible tick at
    // zero.
    double val = -1;
    for (double l : m_locs)
        if (vmin <= l && l <= vmax)
            val = std::max(val, std::fabs(l));
    if (val < 0) {
        m_orderOfMagnitude = 0;
        return;
    }
    int oom;
    // Once an offset is removed, the labels are about as large as the view is wide, so the width
    // sets the exponent and not the tick values.
    if (m_offset)
        oom = int(std::floor(std::log10(vmax - vmin)));
    else
        oom = val == 0 ? 0 : int(std::floor(std::log10(val)));
    // Both limits are inclusive. With -5 and 6, ticks up to 25000 have magnitude 4 and stay plain,
    // while 1000000 has magnitude 6 and gets an exponent.
    if (oom <= m_powerlimits.first || oom >= m_powerlimits.second)
        m_orderOfMagnitude = oom;
    else
        m_orderOfMagnitude = 0;
}

// Finds the fewest decimals that still show the ticks faithfully, after offset and scale are
// removed. For 0, 0.5, 1, 1.5, 2 it starts at 3 decimals, finds 2 and 1 exact and 0 off by 0.5,
// and so settles on 1.
void ScalarFormatter::setFormat()
{
    std::vector<double> locs = m_locs;
    const bool few = m_locs.size() < 2;
    // A single tick has no range of its own, so the view limits are added to measure one. They are
    // removed again before the precision test, as they are not labelled.
    if (few) {
        locs.push_back(m_axis.viewMin);
        locs.push_back(m_axis.viewMax);
    }
    const double scale = std::pow(10.0, m_orderOfMagnitude);
    for (double &l : locs)
        l = (l - m_offset) / scale;
    double lo = HUGE_VAL, hi = -HUGE_VAL, maxAbs = 0;
    for (double l : locs) {
        lo = std::min(lo, l);
        hi = std::max(hi, l);
        maxAbs = std::max(maxAbs, std::fabs(l));
    }
    double locRange = hi - lo;
    // Keeps the logarithm below finite: if the values coincide, their magnitude is used, and if
    // they are also zero, 1.
    if (locRange == 0)
        locRange = maxAbs;
    if (locRange == 0)
        locRange = 1;
    if (few)
        locs.resize(locs.size() - 2);
    const int locRangeOom = int(std::floor(std::log10(locRange)));
    int sigfigs = std::max(0, 3 - locRangeOom);
    const double thresh = 1e-3 * std::pow(10.0, locRangeOom);
    while (sigfigs >= 0) {
        double worst = 0;
        for (double l : locs)
            worst = std::max(worst, std::fabs(l - npround(l, sigfigs)));
        if (worst < thresh)
            --sigfigs;
        else
            break;
    }
    // The loop ends one below the precision needed, at -1 when whole numbers are enough, so one is
    // added back.
    ++sigfigs;
    m_format = "%1." + std::to_string(sigfigs) + "f";
    if (m_useMathText)
        m_format = "$\\mathdefault{" + m_format + "}$";
}

std::string PercentFormatter::operator()(double x, std::optional<int>) const
{
    return fixMinus(formatPct(x, std::fabs(m_axis.viewMax - m_axis.viewMin)));
}

std::string PercentFormatter::formatPct(double x, double displayRange) const
{
    x = 100.0 * (x / m_xmax);
    int decimals;
    if (!m_decimals) {
        // Chooses decimals from the width of the view in percent: 100 percent gives ceil(2 - 2.3)
        // = 0 decimals, and 10 percent gives ceil(2 - 1.3) = 1. The result is held between 0 and
        // 5.
        const double scaled = 100.0 * (displayRange / m_xmax);
        if (scaled <= 0)
            decimals = 0;
        else
            decimals = std::clamp(int(std::ceil(2.0 - std::log10(2.0 * scaled))), 0, 5);
    } else {
        decimals = *m_decimals;
    }
    return formatValue(Value(x), "0." + std::to_string(decimals) + "f") + m_symbol;
}

namespace {
// The keys are the multiples of 3 from -24 to 24. formatEng must keep its exponent to these, since
// at() throws on a missing key.
const std::map<int, const char *> kEngPrefixes = {
    {-24, "y"},       {-21, "z"}, {-18, "a"}, {-15, "f"}, {-12, "p"}, {-9, "n"},
    {-6, "\xc2\xb5"}, {-3, "m"},  {0, ""},    {3, "k"},   {6, "M"},   {9, "G"},
    {12, "T"},        {15, "P"},  {18, "E"},  {21, "Z"},  {24, "Y"}};
}

std::string EngFormatter::operator()(double x, std::optional<int>) const
{
    std::string s = formatEng(x) + m_unit;
    // With neither prefix nor unit the text ends in the separator, which is cut off here.
    if (!m_sep.empty() && s.size() >= m_sep.size() &&
        s.compare(s.size() - m_sep.size(), m_sep.size(), m_sep) == 0)
        s.resize(s.size() - m_sep.size());
    return fixMinus(s);
}

std::string EngFormatter::formatEng(double num) const
{
    const std::string fmt = m_places ? "." + std::to_string(*m_places) + "f" : "g";
    double sign = 1;
    if (num < 0) {
        sign = -1;
        num = -num;
    }
    int pow10 = 0;
    if (num != 0 && std::isfinite(num))
        pow10 = int(std::clamp(std::floor(std::log10(num) / 3) * 3, -24.0, 24.0));
    else
        num = 0.0;
    pow10 = std::clamp(pow10, -24, 24);
    double mant = sign * num / std::pow(10.0, pow10);
    // Rounding can push the mantissa up to 1000. 999999.9 with one decimal would print as 1000.0
    // k, so it moves to the next prefix and becomes 1.0 M. The value is formatted first because
    // the overflow shows only after rounding.
    if (std::fabs(std::stod(formatValue(Value(mant), fmt))) >= 1000 && pow10 < 24) {
        mant /= 1000;
        pow10 += 3;
    }
    const std::string prefix = kEngPrefixes.at(pow10);
    const std::string m = formatValue(Value(mant), fmt);
    if (m_useMathText)
        return "$" + m + "$" + m_sep + prefix;
    return m + m_sep + prefix;
}

LogFormatter::LogFormatter(Style style, double base, bool labelOnlyBase,
                           std::optional<std::pair<double, double>> minorThresholds,
                           std::optional<double> linthresh)
    : m_style(style), m_base(base), m_labelOnlyBase(labelOnlyBase),
      m_minorThresholds(minorThresholds.value_or(std::pair{1.0, 0.4})), m_linthresh(linthresh)
{
}

const std::vector<std::string> &locatorNames()
{
    // The static local is built once and lives until the program ends, so the returned reference
    // stays valid.
    static const std::vector<std::string> names{
        "AutoLocator",           "LinearLocator", "MultipleLocator",    "MaxNLocator", "LogLocator",
        "SymmetricalLogLocator", "NullLocator",   "StrCategoryLocator", "FixedLocator"};
    return names;
}

const std::vector<std::string> &formatterNames()
{
    static const std::vector<std::string> names{"ScalarFormatter",         "NullFormatter",
                                                "StrMethodFormatter",      "EngFormatter",
                                                "PercentFormatter",        "StrCategoryFormatter",
                                                "LogFormatterSciNotation", "LogFormatterMathtext",
                                                "LogFormatterExponent",    "FuncFormatter",
                                                "FixedFormatter"};
    return names;
}

std::string LogFormatter::name() const
{
    switch (m_style) {
    case Style::Plain:
        return "LogFormatter";
    case Style::Exponent:
        return "LogFormatterExponent";
    case Style::Mathtext:
        return "LogFormatterMathtext";
    case Style::SciNotation:
        return "LogFormatterSciNotation";
    }
    return "LogFormatter";
}

// Decides which multiples of a decade get labels, judged by how many decades the view covers. The
// operators compare each tick's rounded coefficient with m_sublabels; without a list the
// coefficient does not filter.
void LogFormatter::setLocs(const std::vector<double> &locs)
{
    m_locs = locs;
    // An infinite threshold switches the filter off.
    if (std::isinf(m_minorThresholds.first)) {
        m_sublabels.reset();
        return;
    }
    const std::optional<double> linthresh = m_linthresh ? m_linthresh : m_axis.linthresh;
    double vmin = m_axis.viewMin, vmax = m_axis.viewMax;
    if (vmin > vmax)
        std::swap(vmin, vmax);
    // Without a linear region a view reaching zero has no finite count of decades, so only the
    // decades themselves are labelled.
    if (!linthresh && vmin <= 0) {
        m_sublabels = std::vector<double>{1};
        return;
    }
    const double b = m_base;
    double numdec = 0;
    // Only the parts beyond the threshold on either side count as decades; the linear region
    // between them adds nothing.
    if (linthresh) {
        if (vmin < -*linthresh)
            numdec += std::log(vmin / std::min(vmax, -*linthresh)) / std::log(b);
        if (vmax > *linthresh)
            numdec += std::log(vmax / std::max(vmin, *linthresh)) / std::log(b);
    } else {
        numdec = std::fabs(std::log(vmax) / std::log(b) - std::log(vmin) / std::log(b));
    }
    if (numdec > m_minorThresholds.first) {
        m_sublabels = std::vector<double>{1};
    } else if (numdec > m_minorThresholds.second) {
        // A middling range labels a spread of multiples. In base 10, six geometric points from 1
        // to 10 round to 1, 2, 3, 4, 6, 10; the set sorts them and drops duplicates, which small
        // bases can produce.
        std::vector<double> c = geomspace(1, b, size_t(int(b) / 2 + 1));
        std::set<double> s;
        for (double v : c)
            s.insert(std::nearbyint(v));
        m_sublabels = std::vector<double>(s.begin(), s.end());
    } else {
        m_sublabels = arange(1, b + 1, 1);
    }
}

std::string LogFormatter::numToString(double x, double vmin, double vmax) const
{
    // Prints a whole number under 10000 as it is, and otherwise uses more decimals the narrower
    // the view d is.
    auto pprint = [](double v, double d) {
        if (std::fabs(v) < 1e4 && v == std::trunc(v))
            return pctInt("%d", int64_t(v));
        const char *fmt = d < 1e-2   ? "%1.3e"
                          : d <= 1   ? "%1.3f"
                          : d <= 10  ? "%1.2f"
                          : d <= 1e5 ? "%1.1f"
                                     : "%1.1e";
        std::string s = pct(fmt, v);
        const size_t e = s.find('e');
        // The formats above all print a decimal point, so the zeros removed here are fractional
        // ones.
        auto strip = [](std::string t) {
            while (!t.empty() && t.back() == '0')
                t.pop_back();
            if (!t.empty() && t.back() == '.')
                t.pop_back();
            return t;
        };
        if (e != std::string::npos) {
            const std::string mantissa = strip(s.substr(0, e));
            // Going through an integer drops the plus sign and leading zeros: 1.200e-03 becomes
            // 1.2e-3.
            const int exponent = std::stoi(s.substr(e + 1));
            return exponent ? mantissa + "e" + std::to_string(exponent) : mantissa;
        }
        return strip(s);
    };
    if (m_style == Style::Exponent) {
        const double fx = std::log(x) / std::log(m_base);
        if (std::fabs(fx) > 10000 || std::fabs(fx) < 1)
            return pct("%1.0g", fx);
        const double fd = std::log(vmax - vmin) / std::log(m_base);
        return pprint(fx, fd);
    }
    // Outside 1 to 10000 one digit with an exponent is enough: 20000 gives 2e+04.
    if (x > 10000 || x < 1)
        return pct("%1.0e", x);
    return pprint(x, vmax - vmin);
}

// Splits x into a coefficient and a power of the base, then filters and formats it. In base 10,
// 300 has fx = 2.48, exponent 2 and coefficient 3; in scientific style that reads as 3 times 10 to
// the power 2. An empty string means the tick stays unlabelled.
std::string LogFormatter::mathtextLabel(double x) const
{
    if (x == 0)
        return "$\\mathdefault{0}$";
    const std::string sign = x < 0 ? "-" : "";
    x = std::fabs(x);
    const double b = m_base;
    double fx = std::log(x) / std::log(b);
    const bool isDecade = isCloseToInt(fx);
    const double exponent = isDecade ? pyround(fx) : std::floor(fx);
    // Rounded to a whole number, so that the exact comparison with m_sublabels can succeed.
    const double coeff = pyround(std::pow(b, fx - exponent));
    if (isDecade)
        fx = pyround(fx);
    if (m_labelOnlyBase && !isDecade)
        return {};
    if (m_sublabels &&
        std::find(m_sublabels->begin(), m_sublabels->end(), coeff) == m_sublabels->end())
        return {};
    const std::string base = pymod(b, 1.0) == 0.0 ? pctInt("%d", int64_t(b)) : Value(b).str();
    // Small exponents are written out as plain numbers: with a minimum of 2, the value 10 is shown
    // as 10 and not as a power.
    if (std::fabs(fx) < m_rc.minExponent)
        return "$\\mathdefault{" + sign + pct("%g", x) + "}$";
    if (!isDecade) {
        if (m_style == Style::SciNotation) {
            const double e = std::floor(fx);
            double c = std::pow(b, fx - e);
            // Rounding in the logarithms may leave 2.9999999999 where 3 is meant.
            if (isCloseToInt(c))
                c = pyround(c);
            return "$\\mathdefault{" + sign + pct("%g", c) + "\\times" + base + "^{" +
                   pctInt("%d", int64_t(e)) + "}}$";
        }
        return "$\\mathdefault{" + sign + base + "^{" + pct("%.2f", fx) + "}}$";
    }
    return "$\\mathdefault{" + sign + base + "^{" + pctInt("%d", int64_t(fx)) + "}}$";
}

std::string LogFormatter::operator()(double x, std::optional<int>) const
{
    if (m_style == Style::Mathtext || m_style == Style::SciNotation)
        return mathtextLabel(x);
    if (x == 0.0)
        return "0";
    x = std::fabs(x);
    const double b = m_base;
    const double fx = std::log(x) / std::log(b);
    const bool isDecade = isCloseToInt(fx);
    const double exponent = isDecade ? pyround(fx) : std::floor(fx);
    const double coeff = pyround(std::pow(b, fx - exponent));
    if (m_labelOnlyBase && !isDecade)
        return {};
    if (m_sublabels &&
        std::find(m_sublabels->begin(), m_sublabels->end(), coeff) == m_sublabels->end())
        return {};
    // Equal view limits would give numToString a width of zero and the logarithm of zero; widening
    // prevents both.
    const auto [vmin, vmax] = nonsingular(m_axis.viewMin, m_axis.viewMax, 0.05);
    return fixMinus(numToString(x, vmin, vmax));
}

std::string LogFormatter::formatData(double value) const
{
    // Works on a copy, so the restriction to decades can be lifted without changing this formatter
    // or its const promise.
    LogFormatter copy = *this;
    copy.m_labelOnlyBase = false;
    std::string s = copy(value);
    // cbook.strip_math: drop the $ and \mathdefault wrapping.
    if (s.size() >= 2 && s.front() == '$' && s.back() == '$') {
        // Strips math markup for plain display: the label for 1000 in base 10 ends up as 10^3.
        s = s.substr(1, s.size() - 2);
        const std::string md = "\\mathdefault";
        for (size_t p; (p = s.find(md)) != std::string::npos;)
            s.erase(p, md.size());
        std::string out;
        for (char c : s)
            if (c != '{' && c != '}')
                out += c;
        s = out;
    }
    return s;
}

std::string StrCategoryFormatter::operator()(double x, std::optional<int>) const
{
    // Accepts positions slightly off an index, so 1.9 finds category 2. Positions that round to an
    // index outside the list get an empty label.
    const double r = std::nearbyint(x);
    if (r < 0 || r >= double(m_categories.size()))
        return {};
    return m_categories[size_t(r)];
}

} // namespace orvane::plot
