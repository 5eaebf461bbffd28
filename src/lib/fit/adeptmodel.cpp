#include "lib/fit/adeptmodel.h"

#include <cmath>
#include <limits>

namespace orvane::fit {

double adeptStep(double t, double a, double mu, double tau)
{
    const double d = t - mu;
    // Before the step the term is 0. Forming H * S there would give inf * 0 = NaN more than
    // about 709 time constants before mu, and NaN residuals would wreck the fit of any level
    // longer than that; the step adds nothing before mu, so it is 0.
    if (d < 0)
        return 0.0;
    double s = 1.0 - std::exp((mu - t) / tau);
    if (std::isnan(s))
        s = 0.0;
    const double h = d > 0 ? 1.0 : d == 0 ? 0.5 : d;
    return a * h * s;
}

void adeptStepGradient(double t, double a, double mu, double tau, double grad[3])
{
    grad[0] = grad[1] = grad[2] = 0.0;
    const double d = t - mu;
    if (!(d >= 0))
        return;
    const double e = std::exp((mu - t) / tau);
    const double s = 1.0 - e;
    if (std::isnan(s))
        return;
    const double h = d > 0 ? 1.0 : 0.5;
    grad[0] = h * s;
    grad[1] = -h * a * e / tau;
    grad[2] = -h * a * e * (d / tau) / tau;
}

AdeptModel::AdeptModel(NanPolicy nanPolicy, std::string prefix)
    : Model(
          "AdeptModel", {"a", "mu", "tau"},
          [](std::span<const double> x, std::span<const double> p, std::span<double> out) {
              for (std::size_t i = 0; i < x.size(); ++i)
                  out[i] = adeptStep(x[i], p[0], p[1], p[2]);
          },
          prefix, {}, nanPolicy),
      m_prefix(std::move(prefix))
{
}

Parameters AdeptModel::guess(std::span<const double> data, double dt, double mu, double a) const
{
    (void)data;
    Parameters p;
    p.add(m_prefix + "a", a);
    p.add(m_prefix + "mu", mu);
    p.add(m_prefix + "tau", dt, true, 0.0);
    return p;
}

} // namespace orvane::fit
