// The gradient-descent twin of the two-state fit: its console lines, its hand-written
// gradient against finite differences, and the row it returns.
#include "widget/divizadeduvovur/twostategradientfit.h"

#include "support/testsupport.h"

#include <cmath>
#include <sstream>

using namespace orvane::twostategradientfit;

namespace {

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

TEST(TwoStepModel, startsFromTheEventsGuesses)
{
    std::ostringstream out;
    const TwoStepModel m(100, 1e-05, 2.0, 20, 30, 0.5, out);
    EXPECT_FLOAT_EQ(m.mu1, 2e-4f);
    EXPECT_FLOAT_EQ(m.mu2, 5e-4f);
    EXPECT_FLOAT_EQ(m.a, 0.5f);
    EXPECT_FLOAT_EQ(m.b, 2.0f);
    EXPECT_FLOAT_EQ(m.tau1, 1e-5f);
    const auto l = lines(out.str());
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "1e-05 2.0 20.0 30.0 0.5");
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(l[k + 1].substr(0, l[k + 1].find(' ')),
                  std::vector<std::string>({"mu1", "mu2", "a", "b", "tau1", "tau2"})[k]);
}

TEST(TwoStepModel, gradientMatchesFiniteDifferences)
{
    std::ostringstream out;
    TwoStepModel m(60, 1e-3, 2.0, 20, 25, 0.8, out);
    // Steps between samples, so the finite differences see a smooth loss.
    m.mu1 = 20.5e-3f;
    m.mu2 = 35.5e-3f;
    m.tau1 = 2.5e-3f;
    m.tau2 = 3e-3f;
    std::vector<float> t(60), y(60);
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = float(i) * 1e-3f;
        y[i] = 2.0f - (i > 22 && i < 40 ? 0.7f : 0.0f);
    }
    std::array<float, 6> g{};
    m.lossAndGradient(t, y, g);
    const auto p0 = m.parameters();
    for (std::size_t k = 0; k < 6; ++k) {
        const float h = std::fabs(p0[k]) * 2e-3f;
        auto p = p0;
        p[k] = p0[k] + h;
        m.setParameters(p);
        std::array<float, 6> dummy{};
        const double up = m.lossAndGradient(t, y, dummy);
        p[k] = p0[k] - h;
        m.setParameters(p);
        const double down = m.lossAndGradient(t, y, dummy);
        m.setParameters(p0);
        EXPECT_NEAR(g[k], (up - down) / (2 * h), 0.03 * std::fabs((up - down) / (2 * h)) + 1e-3)
            << "parameter " << k;
    }
}

TEST(FitMode, writesItsLinesAndReturnsTheRow)
{
    std::vector<double> w(100, 2.0);
    for (std::size_t i = 30; i < 60; ++i)
        w[i] = 1.5;
    std::ostringstream out;
    const auto r = fit_adept2(w, 1e-5, 2.0, 30, 40, 0.5, 7.0, 0.1, 0.05, 3, out);
    // Started on the planted event (mu2 = (100 - 30 - 10) dt) it stays there.
    std::ostringstream quiet;
    const auto planted = fit_adept2(w, 1e-5, 2.0, 30, 10, 0.5, 7.0, 0.1, 0.05, 3, quiet);
    EXPECT_NEAR(planted.rs[9], 0.3 + 7.0, 0.05);
    EXPECT_NEAR(planted.rs[6], 0.3, 0.08);
    const auto l = lines(out.str());
    ASSERT_EQ(l.size(), 7u + 10u + 6u); // model, ten losses, six parameters
    EXPECT_EQ(l[17].substr(0, 3), "a: ");
    EXPECT_EQ(r.rs[12], 3);
    EXPECT_EQ(r.rs[13], 1);
    EXPECT_EQ(r.rs[14], -1);
    EXPECT_EQ(r.rs[15], 0);
    EXPECT_EQ(r.curve.size(), w.size());
    EXPECT_EQ(r.levels.size(), w.size());

    std::ostringstream longer;
    fitmode f(w, 1e-5, 2.0, 30, 40, 0.5, 7.0, 0.1, 0.05, 3, longer);
    f.fitIters = 250;
    f.train_step();
    std::size_t progressLines = 0;
    for (const auto &line : lines(longer.str()))
        progressLines += line.rfind("Epoch [", 0) == 0;
    EXPECT_EQ(progressLines, 2u);
    EXPECT_NE(longer.str().find("Epoch [200/250], Loss: "), std::string::npos);

    // A perfect start stops at once with the stop line.
    std::vector<double> flat(50, 2.0);
    std::ostringstream stop;
    fitmode s(flat, 1e-5, 2.0, 10, 10, 0.0, 0, 0, 0, 0, stop);
    s.train_step();
    EXPECT_NE(stop.str().find(" is less than stop threshold 1e-07. Stopping optimization."),
              std::string::npos);

    std::vector<double> zero(50, 0.0);
    std::ostringstream z;
    EXPECT_THROW(fit_adept2(zero, 1e-5, 0.0, 10, 10, 0.0, 0, 0, 0, 0, z), std::domain_error);
}

// The trainer keeps its inputs, the window as given, and trains on the time axis and the
// samples turned by the sign of their mean: a window of negative current is trained upright.
TEST(FitMode, holdsItsInputsAndTrainingData)
{
    const std::vector<double> w{-2.0, -2.0, -1.5, -1.5, -2.0};
    std::ostringstream out;
    const fitmode f(w, 1e-3, -2.0, 2, 1, 0.5, 7.0, 0.1, 0.05, 3, out);
    EXPECT_EQ(f.dt(), 1e-3);
    EXPECT_EQ(f.inittime(), 7.0);
    EXPECT_EQ(f.signalRMS(), 0.1);
    EXPECT_EQ(f.temp_base_std(), 0.05);
    EXPECT_EQ(f.progressindex(), 3);
    EXPECT_EQ(f.data(), w);
    EXPECT_EQ(f.x_train_tensor(),
              (std::vector<float>{0.0f, 1e-3f, 2e-3f, float(3 * 1e-3), float(4 * 1e-3)}));
    EXPECT_EQ(f.y_train_tensor(), (std::vector<float>{2.0f, 2.0f, 1.5f, 1.5f, 2.0f}));
    // The model starts from the arguments themselves, not from the turned samples.
    EXPECT_FLOAT_EQ(f.model().b, -2.0f);
    EXPECT_FLOAT_EQ(f.model().mu1, 2e-3f);
}

} // namespace
