/*
 * Maps single values onto a scale and back without changing the object. A factory checks its
 * parameters, sets the kind and the fields that kind reads, and returns the finished object by
 * value; transform() and inverted() then switch on that kind. Both use the same derived fields, so
 * a formula changed in one must change in the other too.
 */
#include "lib/plot/transform.h"

#include <cmath>
#include <stdexcept>

namespace orvane::plot {

ScaleTransform ScaleTransform::linear()
{
    return {};
}

ScaleTransform ScaleTransform::log(double base, bool clipNonPositive)
{
    if (base <= 0 || base == 1)
        throw std::invalid_argument("The log base cannot be <= 0 or == 1");
    ScaleTransform t;
    t.m_kind = Kind::Log;
    t.m_base = base;
    t.m_clip = clipNonPositive;
    return t;
}

ScaleTransform ScaleTransform::symlog(double base, double linthresh, double linscale)
{
    if (base <= 1.0)
        throw std::invalid_argument("'base' must be larger than 1");
    if (linthresh <= 0.0)
        throw std::invalid_argument("'linthresh' must be positive");
    if (linscale <= 0.0)
        throw std::invalid_argument("'linscale' must be positive");
    ScaleTransform t;
    t.m_kind = Kind::SymLog;
    t.m_base = base;
    t.m_linthresh = linthresh;
    t.m_linscale = linscale;
    // Serves as the slope of the linear part and the offset of the logarithmic part, so the two
    // meet at linthresh without a step. Base 10 and linscale 1 give 1 / 0.9 = 1.111.
    t.m_linscaleAdj = linscale / (1.0 - 1.0 / base);
    t.m_logBase = std::log(base);
    return t;
}

ScaleTransform ScaleTransform::logit(bool clipNonPositive)
{
    ScaleTransform t;
    t.m_kind = Kind::Logit;
    t.m_clip = clipNonPositive;
    return t;
}

ScaleTransform ScaleTransform::function(std::function<double(double)> forward,
                                        std::function<double(double)> inverse)
{
    ScaleTransform t;
    t.m_kind = Kind::Function;
    t.m_forward = std::move(forward);
    t.m_inverse = std::move(inverse);
    return t;
}

double ScaleTransform::transform(double a) const
{
    switch (m_kind) {
    case Kind::Linear:
        return a;
    case Kind::Log: {
        double out;
        if (m_base == 10)
            out = std::log10(a);
        else if (m_base == 2)
            out = std::log2(a);
        else if (m_base == M_E)
            out = std::log(a);
        else
            out = std::log(a) / std::log(m_base);
        // Replaces the logarithm's -inf or NaN with a finite, very low value. A NaN input fails
        // the comparison and stays NaN.
        if (m_clip && a <= 0)
            return -1000;
        return out;
    }
    case Kind::SymLog: {
        const double absA = std::fabs(a);
        if (absA <= m_linthresh)
            return a * m_linscaleAdj;
        // With base 10, linthresh 2 and linscale 1, 20 becomes 2 * (1.111 + 1) = 4.222, while 2
        // gives 2.222 by either branch.
        const double sign = a > 0 ? 1.0 : -1.0;
        return sign * m_linthresh * (m_linscaleAdj + std::log(absA / m_linthresh) / m_logBase);
    }
    case Kind::Logit: {
        if (m_clip) {
            if (a <= 0)
                return -1000;
            if (a >= 1)
                return 1000;
        }
        return std::log10(a / (1 - a));
    }
    case Kind::Function:
        return m_forward(a);
    }
    return a;
}

double ScaleTransform::inverted(double a) const
{
    switch (m_kind) {
    case Kind::Linear:
        return a;
    case Kind::Log:
        // A value clipped to -1000 does not come back as it was: for base 10 the power underflows
        // to 0.
        return std::pow(m_base, a);
    case Kind::SymLog: {
        const double invlinthresh = m_linthresh * m_linscaleAdj;
        const double absA = std::fabs(a);
        if (absA <= invlinthresh)
            return a / m_linscaleAdj;
        const double sign = a > 0 ? 1.0 : -1.0;
        return sign * m_linthresh * std::pow(m_base, absA / m_linthresh - m_linscaleAdj);
    }
    case Kind::Logit:
        return 1.0 / (1.0 + std::pow(10.0, -a));
    case Kind::Function:
        return m_inverse(a);
    }
    return a;
}

} // namespace orvane::plot
