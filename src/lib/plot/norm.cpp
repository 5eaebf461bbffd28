/*
 * Maps data values to colour positions or colour indices. Each call runs prepare, which fills in
 * missing limits from the data and checks them, and then mapMany, which applies map to the values.
 * The limits found are stored in the norm, so mapping can change its state and later calls reuse
 * them. map reads the limits without testing them and therefore relies on prepare having run. The
 * subclasses differ mainly in how they find limits and in the curve they apply between them.
 */
#include "lib/plot/norm.h"

#include "lib/plot/check_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::plot {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

[[noreturn]] void invalid(const char *message)
{
    throw std::invalid_argument(message);
}

// numpy.interp over three increasing points, with -inf / +inf outside.
double interp3(double x, const double (&xp)[3], const double (&fp)[3])
{
    // NaN fails every comparison below, so it has to be caught before a segment is chosen.
    if (std::isnan(x))
        return kNaN;
    if (x < xp[0])
        return -HUGE_VAL;
    if (x > xp[2])
        return HUGE_VAL;
    // The last point is answered directly: if the upper two points coincide, its segment has no
    // width to interpolate over.
    if (x == xp[2])
        return fp[2];
    const int j = x >= xp[1] ? 1 : 0;
    const double dx = xp[j + 1] - xp[j];
    if (dx == 0)
        return fp[j];
    return fp[j] + (x - xp[j]) * (fp[j + 1] - fp[j]) / dx;
}

} // namespace

const std::vector<std::string> &normNames()
{
    static const std::vector<std::string> names{"Normalize",   "LogNorm",      "SymLogNorm",
                                                "PowerNorm",   "CenteredNorm", "TwoSlopeNorm",
                                                "BoundaryNorm"};
    return names;
}

// A Normalize without limits given 0, 5, 10 stores vmin 0 and vmax 10 and returns 0, 0.5, 1. Empty
// input returns before prepare and leaves the norm unscaled.
std::vector<double> Norm::operator()(std::span<const double> values, std::optional<bool> clip)
{
    std::vector<double> out(values.size());
    if (values.empty())
        return out;
    prepare(values);
    const bool c = clip.value_or(m_clip);
    // Limits stay unset when the data hold no finite value. Returning NaN here keeps map from
    // dereferencing an empty optional.
    if (!givesIndices() && !scaled()) {
        std::fill(out.begin(), out.end(), kNaN);
        return out;
    }
    mapMany(values, out.data(), c);
    return out;
}

void Norm::mapMany(std::span<const double> values, double *out, bool clip) const
{
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = map(values[i], clip);
}

// On an unscaled norm this one value supplies the missing limits, which then stay set for later
// calls.
double Norm::operator()(double value, std::optional<bool> clip)
{
    return (*this)(std::span<const double>(&value, 1), clip)[0];
}

double Norm::inverse(double value) const
{
    if (!scaled())
        invalid("Not invertible until both vmin and vmax are set");
    return *m_vmin + value * (*m_vmax - *m_vmin);
}

// The limits are cleared before the virtual autoscaleNone runs, so a subclass's own rule for
// choosing them applies. With no usable data they stay unset.
void Norm::autoscale(std::span<const double> values)
{
    m_vmin.reset();
    m_vmax.reset();
    autoscaleNone(values);
}

// A limit that is already set is kept, even if the data reach beyond it.
void Norm::autoscaleNone(std::span<const double> values)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    bool any = false;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        any = true;
    }
    if (!any)
        return;
    if (!m_vmin)
        m_vmin = lo;
    if (!m_vmax)
        m_vmax = hi;
}

void Norm::prepare(std::span<const double> values)
{
    if (!scaled())
        autoscaleNone(values);
}

// Scaling comes first so that a given limit is also checked against one taken from the data. The
// order matters to map, since std::clamp requires lo <= hi.
void Normalize::prepare(std::span<const double> values)
{
    Norm::prepare(values);
    if (scaled() && *m_vmin > *m_vmax)
        invalid("minvalue must be less than or equal to maxvalue");
}

