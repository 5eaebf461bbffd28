#include "lib/fit/adeptmodel.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::fit;
using orvane::test::relClose;

// The closed-form derivatives against central difference quotients of the step itself, on
// the rise, far past it (where the exponential underflows), before it and for a negative
// amplitude; at mu itself the value's H(0) = 0.5 halves the one-sided slope.
TEST(AdeptModel, stepGradientMatchesDifferenceQuotients)
{
    const struct {
        double t, a, mu, tau;
    } cases[] = {
        {1.3, 2.0, 1.0, 0.5}, {1.0001, -3.0, 1.0, 0.01}, {50.0, 2.0, 1.0, 0.5},
        {0.4, 2.0, 1.0, 0.5}, {2e-5, 40.0, 1e-5, 1e-5},  {3.0, 1.5, -2.0, 7.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " mu " << c.mu << " tau " << c.tau);
        double grad[3];
        adeptStepGradient(c.t, c.a, c.mu, c.tau, grad);
        const double p[3] = {c.a, c.mu, c.tau};
        for (int k = 0; k < 3; ++k) {
            const double h = 1e-6 * std::max(std::fabs(p[k]), 1e-3 * c.tau);
            double up[3] = {p[0], p[1], p[2]}, down[3] = {p[0], p[1], p[2]};
            up[k] += h;
            down[k] -= h;
            const double quotient =
                (adeptStep(c.t, up[0], up[1], up[2]) - adeptStep(c.t, down[0], down[1], down[2])) /
                (2 * h);
            EXPECT_TRUE(relClose(grad[k], quotient, 1e-5, 1e-9 * std::fabs(c.a) / c.tau))
                << "parameter " << k << ": " << grad[k] << " vs " << quotient;
        }
    }
    double grad[3];
    adeptStepGradient(1.0, 2.0, 1.0, 0.5, grad);
    EXPECT_EQ(grad[0], 0.0);
    EXPECT_DOUBLE_EQ(grad[1], -0.5 * 2.0 / 0.5);
    EXPECT_EQ(grad[2], 0.0);
}
