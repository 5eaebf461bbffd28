#pragma once
// The two-state step-response fit of one event: open level b, a blockade of depth a entered
// at mu1 with time constant tau1 and left at mu2 with tau2, fitted by Levenberg-Marquardt.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::twostatefit {

// Unit step: 0 below zero, 0.5 at zero, 1 above; NaN stays NaN. A new array.
std::vector<double> heaviside(std::span<const double> x);

// a * (t1 + t2) + b with t1 = (exp((mu1 - t) / tau1) - 1) H(t - mu1) and
// t2 = (1 - exp((mu2 - t) / tau2)) H(t - mu2), NaN terms counted as 0.
std::vector<double> stepfittingFunc(std::span<const double> t, double tau1, double tau2, double mu1,
                                    double mu2, double a, double b);
// Writes the same curve into `out` (t.size() values) without allocating.
void stepfittingInto(std::span<const double> t, double tau1, double tau2, double mu1, double mu2,
                     double a, double b, std::span<double> out);
// The curve minus `data` into `out`, for times in ascending order: the values of
// stepfittingInto less data, bit for bit, with exponentials only where a term is neither
// exactly 0 nor exactly 1 (a few dozen samples about each step).
void stepfittingResidual(std::span<const double> t, double tau1, double tau2, double mu1,
                         double mu2, double a, double b, std::span<const double> data,
                         std::span<double> out);

// The parameters by name, as the residual reads them.
struct TwoStateParams {
    double tau1, tau2, mu1, mu2, a, b;
};
// Model minus data.
std::vector<double> objfunc(const TwoStateParams &params, std::span<const double> t,
                            std::span<const double> data);

std::vector<std::pair<double, double>> threadList(std::span<const double> l1,
                                                  std::span<const double> l2);
// Position + 1 of the last (eventEndIndex) or first (eventStartIndex) pair whose value lies
// below mu - 2 sigma (resp. mu - 2.75 sigma); -1 when none does.
int64_t eventEndIndex(std::span<const std::pair<double, double>> dat, double mu, double sigma);
int64_t eventStartIndex(std::span<const std::pair<double, double>> dat, double mu, double sigma);

struct Adept2Result {
    // False when the fit gave no row (fitted values or residuals that are not finite);
    // `message` says why and the other fields are empty. A fit stopped at its evaluation limit
    // gives the row of the values it stopped at, `message` saying so.
    bool converged = false;
    std::string message;
    std::array<double, 16> rs{}; // event row without "timediff"
    std::vector<double> s2;      // fitted curve over the window (sign-normalised)
    std::vector<double> s3;      // open / blocked / open levels over the window
    TwoStateParams fitted{};
    int nfev = 0;
};

// Fits the window `data` (baseline, event, baseline) from mu1 = estart dt,
// mu2 = (len - estart - eend) dt, a = deltaI, b = i0, tau1 = tau2 = dt, with tolerances 1e-7
// and at most 50000 evaluations. The fit sees sign(mean) x data; `data` is only read.
// Throws std::invalid_argument for an empty window.
Adept2Result fit_adept2(std::span<const double> data, double dt, double i0, double estart,
                        double eend, double deltaI, double inittime, double signalRMS,
                        double temp_base_std, double progressindex);

namespace detail {
// fit_adept2 with another evaluation limit.
Adept2Result fitWithin(int maxNfev, std::span<const double> data, double dt, double i0,
                       double estart, double eend, double deltaI, double inittime, double signalRMS,
                       double temp_base_std, double progressindex);
} // namespace detail

} // namespace orvane::twostatefit
