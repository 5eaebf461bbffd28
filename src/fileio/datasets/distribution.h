#pragma once

// Random samples of continuous distributions in their standard form (location 0, scale 1),
// drawn from the process-wide legacy stream as scipy.stats' rvs draws them from numpy's
// global state: the same seed gives the same sample.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace orvane::datasets {

// numpy's size argument: a number of variates n (the shape (n,)) or an array shape.
struct SampleSize {
    SampleSize(int64_t n) : shape{n} {}
    SampleSize(std::initializer_list<int64_t> dims) : shape(dims) {}
    explicit SampleSize(std::vector<int64_t> dims) : shape(std::move(dims)) {}
    std::vector<int64_t> shape;
};

// Variates in C order, laid out in `shape`.
struct Samples {
    std::vector<int64_t> shape;
    std::vector<double> values;
    size_t size() const { return values.size(); }
    bool empty() const { return values.empty(); }
    double operator[](size_t i) const { return values[i]; }
    bool operator==(const Samples &) const = default;
};

class DistributionData {
public:
    explicit DistributionData(SampleSize size) : size(std::move(size)) {}

    // More variates than this are refused before anything is allocated.
    static constexpr int64_t maxVariates = int64_t(1) << 27;

    // The 106 continuous distributions by name (each mapped to itself), alphabetical; only
    // the first fifteen, "alpha" to "dgamma", have a sampling operation.
    static const std::vector<std::pair<std::string, std::string>> &distributionlist();

    // Shape parameters outside a distribution's domain, negative dimensions and sizes past
    // maxVariates are refused with std::invalid_argument naming the parameter.
    Samples alpha(double a = 3.57) const;
    Samples anglit() const;
    Samples arcsine() const;
    Samples argus(double chi) const;
    Samples beta(double a, double b) const;
    Samples betaprime(double a, double b) const;
    Samples bradford(double c) const;
    Samples burr(double c, double d) const;
    Samples burr12(double c, double d) const;
    Samples cauchy() const;
    Samples chi(double df) const;
    Samples chi2(double df) const;
    Samples cosine() const;
    Samples crystalball(double beta, double m) const;
    Samples dgamma(double a) const;

    SampleSize size;
};

} // namespace orvane::datasets
