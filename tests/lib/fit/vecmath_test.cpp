#include "lib/fit/model.h"
#include "lib/fit/vecmath.h"
#include "lib/numpy/sum.h"

#include "fitdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace orvane::fit;

namespace {

int64_t ulps(double a, double b)
{
    int64_t ia, ib;
    std::memcpy(&ia, &a, 8);
    std::memcpy(&ib, &b, 8);
    return ia > ib ? ia - ib : ib - ia;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, 8) == 0;
}

// The Gaussian's steps in turn: exponent, expInPlace, scale.
std::vector<double> stepwiseGaussian(const std::vector<double> &x, double c, double den,
                                     double scale)
{
    std::vector<double> v(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        v[i] = -(x[i] - c) * (x[i] - c) / den;
    expInPlace(v);
    for (double &e : v)
        e = scale * e;
    return v;
}

// Lengths that cover the vector bodies of either width, every tail, and the Gaussian kernel's
// exponents worked out ahead (64 points) before and past its first group.
const size_t kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 129, 1001};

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

namespace {

uint64_t splitmix(uint64_t i)
{
    uint64_t z = i * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t bitsOf(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

double fromHex(const std::string &h)
{
    const uint64_t b = std::stoull(h, nullptr, 16);
    double v;
    std::memcpy(&v, &b, 8);
    return v;
}

std::string hexOf(double v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bitsOf(v)));
    return buf;
}

} // namespace

