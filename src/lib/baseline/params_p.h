#pragma once

#include "lib/baseline/baseline.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::baseline {

// A method's parameters: its declared defaults overlaid with the caller's keyword values.
// Every accessor checks the type and names method and parameter in its Error.
class Params {
public:
    Params(std::string_view method, const ValueDict &kwargs);

    std::string_view method() const { return m_method; }
    bool isNone(std::string_view key) const;
    double number(std::string_view key) const;
    int64_t integer(std::string_view key) const;
    bool flag(std::string_view key) const;
    std::string text(std::string_view key) const;
    // A list of numbers or a float64 array of length n; nullopt when none.
    std::optional<std::vector<double>> array(std::string_view key, size_t n) const;
    // One number, or a list of numbers or a float64 array of any length; nullopt when none.
    std::optional<std::vector<double>> numbers(std::string_view key) const;
    // A nested keyword dictionary (pad_kwargs, window_kwargs, ...), empty when none; holds the
    // undeclared keys as well for a method that takes **kwargs.
    ValueDict dict(std::string_view key) const;

    // Range checks: value > 0, >= 0, within [lo, hi].
    double positive(std::string_view key) const;
    double nonNegative(std::string_view key) const;
    int64_t integerAtLeast(std::string_view key, int64_t lo) const;
    double within(std::string_view key, double lo, double hi) const;

    [[noreturn]] void fail(std::string_view key, const std::string &what) const;

private:
    const Value &get(std::string_view key) const;
    std::optional<std::vector<double>> array(std::string_view key, size_t n,
                                             bool checkLength) const;
    std::string m_method;
    ValueDict m_values;
    ValueDict m_extra;
};

// Checks the samples and x values a method is given; returns x (linspace(-1, 1) when empty).
std::vector<double> checkedX(std::string_view method, std::span<const double> y,
                             std::span<const double> x);
// The checks of checkedX alone, for the methods that do not use the x values.
void checkX(std::string_view method, std::span<const double> y, std::span<const double> x);

} // namespace orvane::baseline

namespace orvane::baseline {

// A float64 array value for the extra results.
Value arrayValue(std::span<const double> v);
// norm(new - old) / max(norm(old), eps), the convergence measure of the iterative methods.
double relativeDifference(std::span<const double> oldv, std::span<const double> newv);
// Sample standard deviation (ddof as numpy), never 0: a zero spread becomes the smallest
// normal double so that weights stay finite.
double safeStd(std::span<const double> v, int ddof);
double mean(std::span<const double> v);
// A fit with its "weights" and "tol_history".
Fit fitWithHistory(std::vector<double> baseline, std::span<const double> weights,
                   std::span<const double> history);
// Quantile-regression weights prior * (q above the fit, 1 - q below) / sqrt(r^2 + eps); without
// eps, a millionth of the fit's largest magnitude, squared, keeps them finite where r vanishes.
void quantileWeights(std::span<const double> y, std::span<const double> z, double q,
                     std::optional<double> eps, std::span<const double> prior,
                     std::vector<double> &w);

} // namespace orvane::baseline
