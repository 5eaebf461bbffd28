// The method layer's own behaviour: parameter errors name method and parameter, and the
// extra results the dialog reads are there.
#include "lib/baseline/banded_p.h"
#include "lib/baseline/baseline.h"
#include "lib/baseline/sameconvolution_p.h"
#include "lib/baseline/util_p.h"
#include "support/testsupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using orvane::Value;
using orvane::ValueDict;

std::vector<double> ramp(size_t n)
{
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
        y[i] = 0.01 * double(i) + std::sin(double(i) / 7.0) + (i % 50 == 0 ? 5.0 : 0.0);
    return y;
}

TEST(BaselineParams, errorsNameMethodAndParameter)
{
    const auto y = ramp(200);
    struct Case {
        const char *method;
        ValueDict kwargs;
        const char *needle;
    };
    const std::vector<Case> cases = {
        {"asls", {{"lamb", Value(1.0)}}, "unknown parameter 'lamb'"},
        {"asls", {{"lam", Value("big")}}, "'lam' must be a number"},
        {"asls", {{"lam", Value(-1.0)}}, "'lam' must be greater than 0"},
        {"asls", {{"p", Value(1.5)}}, "'p' must be between 0 and 1"},
        {"asls", {{"diff_order", Value(0)}}, "'diff_order' must be 1 or greater"},
        {"poly", {{"poly_order", Value(2.5)}}, "'poly_order' must be an integer"},
        {"poly", {{"weights", Value(orvane::ValueList{Value(1.0)})}}, "'weights' must have 200"},
        {"ria", {{"side", Value("up")}}, "'side' must be 'left', 'right' or 'both'"},
        {"ria", {{"width_scale", Value(0.001)}}, "'width_scale' adds fewer than two samples"},
        {"ria",
         {{"pad_kwargs", Value(ValueDict{{"mode", Value("reflect")}})}},
         "'pad_kwargs' mode must be 'extrapolate'"},
        {"ipsa", {{"original_criteria", Value(true)}}, "'original_criteria' True is not supported"},
        {"mpspline", {{"p", Value(-0.1)}}, "'p' must lie within [0.0, 1.0]"},
        {"mpspline", {{"lam_smooth", Value(0.0)}}, "'lam_smooth' must be greater than 0"},
        {"mpspline", {{"half_window", Value(0)}}, "'half_window' must be"},
        {"mpspline", {{"diff_order", Value(0)}}, "'diff_order' must be 1 or greater"},
        {"cwt_br", {{"scales", Value(2.5)}}, "'scales' must be whole numbers"},
        {"cwt_br", {{"scales", Value(orvane::ValueList{})}}, "'scales' must hold at least one"},
        {"cwt_br", {{"scales", Value(int64_t(5000))}}, "'scales' must not exceed the number"},
        {"cwt_br", {{"poly_order", Value(-1)}}, "'poly_order' must be"},
        {"cwt_br", {{"num_std", Value(-1.0)}}, "'num_std' must be"},
    };
    for (const Case &c : cases) {
        try {
            orvane::baseline::fit(c.method, y, {}, c.kwargs);
            ADD_FAILURE() << c.method << " accepted " << c.needle;
        } catch (const orvane::baseline::Error &e) {
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.method, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(orvane::baseline::fit("nosuch", y), orvane::baseline::Error);
    EXPECT_THROW(orvane::baseline::fit("asls", std::vector<double>{}), orvane::baseline::Error);
    std::vector<double> bad = y;
    bad[3] = NAN;
    EXPECT_THROW(orvane::baseline::fit("asls", bad), orvane::baseline::Error);
}

// The dialog sends the window search's "increment" and "max_hits" beside the morphological
// parameters; they reach the window search, anything else there is refused by name.
TEST(BaselineParams, morphologicalMethodsTakeWindowSearchKeys)
{
    const auto y = ramp(400);
    const auto fit = orvane::baseline::fit(
        "mor", y, {}, {{"half_window", Value()}, {"increment", Value(2)}, {"max_hits", Value(1)}});
    EXPECT_EQ(fit.baseline.size(), 400u);
    EXPECT_TRUE(fit.params.at("half_window").isInt());
    try {
        orvane::baseline::fit("mor", y, {}, {{"max_hitz", Value(1)}});
        ADD_FAILURE() << "max_hitz accepted";
    } catch (const orvane::baseline::Error &e) {
        EXPECT_NE(std::string(e.what()).find("max_hitz"), std::string::npos) << e.what();
    }
}

TEST(BaselineParams, extraResultsCarryWeightsAndHistory)
{
    const auto y = ramp(300);
    const auto fit = orvane::baseline::fit("asls", y);
    ASSERT_TRUE(fit.params.contains("weights"));
    ASSERT_TRUE(fit.params.contains("tol_history"));
    EXPECT_EQ(fit.params.at("weights").array().shape, std::vector<int64_t>{300});
}

// fastchrom adds anchors where its bridge runs above the data; a sample weighted zero is a peak
// whatever the bridge does.
TEST(BaselineMethods, fastchromNeverAnchorsOnZeroWeights)
{
    const size_t n = 600;
    std::vector<double> y(n);
    orvane::ValueList weights;
    for (size_t i = 0; i < n; ++i) {
        // a broad dip the bridge over the peak beside it would cross
        y[i] = std::sin(double(i) * 1.3) * 0.01 + (i > 250 && i < 350 ? -1.0 : 0.0) +
               (i > 200 && i < 250 ? 3.0 : 0.0);
        weights.push_back(Value(i > 190 && i < 360 ? 0.0 : 1.0));
    }
    const auto fit = orvane::baseline::fit(
        "fastchrom", y, {}, {{"half_window", Value(10)}, {"weights", Value(weights)}});
    const auto &mask = fit.params.at("mask").array();
    std::vector<double> m(n);
    std::memcpy(m.data(), mask.bytes.data(), n * sizeof(double));
    for (size_t i = 191; i < 360; ++i)
        EXPECT_EQ(m[i], 0.0) << i;
    // unweighted, the dip does get anchors
    const auto free = orvane::baseline::fit("fastchrom", y, {}, {{"half_window", Value(10)}});
    std::memcpy(m.data(), free.params.at("mask").array().bytes.data(), n * sizeof(double));
    double inDip = 0;
    for (size_t i = 251; i < 350; ++i)
        inDip += m[i];
    EXPECT_GT(inDip, 0.0);
}

std::vector<double> maskOf(const orvane::baseline::Fit &fit)
{
    const auto &mask = fit.params.at("mask").array();
    std::vector<double> m(mask.bytes.size() / sizeof(double));
    std::memcpy(m.data(), mask.bytes.data(), m.size() * sizeof(double));
    return m;
}

// fastchrom's stretches are those of the first mask widened by a sample on each side; a bridge
// running above the data anywhere in one gives the stretch's lowest sample as the round's one
// anchor, even where the bridge is above that sample alone. A trough over samples 8..18 of flat
// data: the rolling deviation makes 7..19 the stretch, and the bridges are exact lines (no
// interpolation window, no smoothing).
TEST(BaselineMethods, fastchromSearchesTheFirstStretchesOncePerRound)
{
    std::vector<double> y(26, 0.0);
    const double trough[] = {-7, -13, -17, -21, -25, -28, -29, -27, -22, -16, -9};
    std::copy(std::begin(trough), std::end(trough), y.begin() + 8);
    std::vector<double> x(y.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    struct Case {
        int64_t maxIter;
        std::vector<size_t> anchors;
    };
    // round 1 takes the trough's floor (14); round 2 the lowest sample under the two bridges
    // (12), not one per bridge; round 4 takes 13, under its bridge by one sample only, because
    // the bridge over 9..11 still runs above the data
    const std::vector<Case> cases = {
        {1, {14}}, {2, {12, 14}}, {3, {12, 14, 15}}, {100, {9, 12, 13, 14, 15}}};
    for (const Case &c : cases) {
        const auto fit = orvane::baseline::fit("fastchrom", y, x,
                                               {{"half_window", Value(1)},
                                                {"threshold", Value(1.0)},
                                                {"interp_half_window", Value(0)},
                                                {"smooth_half_window", Value(0)},
                                                {"min_fwhm", Value(2)},
                                                {"max_iter", Value(c.maxIter)}});
        std::vector<double> want(y.size(), 1.0);
        for (size_t i = 7; i < 20; ++i)
            want[i] = 0.0;
        for (size_t a : c.anchors)
            want[a] = 1.0;
        EXPECT_EQ(maskOf(fit), want) << "max_iter " << c.maxIter;
        if (c.maxIter == 100) {
            // the line through the anchors; the data at and between 9..15
            const std::vector<double> line = {
                0,   0,   0,   0,     0,     0,     0,    -13. / 3, -26. / 3, -13, -17, -21, -25,
                -28, -29, -27, -21.6, -16.2, -10.8, -5.4, 0,        0,        0,   0,   0,   0};
            EXPECT_TRUE(orvane::test::arraysClose(fit.baseline, line, 1e-14, 1e-13));
        }
    }
}

// fastchrom's rolling deviation divides by the window less one: on a signal alternating +-1
// every five-sample window has 1.095 (by the window, 0.980), so a threshold of 1 leaves no
// baseline sample and 1.1 leaves no peak.
TEST(BaselineMethods, fastchromThresholdsTheSampleDeviation)
{
    std::vector<double> y(40);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = i % 2 ? -1.0 : 1.0;
    for (const double threshold : {1.0, 1.1}) {
        const auto fit = orvane::baseline::fit(
            "fastchrom", y, {}, {{"half_window", Value(2)}, {"threshold", Value(threshold)}});
        EXPECT_EQ(maskOf(fit), std::vector<double>(y.size(), threshold > 1.05 ? 1.0 : 0.0))
            << "threshold " << threshold;
    }
}

// beads has no reference values here: it must recover a planted baseline under sparse
// positive peaks and a little noise.
// The second-order system is solved from both ends at once for eight samples or more; odd and
// even lengths split differently, and some weights are zero.
TEST(BaselineBanded, secondOrderSolveMatchesTheGeneralFactor)
{
    for (size_t n : {3, 5, 8, 9, 10, 11, 64, 101}) {
        const orvane::baseline::SymBanded penalty = orvane::baseline::differencePenalty(n, 2, 50.0);
        std::vector<double> w(n), y(n);
        for (size_t i = 0; i < n; ++i) {
            w[i] = i % 7 == 3 ? 0.0 : 0.1 + double((i * 37) % 11) / 10;
            y[i] = std::sin(0.3 * double(i)) + double(i % 5);
        }
        const std::vector<double> z = orvane::baseline::whittakerSolve(penalty, w, y);
        orvane::baseline::SymBanded a = penalty;
        a.addDiagonal(w);
        ASSERT_TRUE(a.factor());
        std::vector<double> expected(n);
        for (size_t i = 0; i < n; ++i)
            expected[i] = w[i] * y[i];
        a.solve(expected);
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(z[i], expected[i], 1e-9 * (1 + std::fabs(expected[i]))) << n << " " << i;
    }
}

// Long second-order systems are split into four chains of eliminations, which carry their
// couplings to the splitting rows until those have decayed: lengths of each remainder modulo
// four, and the asymmetric fit's two weights.
TEST(BaselineBanded, splitSolveMatchesTheGeneralFactor)
{
    struct Case {
        size_t n;
        double lam, low, high; // weights low / high by turns of a pseudo-random pattern
    };
    const Case cases[] = {{4000, 50.0, 0.1, 1.1},   {4001, 50.0, 0.1, 1.1},
                          {4002, 50.0, 0.1, 1.1},   {4003, 50.0, 0.1, 1.1},
                          {40000, 1e5, 0.01, 0.99}, {40001, 1e5, 0.01, 0.99}};
    for (const Case &c : cases) {
        const orvane::baseline::SymBanded penalty =
            orvane::baseline::differencePenalty(c.n, 2, c.lam);
        std::vector<double> w(c.n), y(c.n);
        for (size_t i = 0; i < c.n; ++i) {
            w[i] = (i * 2654435761u) % 97 < 40 ? c.low : c.high;
            y[i] = std::sin(0.003 * double(i)) * 10 + double(i % 5);
        }
        std::vector<double> z;
        ASSERT_EQ(orvane::baseline::pentadiagonalSolveFourChains(penalty, w, y, z),
                  orvane::baseline::SplitSolve::Solved)
            << c.n;
        orvane::baseline::SymBanded a = penalty;
        a.addDiagonal(w);
        ASSERT_TRUE(a.factor());
        std::vector<double> expected(c.n);
        for (size_t i = 0; i < c.n; ++i)
            expected[i] = w[i] * y[i];
        a.solve(expected);
        double worst = 0;
        for (size_t i = 0; i < c.n; ++i)
            worst = std::max(worst, std::fabs(z[i] - expected[i]) / (1 + std::fabs(expected[i])));
        EXPECT_LE(worst, 1e-9) << c.n;
        EXPECT_EQ(orvane::baseline::whittakerSolve(penalty, w, y), z) << c.n;
    }
}

// Across a long run of zero weights the couplings do not decay, and the split loses digits of
// the values extrapolated into the run (several times the error from both ends here, fifty
// times on the blockade fixture's derpsalsa fit); such a system is solved from both ends.
TEST(BaselineBanded, splitSolveLeavesLongZeroWeightRunsToBothEnds)
{
    const size_t n = 3000;
    const orvane::baseline::SymBanded penalty = orvane::baseline::differencePenalty(n, 2, 1e6);
    std::vector<double> w(n, 0.0), y(n);
    for (size_t i = 0; i < n; ++i) {
        if (i >= 2700)
            w[i] = 0.5 + double(i % 3) / 4;
        y[i] = 100 + 5 * std::cos(0.01 * double(i)) + double(i % 7) / 10;
    }
    std::vector<double> z;
    EXPECT_EQ(orvane::baseline::pentadiagonalSolveFourChains(penalty, w, y, z),
              orvane::baseline::SplitSolve::Unsplit);
    z = orvane::baseline::whittakerSolve(penalty, w, y);
    orvane::baseline::SymBanded a = penalty;
    a.addDiagonal(w);
    ASSERT_TRUE(a.factor());
    std::vector<double> expected(n);
    for (size_t i = 0; i < n; ++i)
        expected[i] = w[i] * y[i];
    a.solve(expected);
    const auto [lo, hi] = std::minmax_element(expected.begin(), expected.end());
    double worst = 0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(z[i] - expected[i]) / (*hi - *lo));
    EXPECT_LE(worst, 1e-4);
}

// The solve skips reading a difference penalty's repeated middle rows; a penalty changed
// afterwards (one entry, or all through raw()) is read again.
TEST(BaselineBanded, secondOrderSolveReadsAChangedPenalty)
{
    const size_t n = 60;
    std::vector<double> w(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        w[i] = 0.2 + double(i % 3) / 4;
        y[i] = std::cos(0.2 * double(i)) + double(i % 4);
    }
    const auto general = [&](orvane::baseline::SymBanded a) {
        a.addDiagonal(w);
        EXPECT_TRUE(a.factor());
        std::vector<double> z(n);
        for (size_t i = 0; i < n; ++i)
            z[i] = w[i] * y[i];
        a.solve(z);
        return z;
    };
    using Change = void (*)(orvane::baseline::SymBanded &);
    const Change changes[] = {
        [](orvane::baseline::SymBanded &) {},
        [](orvane::baseline::SymBanded &a) { a.at(30, 0) += 5.0; },
        [](orvane::baseline::SymBanded &a) { // adds [[1, 1], [1, 1]] on rows 16, 17
            a.at(16, 0) += 1.0;
            a.at(17, 0) += 1.0;
            a.at(17, 1) += 1.0;
        },
        [](orvane::baseline::SymBanded &a) {
            for (double &v : a.raw())
                v *= 3.0;
        },
    };
    for (const Change change : changes) {
        orvane::baseline::SymBanded penalty = orvane::baseline::differencePenalty(n, 2, 40.0);
        change(penalty);
        const std::vector<double> z = orvane::baseline::whittakerSolve(penalty, w, y);
        const std::vector<double> expected = general(penalty);
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(z[i], expected[i], 1e-9 * (1 + std::fabs(expected[i]))) << i;
    }
}

// lam D^T D for the difference matrix D, band by band, for lengths about those whose rows all
// touch an end and longer ones whose middle rows repeat one row; lam = 2.5 keeps every sum
// exact, so the entries must be equal.
TEST(BaselineBanded, differencePenaltyIsLamDTransposeD)
{
    for (size_t order : {1, 2, 3})
        for (size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 40}) {
            // rows of D: the order-th differences (-1)^(order-m) C(order, m)
            std::vector<std::vector<double>> d;
            std::vector<double> row(n, 0.0);
            for (size_t r = 0; r + order < n; ++r) {
                std::fill(row.begin(), row.end(), 0.0);
                double binom = 1;
                for (size_t m = 0; m <= order; ++m) {
                    row[r + m] = ((order - m) % 2 ? -1.0 : 1.0) * binom;
                    binom = binom * double(order - m) / double(m + 1);
                }
                d.push_back(row);
            }
            const orvane::baseline::SymBanded p =
                orvane::baseline::differencePenalty(n, order, 2.5);
            ASSERT_EQ(p.size(), n);
            for (size_t i = 0; i < n; ++i)
                for (size_t k = 0; k <= p.bandwidth() && k <= i; ++k) {
                    double want = 0;
                    for (const auto &dr : d)
                        want += 2.5 * dr[i] * dr[i - k];
                    EXPECT_EQ(p.at(i, k), want) << order << " " << n << " " << i << " " << k;
                }
        }
}

// Tiny and flat inputs either fit or are refused with a baseline::Error; nothing crashes and no
// fit returns values that are not finite.
// The wavelet transform's convolution: the FFT path (its transform kept over growing kernels,
// then rebuilt) and the direct one give np.convolve's "same" samples, at the data's ends too,
// for odd and even kernels up to the data's length.
TEST(BaselineConvolution, fftAndDirectMatchConvolveSame)
{
    struct Case {
        size_t n, first, count;
        std::vector<size_t> kernels;
    };
    const std::vector<Case> cases = {
        {1000, 400, 200, {1, 2, 7, 20, 21, 300, 301, 800, 999, 1000, 5, 64}},
        {1000, 0, 1000, {3, 10, 600, 1000, 11}},
        {4001, 1000, 2001, {40, 41, 50, 60, 2500, 4001, 100}},
        {257, 256, 1, {1, 2, 256, 257}},
    };
    for (const Case &c : cases) {
        std::vector<double> a(c.n);
        for (size_t i = 0; i < c.n; ++i)
            a[i] = std::sin(0.37 * double(i)) + 0.002 * double(i) + (i % 97 == 0 ? 3.0 : 0.0);
        orvane::baseline::SameConvolution conv(a, c.first, c.count);
        orvane::baseline::SameConvolution::Scratch scratch;
        std::vector<double> fft(c.count), direct(c.count);
        for (size_t m : c.kernels) {
            std::vector<double> k(m);
            for (size_t j = 0; j < m; ++j)
                k[j] = std::cos(0.11 * double(j)) / double(m) + (j == m / 3 ? 0.5 : 0.0);
            const std::vector<double> want = orvane::baseline::convolveSame(a, k);
            conv.reserve(m);
            conv.applyFft(k, fft, scratch);
            conv.applyDirect(k, direct);
            double scale = 0, errFft = 0, errDirect = 0;
            for (size_t o = 0; o < c.count; ++o) {
                const double w = want[c.first + o];
                scale = std::max(scale, std::fabs(w));
                errFft = std::max(errFft, std::fabs(fft[o] - w));
                errDirect = std::max(errDirect, std::fabs(direct[o] - w));
            }
            EXPECT_LE(errFft, 1e-13 * scale) << "n=" << c.n << " kernel " << m;
            EXPECT_EQ(errDirect, 0.0) << "n=" << c.n << " kernel " << m;
        }
    }
}

// cwt_br tries its scales in batches on several threads; the scale it keeps is still the one
// the serial scan keeps, one past the entropy's first minimum. On this signal that minimum lies
// some 40 scales in, past the first batches.
TEST(BaselineMethods, cwtBrKeepsTheSerialScansScale)
{
    const size_t n = 30000;
    std::vector<double> y(n);
    uint64_t state = 99;
    for (size_t i = 0; i < n; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = double(state >> 11) * 0x1p-53 - 0.5;
        y[i] = 100 + 5 * std::sin(6.28 * double(i) / 1e6) + ((i % 20000) < 300 ? -20 : 0) + noise;
    }
    const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
    std::vector<double> ys(n);
    for (size_t i = 0; i < n; ++i)
        ys[i] = (y[i] - *lo) * 2 / (*hi - *lo) - 1;
    const size_t first = n / 500, last = n / 4, padding = 2 * last;
    const std::vector<double> padded =
        orvane::baseline::padEdges(ys, padding, orvane::baseline::PadOptions{});
    orvane::baseline::SameConvolution conv(padded, padding, n);
    std::vector<double> c(n);
    double entropyOld = -INFINITY, entropy = entropyOld;
    size_t expected = first, steps = 0;
    for (size_t s = first; s < last; ++s, ++steps) {
        expected = s;
        const size_t m = std::min(10 * s, padded.size());
        std::vector<double> k(m);
        const double a = double(s), amp = 2 / (std::sqrt(3 * a) * std::pow(M_PI, 0.25));
        for (size_t i = 0; i < m; ++i) {
            const double t = double(i) - (double(m) - 1) / 2;
            k[i] = amp * (1 - t * t / (a * a)) * std::exp(-t * t / (2 * a * a));
        }
        conv.applyDirect(k, c);
        double total = 0, next = 0;
        for (double v : c)
            total += std::fabs(v);
        for (double v : c)
            next -= std::fabs(v) / total * std::log(std::fabs(v) / total + 0x1p-52);
        if (entropy < entropyOld && next > entropy)
            break;
        entropyOld = entropy;
        entropy = next;
    }
    ASSERT_GT(steps, 32u) << "the minimum should lie past the first batches";
    const auto fit = orvane::baseline::fit("cwt_br", y);
    EXPECT_EQ(fit.params.find("best_scale")->toInt(), int64_t(expected));
}

TEST(BaselineMethods, tinyAndFlatDataFitOrAreRefused)
{
    for (const auto &m : orvane::baseline::methods()) {
        ASSERT_TRUE(m.fn) << m.name;
        for (size_t n : {1, 2, 3, 7, 40}) {
            for (bool flat : {false, true}) {
                std::vector<double> y(n);
                for (size_t i = 0; i < n; ++i)
                    y[i] = flat ? 2.0 : std::sin(double(i)) + (i == n / 2 ? 4.0 : 0.0);
                try {
                    const auto fit = orvane::baseline::fit(m.name, y);
                    ASSERT_EQ(fit.baseline.size(), n) << m.name;
                    for (double v : fit.baseline)
                        EXPECT_TRUE(std::isfinite(v)) << m.name << " n=" << n << " flat=" << flat;
                } catch (const orvane::baseline::Error &) {
                }
            }
        }
    }
}

// A smooth baseline under narrow Gaussian peaks and a little uniform noise.
struct Planted {
    std::vector<double> y, truth;
};

Planted planted(size_t n, uint64_t seed)
{
    Planted p{std::vector<double>(n), std::vector<double>(n)};
    uint64_t state = seed;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        p.truth[i] = 1.0 + 0.8 * std::sin(2.0 * t) + 0.5 * t * t;
        double peaks = 0;
        for (double c : {0.1, 0.26, 0.45, 0.65, 0.82})
            peaks += 3.0 * std::exp(-0.5 * std::pow((t - c) / 0.008, 2));
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = (double(state >> 11) * 0x1p-53 - 0.5) * 0.05;
        p.y[i] = p.truth[i] + peaks + noise;
    }
    return p;
}