double Normalize::map(double v, bool clip) const
{
    const double lo = *m_vmin, hi = *m_vmax;
    // Equal limits would divide by zero, so everything maps to 0.
    if (lo == hi)
        return 0.0;
    if (clip && !std::isnan(v))
        v = std::clamp(v, lo, hi);
    // Without clip, values outside the limits leave 0..1: with limits 0 and 10, 15 gives 1.5, or 1
    // when clipped.
    return (v - lo) / (hi - lo);
}

// Must stay in step with map, including the result for equal limits.
void Normalize::mapMany(std::span<const double> values, double *out, bool clip) const
{
    // map's arithmetic without a virtual call per value: a million-pixel image in a millisecond.
    const double lo = *m_vmin, hi = *m_vmax;
    const size_t n = values.size();
    if (lo == hi) {
        std::fill(out, out + n, 0.0);
        return;
    }
    const double span = hi - lo;
    if (clip) {
        for (size_t i = 0; i < n; ++i) {
            double v = values[i];
            if (!std::isnan(v))
                v = std::clamp(v, lo, hi);
            out[i] = (v - lo) / span;
        }
        return;
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = (values[i] - lo) / span;
}

// Values the transform cannot represent are dropped before the limits are sought. For a log scale,
// -1, 0, 1, 100 give limits 1 and 100.
void ScaleNorm::autoscaleNone(std::span<const double> values)
{
    std::vector<double> inDomain;
    for (double v : values)
        if (std::isfinite(m_trf.transform(v)))
            inDomain.push_back(v);
    Norm::autoscaleNone(inDomain);
}

void ScaleNorm::prepare(std::span<const double> values)
{
    Norm::prepare(values);
    if (!scaled())
        return;
    if (*m_vmin > *m_vmax)
        invalid("vmin must be less or equal to vmax");
    // Equal limits are let through because map returns 0 for them without using the transform.
    if (*m_vmin != *m_vmax &&
        !(std::isfinite(m_trf.transform(*m_vmin)) && std::isfinite(m_trf.transform(*m_vmax))))
        invalid("Invalid vmin or vmax");
}

double ScaleNorm::map(double v, bool clip) const
{
    const double lo = *m_vmin, hi = *m_vmax;
    if (lo == hi)
        return 0.0;
    if (clip && !std::isnan(v))
        v = std::clamp(v, lo, hi);
    // Interpolates linearly in transformed space: with log limits 1 and 100, the value 10 gives (1
    // - 0) / (2 - 0) = 0.5.
    const double t0 = m_trf.transform(lo), t1 = m_trf.transform(hi);
    const double t = (m_trf.transform(v) - t0) / (t1 - t0);
    return std::isfinite(t) ? t : kNaN;
}

// Repeats the limit checks because inverse does not go through prepare.
double ScaleNorm::inverse(double value) const
{
    if (!scaled())
        invalid("Not invertible until scaled");
    if (*m_vmin > *m_vmax)
        invalid("vmin must be less or equal to vmax");
    const double t0 = m_trf.transform(*m_vmin), t1 = m_trf.transform(*m_vmax);
    if (!std::isfinite(t0) || !std::isfinite(t1))
        invalid("Invalid vmin or vmax");
    return m_trf.inverted(value * (t1 - t0) + t0);
}

void PowerNorm::prepare(std::span<const double> values)
{
    autoscaleNone(values);
    if (scaled() && *m_vmin > *m_vmax)
        invalid("minvalue must be less than or equal to maxvalue");
}

double PowerNorm::map(double v, bool clip) const
{
    const double lo = *m_vmin, hi = *m_vmax;
    if (lo == hi)
        return 0.0;
    if (clip && !std::isnan(v))
        v = std::clamp(v, lo, hi);
    // Values below vmin are raised to it, since a negative base with a fractional exponent would
    // give NaN. With gamma 0.5 and limits 0 and 4, the value 1 gives 1 / 2 = 0.5.
    double r = v - lo;
    if (r < 0)
        r = 0;
    return std::pow(r, m_gamma) / std::pow(hi - lo, m_gamma);
}

double PowerNorm::inverse(double value) const
{
    if (!scaled())
        invalid("Not invertible until scaled");
    return std::pow(value, 1.0 / m_gamma) * (*m_vmax - *m_vmin) + *m_vmin;
}

TwoSlopeNorm::TwoSlopeNorm(double vcenter, std::optional<double> vmin, std::optional<double> vmax)
    : Norm(vmin, vmax, false), m_vcenter(vcenter)
{
    // Equality is refused here, whereas prepare accepts it, because autoscaling may place a limit
    // exactly on the centre.
    if ((vmax && vcenter >= *vmax) || (vmin && vcenter <= *vmin))
        invalid("vmin, vcenter, and vmax must be in ascending order");
}

// Limits on the wrong side of the centre are pulled onto it. Data from 2 to 8 with centre 0 give
// limits 0 and 8, so 2 maps to 0.625.
void TwoSlopeNorm::autoscaleNone(std::span<const double> values)
{
    Norm::autoscaleNone(values);
    if (m_vmin && *m_vmin > m_vcenter)
        m_vmin = m_vcenter;
    if (m_vmax && *m_vmax < m_vcenter)
        m_vmax = m_vcenter;
}

void TwoSlopeNorm::prepare(std::span<const double> values)
{
    autoscaleNone(values);
    if (scaled() && !(*m_vmin <= m_vcenter && m_vcenter <= *m_vmax))
        invalid("vmin, vcenter, vmax must increase monotonically");
}

// The clip argument is ignored, and values outside the limits become -inf or +inf. With limits 0
// and 5 and centre 1, the value 3 gives 0.5 + 2 * 0.5 / 4 = 0.75.
double TwoSlopeNorm::map(double v, bool) const
{
    return interp3(v, {*m_vmin, m_vcenter, *m_vmax}, {0.0, 0.5, 1.0});
}

double TwoSlopeNorm::inverse(double value) const
{
    if (!scaled())
        invalid("Not invertible until both vmin and vmax are set");
    return interp3(value, {0.0, 0.5, 1.0}, {*m_vmin, m_vcenter, *m_vmax});
}

CenteredNorm::CenteredNorm(double vcenter, std::optional<double> halfrange, bool clip)
    : Normalize({}, {}, clip), m_vcenter(vcenter)
{
    setHalfrange(halfrange);
}

void CenteredNorm::setVminVmax()
{
    m_vmax = m_vcenter + *m_halfrange;
    m_vmin = m_vcenter - *m_halfrange;
}

// Once limits exist, the half range is recomputed to keep covering them. Moving the centre from 0
// to 1 with limits -2 and 2 gives half range 3 and limits -2 and 4.
void CenteredNorm::setVcenter(double v)
{
    m_vcenter = v;
    if (m_vmax) {
        m_halfrange = std::max(m_vcenter - m_vmin.value_or(m_vcenter), *m_vmax - m_vcenter);
        setVminVmax();
    }
}

// Passing nothing clears the limits too, so the next mapping autoscales. A given half range only
// takes effect on the limits in prepare.
void CenteredNorm::setHalfrange(std::optional<double> h)
{
    if (!h) {
        m_halfrange.reset();
        m_vmin.reset();
        m_vmax.reset();
    } else {
        m_halfrange = std::fabs(*h);
    }
}

// The larger distance from the centre wins: data from -1 to 3 around 0 give limits -3 and 3.
// Unlike Norm::autoscale, data without finite values leave the old limits in place.
void CenteredNorm::autoscale(std::span<const double> values)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    bool any = false;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        any = true;
    }
    if (!any)
        return;
    m_halfrange = std::max(m_vcenter - lo, hi - m_vcenter);
    setVminVmax();
}

