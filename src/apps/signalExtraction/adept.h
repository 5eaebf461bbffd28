#pragma once
// The multi-state step-response fit of one event: an open level b plus one exponential step
// per state, fitted as a composite of BaselineModel and AdeptModel by least squares.

#include "lib/fit/model.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::signalextraction {

// Unit step of each entry (0 below zero, 0.5 at zero, 1 above, NaN kept). A new array.
std::vector<double> heaviside(std::span<const double> x);

// b + sum_i a[i] H(t - mu[i]) (1 - exp((mu[i] - t) / tau[i])), each term 0 before its mu.
// Throws std::out_of_range when a sequence holds fewer than n entries.
std::vector<double> multiStateFunc(std::span<const double> t, std::span<const double> tau,
                                   std::span<const double> mu, std::span<const double> a, double b,
                                   std::size_t n);

// One row of the record: 12 fields as the description numbers them 1..12.
using AdeptRow = std::array<double, 12>;

struct AdeptOutcome {
    bool success = false;
    std::string message;      // why, when success is false; a fit stopped short says so
    std::vector<AdeptRow> rs; // event row, then one row per level
    std::vector<double> s2;   // fitted curve over the stretch (sign-normalised)
    std::vector<double> s3;   // copy of the stretch
};

class adept {
public:
    // `initguess`: step amplitudes and step times (unit of dt, from the stretch's first
    // sample); `inittime` the stretch's start in ms. The stretch is copied.
    adept(std::span<const double> data, double dt, double i0,
          std::array<std::vector<double>, 2> initguess, double inittime);

    // Fits the composite (xtol = ftol = 1e-7, at most 50000 evaluations) and records it,
    // converged or not (`message` then says so). Fewer than two states or non-finite fitted
    // values give success false with the reason.
    AdeptOutcome runfit();
    // The same with another evaluation limit.
    AdeptOutcome runfit(int maxNfev);
    // The alternative fit over a hand-built bounded parameter set.
    AdeptOutcome fit_adept();
    // Residual of the alternative fit: the curve of `params` minus `data`.
    std::vector<double> objfunc(const fit::Parameters &params, std::span<const double> t,
                                std::span<const double> data) const;

    // The object's state by its own names: the stretch (a copy), its sample interval, the
    // open-level guess, the start time in ms and the per-state guesses, the composite model
    // and its start parameters; `ts` and `result` once a fit ran (empty and none before).
    std::span<const double> data() const { return m_data; }
    double dt() const { return m_dt; }
    double i0() const { return m_i0; }
    double inittime() const { return m_inittime; }
    const std::array<std::vector<double>, 2> &initguess() const { return m_initguess; }
    std::size_t nStates() const { return m_nStates; }
    const fit::Model &model() const { return *m_model; }
    const fit::Parameters &parms() const { return m_parms; }
    const std::vector<double> &ts() const { return m_ts; }
    const std::optional<fit::Parameters> &result() const { return m_result; }

private:
    std::vector<double> m_data;
    double m_dt, m_i0, m_inittime;
    std::array<std::vector<double>, 2> m_initguess;
    std::size_t m_nStates;
    std::optional<fit::Model> m_model;
    fit::Parameters m_parms;
    std::vector<double> m_ts;
    std::optional<fit::Parameters> m_result;

    void buildmodel();
    std::vector<double> prepareFit(); // sign-turned stretch; sets m_ts
    AdeptOutcome recordevent() const;
};

} // namespace orvane::signalextraction
