/*
 * Trains the six parameters of a two-step exponential curve on one window of samples by gradient
 * descent, then derives an event row from them. The fitmode constructor prepares single-precision
 * times and sign-normalised samples, train_step repeatedly moves the model's parameters against
 * the gradient, and runfit trains before it reads out the curve, levels and row. Parameters and
 * gradients travel as six-element arrays in one shared order: mu1, mu2, a, b, tau1, tau2. The
 * curve is evaluated in float while sums over samples run in double. Progress goes to the caller's
 * stream, which fitmode holds by reference, so the stream must outlive it.
 */
#include "widget/divizadeduvovur/twostategradientfit.h"

#include "lib/value/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace orvane::twostategradientfit {

namespace {

std::string repr(double v)
{
    return Value(v).repr();
}

inline float step(float d)
{
    // A NaN fails all three comparisons and falls through to the last branch, which returns it
    // unchanged.
    return d < 0 ? 0.0f : d > 0 ? 1.0f : d == 0 ? 0.5f : d;
}

} // namespace

std::span<float> heaviside(std::span<float> out)
{
    for (float &v : out)
        v = step(v);
    return out;
}

std::vector<float> stepfittingFunc(std::span<const float> t, float tau1, float tau2, float mu1,
                                   float mu2, float a, float b)
{
    std::vector<float> out(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        float t1 = (std::exp((mu1 - t[i]) / tau1) - 1.0f) * step(t[i] - mu1);
        float t2 = (1.0f - std::exp((mu2 - t[i]) / tau2)) * step(t[i] - mu2);
        // Well before a step the exponential overflows float: with tau1 = dt, mu1 = 100 dt and t =
        // 0 it is exp(100) = inf, and inf times the step's 0 is NaN. Counting that as 0 gives the
        // value the term should have there, since the step has not begun.
        if (std::isnan(t1))
            t1 = 0;
        if (std::isnan(t2))
            t2 = 0;
        out[i] = a * (t1 + t2) + b;
    }
    return out;
}

float loss_function2(std::span<const float> t, float tau1, float tau2, float mu1, float mu2,
                     float a, float b, std::span<const float> y_train)
{
    const auto f = stepfittingFunc(t, tau1, tau2, mu1, mu2, a, b);
    double s = 0;
    for (std::size_t i = 0; i < f.size(); ++i)
        s += double(f[i] - y_train[i]) * double(f[i] - y_train[i]);
    // The mean is taken in double and narrowed once at the end; an empty `t` gives 0/0, a NaN.
    return float(s / double(f.size()));
}

std::vector<float> objfunc(const twostatefit::TwoStateParams &p, std::span<const float> t,
                           std::span<const float> data)
{
    auto f = stepfittingFunc(t, float(p.tau1), float(p.tau2), float(p.mu1), float(p.mu2),
                             float(p.a), float(p.b));
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] -= data[i];
    return f;
}

TwoStepModel::TwoStepModel(std::size_t samples, double dt, double i0, double estart, double eend,
                           double deltaI, std::ostream &out)
    : mu1(float(estart * dt)), mu2(float((double(samples) - estart - eend) * dt)), a(float(deltaI)),
      b(float(i0)), tau1(float(dt)), tau2(float(dt))
{
    out << repr(dt) << ' ' << repr(i0) << ' ' << repr(estart) << ' ' << repr(eend) << ' '
        << repr(deltaI) << '\n';
    // These names must stay in the order of parameters(), because the loop pairs them by index.
    const char *names[] = {"mu1", "mu2", "a", "b", "tau1", "tau2"};
    const auto p = parameters();
    for (int k = 0; k < 6; ++k)
        out << names[k] << ' ' << repr(double(p[std::size_t(k)])) << '\n';
}

void TwoStepModel::setParameters(const std::array<float, 6> &p)
{
    mu1 = p[0];
    mu2 = p[1];
    a = p[2];
    b = p[3];
    tau1 = p[4];
    tau2 = p[5];
}

std::vector<float> TwoStepModel::forward(std::span<const float> t) const
{
    return stepfittingFunc(t, tau1, tau2, mu1, mu2, a, b);
}