void CenteredNorm::autoscaleNone(std::span<const double> values)
{
    if (!m_halfrange && !values.empty())
        autoscale(values);
}

void CenteredNorm::prepare(std::span<const double> values)
{
    // A known half range determines the limits. Otherwise Normalize::prepare reaches this class's
    // autoscaleNone through the virtual call.
    if (m_halfrange)
        setVminVmax();
    Normalize::prepare(values);
}

// Boundaries must be in ascending order, because map searches them by bisection. Four boundaries
// make 3 regions, or 5 with Extend::Both, and extending at the lower end shifts the inner bins up
// by one.
BoundaryNorm::BoundaryNorm(std::vector<double> boundaries, int ncolors, bool clip, Extend extend)
    : Norm({}, {}, clip), m_boundaries(std::move(boundaries)), m_ncmap(ncolors), m_extend(extend)
{
    if (clip && extend != Extend::Neither)
        invalid("'clip=True' is not compatible with 'extend'");
    if (m_boundaries.size() < 2)
        invalid("You must provide at least 2 boundaries (1 region)");
    m_vmin = m_boundaries.front();
    m_vmax = m_boundaries.back();
    m_nRegions = int(m_boundaries.size()) - 1;
    if (extend == Extend::Min || extend == Extend::Both) {
        ++m_nRegions;
        m_offset = 1;
    }
    if (extend == Extend::Max || extend == Extend::Both)
        ++m_nRegions;
    if (m_nRegions > m_ncmap)
        throw std::invalid_argument(
            "There are " + std::to_string(m_nRegions) +
            " color bins including extensions, but ncolors = " + std::to_string(m_ncmap) +
            "; ncolors must equal or exceed the number of bins");
}

