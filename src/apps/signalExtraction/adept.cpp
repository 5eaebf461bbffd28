/*
 * Fits a baseline plus a series of steps to a stretch of samples and turns the fitted steps into
 * event rows. The constructor builds the combined model and its start values, one step per guessed
 * time. runfit() fits that model, while fit_adept() minimises the residuals of objfunc() within
 * bounds of its own. Both call prepareFit() first, which fills the time axis m_ts, and store the
 * fitted values in m_result; recordevent() reads both, so it has to come after a fit.
 */
#include "apps/signalExtraction/adept.h"

#include "lib/fit/adeptmodel.h"
#include "lib/fit/baselinemodel.h"
#include "lib/fit/minimizer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace orvane::signalextraction {

namespace {

std::string name(const char *format, std::size_t i)
{
    // Replaces the first "{}" only: name("s{}_mu", 2) gives "s2_mu". A format without "{}" makes
    // replace() throw std::out_of_range.
    std::string s(format);
    return s.replace(s.find("{}"), 2, std::to_string(i));
}

} // namespace

std::vector<double> heaviside(std::span<const double> x)
{
    std::vector<double> out(x.begin(), x.end());
    // Not-a-number fails all three tests and is passed through; -2, 0 and 3 become 0, 0.5 and 1.
    for (double &v : out)
        v = v < 0 ? 0.0 : v > 0 ? 1.0 : v == 0 ? 0.5 : v;
    return out;
}

std::vector<double> multiStateFunc(std::span<const double> t, std::span<const double> tau,
                                   std::span<const double> mu, std::span<const double> a, double b,
                                   std::size_t n)
{
    // The spans may be longer than n, in which case the extra entries are ignored; shorter ones
    // would be read past their end below.
    if (tau.size() < n || mu.size() < n || a.size() < n)
        throw std::out_of_range("multiStateFunc: fewer parameters than states");
    std::vector<double> out(t.size(), b);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < t.size(); ++k)
            out[k] += fit::adeptStep(t[k], a[i], mu[i], tau[i]);
    return out;
}

adept::adept(std::span<const double> data, double dt, double i0,
             std::array<std::vector<double>, 2> initguess, double inittime)
    : m_data(data.begin(), data.end()), m_dt(dt), m_i0(i0), m_inittime(inittime),
      m_initguess(std::move(initguess)), m_nStates(m_initguess[1].size())
{
    // The number of step times sets the number of states, so surplus amplitudes are ignored.
    if (m_initguess[0].size() < m_nStates)
        throw std::invalid_argument("adept: fewer amplitude guesses than step times");
    buildmodel();
}

void adept::buildmodel()
{
    fit::BaselineModel base(fit::NanPolicy::Propagate);
    m_parms = base.guess(m_i0);
    fit::Model model = base;
    for (std::size_t i = 0; i < m_nStates; ++i) {
        // The prefix keeps the parameters of the steps apart in the combined set. recordevent()
        // looks them up under the same names, such as "s0_a" and "s1_mu", so the prefix and those
        // lookups have to change together.
        fit::AdeptModel step(fit::NanPolicy::Propagate, name("s{}_", i));
        m_parms += step.guess(m_data, m_dt, m_initguess[1][i], m_initguess[0][i]);
        model = model + step;
    }
    m_model = std::move(model);
}

std::vector<double> adept::prepareFit()
{
    const double mean = std::accumulate(m_data.begin(), m_data.end(), 0.0) / double(m_data.size());
    // The sign of the mean, -1, 0 or 1, turns a mostly negative stretch positive for the fit:
    // samples around -80 become values around 80. A mean that is not-a-number stays so and spreads
    // to all of edat.
    const double polarity = std::isnan(mean) ? mean : double((mean > 0) - (mean < 0));
    std::vector<double> edat(m_data.size());
    m_ts.resize(m_data.size());
    for (std::size_t k = 0; k < m_data.size(); ++k) {
        edat[k] = polarity * m_data[k];
        m_ts[k] = double(k) * m_dt;
    }
    return edat;
}

AdeptOutcome adept::runfit()
{
    return runfit(50000);
}

AdeptOutcome adept::runfit(int maxNfev)
{
    if (m_data.empty())
        throw std::invalid_argument("adept: the stretch is empty");
    const auto edat = prepareFit();
    fit::ModelFitOptions o;
    o.fit.xtol = 1e-7;
    o.fit.ftol = 1e-7;
    o.fit.maxNfev = maxNfev;
    // The outcome is recorded as it comes: a fit stopped at the evaluation limit measures the
    // event from the values it was evaluating then.
    const fit::ModelResult r = m_model->fit(edat, m_parms, m_ts, o);
    // m_parms keeps the start values, so another call starts from the guesses again and not from
    // this result.
    m_result = r.params;
    AdeptOutcome out = recordevent();
    // An unconverged fit keeps its rows and success = true and is told apart by the message alone.
    // A failure from recordevent() keeps its own message.
    if (out.success && (r.aborted || !r.success))
        out.message = "no convergence: " + r.message;
    return out;
}

