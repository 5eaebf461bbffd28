#pragma once

// Random samples of continuous distributions in their standard form (location 0, scale 1),
// drawn from the process-wide legacy stream as scipy.stats' rvs draws them from numpy's
// global state: the same seed gives the same sample.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvane::datasets {

class DistributionData {
public:
    explicit DistributionData(int64_t size) : size(size) {}

    // The 106 continuous distributions by name (each mapped to itself), alphabetical; only
    // the first fifteen, "alpha" to "dgamma", have a sampling operation.
    static const std::vector<std::pair<std::string, std::string>> &distributionlist();

    // Shape parameters outside a distribution's domain are refused with std::invalid_argument
    // naming the distribution and the parameter.
    std::vector<double> alpha(double a = 3.57) const;
    std::vector<double> anglit() const;
    std::vector<double> arcsine() const;
    std::vector<double> argus(double chi) const;
    std::vector<double> beta(double a, double b) const;
    std::vector<double> betaprime(double a, double b) const;
    std::vector<double> bradford(double c) const;
    std::vector<double> burr(double c, double d) const;
    std::vector<double> burr12(double c, double d) const;
    std::vector<double> cauchy() const;
    std::vector<double> chi(double df) const;
    std::vector<double> chi2(double df) const;
    std::vector<double> cosine() const;
    std::vector<double> crystalball(double beta, double m) const;
    std::vector<double> dgamma(double a) const;

    int64_t size;
};

} // namespace orvane::datasets