double BoundaryNorm::map(double v, bool clip) const
{
    if (std::isnan(v))
        return kNaN;
    const double lo = *m_vmin, hi = *m_vmax;
    int maxCol = m_ncmap;
    if (clip) {
        v = std::clamp(v, lo, hi);
        maxCol = m_ncmap - 1;
    }
    // numpy.digitize on increasing bins: the index of the first boundary above v.
    int64_t i = int64_t(std::upper_bound(m_boundaries.begin(), m_boundaries.end(), v) -
                        m_boundaries.begin()) -
                1 + m_offset;
    if (m_ncmap > m_nRegions) {
        // A single region takes the middle colour, which also avoids dividing by m_nRegions - 1 =
        // 0 below.
        if (m_nRegions == 1) {
            if (i == 0)
                i = (m_ncmap - 1) / 2;
        } else {
            // Spreads the bins over all the colours. With boundaries 0, 1, 2, 3 and 256 colours,
            // 1.5 falls in bin 1 and gives 255 / 2 * 1 = 127.5, truncated to 127.
            i = int64_t(double(m_ncmap - 1) / double(m_nRegions - 1) * double(i));
        }
    }
    // Out-of-range values override the bin found above: -1 below, and at or above the last
    // boundary m_ncmap, or the last colour m_ncmap - 1 when clipping.
    if (v < lo)
        return -1;
    if (v >= hi)
        return maxCol;
    return double(int16_t(i));
}

double BoundaryNorm::inverse(double) const
{
    invalid("BoundaryNorm is not invertible");
}

BoundaryNorm::Extend parseExtend(const std::string &text)
{
    if (text == "neither")
        return BoundaryNorm::Extend::Neither;
    if (text == "min")
        return BoundaryNorm::Extend::Min;
    if (text == "max")
        return BoundaryNorm::Extend::Max;
    if (text == "both")
        return BoundaryNorm::Extend::Both;
    // Nothing is returned after this call, so the function depends on notInList throwing.
    notInList(text, "extend", {"neither", "both", "min", "max"});
}

} // namespace orvane::plot