float TwoStepModel::lossAndGradient(std::span<const float> t, std::span<const float> y,
                                    std::array<float, 6> &g) const
{
    // d/dp mean((f - y)^2) = 2/n sum (f - y) df/dp. The unit step and the NaN cleaning pass no
    // gradient, as the tensor graph's masked assignments do not.
    double sum = 0, gm1 = 0, gm2 = 0, ga = 0, gb = 0, gt1 = 0, gt2 = 0;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float h1 = step(t[i] - mu1), h2 = step(t[i] - mu2);
        // The exponentials are kept apart from t1 and t2 because the derivatives reuse them:
        // d/dmu1 of e1 is e1 / tau1, and d/dtau1 is e1 (t - mu1) / tau1².
        const float e1 = std::exp((mu1 - t[i]) / tau1), e2 = std::exp((mu2 - t[i]) / tau2);
        float t1 = (e1 - 1.0f) * h1, t2 = (1.0f - e2) * h2;
        const bool ok1 = !std::isnan(t1), ok2 = !std::isnan(t2);
        if (!ok1)
            t1 = 0;
        if (!ok2)
            t2 = 0;
        const float f = a * (t1 + t2) + b;
        const double r = double(f) - double(y[i]);
        sum += r * r;
        ga += r * double(t1 + t2);
        gb += r;
        // A term cleaned from NaN to 0 must add no gradient: its infinite e1 times a step of 0
        // would be NaN, and one such sample would spoil the whole sum and then every parameter.
        // The h1 test merely skips terms that are 0 anyway.
        if (ok1 && h1 != 0) {
            gm1 += r * double(a) * double(e1 * h1 / tau1);
            gt1 += r * double(a) * double(e1 * h1 * (t[i] - mu1) / (tau1 * tau1));
        }
        // t2 holds 1 - e2 where t1 holds e1 - 1, hence the subtractions here.
        if (ok2 && h2 != 0) {
            gm2 -= r * double(a) * double(e2 * h2 / tau2);
            gt2 -= r * double(a) * double(e2 * h2 * (t[i] - mu2) / (tau2 * tau2));
        }
    }
    const double k = 2.0 / double(n);
    g = {float(k * gm1), float(k * gm2), float(k * ga),
         float(k * gb),  float(k * gt1), float(k * gt2)};
    return float(sum / double(n));
}

fitmode::fitmode(std::span<const double> data, double dt, double i0, double estart, double eend,
                 double deltaI, double inittime, double signalRMS, double temp_base_std,
                 double progressindex, std::ostream &out)
    : m_dt(dt), m_inittime(inittime), m_signalRMS(signalRMS), m_temp_base_std(temp_base_std),
      m_progressindex(progressindex), m_data(data.begin(), data.end()),
      m_model(data.size(), dt, i0, estart, eend, deltaI, out), m_lr(dt / 100.0), m_out(out)
{
    // Checked before the mean below divides by the sample count.
    if (data.empty())
        throw std::invalid_argument("fit_adept2: the event window is empty");
    double mean = 0;
    for (double v : data)
        mean += v;
    mean /= double(data.size());
    // The sign is 1, -1 or 0: a mean of -80 gives -1, so a sample of -75 is trained on as 75. A
    // mean of exactly 0 turns the training samples into zeros, and a NaN mean makes them all NaN.
    const double polarity = std::isnan(mean) ? mean : double((mean > 0) - (mean < 0));
    for (std::size_t k = 0; k < data.size(); ++k) {
        // Each time is multiplied out in double before narrowing, so rounding does not build up
        // along the axis.
        m_x.push_back(float(double(k) * dt));
        m_y.push_back(float(polarity * data[k]));
    }
}

float fitmode::loss_function2(std::span<const float> x_train, std::span<const float> y_train) const
{
    const auto f = m_model.forward(x_train);
    double s = 0;
    for (std::size_t i = 0; i < f.size(); ++i)
        s += double(f[i] - y_train[i]) * double(f[i] - y_train[i]);
    return float(s / double(f.size()));
}

// Evaluates at the current parameters and keeps the gradient in m_grad without moving the model.
// The print order differs from the gradient's order, so the two must not be paired by index.
float fitmode::closure()
{
    const float loss = m_model.lossAndGradient(m_x, m_y, m_grad);
    const char *names[] = {"a:", "b:", "mu1:", "mu2:", "tau1:", "tau2:"};
    const float values[] = {m_model.a,   m_model.b,    m_model.mu1,
                            m_model.mu2, m_model.tau1, m_model.tau2};
    for (int k = 0; k < 6; ++k)
        m_out << names[k] << ' ' << repr(double(values[k])) << '\n';
    return loss;
}

