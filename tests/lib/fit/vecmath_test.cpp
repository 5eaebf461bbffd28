#include "lib/fit/vecmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using orvane::fit::expInPlace;

namespace {

int64_t ulps(double a, double b)
{
    int64_t ia, ib;
    std::memcpy(&ia, &a, 8);
    std::memcpy(&ib, &b, 8);
    return ia > ib ? ia - ib : ib - ia;
}

} // namespace

// Every length (vector bodies and their tails) and the exponents a Gaussian's residuals reach,
// within glibc's stated 4 ulp of the scalar exp.
TEST(VecMath, ExpMatchesScalarOverLengthsAndRange)
{
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(5), size_t(8), size_t(1001)}) {
        std::vector<double> v(n), want(n);
        for (size_t i = 0; i < n; ++i) {
            v[i] = -700.0 + 1409.0 * double(i) / double(n > 1 ? n - 1 : 1);
            want[i] = std::exp(v[i]);
        }
        expInPlace(v);
        for (size_t i = 0; i < n; ++i)
            EXPECT_LE(ulps(v[i], want[i]), 4) << "length " << n << " at " << i;
    }
}

TEST(VecMath, ExpSpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v{0.0, -0.0, inf, -inf, 710.0, -746.0, -1e-300, 1.0};
    v.push_back(std::numeric_limits<double>::quiet_NaN());
    expInPlace(v);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 1.0);
    EXPECT_EQ(v[2], inf);
    EXPECT_EQ(v[3], 0.0);
    EXPECT_EQ(v[4], inf);
    EXPECT_EQ(v[5], 0.0);
    EXPECT_EQ(v[6], 1.0);
    EXPECT_LE(ulps(v[7], std::exp(1.0)), 4);
    EXPECT_TRUE(std::isnan(v[8]));
}