// mpspline and cwt_br with their defaults find the planted baseline under the peaks (3 high,
// noise 0.05 wide), the same curve at two sample densities; both report their extra results.
TEST(BaselineMethods, anchoredMethodsRecoverAPlantedBaseline)
{
    struct Case {
        const char *method;
        size_t n;
        double rms, worst;
        std::vector<const char *> extras;
    };
    // reached: mpspline RMS 6.8e-3 / 5.9e-3, worst 1.7e-2 / 1.4e-2 (at the last sample);
    // cwt_br RMS 1.3e-3 / 6.6e-4, worst 2.5e-3 / 1.9e-3
    const std::vector<Case> cases = {
        {"mpspline", 1000, 0.01, 0.03, {"half_window", "weights"}},
        {"mpspline", 3000, 0.01, 0.03, {"half_window", "weights"}},
        {"cwt_br", 1000, 0.003, 0.006, {"mask", "tol_history", "best_scale"}},
        {"cwt_br", 3000, 0.003, 0.006, {"mask", "tol_history", "best_scale"}},
    };
    for (const Case &c : cases) {
        const Planted p = planted(c.n, 12345 + c.n);
        const auto fit = orvane::baseline::fit(c.method, p.y);
        ASSERT_EQ(fit.baseline.size(), c.n) << c.method;
        double worst = 0, sq = 0;
        for (size_t i = 0; i < c.n; ++i) {
            const double e = std::fabs(fit.baseline[i] - p.truth[i]);
            worst = std::max(worst, e);
            sq += e * e;
        }
        EXPECT_LT(std::sqrt(sq / double(c.n)), c.rms) << c.method << " n=" << c.n;
        EXPECT_LT(worst, c.worst) << c.method << " n=" << c.n;
        for (const char *key : c.extras)
            EXPECT_TRUE(fit.params.contains(key)) << c.method << " " << key;
    }
}

