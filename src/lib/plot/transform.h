#pragma once

#include <functional>
#include <string>

namespace orvane::plot {

// The one-dimensional transforms behind matplotlib's scales and scale norms: linear, log
// (any base; non-positive values masked to NaN or clipped to -1000), symlog, logit and a
// user function pair. Values outside a transform's domain come out NaN (masked).
class ScaleTransform {
public:
    enum class Kind { Linear, Log, SymLog, Logit, Function };

    static ScaleTransform linear();
    // Throws std::invalid_argument for base <= 0 or base == 1.
    static ScaleTransform log(double base = 10, bool clipNonPositive = true);
    // Throws for base <= 1, linthresh <= 0 or linscale <= 0.
    static ScaleTransform symlog(double base = 10, double linthresh = 2, double linscale = 1);
    static ScaleTransform logit(bool clipNonPositive = false);
    static ScaleTransform function(std::function<double(double)> forward,
                                   std::function<double(double)> inverse);

    Kind kind() const { return m_kind; }
    double base() const { return m_base; }
    double linthresh() const { return m_linthresh; }
    double linscale() const { return m_linscale; }
    bool clipsNonPositive() const { return m_clip; }

    double transform(double v) const;
    double inverted(double v) const;

private:
    Kind m_kind = Kind::Linear;
    double m_base = 10, m_linthresh = 2, m_linscale = 1, m_linscaleAdj = 0, m_logBase = 0;
    bool m_clip = false;
    std::function<double(double)> m_forward, m_inverse;
};

} // namespace orvane::plot