AdeptOutcome adept::fit_adept()
{
    if (m_data.empty())
        throw std::invalid_argument("adept: the stretch is empty");
    const auto edat = prepareFit();
    const auto [lo, hi] = std::minmax_element(m_data.begin(), m_data.end());
    // These limits bound the search: amplitudes within plus or minus the peak-to-peak range, step
    // times within the stretch, time constants from one sample interval up to its length. For 1000
    // samples between 20 and 100 at dt = 0.001, that is -80..80, 0..1 and 0.001..1.
    const double maxstagp = *hi - *lo, span = double(m_data.size()) * m_dt;
    fit::Parameters params;
    for (std::size_t i = 0; i < m_nStates; ++i) {
        params.add(name("s{}_a", i), m_initguess[0][i], true, -maxstagp, maxstagp);
        params.add(name("s{}_mu", i), m_initguess[1][i], true, 0.0, span);
        params.add(name("s{}_tau", i), m_dt, true, m_dt, span);
    }
    params.add("b", m_i0);
    fit::FitOptions fo;
    fo.xtol = 1e-7;
    fo.ftol = 1e-7;
    fo.maxNfev = 50000;
    fit::Minimizer mini(
        [&](const fit::Parameters &p, std::span<double> out) {
            const auto r = objfunc(p, m_ts, edat);
            std::copy(r.begin(), r.end(), out.begin());
        },
        params, int(edat.size()), fit::NanPolicy::Omit);
    const auto r = mini.minimize("leastsq", fo);
    // Unlike runfit(), an unconverged fit here returns no rows and leaves m_result as it was.
    if (!r.success) {
        AdeptOutcome out;
        out.message = "no convergence: " + r.message;
        return out;
    }
    m_result = r.params;
    return recordevent();
}

std::vector<double> adept::objfunc(const fit::Parameters &params, std::span<const double> t,
                                   std::span<const double> data) const
{
    const double b = params.value("b");
    std::vector<double> tau, a, mu;
    for (std::size_t i = 0; i < m_nStates; ++i) {
        tau.push_back(params.value(name("s{}_tau", i)));
        a.push_back(params.value(name("s{}_a", i)));
        mu.push_back(params.value(name("s{}_mu", i)));
    }
    auto out = multiStateFunc(t, tau, mu, a, b, m_nStates);
    // The residual is model minus data, one per sample, matching the count given to the minimizer.
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] -= data[k];
    return out;
}

AdeptOutcome adept::recordevent() const
{
    AdeptOutcome out;
    // A level lies between two consecutive steps, so one step gives none, and the mean depth below
    // would divide by n - 1 = 0.
    if (m_nStates < 2) {
        out.message = "eInvalidStates";
        return out;
    }
    try {
        const fit::Parameters &p = *m_result;
        const std::size_t n = m_nStates;
        const double b = p.value("b");
        std::vector<double> step, delay, rc;
        for (std::size_t i = 0; i < n; ++i) {
            step.push_back(p.value(name("s{}_a", i)));
            delay.push_back(p.value(name("s{}_mu", i)));
            rc.push_back(p.value(name("s{}_tau", i)));
        }
        for (double v : step)
            if (!std::isfinite(v))
                throw std::runtime_error("fitted values are not finite");
        std::vector<double> depth, blocked, resTime;
        double cum = 0;
        // Adds up the steps to get the level after each one, relative to b. With b = 100 and steps
        // -40, -20 and 60, the depths are 0.6 and 0.4 and the blocked levels 60 and 40. The last
        // step only ends the event, so it has no level of its own.
        for (std::size_t j = 0; j + 1 < n; ++j) {
            cum += step[j];
            depth.push_back(1.0 + cum / b);
            blocked.push_back(b * depth.back());
            resTime.push_back(delay[j + 1] - delay[j]);
        }
        const double start = p.value("s0_mu"), end = delay[n - 1];
        const double meanStep = std::accumulate(step.begin(), step.end(), 0.0) / double(n);
        const double meanDepth = std::accumulate(depth.begin(), depth.end(), 0.0) / double(n - 1);
        // The event as a whole: r is its mean level over b, so field 3 is 1 - r; it starts at
        // the first step, in ms like the level rows.
        const double r = meanDepth;
        out.rs.push_back({b, meanStep, 1.0 - r, meanDepth, r, end - start, rc[0], rc[n - 1], 0.0,
                          start * 1000.0 + m_inittime, double(n), -1.0});
        // One row per level follows the event row. The last field holds the level's index from 0,
        // where the event row has -1. A delay of 0.002 with m_inittime = 500 gives a start of 502.
        for (std::size_t i = 0; i + 1 < n; ++i)
            out.rs.push_back({b, blocked[i], depth[i], b - blocked[i], (b - blocked[i]) / b,
                              resTime[i], rc[i], rc[i + 1], 0.0, delay[i] * 1000.0 + m_inittime,
                              double(n), double(i)});
        out.s2 = multiStateFunc(m_ts, rc, delay, step, b, n);
        out.s3 = m_data;
        out.success = true;
    } catch (const std::exception &e) {
        // The raw samples stand in for the fitted curve, so s2 and s3 are filled on this path too.
        out.success = false;
        out.message = e.what();
        out.s2 = m_data;
        out.s3 = m_data;
    }
    return out;
}

} // namespace orvane::signalextraction