TEST(BaselineBeads, recoversPlantedBaseline)
{
    const size_t n = 2000;
    std::vector<double> y(n), truth(n);
    uint64_t state = 12345;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        truth[i] = 1.0 + 0.8 * std::sin(2.0 * t) + 0.5 * t * t;
        double peaks = 0;
        for (double c : {200.0, 520.0, 900.0, 1300.0, 1650.0})
            peaks += 3.0 * std::exp(-0.5 * std::pow((double(i) - c) / 8.0, 2));
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = (double(state >> 11) * 0x1p-53 - 0.5) * 0.05;
        y[i] = truth[i] + peaks + noise;
    }
    const auto fit = orvane::baseline::fit(
        "beads", y, {}, {{"lam_0", Value(0.01)}, {"lam_1", Value(0.1)}, {"lam_2", Value(0.1)}});
    ASSERT_EQ(fit.baseline.size(), n);
    double worst = 0, sq = 0;
    for (size_t i = 20; i + 20 < n; ++i) {
        worst = std::max(worst, std::fabs(fit.baseline[i] - truth[i]));
        sq += (fit.baseline[i] - truth[i]) * (fit.baseline[i] - truth[i]);
    }
    const double rms = std::sqrt(sq / double(n - 40));
    // peaks are 3 high: the baseline stays within a few percent of them
    EXPECT_LT(rms, 0.02);
    EXPECT_LT(worst, 0.05);
    EXPECT_TRUE(fit.params.contains("signal"));
}

} // namespace
