#pragma once

#include "lib/fit/model.h"

#include <span>

namespace orvane::fit {

// One exponential step of the multi-state event fit:
// value(t) = a * H(t - mu) * (1 - exp((mu - t) / tau)), the bracket's NaN counted as 0, H the
// unit step with H(0) = 0.5, and exactly 0 before mu. Parameters a, mu, tau (with the prefix).
class AdeptModel : public Model {
public:
    explicit AdeptModel(NanPolicy nanPolicy = NanPolicy::Propagate, std::string prefix = {});
    // a and mu as given; tau starts at one sample interval and is kept positive (a time
    // constant below zero would make the step grow without bound).
    Parameters guess(std::span<const double> data, double dt, double mu, double a) const;

private:
    std::string m_prefix;
};

// The step term at one time, as the model evaluates it.
double adeptStep(double t, double a, double mu, double tau);
// Its derivatives by a, mu and tau at one time into grad[0..2], for fits that take the
// Jacobian in closed form: 0 before mu and wherever the value's bracket is NaN (the value is
// held at 0 there), the one-sided ones after mu weighted by H(0) = 0.5 at mu itself.
void adeptStepGradient(double t, double a, double mu, double tau, double grad[3]);

} // namespace orvane::fit
