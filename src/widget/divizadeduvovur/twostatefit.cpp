#include "widget/divizadeduvovur/twostatefit.h"

#include "lib/fit/leastsq.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::twostatefit {

namespace {

// Below this exp(x) < 2^-54, so 1 - exp(x) and exp(x) - 1 round to exactly 1 and -1: the
// term is known without the exponential, as it is for most samples of a window, which lie
// many time constants past a step.
constexpr double underflow = -38.0;

inline double leading(double t, double mu, double tau)
{
    // (exp((mu - t) / tau) - 1) * H(t - mu), NaN cleaned to 0.
    if (!(t > mu))
        return 0.0; // H is 0 (or 0.5 on a zero bracket, or NaN): the term is 0 either way
    const double x = (mu - t) / tau;
    if (x < underflow)
        return -1.0;
    const double v = std::exp(x) - 1.0;
    return std::isnan(v) ? 0.0 : v;
}

inline double trailing(double t, double mu, double tau)
{
    if (!(t > mu))
        return 0.0;
    const double x = (mu - t) / tau;
    if (x < underflow)
        return 1.0;
    const double v = 1.0 - std::exp(x);
    return std::isnan(v) ? 0.0 : v;
}

} // namespace

std::vector<double> heaviside(std::span<const double> x)
{
    std::vector<double> out(x.begin(), x.end());
    for (double &v : out)
        if (v < 0)
            v = 0.0;
        else if (v > 0)
            v = 1.0;
        else if (v == 0)
            v = 0.5;
    return out;
}

void stepfittingInto(std::span<const double> t, double tau1, double tau2, double mu1, double mu2,
                     double a, double b, std::span<double> out)
{
    for (std::size_t i = 0; i < t.size(); ++i)
        out[i] = a * (leading(t[i], mu1, tau1) + trailing(t[i], mu2, tau2)) + b;
}

namespace {

// First index of [lo, hi) where `holds` is true, for a test false and then true along it.
template <class Test> std::size_t firstTrue(std::size_t lo, std::size_t hi, const Test &holds)
{
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

void stepfittingResidual(std::span<const double> t, double tau1, double tau2, double mu1,
                         double mu2, double a, double b, std::span<const double> data,
                         std::span<double> out)
{
    const std::size_t n = t.size();
    const auto exact = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            out[i] = a * (leading(t[i], mu1, tau1) + trailing(t[i], mu2, tau2)) + b - data[i];
    };
    // With positive time constants and ascending times each term is 0 up to its step, then
    // follows the exponential, then stays at its limit: both tests below are monotone.
    if (!(tau1 > 0 && tau2 > 0)) {
        exact(0, n);
        return;
    }
    const auto after = [&](double mu) {
        return firstTrue(0, n, [&](std::size_t i) { return t[i] > mu; });
    };
    const auto settled = [&](std::size_t from, double mu, double tau) {
        return firstTrue(from, n, [&](std::size_t i) { return (mu - t[i]) / tau < underflow; });
    };
    const std::size_t l0 = after(mu1), l1 = settled(l0, mu1, tau1);
    const std::size_t r0 = after(mu2), r1 = settled(r0, mu2, tau2);
    std::size_t cuts[6] = {0, l0, l1, r0, r1, n};
    std::sort(cuts, cuts + 6);
    for (int c = 0; c < 5; ++c) {
        const std::size_t from = cuts[c], to = cuts[c + 1];
        if (from >= to)
            continue;
        const bool leadFlat = to <= l0 || from >= l1, trailFlat = to <= r0 || from >= r1;
        if (!leadFlat || !trailFlat) {
            exact(from, to);
            continue;
        }
        // The value leading() and trailing() give on the whole stretch.
        const double lead = from >= l1 ? -1.0 : 0.0, trail = from >= r1 ? 1.0 : 0.0;
        const double v = a * (lead + trail) + b;
        for (std::size_t i = from; i < to; ++i)
            out[i] = v - data[i];
    }
}

std::vector<double> stepfittingFunc(std::span<const double> t, double tau1, double tau2, double mu1,
                                    double mu2, double a, double b)
{
    std::vector<double> out(t.size());
    stepfittingInto(t, tau1, tau2, mu1, mu2, a, b, out);
    return out;
}

std::vector<double> objfunc(const TwoStateParams &p, std::span<const double> t,
                            std::span<const double> data)
{
    std::vector<double> out = stepfittingFunc(t, p.tau1, p.tau2, p.mu1, p.mu2, p.a, p.b);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] -= data[i];
    return out;
}

std::vector<std::pair<double, double>> threadList(std::span<const double> l1,
                                                  std::span<const double> l2)
{
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = 0; i < std::min(l1.size(), l2.size()); ++i)
        out.emplace_back(l1[i], l2[i]);
    return out;
}

int64_t eventEndIndex(std::span<const std::pair<double, double>> dat, double mu, double sigma)
{
    const double th = mu - 2.0 * sigma;
    for (std::size_t i = dat.size(); i-- > 0;)
        if (dat[i].first < th)
            return int64_t(dat[i].second) + 1;
    return -1;
}

