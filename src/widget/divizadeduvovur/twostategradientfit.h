#pragma once
// The two-state step-response model fitted by plain gradient descent: the six parameters of
// one event trained on the mean squared error in single precision, with hand-written
// gradients in place of a tensor library. Same arguments and row as twostatefit::fit_adept2.

#include "widget/divizadeduvovur/twostatefit.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

namespace orvane::twostategradientfit {

using twostatefit::eventEndIndex;
using twostatefit::eventStartIndex;
using twostatefit::threadList;

// Unit step in place (0, 0.5, 1; NaN kept); returns `out`.
std::span<float> heaviside(std::span<float> out);
// The two-state curve over `t` in single precision, NaN terms counted as 0.
std::vector<float> stepfittingFunc(std::span<const float> t, float tau1, float tau2, float mu1,
                                   float mu2, float a, float b);
// Mean of the squared difference between the curve and `y_train`.
float loss_function2(std::span<const float> t, float tau1, float tau2, float mu1, float mu2,
                     float a, float b, std::span<const float> y_train);
// Curve minus data.
std::vector<float> objfunc(const twostatefit::TwoStateParams &params, std::span<const float> t,
                           std::span<const float> data);

// The trainable model: mu1, mu2, a, b, tau1, tau2 in this order.
class TwoStepModel {
public:
    // Writes the five arguments on one line, then one line per parameter, to `out`.
    TwoStepModel(std::size_t samples, double dt, double i0, double estart, double eend,
                 double deltaI, std::ostream &out);

    std::vector<float> forward(std::span<const float> t) const;
    // The gradient of the mean squared error against `y` with respect to the six parameters,
    // in the order of parameters(); also returns the loss.
    float lossAndGradient(std::span<const float> t, std::span<const float> y,
                          std::array<float, 6> &gradient) const;

    std::array<float, 6> parameters() const { return {mu1, mu2, a, b, tau1, tau2}; }
    void setParameters(const std::array<float, 6> &p);

    float mu1, mu2, a, b, tau1, tau2;
};

class fitmode {
public:
    fitmode(std::span<const double> data, double dt, double i0, double estart, double eend,
            double deltaI, double inittime, double signalRMS, double temp_base_std,
            double progressindex, std::ostream &out);

    // Trains, then returns the 16-element row, the curve (single precision) and the level trace.
    // Throws std::domain_error when the trained open level is exactly 0.
    struct Result {
        std::array<double, 16> rs;
        std::vector<float> curve;
        std::vector<double> levels;
    };
    Result runfit();
    void train_step();
    // One loss and gradient evaluation; writes the six parameter lines.
    float closure();
    float loss_function2(std::span<const float> x_train, std::span<const float> y_train) const;

    double fitTol = 1e-07;
    int fitIters = 10;

    // The constructor's arguments as kept, the window (a copy, not sign-normalised), the
    // single-precision time axis and sign-normalised samples trained on, and the model.
    double dt() const { return m_dt; }
    double inittime() const { return m_inittime; }
    double signalRMS() const { return m_signalRMS; }
    double temp_base_std() const { return m_temp_base_std; }
    double progressindex() const { return m_progressindex; }
    const std::vector<double> &data() const { return m_data; }
    const std::vector<float> &x_train_tensor() const { return m_x; }
    const std::vector<float> &y_train_tensor() const { return m_y; }
    const TwoStepModel &model() const { return m_model; }

private:
    double m_dt, m_inittime, m_signalRMS, m_temp_base_std, m_progressindex;
    std::vector<double> m_data;
    std::vector<float> m_x, m_y;
    TwoStepModel m_model;
    double m_lr;
    std::ostream &m_out;
    std::array<float, 6> m_grad{};
};

fitmode::Result fit_adept2(std::span<const double> data, double dt, double i0, double estart,
                           double eend, double deltaI, double inittime, double signalRMS,
                           double temp_base_std, double progressindex, std::ostream &out);

} // namespace orvane::twostategradientfit