void fitmode::train_step()
{
    for (int epoch = 0; epoch < fitIters; ++epoch) {
        std::array<float, 6> g{};
        // This loss belongs to the parameters before the update below, and so do the lines printed
        // from it.
        const float loss = m_model.lossAndGradient(m_x, m_y, g);
        m_out << repr(double(loss)) << '\n';
        auto p = m_model.parameters();
        for (std::size_t k = 0; k < 6; ++k)
            p[k] = float(double(p[k]) - m_lr * double(g[k]));
        m_model.setParameters(p);
        // With the default fitIters of 10 this line is not written; it needs at least 100 epochs.
        if ((epoch + 1) % 100 == 0) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "Epoch [%d/%d], Loss: %.4f", epoch + 1, fitIters,
                          double(loss));
            m_out << buf << '\n';
        }
        // The update has already been applied when this stops the loop, so the model ends one step
        // past the loss reported. A NaN loss compares false and lets the remaining epochs run.
        if (double(loss) < fitTol) {
            m_out << "Loss " << repr(double(loss)) << " is less than stop threshold "
                  << repr(fitTol) << ". Stopping optimization.\n";
            break;
        }
    }
}

fitmode::Result fitmode::runfit()
{
    // Training starts from the model's present parameters, so a second runfit continues from the
    // first one's result.
    train_step();
    const char *names[] = {"a:", "b:", "mu1:", "mu2:", "tau1:", "tau2:"};
    const float values[] = {m_model.a,   m_model.b,    m_model.mu1,
                            m_model.mu2, m_model.tau1, m_model.tau2};
    for (int k = 0; k < 6; ++k)
        m_out << names[k] << ' ' << repr(double(values[k])) << '\n';
    Result r;
    r.curve = m_model.forward(m_x);
    // Between the steps t1 tends to -1 while t2 is still 0, so the curve settles at b - a; after
    // mu2, t2 tends to 1 and brings it back to b. With b = 100 and a = 30 the blocked level is 70,
    // the ratio blocked / open 0.7 and the relative depth 0.3.
    const double open = m_model.b, blocked = double(m_model.b) - double(m_model.a);
    const double start = m_model.mu1, end = m_model.mu2;
    const std::size_t n = m_data.size();
    r.levels = m_data;
    // numpy slice bounds, but clamped: a negative bound does not count from the end here.
    const auto bound = [&](double v) {
        // Gives the index after the sample interval holding v: for v / m_dt = 10.5 it is 11.
        // Clamping while still a double keeps negative or oversized values from being cast to
        // size_t.
        const double t = std::trunc(v / m_dt) + 1;
        return std::size_t(std::clamp(t, 0.0, double(n)));
    };
    const std::size_t lo = bound(start), hi = bound(end);
    double charge = 0;
    for (std::size_t i = 0; i < n; ++i)
        r.levels[i] = open;
    // If the trained end does not lie beyond the start, this loop does nothing: the levels stay
    // open throughout and the charge is 0.
    for (std::size_t i = lo; i < hi; ++i) {
        r.levels[i] = blocked;
        charge += open - m_data[i];
    }
    charge *= m_dt;
    // The row divides by the open level twice, so this has to come before it is built.
    if (open == 0.0)
        throw std::domain_error("fit_adept2: the trained open level is 0");
    // Times are scaled by 1000 here, and m_inittime is added after scaling, so it must already be
    // in the scaled unit.
    r.rs = {open,
            m_temp_base_std,
            blocked,
            blocked / open,
            open - blocked,
            (open - blocked) / open,
            (end - start) * 1000.0,
            charge,
            m_signalRMS,
            start * 1000.0 + m_inittime,
            double(m_model.tau1) * 1000.0,
            double(m_model.tau2) * 1000.0,
            m_progressindex,
            1.0,
            -1.0,
            0.0};
    return r;
}

fitmode::Result fit_adept2(std::span<const double> data, double dt, double i0, double estart,
                           double eend, double deltaI, double inittime, double signalRMS,
                           double temp_base_std, double progressindex, std::ostream &out)
{
    fitmode f(data, dt, i0, estart, eend, deltaI, inittime, signalRMS, temp_base_std, progressindex,
              out);
    return f.runfit();
}

} // namespace orvane::twostategradientfit
