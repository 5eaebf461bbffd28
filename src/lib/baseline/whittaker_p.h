#pragma once

#include "lib/baseline/banded_p.h"
#include "lib/baseline/params_p.h"

namespace orvane::baseline {

// What every Whittaker-type fit starts from: the checked lam and difference order, the
// starting weights and the penalty lam * D^T D.
struct WhittakerSetup {
    double lam = 0;
    size_t diffOrder = 2;
    std::vector<double> weights;
    SymBanded penalty;
};
WhittakerSetup whittakerSetup(const Params &p, size_t n, const char *lamKey = "lam",
                              size_t minOrder = 1);

// Weight rules shared with the P-spline versions; each returns false ("exit early") when fewer
// than two residuals are negative.
void aslsWeights(std::span<const double> y, std::span<const double> z, double p,
                 std::vector<double> &w);
bool airplsWeights(std::span<const double> y, std::span<const double> z, int iteration,
                   bool normalize, std::vector<double> &w, double &residualL1);
bool arplsWeights(std::span<const double> y, std::span<const double> z, std::vector<double> &w);
bool drplsWeights(std::span<const double> y, std::span<const double> z, int iteration,
                  std::vector<double> &w);
bool iarplsWeights(std::span<const double> y, std::span<const double> z, int iteration,
                   std::vector<double> &w);
bool asplsWeights(std::span<const double> y, std::span<const double> z, double coef,
                  std::vector<double> &w, std::vector<double> &residual);
void psalsaWeights(std::span<const double> y, std::span<const double> z, double p, double k,
                   std::vector<double> &w);
void derpsalsaWeights(std::span<const double> y, std::span<const double> z, double p, double k,
                      std::span<const double> partial, std::vector<double> &w);
// The derivative-based weights of derpsalsa from the smoothed data.
std::vector<double> derpsalsaPartialWeights(std::span<const double> y, const Params &p);
// k of psalsa and derpsalsa: the given value or std(y) / 10.
double psalsaK(const Params &p, std::span<const double> y);

} // namespace orvane::baseline