int64_t eventStartIndex(std::span<const std::pair<double, double>> dat, double mu, double sigma)
{
    const double th = mu - 2.75 * sigma;
    for (const auto &p : dat)
        if (p.first < th)
            return int64_t(p.second) + 1;
    return -1;
}

Adept2Result fit_adept2(std::span<const double> data, double dt, double i0, double estart,
                        double eend, double deltaI, double inittime, double signalRMS,
                        double temp_base_std, double progressindex)
{
    return detail::fitWithin(50000, data, dt, i0, estart, eend, deltaI, inittime, signalRMS,
                             temp_base_std, progressindex);
}

Adept2Result detail::fitWithin(int maxNfev, std::span<const double> data, double dt, double i0,
                               double estart, double eend, double deltaI, double inittime,
                               double signalRMS, double temp_base_std, double progressindex)
{
    const std::size_t n = data.size();
    if (n == 0)
        throw std::invalid_argument("fit_adept2: the event window is empty");
    double mean = 0;
    for (double v : data)
        mean += v;
    mean /= double(n);
    const double polarity = std::isnan(mean) ? mean : double((mean > 0) - (mean < 0));
    std::vector<double> edat(n), ts(n);
    for (std::size_t i = 0; i < n; ++i) {
        edat[i] = polarity * data[i];
        ts[i] = double(i) * dt;
    }

    Adept2Result r;
    // The six parameters in the order the minimiser's vector holds them.
    std::vector<double> x0{estart * dt, (double(n) - estart - eend) * dt, deltaI, i0, dt, dt};
    int calls = 0;
    std::vector<double> last = x0; // the values of the latest evaluation, the refused one too
    const fit::ResidualFunction residual = [&](std::span<const double> p, std::span<double> out) {
        last.assign(p.begin(), p.end());
        if (++calls > maxNfev)
            return false;
        stepfittingResidual(ts, p[4], p[5], p[0], p[1], p[2], p[3], edat, out);
        return true;
    };
    fit::LeastsqOptions opt;
    opt.xtol = 1e-7;
    opt.ftol = 1e-7;
    opt.gtol = 0.0;
    opt.maxfev = 2 * maxNfev;
    opt.fastSums = true; // windows of hundreds of samples: the sums are most of a fit's time
    if (n < 6) {
        r.message = "the window holds " + std::to_string(n) +
                    " samples, fewer than the six "
                    "parameters";
        return r;
    }
    const fit::LeastsqResult fitres = fit::leastsq(residual, x0, int(n), opt);
    r.nfev = fitres.nfev;
    // A fit stopped at the evaluation limit still measures the event, from the values it was
    // evaluating when stopped; only values or residuals that are no numbers give no row.
    const std::vector<double> &p = fitres.userStopped ? last : fitres.x;
    r.fitted = {p[4], p[5], p[0], p[1], p[2], p[3]};
    if (fitres.userStopped)
        r.message = "no convergence within " + std::to_string(maxNfev) + " evaluations";
    else if (fitres.ier < 1 || fitres.ier > 4)
        r.message = "no convergence: " + fitres.mesg;
    for (double v : p)
        if (!std::isfinite(v)) {
            r.message = "the fit ended on values that are not finite";
            return r;
        }
    double sumsq = 0;
    for (double v : fitres.fvec)
        sumsq += v * v;
    if (!std::isfinite(sumsq)) {
        r.message = "the fit's residuals are not finite";
        return r;
    }
    const double mu1 = p[0], mu2 = p[1], a = p[2], b = p[3], tau1 = p[4], tau2 = p[5];
    const double open = b, blocked = b - a, resTime = mu2 - mu1;
    r.s2 = stepfittingFunc(ts, tau1, tau2, mu1, mu2, a, b);
    r.s3.assign(data.begin(), data.end());
    // Sample positions of the steps; bounds are clamped to the window instead of counting
    // from its end.
    const auto clampPos = [&](double v) -> int64_t {
        return std::clamp<int64_t>(int64_t(v), 0, int64_t(n));
    };
    const double t1d = std::trunc(mu1 / dt), t2d = std::trunc(mu2 / dt);
    const int64_t lo = clampPos(std::clamp(t1d + 1, -1.0, double(n))),
                  hi = clampPos(std::clamp(t2d + 1, -1.0, double(n)));
    for (int64_t i = 0; i < int64_t(n); ++i)
        r.s3[std::size_t(i)] = open;
    double charge = 0;
    for (int64_t i = lo; i < hi; ++i) {
        r.s3[std::size_t(i)] = blocked;
        charge += open - data[std::size_t(i)];
    }
    charge *= dt;
    r.rs = {open,
            temp_base_std,
            blocked,
            blocked / open,
            open - blocked,
            (open - blocked) / open,
            resTime * 1000.0,
            charge,
            signalRMS,
            mu1 * 1000.0 + inittime,
            tau1 * 1000.0,
            tau2 * 1000.0,
            progressindex,
            1.0,
            -1.0,
            0.0};
    r.converged = true;
    return r;
}

} // namespace orvane::twostatefit