// numpy's exp of an array where it runs its own (AVX-512; tools/oracles/fit_numpyexp.py): eight
// million exponents over the kernels' range, taken in runs of odd lengths so that every lane
// position and tail meets every path, by their digests per block; and the single cases at each
// path's ends, alone and side by side.
TEST(VecMath, ExpIsNumpysBitForBit)
{
    if (std::string(mathPath()) != "avx512f")
        GTEST_SKIP() << "numpy's own exp needs AVX-512; this machine runs " << mathPath();
    const auto d = orvane::test::loadFit("numpy_exp");
    std::vector<double> together;
    for (const auto &c : d["cases"]) {
        std::vector<double> v{fromHex(c[0].get<std::string>())};
        together.push_back(v[0]);
        expInPlace(v);
        EXPECT_EQ(hexOf(v[0]), c[1].get<std::string>()) << "exp of " << c[0];
    }
    expInPlace(together);
    for (size_t i = 0; i < together.size(); ++i)
        EXPECT_EQ(hexOf(together[i]), d["cases"][i][1].get<std::string>()) << d["cases"][i][0];

    const size_t block = d["block"].get<size_t>();
    ASSERT_EQ(d["segments"].size(), 5u);
    for (const auto &s : d["segments"]) {
        const uint64_t salt = s["salt"].get<uint64_t>();
        const size_t n = s["count"].get<size_t>();
        const double low = s["low"].get<double>(), high = s["high"].get<double>();
        std::vector<double> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = low + (high - low) * (double(splitmix(salt + i) >> 11) * 0x1p-53);
        for (size_t from = 0; from < n; from += 1001)
            expInPlace(std::span<double>(v).subspan(from, std::min<size_t>(1001, n - from)));
        const auto &blocks = s["blocks"];
        ASSERT_EQ(blocks.size(), (n + block - 1) / block);
        for (size_t b = 0; b < blocks.size(); ++b) {
            uint64_t sum = 0;
            for (size_t i = b * block; i < std::min(n, (b + 1) * block); ++i)
                sum += bitsOf(v[i]) * (splitmix(salt + i) | 1);
            ASSERT_EQ(hexOf(std::bit_cast<double>(sum)), blocks[b].get<std::string>())
                << s["name"] << ", values " << b * block << " on";
        }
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

// The fused Gaussian gives the bits of its three steps (exponent, exp, scale) in turn; the sum
// of squares those of numpy's pairwise sum of the squares; the residuals those of the model
// (plus a sum's last term) less the data, weighted, with non-finite model values reported.
TEST(VecMath, FusedPassesGiveTheStepwiseBits)
{
    for (size_t n : kLengths) {
        std::vector<double> x(n), out(n, 7.0), want(n), sq(n), w(n), d(n);
        for (size_t i = 0; i < n; ++i) {
            x[i] = -5.0 + 10.0 * double(i) / double(std::max<size_t>(1, n - 1));
            d[i] = std::sin(3.0 * x[i]);
            w[i] = 1.0 + 0.25 * double(i % 3);
        }
        const double c = 0.3, den = 2 * 1.1 * 1.1, scale = 4.0 / (std::sqrt(2 * M_PI) * 1.1);
        want = stepwiseGaussian(x, c, den, scale);
        gaussianInto(x, c, den, scale, out);
        for (size_t i = 0; i < n; ++i)
            EXPECT_TRUE(sameBits(out[i], want[i])) << "length " << n << " at " << i;

        for (size_t i = 0; i < n; ++i)
            sq[i] = want[i] * want[i];
        EXPECT_TRUE(sameBits(sumOfSquares(want), orvane::numpy::pairwiseSum(sq))) << n;

        std::vector<double> r(n), rw(n), rt(n), rtw(n), term(n);
        for (size_t i = 0; i < n; ++i)
            term[i] = 0.3 + 1e-3 * double(i);
        EXPECT_TRUE(residualsInto(want, {}, d, {}, r));
        EXPECT_TRUE(residualsInto(want, {}, d, w, rw));
        EXPECT_TRUE(residualsInto(want, term, d, {}, rt));
        EXPECT_TRUE(residualsInto(want, term, d, w, rtw));
        // one value for every term[i], as a constant term gives
        std::vector<double> rc(n), rcw(n);
        EXPECT_TRUE(residualsInto(want, 0.3, d, {}, rc));
        EXPECT_TRUE(residualsInto(want, 0.3, d, w, rcw));
        for (size_t i = 0; i < n; ++i) {
            double m = want[i];
            m += 0.3;
            EXPECT_TRUE(sameBits(rc[i], m - d[i]));
            EXPECT_TRUE(sameBits(rcw[i], (m - d[i]) * w[i]));
        }
        // their sums of squares in one pass, without the residual arrays
        EXPECT_TRUE(sameBits(residualSquares(want, {}, d, {}), sumOfSquares(r))) << n;
        EXPECT_TRUE(sameBits(residualSquares(want, {}, d, w), sumOfSquares(rw))) << n;
        EXPECT_TRUE(sameBits(residualSquares(want, term, d, {}), sumOfSquares(rt))) << n;
        EXPECT_TRUE(sameBits(residualSquares(want, term, d, w), sumOfSquares(rtw))) << n;
        EXPECT_TRUE(sameBits(residualSquares(want, 0.3, d, {}), sumOfSquares(rc))) << n;
        EXPECT_TRUE(sameBits(residualSquares(want, 0.3, d, w), sumOfSquares(rcw))) << n;
        // a scale applied where the residual is made: the bits of the scaled model's sums
        std::vector<double> scaled(n);
        for (size_t i = 0; i < n; ++i)
            scaled[i] = 1.7 * want[i];
        for (const std::vector<double> &wt : {std::vector<double>{}, w}) {
            EXPECT_TRUE(sameBits(scaledResidualSquares(1.7, want, 0.3, d, wt),
                                 residualSquares(scaled, 0.3, d, wt)))
                << n;
            EXPECT_TRUE(sameBits(scaledResidualSquares(1.7, want, term, d, wt),
                                 residualSquares(scaled, term, d, wt)))
                << n;
            EXPECT_TRUE(sameBits(scaledResidualSquares(1.7, want, {}, d, wt),
                                 residualSquares(scaled, {}, d, wt)))
                << n;
            // and the residuals themselves, each as the scaled model's pass writes it
            std::vector<double> got(n, 7.0), plain(n);
            for (const auto &[withTerm, constant] :
                 {std::pair(false, false), {true, false}, {false, true}}) {
                const std::span<const double> t =
                    withTerm ? std::span<const double>(term) : std::span<const double>();
                EXPECT_TRUE(constant ? scaledResidualsInto(1.7, want, 0.3, d, wt, got)
                                     : scaledResidualsInto(1.7, want, t, d, wt, got));
                EXPECT_TRUE(constant ? residualsInto(scaled, 0.3, d, wt, plain)
                                     : residualsInto(scaled, t, d, wt, plain));
                for (size_t i = 0; i < n; ++i)
                    EXPECT_TRUE(sameBits(got[i], plain[i])) << n << " at " << i;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(sameBits(r[i], want[i] - d[i]));
            EXPECT_TRUE(sameBits(rw[i], (want[i] - d[i]) * w[i]));
            double m = want[i];
            m += term[i];
            EXPECT_TRUE(sameBits(rt[i], m - d[i]));
            EXPECT_TRUE(sameBits(rtw[i], (m - d[i]) * w[i]));
        }
        EXPECT_TRUE(allFinite(want));
        for (double bad : {NAN, INFINITY, -INFINITY}) {
            if (n == 0)
                break;
            std::vector<double> m = want;
            m[n - 1] = bad;
            EXPECT_FALSE(residualsInto(m, {}, d, {}, r)) << n;
            EXPECT_FALSE(std::isfinite(residualSquares(m, {}, d, {}))) << n;
            EXPECT_FALSE(std::isfinite(residualSquares(m, 0.3, d, w))) << n;
            EXPECT_FALSE(residualsInto(m, term, d, w, rtw)) << n;
            EXPECT_FALSE(residualsInto(m, {}, d, w, m)) << n;
            // a finite model whose sum with the term overflows
            std::vector<double> huge(n, std::numeric_limits<double>::max());
            EXPECT_FALSE(residualsInto(huge, huge, d, {}, rt)) << n;
            EXPECT_FALSE(residualsInto(m, 0.3, d, w, rcw)) << n;
            EXPECT_FALSE(residualsInto(huge, std::numeric_limits<double>::max(), d, {}, rc)) << n;
            m = want;
            m[n / 2] = bad;
            EXPECT_FALSE(allFinite(m)) << n;
        }
    }
}

// The parts of a pairwise sum are nodes of its tree, so that their sum keeps its bits.
TEST(VecMath, PairwisePartsKeepThePairwiseBits)
{
    for (size_t n : {size_t(0), size_t(1), size_t(128), size_t(129), size_t(1025), size_t(2100),
                     size_t(5003), size_t(10000)})
        for (size_t most : {size_t(128), size_t(1024)}) {
            std::vector<double> v(n);
            for (size_t i = 0; i < n; ++i)
                v[i] = std::sin(double(i) * 0.37) * std::pow(10.0, double(i % 7) - 3.0);
            size_t covered = 0;
            const double sum = pairwiseParts(n, most, [&](size_t from, size_t count) {
                EXPECT_EQ(from, covered);
                EXPECT_EQ(from % 8, 0u);
                EXPECT_LE(count, most);
                covered += count;
                return sumOfSquares(std::span<const double>(v).subspan(from, count));
            });
            EXPECT_EQ(covered, n);
            EXPECT_TRUE(sameBits(sum, sumOfSquares(v))) << n << " in parts of " << most;
        }
}

// numpy adds a long array's sum buffer by buffer (8192 values each) onto a running total
// (tools/oracles/fit_tnc.py, "sums"): every sum of the fit layer keeps those bits, the
// one-pass residual sums and the parts of a parallel sum among them.
TEST(VecMath, LongSumsAddNumpysBuffersInTurn)
{
    const double scale[] = {1e-3, 1e-2, 1e-1, 1.0, 10.0, 100.0, 1000.0};
    const auto d = orvane::test::loadFit("lmfit_tnc");
    ASSERT_FALSE(d["sums"].empty());
    for (const auto &e : d["sums"]) {
        const size_t n = e["n"].get<size_t>();
        std::vector<double> v(n), zeros(n, 0.0), sq(n);
        for (size_t i = 0; i < n; ++i) {
            v[i] = std::sin(0.37 * double(i)) * scale[i % 7];
            sq[i] = v[i] * v[i];
        }
        const double sum = std::strtod(e["sum"].get<std::string>().c_str(), nullptr);
        const double squares = std::strtod(e["squares"].get<std::string>().c_str(), nullptr);
        EXPECT_TRUE(sameBits(orvane::numpy::bufferedSum(v), sum)) << n;
        EXPECT_TRUE(sameBits(orvane::numpy::bufferedSum(sq), squares)) << n;
        EXPECT_TRUE(sameBits(sumOfSquares(v), squares)) << n;
        EXPECT_TRUE(sameBits(residualSquares(v, {}, zeros, {}), squares)) << n;
        EXPECT_TRUE(sameBits(residualSquares(v, 0.0, zeros, {}), squares)) << n;
        for (size_t most : {size_t(1024), size_t(100000)}) {
            const double parts = pairwiseParts(n, most, [&](size_t from, size_t count) {
                EXPECT_EQ(from / orvane::numpy::kReduceBuffer,
                          (from + count - 1) / orvane::numpy::kReduceBuffer)
                    << "a part spans two buffers";
                return residualSquares(std::span<const double>(v).subspan(from, count), {},
                                       std::span<const double>(zeros).subspan(from, count), {});
            });
            EXPECT_TRUE(sameBits(parts, squares)) << n << " in parts of " << most;
        }
        if (n) {
            EXPECT_TRUE(sameBits(orvane::numpy::bufferedSum(v) / double(n),
                                 std::strtod(e["mean"].get<std::string>().c_str(), nullptr)))
                << n;
        }
    }
}

// A narrow peak's far tails, where exp underflows to 0, take a pass of their own: every point
// keeps the stepwise bits, in blocks with and without such tails, in every tail of a block, and
// at a NaN or infinite x.
TEST(VecMath, GaussianFarTailsKeepTheStepwiseBits)
{
    for (size_t n :
         {size_t(1), size_t(7), size_t(255), size_t(256), size_t(257), size_t(1001), size_t(2051)})
        for (double sig : {1.1, 0.05, 0.01}) {
            std::vector<double> x(n), out(n, 7.0);
            for (size_t i = 0; i < n; ++i)
                x[i] = -5.0 + 10.0 * double(i) / double(std::max<size_t>(1, n - 1));
            if (n > 300) {
                x[3] = std::numeric_limits<double>::quiet_NaN();
                x[n - 2] = -std::numeric_limits<double>::infinity();
            }
            const double c = 0.3, den = 2 * sig * sig, scale = 4.0 / (std::sqrt(2 * M_PI) * sig);
            const std::vector<double> want = stepwiseGaussian(x, c, den, scale);
            gaussianInto(x, c, den, scale, out);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(sameBits(out[i], want[i]))
                    << "length " << n << ", sigma " << sig << " at " << i;
        }
}

namespace {

// The Gaussian as a scaled model: its shape by centre and width, and the scale.
Model scaledGaussian(const std::string &prefix = {})
{
    const double s2pi = std::sqrt(2 * std::numbers::pi);
    return Model::scaled(
        "gaussian", {"amp", "cen", "sig"},
        [](std::span<const double> xs, std::span<const double> q, std::span<double> out) {
            gaussianInto(xs, q[1], std::max(1e-15, 2 * q[2] * q[2]), 1.0, out);
        },
        [s2pi](std::span<const double> q) { return q[0] / std::max(1e-15, s2pi * q[2]); }, {1, 2},
        prefix);
}

} // namespace

// A Gaussian on a constant through the model layer, as the fitting window and its bench fit
// it (fused Gaussian, vector exp), against lmfit's fits (tools/oracles/fit_vecgauss.py): each
// local method lands on lmfit's values, with lmfit's evaluation count. With numpy's own exp
// (AVX-512) the model is lmfit's bit for bit, and so is every scalar method's fit, those whose
// paths turn on the model's last bits (CG, COBYLA, TNC, trust-constr) included.
TEST(VecMathFit, GaussianFitsMatchLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_vecgauss");
    const std::vector<double> x = orvane::test::jnums(d["x"]), y = orvane::test::jnums(d["y"]);
    const double s2pi = std::sqrt(2 * std::numbers::pi);
    const Model model =
        Model("gaussian", {"amp", "cen", "sig"},
              [&](std::span<const double> xs, std::span<const double> q, std::span<double> out) {
                  gaussianInto(xs, q[1], std::max(1e-15, 2 * q[2] * q[2]),
                               q[0] / std::max(1e-15, s2pi * q[2]), out);
              }) +
        Model("constant", {"c"},
              [](std::span<const double> xs, std::span<const double> q, std::span<double> out) {
                  std::fill_n(out.begin(), xs.size(), q[0]);
              });
    const Model withConstant =
        Model("gaussian", {"amp", "cen", "sig"},
              [&](std::span<const double> xs, std::span<const double> q, std::span<double> out) {
                  gaussianInto(xs, q[1], std::max(1e-15, 2 * q[2] * q[2]),
                               q[0] / std::max(1e-15, s2pi * q[2]), out);
              }) +
        Model::constant("constant", "c");
    Model pointwise = withConstant;
    pointwise.setPointwise();
    // the shape kept by centre and width, times the scale: the same bits, on either sum path
    const Model scaledWhole = scaledGaussian() + Model::constant("constant", "c");
    Model scaled = scaledWhole;
    scaled.setPointwise();
    Parameters p;
    p.add("amp", 3.0);
    p.add("cen", 0.5);
    p.add("sig", 1.0, true, 0.0);
    p.add("c", 0.1);
    // the residual array and its sum of squares, as the Minimizer takes them from any objective
    const Objective residuals = [&](const Parameters &q, std::span<double> out) {
        const std::vector<double> m = model.eval(q, x);
        for (size_t i = 0; i < m.size(); ++i)
            out[i] = m[i] - y[i];
    };
    const bool numpysExp = std::string(mathPath()) == "avx512f";
    for (const auto &[method, e] : d["fits"].items()) {
        SCOPED_TRACE(method);
        const bool lastBits =
            method == "cg" || method == "cobyla" || method == "tnc" || method == "trust-constr";
        if (lastBits && !numpysExp)
            continue;
        ModelFitOptions o;
        o.method = method;
        const ModelResult r = model.fit(y, p, x, o);
        // Nelder-Mead and Powell as Minimizer.scalarMethodsMatchLmfit holds them; the others,
        // held there to 1e-7 or 1e-5, land closer on this smooth problem (leastsq with its
        // fast sums over 2001 residuals)
        const bool exact = method == "nelder" || method == "powell";
        const double rel = exact ? 1e-9 : 1e-8;
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        const auto values = orvane::test::jnums(e["values"]);
        ASSERT_EQ(r.params.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(r.params[i].value(), values[i], rel * std::fabs(values[i]))
                << r.params[i].name();
        EXPECT_NEAR(r.chisqr, orvane::test::jnum(e["chisqr"]), rel * r.chisqr);
        // the least-squares solvers' own arithmetic (MINPACK's, the trust region's) still
        // differs in the last bits
        if (numpysExp && method != "leastsq" && method != "least_squares") {
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(sameBits(r.params[i].value(), values[i])) << r.params[i].name();
            EXPECT_TRUE(sameBits(r.chisqr, orvane::test::jnum(e["chisqr"])));
        }
        // the constant term added inside the residual pass: the same fit, bit for bit
        const ModelResult rc = withConstant.fit(y, p, x, o);
        EXPECT_EQ(rc.nfev, r.nfev);
        for (size_t i = 0; i < r.params.size(); ++i)
            EXPECT_TRUE(sameBits(rc.params[i].value(), r.params[i].value())) << r.params[i].name();
        EXPECT_TRUE(sameBits(rc.chisqr, r.chisqr));
        ASSERT_EQ(rc.bestFit.size(), r.bestFit.size());
        for (size_t i = 0; i < r.bestFit.size(); ++i)
            EXPECT_TRUE(sameBits(rc.bestFit[i], r.bestFit[i])) << i;
        // the scalar methods' penalty summed in one pass, whole or a part at a time: the fit
        // of the residual array, bit for bit
        const MinimizerResult u = Minimizer(residuals, p, int(y.size())).minimize(method, o.fit);
        const ModelResult rp = pointwise.fit(y, p, x, o);
        const ModelResult rs = scaled.fit(y, p, x, o), rw = scaledWhole.fit(y, p, x, o);
        for (const MinimizerResult *fused :
             {static_cast<const MinimizerResult *>(&r), static_cast<const MinimizerResult *>(&rp),
              static_cast<const MinimizerResult *>(&rs),
              static_cast<const MinimizerResult *>(&rw)}) {
            EXPECT_EQ(fused->nfev, u.nfev);
            for (size_t i = 0; i < u.params.size(); ++i)
                EXPECT_TRUE(sameBits(fused->params[i].value(), u.params[i].value()))
                    << u.params[i].name();
            EXPECT_TRUE(sameBits(fused->chisqr, u.chisqr));
        }
    }
}

// The penalty summed in one pass refuses as the residuals do: a NaN model value with the
// model's message, a NaN datum with lmfit's, neither under Propagate; finite residuals whose
// squares overflow the sum pass.
TEST(VecMathFit, OnePassPenaltyRefusesAsTheResidualsDo)
{
    const size_t n = 2001;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = double(i) / 1000.0;
        y[i] = 1.0 + 0.5 * x[i];
    }
    struct Case {
        const char *label;
        bool nanModel;
        double datum; // at point 1500
        NanPolicy policy;
        const char *message; // empty: no refusal
    };
    const Case cases[] = {
        {"NaN model", true, 1.75, NanPolicy::Raise, "The model function generated NaN values"},
        {"NaN datum", false, NAN, NanPolicy::Raise, "NaN values detected"},
        {"overflowing square", false, 1e200, NanPolicy::Raise, ""},
        {"NaN model passed on", true, 1.75, NanPolicy::Propagate, ""},
    };
    for (const Case &c : cases)
        for (bool part : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (part ? ", pointwise" : ""));
            Model line(
                "line", {"a", "b"},
                [&](std::span<const double> xs, std::span<const double> q, std::span<double> out) {
                    for (size_t i = 0; i < xs.size(); ++i)
                        out[i] = c.nanModel && xs[i] == 1.5 ? NAN : q[0] * xs[i] + q[1];
                });
            line.setPointwise(part);
            std::vector<double> data = y;
            data[1500] = c.datum;
            Parameters p;
            p.add("a", 0.4);
            p.add("b", 0.9);
            ModelFitOptions o;
            o.method = "nelder";
            o.nanPolicy = c.policy;
            o.fit.maxNfev = 40;
            if (*c.message) {
                try {
                    line.fit(data, p, x, o);
                    ADD_FAILURE() << "not refused";
                } catch (const std::runtime_error &e) {
                    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
                }
            } else {
                EXPECT_NO_THROW(line.fit(data, p, x, o));
            }
        }
}

// The exponential kernel over every length, with exponents inside exp's range and past it
// both ways (exactly 0 and inf there, NaN kept); forced onto the scalar path it is the plain
// formula bit for bit. The polynomial kernel is Horner's rule bit for bit on either path.
TEST(VecMath, ExpQuotientAndPolynomialAgainstThePlainLoops)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double coeffs[] = {0.5, -1.25, 0.03, 2e-4};
    for (bool scalar : {false, true}) {
        setScalarMath(scalar);
        EXPECT_EQ(std::string(mathPath()) == "scalar", scalar);
        for (size_t n : kLengths) {
            std::vector<double> x(n), out(n, 7.0), poly(n, 7.0);
            for (size_t i = 0; i < n; ++i)
                x[i] = -90.0 + 180.0 * double(i) / double(std::max<size_t>(1, n - 1));
            if (n > 5)
                x[n / 2] = nan;
            const double shift = 1.5, divisor = 0.11, scale = -2.5;
            expQuotientInto(x, shift, divisor, scale, out);
            polyvalInto(x, coeffs, poly);
            for (size_t i = 0; i < n; ++i) {
                const double want = scale * std::exp((shift - x[i]) / divisor);
                if (std::isnan(want))
                    EXPECT_TRUE(std::isnan(out[i])) << "length " << n << " at " << i;
                else if (scalar || want == 0 || std::isinf(want))
                    EXPECT_TRUE(sameBits(out[i], want)) << "length " << n << " at " << i;
                else
                    EXPECT_LE(ulps(out[i], want), 4) << "length " << n << " at " << i;
                double h = 0;
                for (size_t k = std::size(coeffs); k-- > 0;)
                    h = h * x[i] + coeffs[k];
                EXPECT_TRUE(std::isnan(h) ? std::isnan(poly[i]) : sameBits(poly[i], h))
                    << "length " << n << " at " << i;
            }
        }
    }
    setScalarMath(false);
}

// Scaled peaks, on a constant or alone, a part at a time with their shapes kept (one peak's
// scale is multiplied in where its residuals are made), against the same fused peaks: every
// method that sums the penalty, and least squares, weighted or not, bit for bit.
TEST(VecMathFit, ScaledTermsKeepTheFusedBits)
{
    const auto d = orvane::test::loadFit("lmfit_vecgauss");
    const std::vector<double> x = orvane::test::jnums(d["x"]), y = orvane::test::jnums(d["y"]);
    const double s2pi = std::sqrt(2 * std::numbers::pi);
    const auto fused = [&](const std::string &prefix) {
        return Model(
            "gaussian", {"amp", "cen", "sig"},
            [&](std::span<const double> xs, std::span<const double> q, std::span<double> out) {
                gaussianInto(xs, q[1], std::max(1e-15, 2 * q[2] * q[2]),
                             q[0] / std::max(1e-15, s2pi * q[2]), out);
            },
            prefix);
    };
    const Model constant = Model::constant("constant", "c");
    struct Case {
        const char *name;
        Model plain, scaled;
        bool second, offset;
    };
    const Case cases[] = {
        {"two peaks and a constant", fused("a_") + fused("b_") + constant,
         scaledGaussian("a_") + scaledGaussian("b_") + constant, true, true},
        {"a peak and a constant", fused("a_") + constant, scaledGaussian("a_") + constant, false,
         true},
        {"a peak alone", fused("a_"), scaledGaussian("a_"), false, false},
    };
    std::vector<double> weights(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        weights[i] = 1 + 0.5 * std::cos(3.0 * x[i]);
    for (Case c : cases) {
        c.plain.setPointwise();
        c.scaled.setPointwise();
        Parameters p;
        p.add("a_amp", 2.0);
        p.add("a_cen", 0.3);
        p.add("a_sig", 0.8, true, 0.0);
        if (c.second) {
            p.add("b_amp", 1.0);
            p.add("b_cen", 1.5);
            p.add("b_sig", 0.5, true, 0.0);
        }
        if (c.offset)
            p.add("c", 0.1);
        for (const char *method : {"leastsq", "least_squares", "nelder", "lbfgsb", "tnc"})
            for (const bool weighted : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + method + (weighted ? ", weighted" : ""));
                ModelFitOptions o;
                o.method = method;
                if (weighted)
                    o.weights = weights;
                const ModelResult a = c.plain.fit(y, p, x, o), b = c.scaled.fit(y, p, x, o);
                EXPECT_EQ(a.nfev, b.nfev);
                for (size_t i = 0; i < a.params.size(); ++i)
                    EXPECT_TRUE(sameBits(a.params[i].value(), b.params[i].value()))
                        << a.params[i].name();
                EXPECT_TRUE(sameBits(a.chisqr, b.chisqr));
                ASSERT_EQ(a.bestFit.size(), b.bestFit.size());
                for (size_t i = 0; i < a.bestFit.size(); ++i)
                    ASSERT_TRUE(sameBits(a.bestFit[i], b.bestFit[i])) << i;
                ASSERT_EQ(a.initFit.size(), b.initFit.size());
                for (size_t i = 0; i < a.initFit.size(); ++i)
                    ASSERT_TRUE(sameBits(a.initFit[i], b.initFit[i])) << i;
            }
    }
    EXPECT_THROW(Model::scaled(
                     "g", {"amp"}, [](auto, auto, auto) {}, [](auto) { return 1.0; }, {1}),
                 std::invalid_argument);
}
