#include "lib/fit/thinsvd_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

using namespace orvane::fit::detail;

// The trust-region step's view of the SVD through QR agrees with the full thin SVD's: the
// singular values, and the Gauss-Newton step V diag(1/s) U^T f and the damped one that trf takes
// from them (sign choices of the singular vectors cancel there), on tall Jacobians of the
// shapes the fits meet (a few columns, up to 1e4 rows, one badly scaled column), and on one
// too short for the reduction.
TEST(ProjectedSvd, AgreesWithTheThinSvd)
{
    struct Case {
        int m, n;
        double scale; // of the last column
    };
    for (const Case c : {Case{8, 4, 1.0}, Case{9, 4, 1.0}, Case{50, 3, 1e-6}, Case{10004, 4, 1.0},
                         Case{10004, 6, 1e5}, Case{5, 4, 1.0}}) {
        SCOPED_TRACE(std::to_string(c.m) + " x " + std::to_string(c.n));
        Eigen::MatrixXd a(c.m, c.n);
        Eigen::VectorXd f(c.m);
        for (int i = 0; i < c.m; ++i) {
            const double t = -5.0 + 10.0 * i / std::max(1, c.m - 1);
            for (int k = 0; k < c.n; ++k)
                a(i, k) = std::exp(-0.3 * k * t * t) * std::cos(k + t) + 0.01 * k;
            a(i, c.n - 1) *= c.scale;
            f(i) = std::sin(3.0 * t) + 0.1 * t;
        }
        const ThinSvd full = thinSvd(a);
        const ProjectedSvd proj = projectedSvd(a, f);
        ASSERT_EQ(proj.s.size(), c.n);
        ASSERT_EQ(proj.V.rows(), c.n);
        ASSERT_EQ(proj.uf.size(), c.n);
        for (int k = 0; k < c.n; ++k)
            EXPECT_NEAR(proj.s(k), full.s(k), 1e-12 * full.s(0)) << k;
        const Eigen::VectorXd ufFull = full.U.transpose() * f;
        for (const double alpha : {0.0, 1e-3 * full.s(0) * full.s(0)}) {
            const auto step = [&](const Eigen::VectorXd &s, const Eigen::MatrixXd &V,
                                  const Eigen::VectorXd &uf) {
                return Eigen::VectorXd(
                    V * (s.cwiseProduct(uf).array() / (s.array().square() + alpha)).matrix());
            };
            const Eigen::VectorXd want = step(full.s, full.V, ufFull);
            const Eigen::VectorXd got = step(proj.s, proj.V, proj.uf);
            EXPECT_LE((got - want).norm(), 1e-9 * want.norm()) << "alpha " << alpha;
        }
    }
    Eigen::MatrixXd bad = Eigen::MatrixXd::Ones(10, 2);
    bad(3, 1) = NAN;
    EXPECT_THROW(projectedSvd(bad, Eigen::VectorXd::Ones(10)), std::runtime_error);
}

// A NaN or an infinity anywhere in the matrix, the last of its values among them, is refused as
// numpy refuses it, before Eigen's SVD would read past its results: by either decomposition,
// tall (through QR) or too short for it.
TEST(ProjectedSvd, RefusesValuesThatAreNotFinite)
{
    for (const auto &[m, n] : {std::pair(9, 4), std::pair(5, 4), std::pair(1001, 3)})
        for (const double bad : {NAN, INFINITY, -INFINITY})
            for (const bool last : {false, true}) {
                SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(n) + ", " +
                             std::to_string(bad) + (last ? " last" : " inside"));
                Eigen::MatrixXd a = Eigen::MatrixXd::Constant(m, n, 0.5);
                a(last ? m - 1 : m / 2, last ? n - 1 : 1) = bad;
                const Eigen::VectorXd f = Eigen::VectorXd::Ones(m);
                EXPECT_THROW(thinSvd(a), std::runtime_error);
                EXPECT_THROW(projectedSvd(a, f), std::runtime_error);
            }
}
